#include "receiver/garmin_packet.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char DLE = 0x10;
constexpr char ETX = 0x03;
constexpr int pid_ack = 6;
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

bool checksum_ok(const std::string& pk, size_t n) {
    unsigned sum = 0;
    for (size_t i = 1; i + 2 < n; ++i) sum += ub(pk[i]);
    return sum % 256 == 0;
}

}  // namespace

GarminAssembler::Result GarminAssembler::feed(const std::string& chunk, bool skip_ack) {
    Result r;
    step_ = 2;
    buf_ += chunk;
    step_ = 5;
    size_t p = buf_.find(DLE);
    if (p == std::string::npos) {
        buf_.clear();
        return r;
    }
    buf_.erase(0, p);
    step_ = 9;
    if (skip_ack && buf_.size() >= 8 && ub(buf_[1]) == pid_ack) {
        size_t size = ub(buf_[2]);
        if (size < 1 || size > 4) size = 1;
        buf_.erase(0, std::min(buf_.size(), size + 6));
    }
    step_ = 17;
    if (buf_.size() >= 3)
        r.threshold =
            std::max(1, static_cast<int>(ub(buf_[2]) + 6) - static_cast<int>(buf_.size()));
    step_ = 23;
    if (buf_.size() < 6 || buf_[0] != DLE) return r;
    const FrameEnd fe = frame_end(buf_);
    if (fe.broken) {
        // Only the cut-off frame goes: the frame behind it may be the whole reply.
        buf_.erase(0, fe.end);
        step_ = 33;
        r.kind = Kind::damaged;
        return r;
    }
    const size_t end = fe.end;
    if (end == std::string::npos) {
        // Longer than any stuffed frame can be: no frame starts before the last max_frame
        // bytes, so only a DLE within them can still begin one.
        if (buf_.size() > max_frame) {
            size_t keep = buf_.find(DLE, buf_.size() - max_frame + 1);
            buf_.erase(0, keep == std::string::npos ? buf_.size() : keep);
        }
        return r;
    }
    step_ = 24;
    std::string pk;
    pk.reserve(end);
    pk += buf_[0];
    for (size_t i = 1; i < end; ++i) {
        pk += buf_[i];
        if (buf_[i] == DLE && i + 1 < end - 2 && buf_[i + 1] == DLE) ++i;
    }
    step_ = 29;
    size_t n = ub(pk[2]) + 6u;
    // A damaged frame costs that frame only: whatever arrived behind it in the same read (the
    // unit's next packet, the ACK of our request) is looked at next. Behind a whole packet
    // nothing is kept: a unit sends one packet and then waits for our acknowledgement.
    if (pk.size() != n || !checksum_ok(pk, n))
        buf_.erase(0, end);
    else
        buf_.clear();
    if (pk.size() != n) {
        step_ = 33;
        r.kind = Kind::damaged;
        return r;
    }
    step_ = 44;
    if (!checksum_ok(pk, n)) {
        step_ = 48;
        r.kind = Kind::damaged;
        return r;
    }
    step_ = 59;
    r.kind = Kind::packet;
    r.packet = std::move(pk);
    return r;
}
