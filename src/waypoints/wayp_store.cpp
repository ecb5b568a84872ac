#include "waypoints/wayp_store.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <string_view>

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
#include "waypoints/einfueg_q.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"

std::vector<WaypointRecord> waypoints;
store_index wayp_last = -1;
store_index wayp_current = -1;
int16_t wayp_modified = 0;
std::string wayp_new_name;
RefPointRecord ref_point{"??????", 0, 0};
InsertBatch insert_batch;

namespace {

const char* const crlf = "\r\n";
// Two waypoints no farther apart than this (in distance units) stand at the same place for the
// insert.
constexpr float same_place_units = 0.005f;

// Position cell: the position with the low 10 bits of each coordinate cleared.
int64_t cell_key(int32_t lat, int32_t lon) {
    return (static_cast<int64_t>(lat >> 10) << 32) ^ static_cast<uint32_t>(lon >> 10);
}
bool same_cell(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    return (lat1 >> 10) == (lat2 >> 10) && (lon1 >> 10) == (lon2 >> 10);
}

// Lookup index of the store by full name and by position cell: under each key the indexes of
// the records that have it, in ascending order. It is used while an insert batch (or a bulk
// rename) runs, during which only this module changes records; outside it the lookups scan the
// store. Each key is a flat chained table: a head per bucket and a link per record, the chain of
// a bucket in ascending record order, so that a list of hundreds of thousands of waypoints costs
// no allocation per record and few misses of the cache (a node per key made a merge of 200 000
// into 200 000 cost a third more per waypoint than one of 100 000).
class ChainTable {
  public:
    void clear() {
        head_.clear();
        next_.clear();
        hash_.clear();
        in_.clear();
        count_ = 0;
    }
    void reserve(size_t records) {
        clear();
        size_t buckets = 16;
        while (buckets < 2 * records) buckets *= 2;
        head_.assign(buckets, -1);
        next_.reserve(records);
        hash_.reserve(records);
        in_.reserve(records);
    }
    // Record i under hash h, in its bucket's ascending chain (moved there when it was in).
    void put(size_t h, store_index i) {
        const auto k = static_cast<size_t>(i);
        if (k >= next_.size()) {
            // Records come one at a time at the end: room for twice as many at once.
            const size_t n = std::max<size_t>({k + 1, 2 * next_.size(), 64});
            next_.resize(n, -1);
            hash_.resize(n, 0);
            in_.resize(n, 0);
        }
        take(i);
        if (2 * (count_ + 1) > head_.size()) grow();
        hash_[k] = h;
        link(i);
        in_[k] = 1;
        ++count_;
    }
    // Takes record i out (a record not in the table is left alone).
    void take(store_index i) {
        const auto k = static_cast<size_t>(i);
        if (k >= in_.size() || !in_[k]) return;
        store_index* p = &head_[hash_[k] & (head_.size() - 1)];
        while (*p != i) p = &next_[static_cast<size_t>(*p)];
        *p = next_[k];
        next_[k] = -1;
        in_[k] = 0;
        --count_;
    }
    // The first record up to 'last' in the bucket of h for which ok holds (ok tells the key's
    // records from others of the same hash); -1 none. The stored hash sorts out the bucket's
    // other keys without a look at their records, which lie all over a long store.
    template <class F>
    store_index find_first(size_t h, store_index last, F ok) const {
        if (head_.empty()) return -1;
        for (store_index i = head_[h & (head_.size() - 1)]; i >= 0 && i <= last;
             i = next_[static_cast<size_t>(i)])
            if (hash_[static_cast<size_t>(i)] == h && ok(i)) return i;
        return -1;
    }

  private:
    void link(store_index i) {
        const auto k = static_cast<size_t>(i);
        store_index* p = &head_[hash_[k] & (head_.size() - 1)];
        while (*p >= 0 && *p < i) p = &next_[static_cast<size_t>(*p)];
        next_[k] = *p;
        *p = i;
    }
    void grow() {
        head_.assign(std::max<size_t>(16, head_.size() * 2), -1);
        // From the highest record down, each to the front of its chain: the chains ascend.
        for (size_t k = in_.size(); k-- > 0;) {
            if (!in_[k]) continue;
            store_index& h = head_[hash_[k] & (head_.size() - 1)];
            next_[k] = h;
            h = static_cast<store_index>(k);
        }
    }
    std::vector<store_index> head_, next_;
    std::vector<size_t> hash_;
    std::vector<uint8_t> in_;  // record k is in the table
    size_t count_ = 0;
};

size_t cell_hash(int32_t lat, int32_t lon) {
    const auto k = static_cast<uint64_t>(cell_key(lat, lon));
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 17);
}

struct StoreIndex {
    bool active = false;
    ChainTable by_name, by_cell;
    // The counting of names on (wayp_unique_name) while the index is kept: only this module
    // changes names then, and tells it each name it frees.
    WaypNameCount count;

    void add(store_index i) {
        const WaypointRecord& r = waypoints[uidx(i)];
        by_name.put(wayp_full_name_hash(r), i);
        by_cell.put(cell_hash(r.lat, r.lon), i);
    }
    // Record i leaves the index (its full name or place changes); a name it frees is told to
    // the counting.
    void remove(store_index i, bool name_freed) {
        by_name.take(i);
        by_cell.take(i);
        if (name_freed && count.noted()) count.freed(wayp_full_name(i));
    }
    void build() {
        by_name.reserve(waypoints.size());
        by_cell.reserve(waypoints.size());
        for (store_index i = 0; i <= wayp_last; ++i) add(i);
        count.clear();
        active = true;
    }
    void drop() {
        active = false;
        by_name.clear();
        by_cell.clear();
        count.clear();
    }
};
StoreIndex idx;
uint64_t names_tried = 0;  // names the counting looked up, for measuring it
// The file records read into the list (wayp_read_note): file full name and place -> the full
// name of the waypoint stored.
std::unordered_map<std::string, std::string> read_records;
std::string read_key(const std::string& in_file, int32_t lat, int32_t lon) {
    return in_file + '\0' + std::to_string(lat) + ',' + std::to_string(lon);
}

// The main list holds its sorting while waypoints come in, and is let go when the program's
// event loop is about to sleep: the hold and the watch of the event loop it is let go by. The
// watch is made again for an event loop that is not the one watched (a program that started
// its application anew).
struct RowsHold {
    bool updating = false;
    QPointer<QAbstractEventDispatcher> watched;
};
RowsHold rows_hold_state;
}  // namespace

// The rows of a batch are put in key order once instead of one by one. The list holds its
// sorting until the batch ends or, at the latest, until the program next waits for input, so
// a batch that is never closed cannot leave the list hidden.
void wayp_rows_release() {
    if (!rows_hold_state.updating) return;
    rows_hold_state.updating = false;
    wayp_rows().end_update();
}

namespace {

void rows_hold() {
    RowsHold& h = rows_hold_state;
    if (h.updating) return;
    wayp_rows().begin_update();
    h.updating = true;
    // Rows shown while the batch waits for input (a message open in the middle of a receiver
    // download) are counted as they show: the list is let go when the program's event loop is
    // about to sleep. A loop of the batch that only lets pending events run (a file read's
    // progress, once a second) does not let it go: each release sorts every row so far, and a
    // read on a busy machine would sort its rows once more for each second it took.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread());
    if (!d || h.watched == d) return;
    h.watched = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
        if (!rows_hold_state.updating) return;
        wayp_rows_release();
        wayp_anz();
    });
}

store_index find_cell(int32_t lat, int32_t lon, store_index last) {
    if (idx.active)
        return idx.by_cell.find_first(cell_hash(lat, lon), last, [&](store_index i) {
            return same_cell(waypoints[uidx(i)].lat, waypoints[uidx(i)].lon, lat, lon);
        });
    for (store_index i = 0; i <= last && i <= wayp_last; ++i)
        if (same_cell(waypoints[uidx(i)].lat, waypoints[uidx(i)].lon, lat, lon)) return i;
    return -1;
}

std::string cut(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(0, n) : s;
}

// Stores the input at index i.
void store_record(store_index i, const WaypointInput& in) {
    WaypointRecord& r = waypoints[uidx(i)];
    r.name = trim_blanks(in.name);
    r.comment = in.comment;
    r.lat = in.lat;
    r.lon = in.lon;
    r.time = in.time;
    r.proximity = in.proximity;
    r.altitude = in.altitude;
    // Slot and display mode as every writer packs them back (display x 256 + slot), a negative
    // value from a file too: the mode is the value's high byte, rounded down.
    r.symbol = static_cast<int16_t>(in.symbol & 255);
    r.display = static_cast<int16_t>(in.symbol >> 8);
    r.deleted = false;
    get_dist_dir(Position{r.lat, r.lon}, Position{ref_point.lat, ref_point.lon}, r.ref_distance,
                 r.ref_bearing);
    r.draw_x = 0;
}

std::string desc_line(const std::string& sym, const std::string& name, const std::string& comment,
                      int16_t altitude, int16_t proximity, int32_t time, bool with_prox,
                      bool with_time) {
    std::string s;
    if (!sym.empty()) s = trim_blanks(sym) + " ";
    s += trim_blanks(name) + " " + lower(comment_alt_text(comment, altitude));
    if (with_prox && proximity > 0 && receiver_proximity)
        s += " / Prox " + format_num(proximity * 100.0 / dist_unit_m, "0.0 ") + dist_unit_name;
    if (with_time) s += " / " + zeit_status(time) + ": " + zeit_text(time, false);
    return s;
}

void batch_end(WaypointInput& in, int16_t mode) {
    InsertBatch& b = insert_batch;
    b.long_name_warned = 0;
    b.search_last = 0;
    b.dup_answers[0] = b.dup_answers[1] = 0;
    if (mode == 2) b.kept_count = 0;
    std::string summary;
    if (b.new_count > 0) summary += res_text(2000, str_int(b.new_count)) + "  ";
    if (b.name_match_count > 0) summary += res_text(2010, str_int(b.name_match_count)) + "  ";
    if (b.position_match_count > 0)
        summary += res_text(2020, str_int(b.position_match_count)) + "  ";
    if (b.kept_count > 0) summary += res_text(2030, str_int(b.kept_count));
    if (b.left_out_count > 0) {
        if (!summary.empty() && summary.back() != ' ') summary += "  ";
        summary += res_text(2031, str_int(b.left_out_count),
                            wayp_names_counted_text(b.left_out_from), str_int(name_length_max));
    }
    if (!b.routes_note.empty()) {
        std::string note = b.routes_note;
        b.routes_note.clear();
        msg_box(res_text(2040, note), mb_information);
    }
    if (mode == 3 || b.name_match_count > 0 || b.kept_count > 0 || b.position_match_count > 0 ||
        b.left_out_count > 0)
        in.comment = summary;
    else
        in.comment = "";
    b.new_count = b.name_match_count = b.position_match_count = b.kept_count = 0;
    b.left_out_count = 0;
    b.left_out_from.clear();
    b.update_mode = 0;
    idx.drop();
    wayp_rows_release();
}

}  // namespace

std::string wayp_name_listed(std::string name) {
    for (char& c : name)
        if (c == '$' || c == '\r' || c == '\n') c = '-';
    return name;
}

std::string wayp_full_name(const std::string& name, const std::string& comment) {
    if (!comment.empty() && comment[0] == '@') return name + cut(comment, 4);
    return name;
}

namespace {
// The part of the comment that belongs to the full name.
std::string_view full_name_tag(const WaypointRecord& r) {
    if (r.comment.empty() || r.comment[0] != '@') return {};
    return std::string_view(r.comment).substr(0, 4);
}
// FNV-1a over the bytes of a full name, taken in its two parts.
size_t name_hash(std::string_view a, std::string_view b) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : a) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    for (const char c : b) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}
}  // namespace

bool wayp_full_name_is(const WaypointRecord& r, std::string_view full) {
    const std::string_view tag = full_name_tag(r);
    return full.size() == r.name.size() + tag.size() && full.substr(0, r.name.size()) == r.name &&
           full.substr(r.name.size()) == tag;
}

bool wayp_same_full_name(const WaypointRecord& a, const WaypointRecord& b) {
    return a.name == b.name && full_name_tag(a) == full_name_tag(b);
}

size_t wayp_full_name_hash(const WaypointRecord& r) {
    return name_hash(r.name, full_name_tag(r));
}

size_t wayp_full_name_hash(std::string_view full) {
    return name_hash(full, {});
}

std::string wayp_full_name(store_index index) {
    const WaypointRecord& r = waypoints[uidx(index)];
    return wayp_full_name(r.name, r.comment);
}

store_index wayp_find_name(const std::string& name, const std::string& comment, store_index skip,
                           store_index last) {
    return wayp_find_full_name(wayp_full_name(name, comment), skip, last);
}

store_index wayp_find_full_name(const std::string& full, store_index skip, store_index last) {
    if (last > wayp_last) last = wayp_last;
    if (idx.active)
        return idx.by_name.find_first(wayp_full_name_hash(full), last, [&](store_index i) {
            return i != skip && wayp_full_name_is(waypoints[uidx(i)], full);
        });
    for (store_index i = 0; i <= last; ++i)
        if (i != skip && !waypoints[uidx(i)].deleted && wayp_full_name_is(waypoints[uidx(i)], full))
            return i;
    return -1;
}

bool wayp_unique_name(std::string& name, std::string& comment, store_index skip) {
    // Each name the counting tries is looked up: in a long list through the lookup index, built
    // here for the search when no batch keeps one.
    struct IndexForSearch {
        bool built = false;
        IndexForSearch() {
            if (!idx.active && wayp_last >= 1000) {
                idx.build();
                built = true;
            }
        }
        ~IndexForSearch() {
            if (built) idx.drop();
        }
    } index_for_search;
    if (wayp_find_name(name, comment, skip, wayp_last) < 0) return true;
    const size_t lim = name_length_max > 0 ? static_cast<size_t>(name_length_max) : 1;
    // The full name a name stands under with this comment's tag.
    const std::string tag = wayp_full_name("", comment);
    auto key = [&tag](const std::string& n) { return n + tag; };
    auto free = [skip](const std::string& full) {
        ++names_tried;
        return wayp_find_full_name(full, skip) < 0;
    };
    // A batch keeps what its countings found; a counting of its own remembers only its own way.
    WaypNameCount own;
    const std::optional<std::string> got =
        (idx.active ? idx.count : own).next_free(name, lim, key, free);
    if (!got) return false;
    name = *got;
    return true;
}

void wayp_new_name_propose(const char* first) {
    if (wayp_new_name.empty()) wayp_new_name = first;
    std::string no_comment;
    // A proposal only: where no name counted on from it is free it stays as it is.
    wayp_unique_name(wayp_new_name, no_comment, -1);
}

bool wayp_at_place(const WaypointRecord& r, int32_t lat, int32_t lon) {
    float d;
    int16_t brg;
    get_dist_dir(Position{lat, lon}, Position{r.lat, r.lon}, d, brg);
    return d <= same_place_units;
}

uint64_t wayp_names_tried() {
    return names_tried;
}

void WaypNameCount::freed(const std::string& key) {
    // Only a name a counting passed can have been passed over as taken; a counting passes no
    // name longer than its limit (and a comment tag of four).
    if (key.size() <= lim_ + 4 && jump_.count(key) != 0) clear();
}

void WaypNameCount::clear() {
    jump_.clear();
}

std::string wayp_name_next(const std::string& name, size_t lim) {
    size_t len = name.size();
    size_t g = len;  // first digit of the run at the end (0-based)
    while (g > 0 && name[g - 1] >= '0' && name[g - 1] <= '9') --g;
    size_t start;  // 0-based position where the number goes
    long long number;
    size_t width;
    if (g == len) {
        start = len;
        number = 1;
        width = 0;
    } else {
        start = g;
        number = std::stoll(name.substr(g, 18));
        width = len - g;
    }
    ++number;
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    std::string s = name.substr(0, start) + digits;
    s = trim_blanks(s);
    if (s.size() > lim) {
        if (start > 0) {
            s.erase(start - 1, 1);
        }
        // A name made of digits only that outgrew the limit: start again from the
        // smallest number of the limit's width, which the loop then counts up.
        if (s.size() > lim) s = std::string(lim > 1 ? lim - 1 : 0, '0') + "1";
    }
    return s;
}

std::string comment_alt_text(const std::string& comment, int16_t altitude) {
    std::string c = trim_blanks(comment);
    if (altitude != -32768 && altitude_column_on) {
        std::string num = format_num(altitude / alt_unit_m, "0");
        if (upper(c).find(upper(num)) == std::string::npos) return c + " " + num + alt_unit_name;
    }
    return c;
}

std::string wayp_comment_text(store_index index) {
    return comment_alt_text(waypoints[uidx(index)].comment, waypoints[uidx(index)].altitude);
}

void wayp_index_invalidate() {
    idx.drop();
}

void wayp_index_build() {
    idx.build();
}

void wayp_rename(store_index index, const std::string& name) {
    if (idx.active) idx.remove(index, waypoints[uidx(index)].name != name);
    waypoints[uidx(index)].name = name;
    if (idx.active) idx.add(index);
}

int16_t wayp_dup_dialog(const WaypointRecord& rec, WaypointInput& in, store_index skip) {
    einfueg_q& f = einfueg_q_form();
    f.set_neunam_colour(back_colour);
    f.ohne->setVisible(skip < 0);
    f.ohne->SetValue(0);
    f.nur->SetCaption(res_text(2090, dist_unit_name));
    float d;
    int16_t brg;
    get_dist_dir(Position{rec.lat, rec.lon}, Position{in.lat, in.lon}, d, brg);
    bool same = same_cell(rec.lat, rec.lon, in.lat, in.lon);
    f.entf->SetCaption(same ? res_text(2100)
                            : res_text(2110, format_num(d, "#0.00"), dist_unit_name));
    bool same_other = same && rec.name != in.name;
    f.wp_sel[2]->SetCaption(res_text(same_other ? 2120 : 2130));
    f.nam->setEnabled(!same_other);
    f.neunam->setVisible(f.wp_sel[2]->Value() && !same_other);
    std::string caption;
    if (skip == -2)
        caption = res_text(d > 10 ? 2140 : 2150, in.name);
    else if (same_other)
        caption = res_text(2160, trim_blanks(rec.name), trim_blanks(in.name));
    else
        caption = res_text(2170, in.name);
    f.setWindowTitle(to_q(caption));
    bool with_sym = skip < 0 && symbol_set != 0;
    f.beschr_a->SetCaption(desc_line(with_sym ? symb_short(rec.symbol) : "", rec.name, rec.comment,
                                     rec.altitude, rec.proximity, rec.time, skip < 0, true));
    f.beschr_n->SetCaption(desc_line(with_sym ? symb_short(in.symbol % 256) : "", in.name,
                                     in.comment, in.altitude, in.proximity, in.time, skip < 0,
                                     skip < 0));
    // The proposal: the incoming name counted on to a free one; where none is free it stays as
    // it came, and the user may type another.
    std::string name2 = in.name, comment2 = in.comment;
    wayp_unique_name(name2, comment2, skip);
    for (;;) {
        f.nam->SetText(name2);
        f.kom->SetText(comment2);
        einfueg_q_show();
        name2 = f.nam->Text();
        comment2 = f.kom->Text();
        std::string typed = name2;
        const bool counted = wayp_unique_name(name2, comment2, skip);
        f.set_neunam_colour(0x00FFFF);  // yellow
        // A typed name that is taken comes back counted on to a free one. Where every name
        // counted on from it is taken it stays as typed, and the caller, which makes the name
        // unique again, leaves the waypoint out or asks for another name, and says so.
        if (!counted || typed == name2) break;
    }
    if (f.wp_sel[2]->Value() && !same_other) {
        in.name = name2;
        in.comment = comment2;
    }
    int ohne = skip < 0 && f.ohne->Value() == 1 ? 1 : 0;
    int nur = f.nur->Value() == 1 ? 1 : 0;
    return static_cast<int16_t>(ohne * nur * 3 + ohne * 3 + f.choice());
}

namespace {

// Steps 5 and 6 on the name and comment alone: a "$" would split the name in every route list,
// a CR or LF would end it there: the name and its tag hold none. A name longer than the receiver
// takes gives its rest to the comment (after the "@" prefix of a full name).
void name_as_stored(std::string& name, std::string& comment, size_t lim) {
    name = wayp_name_listed(trim_blanks(name));
    if (!comment.empty() && comment[0] == '@')
        for (size_t k = 1; k < 4 && k < comment.size(); ++k)
            if (comment[k] == '$' || comment[k] == '\r' || comment[k] == '\n') comment[k] = '-';
    if (name.size() <= lim) return;
    std::string rest = name.substr(lim);
    if (!comment.empty() && comment[0] == '@')
        comment = trim_blanks(cut(comment, 4) + rest + "<" +
                              (comment.size() > 4 ? comment.substr(4) : ""));
    else
        comment = trim_blanks(rest + "<" + comment);
    // A cut that ends in a blank ("Hotel Post" at 6 is "Hotel "): the name is stored trimmed,
    // and the input comes back under the name it is stored and found by.
    name = trim_blanks(name.substr(0, lim));
}

size_t name_limit() {
    return static_cast<size_t>(std::max<int16_t>(name_length_max, 1));
}

// Steps 7 and 8: the stored waypoint of the same full name, else the first in the same position
// cell; -1 none.
store_index insert_match_find(const WaypointInput& in, const InsertBatch& b, bool& by_position) {
    // A name meets every waypoint of the list, the batch's own included (an own file that holds
    // one name twice): no two waypoints ever hold one name. Only the search by place stops where
    // the batch began, so that a file's own waypoints in one cell are not asked about.
    store_index match = wayp_find_name(in.name, in.comment, -1, wayp_last);
    by_position = false;
    if (match < 0) {
        match = find_cell(in.lat, in.lon, std::min(b.search_last, wayp_last));
        by_position = match >= 0;
    }
    return match;
}

// Step 9: whether the incoming waypoint differs from the stored one in what the user sees
// (display mode and time are not compared); d the distance between them.
bool insert_differs(const WaypointRecord& rec, const WaypointInput& in, float d, size_t lim) {
    return d > same_place_units ||
           name_garmin(cut(rec.comment, in.comment.size()), true) !=
               name_garmin(in.comment, true) ||
           (receiver_proximity && rec.proximity != in.proximity &&
            (rec.proximity > 0 || in.proximity > 0)) ||
           (altitude_column_on && in.altitude != -32768 && in.altitude != rec.altitude) ||
           (symbol_set > 0 && (in.symbol & 255) != rec.symbol) ||
           cut(rec.name, lim) != cut(in.name, lim);
}

// A target of the insert: nothing stored, as no name within the receiver's length is free for
// an input the answer keeps beside the stored one.
constexpr store_index target_left_out = -3;

// The input is to stand beside the waypoints of its name: counted on to a free name, or left
// out (the name its counting began at noted for the batch end). Returns the target: -1 append,
// or target_left_out.
store_index insert_beside(WaypointInput& in) {
    InsertBatch& b = insert_batch;
    const std::string from = in.name;
    if (!wayp_unique_name(in.name, in.comment, -1)) {
        // Stored under a name another waypoint holds, it would take that waypoint's route
        // points and be found in its place: it stays out, and is told.
        in.left_out = true;
        if (std::find(b.left_out_from.begin(), b.left_out_from.end(), from) ==
            b.left_out_from.end())
            b.left_out_from.push_back(from);
        return target_left_out;
    }
    // Later waypoints of the batch find it under its new name.
    b.search_last = wayp_last + 1;
    return -1;
}

// Step 11: the answer for a differing waypoint, asked or remembered per kind of match, and
// what it makes of the input. Returns the target: the match (new only), -1 (both, the new one
// under a unique name), -2 (old only) or target_left_out (both, but no name is free).
store_index insert_dup_answer(const WaypointRecord& rec, WaypointInput& in, store_index match,
                              bool by_position, float d, size_t lim) {
    InsertBatch& b = insert_batch;
    const int k = by_position ? 1 : 0;
    const int a = b.dup_answers[k];
    bool ask = a < 3 || (a >= 6 && d > 1);
    if (b.update_mode) {
        ask = ask && (d > 10 || (in.time > 0 && in.time < rec.time));
        b.dup_answers[k] = static_cast<int16_t>((a / 3) * 3 + 1);
    }
    if (ask) b.dup_answers[k] = wayp_dup_dialog(rec, in, b.update_mode ? -2 : -1);
    in.name = trim_blanks(cut(in.name, lim));
    switch (b.dup_answers[k] % 3) {
        case 1:
            if (symbol_set <= 0) in.symbol = static_cast<int16_t>(rec.display * 256 + rec.symbol);
            if (name_garmin(cut(rec.comment, in.comment.size()), true) ==
                name_garmin(in.comment, true))
                in.comment = rec.comment;
            if (in.altitude == -32768) in.altitude = rec.altitude;
            return match;
        case 2:
            return insert_beside(in);
        default:
            in.name = rec.name;
            in.comment = rec.comment;
            return -2;
    }
}

// Marks the row of waypoint i (modes -2 and below mark what they store).
void insert_row_mark(store_index i) {
    BusyFlag busy(wayp_list_busy);
    wayp_rows().select_key("I" + std::to_string(i), true);
}

// Step 12: the input appended as a new waypoint; the first of an empty list becomes the
// reference point when none is named.
void insert_append(const WaypointInput& in, bool mark) {
    const store_index n = wayp_last + 1;
    if (n == 0 && trim_blanks(wayp_refp_text()).empty()) {
        wayp_set_refp_text(in.name);
        ref_point = RefPointRecord{in.name, in.lat, in.lon};
    }
    waypoints.resize(uidx(n + 1));
    store_record(n, in);
    wayp_last = n;
    idx.add(n);
    wayp_list_row(n, 0);
    if (mark) insert_row_mark(n);
    ++insert_batch.new_count;
}

// Step 13: the input stored over waypoint 'target'; a match by position renames the route
// points that named the old waypoint, and the row is built again.
void insert_replace(store_index target, WaypointInput& in, bool by_position, bool mark) {
    InsertBatch& b = insert_batch;
    WaypointRecord& rec = waypoints[uidx(target)];
    if (symbol_set <= 0) in.symbol = static_cast<int16_t>(rec.display * 256 + rec.symbol);
    const std::string old_full = wayp_full_name(target);
    const bool ref_moved = ref_point.name == in.name;
    if (ref_moved) {
        ref_point.lat = in.lat;
        ref_point.lon = in.lon;
    }
    // The lookup index changes only when the full name or the position cell does.
    const bool renamed = wayp_full_name(trim_blanks(in.name), in.comment) != old_full;
    const bool rekey = renamed || cell_key(in.lat, in.lon) != cell_key(rec.lat, rec.lon);
    if (rekey) idx.remove(target, renamed);
    store_record(target, in);
    if (rekey) idx.add(target);
    const std::string new_full = wayp_full_name(target);
    if (by_position) {
        for (store_index r = 0; r <= route_last; ++r) {
            if (!route_list_has(routes[uidx(r)].points, old_full)) continue;
            const int changed = route_rename_points(r, old_full, new_full);
            for (int c = 0; c < changed; ++c)
                b.routes_note +=
                    route_name16(routes[uidx(r)].name) + "(" + std::to_string(r + 1) + ") ";
        }
    }
    {
        BusyFlag busy(wayp_list_busy);
        wayp_list_row_replace(target);
    }
    if (mark) insert_row_mark(target);
    if (ref_moved) wayp_dist_all();
    if (by_position)
        ++b.position_match_count;
    else
        ++b.name_match_count;
}

}  // namespace

void wayp_insert(WaypointInput& in, int16_t& mode) {
    InsertBatch& b = insert_batch;
    if (mode > 0) {
        batch_end(in, mode);
        return;
    }
    // 1.-2. How far back the batch searches by place; an explicit opening of a batch. Names are
    // searched over the whole list always (insert_match_find). A name the receiver's length
    // cuts, and every name after it, is searched by place against the whole list too, the
    // batch's own waypoints included.
    const size_t lim = name_limit();
    if (mode == -1 || mode == -3 || b.search_last == 0 || b.long_name_warned ||
        trim_blanks(in.name).size() > lim)
        b.search_last = wayp_last;
    if (mode == wi_open || mode == wi_open_update) {
        b.search_last = wayp_last;
        b.update_mode = mode == wi_open_update ? 1 : 0;
        if (!idx.active) idx.build();
        return;
    }
    // 3. The first waypoint of a batch unmarks the rows.
    if (b.new_count == 0 && b.name_match_count == 0 && b.kept_count == 0 &&
        b.position_match_count == 0) {
        BusyFlag busy(wayp_list_busy);
        wayp_rows().unselect_all();
    }
    // Built when the batch opens; code that changes records outside the batch drops it.
    if (!idx.active) idx.build();
    rows_hold();
    // 4.-6. The target by the batch's kind, the input's altitude and name.
    store_index target = b.update_mode ? -2 : -1;
    in.left_out = false;
    if (in.altitude == 32767) in.altitude = -32768;
    // Step 6 warns once per batch of names cut.
    if (trim_blanks(in.name).size() > lim && !b.long_name_warned) {
        msg_box(res_text(2035, str_int(name_length_max)) + crlf + crlf + res_text(2760),
                mb_exclamation);
        b.long_name_warned = -1;
    }
    name_as_stored(in.name, in.comment, lim);
    // 7.-11. A stored waypoint of the same name or place: kept as it is, or the answer decides.
    // A waypoint of the program's own making stands beside any other.
    bool by_position = false;
    const store_index match = in.beside ? -1 : insert_match_find(in, b, by_position);
    if (in.beside && !b.update_mode) {
        target = insert_beside(in);
    } else if (match >= 0) {
        WaypointRecord& rec = waypoints[uidx(match)];
        float d;
        int16_t brg;
        get_dist_dir(Position{in.lat, in.lon}, Position{rec.lat, rec.lon}, d, brg);
        if (!insert_differs(rec, in, d, lim)) {
            target = -2;
            if (in.proximity >= 1 && rec.proximity <= 0) rec.proximity = in.proximity;
        } else {
            target = insert_dup_answer(rec, in, match, by_position, d, lim);
        }
    }
    // 12.-14. Append, replace or keep.
    const bool mark = mode <= -2;
    if (target == -1)
        insert_append(in, mark);
    else if (target >= 0)
        insert_replace(target, in, by_position, mark);
    else if (target == target_left_out)
        ++b.left_out_count;
    else
        ++b.kept_count;
}

std::string wayp_insert_full_name(std::string name, std::string comment) {
    name_as_stored(name, comment, name_limit());
    return wayp_full_name(trim_blanks(name), comment);
}

std::optional<std::string> wayp_held(const WaypointInput& in) {
    if (in.left_out) return std::nullopt;
    std::string full = wayp_full_name(trim_blanks(in.name), in.comment);
    if (wayp_find_full_name(full, -1) < 0) return std::nullopt;
    return full;
}

std::string wayp_names_counted_text(const std::vector<std::string>& from) {
    constexpr size_t shown = 3;
    std::string t;
    for (size_t i = 0; i < from.size() && i < shown; ++i) t += (i ? ", \"" : "\"") + from[i] + "\"";
    if (from.size() > shown) t += " ...";
    return t;
}

void wayp_insert_noting(WaypointInput& in, int16_t mode) {
    // The name as a route point of the same source names it (wayp_name_listed).
    std::string old_full = wayp_name_listed(wayp_full_name(trim_blanks(in.name), in.comment));
    wayp_insert(in, mode);
    if (mode > 0) return;
    // A waypoint left out goes under no name: its route points are left out too.
    std::string new_full = in.left_out ? std::string() : wayp_full_name(in.name, in.comment);
    if (new_full != old_full) {
        op_names_old += old_full + "$";
        op_names_new += new_full + "$";
    }
}

WaypInsertBatchGuard::~WaypInsertBatchGuard() {
    if (closed_) return;
    // The reader failed part-way: what it stored stays, so the list counts as changed and is
    // offered for saving.
    const InsertBatch& b = insert_batch;
    if (b.new_count + b.name_match_count + b.position_match_count > 0) wayp_modified = -1;
    try {
        close(wi_end_no_kept);
    } catch (...) {
    }
}

std::string WaypInsertBatchGuard::close(int16_t mode) {
    closed_ = true;
    WaypointInput in;
    wayp_insert(in, mode);
    return in.comment;
}

void wayp_read_note(const std::string& in_file, int32_t lat, int32_t lon,
                    const WaypointInput& stored) {
    const std::string full = wayp_full_name(stored.name, stored.comment);
    const store_index k = wayp_find_full_name(full, -1);
    if (k < 0 || !wayp_at_place(waypoints[uidx(k)], lat, lon)) return;
    read_records[read_key(in_file, lat, lon)] = full;
}

std::optional<std::string> wayp_read_joined(const std::string& in_file, int32_t lat, int32_t lon) {
    const auto it = read_records.find(read_key(in_file, lat, lon));
    if (it == read_records.end()) return std::nullopt;
    const store_index k = wayp_find_full_name(it->second, -1);
    if (k < 0 || !wayp_at_place(waypoints[uidx(k)], lat, lon)) return std::nullopt;
    return it->second;
}

void wayp_read_forget() {
    read_records.clear();
}

void wayp_store_reset() {
    waypoints.clear();
    wayp_last = -1;
    wayp_current = -1;
    wayp_modified = 0;
    wayp_new_name.clear();
    ref_point = RefPointRecord{"??????", 0, 0};
    insert_batch = InsertBatch{};
    idx.drop();
    wayp_read_forget();
    wayp_rows_release();
}
