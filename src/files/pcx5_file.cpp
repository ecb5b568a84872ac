// The "PCX5" branches: waypoint and route files (.wpt, .prx, .rte, .grm) are read and waypoint
// files written; track files (.trk) are read and written. The readers take the datum and the
// coordinate system from the file's "M" and "U" records; the writers always write degrees and
// minutes. Waypoint names are cut to six characters for the file (made unique) and put back in
// the list afterwards, whatever happens.
#include <QLineEdit>
#include <unordered_map>
#include <unordered_set>

#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/formats.h"
#include "files/pcx5_codec.h"
#include "files/txt_codec.h"
#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/services.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
const QString kBusy = QStringLiteral("PCX5 file");

// The "M" and "U" records of a file as a reader meets them, and the question when a position
// comes before a known coordinate system.
class Pcx5Forms {
  public:
    int form = -1;
    int file_datum = form1()->Datum->ListIndex();
    // Handles an "M" or "U" record; false for any other type.
    bool record(const std::string& type, const std::string& rest) {
        if (type == "M") {
            datum_lesen(rest, "WGS 84");
            file_datum = form1()->Datum->ListIndex();
            return true;
        }
        if (type != "U") return false;
        int f = pcx5_form(trim_blanks(rest));
        if (f >= 0) {
            form = f;
            form1()->posform->SetListIndex(f);
            if (form1()->Datum->ListIndex() != file_datum) form1()->Datum->SetListIndex(file_datum);
        }
        return true;
    }
    // Before a position: false when the user cancelled the question about the unknown system.
    bool ready() {
        if (form >= 0) return true;
        if (msg_box(res_text(2460), mb_ok_cancel | mb_exclamation | mb_default2) != id_ok)
            return false;
        if (form1()->posform->ListIndex() > 2) form1()->posform->SetListIndex(1);
        form = form1()->posform->ListIndex();
        return true;
    }
    // The position of a point read from line i (0-based); false when it has none or the end of
    // the file cut it off.
    bool position(FileReadOp& op, const Pcx5Point& p, const TxtLine& l, size_t i,
                  Position& pos) const {
        if (op.cut_off(l, i + 1, p.complete)) return false;
        return op.position("", pcx5_coord_text(p.lon, form, true),
                           pcx5_coord_text(p.lat, form, false), i + 1, pos);
    }
};

// The version to write: the profile's last one offered; "" when the user cancelled.
std::string version_asked() {
    std::string v = trim_blanks(ini_lesen(profile_name, "pcx5"));
    if (v.empty()) v = "2.08";
    std::string answer = input_box(res_text(2510, "PCX5"), "PCX5 Export", v);
    if (!answer.empty()) ini_schreiben(profile_name, "pcx5", answer);
    return answer;
}

// Names cut to six characters for the file, and put back when the writing ends in any way.
class ShortNames {
  public:
    ShortNames() : limit_(name_length_max) {
        if (limit_ <= 6) return;
        for (int32_t i = 0; i <= wayp_last; ++i) names_.push_back(waypoints[static_cast<size_t>(i)].name);
        // The cut renames the routes' points as well; they get their lists back with the names.
        for (int32_t r = 0; r <= route_last; ++r)
            route_points_.push_back(routes[static_cast<size_t>(r)].points);
        name_length_max = 6;
        cancelled_ = !wayp_names_shorten_in_op(-1);
    }
    // The user cancelled while the names were cut (2500 shown).
    bool cancelled() const { return cancelled_; }
    ~ShortNames() {
        if (limit_ <= 6) return;
        for (size_t i = 0; i < names_.size() && static_cast<int32_t>(i) <= wayp_last; ++i)
            wayp_rename(static_cast<int32_t>(i), names_[i]);
        for (size_t r = 0; r < route_points_.size() && static_cast<int32_t>(r) <= route_last; ++r)
            routes[r].points = route_points_[r];
        name_length_max = limit_;
    }
    ShortNames(const ShortNames&) = delete;
    ShortNames& operator=(const ShortNames&) = delete;

  private:
    int16_t limit_;
    bool cancelled_ = false;
    std::vector<std::string> names_;
    std::vector<std::string> route_points_;
};

// The names of the file's waypoints, in file order, made unique: a name met before is counted up
// at its end within six characters to one that no waypoint of the file bears. The list's names
// are unique only together with a comment tag ("@..."), which the file does not carry.
void names_unique(std::vector<std::string>& tokens) {
    std::unordered_set<std::string> borne(tokens.begin(), tokens.end()), written;
    // Where the count-up of a name stopped last: names are only ever added to 'borne', so the
    // next one goes on from there (linear however many tokens are alike).
    std::unordered_map<std::string, std::string> resume;
    for (std::string& t : tokens) {
        if (written.insert(t).second) continue;
        const std::string first = t;
        const auto before = resume.find(first);
        if (before != resume.end()) t = before->second;
        do t = wayp_name_next(t, 6);
        while (borne.count(t) != 0);
        borne.insert(t);
        written.insert(t);
        resume[first] = t;
    }
}

std::string lat_token(int32_t lat, int32_t lon, std::string& lon_token) {
    std::string zone, t1, t2;
    pos_to_text(Position{lat, lon}, zone, t1, t2, 0, 1);
    lon_token = pcx5_lon_token(t1);
    return pcx5_lat_token(t2);
}
}  // namespace

void pcx5_wayp_read_branch(WaypReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    Pcx5Forms forms;
    FileRoute route;
    wayp_list_busy = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        std::string type = feld_next(rest, ' ');
        if (forms.record(type, rest)) {
        } else if (type == "W") {
            if (!forms.ready()) {
                wayp_anz();
                op.stopped_early = true;
                return;
            }
            Pcx5Point f = pcx5_point_fields(rest, true);
            Position p;
            if (!forms.position(op, f, lines[i], i, p)) {
                if (!op.tick(lines[i].end)) break;
                continue;
            }
            ++op.wcount;
            op.without(i + 1, f.bad);
            WaypointInput w;
            w.name = f.name;
            w.comment = f.comment;
            w.lat = p.lat;
            w.lon = p.lon;
            w.time = f.time;
            w.altitude = f.alt;
            w.proximity = f.proximity;
            op.waypoint(w);
            if (route.named()) route.add(w.name);
        } else if (type == "R") {
            ++op.rcount;
            route.hand_over(op);
            feld_next(rest, ' ');
            route.name(rest);
        } else if (route.has_points()) {
            route.hand_over(op);
            route.reset_name();
        }
        if (!op.tick(lines[i].end)) break;
    }
    op.finish(2);
    route.hand_over(op);
    wayp_list_busy = 0;
}

void pcx5_wayp_write_branch(WaypWriteOp& op) {
    std::string datum = fmt_datum_write(1, pcx5_wgs84);
    std::string version = version_asked();
    if (version.empty()) {
        op.cancelled = true;  // nothing is written
        return;
    }
    ::op()->anz->setText(kBusy);
    do_events();
    ShortNames short_names;
    if (short_names.cancelled()) {
        msg_box(res_text(2500), mb_critical);
        op.cancelled = true;
        return;
    }
    std::vector<std::string> names;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing)
            names.push_back(pcx5_name_token(waypoints[static_cast<size_t>(c.index)].name));
    names_unique(names);
    std::string& out = op.out;
    out = pcx5_head(version, datum, false);
    size_t n = 0;
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        if (!c.by_listing) continue;
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        Pcx5Out o;
        o.name = names[n++];
        o.comment = w.comment;
        o.lat = lat_token(w.lat, w.lon, o.lon);
        o.time = w.time;
        o.alt = w.altitude;
        out += pcx5_waypoint_line(o);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
}

void pcx5_track_read_branch(TrackReadOp& op) {
    std::vector<TxtLine> lines = txt_lines(op.bytes);
    Pcx5Forms forms;
    bool new_segment = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string rest(lines[i].text);
        std::string type = feld_next(rest, ' ');
        if (forms.record(type, rest)) continue;
        if (type != "T") {
            new_segment = true;
        } else {
            if (!forms.ready()) {
                op.stopped_early = true;
                return;
            }
            Pcx5Point f = pcx5_point_fields(rest, false);
            Position p;
            if (!forms.position(op, f, lines[i], i, p)) {
                if (!op.tick(lines[i].end)) break;
                continue;
            }
            op.without(i + 1, f.bad);
            TrackIn t;
            t.lat = p.lat;
            t.lon = p.lon;
            t.time = f.time;
            t.alt = f.alt;
            t.pause = new_segment;
            new_segment = false;
            op.append(t);
        }
        if (!op.tick(lines[i].end)) break;
    }
    op2()->set_anz(res_text(2410, res_count(op.count, 2535, 2536)));
}

void pcx5_track_write_branch(TrackWriteOp& op) {
    std::string datum = fmt_datum_write(1, pcx5_wgs84);
    std::string version = version_asked();
    if (version.empty()) {
        op.cancelled = true;
        return;
    }
    std::string& out = op.out;
    out = pcx5_head(version, datum, true);
    ::op()->anz->setText(kBusy);
    do_events();
    out.reserve(out.size() + static_cast<size_t>(op.last - op.first + 1) * 56);
    for (int32_t k = op.first; k <= op.last; ++k) {
        const TrackPoint& t = track_points[static_cast<size_t>(k)];
        if (k > 0 && t.pause != 0) out += "\r\n" + std::string(pcx5_track_header) + "\r\n";
        std::string lon;
        std::string lat = lat_token(t.lat, t.lon, lon);
        out += pcx5_track_line(lat, lon, t.time, t.alt);
        ++op.count;
        if (!op.tick(k)) return;
    }
}
