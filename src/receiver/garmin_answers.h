// What a Garmin unit owes the host, and which of its packets is the echo of a NAK of ours.
//
// The link carries no sequence number. The unit answers each packet of ours (but our ACKs and
// NAKs) with one ACK or NAK that names it, in the order the packets came; answers that are lost
// on the line never come. Our NAK, whether it refuses a damaged frame or asks again after a wait
// ran out, draws the unit's last packet again: its echo. The unit puts the echo on the line when
// it comes to our NAK, so behind the answers it owed for the packets we sent before the NAK, and
// before any answer to a packet we sent after it. The echo is a copy of the packet the unit sent
// just before it, or, when the unit sent nothing after the frame we refused, of that frame.
//
// So an echo is told by where it comes and what it copies, never by when it comes:
// - a damaged frame refused while the unit owed no other answer comes again as the echo: the
//   first packet after it that looks like it (the same id and, of an ACK or NAK, the same packet
//   named) is that frame, and is taken once for what it says (a damaged frame that looks like an
//   ACK or NAK stands for the answer owed first);
// - otherwise, while an echo is owed, a packet that repeats the one that came just before it
//   (byte for byte, counting only packets after the refused frame) is the echo. Records of one
//   kind share an id, so the ACK of our next record may look the same as an echo: such a packet
//   is taken as the echo all the same, and when it was the answer after all, the wait for it runs
//   out and the upload stops saying what the unit acknowledged, rather than take one answer as
//   two.
//
// An ACK or NAK echo is no answer: the link passes it over. Any other echo is a packet the caller
// has had already (a download acknowledges it again and does not store it).
//
// Pure: no port, no clock, no log; the link (garmin_link.h) feeds it in the order things happen.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

class GarminAnswers {
  public:
    enum class Kind { packet, echo };

    // Our packet with this id (in the numbering of the wire) went out: the unit owes an ACK or a
    // NAK that names it. Not for our ACKs and NAKs, which the unit does not answer.
    void sent(int id);
    // A frame of the unit came damaged ('frame': its bytes as far as they can be read, see
    // GarminAssembler::Result::frame); 'nak': we refused it with a NAK.
    void damaged(const std::string& frame, bool nak);
    // We sent a NAK of our own accord (a wait ran out, or the caller asks for a packet again).
    void nak_sent();
    // A whole packet of the unit, in the order packets came: the echo of a NAK of ours, or a
    // packet in its own right.
    Kind arrived(const std::string& packet);
    // Nothing is owed any more: the port opened afresh. (Answers that never came are passed by
    // the next answer that comes: the unit answers in order.)
    void clear();

    // For the log and tests: answers owed, and NAKs of ours whose echo has not come.
    size_t owed() const { return owed_.size(); }
    size_t echoes_owed() const { return naks_.size(); }

  private:
    struct Owed {
        int id;
        uint64_t serial;
    };
    struct Nak {
        uint64_t after;  // the echo comes once the answer to our packet 'after' came (0: at once)
        bool damage;     // it refused a damaged frame
        std::string frame;  // that frame
        bool first = true;  // no packet came since
    };
    // Takes an answer naming 'id' as the one owed, with those owed before it that never came.
    bool answer(int id);
    // The answer owed first is taken (a damaged ACK or NAK that names nothing readable).
    void answer_first();
    void answers_reached(uint64_t serial);
    void nak_out(bool damage, const std::string& frame);
    bool ready(const Nak& n) const;

    static constexpr size_t max_owed = 64;
    static constexpr size_t max_naks = 8;
    std::deque<Owed> owed_;
    std::deque<Nak> naks_;
    uint64_t serial_ = 0;
    uint64_t answered_ = 0;  // the serial of the latest packet of ours answered
    std::string last_;       // the packet that came last ("" behind a damaged frame)
};
