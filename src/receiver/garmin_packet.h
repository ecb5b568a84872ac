// The Garmin packet assembler: bytes as the serial port hands them over, in chunks of any size,
// become whole packets. A packet on the wire is DLE, id, size, data, checksum, DLE ETX, with every
// DLE from the id up to the checksum sent twice; the checksum makes id + size + data + checksum
// 0 modulo 256. The assembler resynchronises on the next DLE, unstuffs, checks length and
// checksum, and says how many bytes are still missing, so the port's receive event can wait for
// them. Every byte behind a whole packet stays: two packets in one read are two packets.
//
// Pure: no port, no log, no global state; the receive handler wraps it (garmin_link.h).
#pragma once
#include <string>

class GarminAssembler {
  public:
    enum class Kind {
        none,     // nothing complete yet (the bytes stay for the next chunk)
        packet,   // one whole unstuffed packet: DLE, id, size, data, checksum, DLE, ETX
        damaged,  // bytes of a frame that cannot be a packet (too short, a wrong checksum, cut off)
    };
    struct Result {
        Kind kind = Kind::none;
        std::string packet;  // the packet for Kind::packet, else ""
        // For Kind::damaged: the unit's frame ended here damaged, and a NAK asks for it again.
        // One frame the unit sent draws one NAK at most, however many pieces of it are damaged:
        // a piece cut off by a DLE that begins no pair is no frame end (the rest of the frame
        // follows it), and a damaged frame found only by skipping bytes right after a damaged
        // frame is the rest of that one. A unit answers each NAK, and a surplus answer is one
        // the host cannot tell from the answer to its next packet.
        bool nak = false;
        // For Kind::damaged with nak: the frame's bytes as they came, unstuffed, from its DLE on
        // (of a frame fallen into pieces, its first piece). They may still tell the packet's id
        // and, of an ACK or NAK, the packet it names; being damaged, they may as well be wrong.
        std::string frame;
        int threshold = 1;  // bytes still to wait for before another chunk is worth a look
    };

    // Appends a chunk and takes out the first item that is complete: a whole packet or a
    // damaged frame. What follows it stays; feed("") takes out the next one, until Kind::none.
    Result feed(const std::string& chunk);
    void clear() {
        buf_.clear();
        head_.clear();
        after_damage_ = skipped_ = false;
    }
    const std::string& pending() const { return buf_; }
    // The step reached by the last feed, for the receive handler's error report.
    int step() const { return step_; }

  private:
    Result damaged(size_t drop, bool ended);
    std::string buf_;
    int step_ = 0;
    bool after_damage_ = false;  // the last frame that ended was damaged
    bool skipped_ = false;       // bytes that began no frame were dropped since the last frame end
    std::string head_;           // the first piece of a frame cut into pieces, unstuffed
};
