/*
 * Edits a route's point list and its three leg lists in step, and writes and reads the clipboard
 * text for copied points. The editing functions first pad the leg lists to one entry per point, so
 * that one index means the same point in all four and whatever lies beyond the point count is
 * surplus to be kept at the end. Moving, reversing and removing run one callback over the four
 * lists through each_list; inserting does its own padding. Parsing undoes what route_clip_body
 * builds, but also accepts a text without leg lists.
 */
#include "routes/route_ops.h"

#include <algorithm>
#include <exception>

#include "frame/lang.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "waypoints/wayp_clip.h"

namespace {
// The leg list padded to one entry per point (n), its surplus kept after them.
std::vector<std::string> padded(const std::vector<std::string>& v, size_t n) {
    std::vector<std::string> out(v);
    if (out.size() < n) out.resize(n);
    return out;
}

// The point count is taken before the first call, because f may shorten the point list. The leg
// lists that follow therefore still get the old count, which tells f where their surplus begins.
template <class F>
void each_list(RoutePoints& l, F f) {
    const size_t n = l.p.size();
    f(l.p, n);
    for (auto* v : {&l.s, &l.c, &l.t}) {
        *v = padded(*v, n);
        f(*v, n);
    }
}
}  // namespace

size_t route_lists_move(RoutePoints& l, size_t from, size_t to, size_t b) {
    const size_t n = l.p.size();
    // An unusable range leaves the lists exactly as they are, without even the padding.
    if (n == 0 || from > to || to >= n) return from;
    b = std::min(b, n);
    // The block's new first index is the number of points outside it that lie before b. Moving
    // points 1 to 2 of five before point 4 counts points 0 and 3 and gives 2; the new order is 0,
    // 3, 1, 2, 4.
    size_t v = 0;
    for (size_t j = 0; j < b; ++j)
        if (j < from || j > to) ++v;
    each_list(l, [&](std::vector<std::string>& e, size_t np) {
        std::vector<std::string> out;
        out.reserve(e.size());
        for (size_t j = 0; j < np; ++j) {
            // When b lies inside the block, the points before the block are already out and the
            // block follows them, so the order stays. Each entry is moved out once, which is why
            // the block is skipped in the line for the other points.
            if (j == b)
                for (size_t k = from; k <= to; ++k) out.push_back(std::move(e[k]));
            if (j < from || j > to) out.push_back(std::move(e[j]));
        }
        if (b >= np)
            for (size_t k = from; k <= to; ++k) out.push_back(std::move(e[k]));
        for (size_t j = np; j < e.size(); ++j) out.push_back(std::move(e[j]));
        e = std::move(out);
    });
    return v;
}

void route_lists_reverse(RoutePoints& l, size_t from, size_t to) {
    if (from >= to || to >= l.p.size()) return;
    each_list(l, [&](std::vector<std::string>& e, size_t) {
        std::reverse(e.begin() + static_cast<std::ptrdiff_t>(from),
                     e.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    });
}

long route_lists_remove(RoutePoints& l, const std::vector<bool>& marked) {
    long first = -1;
    for (size_t j = 0; j < l.p.size() && j < marked.size(); ++j)
        if (marked[j]) {
            first = static_cast<long>(j);
            break;
        }
    if (first < 0) {
        // Even with nothing to remove, the leg lists come back padded to the number of points.
        each_list(l, [](std::vector<std::string>&, size_t) {});
        return -1;
    }
    each_list(l, [&](std::vector<std::string>& e, size_t np) {
        std::vector<std::string> out;
        out.reserve(e.size());
        // Surplus entries (from np on) are kept whatever the flags say, since marked speaks of
        // points.
        for (size_t j = 0; j < e.size(); ++j)
            if (j >= np || j >= marked.size() || !marked[j]) out.push_back(std::move(e[j]));
        e = std::move(out);
    });
    return first;
}

void route_lists_insert(RoutePoints& l, size_t at, const std::vector<std::string>& names,
                        std::vector<std::string> s, std::vector<std::string> k,
                        std::vector<std::string> t) {
    const size_t n = l.p.size(), b = names.size();
    at = std::min(at, n);
    s.resize(b);
    k.resize(b);
    t.resize(b);
    l.p.insert(l.p.begin() + static_cast<std::ptrdiff_t>(at), names.begin(), names.end());
    // n is still the point count before the insertion. Padding to it makes position at exist in a
    // short leg list, and with at equal to n the new entries land between the last point's entry
    // and the surplus.
    auto put = [&](std::vector<std::string>& e, std::vector<std::string>& add) {
        e = padded(e, n);
        e.insert(e.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(add.begin()),
                 std::make_move_iterator(add.end()));
    };
    put(l.s, s);
    put(l.c, k);
    put(l.t, t);
}

std::string route_clip_body(const std::string& waypoint_lines, const std::vector<std::string>& s,
                            const std::vector<std::string>& k, const std::vector<std::string>& t) {
    return waypoint_lines + "\r\n" + dlist_join(s) + "\r\n" + dlist_join(k) + "\r\n" +
           dlist_join(t);
}

bool route_clip_parse(const std::string& body, RouteClip& out, std::string& error) {
    out = RouteClip{};
    error.clear();
    size_t pos = 0;
    const size_t n = body.size();
    // One line: up to CR (a LF after it dropped) or a lone LF.
    auto next_line = [&](std::string& line) {
        size_t e = body.find_first_of("\r\n", pos);
        if (e == std::string::npos) e = n;
        line.assign(body, pos, e - pos);
        pos = e;
        if (pos < n && body[pos] == '\r') ++pos;
        if (pos < n && body[pos] == '\n') ++pos;
    };
    while (pos < n) {
        std::string line;
        next_line(line);
        if (line.empty()) break;
        try {
            // The check works on a copy, so the line stored below stays whole.
            std::string rest = line;
            clip_line_to_wayp(rest);
        } catch (const std::exception& e) {
            error = res_text(3338, std::to_string(out.lines.size() + 1), e.what());
            return false;
        }
        out.lines.push_back(std::move(line));
    }
    if (pos < n) {
        // The three leg lines: each field ends at a TAB or at its line's CR.
        std::string rest = body.substr(pos);
        out.has_legs = true;
        out.s = dlist_split(feld_next(rest, '\t'));
        out.k = dlist_split(feld_next(rest, '\t'));
        out.t = dlist_split(feld_next(rest, '\t'));
        const size_t b = out.lines.size();
        // Nothing but line ends after the empty line: a waypoint text, without legs.
        if (out.s.empty() && out.k.empty() && out.t.empty()) {
            out.has_legs = false;
            return true;
        }
        // Empty entries count too: three points without texts are written as "$$$" and read back
        // as three entries. Three waypoint lines with only two speeds are refused, and the message
        // gets 3 and 2.
        for (const auto* v : {&out.s, &out.k, &out.t})
            if (v->size() != b) {
                error = res_text(3336, std::to_string(b), std::to_string(v->size()));
                return false;
            }
    }
    return true;
}
