/*
 * Turns the bytes of a waypoint file into records and records back into bytes. On reading,
 * header() stores the file's version, which then decides which fields read_waypoint() and
 * read_route() expect, until block_version() replaces it for an appended part. The write functions
 * append to the caller's string in the newest layout only, so their field order must match the
 * newest branches of the reader. wp_head_title() walks the header layouts on its own and must
 * change along with header().
 */
#include "files/wp_codec.h"

#include <algorithm>
#include <cstring>

namespace {
// Strips blanks only; tabs and zero bytes stay. A string of nothing but blanks gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

void read_ref6(BinReader& r, RefPointRecord& ref) {
    ref.name = trim(r.fixed(6));
    ref.lat = r.i32();
    ref.lon = r.i32();
}
}  // namespace

// Each step tests the value already shifted by the one before, so the order matters. Index 8 from
// version 110 goes 9, 10, 11; from version 150 it stops at 9. Indexes below 4 stay as they are.
int16_t wp_posform_renumber(int16_t index, int16_t version) {
    int v = index;
    if (v >= 4) v += 1;
    if (v >= 9 && version < 114) v += 1;
    if (v >= 10 && version < 200) v += 1;
    return static_cast<int16_t>(v);
}

int WpReader::header(WpHeader& h) {
    // The length is tested first, so a file shorter than the magic gives 2520 instead of throwing
    // BinTruncated.
    if (r_.left() < 17 || std::memcmp(r_.fixed(17).data(), wp_magic, 17) != 0) return 2520;
    h = WpHeader{};
    h.version = version_ = r_.i16();
    if (version_ > wp_version) return 2390;
    if (version_ >= 203) {
        h.datum_name = r_.text();
        h.posform_name = r_.text();
    } else {
        h.datum_index = r_.i16();
        h.posform_index = wp_posform_renumber(r_.i16(), version_);
    }
    h.has_zone = version_ >= 111;
    if (h.has_zone) {
        h.list_zone = r_.text();
        h.sort_index = r_.i16();
    }
    if (version_ >= 204) {
        h.ref.name = r_.text();
        h.ref.lat = r_.i32();
        h.ref.lon = r_.i32();
    } else {
        read_ref6(r_, h.ref);
    }
    h.scale = r_.i32();
    h.title = r_.text();
    return 0;
}

WpItem WpReader::next(WaypointInput& w, RouteRecord& rt, char& block_kind) {
    // The end counts as regular only here, between records; inside a field the reader throws.
    if (r_.at_end()) return WpItem::End;
    char m = static_cast<char>(r_.byte());
    switch (m) {
        case 'W':
            read_waypoint(w);
            // A latitude beyond a pole is no position: the record is damaged, as in a track file.
            if (w.lat > (1 << 30) || w.lat < -(1 << 30)) return WpItem::BadMarker;
            return WpItem::Waypoint;
        case 'R':
            read_route(rt);
            return WpItem::Route;
        case 'A':
        case 'U':
            block_kind = m;
            return WpItem::Block;
        default:
            return WpItem::BadMarker;
    }
}

void WpReader::block_version() {
    // next() has consumed only the marker letter. Without this call the two version bytes would be
    // taken for the next marker.
    version_ = r_.i16();
}

void WpReader::read_waypoint(WaypointInput& w) {
    // Clears what the previous record left, since older versions do not fill every field.
    w = WaypointInput{};
    if (version_ >= 204) {
        w.name = r_.text();
    } else {
        w.name = r_.fixed(6);
    }
    if (version_ > 110) {
        w.comment = r_.text();
    } else {
        w.comment = trim(r_.fixed(16));
    }
    w.lat = r_.i32();
    w.lon = r_.i32();
    w.time = r_.i32();
    w.proximity = r_.i16();
    if (version_ > 110) {
        w.symbol = r_.i16();
        // Versions 111 to 202 store a symbol but no altitude, so -32768 stands in for it.
        w.altitude = version_ >= 203 ? r_.i16() : int16_t{-32768};
    }
    w.name = trim(w.name);
}

void WpReader::read_route(RouteRecord& rt) {
    rt = RouteRecord{};
    rt.name = r_.fixed(16);
    if (version_ >= 200) {
        rt.points = r_.text();
        rt.colour = r_.i16();
        rt.speeds = r_.text();
        rt.corrections = r_.text();
        rt.texts = r_.text();
    } else if (version_ >= 103) {
        // One text: points "#" speeds "%" corrections.
        std::string t = r_.text();
        rt.colour = r_.i16();
        size_t h = t.find('#');
        // The search starts at the "#", so a "%" inside the points is not taken for the separator
        // when speeds follow.
        size_t pc = t.find('%', h == std::string::npos ? 0 : h);
        // npos is the largest size_t, so min picks whichever separator exists, or the whole text
        // if neither does. "1 2#30%5" gives h = 3 and pc = 6: points "1 2", speeds "30",
        // corrections "5".
        size_t pend = std::min(h, pc);
        rt.points = t.substr(0, pend);
        if (h != std::string::npos)
            rt.speeds = t.substr(h + 1, pc == std::string::npos ? std::string::npos : pc - h - 1);
        if (pc != std::string::npos) rt.corrections = t.substr(pc + 1);
    } else {
        rt.points = r_.text();
    }
}

void wp_write_header(std::string& out, const WpHeader& h) {
    BinWriter w(out);
    w.raw(std::string_view(wp_magic, 17));
    w.i16(wp_version);
    w.text(h.datum_name);
    w.text(h.posform_name);
    w.text(h.list_zone);
    w.i16(h.sort_index);
    w.text(h.ref.name);
    w.i32(h.ref.lat);
    w.i32(h.ref.lon);
    w.i32(h.scale);
    w.text(h.title);
}

void wp_write_block(std::string& out, char kind) {
    BinWriter w(out);
    w.byte(static_cast<uint8_t>(kind));
    w.i16(wp_version);
}

std::string wp_comment_written(const std::string& comment) {
    std::string c = trim(comment);
    // The name tag ("@" and the next three characters) is part of the waypoint's full name, by
    // which the routes name it: a blank that ends it stays ("@XY " is another name than "@XY").
    if (!comment.empty() && comment[0] == '@' && c.size() < 4)
        c = comment.substr(0, std::min<size_t>(4, comment.size()));
    // An "@" after blanks begins no name tag: one blank in front keeps it so.
    if (!c.empty() && c[0] == '@' && comment[0] != '@') c.insert(0, 1, ' ');
    return c;
}

void wp_write_waypoint(std::string& out, const WaypointRecord& wp) {
    BinWriter w(out);
    w.byte('W');
    w.text(wp.name);
    w.text(wp_comment_written(wp.comment));
    w.i32(wp.lat);
    w.i32(wp.lon);
    w.i32(wp.time);
    w.i16(wp.proximity);
    // Symbol in the low byte, display in the high one: symbol 18 with display 2 is stored as 530.
    // read_waypoint() returns this number unsplit in symbol.
    w.i16(static_cast<int16_t>((wp.symbol & 0xFF) + 256 * wp.display));
    w.i16(wp.altitude);
}

void wp_write_route(std::string& out, const RouteRecord& r) {
    BinWriter w(out);
    w.byte('R');
    std::string name = r.name;
    // Works on a copy, as the record is const; zero bytes become blanks before the name goes into
    // its 16-byte field.
    for (char& c : name)
        if (c == '\0') c = ' ';
    w.fixed(name, 16);
    w.text(r.points);
    w.i16(r.colour);
    w.text(r.speeds);
    w.text(r.corrections);
    w.text(r.texts);
}

std::string wp_head_title(std::string_view head) {
    try {
        BinReader r(head);
        if (r.left() < 17 || std::memcmp(r.fixed(17).data(), wp_magic, 17) != 0) return "";
        int16_t v = r.i16();
        auto skip_text = [&r] { (void)r.text(); };
        if (v <= 110) {
            // Two indexes (4), reference point (6 + 4 + 4) and scale (4) make 22 bytes. The 20
            // below is the sort index, reference point and scale.
            r.fixed(22);
        } else if (v <= 202) {
            r.fixed(4);
            skip_text();
            r.fixed(20);
        } else if (v == 203) {
            skip_text();
            skip_text();
            skip_text();
            r.fixed(20);
        } else {
            skip_text();
            skip_text();
            skip_text();
            r.i16();
            skip_text();
            r.fixed(12);
        }
        // Reads the title's length itself, so an unsuitable length is refused before any title
        // bytes are taken.
        int16_t n = r.i16();
        if (n < 1 || n > 255) return "";
        return r.fixed(static_cast<size_t>(n));
    } catch (const BinTruncated&) {
        // A head cut off before the title ends gives no title rather than an error.
        return "";
    }
}
