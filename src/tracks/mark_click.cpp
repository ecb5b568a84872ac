#include "tracks/mark_click.h"

#include <algorithm>

#include "frame/lang.h"
#include "frame/zeit.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "tracks/SelTrack.h"
#include "tracks/auswert.h"
#include "tracks/loesch.h"
#include "tracks/track_clip.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_clip.h"

namespace {

const char* const crlf = "\r\n";

// Copy and cut; false when the user cancelled at the size warning.
bool clip_copy(bool cut) {
    int32_t from = get_punkt_index(), n = 1;
    if (track_last < 0) return false;
    const bool range = track_range_from >= 0 && track_range_to >= 1;
    if (range) {
        from = track_range_from;
        n = track_range_to - track_range_from + 1;
        if (n > track_clip_max) {
            n = track_clip_max;
            if (msg_box(res_text(925), mb_ok_cancel | mb_critical) == id_cancel) return false;
        }
    }
    {
        BusyCursor busy;
        clip_set(clip_text(clip_head_track, track_clip_body(from, n)));
    }
    msg_box(n == 1 ? res_text(921) : res_text(920, std::to_string(n)), mb_information);
    if (cut) {
        // The cut deletes what went onto the clipboard and no more.
        if (range) {
            track_range_from = from;
            track_range_to = from + n - 1;
        }
        loesch(0);
    }
    if (n > 1) track_set_point(from - 1);
    return true;
}

// Paste; false when nothing was pasted.
bool clip_paste() {
    std::string t = clip_check(10);
    if (t.empty()) {
        // A track text that ends after its header is acceptable but holds no count line.
        std::string head = clip_get();
        if (feld_next(head, '\t') == clip_head_track && trim_blanks(feld_next(head, '\t')) == "0" &&
            head.empty())
            msg_box(res_text(926, ""), mb_critical);
        return false;
    }
    TrackClipRead r = track_clip_read(t);
    if (r.error_text != 0) {
        msg_box(res_text(r.error_text, r.a, r.b), mb_critical);
        return false;
    }
    if (r.sections_fitted > 0)
        msg_box(res_text(5736, std::to_string(r.sections_fitted)), mb_exclamation);
    const auto n = static_cast<int32_t>(r.points.size());
    int answer = id_no;
    int32_t p = 0;
    if (track_last < 0) {
        if (n > 1) answer = msg_box(res_text(5733), mb_yes_no_cancel | mb_question | mb_default2);
    } else {
        const TrackPoint& c = track_points[static_cast<size_t>(get_punkt_index())];
        const bool after = c.section == 0 && c.pause == 0;
        const int text = after ? 5731 : 5735;
        if (n < 2)
            msg_box(res_text(text), mb_information);
        else
            answer = msg_box(res_text(text) + crlf + crlf + res_text(5733),
                             mb_yes_no_cancel | mb_question | mb_default2);
        p = get_punkt_index() + (after ? 1 : 0);
    }
    if (answer == id_cancel) return false;
    BusyCursor busy;
    track_insert_block(r.points, p, answer == id_yes);
    track_range_from = p;
    track_range_to = p + n - 1;
    track_set_point(p + n - 1);
    return true;
}
}  // namespace

void track_range_around(int32_t p, bool sections, int32_t& from, int32_t& to) {
    auto brk = [sections](int32_t i) {
        const TrackPoint& q = track_points[static_cast<size_t>(i)];
        return sections ? q.section > 0 : q.pause != 0;
    };
    const int32_t was_from = from;
    if (to < 1 || p <= to) {
        int32_t s = p;
        while (s > 0 && !brk(s)) --s;
        from = s;
    }
    if (p < was_from && to > 0) return;
    int32_t e = p + 1;
    while (e <= track_last && !brk(e)) ++e;
    to = e - 1;
}

void mark_click(int16_t index) {
    try {
        const int32_t c = get_punkt_index();
        switch (index) {
            case 0:
                track_range_from = c;
                if (track_range_to < 1) track_range_to = track_last;
                break;
            case 1:
                track_range_to = c;
                if (track_range_from < 0) track_range_from = 0;
                break;
            case 2:
            case 3:
                if (track_last >= 0)
                    track_range_around(c, index == 3, track_range_from, track_range_to);
                break;
            case 4:
                track_range_from = 0;
                track_range_to = track_last;
                break;
            case 5: {
                const float half_x = margin_left / 2.0f, half_y = margin_bottom / 2.0f;
                track_select_rect(static_cast<float>(margin_left) - half_x,
                                  static_cast<float>(margin_bottom) - half_y,
                                  static_cast<float>(margin_left + area_width) + half_x,
                                  static_cast<float>(margin_bottom + area_height) + half_y);
                break;
            }
            case 7:
            case 8:
                if (!clip_copy(index == 7)) return;
                break;
            case 9:
                if (!clip_paste()) return;
                break;
            case 10:
                clip_check(1);
                break;
            default:
                break;
        }
        // Common end: tidy the ends, redraw the range, evaluate.
        if (track_range_from > track_range_to && track_range_from >= 0 && track_range_to > 0) {
            if (index == 1)
                track_range_from = 0;
            else
                track_range_to = track_last;
        }
        if (track_range_from == track_range_to) track_range_from = track_range_to = 0;
        if (map_window_state != 0) {
            zeich_mark_pos(-1, 0, 0, 0, 0);
            zeich_bereich(1, track_range_from, track_range_to);
            if (track_last >= 0) {
                float x = 0, y = 0;
                const int32_t cur = get_punkt_index();
                track_point_xy(cur, x, y);
                const TrackPoint& p = track_points[static_cast<size_t>(cur)];
                zeich_mark_pos(x, y, p.pause, route_farbe(p.line_colour), 0);
            }
        }
        auswert();
    } catch (const std::exception& e) {
        report_fault(e, "mark_click");
    }
}

void track_select_rect(float x1, float y1, float x2, float y2) {
    std::vector<char> in(static_cast<size_t>(std::max(track_last + 1, 0)));
    for (int32_t i = 0; i <= track_last; ++i) {
        float x = 0, y = 0;
        track_point_xy(i, x, y);
        in[static_cast<size_t>(i)] = x1 <= x && x <= x2 && y1 <= y && y <= y2;
    }
    const std::string runs =
        track_runs(track_last, [&](int32_t i) { return in[static_cast<size_t>(i)] != 0; });
    const int count = feld_anz(runs, ' ') / 2 + feld_anz(runs, ' ') % 2;
    track_range_from = track_range_to = -1;
    if (count >= 1) {
        track_range_from = static_cast<int32_t>(val(feld_nr(runs, ' ', 1)));
        track_range_to = static_cast<int32_t>(val(feld_nr(runs, ' ', 2)));
    }
    if (count <= 1) {
        zeich_bereich(1, track_range_from, track_range_to);
        return;
    }
    SelTrack& f = SelTrack_form();
    f.Tracklist->Clear();
    for (int k = 1; k <= count; ++k) {
        const auto first = static_cast<int32_t>(val(feld_nr(runs, ' ', 2 * k - 1)));
        const auto last = static_cast<int32_t>(val(feld_nr(runs, ' ', 2 * k)));
        const TrackPoint& pf = track_points[static_cast<size_t>(first)];
        const TrackPoint& pl = track_points[static_cast<size_t>(last)];
        std::string line = std::to_string(k) + ": " + trim_blanks(dauer_text(pl.time - pf.time)) +
                           "  (" + zeit_text(pf.time, false) + ")   " +
                           std::to_string(last - first + 1);
        f.Tracklist->AddItem(res_text(5522, line));
    }
    f.Label1->SetCaption(res_text(5521));
    f.sequence->SetCaption(runs);
    f.incl->hide();
    f.Tracklist->SetSelected(0, true);
    f.Tracklist->SetListIndex(0);
    SelTrack_show();
}
