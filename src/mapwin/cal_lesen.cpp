// Reading a calibration file into the calibration state and a map record, and the folder update
// that carries a changed projection or stretch over to the other calibration files beside it.
#include <QDir>
#include <QFileInfo>
#include <set>

#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/cal_file.h"
#include "mapwin/cal_panel.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "render/drawing_state.h"
#include "render/zeich_st_link.h"

namespace {

void log_item(const std::string& label, const std::string& value) {
    if (log_on) log_text(log_zones({label, value}));
}

bool best_from_folder() {
    return zeich_st_values.zeigen_k_best == 1;
}

// Base names (folder and name without extension) whose several pictures were reported in this run.
std::set<std::string> several_pictures_told;

// The picture drawn for the calibration file of map k: the picture chosen for it, else the first
// of the .bmp, .jpg and .gif of its base name, as the best-map search takes them.
std::string picture_in_use(const std::string& base, size_t k) {
    // The record's own picture comes before the current one, and either counts only if it has this
    // base name and exists. A k beyond the list gives an empty name, which is skipped.
    for (const std::string& chosen :
         {k < map_list.size() ? map_list[k].image_file : std::string(), map_image_path})
        if (!chosen.empty() && datei_ohne_ext(chosen) == base && file_exists(chosen)) return chosen;
    // The order matters here, as the first hit is the picture named to the user.
    for (const char* ext : {".bmp", ".jpg", ".gif"})
        if (file_exists(base + ext)) return base + ext;
    return "";
}

// The panel's box gets the title in both cases. The map window's two labels show the picture's
// folder and nothing in best-map mode, else the base name and the title.
void titles_set(const std::string& title, const std::string& cal_path) {
    if (CalPanel* p = cal_panel_loaded()) p->karte_titel->SetText(title);
    if (best_from_folder())
        karte_titel23_set(datei_pfad(map_image_path), "");
    else
        karte_titel23_set(datei_name(datei_ohne_ext(cal_path)), title);
}

}  // namespace

// After this the message about several pictures can appear again for each base name.
void cal_lesen_reset() {
    several_pictures_told.clear();
}

// The values are stored even while the form does not exist; its labels are set only if it has been
// created.
void karte_titel23_set(const std::string& titel2, const std::string& titel3) {
    zeich_st_values.karte_titel2 = titel2;
    zeich_st_values.karte_titel3 = titel3;
    if (class zeich_st* f = zeich_st_if_created()) {
        f->karte_titel2->SetText(titel2);
        f->karte_titel3->SetText(titel3);
    }
}

// Reads one calibration into the record map_index and the shared cal_ variables. An empty path_in
// means the current map. cal_state tells the outcome: 1 when the points were not both read, 3 when
// they were. Each item is copied only if its flag says it was read.
void karte_cal_lesen(const std::string& path_in, int16_t map_index) {
    std::string path = path_in;
    if (path.empty()) {
        // Only without a current picture is the last one taken from the settings; otherwise
        // map_cal_path is used as it stands.
        if (map_image_path.empty()) {
            std::string key = ini_lesen("Main", "Last_K0");
            map_image_path = feld_next(key, '|');
            if (map_image_path.empty()) {
                map_cal_path.clear();
                return;
            }
            map_cal_path = datei_ohne_ext(map_image_path) + ".cal";
        }
        path = map_cal_path;
    }
    // A negative index counts as 0, and the list grows to hold the index.
    const auto k = static_cast<size_t>(map_index < 0 ? 0 : map_index);
    if (k >= map_list.size()) map_list.resize(k + 1);
    // Taken after the resize, which may move the records and would leave an earlier reference
    // dangling.
    MapRecord& m = map_list[k];

    cal_state = 0;
    const std::string base = datei_ohne_ext(path);
    int pictures = 0;
    for (const char* ext : {".bmp", ".gif", ".jpg"})
        if (file_exists(base + ext)) ++pictures;
    // Told once in a run for each such set of pictures, naming the one that is drawn.
    if (pictures > 1 && several_pictures_told.insert(base).second)
        msg_box(res_text(4781, datei_name(base), datei_name(picture_in_use(base, k))), mb_ok, "",
                zeich_st_form);

    cal_state = 1;
    // Only the names are cleared. The coordinates of an earlier read stay until new ones replace
    // them, so cal_state has to be looked at before they are used.
    cal_points[0].name.clear();
    cal_points[1].name.clear();
    const bool exists = file_exists(path);
    if (log_on) {
        log_item("karte_cal_lesen filnam_k    ", map_image_path);
        log_item("karte_cal_lesen filnam_k_cal", map_cal_path);
        log_item("karte_cal_lesen t           ", base);
        log_text(log_zones({path, log_num(exists ? -1 : 0)}));
        // For a file that is not found the log lists its folder, to show what does lie there.
        if (!exists) {
            QDir dir(QFileInfo(to_q(path)).absolutePath());
            for (const QString& n : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                log_item("dir", from_q(n));
        }
    }
    // Without a file cal_state stays 1. The border is zeroed, but title, size and projection of
    // the record stay as they were.
    if (!exists) {
        if (CalPanel* p = cal_panel_loaded()) p->karte_titel->SetText(res_text(1330));
        karte_titel23_set(best_from_folder() ? datei_pfad(map_image_path)
                                             : datei_name(map_image_path),
                          "");
        m.border = {0, 0, 0, 0};
        return;
    }

    // The file can vanish or be locked after the test above, so the read has its own failure path.
    const std::optional<std::string> bytes = read_file_bytes(path);
    const CalReadResult r = bytes ? cal_parse(*bytes) : CalReadResult{};
    if (!bytes) {
        msg_box("File not found", mb_critical, res_text(4780), zeich_st_form);
        return;
    }
    if (r.status == CalStatus::WrongHeader) {
        msg_box(res_text(4800, path), mb_critical, "", zeich_st_form);
        return;
    }
    if (r.status == CalStatus::NewerVersion) {
        msg_box(res_text(2390), mb_exclamation, "", zeich_st_form);
        return;
    }
    // What was read before a fault stays applied, item by item in the file's order.
    const CalData& d = r.data;
    if (r.title_read) {
        // An untitled map gets the same text that stands in the panel when there is no file.
        const std::string title = d.title.empty() ? res_text(1330) : d.title;
        m.title = title;
        titles_set(title, path);
        if (log_on) log_item("titel read ", title);
    }
    if (r.size_read) {
        m.width = d.width;
        m.height = d.height;
    }
    for (size_t j = 0; j < static_cast<size_t>(r.points); ++j) cal_points[j] = d.p[j];
    // With one point read, that point is applied but cal_state stays 1, since the fit needs both.
    if (r.points == 2) cal_state = 3;
    if (r.stretch_read) cal_stretch = d.stretch;
    if (r.dpi_read) cal_scan_dpi = d.dpi;
    // Borders and projection are taken only from a complete read; after a fault the record keeps
    // the ones it had.
    if (r.status == CalStatus::Ok) {
        for (size_t i = 0; i < 4; ++i) m.border[i] = d.borders[i];
        m.projection = d.projection;
    } else {
        msg_box(r.fault, mb_critical, res_text(4780), zeich_st_form);
    }
}

// Goes through the other .cal files in the folder of map_cal_path. The questions come once, at the
// first such file, so a folder without others asks nothing. A failure throws out of the loop, and
// the files before it stay rewritten.
void cal_apply_to_folder(bool proj_changed, bool stretch_changed, const std::string& projection) {
    if (!proj_changed && !stretch_changed) return;
    QDir dir(QFileInfo(to_q(map_cal_path)).absolutePath());
    bool asked = false, binary_met = false;
    for (const QString& n : dir.entryList({"*.cal", "*.CAL", "*.Cal"}, QDir::Files, QDir::Name)) {
        const std::string full = from_q(dir.filePath(n));
        // The current map's own file is left out; its caller has just saved it.
        if (full == map_cal_path || from_q(QFileInfo(n).suffix().toLower()) != "cal") continue;
        if (!asked) {
            asked = true;
            // Refusing one question clears only that change; the other may still go ahead. No is
            // the default button.
            if (proj_changed &&
                msg_box(res_text(1225, projection.empty() ? res_text(6350) : projection),
                        mb_yes_no | mb_question | mb_default2, "", zeich_st_form) != id_yes)
                proj_changed = false;
            if (stretch_changed &&
                msg_box(res_text(1226, localise(cal_num1(cal_stretch))),
                        mb_yes_no | mb_question | mb_default2, "", zeich_st_form) != id_yes)
                stretch_changed = false;
            if (!proj_changed && !stretch_changed) return;
        }
        const std::optional<std::string> old = read_file_bytes(full);
        if (!old) throw Fault("Path/File access error");
        bool binary = false;
        const std::string now =
            cal_folder_update(*old, proj_changed, projection, stretch_changed, cal_stretch, binary);
        if (binary && stretch_changed) binary_met = true;
        // Files whose bytes stay the same are not written, among them binary ones when only the
        // stretch changed.
        if (now != *old && !write_file_atomic(full, now)) throw Fault("Path/File access error");
    }
    // Told once after the loop. A stretch of 0 needs no message, because a binary file is read as
    // 0 anyway.
    if (binary_met && cal_stretch != 0) msg_box(res_text(1227), mb_critical, "", zeich_st_form);
}
