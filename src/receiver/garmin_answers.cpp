#include "receiver/garmin_answers.h"

#include <algorithm>

namespace {

constexpr int pid_ack = 6;
constexpr int pid_nak = 21;

int ub(char c) {
    return static_cast<uint8_t>(c);
}

// An ACK or a NAK by its id (the frame's second byte).
bool is_answer(const std::string& p) {
    return p.size() >= 2 && (ub(p[1]) == pid_ack || ub(p[1]) == pid_nak);
}

// The packet an ACK or NAK names (its first data byte), or -1 when it holds none.
int named(const std::string& p) {
    return p.size() >= 4 && ub(p[2]) >= 1 ? ub(p[3]) : -1;
}

// Whether a whole packet is the unit's frame that came damaged, sent again: the same id, the same
// packet named by an ACK or NAK, and for any other packet hardly a byte different where both
// hold bytes (the damage), checksum and frame end left aside.
bool copies(const std::string& p, const std::string& frame) {
    if (frame.size() < 2 || p.size() < 2 || p[1] != frame[1]) return false;
    if (is_answer(p)) return named(frame) < 0 || named(frame) == named(p);
    const bool whole = frame.size() >= 3 && frame[frame.size() - 2] == 0x10 && frame.back() == 0x03;
    const size_t n = std::min(frame.size() - (whole ? 3 : 0), p.size() - 3);
    int differ = 0;
    for (size_t i = 2; i < n; ++i) differ += p[i] != frame[i];
    return differ <= 2;
}

}  // namespace

void GarminAnswers::sent(int id) {
    owed_.push_back({id, ++serial_});
    // A unit answers in order and at most seconds late: an answer owed for this many packets of
    // ours since will not come any more (a unit that acknowledges no request while it is polled
    // for hours would make the list grow without end).
    if (owed_.size() > max_owed) answer_first();
}

bool GarminAnswers::ready(const Nak& n) const {
    return answered_ >= n.after;
}

void GarminAnswers::answers_reached(uint64_t serial) {
    answered_ = std::max(answered_, serial);
}

bool GarminAnswers::answer(int id) {
    auto it = std::find_if(owed_.begin(), owed_.end(), [id](const Owed& o) { return o.id == id; });
    if (it == owed_.end()) return false;
    answers_reached(it->serial);
    owed_.erase(owed_.begin(), it + 1);
    return true;
}

void GarminAnswers::answer_first() {
    if (owed_.empty()) return;
    answers_reached(owed_.front().serial);
    owed_.pop_front();
}

void GarminAnswers::damaged(const std::string& frame, bool nak) {
    if (!naks_.empty() && ready(naks_.front())) {
        // Where the echo of a NAK of ours was due: it is that echo, damaged in turn.
        naks_.pop_front();
    } else if (is_answer(frame)) {
        // An ACK or NAK the unit owed; when what it names cannot be read, the one owed first.
        if (named(frame) < 0 || !answer(named(frame))) answer_first();
    }
    if (nak) nak_out(true, frame);
    // The echo copies this frame or a packet that follows it, never one that came before.
    last_.clear();
}

void GarminAnswers::nak_sent() {
    nak_out(false, std::string());
}

void GarminAnswers::nak_out(bool damage, const std::string& frame) {
    // Its echo comes once the unit answered what it owed so far.
    naks_.push_back({owed_.empty() ? 0 : owed_.back().serial, damage, frame});
    // A unit that does not answer NAKs leaves no echo to wait for beyond a few.
    if (naks_.size() > max_naks) naks_.pop_front();
}

GarminAnswers::Kind GarminAnswers::arrived(const std::string& p) {
    Kind k = Kind::packet;
    bool copy = false;
    if (!naks_.empty()) {
        const Nak& n = naks_.front();
        if (n.damage && n.first && ready(n) && copies(p, n.frame)) {
            // The damaged frame again, whole: taken once, as the answer it was.
            copy = true;
            naks_.pop_front();
        } else if (!last_.empty() && p == last_) {
            k = Kind::echo;
            naks_.pop_front();
        }
    }
    for (Nak& n : naks_) n.first = false;
    if (k == Kind::packet && !copy && is_answer(p)) answer(named(p));
    last_ = p;
    return k;
}

void GarminAnswers::clear() {
    owed_.clear();
    naks_.clear();
    answered_ = serial_;
    last_.clear();
}
