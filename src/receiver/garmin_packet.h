// The Garmin packet assembler: bytes as the serial port hands them over, in chunks of any size,
// become whole packets. A packet on the wire is DLE, id, size, data, checksum, DLE ETX, with every
// DLE from the id up to the checksum sent twice; the checksum makes id + size + data + checksum
// 0 modulo 256. The assembler resynchronises on the next DLE, drops one leading ACK when the
// caller waits for something else, unstuffs, checks length and checksum, and says how many bytes
// are still missing, so the port's receive event can wait for them.
//
// Pure: no port, no log, no global state; the receive handler wraps it (garmin_link.h).
#pragma once
#include <string>

class GarminAssembler {
  public:
    enum class Kind {
        none,     // nothing complete yet (the bytes stay for the next chunk)
        packet,   // one whole unstuffed packet: DLE, id, size, data, checksum, DLE, ETX
        damaged,  // a frame ended but was too short or failed its checksum: answer with a NAK
    };
    struct Result {
        Kind kind = Kind::none;
        std::string packet;  // the packet for Kind::packet, else ""
        int threshold = 1;   // bytes still to wait for before another chunk is worth a look
    };

    // Appends a chunk and delivers at most one item. skip_ack: a leading ACK packet (when at
    // least 8 bytes wait) is dropped, as the ACK of our request is not the reply we wait for.
    // Whatever follows a whole packet in the buffer is discarded: a receiver sends one packet
    // and then waits for our acknowledgement. A damaged frame (too short, a wrong checksum, or
    // cut off by the start of another frame) is dropped alone: the bytes behind it stay, and a
    // feed of "" looks at them.
    Result feed(const std::string& chunk, bool skip_ack);
    void clear() { buf_.clear(); }
    const std::string& pending() const { return buf_; }
    // The step reached by the last feed, for the receive handler's error report.
    int step() const { return step_; }

  private:
    std::string buf_;
    int step_ = 0;
};
