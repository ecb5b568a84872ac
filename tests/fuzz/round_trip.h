// Shared by the round-trip targets (a foreign file read, saved as the own files, read back):
// the input's choices, the fresh stores they start from, and the report of a record that did
// not come back.
//
// Input: byte 0 chooses the format of the file, byte 1 the position format and byte 2 the datum
// the main window shows, byte 3 the separator of the text file; the rest is the file.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "files/txt_codec.h"
#include "platform/file_io.h"
#include "read_fuzz.h"
#include "shown_text.h"

struct RoundTripInput {
    const char* key = "";
    uint8_t posform = 0;
    uint8_t datum = 0;
    int trenn = 0;
    std::string bytes;
};

template <size_t N>
RoundTripInput round_trip_input(const uint8_t* data, size_t size, const char* const (&keys)[N]) {
    fuzz_read_setup();
    FuzzInput in(data, size);
    RoundTripInput r;
    r.key = keys[in.pick(static_cast<int>(N))];
    r.posform = in.byte();
    r.datum = in.byte();
    r.trenn = in.pick(3);
    r.bytes = in.rest();
    fuzz_stores_reset();
    ComboBox* trenn_box = selfil()->Trenn;
    while (trenn_box->ListCount() < 3) trenn_box->AddItem("sep");
    fuzz_write("in.txt", r.bytes);
    datei_wahl = fuzz_home() + "/in.txt";
    return r;
}

// A text as it shows in a message: bytes outside printable ASCII as hex.
inline std::string round_trip_shown(const std::string& t) {
    return shown_text(t);
}

// Says what did not come back, shows the text file written (file name in the program folder)
// and stops the run.
[[noreturn]] inline void round_trip_fail(const char* target, const std::string& what,
                                         const char* text_file) {
    std::fprintf(stderr, "%s: %s\n", target, what.c_str());
    const std::string b = read_file_bytes(fuzz_home() + "/" + text_file).value_or("");
    std::fprintf(stderr, "--- %s\n%s\n", text_file, round_trip_shown(b.substr(0, 4000)).c_str());
    std::abort();
}
