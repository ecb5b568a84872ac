#include "render/label_place.h"

#include <cmath>
#include <vector>
#ifdef __SSE__
#include <xmmintrin.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/runtime.h"

namespace {
// The nearest cell, halves to even (the processor's conversion rounds so in its default mode).
int cell(float c) {
#ifdef __SSE__
    return _mm_cvt_ss2si(_mm_set_ss(c));
#else
    return static_cast<int>(std::lrint(c));
#endif
}

struct Candidate {
    float dx, dy;
    bool left;
};

// The offsets of the candidates at distance i: right of the anchor (r), left of it (l, the box's
// left edge) and above it (up, the box's top edge); below it is r again.
struct Offsets {
    float r, l, up;
};
Offsets offsets(float i, float w, float h) {
    return {i + 1, -(w + 1 + i), -(h + i + 1)};
}

// Candidate k (0..11) of the twelve at one distance, in the order they are tried.
Candidate candidate(int k, const Offsets& o, float w, float h) {
    switch (k) {
        case 0: return {o.r, 0, false};
        case 1: return {o.r, -h, false};
        case 2: return {o.l, 0, true};
        case 3: return {o.l, -h, true};
        case 4: return {0, o.r, false};
        case 5: return {-w, o.r, true};
        case 6: return {0, o.up, false};
        case 7: return {-w, o.up, true};
        case 8: return {o.r, o.r, false};
        case 9: return {o.r, o.up, false};
        case 10: return {o.l, o.r, true};
        default: return {o.l, o.up, true};
    }
}

// Whether any cell of the box with its 1-mm margin holds something. The cells are those of
// columns cell(xx) for xx = bx - 1, bx, ... up to bx + w + 1 and rows cell(yy) likewise, leaving
// out the anchor's own column and row (xx == x, yy == y), where the point's own symbol lies.
// With busy bits the box's first column is tested while its rows are gathered, then its first
// row, then the rest: on a crowded map a box whose first cell is free mostly meets an occupied
// cell in its first column or row (the edge of the free spot it reaches into).
bool box_busy(const GridLayer& g, float x, float y, float bx, float by, float w, float h) {
    constexpr int most_rows = 64, most_columns = 64;
    const uint64_t* rows[most_rows];
    int n = 0;
    if (g.busy.origin) {
        float x0 = bx - 1;
        if (x0 == x) x0 += 1;
        const bool first_column = x0 <= bx + w + 1;
        const int c0 = cell(x0) + 2;
        const std::ptrdiff_t word0 = c0 / 64;
        const uint64_t bit0 = uint64_t{1} << (c0 % 64);
        for (float yy = by - 1; yy <= by + h + 1 && n <= most_rows; yy += 1) {
            if (yy == y) continue;
            if (n < most_rows) {
                rows[n] = g.busy.origin + (cell(yy) + 2) * g.busy.words;
                if (first_column && (rows[n][word0] & bit0)) return true;
            }
            ++n;
        }
    }
    if (g.busy.origin && n <= most_rows) {
        if (n == 0) return false;
        std::ptrdiff_t words[most_columns];
        uint64_t bits[most_columns];
        int m = 0;
        for (float xx = bx - 1; xx <= bx + w + 1; xx += 1) {
            if (xx == x) continue;
            const int c = cell(xx) + 2;
            const std::ptrdiff_t word = c / 64;
            const uint64_t bit = uint64_t{1} << (c % 64);
            if (rows[0][word] & bit) return true;
            if (m < most_columns) {
                words[m] = word;
                bits[m] = bit;
            }
            ++m;
        }
        if (m <= most_columns) {
            // The columns as masks of at most two neighbouring words: the rest of the box is
            // then one or two tests a row. (The first column is in the masks again; its cells
            // were found free above.)
            const std::ptrdiff_t w0 = words[0];
            uint64_t mask[2] = {0, 0};
            bool near = true;
            for (int j = 0; j < m && near; ++j) {
                const std::ptrdiff_t d = words[j] - w0;
                if (d == 0 || d == 1)
                    mask[d] |= bits[j];
                else
                    near = false;
            }
            if (near) {
                for (int k = 1; k < n; ++k)
                    if ((rows[k][w0] & mask[0]) || (mask[1] && (rows[k][w0 + 1] & mask[1])))
                        return true;
                return false;
            }
            for (int k = 1; k < n; ++k)
                for (int j = 1; j < m; ++j)
                    if (rows[k][words[j]] & bits[j]) return true;
            return false;
        }
        for (float xx = bx - 1; xx <= bx + w + 1; xx += 1) {
            if (xx == x) continue;
            const int c = cell(xx) + 2;
            const std::ptrdiff_t word = c / 64;
            const uint64_t bit = uint64_t{1} << (c % 64);
            for (int k = 1; k < n; ++k)
                if (rows[k][word] & bit) return true;
        }
        return false;
    }
    for (float xx = bx - 1; xx <= bx + w + 1; xx += 1) {
        for (float yy = by - 1; yy <= by + h + 1; yy += 1) {
            if (xx == x || yy == y) continue;
            if (g.at(cell(xx), cell(yy)) != 0) return true;
        }
    }
    return false;
}

#ifndef __SSE2__
// What candidate_cost finds first for most candidates on a crowded map, tested without the rest
// of it: the box with its margin outside the drawing, or its first cell occupied. Either makes
// the cost above 0, as candidate_cost would give it.
bool candidate_refused(const GridLayer& g, float x, float y, float w, float h, const Candidate& c) {
    const float bx = x + c.dx, by = y + c.dy;
    if (bx - 1 < 0 || bx + w + 1 > static_cast<float>(g.x_hi - 2) || by - 1 < 0 ||
        by + h + 1 > static_cast<float>(g.y_hi - 2))
        return true;
    if (!g.busy.origin) return false;
    float xx = bx - 1, yy = by - 1;
    if (xx == x) xx += 1;
    if (yy == y) yy += 1;
    return xx <= bx + w + 1 && yy <= by + h + 1 && g.busy.test(cell(xx), cell(yy));
}
#endif

// Which of the twelve candidates c (those of one distance) candidate_cost would refuse at once,
// one bit each (bit k for c[k]): the box with its margin outside the drawing, or its first cell
// occupied. On a crowded map nearly every label tries all candidates of every distance in vain,
// and these tests were most of the search: with SSE they run for four candidates at once, in the
// same single-precision steps and with the processor's rounding to the nearest cell that cell()
// uses, so that each answer is the one the candidate's own test gives.
unsigned refused_candidates(const GridLayer& g, float x, float y, float w, float h,
                            const Offsets& o) {
    unsigned refused = 0;
#ifdef __SSE2__
    const __m128 vx = _mm_set1_ps(x), vy = _mm_set1_ps(y), vw = _mm_set1_ps(w),
                 vh = _mm_set1_ps(h), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 xmax = _mm_set1_ps(static_cast<float>(g.x_hi - 2));
    const __m128 ymax = _mm_set1_ps(static_cast<float>(g.y_hi - 2));
    // The offsets of candidate() four at a time.
    const __m128 dxs[3] = {_mm_setr_ps(o.r, o.r, o.l, o.l), _mm_setr_ps(0, -w, 0, -w),
                           _mm_setr_ps(o.r, o.r, o.l, o.l)};
    const __m128 dys[3] = {_mm_setr_ps(0, -h, 0, -h), _mm_setr_ps(o.r, o.r, o.up, o.up),
                           _mm_setr_ps(o.r, o.up, o.r, o.up)};
    for (int q = 0; q < 3; ++q) {
        const __m128 bx = _mm_add_ps(vx, dxs[q]);
        const __m128 by = _mm_add_ps(vy, dys[q]);
        const __m128 left = _mm_sub_ps(bx, one), top = _mm_sub_ps(by, one);
        const __m128 right = _mm_add_ps(_mm_add_ps(bx, vw), one);
        const __m128 bottom = _mm_add_ps(_mm_add_ps(by, vh), one);
        const __m128 outside =
            _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(left, zero), _mm_cmpgt_ps(right, xmax)),
                      _mm_or_ps(_mm_cmplt_ps(top, zero), _mm_cmpgt_ps(bottom, ymax)));
        unsigned out = static_cast<unsigned>(_mm_movemask_ps(outside));
        if (g.busy.origin && out != 0xF) {
            // The box's first cell, one further where it is the anchor's column or row.
            const __m128 xx = _mm_add_ps(left, _mm_and_ps(_mm_cmpeq_ps(left, vx), one));
            const __m128 yy = _mm_add_ps(top, _mm_and_ps(_mm_cmpeq_ps(top, vy), one));
            const unsigned inside = static_cast<unsigned>(
                _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(xx, right), _mm_cmple_ps(yy, bottom))));
            // Inside the drawing both cells are at least 0: their bits by unsigned steps.
            alignas(16) int32_t cx[4], cy[4];
            const __m128i two = _mm_set1_epi32(2);
            _mm_store_si128(reinterpret_cast<__m128i*>(cx),
                            _mm_add_epi32(_mm_cvtps_epi32(xx), two));
            _mm_store_si128(reinterpret_cast<__m128i*>(cy),
                            _mm_add_epi32(_mm_cvtps_epi32(yy), two));
            for (unsigned todo = inside & ~out & 0xFu; todo != 0; todo &= todo - 1) {
                const unsigned j = static_cast<unsigned>(__builtin_ctz(todo));
                const auto col = static_cast<uint32_t>(cx[j]);
                const uint64_t word =
                    g.busy.origin[static_cast<std::ptrdiff_t>(cy[j]) * g.busy.words + (col >> 6)];
                if ((word >> (col & 63)) & 1) out |= 1u << j;
            }
        }
        refused |= out << (4 * q);
    }
#else
    for (int k = 0; k < 12; ++k)
        if (candidate_refused(g, x, y, w, h, candidate(k, o, w, h))) refused |= 1u << k;
#endif
    return refused;
}

// The distance tried after i: about 1.3 times i, at least i + 1. The distances of a search come
// from a table (a label tries some twenty of them, and a crowded map has tens of thousands of
// labels that try them all).
int next_distance_of(int i) {
    const int next = static_cast<int>(round_even(i * 1.3));
    return next == i ? i + 1 : next;
}
int next_distance(int i) {
    constexpr int table_size = 4096;
    static const std::vector<int> table = [] {
        std::vector<int> t(table_size);
        for (int k = 0; k < table_size; ++k) t[static_cast<size_t>(k)] = next_distance_of(k);
        return t;
    }();
    return i >= 0 && i < table_size ? table[static_cast<size_t>(i)] : next_distance_of(i);
}

float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Cost of one candidate; 0 accepts it. Sets the leader's end.
long candidate_cost(const GridLayer& g, float x, float y, float w, float h, int i,
                    const Candidate& c, float& cx, float& cy) {
    const int xmax = g.x_hi - 2, ymax = g.y_hi - 2;
    const float bx = x + c.dx, by = y + c.dy;
    if (bx - 1 < 0 || bx + w + 1 > static_cast<float>(xmax) || by - 1 < 0 ||
        by + h + 1 > static_cast<float>(ymax))
        return 1000;
    if (box_busy(g, x, y, bx, by, w, h)) return 1;
    long sum = 0;
    cx = bx + (c.left ? w : 0);
    cy = by + (c.dy < 0 ? h : 0);
    if (i == 0) return 0;
    const float sx = sign(cx - x), sy = sign(cy - y);
    auto inside = [&](float px, float py) {
        return px >= 0 && px <= static_cast<float>(xmax) && py >= 0 &&
               py <= static_cast<float>(ymax);
    };
    auto cost_at = [&](float px, float py) { return static_cast<long>(g.at(cell(px), cell(py))); };
    auto through = [](float v, float end, float s) { return s > 0 ? v <= end : v >= end; };
    if (std::fabs(cx - x) <= 0.5f) {
        for (float yy = y + sy; through(yy, cy, sy); yy += sy) {
            if (!inside(x, yy)) return 1000;
            sum += cost_at(x, yy) + cost_at(x + 1, yy) + cost_at(x - 1, yy);
            if (sum > i) return sum;
        }
    } else if (std::fabs(cy - y) <= 0.5f) {
        for (float xx = x + sx; through(xx, cx, sx); xx += sx) {
            if (!inside(xx, y)) return 1000;
            sum += cost_at(xx, y) + cost_at(xx, y + 1) + cost_at(xx, y - 1);
            if (sum > i) return sum;
        }
    } else {
        float yy = y + sy;
        for (float xx = x + sx; through(xx, cx, sx); xx += sx) {
            if (!inside(xx, yy)) return 1000;
            sum += cost_at(xx, yy) + cost_at(xx + 1, yy) + cost_at(xx - 1, yy) +
                   cost_at(xx, yy + 1) + cost_at(xx, yy - 1);
            if (sum > i) return sum;
            yy += sy;
        }
    }
    return 0;
}
}  // namespace

LabelSpot label_search(const GridLayer& cost, float x, float y, float w, float h, float hl,
                       int mode, float drawing_height, bool overlap) {
    LabelSpot s;
    int i = mode == 2 ? cell(hl) : 0;
    const float limit = mode <= 0 ? hl : 0.9f * drawing_height;
    if (static_cast<float>(i) > limit) {
        // Nothing to try: the label stands on its anchor.
        s.drawn = true;
        s.bx = x;
        s.by = y;
        return s;
    }
    for (; static_cast<float>(i) <= limit;) {
        const Offsets o = offsets(static_cast<float>(i), w, h);
        const unsigned refused = refused_candidates(cost, x, y, w, h, o);
        for (unsigned todo = ~refused & 0xFFFu; todo != 0; todo &= todo - 1) {
            const Candidate k = candidate(__builtin_ctz(todo), o, w, h);
            float cx = 0, cy = 0;
            if (candidate_cost(cost, x, y, w, h, i, k, cx, cy) == 0) {
                s.drawn = true;
                s.left = k.left;
                s.distance = i;
                s.bx = x + k.dx;
                s.by = y + k.dy;
                s.cx = cx;
                s.cy = cy;
                return s;
            }
        }
        i = next_distance(i);
    }
    if (mode == 2 && overlap) {
        s.drawn = true;
        s.forced = true;
        s.bx = x + 1;
        s.by = y;
    }
    return s;
}

void label_grid_enter(const GridLayer& cost, const HitLayer& hit, float bx, float by, float w,
                      float h, store_index wayp) {
    const int xmax = cost.x_hi - 2, ymax = cost.y_hi - 2;
    for (float xx = bx - 1; xx <= bx + w + 1; xx += 1) {
        const int cx = cell(xx);
        if (cx < 0 || cx > xmax) continue;
        for (float yy = by; yy <= by + h + 1; yy += 1) {
            const int cy = cell(yy);
            if (cy < 0 || cy > ymax) continue;
            int16_t& c = cost.at(cx, cy);
            if (c < INT16_MAX) c = static_cast<int16_t>(c + 1);
            if (cost.busy.origin) cost.busy.mark(cx, cy);
            if (wayp >= 0) hit.at(cx, cy) = wayp + 1;
        }
    }
}

std::string label_split_description(const std::string& d) {
    const int n = static_cast<int>(d.size());
    if (n < 20) return d;
    const int m = n / 2;
    int split = m;
    for (int k = 0; k <= m - 6; ++k) {
        if (d[static_cast<size_t>(m - k - 1)] == ' ') {
            split = m - k;
            break;
        }
        if (d[static_cast<size_t>(m + k - 1)] == ' ') {
            split = m + k;
            break;
        }
    }
    const size_t sp = static_cast<size_t>(split);
    const size_t from = d[sp - 1] == ' ' ? sp : sp - 1;
    return d.substr(0, sp - 1) + "\t" + d.substr(from);
}

std::string label_split_track_text(const std::string& t) {
    if (t.size() <= 20) return t;
    std::string s = t;
    const int n = static_cast<int>(s.size());
    for (int k = 0; k < 20; ++k) {
        const int pos[2] = {20 - k, 20 + k};
        for (int p : pos) {
            if (p >= 1 && p <= 39 && p <= n && s[static_cast<size_t>(p - 1)] == ' ') {
                s[static_cast<size_t>(p - 1)] = '\t';
                return s;
            }
        }
    }
    return s.substr(0, 20) + "\t" + s.substr(20);
}
