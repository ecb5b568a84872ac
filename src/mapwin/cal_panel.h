// The calibration frame `zeich_cal` of the drawing control panel: the map title, the two
// reference points (picture spot, coordinates in the main window's position format and datum,
// the waypoint they came from), the coupling of point 2 to point 1, the y stretch, projection and
// scan resolution, the live check labels, and the buttons OK, preview and cancel. It is its own
// widget; the drawing panel hosts it and shows it only while a calibration runs.
//
// The calibration commands (calibrate, open a map) and the procedures the map window calls
// (cal_changed, cal_vorschau, cal_check) are module-level functions below.
#pragma once
#include <QWidget>
#include <array>
#include <string>

#include "geo/geo.h"
#include "platform/controls.h"

class CalPanel : public QWidget {
    Q_OBJECT
  public:
    explicit CalPanel(QWidget* parent = nullptr);

    TextBox* karte_titel;
    std::array<Label*, 2> Punkt_l;
    CheckBox* fest;
    Label* Bezeichnung3;
    std::array<Label*, 2> x, y;  // picture position "value/size" of point j
    Label *T_zone, *T_lon, *T_lat;
    std::array<TextBox*, 2> zone, lon, lat;
    Label* kopiert;
    std::array<ComboBox*, 2> wayp;
    std::array<Label*, 2> kom;
    Label *Label1, *dehn_t;
    ScrollBar* dehn_w;  // y stretch in tenths of a percent, -700..1500
    Label* Label3;
    ComboBox* Proj;
    Frame* Rahmen2;
    std::array<Label*, 5> Tip;
    ComboBox* scanres;
    CheckBox *zeigen_pend, *zeigen_cal_w, *zeigen_cal_t, *zeigen_cal_g;
    std::array<CommandButton*, 3> cal_ok;  // OK, preview, cancel

    // Members of the drawing panel that the calibration keeps here.
    int16_t cal_wayp_busy = 0;         // -1 while a waypoint's coordinates are written
    int16_t cal_wayp_select_busy = 0;  // -1 while the calibrate command selects a waypoint
    float cal_fest_offset[2] = {0, 0};
    std::string cal_start_projection;
    float cal_start_stretch = 0;
    bool question_4315_ok = false;  // question 4315 answered OK while the panel is loaded
    int16_t select_all_pending = 0;

    void lat_change(int j);
    void wayp_Click(int j);
    void fest_Click();
    void cal_ok_Click(int index);
    void dehn_w_Change();
    // The stretch beside the bar: its value in percent, or text 5630 for none; yellow beyond 5 %.
    void dehn_show();

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void key_filter(int j, bool is_lat, int& key);
    Label* add_label(const char* name, const std::string& tag, double l, double t, double w,
                     double h);
    void make_title();
    void make_points();
    void make_fit_controls();
    void make_tips();
    void make_show_boxes();
    void make_buttons();
};

// The panel, made on first use; null before (the calibration file reader fills its title).
CalPanel* cal_panel();
CalPanel* cal_panel_loaded();
void cal_panel_reset();
// Forgets which sets of pictures of one name were reported (the reading of calibration files).
void cal_lesen_reset();

// Program-wide calibration state of the panel.
extern std::string cal_last_path;   // calibration file at the last press of a calibration button
extern int16_t cal_edit_state;      // -1 set-up, 0 unchanged, 1 changed, 2 previewed
extern Position cal_panel_pos[2];   // positions of the points as the panel last set them
extern int16_t cal_preview_pending; // -1: the blink timer's next tick previews

// A waypoint box's text that says the point was typed rather than taken from a waypoint: text
// 6370 in any language, also in the angle brackets of a name read back from a calibration file
// (the file keeps the text of the language the point was saved in).
bool cal_typed_mark(const std::string& text);

// The leading number of field 1 (picture position) or 2 (picture size) of a point's "value/size"
// label x(j) or y(j); a decimal comma reads as a point.
double cal_label_field(const Label* l, int field);
// Map 0's picture corners (lower left x0, y0; upper right x1, y1) in drawing millimetres, where
// the last drawing placed them.
struct PicCorners {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
PicCorners cal_pic_corners();

// Marks the calibration as changed and arranges the automatic preview.
void cal_changed();
// Takes the panel's points into cal_points and draws the preview.
void cal_vorschau();
// The live check: fit of the panel's points, rotation, pixel scale and map scale in the check
// labels, OK enabled only for a plausible fit.
void cal_check();
// The calibrate command and the map open command of the panel's map menu (i 0 folder, 1 map).
void karte_kalibrieren_Click();
void karte_oeffnen_Click(int i);
// Ends a calibration without saving (open a map, close the panel, change of position format).
void cal_abort();
// Writes the projection or the stretch into the other calibration files of the map's folder,
// after asking.
void cal_apply_to_folder(bool proj_changed, bool stretch_changed, const std::string& projection);
