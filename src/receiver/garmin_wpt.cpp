/*
 * Converts waypoint records between the byte layouts of the Garmin D-types and the program's own
 * waypoint fields, and picks the names an upload uses. One table per D-type lists its fields in
 * wire order; the length check, the reader and the writer walk the same table, so they agree on
 * the layout. Decoding goes from whole packet through length check and raw fields to name, comment
 * and symbol; encoding goes the other way. Class, country, depth and colour travel as tags inside
 * the comment text. For names, reserve runs over the upload and hold over the unit's waypoints
 * before name is asked.
 */
#include "receiver/garmin_wpt.h"

#include <cmath>
#include <map>
#include <vector>

#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "receiver/garmin_link.h"
#include "receiver/packet_codec.h"
#include "waypoints/symbols.h"

namespace {

// ---- the tables ----

enum class F : uint8_t {
    ident, posn, time, comment, proximity, symbol, display, colour, facility, city, state,
    altitude16, altitude, depth, country, wpt_class, link, address, cross_road, index,
    display_colour,  // D109: bits 5-6 display, bits 0-4 colour
    fill,            // bytes written as the table says and skipped on reading
};
// How a field is stored: chars is blank-padded text of a fixed width, cstr is text ended by a NUL,
// and the others have the sizes width_of gives.
enum class K : uint8_t { chars, posn, i32, i16, u8, single, cstr, fill };

struct Field {
    F f;
    K k;
    uint8_t width = 0;    // chars: the text's width; fill: number of bytes
    std::string fill{};   // fill: the bytes written
};

using Layout = std::vector<Field>;

const std::string none_single("\x51\x59\x04\x69", 4);  // 1.0e25: no value
const std::string subclass18 = std::string(6, '\0') + std::string(12, '\xFF');

// The left side comes by value, so shared parts such as d100 and prox stay unchanged while a table
// is put together from them.
Layout operator+(Layout a, const Layout& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A number without a table gets the D100 table, so a caller that must tell the two apart asks
// garmin_wpt_known. The map is built on the first call and does not change afterwards, which keeps
// the references handed out valid.
const Layout& layout_of(int d) {
    static const std::map<int, Layout> t = [] {
        // These are 6 + 8 + 4 + 40 = 58 bytes.
        const Layout d100{{F::ident, K::chars, 6},
                          {F::posn, K::posn},
                          {F::time, K::i32},
                          {F::comment, K::chars, 40}};
        const Layout prox{{F::proximity, K::single}};
        const Layout d15x = d100 + prox +
                            Layout{{F::facility, K::chars, 30}, {F::city, K::chars, 24},
                                   {F::state, K::chars, 2},     {F::altitude16, K::i16},
                                   {F::country, K::chars, 2},   {F::fill, K::fill, 1, std::string(1, '\0')},
                                   {F::wpt_class, K::u8}};
        const Layout d108_tail{{F::symbol, K::i16},
                               {F::fill, K::fill, 18, subclass18},
                               {F::posn, K::posn},
                               {F::altitude, K::single},
                               {F::depth, K::single},
                               {F::proximity, K::single},
                               {F::state, K::chars, 2},
                               {F::country, K::chars, 2}};
        // Texts without a fixed width have to stay at the end of a table: garmin_record_fits steps
        // over the fixed bytes first and looks for the NULs behind them.
        const Layout texts{{F::ident, K::cstr},    {F::comment, K::cstr},
                           {F::facility, K::cstr}, {F::city, K::cstr},
                           {F::address, K::cstr},  {F::cross_road, K::cstr}};
        const Layout d150{{F::ident, K::chars, 6},     {F::country, K::chars, 2},
                          {F::wpt_class, K::u8},       {F::posn, K::posn},
                          {F::altitude16, K::i16},     {F::city, K::chars, 24},
                          {F::state, K::chars, 2},     {F::facility, K::chars, 30},
                          {F::comment, K::chars, 40}};
        std::map<int, Layout> m;
        m[100] = d100;
        m[101] = d100 + prox + Layout{{F::symbol, K::u8}};
        m[102] = d100 + prox + Layout{{F::symbol, K::i16}};
        m[103] = d100 + Layout{{F::symbol, K::u8}, {F::display, K::u8}};
        m[104] = d100 + prox + Layout{{F::symbol, K::i16}, {F::display, K::u8}};
        m[105] = {{F::posn, K::posn}, {F::symbol, K::i16}, {F::ident, K::cstr}};
        m[106] = {{F::wpt_class, K::u8},
                  {F::fill, K::fill, 13, std::string(13, '\0')},
                  {F::posn, K::posn},
                  {F::symbol, K::i16},
                  {F::ident, K::cstr},
                  {F::link, K::cstr}};
        m[107] = d100 + Layout{{F::symbol, K::u8}, {F::display, K::u8}} + prox +
                 Layout{{F::colour, K::u8}};
        m[108] = Layout{{F::wpt_class, K::u8},
                        {F::colour, K::u8},
                        {F::display, K::u8},
                        {F::fill, K::fill, 1, "\x60"}} +
                 d108_tail + texts;
        m[109] = Layout{{F::fill, K::fill, 1, "\x01"},
                        {F::wpt_class, K::u8},
                        {F::display_colour, K::u8},
                        {F::fill, K::fill, 1, "\x70"}} +
                 d108_tail + Layout{{F::fill, K::fill, 4, std::string(4, '\xFF')}} + texts;
        m[150] = d150;
        m[151] = d15x;
        m[152] = d15x;
        m[154] = d15x + Layout{{F::symbol, K::i16}};
        m[155] = d15x + Layout{{F::symbol, K::i16}, {F::display, K::u8}};
        m[400] = d100 + prox;
        m[403] = d100 + Layout{{F::symbol, K::u8}, {F::display, K::u8}} + prox;
        m[450] = Layout{{F::index, K::i16}} + d150 + prox;
        return m;
    }();
    auto it = t.find(d);
    return it == t.end() ? t.at(100) : it->second;
}

// A cstr counts 0, so the sum over a table is the number of bytes in front of its texts: 48 for
// D108, 10 for D105.
size_t width_of(const Field& x) {
    switch (x.k) {
        case K::chars:
        case K::fill:
            return x.width;
        case K::posn:
            return 8;
        case K::i32:
        case K::single:
            return 4;
        case K::i16:
            return 2;
        case K::u8:
            return 1;
        case K::cstr:
            return 0;
    }
    return 0;
}

// The singles and the time are kept as their four raw bytes, hence as text. wpt_fields_write uses
// the result without a null check, so a new table field of kind chars, single, i32 or cstr needs a
// case here.
std::string* text_of(GarminWptFields& r, F f) {
    switch (f) {
        case F::ident: return &r.ident;
        case F::comment: return &r.comment;
        case F::facility: return &r.facility;
        case F::city: return &r.city;
        case F::state: return &r.state;
        case F::country: return &r.country;
        case F::link: return &r.link;
        case F::address: return &r.address;
        case F::cross_road: return &r.cross_road;
        case F::time: return &r.time;
        case F::proximity: return &r.proximity;
        case F::altitude: return &r.altitude;
        case F::depth: return &r.depth;
        default: return nullptr;
    }
}

// Asking for symbol, display or colour also sets its has_ flag; that is how the decoder learns
// whether the record type carries the field. As with text_of, the writer relies on a case for each
// i16 or u8 field, display_colour aside.
int32_t* number_of(GarminWptFields& r, F f) {
    switch (f) {
        case F::symbol: r.has_symbol = true; return &r.symbol;
        case F::display: r.has_display = true; return &r.display;
        case F::colour: r.has_colour = true; return &r.colour;
        case F::altitude16: return &r.altitude16;
        case F::wpt_class: return &r.wpt_class;
        case F::index: return &r.index;
        default: return nullptr;
    }
}

uint8_t ub(char c) {
    return static_cast<uint8_t>(c);
}

// The result has exactly n characters: "AB" with 6 becomes "AB" and four blanks, a longer text
// loses its end.
std::string fit(const std::string& s, size_t n) {
    std::string t = s.substr(0, n);
    t.resize(n, ' ');
    return t;
}

std::string cut_nul(const std::string& s) {
    size_t p = s.find('\0');
    return p == std::string::npos ? s : s.substr(0, p);
}

// " 354" / "-12": a signed number with a leading blank when not negative.
std::string signed_text(int v) {
    return (v >= 0 ? " " : "") + std::to_string(v);
}

// Three characters per colour, so colour n starts at n * 3: 1 is "&DR", 9 is "&R ". The blank that
// fills a short marker is part of the entry and keeps this arithmetic right.
const char* const colour_markers = "&BL&DR&DG&DY&DB&DM&DC&LA&DA&R &G &Y &B &M &C &W ";

bool unknown_decode_shown = false, unknown_encode_shown = false;

// Tells the user once per direction: 'shown' is the caller's flag, and garmin_wpt_reset arms both
// again.
void unknown_type(int dtype, bool& shown) {
    if (shown) return;
    shown = true;
    msg_box(res_text(1115, "D" + std::to_string(dtype)), mb_critical);
}

int16_t symbol_code(const WaypointRecord& w) {
    return symb_ext_num(w.symbol, 2);
}

// Class letters by class number; a blank is the user class and gives no tag.
std::string class_letters(int dtype) {
    switch (dtype) {
        case 151: return "AV";
        case 152:
        case 155: return "AINV";
        case 154: return "AINV RTDS";
        case 150:
        case 450: return "AINV RT";
        case 108:
        case 109: return "AINVRTD";
        default: return "";
    }
}

// The class tag of a comment ("@", letter, country) against the letters of a D-type: the class
// number and the two-character country, or -1.
int tag_class(const std::string& comment, const std::string& letters, std::string& country) {
    // The blank is refused before the search because a letter list may hold one for the user
    // class, and "@ " would then count as a tag.
    if (comment.size() < 2 || comment[0] != '@' || comment[1] == ' ') return -1;
    size_t p = letters.find(comment[1]);
    if (p == std::string::npos) return -1;
    // Written on success only, so the caller's value survives a comment without a tag. "@AED
    // Tower" gives class 0 and country "ED".
    country = fit(comment.size() > 2 ? comment.substr(2, 2) : "", 2);
    return static_cast<int>(p);
}

// Display mode 0, 1, 2 in the D104 attribute coding: 3, 1, 5.
int d104_attr(int mode) {
    static const int a[] = {3, 1, 5};
    // A mode outside 0 to 2 is treated as mode 0 and gives 3.
    return a[mode >= 0 && mode <= 2 ? mode : 0];
}

std::string prox_single(int16_t proximity) {
    // A switched-off (negative) or empty proximity goes out as "no proximity", never as a
    // negative distance the receiver would take for a real one.
    return proximity > 0 ? single_bytes(static_cast<float>(proximity) * 100.0f) : none_single;
}

// For the D-types with a one-byte symbol: a code that does not fit becomes 0 rather than another
// symbol's low byte.
int32_t byte_code(int16_t code) {
    return code >= 0 && code <= 255 ? code : 0;
}

}  // namespace

bool garmin_wpt_known(int dtype) {
    // This list and the map in layout_of must name the same types: one listed here without a table
    // would be handled as a D100 without the user being told.
    static const int known[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                150, 151, 152, 154, 155, 400, 403, 450};
    for (int k : known)
        if (k == dtype) return true;
    return false;
}

// True when exactly 'texts' NUL-ended strings follow the fixed bytes and the last NUL is the last
// byte. With fixed 10 and one text, 10 bytes plus "AB" and a NUL fit; a missing NUL or one byte
// more does not.
bool garmin_record_fits(std::string_view data, size_t fixed, int texts) {
    if (data.size() < fixed) return false;
    size_t p = fixed;
    for (int i = 0; i < texts; ++i) {
        size_t e = data.find('\0', p);
        if (e == std::string_view::npos) return false;
        p = e + 1;
    }
    return p == data.size();
}

bool garmin_wpt_fits(int dtype, std::string_view data) {
    // An unknown type is read as a D100, so it needs at least those 58 bytes and may be longer.
    if (!garmin_wpt_known(dtype)) return data.size() >= garmin_wpt_min_size(100);
    int texts = 0;
    for (const Field& x : layout_of(dtype)) texts += x.k == K::cstr;
    return garmin_record_fits(data, garmin_wpt_min_size(dtype), texts);
}

// A width of 0 means that the name has no fixed width (a cstr), not that there is no room for one.
size_t garmin_wpt_name_width(int dtype) {
    for (const Field& x : layout_of(garmin_wpt_known(dtype) ? dtype : 100))
        if (x.f == F::ident) return x.k == K::chars ? x.width : 0;
    return 0;
}

GarminNameField garmin_wpt_name_field(int dtype) {
    const int d = garmin_wpt_known(dtype) ? dtype : 100;
    // These are the types whose ident is a cstr; the others hold six characters in upper case.
    const bool keeps_case = d == 105 || d == 106 || d == 108 || d == 109;
    return GarminNameField(garmin_wpt_name_width(d), !keeps_case);
}

namespace {
// A name as a field that holds upper case takes it; the length stays.
std::string garmin_name_upper(const std::string& name) {
    std::string s = name_garmin(name, false);
    // The receiver-safe rule lets control characters pass (for the key filters); a unit's name
    // holds none.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '-';
    return s;
}

bool name_tagged(const std::string& comment) {
    return !comment.empty() && comment[0] == '@';
}

// The name as a field holds it before it is made unique: cut to the width (without the blanks
// the cut leaves at its end), in upper case where the field holds that.
std::string name_in_field(const std::string& whole, GarminNameField field) {
    const bool fits = field.width == 0 || whole.size() <= field.width;
    const std::string s = fits ? whole : trim_blanks(whole.substr(0, field.width));
    return field.upper ? garmin_name_upper(s) : s;
}

// Whether a name goes as it stands: untagged, within the width, and of characters the field
// holds (its upper case aside).
bool name_goes_unchanged(const std::string& whole, GarminNameField field,
                         const std::string& comment) {
    if (name_tagged(comment) || (field.width != 0 && whole.size() > field.width)) return false;
    return !field.upper || garmin_name_upper(whole) == upper(whole);
}

// Whether a name given already fits a field: within its width, and in upper case where the
// field holds that.
bool name_fits(const std::string& s, GarminNameField field) {
    if (field.width != 0 && s.size() > field.width) return false;
    return !field.upper || garmin_name_upper(s) == s;
}
}  // namespace

GarminNameField garmin_name_field_both(GarminNameField a, GarminNameField b) {
    // Width 0 stands for no limit, so a plain minimum would be wrong: 0 and 6 give 6, as do 6 and
    // 10.
    const size_t w = a.width == 0 ? b.width : b.width == 0 ? a.width : std::min(a.width, b.width);
    return GarminNameField(w, a.upper || b.upper);
}

// Books the names that can go unchanged before any name is made up, so that a shortened or
// numbered name cannot take one that another waypoint holds by right. It does nothing for a
// waypoint that has its name already or whose name must change.
void GarminUploadNames::reserve(int32_t id, const std::string& name, GarminNameField field,
                                const std::string& comment) {
    if (first_given_.count(id) > 0) return;
    const std::string whole = trim_blanks(name);
    if (!name_goes_unchanged(whole, field, comment)) return;
    // A name that goes byte for byte (a field that keeps case) before one the unit upper-cases.
    auto [o, added] = owner_.emplace(name_in_field(whole, field), Owner{id, !field.upper});
    // Between two claims of the same kind the first one stays. "Home" in an upper-case field books
    // "HOME", but a waypoint really called "HOME" in a field that keeps case takes it over, and
    // name then finds another for the first.
    if (!added && !o->second.as_it_stands && !field.upper) o->second = Owner{id, true};
}

// Tries in turn the name given to this waypoint before, its own name unchanged, the name made up
// earlier for the same kind of field, and last a new one. 'at' is the waypoint's place, against
// which the names held by the unit are compared.
std::string GarminUploadNames::name(int32_t id, const std::string& name, GarminNameField field,
                                    const std::string& comment, Place at) {
    // One waypoint can go out in more than one record type; reusing the first name where it fits
    // keeps these records pointing at the same waypoint.
    if (auto f = first_given_.find(id); f != first_given_.end() && name_fits(f->second, field))
        return f->second;
    const std::string whole = trim_blanks(name);
    std::string s = name_in_field(whole, field);
    if (name_goes_unchanged(whole, field, comment)) {
        // Served first by reserve; one reserved too late yields as a changed name does.
        auto o = owner_.emplace(s, Owner{id, !field.upper}).first;
        // The emplace leaves an existing owner alone, so this tells whether the name is ours or
        // was booked by another waypoint.
        if (o->second.id == id) {
            first_given_.emplace(id, s);
            return s;
        }
    }
    // Names are remembered per field shape as well as per waypoint, since a name made for a wide
    // field may not fit a narrow one.
    const auto key = std::make_tuple(id, field.width, field.upper);
    if (auto it = given_.find(key); it != given_.end()) return it->second;
    // The user's own name, as the unit holds it (upper case being its rule for every name).
    auto own = [&](const std::string& n) {
        return n == whole || (field.upper && n == upper(whole));
    };
    const size_t lim = field.width == 0 ? std::string::npos : field.width;
    for (;;) {
        auto o = owner_.find(s);
        // A name owned by the same id counts as free, so a waypoint does not compete with itself.
        const bool taken = o != owner_.end() && o->second.id != id;
        // A made up name that the unit holds for a waypoint elsewhere would replace that one.
        if (!taken && (own(s) || !held_.elsewhere(s, at))) break;
        // The new candidate goes through both tests again, as it may be taken too.
        s = wayp_name_next(s, lim);
    }
    owner_[s] = Owner{id, !field.upper};
    given_[key] = s;
    // The emplace keeps an earlier entry, so the first name given stays the preferred one even
    // when a narrower field needed another.
    first_given_.emplace(id, s);
    // The unit's upper case is its rule for every name; anything beyond it is told.
    if (!own(s)) changed_.emplace_back(trim_blanks(wayp_full_name(name, comment)), s);
    return s;
}

// Notes a name the unit already has and where that waypoint lies. It affects only names made up
// afterwards, so it belongs before the calls of name.
void GarminUploadNames::hold(const std::string& ident, int32_t lat, int32_t lon) {
    held_.hold(ident, Place{lat, lon, true});
}

// Starts a new upload. The list of changed names goes as well, so it has to be read before this.
void GarminUploadNames::clear() {
    owner_.clear();
    given_.clear();
    first_given_.clear();
    held_.clear();
    changed_.clear();
}

size_t garmin_wpt_min_size(int dtype) {
    size_t n = 0;
    for (const Field& x : layout_of(dtype)) n += width_of(x);
    return n;
}

// Walks the table with p as the position in the data. On false the data ended inside a fixed field
// and r is partly filled; garmin_wpt_decode drops it then.
bool wpt_fields_read(int dtype, std::string_view data, GarminWptFields& r) {
    size_t p = 0;
    for (const Field& x : layout_of(dtype)) {
        size_t w = width_of(x);
        if (x.k != K::cstr && p + w > data.size()) return false;
        std::string_view b = data.substr(std::min(p, data.size()), w);
        switch (x.k) {
            case K::chars:
            case K::single:
            case K::i32:
                // The bytes are copied as they came, blanks and NULs included; trimming and number
                // conversion are left to the decoder.
                if (std::string* t = text_of(r, x.f)) *t = std::string(b);
                if (x.f == F::proximity) r.has_proximity = true;
                break;
            case K::posn:
                r.lat = get_int32(b.substr(0, 4));
                r.lon = get_int32(b.substr(4, 4));
                break;
            case K::i16:
                if (int32_t* v = number_of(r, x.f)) *v = get_int16(b);
                break;
            case K::u8:
                if (x.f == F::display_colour) {
                    r.has_display = r.has_colour = true;
                    // Two fields share the byte: 0x25 gives display 1 and colour 5.
                    r.display = (ub(b[0]) >> 5) & 3;
                    r.colour = ub(b[0]) & 0x1F;
                } else if (int32_t* v = number_of(r, x.f)) {
                    *v = ub(b[0]);
                }
                break;
            case K::cstr: {
                std::string rest(data.substr(std::min(p, data.size())));
                std::string t = nul_text_take(rest);
                // The width is what nul_text_take removed from rest, so p moves on by exactly what
                // was consumed: with 10 bytes before and 6 after, w is 4.
                w = data.size() - std::min(p, data.size()) - rest.size();
                if (std::string* s = text_of(r, x.f)) *s = t;
                break;
            }
            case K::fill:
                break;
        }
        p += w;
    }
    return true;
}

// The counterpart of wpt_fields_read. The length of the texts is not limited here; garmin_frame
// throws for data of more than 255 bytes.
std::string wpt_fields_write(int dtype, const GarminWptFields& in) {
    // Works on a copy because number_of sets the has_ flags and needs a record it can change.
    GarminWptFields r = in;
    std::string o;
    for (const Field& x : layout_of(dtype)) {
        switch (x.k) {
            case K::chars:
                o += fit(*text_of(r, x.f), x.width);
                break;
            case K::single: {
                const std::string& t = *text_of(r, x.f);
                // A field left empty by the encoder goes out as "no value" and still takes its
                // four bytes, so the fields behind it keep their places.
                o += t.size() == 4 ? t : none_single;
                break;
            }
            case K::i32: {
                const std::string& t = *text_of(r, x.f);
                o += t.size() == 4 ? t : std::string(4, '\0');
                break;
            }
            case K::posn:
                o += long_bytes(r.lat) + long_bytes(r.lon);
                break;
            case K::i16:
                // Garmin numbers travel low byte first, so the first two of the four bytes are the
                // 16-bit value.
                o += long_bytes(*number_of(r, x.f)).substr(0, 2);
                break;
            case K::u8:
                // Packs both into one byte as the reader splits them: display 1 with colour 31
                // gives 0x3F.
                if (x.f == F::display_colour)
                    o += static_cast<char>(((r.display & 3) << 5) | (r.colour & 0x1F));
                else
                    o += static_cast<char>(*number_of(r, x.f) & 0xFF);
                break;
            case K::cstr:
                // A NUL inside the text would end the field early on the unit and shift every text
                // behind it.
                o += cut_nul(*text_of(r, x.f));
                o += '\0';
                break;
            case K::fill:
                o += x.fill;
                break;
        }
    }
    return o;
}

void garmin_wpt_reset() {
    unknown_decode_shown = unknown_encode_shown = false;
}

// Turns a distance in metres into the program's steps of 100 m: 1234 becomes 12. The missing value
// -32768 comes to -327.68, rounds to -328 and is turned into 0, so it does not show as a distance.
int16_t garmin_prox_units(std::string_view bytes4) {
    int16_t m = to_int16_or_missing(bytes4);
    int v = static_cast<int>(round_even(m / 100.0));
    return static_cast<int16_t>(v == -328 ? 0 : v);
}

// Takes the first time that is not 0: the record's own four bytes, then a time written in the
// comment, then today. A caller whose record type has no time passes "".
int32_t wpdat(const std::string& time_bytes, const std::string& comment) {
    int32_t t = 0;
    std::string b = time_bytes.substr(0, 4);
    // Four blanks are an unfilled field; read as a number they would give a time that looks real.
    if (!trim_blanks(b).empty() && b.size() == 4) t = get_int32(b);
    if (t == 0) {
        try {
            t = zeit_text_lesen(comment);
        } catch (const std::exception&) {
            t = 0;
        }
    }
    // Whole days since the receiver's epoch in seconds, plus one: two days after it gives 172801.
    // The added second keeps the result from being 0 on the first day.
    if (t == 0) t = static_cast<int32_t>((std::floor(now_day_number()) - receiver_epoch) * 86400 + 1);
    return t;
}

// Builds the 40-byte comment field. An empty comment goes out as 16 underscores, which
// garmin_wpt_decode turns back into an empty one.
std::string garmin_kom_feld(const std::string& comment) {
    std::string t = fit(name_garmin(comment, true), 40);
    if (trim_blanks(t).empty()) t = std::string(16, '_');
    // The NUL marks the end of the text in front of the blanks: "ABC" becomes ABC, NUL and 36
    // blanks. A text of the full 40 characters has no room for it and goes without.
    std::string r = trim_blanks(t) + '\0';
    return r.size() >= 40 ? r.substr(0, 40) : fit(r, 40);
}

// Reads one unstuffed packet into a waypoint. A packet that is not whole or has another id returns
// the empty input with altitude 0 and 'damaged' false; only a waypoint packet whose record does
// not fit its type sets 'damaged'.
WaypointInput garmin_wpt_decode(const std::string& packet, int dtype, bool* damaged) {
    WaypointInput w;
    w.altitude = 0;
    if (damaged) *damaged = false;
    // Six bytes surround the data: DLE, id and size in front, checksum, DLE and ETX behind.
    if (packet.size() < 6 || packet[0] != 0x10 || packet.size() != ub(packet[2]) + 6u) return w;
    int id = ub(packet[1]);
    if (id != garmin_pid_map(19) && id != garmin_pid_map(35) && id != garmin_pid_map(30)) return w;
    std::string data = packet.substr(3, ub(packet[2]));
    // A type the tables do not know is read as a D100, whatever its length beyond that.
    const bool fits = garmin_wpt_fits(dtype, data);
    // The length had to be checked with the number the unit reported: after the switch to 100 the
    // exact D100 length would be demanded.
    if (!garmin_wpt_known(dtype)) {
        unknown_type(dtype, unknown_decode_shown);
        dtype = 100;
    }
    GarminWptFields f;
    if (!fits || !wpt_fields_read(dtype, data, f)) {
        // A record of another length than its type's is not read as one: a damaged packet, or
        // a unit that sends another type than it reported.
        if (damaged) *damaged = true;
        return w;
    }
    // -32768 means "no altitude" and stays for the types that carry none.
    w.altitude = -32768;
    w.lat = f.lat;
    w.lon = f.lon;
    int attribute = f.has_display ? f.display : 0;
    std::string comment;
    switch (dtype) {
        case 105:
        case 106:
            comment = f.ident;
            if (dtype == 106 && !f.link.empty()) comment += "-" + f.link;
            // Only the name is cut to the program's limit; the comment keeps the whole ident and
            // link.
            w.name = comment.substr(0, static_cast<size_t>(std::max<int>(0, name_length_max)));
            w.time = wpdat("", comment);
            break;
        case 108:
        case 109: {
            w.altitude = to_int16_or_missing(f.altitude);
            std::string depth_marker;
            // Compared byte for byte, so only this exact pattern means "no depth". The marker
            // written here is what garmin_wpt_encode looks for when the waypoint goes back.
            if (f.depth != none_single) {
                double d = bytes_single(f.depth) / alt_unit_m;
                depth_marker = "$ " + zahl_format(d, 1000000000) + alt_unit_name + " ";
            }
            w.name = trim_blanks(f.ident);
            comment = f.comment + depth_marker;
            w.time = wpdat("", comment);
            // D108 marks the default colour with 255, D109 with 31, the most its five bits hold.
            // Both become 255, which adds no marker.
            int colour = dtype == 108 ? f.colour : (f.colour == 31 ? 255 : f.colour);
            if (colour != 255) {
                // 37 characters and a three-character marker make the 40 a comment may have.
                comment = comment.substr(0, 37);
                if (colour <= 15) comment += std::string(colour_markers + colour * 3, 3);
            }
            // The range matches the seven letters of D108 and D109 and so guards the index: 0x40
            // is "A", 0x46 is "D".
            if (f.wpt_class >= 0x40 && f.wpt_class <= 0x46) {
                comment = "@" + std::string(1, class_letters(108)[uidx(f.wpt_class - 0x40)]) +
                          fit(f.country, 2) + " " + comment;
                // The tag alone, "@AED " for instance, has five characters, so fewer than six
                // means that the record had no comment or colour marker; state, city and facility
                // fill in.
                if (comment.size() < 6) {
                    if (f.state != "  ") comment += fit(f.state, 2) + " ";
                    comment += f.city;
                    if (f.facility != f.city) comment += " " + f.facility;
                    if (comment[1] == 'A' && w.altitude != 0 && w.altitude != -32768)
                        comment += signed_text(w.altitude) + "M";
                }
            }
            // 0, 1, 2 in the D104 coding the symbol table reads.
            attribute = f.display == 0 ? 3 : f.display == 1 ? 1 : f.display == 2 ? 5 : 3;
            break;
        }
        case 150:
        case 450:
            w.name = f.ident;
            w.time = wpdat("", "");
            comment = f.comment;
            // Class 4 is the blank in "AINV RT", the user class, and the string has seven
            // characters, so other numbers leave the comment untagged.
            if (f.wpt_class != 4 && f.wpt_class < 7)
                comment = "@" + std::string(1, class_letters(150)[uidx(f.wpt_class)]) +
                          fit(f.country, 2) + " " + comment;
            w.altitude = static_cast<int16_t>(f.altitude16);
            break;
        default: {  // the D100 family
            w.name = f.ident;
            comment = f.comment;
            w.time = wpdat(f.time, comment);
            // Colours 1, 2, 3 become "&R", "&G", "&B"; cutting to 38 leaves room for the two
            // characters.
            if (dtype == 107 && f.colour >= 1 && f.colour <= 3)
                comment = trim_blanks(cut_nul(comment)).substr(0, 38) + "&" +
                          std::string(1, "RGB"[f.colour - 1]);
            if (dtype >= 151 && dtype <= 155) {
                std::string letters = class_letters(dtype);
                // A class beyond the letters gives no letter and is treated like the user class:
                // D151 knows only 0 and 1.
                std::string letter = f.wpt_class < static_cast<int>(letters.size())
                                         ? letters.substr(uidx(f.wpt_class), 1)
                                         : "";
                if (!trim_blanks(letter).empty()) {
                    std::string city = trim_blanks(cut_nul(f.city));
                    std::string facility = trim_blanks(cut_nul(f.facility));
                    // For a tagged class the record's own comment is replaced by one made of its
                    // fields, such as "@AED TX Austin 165M".
                    comment = "@" + letter + fit(f.country, 2) + " ";
                    if (f.state != "  ") comment += fit(f.state, 2) + " ";
                    comment += city;
                    if (facility != city) comment += " " + facility;
                    if (comment[1] == 'A') comment += signed_text(f.altitude16) + "M";
                }
                w.altitude = static_cast<int16_t>(f.altitude16);
            }
            break;
        }
    }
    if (f.has_proximity) w.proximity = garmin_prox_units(f.proximity);
    if (f.has_symbol)
        w.symbol = symb_code_to_slot(static_cast<int16_t>(f.symbol),
                                     static_cast<int16_t>(attribute), trim_blanks(w.name));
    // Both values stand for "no time". The test comes after wpdat, so such a record gets 0 and not
    // a time from its comment.
    if (w.time == 2147483647 || w.time == -1) w.time = 0;
    // Changed only after the symbol lookup, which is given the name as the unit sent it, without
    // outer blanks.
    w.name = name_garmin(w.name, false);
    // The NUL cut comes first: garmin_kom_feld puts blanks behind the NUL, and trimming alone
    // would leave the NUL in the text.
    comment = trim_blanks(cut_nul(comment));
    if (!comment.empty() && comment.find_first_not_of('_') == std::string::npos) comment.clear();
    w.comment = comment;
    return w;
}

// Builds the data part of one record. 'route' matters for D108 and D109 only: outside a route
// their class tag is not evaluated and stays in the comment. An unknown type is sent as a
// shortened D100.
std::string garmin_wpt_encode(const WaypointRecord& w, int dtype, bool route) {
    GarminWptFields f;
    bool known = garmin_wpt_known(dtype);
    if (!known) {
        unknown_type(dtype, unknown_encode_shown);
        dtype = 100;
    }
    f.lat = w.lat;
    f.lon = w.lon;
    int16_t code = symbol_code(w);
    f.symbol = code;
    f.display = w.display >= 0 && w.display <= 2 ? w.display : 0;
    f.proximity = prox_single(w.proximity);
    std::string comment = w.comment;
    switch (dtype) {
        case 105:
        case 106:
            f.ident = trim_blanks(w.name);
            break;
        case 108:
        case 109: {
            std::string c = trim_blanks(comment), country = "  ";
            int cls = route ? tag_class(c, class_letters(108), country) : -1;
            f.wpt_class = cls >= 0 ? 0x40 + cls : 0;
            f.country = cls >= 0 ? country : "  ";
            // Colour marker at the end: "&R" (with the blank of the table trimmed) or "&DR".
            std::string tail = (c.size() >= 3 ? c.substr(c.size() - 3) : c) + " ";
            // The appended blank restores the one that trimming took from a short marker. "Pier
            // &R" gives " &R " and, without its first character, "&R "; "Pier &DR" gives "&DR "
            // and is matched by its first three.
            if (!tail.empty() && tail[0] != '&') tail.erase(0, 1);
            int colour = 255;
            if (tail.size() >= 3 && tail[0] == '&') {
                std::string markers = colour_markers;
                size_t p = markers.find(tail.substr(0, 3));
                if (p != std::string::npos && p % 3 == 0) colour = static_cast<int>(p / 3);
            }
            f.colour = dtype == 108 ? colour : (colour == 255 ? 31 : colour & 0x1F);
            f.altitude = w.altitude != -32768 ? single_bytes(w.altitude) : none_single;
            // Depth marker "$ 12.3 m" / "$ 40.4 ft".
            f.depth = none_single;
            size_t dollar = c.find('$');
            size_t depth_from = std::string::npos, depth_to = 0;
            if (dollar != std::string::npos) {
                std::string low = lower(c.substr(dollar));
                size_t m = low.find('m'), ft = low.find("ft");
                // Whichever unit comes first behind the "$" counts. Without one the text is no
                // depth marker and stays in the comment.
                bool metres = m != std::string::npos && (ft == std::string::npos || m < ft);
                size_t u = metres ? m : ft;
                if (u != std::string::npos) {
                    // u counts from the "$", so u - 1 characters lie between it and the unit: for
                    // "$ 40.4 ft" u is 7, the number 40.4 and the depth about 12.31 m.
                    double v = val(komma_punkt(c.substr(dollar + 1, u - 1)));
                    f.depth = single_bytes(static_cast<float>(v * (metres ? 1.0 : 0.3048)));
                    depth_from = dollar;
                    depth_to = dollar + u + (metres ? 1 : 2);
                }
            }
            f.proximity = prox_single(w.proximity);
            f.state = "  ";
            f.ident = trim_blanks(w.name);
            // The comment without the markers the fields now carry.
            std::string t = c;
            // The depth goes first, because its positions were counted in the untouched comment;
            // the tag at the front and the colour at the end are cut afterwards.
            if (depth_from != std::string::npos) t = t.substr(0, depth_from) + t.substr(depth_to);
            if (cls >= 0) t = t.size() > 4 ? t.substr(4) : "";
            if (colour != 255) {
                // Two characters cover "&R" whole; of "&DR" they leave the "&", which the next
                // step removes.
                t = t.size() >= 2 ? t.substr(0, t.size() - 2) : "";
                if (!t.empty() && t.back() == '&') t.pop_back();
            }
            f.comment = name_garmin(t, true);
            break;
        }
        case 150:
        case 450: {
            f.ident = fit(w.name.substr(0, 6), 6);
            std::string country;
            std::string c = comment;
            int cls = -1;
            if (c.size() >= 2 && c[0] == '@') {
                size_t p = std::string("AINV RT").find(c[1]);
                if (c[1] != ' ' && p != std::string::npos) {
                    cls = static_cast<int>(p);
                    country = fit(c.size() > 2 ? c.substr(2, 2) : "", 2);
                }
            }
            // Without a tag the record gets class 4, the user class, which the decoder leaves
            // untagged.
            f.wpt_class = cls >= 0 ? cls : 4;
            f.country = cls >= 0 ? country : "  ";
            f.altitude16 = w.altitude == -32768 ? 0 : w.altitude;
            f.comment = garmin_kom_feld(cls >= 0 ? (c.size() > 4 ? c.substr(4) : "") : c);
            f.index = 0;
            break;
        }
        default: {  // the D100 family
            f.ident = fit(w.name.substr(0, 6), 6);
            // The program's time is not sent: four zero bytes mean none, and wpdat then looks into
            // the comment when the record is read back.
            f.time = std::string(4, '\0');
            if (dtype == 107) {
                std::string c = trim_blanks(comment);
                f.colour = 0;
                // The marker moves into the colour field and leaves the comment, or reading the
                // record back would add it a second time.
                if (c.size() >= 2 && c[c.size() - 2] == '&') {
                    size_t p = std::string("RGB").find(c.back());
                    if (p != std::string::npos) {
                        f.colour = static_cast<int>(p) + 1;
                        comment = c.substr(0, c.size() - 2);
                    }
                }
            }
            if (dtype == 101 || dtype == 103 || dtype == 107 || dtype == 403)
                f.symbol = byte_code(code);
            // These two types take the attribute coding 3, 1, 5; the others with a display byte
            // keep the plain 0, 1, 2 set above.
            if (dtype == 104 || dtype == 155) f.display = d104_attr(w.display);
            if (dtype >= 151 && dtype <= 155) {
                std::string country;
                std::string letters = class_letters(dtype);
                int cls = -1;
                if (comment.size() >= 2 && comment[0] == '@' && comment[1] != ' ') {
                    size_t p = letters.find(comment[1]);
                    if (p != std::string::npos) {
                        cls = static_cast<int>(p);
                        country = fit(comment.size() > 2 ? comment.substr(2, 2) : "", 2);
                    }
                }
                // The default has to be a class without a letter. "AV" has letters for 0 and 1, so
                // D151 takes 2; in the longer lists 4 is the blank or lies just past the end.
                f.wpt_class = cls >= 0 ? cls : (dtype == 151 ? 2 : 4);
                f.country = cls >= 0 ? country : "  ";
                f.altitude16 = w.altitude == -32768 ? 0 : w.altitude;
            }
            // Unlike D150, the tag stays in the comment here as well as in the class and country
            // fields.
            f.comment = garmin_kom_feld(comment);
            break;
        }
    }
    std::string data = wpt_fields_write(dtype, f);
    // For an unknown type only ident, position and time go out, 6 + 8 + 4 = 18 bytes; the comment
    // is left off.
    if (!known) data = data.substr(0, 18);
    return data;
}
