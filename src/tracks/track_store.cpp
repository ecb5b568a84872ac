#include "tracks/track_store.h"

#include <algorithm>
#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "mapwin/services.h"
#include "platform/runtime.h"
#include "tracks/auswert.h"
#include "tracks/track_speed.h"
#include "tracks/zeich_pu.h"

std::vector<TrackPoint> track_points(1);
int32_t track_last = -1;
int32_t track_current = 0;
int16_t track_index_step = 1;
int32_t track_scroll_last = 0;
int32_t track_scroll_max = 0;
int32_t track_range_from = 0;
int32_t track_range_to = 0;
int16_t track_modified = 0;
std::vector<TrackPoint> track_undo(1);
int32_t track_undo_last = -1;

int16_t track_scroll_step(int32_t last) {
    return static_cast<int16_t>((last < 0 ? 0 : last) / 32000 + 1);
}

int32_t track_scroll_maximum(int32_t last, int16_t step) {
    return static_cast<int32_t>(round_even(static_cast<double>(last) / step + 1.0));
}

Position track_pos(int32_t i) {
    const TrackPoint& p = track_points[static_cast<size_t>(i)];
    return {p.lat, p.lon};
}

bool track_same_place(int32_t i, int32_t j) {
    const TrackPoint& p = track_points[static_cast<size_t>(i)];
    const TrackPoint& q = track_points[static_cast<size_t>(j)];
    return p.lat == q.lat && p.lon == q.lon;
}

int32_t get_punkt_index() {
    return track_current;
}

void track_set_point(int32_t index) {
    if (index > track_last) index = track_last;
    if (index < 0) index = 0;
    if (track_last != track_scroll_last) {
        track_scroll_last = track_last;
        track_index_step = track_scroll_step(track_last);
        track_scroll_max = track_scroll_maximum(track_last, track_index_step);
    }
    track_current = index;
    // The scroll bar's Change handler sees the zero step and only records the new value.
    int16_t step = track_index_step;
    track_index_step = 0;
    punkt_index_sync(track_scroll_max,
                     static_cast<int32_t>(round_even(static_cast<double>(index) / step)));
    track_index_step = step;
    // The object layer shows again only after the blink timer has counted down.
    if (blink_objects[0] != 0) {
        blink_objects[0] = 3;
        karte_b_hide();
    }
    auswert();
}

bool track_range_active(int32_t from, int32_t to, int32_t last) {
    return from >= 0 && to >= 1 && from < last && to <= last;
}

bool track_range_active() {
    return track_range_active(track_range_from, track_range_to, track_last);
}

void track_range_hide() {
    if (track_range_to > 0) {
        track_range_from = -track_range_from;
        track_range_to = -track_range_to;
    }
}

int32_t track_append(const TrackPoint& p) {
    // Elements beyond track_last (left by a cleared or shortened track) go, as they always went
    // when the store grew to the new point; the new point is then built in place once, in the
    // room a reader reserved, instead of made empty first and then overwritten.
    const auto n = static_cast<size_t>(track_last + 1);
    if (track_points.size() > n) track_points.resize(n);
    TrackPoint& q = track_points.emplace_back(p);
    q.draw_x = q.draw_y = q.diag_x = 0;
    q.line_colour = 0;
    q.value = 0;
    return ++track_last;
}

void track_reserve(size_t more) {
    const size_t before = track_points.capacity();
    track_points.reserve(static_cast<size_t>(track_last + 1) + more);
#ifdef __linux__
    // Only a fresh block of several huge pages: the advice covers the whole 2-MB pages inside it
    // (a hint; the system may refuse it, and the points are the same either way).
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const size_t bytes = track_points.capacity() * sizeof(TrackPoint);
    if (track_points.capacity() != before && bytes >= 4 * huge) {
        const auto from = reinterpret_cast<uintptr_t>(track_points.data());
        const uintptr_t first = (from + huge - 1) & ~(huge - 1);
        const uintptr_t end = (from + bytes) & ~(huge - 1);
        if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
}

void track_fit() {
    if (track_last >= 0) track_points.resize(static_cast<size_t>(track_last) + 1);
}

void track_clear() {
    track_last = -1;
    track_range_from = track_range_to = 0;
}

void track_clear_draw_cache() {
    for (auto& p : track_points) p.draw_x = 0;
}

int32_t track_mean_time(int32_t from, int32_t to) {
    int32_t groups = 0, group_start = 0, last = 0;
    for (int32_t j = std::max(from, 0); j <= to && j <= track_last; ++j) {
        const int32_t t = track_points[static_cast<size_t>(j)].time;
        if (t <= 0 || t == 2147483647) continue;
        if (groups == 0 || static_cast<int64_t>(t) - group_start >= 1500) {
            ++groups;
            group_start = t;
        }
        last = t;
    }
    if (groups == 0) return 0;
    return -(last / 86400 * 86400) - groups;
}

void track_store_reset() {
    track_points.assign(1, TrackPoint{});
    track_last = -1;
    track_current = 0;
    track_index_step = 1;
    track_scroll_last = 0;
    track_scroll_max = 0;
    track_range_from = track_range_to = 0;
    track_modified = 0;
    track_undo.assign(1, TrackPoint{});
    track_undo_last = -1;
    track_legs_reset();
}
