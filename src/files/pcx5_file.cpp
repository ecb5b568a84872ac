// The "PCX5" branches: waypoint and route files (.wpt, .prx, .rte, .grm) are read and waypoint
// files written; track files (.trk) are read and written. The readers take the datum and the
// coordinate system from the file's "M" and "U" records; the writers always write degrees and
// minutes. Waypoint names are cut to six characters for the file and made unique there; the list
// keeps its names.
#include "app/services.h"
#include "files/file_names.h"
#include "files/file_op.h"
#include "files/fmt_text.h"
#include "files/foreign_read.h"
#include "files/formats.h"
#include "files/pcx5_codec.h"
#include "files/txt_codec.h"
#include "frame/lang.h"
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
const char* const kBusy = "PCX5 file";

// The "M" and "U" records of a file as a reader meets them, and the question when a position
// comes before a known coordinate system.
class Pcx5Forms {
  public:
    int form = -1;
    int file_datum = main_box_index(MainBox::datum);
    // Handles an "M" or "U" record; false for any other type.
    bool record(const std::string& type, const std::string& rest) {
        if (type == "M") {
            datum_lesen(rest, "WGS 84");
            file_datum = main_box_index(MainBox::datum);
            return true;
        }
        if (type != "U") return false;
        int f = pcx5_form(trim_blanks(rest));
        if (f >= 0) {
            form = f;
            main_box_set_index(MainBox::posform, f);
            if (main_box_index(MainBox::datum) != file_datum)
                main_box_set_index(MainBox::datum, file_datum);
        }
        return true;
    }
    // Before a position: false when the user cancelled the question about the unknown system.
    bool ready() {
        if (form >= 0) return true;
        if (msg_box(res_text(2460), mb_ok_cancel | mb_exclamation | mb_default2) != id_ok)
            return false;
        if (main_box_index(MainBox::posform) > 2) main_box_set_index(MainBox::posform, 1);
        form = main_box_index(MainBox::posform);
        return true;
    }
    // The record of a point: its coordinate texts in the file's system.
    ForeignRecord point(const Pcx5Point& p) const {
        return foreign_point(pcx5_coord_text(p.lat, form, false),
                             pcx5_coord_text(p.lon, form, true), p.complete, p.bad);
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

// Whether a line's record type is one of the format (either reader passes over the other's).
bool known_type(const std::string& type) {
    for (const char* t : {"H", "I", "M", "U", "W", "R", "T"})
        if (type == t) return true;
    return false;
}

std::string lat_token(int32_t lat, int32_t lon, std::string& lon_token) {
    std::string zone, t1, t2;
    pos_to_text(Position{lat, lon}, zone, t1, t2, 0, 1);
    lon_token = pcx5_lon_token(t1);
    return pcx5_lat_token(t2);
}
}  // namespace

void pcx5_wayp_read_branch(WaypReadOp& op) {
    Pcx5Forms forms;
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    bool met = false;
    // A W line of a route repeats its waypoint's record: it joins what that was stored as.
    foreign_read_wayp(op, lines, {.points_repeat = true}, [&forms, &met](std::string_view l) {
        std::string rest(l);
        const std::string type = feld_next(rest, ' ');
        met = met || known_type(type);
        if (forms.record(type, rest)) return foreign_kind(ForeignRecord::Kind::line);
        if (type == "R") {
            feld_next(rest, ' ');
            return foreign_route_line(RouteStep::begin, rest);
        }
        // Any other line ends a route that has points.
        if (type != "W") return foreign_route_line(RouteStep::end_points, std::string());
        if (!forms.ready()) {
            wayp_anz();
            return foreign_kind(ForeignRecord::Kind::stop_early);
        }
        const Pcx5Point f = pcx5_point_fields(rest, true);
        ForeignRecord rec = forms.point(f);
        rec.wayp.name = f.name;
        rec.wayp.comment = f.comment;
        rec.wayp.time = f.time;
        rec.wayp.altitude = f.alt;
        rec.wayp.proximity = f.proximity;
        rec.route = RouteStep::join_open;
        return rec;
    });
    if (!op.stopped_early) foreign_no_format_line(lines, met);
}

void pcx5_wayp_write_branch(WaypWriteOp& op) {
    std::string datum = fmt_datum_write(1, pcx5_wgs84);
    std::string version = version_asked();
    if (version.empty()) {
        op.cancelled = true;  // nothing is written
        return;
    }
    op_progress_text(kBusy);
    do_events();
    // A name goes in a token of six characters, which is how the format holds every name; the
    // comment's tag does not come back. Names that read back alike (cut alike, a blank written as
    // "-", or only a tag told them apart) are counted on within the six characters and told.
    FileNames names({
        .written = pcx5_name_token,
        .back =
            [](int32_t k, const std::string& field) {
                return NameBack{
                    field,
                    trim_blanks(pcx5_comment_text(waypoints[static_cast<size_t>(k)].comment))};
            },
        .rule =
            [](int32_t k) {
                const WaypointRecord& w = waypoints[static_cast<size_t>(k)];
                return NameBack{w.name.substr(0, 6), trim_blanks(pcx5_comment_text(w.comment))};
            },
        .width = 6,
    });
    std::vector<WaypChosen> listed;
    for (const WaypChosen& c : op.waypoints)
        if (c.by_listing) listed.push_back(c);
    names.plan(listed);
    std::string& out = op.out;
    out = pcx5_head(version, datum, false);
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        if (!c.by_listing) continue;
        const WaypointRecord& w = waypoints[static_cast<size_t>(c.index)];
        Pcx5Out o;
        o.name = names.name(c.index);
        o.comment = w.comment;
        o.lat = lat_token(w.lat, w.lon, o.lon);
        o.time = w.time;
        o.alt = w.altitude;
        out += pcx5_waypoint_line(o);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) return;
    }
    names.tell(op.path);
}

void pcx5_track_read_branch(TrackReadOp& op) {
    Pcx5Forms forms;
    // Every line other than a point begins a new segment: its first point stored gets a break.
    bool new_segment = true;
    bool met = false;
    auto rule = [&forms, &new_segment, &met](std::string_view l) {
        std::string rest(l);
        const std::string type = feld_next(rest, ' ');
        met = met || known_type(type);
        if (forms.record(type, rest)) return foreign_kind(ForeignRecord::Kind::pass);
        if (type != "T") {
            new_segment = true;
            return foreign_kind(ForeignRecord::Kind::line);
        }
        if (!forms.ready()) return foreign_kind(ForeignRecord::Kind::stop_early);
        const Pcx5Point f = pcx5_point_fields(rest, false);
        ForeignRecord rec = forms.point(f);
        rec.track.time = f.time;
        rec.track.alt = f.alt;
        rec.track.pause = new_segment;
        return rec;
    };
    const std::vector<TxtLine> lines = txt_lines(op.bytes);
    foreign_read_track(op, lines, 0, ForeignGap::none, rule,
                       [&new_segment](const ForeignRecord&) { new_segment = false; });
    if (!op.stopped_early) foreign_no_format_line(lines, met);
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
    op_progress_text(kBusy);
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
