// The live position's side of an NMEA receiver, as the loop runs it: the bytes arrive in reads of
// varying size, the receive handler turns them into sentences in the receive slot, and the loop
// takes them off with its sentence steps, looks up the datums the receiver names, gives up a fix
// whose GPGGA does not come and reads each fix as a position.
// Checked on every input: only whole sentences with a sound checksum enter the slot, the slot
// and the unfinished line stay bounded, every step makes progress, a fix carries only the
// altitude of the GPGGA of its own time, its receiver time is in range and its position on the
// globe, and no fix is handed out again as another talker's GPRMC of its time, nor as its first
// talker's once again after another talker has given that time; only the first talker's second
// time again (a receiver of several talkers whose time stands still) hands it out anew. A GPRMC
// without a fix from a talker that sent the fix of its time is told as the loss of the fix (a
// waiting fix going out first); after a loss, the next fix is a new one.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "support.h"
#include "tracks/live_nmea.h"
#include "tracks/track_store.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void check_sentences(const std::string& good) {
    size_t at = 0;
    while (at < good.size()) {
        const size_t end = good.find("\r\n", at);
        if (end == std::string::npos) fail("a sentence in the slot lacks its line end");
        std::string_view s(good.data() + at, end - at);
        if (s.empty() || s[0] != '$') fail("a sentence in the slot does not begin with $");
        if (s.find_first_of("\r\n") != std::string_view::npos) fail("a line end inside a sentence");
        if (s.size() > nmea_line_max) fail("an overlong sentence in the slot");
        if (!nmea_checksum_ok(s)) fail("a sentence with a bad checksum in the slot");
        at = end + 2;
    }
}

// The receiver time, time of day and talker of the fix handed out before, within one input.
struct LastFix {
    int32_t time = 0;
    int32_t ms = -1;
    std::string talker;
};

// The talkers of the GPRMC fixes of one time that the steps have taken, the newest time only:
// the first of them, how often it came again (with or without others between: the pairing may
// also count a talker's GPRMC without a fix as another talker), and whether the fix the steps
// took last came after another talker's GPRMC of its time.
struct TimeTalkers {
    int32_t time = 0;
    int32_t ms = -1;
    std::set<std::string> talkers;
    std::string first;
    int again = 0;
    bool fix_after_other = false;
};

// What the talkers become when the step takes the sentence at the front of the slot, if it is a
// GPRMC fix (a step may hand out a waiting fix first and take the sentence with the next step).
// 'first_again' tells that it is the first talker's GPRMC of the time once more.
TimeTalkers noted_front(const std::string& slot, TimeTalkers tt, bool& first_again) {
    first_again = false;
    std::string front = slot.substr(0, slot.find('$', 1));
    const std::string s = nmea_take(front);
    if (nmea_name(s) != "GPRMC") return tt;
    const NmeaRmc r = nmea_rmc_decode(s);
    const int32_t ms = nmea_time_ms(feld_nr(s, ',', 2));
    if (r.kind != NmeaRmc::Kind::fix || ms < 0) return tt;
    const std::string talker = s.substr(0, 2);
    if (r.time != tt.time || ms != tt.ms) tt = {r.time, ms, {}, talker, 0, tt.fix_after_other};
    if (talker == tt.first && tt.talkers.count(talker) > 0) {
        ++tt.again;
        first_again = true;
    }
    tt.talkers.insert(talker);
    return tt;
}

// Whether the sentence at the front of the slot is a GPRMC without a fix of the time of the fix
// taken, from a talker that sent that fix: the receiver has lost the fix (its clock standing
// still). 'is_void' tells whether it is a GPRMC without a fix at all.
bool front_loses_fix(const std::string& slot, const TimeTalkers& tt, bool& is_void) {
    std::string front = slot.substr(0, slot.find('$', 1));
    const std::string s = nmea_take(front);
    is_void = false;
    if (nmea_name(s) != "GPRMC" || nmea_rmc_decode(s).kind != NmeaRmc::Kind::no_fix) return false;
    is_void = true;
    const int32_t ms = nmea_time_ms(feld_nr(s, ',', 2));
    int32_t time = 0;
    if (!nmea_receiver_time(feld_nr(s, ',', 2), feld_nr(s, ',', 10), time)) time = 0;
    return tt.time != 0 && ms >= 0 && ms == tt.ms && (time == 0 || time == tt.time) &&
           tt.talkers.count(s.substr(0, 2)) > 0;
}

void check_fix(const NmeaLive& st, const GeoChoice& ch, LastFix& last, const TimeTalkers& tt) {
    if (st.fix.time == last.time && st.rmc_ms == last.ms && st.taken_talker != last.talker)
        fail("one fix handed out for two talkers");
    if (st.fix.time == last.time && st.rmc_ms == last.ms && tt.fix_after_other)
        fail("a fix handed out again after another talker gave its time");
    last = {st.fix.time, st.rmc_ms, st.taken_talker};
    if (st.fix.kind != NmeaRmc::Kind::fix) fail("a fix that is none");
    if (st.fix.time < 1 || st.fix.time > 2147483646) fail("receiver time out of range");
    if (st.fix_alt != track_alt_none && (st.gga_ms != st.rmc_ms || st.gga_alt != st.fix_alt))
        fail("a fix took the altitude of another time");
    Position p{};
    try {
        if (!koord_lesen(ch, "", st.fix.lon_text, st.fix.lat_text, p, 1, st.datum)) return;
    } catch (const Fault&) {
        return;
    }
    if (std::llabs(static_cast<long long>(p.lat)) > 1073741824LL) fail("latitude beyond a pole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    FuzzInput in(data, size);
    // How the port cuts the stream into reads, and how often the loop's wait for a GPGGA runs out.
    const size_t read_size = 1 + static_cast<size_t>(in.pick(64));
    const int give_up_every = in.pick(8);
    const int datum_pick = in.pick(8);
    const std::string stream = in.rest();
    GeoChoice ch;
    ch.datum = static_cast<int16_t>(datum_pick < static_cast<int>(datums.size()) ? datum_pick : 0);
    NmeaLive st;
    LastFix last;
    TimeTalkers tt;
    std::string partial, slot;
    int steps = 0;
    for (size_t at = 0; at < stream.size(); at += read_size) {
        NmeaLines l = nmea_lines_take(partial, std::string_view(stream).substr(at, read_size));
        check_sentences(l.good);
        if (partial.size() > nmea_line_max) fail("the unfinished line grows without bound");
        nmea_slot_append(slot, l.good);
        if (slot.size() > nmea_slot_max) fail("the receive slot grows without bound");
        for (;;) {
            const size_t before = slot.size();
            const bool waited = st.waiting;
            bool first_again = false;
            TimeTalkers next = noted_front(slot, tt, first_again);
            bool is_void = false;
            const bool loses_fix = front_loses_fix(slot, tt, is_void);
            NmeaEvent e = nmea_live_step(st, slot);
            if (loses_fix && slot.size() < before && e != NmeaEvent::no_fix &&
                e != NmeaEvent::datum_skipped && e != NmeaEvent::datum_missing)
                fail("a talker of the fix said it has none, and no loss was told");
            // A loss ends the fix of its time: whatever comes next is a new fix.
            if (is_void && slot.size() < before && e != NmeaEvent::taken) {
                tt = {};
                next = {};
                last = {};
            }
            // A GPRMC fix taken now, to wait for its GPGGA or to go out at once. The first
            // talker's second time again is the receiver repeating its fix: it counts as the
            // first of its time once more.
            const bool fix_taken = e == NmeaEvent::fix_waiting || (e == NmeaEvent::fix && !waited);
            const bool repeated = first_again && next.again >= 2 &&
                                  (fix_taken || e == NmeaEvent::datum_skipped ||
                                   e == NmeaEvent::datum_missing);
            if (repeated) next = {next.time, next.ms, {next.first}, next.first, 0, false};
            if (fix_taken)
                next.fix_after_other = !repeated && next.talkers.size() > 1 &&
                                       st.rmc.time == next.time && st.rmc_ms == next.ms;
            if (slot.size() < before) tt = next;
            if (e == NmeaEvent::empty) break;
            if (slot.size() >= before && !(e == NmeaEvent::fix && waited && !st.waiting))
                fail("a step took nothing");
            if (e == NmeaEvent::datum_named) st.datum = datum_index(st.datum_name);
            if (e == NmeaEvent::fix) check_fix(st, ch, last, tt);
        }
        if (give_up_every > 0 && ++steps % give_up_every == 0 &&
            nmea_live_give_up(st) == NmeaEvent::fix)
            check_fix(st, ch, last, tt);
    }
    return 0;
}
