// Shared set-up of the fuzz targets: one offscreen QApplication, a private program folder with
// the delivered data files and a language file built from the delivered text source, and
// questions to the user answered with their first button (a target must never block on one).
//
// FuzzInput hands the bytes of one input out as small numbers (choices) and texts, so that one
// input can drive a reader with several fields and options.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Sets everything up once; every target calls it first in each run of LLVMFuzzerTestOneInput.
void fuzz_init();
// The program folder of the run.
std::string fuzz_home();
// Writes a file of the program folder (name relative to it).
void fuzz_write(const std::string& name, std::string_view bytes);
// Loads the delivered Datum table into the geo tables (the datum choices of a fresh start).
void fuzz_datums_default();

// A framed Garmin packet (DLE, id, size, data, checksum, DLE ETX) as the link hands it over;
// data of more than 255 bytes is cut to 255.
std::string fuzz_garmin_packet(int id, std::string data);

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size)
        : s_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return s_.empty(); }
    // One byte (0 when used up).
    uint8_t byte() {
        if (s_.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(s_[0]);
        s_.remove_prefix(1);
        return b;
    }
    // A number 0..n-1 from one byte.
    int pick(int n) { return n <= 0 ? 0 : byte() % n; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // A text up to the next byte 0x00 (the separator of fields in the kept corpus files) or
    // the end of the input.
    std::string field() {
        size_t p = s_.find('\0');
        std::string r(s_.substr(0, p));
        s_.remove_prefix(p == std::string_view::npos ? s_.size() : p + 1);
        return r;
    }
    // What is left.
    std::string rest() {
        std::string r(s_);
        s_ = {};
        return r;
    }

  private:
    std::string_view s_;
};
