#include "files/t_codec.h"

#include <cstring>

#include "files/bin_io.h"
#include "tracks/track_store.h"

namespace {
// Layout of the records at a place in the file.
enum Layout : uint8_t { old_layout = 0, text_layout = 1, marker_layout = 2 };
Layout layout_of(int version) {
    return version >= 203 ? marker_layout : version >= 200 ? text_layout : old_layout;
}

enum class Step { Point, End, Damage, BadMarker, Truncated };

struct State {
    size_t off;
    Layout lay;
};

// Reads one record at st (markers and block switches included) into p when given. On Point, st
// is the state after the record; on a fault, st.off is where it lies.
Step step(std::string_view b, State& st, TFilePoint* p) {
    BinReader r(b);
    r.seek(st.off);
    try {
        for (;;) {
            if (st.lay == marker_layout) {
                if (r.at_end()) return Step::End;
                char m = static_cast<char>(r.byte());
                if (m == 'A') {
                    st.lay = layout_of(r.i16());
                    st.off = r.pos();
                    continue;
                }
                if (m != 'T') {
                    st.off = r.pos() - 1;
                    return Step::BadMarker;
                }
            }
            if (r.at_end()) return Step::End;
            size_t rec = r.pos();
            int32_t lat = r.i32();
            int32_t lon = r.i32();
            if (st.lay != marker_layout && lat >= t_block_as_lat) {
                // The "A" 203 "T" of a block that a newer program appended.
                r.seek(rec);
                st = {rec, marker_layout};
                continue;
            }
            int32_t time = r.i32();
            if (time == 2147483647) time = 0;
            uint8_t flags = r.byte();
            if (flags > 15 || time < 0 || lat > (1 << 30) || lat < -(1 << 30)) {
                st.off = rec;
                return Step::Damage;
            }
            std::string text;
            int16_t alt = -32768;
            if (st.lay != old_layout) {
                if (!r.text_length_ok()) {
                    st.off = rec;
                    // A negative length is damage; one beyond the end a cut file.
                    if (r.left() >= 2) {
                        auto n = static_cast<int16_t>(static_cast<uint16_t>(
                            static_cast<uint8_t>(b[r.pos()]) |
                            (static_cast<uint8_t>(b[r.pos() + 1]) << 8)));
                        if (n < 0) return Step::Damage;
                    }
                    return Step::Truncated;
                }
                text = r.text();
                if (st.lay == marker_layout) alt = r.i16();
            }
            if (p) {
                p->lat = lat;
                p->lon = lon;
                p->time = time;
                p->flags = flags;
                p->text = std::move(text);
                p->alt = alt;
            }
            st.off = r.pos();
            return Step::Point;
        }
    } catch (const BinTruncated& e) {
        st.off = e.at;
        return Step::Truncated;
    }
}

// Reads from the first record with the switch index sw (-1 none) without keeping the points.
// Returns the step that ended the read; n the points read; st where it ended.
Step pass(std::string_view b, size_t first, int16_t version, int32_t sw, int32_t& n, State& st,
          Layout& fault_layout) {
    st = {first, layout_of(version)};
    n = 0;
    for (;;) {
        if (n == sw) st.lay = text_layout;
        Step s = step(b, st, nullptr);
        if (s != Step::Point) {
            fault_layout = st.lay;
            return s;
        }
        ++n;
    }
}

size_t header_end(std::string_view b, TDecoded& d) {
    BinReader r(b);
    if (r.left() < 13 || std::memcmp(r.fixed(13).data(), t_magic, 13) != 0) {
        d.fault = 2380;
        return 0;
    }
    d.version = r.i16();
    if (d.version > t_version) {
        d.fault = 2390;
        return 0;
    }
    d.title = r.text();
    return r.pos();
}

// The largest switch index at or below s0 with which the file reads without damage in the
// layouts before 203, or the index at which the search gives up. Memo per (offset, layout) of
// where a chain of records ends: 1 clean end, 2 damage before 203, 3 any other fault.
int32_t repair_switch(std::string_view b, size_t first, int32_t s0) {
    std::vector<uint8_t> memo[3];
    for (auto& m : memo) m.assign(b.size() + 1, 0);
    std::vector<State> chain;
    for (int32_t s = s0; s >= 0; --s) {
        // Records before s are old 13-byte records that already read cleanly.
        State st{first + 13 * static_cast<size_t>(s), text_layout};
        chain.clear();
        uint8_t outcome = 0;
        for (;;) {
            if (st.off <= b.size() && memo[st.lay][st.off]) {
                outcome = memo[st.lay][st.off];
                break;
            }
            chain.push_back(st);
            Step k = step(b, st, nullptr);
            if (k == Step::Point) continue;
            Layout lay = st.lay;
            outcome = k == Step::End ? 1
                      : (lay != marker_layout && (k == Step::Damage || k == Step::Truncated)) ? 2
                                                                                               : 3;
            break;
        }
        for (const State& c : chain) memo[c.lay][c.off] = outcome;
        if (outcome != 2) return s;  // read cleanly, or a fault the repair cannot mend
    }
    return 0;
}
}  // namespace

TPointReader::TPointReader(std::string_view b) : bytes_(b) {
    TDecoded& d = d_;
    size_t first = 0;
    try {
        first = header_end(b, d);
    } catch (const BinTruncated& e) {
        d.truncated = d.head_cut = true;
        d.fault_at = e.at;
        return;
    }
    if (d.fault) return;
    int32_t n = 0;
    State st{};
    Layout lay = old_layout;
    Step s = pass(b, first, d.version, -1, n, st, lay);
    if (s == Step::Damage && lay != marker_layout && d.version < 200) {
        d.switch_index = repair_switch(b, first, n);
    }
    expected_ = static_cast<size_t>(n);
    off_ = first;
    layout_ = layout_of(d.version);
    done_ = false;
}

bool TPointReader::next(TFilePoint& p) {
    if (done_) return false;
    if (n_ == d_.switch_index) layout_ = text_layout;
    State st{off_, static_cast<Layout>(layout_)};
    const Step s = step(bytes_, st, &p);
    off_ = st.off;
    layout_ = st.lay;
    if (s == Step::Point) {
        ++n_;
        return true;
    }
    done_ = true;
    d_.fault_at = st.off;
    if (s == Step::Damage || s == Step::BadMarker)
        d_.fault = 2430;
    else if (s == Step::Truncated)
        d_.truncated = true;
    return false;
}

TDecoded t_decode(std::string_view b) {
    TPointReader r(b);
    TDecoded& d = r.result();
    d.points.reserve(r.points_expected() + 16);
    TFilePoint p;
    while (r.next(p)) d.points.push_back(std::move(p));
    return std::move(d);
}

void t_write_header(std::string& out, const std::string& title) {
    BinWriter w(out);
    w.raw(std::string_view(t_magic, 13));
    w.i16(t_version);
    w.text(title);
}

void t_write_block(std::string& out) {
    BinWriter w(out);
    w.byte('A');
    w.i16(t_version);
}

uint8_t t_flags(int16_t section, bool pause) {
    // A mark beyond 7 would make a flags byte that the reader takes for damage, and every
    // point after it would be lost.
    return static_cast<uint8_t>((track_section_fit(section) << 1) | (pause ? 1 : 0));
}

void t_write_point(std::string& out, const TFilePoint& p) {
    BinWriter w(out);
    w.byte('T');
    w.i32(p.lat);
    w.i32(p.lon);
    w.i32(p.time);
    w.byte(p.flags);
    w.text(p.text);
    w.i16(p.alt);
}

std::string t_head_title(std::string_view head) {
    try {
        BinReader r(head);
        if (r.left() < 13 || std::memcmp(r.fixed(13).data(), t_magic, 13) != 0) return "";
        r.i16();
        return r.text();
    } catch (const BinTruncated&) {
        return "";
    }
}
