#include "tracks/loesch.h"

#include <algorithm>

#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "render/services.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {
struct Merged {
    int16_t pause = 0;
    bool odd_sections = false;
};

// Takes the undo copy of the whole track and combines the flags of a..b on the way.
Merged take_undo(int32_t a, int32_t b) {
    Merged m;
    if (track_last < 0) return m;
    track_undo.assign(track_points.begin(), track_points.begin() + track_last + 1);
    for (int32_t i = std::max(a, 0); i <= std::min(b, track_last); ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        m.pause = static_cast<int16_t>(m.pause | p.pause);
        if (p.section > 0) m.odd_sections = !m.odd_sections;
    }
    return m;
}

// The track ends after its first n points (the undo remembers the old end); returns how many
// points went.
int32_t shorten_to(int32_t n) {
    const int32_t removed = track_last + 1 - n;
    track_undo_last = track_last;
    track_last = n - 1;
    track_fit();
    return removed;
}

// Keeps the points that keep(j) accepts, in order, and makes the store that long.
template <class F>
int32_t compact(F keep) {
    int32_t out = 0;
    for (int32_t j = 0; j <= track_last; ++j) {
        if (!keep(j)) continue;
        if (out != j)
            track_points[static_cast<size_t>(out)] =
                std::move(track_points[static_cast<size_t>(j)]);
        ++out;
    }
    return shorten_to(out);
}

// The range the commands 3 to 6 work on: the active range, or the whole track.
void work_range(int32_t& a, int32_t& b) {
    if (track_range_active()) {
        a = track_range_from;
        b = track_range_to;
    } else {
        a = 0;
        b = track_last;
    }
}

int32_t mean32(int32_t x, int32_t y) {
    return clng(static_cast<double>(x) / 2 + static_cast<double>(y) / 2);
}

void undo_entry_enable(bool on) {
    if (zeich_pu_exists()) zeich_pu_form().loesch[7]->setEnabled(on);
}
}  // namespace

int32_t track_delete_stretch(int32_t a, int32_t b, int32_t c, int32_t d) {
    Merged m = take_undo(a, b);
    if (b < track_last && b >= 0) {
        TrackPoint& next = track_points[static_cast<size_t>(b) + 1];
        next.pause = static_cast<int16_t>((b > a + 5 ? -1 : 0) | next.pause | m.pause);
        if (next.section == 0 && m.odd_sections) next.section = 1;
    }
    return compact([&](int32_t j) { return !(j >= a && j <= b) && !(c <= d && j >= c && j <= d); });
}

int32_t track_clear_pauses(int32_t a, int32_t b, bool short_only) {
    take_undo(a, b);
    int32_t n = 0;
    for (int32_t j = std::max(a + 1, 1); j <= b && j <= track_last; ++j) {
        TrackPoint& p = track_points[static_cast<size_t>(j)];
        if (p.pause == 0) continue;
        if (short_only) {
            const int64_t dt =
                static_cast<int64_t>(p.time) - track_points[static_cast<size_t>(j) - 1].time;
            if (!(dt < 300 && p.time > 0)) continue;
        }
        p.pause = 0;
        ++n;
    }
    track_undo_last = track_last;
    return n;
}

int32_t track_delete_duplicates(int32_t a, int32_t b) {
    take_undo(a, b);
    // Positions as they were before the walk: a dropped point hands its flags on, so the walk
    // compares with the untouched copy.
    const std::vector<TrackPoint>& was = track_undo;
    std::vector<char> keep(static_cast<size_t>(track_last) + 1, 1);
    for (int32_t j = std::max(a, 1); j <= b && j <= track_last; ++j) {
        const TrackPoint& p = was[static_cast<size_t>(j)];
        const TrackPoint& q = was[static_cast<size_t>(j) - 1];
        if (p.lat != q.lat || p.lon != q.lon) continue;
        keep[static_cast<size_t>(j)] = 0;
        if (j < track_last) {
            TrackPoint& next = track_points[static_cast<size_t>(j) + 1];
            const TrackPoint& dropped = track_points[static_cast<size_t>(j)];
            next.pause = static_cast<int16_t>(next.pause | dropped.pause);
            if (next.section < dropped.section) next.section = dropped.section;
        }
    }
    return compact([&](int32_t j) { return keep[static_cast<size_t>(j)] != 0; });
}

int32_t track_halve(int32_t a, int32_t b) {
    take_undo(a, b);
    int32_t out = 0;
    for (int32_t j = 0; j <= track_last; ++j) {
        // An odd first index of the range stays as it is: its pair partner lies before the range,
        // which the command must not touch.
        const bool inside = j >= a && j <= b && !(j == a && j % 2 == 1);
        if (!inside) {
            if (out != j)
                track_points[static_cast<size_t>(out)] = track_points[static_cast<size_t>(j)];
            ++out;
            continue;
        }
        if (j % 2 == 0) continue;
        const TrackPoint& p = track_undo[static_cast<size_t>(j) - 1];
        const TrackPoint& q = track_undo[static_cast<size_t>(j)];
        TrackPoint m;
        m.lat = mean32(p.lat, q.lat);
        m.lon = mean32(p.lon, q.lon);
        m.time = mean32(p.time, q.time);
        m.alt = (p.alt == track_alt_none || q.alt == track_alt_none)
                    ? track_alt_none
                    : cint(static_cast<double>(p.alt) / 2 + static_cast<double>(q.alt) / 2);
        m.pause = static_cast<int16_t>(p.pause | q.pause);
        m.section = static_cast<int16_t>(p.section | q.section);
        m.text = p.text + q.text;
        track_points[static_cast<size_t>(out)] = std::move(m);
        ++out;
    }
    return shorten_to(out);
}

bool track_undo_apply() {
    if (track_undo_last < track_last) return false;
    track_last = track_undo_last;
    if (track_last >= 0) {
        track_points.assign(track_undo.begin(), track_undo.begin() + track_last + 1);
        for (TrackPoint& p : track_points) p.draw_x = 0;
    }
    track_undo.assign(1, TrackPoint{});
    return true;
}

void track_undo_drop() {
    track_undo.assign(1, TrackPoint{});
    track_undo_last = -1;
    undo_entry_enable(false);
}

void loesch(int16_t index) {
    if (track_edit_on != -1) return;
    int answer = id_ok;
    try {
        if (blink_objects[0] != 0) {
            blink_objects[0] = 3;
            karte_b_hide();
        }
        track_modified = -1;
        zeich_mark_pos(-1, 0, 0, 0, 0);
        if (index == 7) {
            if (track_undo_last < track_last) {
                track_beep();
                undo_entry_enable(false);
                return;
            }
            zeich_bereich(1, -1, -1);
            zeich_bereich(2, 0, track_last);
            BusyCursor busy;
            track_undo_apply();
            zeich_bereich(3, 0, track_last);
            track_range_hide();
            if (diag_y_mode != 0) diag_zeichnen(0);
            auswert();
            undo_entry_enable(false);
            return;
        }
        int32_t a = 0, b = 0, redraw_from = 0, redraw_to = -1;
        bool redraw = true;
        const bool range = track_range_active();
        zeich_bereich(1, -1, -1);
        if (index == 0) {
            if (range) {
                a = track_range_from;
                b = track_range_to;
            } else {
                a = b = track_current;
            }
            zeich_bereich(2, std::max(a - 1, 0), std::min(b + 1, track_last));
        } else if (index == 1) {
            if (!range) return;
            a = track_range_from;
            b = track_range_to;
            zeich_bereich(2, 0, a);
            zeich_bereich(2, b, track_last);
            redraw = false;
        } else if (index >= 3 && index <= 6) {
            work_range(a, b);
            if (index == 6)
                track_range_to = clng(static_cast<double>(track_range_to - track_range_from) / 2 +
                                      track_range_from);
        } else {
            return;
        }
        track_range_hide();
        BusyCursor busy;
        int32_t n = 0;
        switch (index) {
            case 0:
                n = track_delete_stretch(a, b);
                answer = msg_box(res_text(4810, str_int(n)), mb_ok_cancel | mb_exclamation);
                track_set_point(std::min(a, track_last));
                redraw_from = std::max(a - 1, 0);
                redraw_to = std::min(a, track_last);
                break;
            case 1:
                // The first stretch is 0..from - 1; the point after it is the range's first.
                n = track_delete_stretch(0, a - 1, b + 1, track_last);
                answer = msg_box(res_text(4810, str_int(n)), mb_ok_cancel | mb_exclamation);
                track_set_point(0);
                break;
            case 3:
            case 4:
                n = track_clear_pauses(a, b, index == 4);
                msg_box(res_text(4820, str_int(n)), mb_ok | mb_exclamation);
                redraw_from = a;
                redraw_to = b;
                break;
            case 5:
            case 6:
                n = index == 5 ? track_delete_duplicates(a, b) : track_halve(a, b);
                msg_box(res_text(4810, str_int(n)), mb_ok | mb_exclamation);
                redraw_from = a;
                redraw_to = clng(a + static_cast<double>(b - a) / 2);
                break;
        }
        if (redraw) {
            zeich_bereich(3, redraw_from, redraw_to);
            if (diag_y_mode != 0) diag_zeichnen(0);
        }
        if (track_current > track_last) track_set_point(track_last);
        undo_entry_enable(true);
    } catch (const std::exception& e) {
        report_fault(e, "l\xF6sch");
        return;
    }
    auswert();
    if (answer == id_cancel) loesch(7);
}
