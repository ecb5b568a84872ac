/*
 * Turns the bytes of a calibration file into a CalReadResult and CalData back into bytes.
 * cal_parse picks the reader by the binary head; both readers fill the result they are given item
 * by item and set each item's flag after it, so when a read past the end throws, the caller still
 * gets what came before. The text reader cuts the bytes into lines first, the binary one moves an
 * offset through them. cal_folder_update works with the same two helpers, but lets their Fault out
 * to its caller.
 */
#include "mapwin/cal_file.h"

#include <cstring>
#include <vector>

#include "platform/helpers.h"
#include "platform/runtime.h"

namespace {

const char* const past_end = "Input past end of file";

// The lines of a text file as the line reader gives them: each ends at CR LF, CR or LF; a last
// line without an ending counts too. `eof` after line n: no byte follows its ending.
struct Lines {
    std::vector<std::string> v;
    size_t next = 0;
    bool eof() const { return next >= v.size(); }
    const std::string& get() {
        if (eof()) throw Fault(past_end);
        return v[next++];
    }
};

// An ending closes a line and does not open a new one: "a", CR LF, "b", CR LF gives two lines,
// while a second CR LF straight after the first gives an empty line.
Lines split_lines(const std::string& b) {
    Lines l;
    size_t i = 0;
    while (i < b.size()) {
        size_t j = i;
        while (j < b.size() && b[j] != '\r' && b[j] != '\n') ++j;
        l.v.push_back(b.substr(i, j - i));
        if (j < b.size() && b[j] == '\r') {
            ++j;
            // CR LF must count as one ending, or an empty line would follow each line and shift
            // the items after it.
            if (j < b.size() && b[j] == '\n') ++j;
        } else if (j < b.size()) {
            ++j;
        }
        i = j;
    }
    return l;
}

// The line is a copy because each feld_next takes its field off the front. "0.0 12.5 100 200 Big
// Hill" gives x 0, y 12.5, lat 100, lon 200 and leaves "Big Hill" for the name.
void read_point(std::string line, CalPoint& p) {
    p.x = val(feld_next(line, ' '));
    p.y = val(feld_next(line, ' '));
    p.lat = clng(val(feld_next(line, ' ')));
    p.lon = clng(val(feld_next(line, ' ')));
    // The name is the rest with its outer blanks removed; inner blanks stay.
    size_t a = line.find_first_not_of(' ');
    size_t e = line.find_last_not_of(' ');
    p.name = a == std::string::npos ? "" : line.substr(a, e - a + 1);
}

void parse_text(const std::string& bytes, CalReadResult& r) {
    Lines l = split_lines(bytes);
    // On an empty file get() throws, so the result is Fault and not WrongHeader.
    if (l.get() != cal_text_head) {
        r.status = CalStatus::WrongHeader;
        return;
    }
    if (val(l.get()) > cal_version) {
        r.status = CalStatus::NewerVersion;
        return;
    }
    CalData& d = r.data;
    d.title = l.get();
    r.title_read = true;
    std::string size = l.get();
    d.width = clng(val(feld_next(size, ' ')));
    d.height = clng(val(size));
    r.size_read = true;
    for (CalPoint& p : d.p) {
        read_point(l.get(), p);
        // Counted after the whole point, so a file that ends before the second point leaves 1
        // here.
        ++r.points;
    }
    d.stretch = static_cast<float>(val(l.get()));
    r.stretch_read = true;
    d.dpi = cint(val(l.get()));
    r.dpi_read = true;
    // A file may end after the dpi line: the borders then keep the zeros of a new CalData and the
    // projection stays empty.
    if (!l.eof()) {
        std::string b = l.get();
        for (double& x : d.borders) x = val(feld_next(b, ' '));
    }
    d.projection.clear();
    if (!l.eof()) d.projection = l.get();
    r.status = CalStatus::Ok;
}

// Little-endian reads bounded by the bytes given.
struct Bin {
    // A reference, so the bytes must outlive the reader.
    const std::string& b;
    size_t at = 0;
    size_t left() const { return at < b.size() ? b.size() - at : 0; }  // a start past a short file
    // Compares with what is left instead of adding n to the offset, so a large n cannot wrap
    // round.
    void need(size_t n) const {
        if (left() < n) throw Fault(past_end);
    }
    int16_t i16() {
        need(2);
        // The bytes go through uint8_t first, as a signed char of 0x80 or more would spill its
        // sign into the high byte. C9 00 gives 201, FF FF gives -1.
        auto v = static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                       static_cast<uint8_t>(b[at + 1]) << 8);
        at += 2;
        return static_cast<int16_t>(v);
    }
    int32_t i32() {
        need(4);
        uint32_t v = 0;
        // Starts at the highest byte and shifts it up: 2C 01 00 00 gives 300.
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(k)]);
        at += 4;
        return static_cast<int32_t>(v);
    }
    std::string text(int16_t n) {
        // Tested before the cast, which would turn a negative length into a huge one.
        if (n < 0) throw Fault("Bad record length");
        need(static_cast<size_t>(n));
        std::string s = b.substr(at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        return s;
    }
};

std::string trim_blanks(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void parse_binary(const std::string& bytes, CalReadResult& r) {
    r.binary = true;
    // 14 is the length of the head that is_binary has already compared.
    Bin in{bytes, 14};
    if (in.i16() > cal_version) {
        r.status = CalStatus::NewerVersion;
        return;
    }
    CalData& d = r.data;
    d.width = in.i32();
    d.height = in.i32();
    r.size_read = true;
    for (CalPoint& p : d.p) {
        p.x = in.i32();
        p.y = in.i32();
        p.lat = in.i32();
        p.lon = in.i32();
        p.name = trim_blanks(in.text(6));
        ++r.points;
    }
    d.dpi = in.i16();
    r.dpi_read = true;
    d.title = in.text(in.i16());
    r.title_read = true;
    // This form holds no stretch. Reporting 0 as read makes the caller set its stretch to 0
    // instead of keeping the previous map's.
    d.stretch = 0;
    r.stretch_read = true;
    for (double& x : d.borders) x = 0;
    d.projection.clear();
    if (in.left() >= 2) {
        // The offset is at most the file size here, so substr cannot throw and cuts the count to
        // what is left.
        int16_t m = in.i16();
        // A length beyond the file's end takes what is there, as a short read does.
        if (m > 0) d.projection = bytes.substr(in.at, static_cast<size_t>(m));
    }
    r.status = CalStatus::Ok;
}

bool is_binary(const std::string& bytes) {
    return bytes.size() >= 14 && bytes.compare(0, 14, cal_binary_head) == 0;
}

// Low byte first, to match Bin::i16: 201 is written as C9 00.
void put_i16(std::string& s, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
}

std::string point_line(const CalPoint& p) {
    return cal_num1(p.x) + " " + cal_num1(p.y) + " " + std::to_string(p.lat) + " " +
           std::to_string(p.lon) + " " + p.name;
}

}  // namespace

std::string cal_num1(double x) {
    return format_num(x, "0.0");
}

CalReadResult cal_parse(const std::string& bytes) {
    // The status starts as Fault and changes only where a reader reaches a verdict, so leaving
    // early by an exception needs no clean-up.
    CalReadResult r;
    try {
        if (is_binary(bytes)) parse_binary(bytes, r);
        else parse_text(bytes, r);
    } catch (const std::exception& e) {
        r.status = CalStatus::Fault;
        r.fault = e.what();
    }
    return r;
}

std::string cal_text_make(const CalData& d, bool with_projection) {
    const std::string nl = "\r\n";
    std::string s = std::string(cal_text_head) + nl + std::to_string(cal_version) + nl + d.title +
                    nl + std::to_string(d.width) + " " + std::to_string(d.height) + nl +
                    point_line(d.p[0]) + nl + point_line(d.p[1]) + nl + cal_num1(d.stretch) + nl +
                    std::to_string(d.dpi) + nl;
    for (double b : d.borders) s += str_num(b) + "  ";
    s += nl;
    if (with_projection) s += d.projection + nl;
    return s;
}

std::string cal_folder_update(const std::string& bytes, bool proj_changed,
                              const std::string& projection, bool stretch_changed, float stretch,
                              bool& binary_met) {
    if (is_binary(bytes)) {
        binary_met = true;
        if (!proj_changed) return bytes;
        // 70 is where the title length stands: 14 head, 2 version, 8 size, two points of 22 bytes
        // and 2 dpi.
        Bin in{bytes, 70};
        int16_t n = in.i16();
        // Read only to move the offset past the title; it throws when the title is cut short.
        in.text(n);
        // Cutting here drops the old projection with its length; the new pair is put in its place.
        std::string out = bytes.substr(0, in.at);
        put_i16(out, static_cast<int16_t>(projection.size()));
        return out + projection;
    }
    Lines l = split_lines(bytes);
    if (l.v.empty() || l.v[0] != cal_text_head) return bytes;
    const std::string nl = "\r\n";
    std::string out;
    // Each line is written again with CR LF, so a file with bare LF endings comes back changed
    // even when its values stay the same.
    for (int k = 0; k < 6; ++k) out += l.get() + nl;
    std::string line7 = l.get();
    out += (stretch_changed ? cal_num1(stretch) : line7) + nl;
    out += l.get() + nl;
    out += (l.eof() ? std::string() : l.get()) + nl;
    std::string line10 = l.eof() ? std::string() : l.get();
    out += (proj_changed ? projection : line10) + nl;
    return out;
}
