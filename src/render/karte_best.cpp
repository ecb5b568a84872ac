#include "render/karte_best.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "app/services.h"
#include "frame/op_state.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/wgs_to_xy.h"

namespace {

struct CacheEntry {
    MapRecord map;
    int16_t posform = 0, datum = 0, proj = 0;
    int64_t size = -1;
    int64_t changed = 0;  // ms since the epoch
};
std::vector<CacheEntry> cal_cache;

void file_stamp(const std::string& path, int64_t& size, int64_t& changed) {
    QFileInfo fi(to_q(path));
    size = fi.exists() ? fi.size() : -1;
    changed = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : 0;
}

// Every ".cal" file of the folder (letter case ignored), in name order.
std::vector<std::string> cal_files_of(const std::string& folder) {
    std::vector<std::string> r;
    QDir d(to_q(folder));
    const QStringList names = d.entryList(QDir::Files, QDir::Name);
    for (const QString& n : names) {
        const std::string name = from_q(n);
        std::string ext = datei_ext(name);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".cal") r.push_back(datei_pfad_name(folder, name));
    }
    return r;
}

float coverage(const MapRecord& m, const Position& sw, const Position& ne) {
    const double w = m.corner_ll.lon, s = m.corner_ll.lat, e = m.corner_ur.lon,
                 n = m.corner_ur.lat;
    const double vw = static_cast<double>(ne.lon) - sw.lon, vh = static_cast<double>(ne.lat) - sw.lat;
    double f = 1;
    if (e < ne.lon) f = (e - sw.lon) / vw;
    if (w > sw.lon) f = f * (ne.lon - w) / vw;
    if (n < ne.lat) f = f * (n - sw.lat) / vh;
    if (s > sw.lat) f = f * (ne.lat - s) / vh;
    return static_cast<float>(f);
}

}  // namespace

store_index karte_best_rank(std::vector<MapRecord>& maps, const Position& sw, const Position& ne,
                            bool by_centre, const Position& centre) {
    for (size_t i = 0; i < maps.size(); ++i) {
        MapRecord& m = maps[i];
        if (m.corner_ll.lon > ne.lon || m.corner_ur.lon < sw.lon || m.corner_ll.lat > ne.lat ||
            m.corner_ur.lat < sw.lat) {
            m.cal_file.clear();
            m.image_file.clear();
            m.score = 0;
            continue;
        }
        if (by_centre) {
            const Position c{nint(m.corner_ll.lat / 2.0 + m.corner_ur.lat / 2.0),
                             nint(m.corner_ll.lon / 2.0 + m.corner_ur.lon / 2.0)};
            float d = 0;
            int16_t dir = 0;
            get_dist_dir(c, centre, d, dir);
            m.score = d < 1e-20f ? 1e20f : 1 / d;
        } else {
            m.score = coverage(m, sw, ne);
        }
        // Insertion step: best first, equal scores keep the listing order.
        MapRecord take = m;
        size_t j = i;
        while (j >= 1 && take.score > maps[j - 1].score) {
            maps[j] = maps[j - 1];
            --j;
        }
        maps[j] = take;
    }
    store_index last = static_cast<store_index>(maps.size()) - 1;
    for (size_t f = 0; f < maps.size(); ++f)
        if (maps[f].cal_file.empty()) {
            last = static_cast<store_index>(f) - 1;
            break;
        }
    maps.resize(static_cast<size_t>(std::max<store_index>(last, 0)) + 1);
    return last;
}

void karte_best(bool score_view) {
    map_last = -1;
    const std::string folder = datei_pfad(map_cal_path);
    const std::vector<std::string> files = cal_files_of(folder);
    for (const std::string& f : files) {
        ++map_last;
        if (static_cast<size_t>(map_last) >= map_list.size()) map_list.resize(static_cast<size_t>(map_last) + 1);
        map_list[static_cast<size_t>(map_last)].cal_file = f;
    }
    for (store_index i = 0; i <= map_last; ++i) {
        MapRecord& m = map_list[static_cast<size_t>(i)];
        const std::string base = datei_ohne_ext(m.cal_file);
        m.image_file.clear();
        for (const char* ext : {".bmp", ".jpg", ".gif"})
            if (file_exists(base + ext)) {
                m.image_file = base + ext;
                break;
            }
    }
    int64_t clock = mono_ms();
    for (store_index i = 0; i <= map_last; ++i) {
        const size_t k = static_cast<size_t>(i);
        int64_t size = 0, changed = 0;
        file_stamp(map_list[k].cal_file, size, changed);
        const bool hit = k < cal_cache.size() && cal_cache[k].map.cal_file == map_list[k].cal_file &&
                         cal_cache[k].datum == geo_cur.datum &&
                         cal_cache[k].posform == geo_cur.posform &&
                         cal_cache[k].proj == projection_mode && cal_cache[k].size == size &&
                         cal_cache[k].changed == changed;
        if (hit) {
            map_list[k] = cal_cache[k].map;
        } else {
            karte_cal_lesen(map_list[k].cal_file, static_cast<int16_t>(i));
            if (cal_state == 3) {
                float scale = 0;
                cal_set(cal_points[0], cal_points[1], scale, static_cast<int16_t>(i));
            }
            cal_cache.resize(k + 1);
            cal_cache[k] = {map_list[k], geo_cur.posform, geo_cur.datum, projection_mode, size,
                            changed};
        }
        if (mono_ms() - clock > 500) {
            op_progress_bar(map_last > 0 ? static_cast<double>(i) / map_last : 1.0);
            do_events();
            if (abort_requested != 0) return;
            clock = mono_ms();
        }
    }
    if (score_view && abort_requested == 0 && map_last >= 0) {
        Position sw, ne;
        xy_to_wgs(0, drawing_height_mm + diag_height_mm, sw, -1);
        xy_to_wgs(drawing_width_mm, 0, ne, -1);
        std::vector<MapRecord> maps(map_list.begin(), map_list.begin() + (map_last + 1));
        map_last = karte_best_rank(maps, sw, ne, best_map_flags[0] != 0, extent_centre);
        map_list = maps;
    }
    op_progress_bar(1.0);
    do_events();
    if (map_list.empty()) map_list.resize(1);
}

void karte_best_reset() {
    cal_cache.clear();
}
