// The receiver transfers that run inside the operation window: waypoints and proximity
// waypoints (G_W_lesen, G_W_schreiben), routes (G_R_Lesen, G_R_Schreiben). Each identifies the
// receiver first, shows its progress in op (anz and the ring) and its result in op2.
//
// A Garmin download acknowledges every packet with its id as it arrived, collects the packets
// and decodes them after Xfer_Cmplt; an upload sends Records with the count and then one packet
// per item, each waiting for its ACK. A list the unit sends ends with its Xfer_Cmplt or, when we
// stop it early (Cancel, a time-out, a count read before an upload), with Cmnd_Abort_Transfer:
// until then the unit takes no other command.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "receiver/services.h"
#include "routes/route_store.h"
#include "routes/services.h"

// The drawing panel's option to split a downloaded track at long pauses and jumps (a section
// starts at a point 8 hours or more after the one before, or earlier, or 100 000 000
// semicircles away in latitude or longitude).
extern int16_t split_at_pauses;


// Runs a transfer as every transfer procedure runs: the log line, the Magellan body for a
// Magellan protocol (nothing while it is null), a run-time error shown with the procedure's name.
// An upload of a kind not chosen logs its line and ends.
void garmin_xfer_run(const char* event, const char* proc, const std::function<void()>& garmin_body,
                     const std::function<void()>& magellan_body, bool chosen = true);
// The count of a Records packet (its first two data bytes); -1 for a reply that is no whole
// Records packet (none came, or it was damaged).
int garmin_records_count(const std::string& reply);
// Identifies the receiver (text 2658 while it runs). "" when no transfer can run, with the
// reason in op2 (its second line when 'second_line', below the result of an upload before it in
// the same operation): text 1110 when none answers, 1112 when its protocol array stayed damaged.
std::string xfer_ident(bool second_line = false);
// Identifies the receiver and asks it for one list (command in A010 numbering): shows the
// receiver and the count with 'status_text' and returns the announced count, 'records' the
// Records packet as it arrived. Without a receiver (text 1110), without a whole Records packet
// (a line fault: the time-out text 2680, the unit's list ended) or with nothing announced (the
// Records packet acknowledged, text 2670) it returns 0 or less and the transfer ends.
int garmin_list_request(int command, int status_text, std::string& records);
// The same for a receiver identified already ('ident' its text).
int garmin_list_open(int command, int status_text, const std::string& ident, std::string& records);
// Ends the list the unit is sending, the published way: Cmnd_Abort_Transfer, which the unit
// acknowledges. A unit that sends a list takes no other command until the list ends.
void garmin_xfer_abort();
// After the Records packet of a list that is not to be read ('count' its count, -1 when it did
// not arrive whole): acknowledges it and ends what the unit then sends (its Xfer_Cmplt is
// acknowledged, a first data packet ends the list with Cmnd_Abort_Transfer).
void garmin_list_close(const std::string& records, int count);
// How many items the unit holds of one list (command in A010 numbering), read from the Records
// packet of that list, which is then closed; -1 when no whole Records packet came.
int garmin_list_count(int command);

// Starts an upload of 'count' packets with its Records packet ('reply' the unit's answer). The
// Records packet waits for its ACK as a record does (a late one is taken; it goes again only on
// the unit's NAK). The records that follow go by garmin_send_record, never twice. True when the
// unit acknowledged it; otherwise nothing of the upload went out (text 2979 says so), and the
// upload still ends with garmin_upload_end.
bool garmin_upload_open(int count, std::string& reply);
// The name waypoint k goes under in a record of 'dtype' of the upload under way: its bare name
// (without the tag of its full name) cut to the type's name field and in upper case where the
// unit holds names so, unique among the names of the upload as the unit holds them
// (GarminUploadNames), the same name for its waypoint, proximity and route point records.
// The waypoint upload starts the upload's names afresh.
std::string garmin_upload_name(int32_t k, int dtype);
// Forgets the names of the last upload: the waypoint upload does so as it starts, a route upload
// without a waypoint upload before it too.
void garmin_upload_names_reset();
// Makes waypoint k's name known to the upload under way before any name is changed, when it goes
// unchanged in a record of 'dtype' (a changed name yields to it).
void garmin_upload_name_reserve(int32_t k, int dtype);
// One record of an upload that carries a waypoint: the waypoint and the record's D-type.
struct GarminUploadRecord {
    int32_t k;
    int dtype;
};
// Whether any of 'records' (in the order they go, their names reserved) would go under a name
// made up for it: cut, its characters replaced or counted on (garmin_upload_name). Such a name
// must not meet one the unit holds, so the unit's names are read first.
bool garmin_upload_names_made_up(const std::vector<GarminUploadRecord>& records);
// Before the records of an upload go: reads the names the unit holds from its waypoint list
// (receiver text 'ident') when one of 'records' would go under a made up name and they were not
// asked for in this upload yet. The waypoint upload asks as it takes its count before.
void garmin_upload_names_learn(const std::vector<GarminUploadRecord>& records,
                               const std::string& ident);
// Tells the user the names that went to the unit changed since the last time it was told (text
// 2969), once the unit is no longer sending; and, when the names the unit holds could not be
// read, that a changed name may have replaced one of its waypoints (text 2986).
void garmin_upload_names_show();
// The result of a waypoint upload the unit confirmed ('sent' records, all acknowledged), from
// its counts before and after (-1: the count did not come): what it holds now and how many more
// than before (text 2980), with a word when fewer are new than were sent (text 2985); without
// the count before, what it holds (text 2984); without the count after, the waypoints sent (text
// 2965). A count that did not come is never a count of 0.
std::string garmin_upload_counts(int before, int after, int sent);
// The result of an upload that stopped before its last record ('result' says how far it came),
// after 'taken' records the unit acknowledged: what the unit may have kept. 'unanswered': the
// record sent last got no answer at all, so the unit may hold it as well (text 2973, or 2972
// when the unit did not acknowledge the Xfer_Cmplt either); otherwise the unit refused it or the
// user cancelled (text 2974, or 2977 without the unit's ACK of the Xfer_Cmplt).
std::string garmin_result_cut_short(const std::string& result, int taken, bool unanswered,
                                    bool ended);

// Ends an upload of ours the published way: Xfer_Cmplt with the transfer's command (A010
// numbering), which the unit acknowledges; a unit keeps an upload only when it ends so. Every
// upload that sent its Records packet ends so, also one of 0 records and one cut short. A unit
// storing the upload may acknowledge it late, also after a Cancel: its ACK is waited for, and
// the Xfer_Cmplt goes once. True when the unit acknowledged it.
bool garmin_upload_end(int command);

// The result of an upload whose Xfer_Cmplt the unit did not acknowledge (it may keep none of
// it): what it acknowledged before, and that it has not confirmed the transfer (text 2977).
std::string xfer_result_unconfirmed(const std::string& result);

// How a download of one list ended.
enum class XferEnd {
    complete,   // the unit's Xfer_Cmplt came (and was acknowledged)
    silent,     // the unit stopped answering
    cancelled,  // the user cancelled
    overflow,   // more packets than any Records count can announce (text 2690 shown)
};
// A packet that comes this long after our ACK, or after our NAK, is the unit sending its last
// packet again (see garmin_receive_list).
constexpr int64_t repeat_after_ms = 500;
// Receives the packets of a list after its Records packet: each is acknowledged with its id as
// it arrived (L001 and L002 number them differently) and handed to 'take', until the unit's
// Xfer_Cmplt, however many the Records packet announced. A repeated Records packet (our ACK of it
// was lost) is acknowledged again and is no data; so is a data packet the unit sends again
// because our ACK of it was lost (the rule is written at the code). A NAK of our ACK brings the
// ACK again. Cancel (when 'cancel' is set) and a time-out end the list in the unit with
// Cmnd_Abort_Transfer. 'received' counts the packets taken.
XferEnd garmin_receive_list(int count, const std::string& records, bool cancel,
                            const std::function<void(const std::string&)>& take, int& received);
// After a list that ended with the unit's Xfer_Cmplt: more packets than the Records packet
// announced are reported (text 2691, nothing was dropped for it); fewer are the caller's to say.
void garmin_count_report(int count, int received);
// Records of a download whose length does not fit their D-type (garmin_record_fits): they are
// left out, counted here, and reported once the unit has ended its list (text 2692).
struct MisfitNote {
    int count = 0;
    std::string types;  // "D108", "D201, D108"
    void add(int dtype);
    void show() const;
};

// Decodes the route packets of a download (headers, route points, links) in the receiver's
// route protocols, matching the points against the waypoints up to 'limit'; returns the number
// of route headers. 'last_whole' false: the list ended early, so the route whose points were
// arriving last may lack some of them; it is left out, and 'dropped' tells whether it had any.
// Route headers, points and links that do not fit their D-types go into 'misfits' (when given);
// 'held_already' counts the routes the route list held already (route_append_received).
int garmin_routes_decode(const std::vector<std::string>& packets, int32_t limit,
                         bool last_whole = true, bool* dropped = nullptr,
                         MisfitNote* misfits = nullptr, int* held_already = nullptr);
// Appends a route read from a receiver (route_append_checked), unless the route list holds it
// already (route_repeats): a unit gives back the routes it was sent, a Magellan unit under its
// number in place of the name, and the list would then hold each of them twice. False when the
// route was held already and is not appended. With 'left_out' the entries are the names the
// points' waypoints hold, matched point by point (route_append_held; these points were left out
// with their waypoints); without it they are names as the unit sent them, which the renames of
// the operation apply to (route_append_checked).
bool route_append_received(RouteRecord& r, const std::vector<std::string>* left_out = nullptr);
// The result of a route download: "Routes read: n" and how many the route list held already.
std::string route_read_result(int read, int held);

// A track download under way: the next point starts a section (and carries the header's name).
struct GarminTrackDownload {
    bool pending_section = true;
    std::string pending_name;
    int sections = 0;
    int depth_mode = 0;  // 0 no depths, 1 at section starts, 2 at every point (D301)
    MisfitNote misfits;  // points and headers of another length than their D-type's
};
// Depth mode of a track download from the [Main] key track_depth: "1" or "2" as above, any other
// text none.
int garmin_track_depth_mode(const std::string& key);
// Takes one received track packet: a point is appended to the track, a header opens a section.
// Returns the packet id to acknowledge, 0 for a packet that is neither.
int garmin_track_packet(const std::string& packet, GarminTrackDownload& d);

// What the drawing panel and the map window show after a track download: the track layer
// ticked when the track has points, the orientation chosen afresh when automatic, no marked
// range, the print buttons hidden until the next drawing, and the track's title (text 1330 and
// the date of its first point when it had none).
void track_download_shown();

// The working state of the last download, for the tests: waypoint and proximity packets.
const std::vector<std::string>& garmin_last_packets();
