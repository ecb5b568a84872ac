#include "support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "frame/lang.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/system.h"

namespace {

std::string& home() {
    static std::string h;
    return h;
}

std::string source_file(const std::string& rel) {
    return std::string(PELMORA_SOURCE_DIR) + "/" + rel;
}

// The language file as the build makes it, from the delivered source and the subsystems' texts.
void language_file_build() {
    std::string txt = read_file_bytes(source_file("data/pelmora.txt")).value_or("");
    std::string out, error;
    if (!res_build(txt, res_extra_sources(source_file("data/texts")), out, error)) {
        fprintf(stderr, "fuzz set-up: the language file cannot be built: %s\n", error.c_str());
        std::abort();
    }
    fuzz_write("pelmora.res", out);
}

}  // namespace

void fuzz_init() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("PELMORA_DATA", source_file("data").c_str(), 1);
    static QTemporaryDir dir;
    home() = dir.path().toStdString();
    setenv("PELMORA_HOME", home().c_str(), 1);
    // Hand-overs and the like look for other instances of this folder only.
    setenv("XDG_RUNTIME_DIR", home().c_str(), 1);
    static int argc = 1;
    static char name[] = "pelmora_fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: windows and input devices of the runs would outlive it at exit.
    new QApplication(argc, argv);
    dialogs_test_mode([](const DialogQuestion&) {});
    // A window nobody scripted is not shown (it would wait for a user).
    modal_test_mode([](const std::string&) {});
    lang_fatal_exit = [] {};
    language_file_build();
    for (const char* f : {"Datum", "symbol_2", "symbol_3"}) {
        auto b = read_file_bytes(source_file(std::string("data/") + f + ".ins"));
        if (b) fuzz_write(std::string(f) + ".ini", *b);
    }
    fuzz_datums_default();
}

std::string fuzz_home() {
    return home();
}

void fuzz_write(const std::string& name, std::string_view bytes) {
    std::ofstream f(home() + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void fuzz_datums_default() {
    static const DatumTable t =
        datum_table_parse(read_file_bytes(source_file("data/Datum.ins")).value_or(""));
    datums = t.datums;
    user_grids = t.grids;
    user_grid_names = t.grid_names;
    format_datums = t.format_datums;
    datum_wgs84 = t.wgs84;
    geo_cur = GeoChoice{};
    geo_cur.datum = datum_wgs84;
}

std::string fuzz_garmin_packet(int id, std::string data) {
    if (data.size() > 255) data.resize(255);
    std::string p = std::string(1, '\x10') + static_cast<char>(id) +
                    static_cast<char>(data.size()) + data;
    unsigned sum = 0;
    for (size_t i = 1; i < p.size(); ++i) sum += static_cast<uint8_t>(p[i]);
    p += static_cast<char>((256 - sum % 256) % 256);
    return p + "\x10\x03";
}
