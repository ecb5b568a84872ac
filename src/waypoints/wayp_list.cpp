#include "waypoints/wayp_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_store.h"

int16_t sort_hold = 0;
int16_t wayp_list_busy = 0;
int32_t wayp_marked_count = 0;
float wayp_recount_time = 0;
std::string sort_route_choice;
WaypListChoice wayp_choice{"", 0, "??????", ""};

namespace {

std::unique_ptr<WaypRows> rows_ptr;

bool on_form1() {
    return rows_ptr && rows_ptr->on_main_window();
}

struct HeaderMemory {
    std::string sort_text;
    int posform = 0, zone = 0, sort_oben = 0, dist_unit = 0, lang = 0, symbol_set = 0;
    bool built = false;
    bool names_only = false;
};
HeaderMemory hm;
int64_t texts_made = 0;  // rows added for later whose texts were made

// The settings a row's texts are written in beside what its row source carries: the position
// choice (format, datum, grid zone, grid values in km), the list's time zone, the units, the
// language and the symbol set. Rows made under other settings than the list's first row are
// stale: the list must be listed again so that every row shows the same.
struct RowSettings {
    int posform = 0, zone = 0, geo_posform = 0, datum = 0, geo_zone = 0, grid_dot_km = 0;
    int dist_unit = 0, alt_unit = 0, lang = 0, symbol_set = 0;
    std::string list_zone;
    bool operator==(const RowSettings&) const = default;
};
struct Listed {
    RowSettings in;      // the settings of the list's first row
    bool mixed = false;  // a row was made under other settings since
};
Listed listed;

enum Crit {
    c_name,
    c_comment,
    c_alt,
    c_symbol,
    c_dist,
    c_bearing,
    c_date,
    c_first,
    c_second,
    c_nearest,
    c_routes,
    c_leg,
    c_track,
    c_prox,
    c_other
};

// The criterion of a sort text, remembered for the language it was looked up in.
Crit criterion(const std::string& text) {
    static std::string last_text = "\x01";
    static int last_lang = -1;
    static Crit last = c_other;
    if (text == last_text && lang_index == last_lang) return last;
    struct T {
        int n;
        Crit c;
    };
    static const T table[] = {
        {1080, c_nearest}, {1450, c_routes},  {1090, c_leg},   {1100, c_track},
        {2340, c_prox},    {2230, c_bearing}, {1650, c_name},  {180, c_comment},
        {2345, c_alt},     {2330, c_symbol},  {2220, c_dist},  {2260, c_date},
        {930, c_first},    {960, c_first},    {940, c_second}, {950, c_second}};
    Crit c = c_other;
    for (const T& t : table)
        if (text == res_text(t.n)) {
            c = t.c;
            break;
        }
    last_text = text;
    last_lang = lang_index;
    last = c;
    return c;
}

// The fixed pictures of the list ("0.00", "000", "00000.000", "0 "...): int_digits forced digits
// before the point, dec after it, halves away from zero as format_num rounds them. Rows are
// built 100 000 at a time, so this avoids the general picture formatter's cost.
std::string fixed(double x, int int_digits, int dec, const char* tail = "") {
    static const double pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    double r = std::fabs(x) * pow10[dec];
    if (!(r < 1e15))
        return format_num(x, std::string(uidx(int_digits), '0') + (dec ? "." : "") +
                                 std::string(uidx(dec), '0') + tail);
    double fl = std::floor(r);
    double frac = r - fl;
    // A value that prints as an exact half in 15 digits counts as a half.
    long long v = static_cast<long long>(fl) + (frac >= 0.5 - 1e-9 * std::max(1.0, r) ? 1 : 0);
    char digits[32];
    int n = 0;
    long long t = v;
    do {
        digits[n++] = static_cast<char>('0' + t % 10);
        t /= 10;
    } while (t > 0);
    while (n < int_digits + dec) digits[n++] = '0';
    std::string out;
    out.reserve(uidx(n + 4));
    if (x < 0 && v != 0) out.push_back('-');
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        if (i == dec && dec > 0) out.push_back('.');
    }
    out += tail;
    return out;
}

std::string shown(double x, int int_digits, int dec, const char* tail = "") {
    std::string s = fixed(x, int_digits, dec, tail);
    static const char d = locale_decimal();
    if (d != '.') std::replace(s.begin(), s.end(), '.', d);
    return s;
}

int posform_index() {
    return on_form1() ? main_box_index(MainBox::posform) : geo_cur.posform;
}
int zone_index() {
    return on_form1() ? main_box_index(MainBox::zone) : geo_cur.zone;
}
int sort_oben() {
    return on_form1() ? main_marked_on_top() : wayp_choice.sort_oben;
}

RowSettings row_settings_now() {
    return {posform_index(), zone_index(),        geo_cur.posform, geo_cur.datum,
            geo_cur.zone,    geo_cur.grid_dot_km, dist_unit,       alt_unit,
            lang_index,      symbol_set,          list_zone};
}

// A row is about to be made under the settings of now.
void listed_note(const WaypRows& rows) {
    if (rows.count() == 0) {
        listed = Listed{row_settings_now(), false};
    } else if (!listed.mixed && row_settings_now() != listed.in) {
        listed.mixed = true;
    }
}

void set_headers_names_only() {
    std::string h = res_text(2210);
    std::vector<std::string> t;
    while (!h.empty()) t.push_back(feld_next(h, '|'));
    wayp_rows().set_headers(t);
}

double nearest_other(int a) {
    double best = 1e9;
    const WaypointRecord& w = waypoints[uidx(a)];
    for (int i = 0; i <= wayp_last; ++i) {
        if (i == a) continue;
        float d;
        int16_t b;
        get_dist_dir(Position{waypoints[uidx(i)].lat, waypoints[uidx(i)].lon},
                     Position{w.lat, w.lon}, d, b);
        if (d < best) best = d;
    }
    return best == 1e9 ? 0 : best;
}

double nearest_leg(int a) {
    double best = 10000;
    const WaypointRecord& w = waypoints[uidx(a)];
    int32_t plat = 0, plon = 0;
    for (int r = 0; r <= route_last; ++r) {
        if (static_cast<int>(sort_route_choice.size()) <= r || sort_route_choice[uidx(r)] != '1')
            continue;
        std::string list = routes[uidx(r)].points;
        int k = 0;
        while (!list.empty()) {
            std::string e = feld_next(list, '$');
            ++k;
            int found = -1;
            for (int i = 0; i <= wayp_last; ++i)
                if (wayp_full_name(i) == e) {
                    found = i;
                    break;
                }
            if (found < 0) continue;
            if (k > 1) {
                double d =
                    leg_abstand(Position{waypoints[uidx(found)].lat, waypoints[uidx(found)].lon},
                                Position{plat, plon}, Position{w.lat, w.lon});
                if (d < best) best = d;
            }
            plat = waypoints[uidx(found)].lat;
            plon = waypoints[uidx(found)].lon;
        }
    }
    return best == 10000 ? 0 : best;
}

double nearest_track(int a) {
    double best = 10000;
    const WaypointRecord& w = waypoints[uidx(a)];
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        float d;
        int16_t b;
        get_dist_dir(Position{p.lat, p.lon}, Position{w.lat, w.lon}, d, b);
        if (d < best) best = d;
    }
    return best == 10000 ? 0 : best;
}

// Numbers of the routes whose point list names the waypoint; full names match exactly, as the
// route table resolves them.
std::string route_numbers(int a) {
    std::string entry = "$" + wayp_full_name(a) + "$", s;
    for (int r = 0; r <= route_last; ++r)
        if (("$" + routes[uidx(r)].points).find(entry) != std::string::npos) {
            if (!s.empty()) s += ",";
            s += std::to_string(r + 1);
        }
    return s;
}

}  // namespace

WaypRows& wayp_rows() {
    if (!rows_ptr) wayp_list_attach_form1();
    return *rows_ptr;
}
void wayp_rows_attach(std::unique_ptr<WaypRows> rows) {
    // A list that an open insert batch holds is let go before another takes its place.
    if (rows_ptr) wayp_rows_release();
    rows_ptr = std::move(rows);
}

std::string wayp_sort_text() {
    return on_form1() ? main_box_text(MainBox::sort) : wayp_choice.sort_text;
}
std::string wayp_refp_text() {
    return on_form1() ? main_refp_text() : wayp_choice.refp_text;
}
void wayp_set_refp_text(const std::string& s) {
    if (!on_form1()) {
        wayp_choice.refp_text = s;
        return;
    }
    main_refp_text_set(s);
}

void wayp_list_reset_headers() {
    hm = HeaderMemory{};
}

int64_t wayp_list_texts_made() {
    return texts_made;
}

void wayp_list_texts_now() {
    WaypRows& rows = wayp_rows();
    for (int r = 0; r < rows.count(); ++r) rows.cell(r, 0);
}

bool wayp_list_headers_stale() {
    return hm.built && !hm.names_only && hm.lang != lang_index;
}

bool wayp_list_settings_stale() {
    if (wayp_last < 0 || !rows_ptr || rows_ptr->count() == 0 || hm.names_only) return false;
    return listed.mixed || row_settings_now() != listed.in;
}

void wayp_list_follow_settings() {
    if (wayp_list_settings_stale()) wayp_sort();
}

namespace {
// While the list is held to names only (sort_hold 1), a row is the name alone.
void list_row_name_only(WaypRows& rows, const WaypointRecord& w, const std::string& key_id,
                        bool replace) {
    if (!hm.names_only) {
        hm.names_only = true;
        set_headers_names_only();
    }
    WaypRows::Cells c{};
    c[0] = w.name;
    if (replace)
        rows.replace(key_id, std::move(c), WaypRows::Tips{});
    else
        rows.add(key_id, std::move(c), WaypRows::Tips{});
}

// Whether the headers must be built again (a choice they show changed since they were built);
// the header memory then takes the choices of now.
bool list_headers_changed(const std::string& sort_text) {
    const int pf = posform_index(), zi = zone_index(), so = sort_oben();
    const bool changed = !hm.built || hm.names_only || hm.sort_text != sort_text ||
                         hm.posform != pf || hm.zone != zi || hm.sort_oben != so ||
                         hm.dist_unit != dist_unit || hm.lang != lang_index ||
                         hm.symbol_set != symbol_set;
    if (changed) {
        hm.sort_text = sort_text;
        hm.posform = pf;
        hm.zone = zi;
        hm.sort_oben = so;
        hm.dist_unit = dist_unit;
        hm.lang = lang_index;
        hm.symbol_set = symbol_set;
        hm.built = true;
        hm.names_only = false;
    }
    return changed;
}

// The symbol column's tool tip: the display mark and the symbol's long name.
std::string symbol_long(const WaypointRecord& w) {
    const char* mark = w.display == 1 ? "'" : w.display == 2 ? "\"" : " ";
    return trim_blanks(mark + symb_ext_text(w.symbol, 1));
}

// Columns 1 to 4: name, comment, altitude and symbol, each with its tool tip.
void list_row_fixed_cells(const WaypointRecord& w, int sym_set, WaypRows::Cells& c,
                          WaypRows::Tips& t) {
    c[0] = upper(w.name);
    t[0] = c[0];
    c[1] = lower(w.comment);
    t[1] = c[1];
    if (w.altitude == -32768) {
        c[2] = " ";
    } else {
        c[2] = shown(w.altitude / alt_unit_m, 1, 0, " ");
        t[2] = c[2] + alt_unit_name;
    }
    if (sym_set != 0) {
        const char* mark = w.display == 1 ? "'" : w.display == 2 ? "\"" : " ";
        c[3] = trim_blanks(mark + symb_ext_text(w.symbol, 0));
        t[3] = symbol_long(w);
    }
}

// What the sort criterion puts into a row: the fifth column's header, cell and tool tip, and
// the part of the sort key before the name key.
struct CritColumn {
    std::string header, cell, tip, part;
};

// The row's texts the criterion may use: the symbol's tool tip and the position texts.
struct RowTexts {
    const std::string &symbol_tip, &zone_pre, &t1, &t2;
};

// The criteria whose part of the sort key comes from the record alone, without the position
// texts or the other waypoints, routes and tracks.
bool record_criterion(Crit cr) {
    return cr != c_nearest && cr != c_leg && cr != c_track && cr != c_routes && cr != c_first &&
           cr != c_second;
}

// The sort key's part of such a criterion.
std::string record_part(Crit cr, const WaypointRecord& w, const std::string& symbol_tip) {
    switch (cr) {
        case c_prox:
            return w.proximity <= 0 ? "'''" : shown(w.proximity / 10.0, 1, 1);
        case c_bearing:
            return fixed(w.ref_bearing, 3, 0);
        case c_comment:
            return w.comment.empty() ? std::string() : " " + w.comment;
        case c_alt:
            return w.altitude == -32768 ? "999999" : fixed(w.altitude + 32768, 6, 0);
        case c_symbol:
            return symbol_set != 0 ? symbol_tip : std::string();
        case c_dist:
            return fixed(w.ref_distance, 5, 3);
        case c_date:
            return fixed(w.time, 11, 0);
        default:
            return {};
    }
}

std::string crit_header(Crit cr) {
    return cr == c_routes ? res_text(1450) : cr == c_prox ? "Prox" : dist_unit_name;
}

CritColumn list_row_criterion(Crit cr, int32_t a, const WaypointRecord& w, const RowTexts& r) {
    CritColumn k;
    k.header = crit_header(cr);
    k.cell = shown(w.ref_distance, 1, 2);
    k.tip = fixed(w.ref_bearing, 3, 0) + "\xB0  " + k.cell;
    auto distance = [&k](double d) {
        k.cell = shown(d, 1, 2);
        k.tip = k.cell;
        k.part = fixed(d, 5, 3);
    };
    switch (cr) {
        case c_nearest:
            distance(nearest_other(a));
            break;
        case c_leg:
            distance(nearest_leg(a));
            break;
        case c_track:
            distance(nearest_track(a));
            break;
        case c_routes:
            k.cell = route_numbers(a);
            k.tip = k.cell;
            k.part = k.cell.empty() ? std::string(20, '-') : text_breite(k.cell, 20);
            break;
        case c_prox:
            k.cell = w.proximity <= 0 ? "-.-" : shown(w.proximity / 10.0, 1, 1);
            k.tip = k.cell;
            k.part = record_part(cr, w, r.symbol_tip);
            break;
        case c_bearing:
            k.cell = k.tip;
            k.part = record_part(cr, w, r.symbol_tip);
            break;
        case c_first:
            k.part = r.zone_pre + r.t1;
            break;
        case c_second:
            k.part = r.zone_pre + r.t2;
            break;
        default:
            k.part = record_part(cr, w, r.symbol_tip);
            break;
    }
    return k;
}

// The name key: the name in upper case, each part between "-" followed by a blank. Appended to
// 'key': a sort key is the criterion's part and then this.
void name_key_append(std::string& key, std::string_view name) {
    while (!name.empty()) {
        for (const char c : feld_take(name, '-')) key += upper_char(c);
        key += ' ';
    }
}

// The list's choices a row is built for.
struct RowChoice {
    Crit cr = c_other;
    int posform = 0;
    int sym_set = 0;
    bool oben = false;  // marked rows to the top
    bool marked = false;
};

// The sort key (column 8): the criterion's part before the name key, the marked rows on top
// when that is chosen.
std::string sort_key_of(const RowChoice& ch, const std::string& part, const std::string& name) {
    std::string key;
    key.reserve(part.size() + name.size() + 8);
    if (ch.oben) key = ch.marked ? "* " : "\xB7 ";
    if (ch.cr == c_other) return key;
    if (ch.cr != c_name) key += part;
    name_key_append(key, name);
    return key;
}

// Columns 1 to 7 and their tool tips; the criterion's sort key part into 'part' and column 5's
// header into 'header'.
void list_row_texts(const RowChoice& ch, int32_t a, const WaypointRecord& w, WaypRows::Cells& c,
                    WaypRows::Tips& t, std::string& part, std::string& header) {
    list_row_fixed_cells(w, ch.sym_set, c, t);
    // Column 6 is the position in the current format; column 5 follows the sort criterion.
    std::string zone, t1, t2;
    pos_to_text(Position{w.lat, w.lon}, zone, t1, t2, -1);
    const std::string zone_pre = zone.empty() ? "" : zone + "  ";
    CritColumn k = list_row_criterion(ch.cr, a, w, {t[3], zone_pre, t1, t2});
    c[4] = std::move(k.cell);
    t[4] = std::move(k.tip);
    c[5] = zone_pre + (ch.posform > 2 ? t1 + "  " + t2 : t2 + "  " + t1);
    t[5] = c[5];
    c[6] = zeit_text(w.time, true);
    t[6] = zeit_text(w.time, false);
    if (ch.oben) c[0] = (ch.marked ? "* " : "\xB7 ") + c[0];
    part = std::move(k.part);
    header = std::move(k.header);
}

// A row whose texts are made on first read holds the record's fields its texts show and the
// list's choices as they were when it was added: its texts are those it would have had then,
// whatever became of the record or of its number since (a deletion renumbers the keys). The
// settings the texts are written in (units, position format and datum, language, time zone)
// are those of the first read: a change of them lists the rows again.
struct RowSource {
    int32_t lat, lon, time;
    float ref_distance;
    int16_t proximity, symbol, display, altitude, ref_bearing;
    int16_t posform, sym_set;
    uint8_t cr, oben, marked;
    uint32_t name_size;
};

// Into 's' (a buffer the caller keeps, so that a long batch allocates it once).
std::string_view row_source(const RowChoice& ch, const WaypointRecord& w, std::string& s) {
    const RowSource h{w.lat,
                      w.lon,
                      w.time,
                      w.ref_distance,
                      w.proximity,
                      w.symbol,
                      w.display,
                      w.altitude,
                      w.ref_bearing,
                      static_cast<int16_t>(ch.posform),
                      static_cast<int16_t>(ch.sym_set),
                      static_cast<uint8_t>(ch.cr),
                      static_cast<uint8_t>(ch.oben),
                      static_cast<uint8_t>(ch.marked),
                      static_cast<uint32_t>(w.name.size())};
    s.assign(reinterpret_cast<const char*>(&h), sizeof h);
    s += w.name;
    s += w.comment;
    return s;
}

void row_texts_from_source(std::string_view data, std::string* out, int n) {
    RowSource h;
    std::memcpy(&h, data.data(), sizeof h);
    WaypointRecord w;
    w.name = data.substr(sizeof h, h.name_size);
    w.comment = data.substr(sizeof h + h.name_size);
    w.lat = h.lat;
    w.lon = h.lon;
    w.time = h.time;
    w.ref_distance = h.ref_distance;
    w.proximity = h.proximity;
    w.symbol = h.symbol;
    w.display = h.display;
    w.altitude = h.altitude;
    w.ref_bearing = h.ref_bearing;
    const RowChoice ch{static_cast<Crit>(h.cr), h.posform, h.sym_set, h.oben != 0, h.marked != 0};
    WaypRows::Cells c;
    WaypRows::Tips t;
    std::string part, header;
    list_row_texts(ch, -1, w, c, t, part, header);
    ++texts_made;
    for (int i = 0; i < 7 && i < n; ++i) out[i] = std::move(c[static_cast<size_t>(i)]);
    for (int i = 0; i < 7 && 8 + i < n; ++i) out[8 + i] = std::move(t[static_cast<size_t>(i)]);
}

// The headers and column widths as the choices of now want them.
void list_headers_set(WaypRows& rows, const std::string& crit_header) {
    if (symbol_set != 0 && rows.column_width(3) == 0)
        rows.set_column_width(3, wayp_col_symbol_width);
    if (symbol_set == 0) rows.set_column_width(3, 0);
    if (altitude_column_on && rows.column_width(2) == 0)
        rows.set_column_width(2, wayp_col_alt_width);
    if (!altitude_column_on) rows.set_column_width(2, 0);
    rows.set_column_width(7, 0);
    rows.set_headers({res_text(1650), res_text(180), res_text(2345), symbol_set != 0 ? "Symb" : "",
                      crit_header, res_text(2650), res_text(2260), "Sort"});
}

void list_row(int32_t a, int16_t marked, bool replace) {
    WaypRows& rows = wayp_rows();
    const WaypointRecord& w = waypoints[uidx(a)];
    const std::string key_id = "I" + std::to_string(a);
    if (sort_hold == 1) {
        list_row_name_only(rows, w, key_id, replace);
        return;
    }
    listed_note(rows);
    const std::string sort_text = wayp_sort_text();
    const bool rebuild = list_headers_changed(sort_text);
    const RowChoice ch{criterion(sort_text), hm.posform, symbol_set, hm.sort_oben != 0,
                       marked != 0};
    std::string header;
    if (!replace && record_criterion(ch.cr)) {
        // A new row of a criterion that reads the record alone gets its texts when first read:
        // most rows of a long list are never shown.
        const std::string part = record_part(
            ch.cr, w, ch.cr == c_symbol && symbol_set != 0 ? symbol_long(w) : std::string());
        static std::string source;
        rows.add_later(key_id, sort_key_of(ch, part, w.name), row_source(ch, w, source),
                       row_texts_from_source);
        header = crit_header(ch.cr);
    } else {
        WaypRows::Cells c{};
        WaypRows::Tips t{};
        std::string part;
        list_row_texts(ch, a, w, c, t, part, header);
        c[7] = sort_key_of(ch, part, w.name);
        if (replace)
            rows.replace(key_id, std::move(c), std::move(t));
        else
            rows.add(key_id, std::move(c), std::move(t));
    }
    if (rebuild) list_headers_set(rows, header);
}

}  // namespace

void wayp_list_row(int32_t a, int16_t marked) {
    list_row(a, marked, false);
}
void wayp_list_row_replace(int32_t a) {
    list_row(a, 0, true);
}
void wayp_list_row_refresh(int32_t a) {
    WaypRows& rows = wayp_rows();
    const std::string key = "I" + std::to_string(a);
    const int row = rows.row_of_key(key);
    if (row < 0) return;
    const bool marked = rows.selected(row);
    BusyFlag busy(wayp_list_busy);
    list_row(a, 0, true);
    if (marked) rows.select_key(key, true);
}

void wayp_sort() {
    if (wayp_last < 0 || sort_hold == 2) return;
    if (on_form1() && !op_shown())
        op_request("SOR");
    else
        wayp_sort_do();
}

void wayp_sort_do() {
    if (wayp_last < 0) return;
    wayp_rows_release();
    auto text = [](const std::string& s) { op_face_text(s); };
    auto bar = [](double f) {
        if (!op_shown()) return;
        if (f <= 0)
            op_face_clear();
        else
            op_progress_bar(f);
    };
    try {
        WaypRows& rows = wayp_rows();
        text(res_text(2180));
        do_events();
        std::vector<char> mark(uidx(wayp_last + 1), 0);
        for (int r = 0; r < rows.count(); ++r)
            if (rows.selected(r)) {
                int w = list_row_to_wayp(r);
                if (w >= 0 && w <= wayp_last) mark[uidx(w)] = 1;
            }
        do_events();
        if (!abort_requested) {
            text(res_text(2360));
            op_face_cancel_visible(false);
            bar(1.0);
        }
        rows.clear();
        bar(0);
        op_face_cancel_visible(true);
        BusyFlag busy(wayp_list_busy);
        rows.begin_update();
        int64_t last_step = -1;
        for (int i = 0; i <= wayp_last; ++i) {
            if (abort_requested) sort_hold = 1;
            wayp_list_row(i, mark[uidx(i)]);
            int64_t now = mono_ms();
            if (i == wayp_last || last_step < 0 || now - last_step >= 1000) {
                last_step = now;
                if (wayp_last > 0) bar(static_cast<double>(i) / wayp_last);
                if (abort_requested)
                    text(res_text(2190, str_int(i + 1)));
                else if (i > 0)
                    text(res_text(2200, str_int(i + 1)));
                do_events();
            }
        }
        rows.end_update();
        text(res_text(2181));
        do_events();
        if (!abort_requested && sort_hold != 1) {
            for (int r = 0; r < rows.count(); ++r) {
                int w = list_row_to_wayp(r);
                if (w >= 0 && w <= wayp_last && mark[uidx(w)]) rows.set_selected(r, true);
            }
        }
        if (wayp_current >= 0 && wayp_current <= wayp_last) {
            int r = wayp_to_list_row(wayp_current);
            rows.ensure_visible(r);
            rows.ensure_visible(std::min(r + 4, rows.count() - 1));
        }
    } catch (const std::exception& e) {
        wayp_rows().end_update();
        msg_box(std::string(e.what()) + " in wayp_sort_do", mb_critical);
    }
}

std::vector<std::string> wayp_sort_combo_entries(const std::string& prev_text, int prev_index,
                                                 int& select) {
    std::vector<std::string> e;
    e.push_back(res_text(1650));
    if (symbol_set > 0) e.push_back(res_text(2330));
    e.push_back(res_text(180));
    if (altitude_column_on) e.push_back(res_text(2345));
    for (int n : {2220, 2230, 1080, 2260}) e.push_back(res_text(n));
    bool grid = posform_index() > 2;
    e.push_back(res_text(grid ? 960 : 930));
    e.push_back(res_text(grid ? 950 : 940));
    for (int n : {1450, 1090, 1100}) e.push_back(res_text(n));
    if (receiver_proximity) e.push_back(res_text(2340));
    select = -1;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] == prev_text) select = static_cast<int>(i);
    if (select < 0 && prev_index >= 0)
        select = prev_index < static_cast<int>(e.size()) ? prev_index : 0;
    return e;
}

int32_t list_row_to_wayp(int row) {
    std::string k = wayp_rows().key_at(row);
    return clng(val(k.substr(1)));
}
bool list_row_selected(int row) {
    return wayp_rows().selected(row);
}
bool wayp_selected(int index) {
    int r = wayp_rows().row_of_key("I" + std::to_string(index));
    if (r < 0) throw Fault("Element not found");
    return wayp_rows().selected(r);
}
int32_t wayp_to_list_row(int index) {
    int r = wayp_rows().row_of_key("I" + std::to_string(index));
    return r < 0 ? 0 : r;
}

void wayp_anz() {
    WaypRows& rows = wayp_rows();
    if (rows.count() != wayp_last + 1) return;
    wayp_marked_count = rows.selected_count();
    std::string s;
    if (wayp_marked_count > 1)
        s = str_int(wayp_marked_count) + " /" + str_int(wayp_last + 1);
    else
        s = str_int(wayp_last + 1);
    if (on_form1())
        main_list_count_show(s);
    else
        wayp_choice.anz_text = s;
    wayp_recount_time = 0;
}

void wayp_dist_all() {
    for (int i = 0; i <= wayp_last; ++i) {
        WaypointRecord& w = waypoints[uidx(i)];
        get_dist_dir(Position{w.lat, w.lon}, Position{ref_point.lat, ref_point.lon}, w.ref_distance,
                     w.ref_bearing);
    }
    wayp_sort();
}

void wayp_list_state_reset() {
    sort_hold = 0;
    wayp_list_busy = 0;
    wayp_marked_count = 0;
    wayp_recount_time = 0;
    sort_route_choice.clear();
    wayp_choice = WaypListChoice{"", 0, "??????", ""};
    listed = Listed{};
}
