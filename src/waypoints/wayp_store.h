// The waypoint store: the program-wide array of waypoints and the one insert routine through which
// every reader (receiver, files, clipboard, route window) hands waypoints in. The insert merges an
// incoming waypoint with a stored one of the same full name or the same position cell, asks the
// user with the duplicate dialog (or a remembered answer), keeps names unique and the routes'
// point names in step, and returns a one-line summary at the end of each batch.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/runtime.h"

// One stored waypoint. Positions are WGS 84 semicircles (2^31 = 180 degrees).
struct WaypointRecord {
    std::string name;     // blank-trimmed; at most name_length_max characters after an insert
    std::string comment;  // starting with "@": its first four characters complete the full name
    int32_t lat = 0;
    int32_t lon = 0;
    int32_t time = 0;              // receiver time; 0 and 2147483647 = none, negative = averaged
    int16_t proximity = 0;         // 100 m units; 0 or below = off
    int16_t symbol = 0;            // slot 0..255 of the symbol table
    int16_t display = 0;           // 0 symbol and name, 1 symbol only, 2 symbol and comment
    int16_t altitude = -32768;     // metres; -32768 = none
    float ref_distance = 0;        // from ref_point, in the current distance unit
    int16_t ref_bearing = 0;       // whole degrees
    float draw_x = 0, draw_y = 0;  // drawing position cache; draw_x = 0 = not computed
    int16_t draw_state = 0;
    // Set by the deletion while the record waits to be filled by the compaction; never set on a
    // stored waypoint, so an empty name is an ordinary (if unusual) name.
    bool deleted = false;
};

// The record in which a reader hands one waypoint to wayp_insert; changed in place.
struct WaypointInput {
    std::string name;
    std::string comment;  // after a batch end: the summary text
    int32_t lat = 0;
    int32_t lon = 0;
    int32_t time = 0;
    int16_t proximity = 0;
    int16_t symbol = 0;         // symbol slot + 256 x display mode
    int16_t altitude = -32768;  // 32767 is read as none too
    // Set by the insert: the answer was to keep it beside another waypoint of its name, but every
    // name counted on from its own within the receiver's name length is taken, so it was not
    // stored (counted, and told at the batch end). The name and comment are those it came with,
    // cut to the receiver's length.
    bool left_out = false;
    // Set by the caller for a waypoint the program makes of its own (a point of a route made
    // from the track): it is stored as a new waypoint beside any other of its name or place,
    // under its name counted on where that is taken, without a question.
    bool beside = false;
};

struct RefPointRecord {
    std::string name;
    int32_t lat = 0;
    int32_t lon = 0;
    // No reference point is chosen: the name is "??????" (a fresh start) or blank (a new list).
    // Its position is then no place to measure from.
    bool none() const {
        return name == "??????" || name.find_first_not_of(' ') == std::string::npos;
    }
};

// ---- The store (program-wide, alive for the whole run) ----
extern std::vector<WaypointRecord> waypoints;  // always wayp_last + 1 elements
extern store_index wayp_last;                  // -1 = empty list
extern store_index wayp_current;               // -1 = none; wayp_last + 1 in the dialog = new
extern int16_t wayp_modified;                  // -1 = changed since read or saved
extern std::string wayp_new_name;              // proposal for the next new waypoint
extern RefPointRecord ref_point;

// State of the running insert batch.
struct InsertBatch {
    store_index new_count = 0;
    store_index name_match_count = 0;
    store_index position_match_count = 0;
    store_index kept_count = 0;
    store_index left_out_count = 0;  // "both", but no free name within the receiver's length
    std::vector<std::string> left_out_from;  // the names their countings began at, once each
    store_index search_last = 0;     // 0 = no batch open
    int16_t update_mode = 0;
    int16_t dup_answers[2] = {0, 0};  // 0 full-name matches, 1 position matches
    std::string routes_note;
    int16_t long_name_warned = 0;
};
extern InsertBatch insert_batch;

// Insert modes.
constexpr int16_t wi_end = 1;            // end of batch
constexpr int16_t wi_end_no_kept = 2;    // end, kept count left out
constexpr int16_t wi_end_summary = 3;    // end, summary always returned
constexpr int16_t wi_open = -10;         // open a batch
constexpr int16_t wi_open_update = -20;  // open an update batch

// Inserts one waypoint (mode 0 or below) or ends the batch (mode above 0); see the modes above.
// Modes -1 and -3 search the whole list; -2 and below (but -10, -20) mark the row. A name cut to
// the receiver's length is searched against the whole list in every mode, the batch's own
// waypoints included: cut alike, two names of one file are one name in the list.
// The input comes back as the answer (wayp_held): the name and comment under which the waypoint
// now stands in the list, or left_out.
void wayp_insert(WaypointInput& in, int16_t& mode);
inline void wayp_insert(WaypointInput& in, int16_t&& mode) {
    int16_t m = mode;
    wayp_insert(in, m);
}

// The insert's answer for the waypoint it was just given: the full name the waypoint now holds
// in the list (its own, the one it was counted on to, or that of the stored waypoint it was kept
// as); none when it was left out or not stored (an update block's waypoint the list lacks).
// Every path that brings waypoints in acts on this answer: a route point of a waypoint that was
// left out is left out, never joined to the waypoint that holds its name.
std::optional<std::string> wayp_held(const WaypointInput& in);

// What a counting of names that found none free tried, for the user: the names it began at,
// quoted, the first few of them ("A", "HUT" ...).
std::string wayp_names_counted_text(const std::vector<std::string>& from);

// The full name under which the insert stores a waypoint that comes in with this name and
// comment, as long as no stored waypoint takes it (the name trimmed, a "$", CR or LF in it or in
// its tag replaced, a name longer than the receiver's cut with its rest put into the comment and
// trimmed again where the cut ends in a blank).
std::string wayp_insert_full_name(std::string name, std::string comment);

// wayp_insert for the receiver downloads: when the waypoint comes back under another full name,
// the old and the new name are appended to op_names_old / op_names_new, so that routes read in
// the same operation follow the rename; a waypoint left out is noted with an empty new name, and
// the routes leave its points out.
void wayp_insert_noting(WaypointInput& in, int16_t mode);

// Closes an insert batch when it goes out of scope without having been closed (a reader or paste
// that fails part-way), so remembered answers and counts never carry into the next batch; when
// the batch stored anything, the list is marked changed.
class WaypInsertBatchGuard {
  public:
    WaypInsertBatchGuard() = default;
    ~WaypInsertBatchGuard();
    // Ends the batch with 'mode' and returns the summary (the input's comment).
    std::string close(int16_t mode);
    WaypInsertBatchGuard(const WaypInsertBatchGuard&) = delete;
    WaypInsertBatchGuard& operator=(const WaypInsertBatchGuard&) = delete;

  private:
    bool closed_ = false;
};

// Full name: the name and, when the comment begins with "@", its first four characters.
std::string wayp_full_name(store_index index);
// A name as the route lists can hold it: each "$" (which ends an entry of a "$"-terminated list),
// CR (which ends one too) and LF (dropped after an end) becomes "-". The insert stores names and
// name tags so; a reader puts the points of its routes through it, so that a point names the
// waypoint that came in under that name.
std::string wayp_name_listed(std::string name);
std::string wayp_full_name(const std::string& name, const std::string& comment);
// The record's full name is 'full', two records have the same full name, and the hash of a
// record's full name (not built) and of a full name given: equal full names hash equal.
bool wayp_full_name_is(const WaypointRecord& r, std::string_view full);
bool wayp_same_full_name(const WaypointRecord& a, const WaypointRecord& b);
size_t wayp_full_name_hash(const WaypointRecord& r);
size_t wayp_full_name_hash(std::string_view full);
// Whether a stored waypoint stands at a place as the insert judges it: the two no farther apart
// than the insert takes for no difference (0.005 distance units).
bool wayp_at_place(const WaypointRecord& r, int32_t lat, int32_t lon);
// First index among 0..last, other than skip, whose full name equals that of name and comment.
store_index wayp_find_name(const std::string& name, const std::string& comment, store_index skip,
                           store_index last);
// The same for a full name as wayp_full_name builds it.
store_index wayp_find_full_name(const std::string& full, store_index skip, store_index last);
inline store_index wayp_find_full_name(const std::string& full, store_index skip) {
    return wayp_find_full_name(full, skip, wayp_last);
}
// Changes name until no record other than skip has the same full name: counted on
// (wayp_name_next) within the receiver's name length. False, with the name left as it was, when
// every name the counting reaches within that length is taken.
bool wayp_unique_name(std::string& name, std::string& comment, store_index skip);
// The proposal for the next new waypoint's name in the dialogs: wayp_new_name ('first' where
// it is empty) counted on to a name no waypoint holds. Where every name counted on from it is
// taken it stays as it is: nothing is stored under it, and the dialog's OK, meeting the name
// taken, asks.
void wayp_new_name_propose(const char* first);
// The next name of that counting: the number at the name's end counted up (a name without one
// gets 2), kept within lim characters by dropping the character before the number. A name of
// digits only that outgrows lim starts again at the smallest number of lim digits ("000001"), so
// the counting comes round in the end.
std::string wayp_name_next(const std::string& name, size_t lim);
// Names the store's counting looked up (wayp_unique_name) since the program started: what the
// counting costs, as a count.
uint64_t wayp_names_tried();

// Counting a name on to a free one (wayp_name_next within lim), with a memory of the names the
// countings before found taken. Each counting notes, for every name it passed, the free name it
// ended at; a later counting that meets one of them goes on from there instead of passing the
// same taken names again, so counting n colliding names on costs about the same for each, not
// a pass over the names given before. A name that is freed afterwards (told with freed) may be
// passed over then: the counting still gives a free name, though not the first. A counting that
// comes round to a name it met before has found every name it can reach taken: it gives none,
// and the names it met are remembered as such until one of them is freed.
//   key(name): the name as it is held (the full name it stands under);
//   free(key): whether that is free. Names of one key count on alike.
class WaypNameCount {
  public:
    template <class Key, class Free>
    std::optional<std::string> next_free(const std::string& name, size_t lim, const Key& key,
                                         const Free& free);
    // A name that was taken is free now (its key).
    void freed(const std::string& key);
    // Whether a counting noted anything (a freed name can matter).
    bool noted() const { return !jump_.empty(); }
    void clear();

  private:
    // Key of a name passed -> the free name the counting then ended at; "" (which counting never
    // gives) where it reached none.
    std::unordered_map<std::string, std::string> jump_;
    std::vector<std::string> passed_;  // the keys of the names the counting passes
    size_t lim_ = 0;
};

template <class Key, class Free>
std::optional<std::string> WaypNameCount::next_free(const std::string& name, size_t lim,
                                                    const Key& key, const Free& free) {
    if (lim != lim_) {
        clear();
        lim_ = lim;
    }
    std::vector<std::string>& passed = passed_;
    passed.clear();
    // The names met, to find the counting come round: a short counting cannot have, so they
    // are kept from the 16th name on.
    std::unordered_set<std::string> met;
    std::string cur = wayp_name_next(name, lim);
    for (size_t step = 0;; ++step) {
        std::string k = key(cur);
        const auto j = jump_.find(k);
        if (j != jump_.end() && j->second.empty()) break;
        if (step >= 16 && !met.insert(k).second) break;
        if (j != jump_.end()) {
            cur = j->second;
            passed.push_back(std::move(k));
            continue;
        }
        if (free(k)) {
            for (const std::string& p : passed) jump_[p] = cur;
            return cur;
        }
        passed.push_back(std::move(k));
        cur = wayp_name_next(cur, lim);
    }
    for (const std::string& p : passed) jump_[p].clear();
    return std::nullopt;
}
// Fills and shows the duplicate dialog; the answer 0..8 (mod 3: 0 old, 1 new, 2 both).
int16_t wayp_dup_dialog(const WaypointRecord& rec, WaypointInput& in, store_index skip);
// Comment with the altitude appended when the altitude column is on and the number is missing.
std::string comment_alt_text(const std::string& comment, int16_t altitude);
std::string wayp_comment_text(store_index index);

// An insert batch holds the main list's sorting until it ends; this shows the rows in their
// order at once (a re-sort, or scrolling to a row, while the batch is still open).
void wayp_rows_release();

// The store's lookup index is rebuilt when a batch starts; code that changes names or positions
// of stored records outside wayp_insert calls this so that the next lookup starts afresh.
void wayp_index_invalidate();
// For a bulk rename: builds the lookup index, so that each name check of the rename costs a
// lookup instead of a pass over the store; wayp_rename then keeps it in step. The caller ends
// with wayp_index_invalidate.
void wayp_index_build();
void wayp_rename(store_index index, const std::string& name);

// What the file reads into this list stored their waypoint records as, for the readers whose
// route point lines repeat waypoint records (an OziExplorer .rte read after its .wpt, the RP
// records of a Waypoint+ file): by the full name a record had in its file and its place as read,
// the full name of the waypoint it was stored as (or found to be), noted only where that
// waypoint stands at the record's own place. A point that repeats the record joins that
// waypoint while it is still there under that name at that place (renamed, moved or deleted
// since: it joins none). Kept with the list: forgotten where the list is replaced.
void wayp_read_note(const std::string& in_file, int32_t lat, int32_t lon,
                    const WaypointInput& stored);
std::optional<std::string> wayp_read_joined(const std::string& in_file, int32_t lat, int32_t lon);
void wayp_read_forget();

// Resets the store and batch state (start-up; tests).
void wayp_store_reset();
