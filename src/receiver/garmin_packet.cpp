#include "receiver/garmin_packet.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char DLE = 0x10;
constexpr char ETX = 0x03;
// A frame of 255 data bytes, every byte stuffed.
constexpr size_t max_frame = 1 + 2 * (1 + 1 + 255 + 1) + 2;

uint8_t ub(char c) {
    return static_cast<uint8_t>(c);
}

// Where the frame at the front of 's' ends. 'end' is the position just behind its first unstuffed
// DLE ETX (from position 1 on), or npos while the frame is still incomplete. A doubled DLE is data,
// whatever follows it, so a frame cut right behind a stuffed "10 10 03" is not taken for complete.
// Inside a frame a DLE is always doubled or ends the frame: a DLE followed by anything else begins
// another frame, and the one in front of it was cut off (a unit that went away in the middle of
// a packet, bytes lost on the line); 'broken' then says so and 'end' is where the next one begins.
struct FrameEnd {
    size_t end = std::string::npos;
    bool broken = false;
};
FrameEnd frame_end(const std::string& s) {
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] != DLE) continue;
        if (i + 1 >= s.size()) return {};
        if (s[i + 1] == DLE) {
            ++i;
            continue;
        }
        if (s[i + 1] == ETX) return {i + 2, false};
        return {i, true};
    }
    return {};
}

// The first 'end' bytes of a frame, unstuffed (a doubled DLE from the id on counts once).
std::string unstuff(const std::string& s, size_t end) {
    std::string pk;
    pk.reserve(end);
    if (end > 0) pk += s[0];
    for (size_t i = 1; i < end; ++i) {
        pk += s[i];
        if (s[i] == DLE && i + 3 < end && s[i + 1] == DLE) ++i;
    }
    return pk;
}

bool checksum_ok(const std::string& pk, size_t n) {
    unsigned sum = 0;
    for (size_t i = 1; i + 2 < n; ++i) sum += ub(pk[i]);
    return sum % 256 == 0;
}

}  // namespace

GarminAssembler::Result GarminAssembler::damaged(size_t drop, bool ended) {
    Result r;
    r.kind = Kind::damaged;
    std::string piece = unstuff(buf_, drop);
    buf_.erase(0, drop);
    if (!ended) {
        // A piece cut off: the rest of its frame follows, and the frame is told by its start.
        if (head_.empty()) head_ = std::move(piece);
        return r;
    }
    r.nak = !(after_damage_ && skipped_);
    if (r.nak) r.frame = head_.empty() ? std::move(piece) : std::move(head_);
    head_.clear();
    after_damage_ = true;
    skipped_ = false;
    return r;
}

GarminAssembler::Result GarminAssembler::feed(const std::string& chunk) {
    Result r;
    step_ = 2;
    buf_ += chunk;
    step_ = 5;
    size_t p = buf_.find(DLE);
    if (p != 0 && !buf_.empty()) skipped_ = true;
    if (p == std::string::npos) {
        buf_.clear();
        return r;
    }
    buf_.erase(0, p);
    step_ = 17;
    if (buf_.size() >= 3)
        r.threshold =
            std::max(1, static_cast<int>(ub(buf_[2]) + 6) - static_cast<int>(buf_.size()));
    step_ = 23;
    // A frame end is looked for however few bytes came: a frame cut short ends before its size
    // byte says, and a damaged one is answered at once.
    const FrameEnd fe = frame_end(buf_);
    if (fe.broken) {
        // Only the cut-off piece goes: the frame behind it may be the whole reply.
        step_ = 33;
        return damaged(fe.end, false);
    }
    const size_t end = fe.end;
    if (end == std::string::npos) {
        // Longer than any stuffed frame can be: no frame starts before the last max_frame
        // bytes, so only a DLE within them can still begin one.
        if (buf_.size() > max_frame) {
            size_t keep = buf_.find(DLE, buf_.size() - max_frame + 1);
            buf_.erase(0, keep == std::string::npos ? buf_.size() : keep);
            skipped_ = true;
        }
        return r;
    }
    step_ = 24;
    std::string pk = unstuff(buf_, end);
    step_ = 29;
    size_t n = ub(pk[2]) + 6u;
    // A damaged frame costs that frame only, and a whole packet takes its own bytes only:
    // whatever arrived behind it in the same read (the unit's next packet, the ACK of our
    // request) is looked at next.
    if (pk.size() != n) {
        step_ = 33;
        return damaged(end, true);
    }
    step_ = 44;
    if (!checksum_ok(pk, n)) {
        step_ = 48;
        return damaged(end, true);
    }
    step_ = 59;
    buf_.erase(0, end);
    after_damage_ = skipped_ = false;
    head_.clear();
    r.kind = Kind::packet;
    r.packet = std::move(pk);
    return r;
}
