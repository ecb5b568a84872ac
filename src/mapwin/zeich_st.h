// The drawing control panel: the tool window that steers the map window. Its controls hold the
// drawing settings (what is shown and how, the overview extent, the scale mode and sheets); the
// drawing pass and the track code read them here directly. Its draw and print buttons start the
// drawing pass; it hosts the task frames that take the place of its option frames while they run:
// track editing (zeich_pu), live position (zeich_pos) and map calibration (zeich_cal).
//
// Controls and menu entries are public members under their own names (ASCII spelling: Massstab_akt,
// Massstab_feld, schliess, ueber); their Tag holds their text numbers. Places are twips on the client
// area below the menu bar. The form is built in src/mapwin/zeich_st*.cpp; the layers below reach
// it through mapwin/services.h.
//
// Every check box of the panel holds 0 clear, 1 ticked or 2 greyed; setting a value from code runs
// the same rule as the user's click (the display rules are wired when the form is built).
#pragma once
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"

class QMenu;
class QAction;
class zeich_pu;

class zeich_st : public QMainWindow {
    Q_OBJECT
  public:
    explicit zeich_st(QWidget* parent = nullptr);
    ~zeich_st() override;

    // ---- Window handlers ----
    void Form_Load();      // once per run, by the accessor zeich_st()
    void Form_Activate();  // every time the panel becomes the active window
    void Form_KeyUp(int key, int shift);
    void Form_MouseMove();  // the hover raise (also for the frames that share it)
    // A file list dropped on the window, Rahmen1 or Rahmen4 (only the first file counts).
    void Form_OLEDragDrop(const std::vector<std::string>& files);
    // Drop effect for a dragged file list: 1 copy when the first name ends in ".t", else 0.
    static int drop_effect(const std::vector<std::string>& files);
    void schliess_Click();
    // Draw (0) or print (1); also called by the hand drawing command.
    void OK_Click(int index);
    void OK_alle_Click();
    void hilf_Click(int index);
    void font_s_Click();
    void st_sel_Click(int index);
    void Routen_m_Click();
    void Routen_m_DblClick();
    // The settings-change step shared by the option handlers: 1 orientation to automatic in the
    // overview when quer_auto is ticked, 2 print offer withdrawn, 3 drawing_settings_changed.
    void settings_changed(bool orientation = true, bool offer = true, bool changed = true);

    // ---- Form variables ----
    int16_t live_stop = 0;         // -1 asks a running live position to end
    int32_t rec_seconds = 0;       // recording interval of the live position (0 none)
    float play_speed_value = 1;    // > 0 s per point, 0 as fast as possible, < 0 -time-lapse
    int16_t select_all_pending = 0;  // the next click in a text field selects its text

    // ---- Controls: top ----
    QWidget* client = nullptr;  // the client area below the menu bar; controls' container
    Label* filnam = nullptr;
    TextBox* track_titel = nullptr;

    // ---- Rahmen1: layers and their option frames ----
    Frame* Rahmen1 = nullptr;
    CheckBox* zeigen_w = nullptr;     // waypoints
    CheckBox* zeigen_r = nullptr;     // routes
    CheckBox* zeigen_t = nullptr;     // track
    CheckBox* zeigen_diag = nullptr;  // profile diagram (enabled while zeigen_t is ticked)
    CheckBox* zeigen_k = nullptr;     // map picture
    CheckBox* zeigen_g = nullptr;     // coordinate grid
    CommandButton* Edit_t = nullptr;  // opens the Edit Track frame (visible while zeigen_t)

    // Waypoint frame (also shown for routes)
    Frame* Rahmen_w = nullptr;
    CheckBox* zeigen_wm = nullptr;   // only marked waypoints
    CheckBox* Zeigen_wn = nullptr;   // name (2: by display mode)
    CheckBox* zeigen_wk = nullptr;   // description (2: by display mode)
    CheckBox* zeigen_wc = nullptr;   // coordinates
    CheckBox* zeigen_wkd = nullptr;  // coordinates and description only when printing
    CheckBox* zeigen_wd = nullptr;   // date
    CheckBox* Zeigen_ws = nullptr;   // symbol (only with symbol support)
    CheckBox* zeigen_wss = nullptr;  // name and description by display mode

    // Route frame
    Frame* Rahmen_r = nullptr;
    CheckBox* zeigen_rn = nullptr;    // route names
    CheckBox* zeigen_rt = nullptr;    // instructions (point texts)
    CheckBox* zeigen_rd = nullptr;    // leg durations
    CheckBox* zeigen_rs = nullptr;    // leg distances
    CheckBox* zeigen_rz = nullptr;    // per leg (visible with rd or rs)
    CheckBox* zeigen_rsum = nullptr;  // running sums (visible with rd or rs)
    CheckBox* zeigen_rm = nullptr;    // only the routes selected in Routen_m
    ListBox* Routen_m = nullptr;      // multi-select, one entry per route, in route order
    std::array<QWidget*, 5> route_farbe{};  // colour swatches beside the visible rows
    std::array<QFrame*, 3> Linie{};         // Linie4, Linie5, Linie6: bracket of rz and rsum

    // Track frame
    Frame* Rahmen_t = nullptr;
    CheckBox* zeigen_p = nullptr;     // single points
    CheckBox* zeigen_txt = nullptr;   // track point texts
    CheckBox* zeigen_meil = nullptr;  // milestones
    TextBox* meil_feld = nullptr;     // milestone interval (distance unit)
    Label* meil_e = nullptr;          // unit label
    CheckBox* zeigen_mg = nullptr;    // milestones with speed
    CheckBox* zeigen_zeit = nullptr;  // time marks
    TextBox* zeit_feld = nullptr;     // time-mark interval, minutes
    Label* zeit_e = nullptr;          // "min"
    std::array<OptionButton*, 2> zeigen_uhr{};  // 0 clock time, 1 duration
    OptionGroup zeigen_uhr_grp;
    CheckBox* zeigen_uhrp = nullptr;  // durations with pauses
    Label* Label2 = nullptr;          // caption of Lfarbe_sel
    ComboBox* Lfarbe_sel = nullptr;   // line colouring criterion 0..4
    std::array<TextBox*, 2> Lfarbe_schwelle{};  // lower, upper threshold
    std::array<Label*, 3> Lfarbe_f{};           // legend colour boxes (click cycles the colour)

    // Diagram frame
    Frame* Rahmen_diag = nullptr;
    ComboBox* zeigen_diag_y = nullptr;  // quantity: speed, altitude, vertical speed, slope
    ComboBox* zeigen_diag_x = nullptr;  // x axis
    CheckBox* zeigen_diag_w = nullptr;  // waypoint marks
    CheckBox* zeigen_diag_p = nullptr;  // with pauses
    CheckBox* zeigen_diag_zoom = nullptr;  // zoomed to the marked range

    // Map frame
    Frame* rahmen_k = nullptr;
    CheckBox* zeigen_k_w = nullptr;      // white rims over the map
    CheckBox* zeigen_k_b = nullptr;      // blinking objects
    CheckBox* zeigen_k_best = nullptr;   // best map of the folder
    CheckBox* zeigen_k_best4 = nullptr;  // several maps at once (caption text 5926)
    ScrollBar* Hell = nullptr;           // brightness -2..9
    Label* Hell_anz = nullptr;
    TextBox* karte_titel2 = nullptr;  // map title lines of the info block
    TextBox* karte_titel3 = nullptr;

    // ---- Rahmen4: scale, orientation, overview sources, sheets ----
    Frame* Rahmen4 = nullptr;
    std::array<OptionButton*, 3> Massstab_akt{};  // 0 overview, 1 fixed scale, 2 zoom and pan
    OptionGroup Massstab_akt_grp;
    TextBox* Massstab_feld = nullptr;  // "1 : n"
    CheckBox* quer = nullptr;          // 0 portrait, 1 landscape, 2 automatic
    CheckBox* quer_auto = nullptr;
    Label* Bertext = nullptr;  // heads the overview sources
    CheckBox* gesamt_w = nullptr;
    CheckBox* gesamt_wm = nullptr;
    CheckBox* gesamt_r = nullptr;
    CheckBox* gesamt_t = nullptr;
    CheckBox* gesamt_k = nullptr;
    ScrollBar* blatt_x = nullptr;  // sheet offsets in tenths of a sheet
    ScrollBar* blatt_y = nullptr;
    Label* blatt_x_num = nullptr;
    Label* blatt_y_num = nullptr;
    CheckBox* ueber = nullptr;  // labels may overlap (shown by the drawing pass)

    // ---- Bottom ----
    CommandButton* schliess = nullptr;
    std::array<CommandButton*, 2> OK{};  // 0 draw (default button), 1 print (hidden at design)
    CheckBox* OK_alle = nullptr;         // print all sheets (hidden at design)
    CheckBox* OK_leer = nullptr;         // print empty sheets too (visible while OK_alle is 1)

    // ---- Task frames over Rahmen1 ----
    class zeich_pu* zeich_pu = nullptr;  // the Edit Track frame (src/tracks), placed in the panel
    QWidget* zeich_cal = nullptr;  // the calibration frame (the map window's calibration panel)
    Frame* zeich_pos = nullptr;    // live position
    Label* pos_pos = nullptr;      // in zeich_pos: the position text
    CommandButton* pos_ok = nullptr;  // in zeich_pos: ends the live position
    ComboBox* rec_interv = nullptr;   // in zeich_pos: recording interval
    // Playback, in the Edit Track frame
    CommandButton* play = nullptr;
    ComboBox* play_speed = nullptr;
    Label* play_stat = nullptr;

    // ---- Menu bar ----
    QMenu* datei = nullptr;
    QAction* Track_datei_lesen = nullptr;
    std::array<QAction*, 3> Track_Datei_speich{};  // 0 save, 1 save as, 2 separator
    QAction* m_hand = nullptr;                     // hand drawing
    QMenu* gar = nullptr;
    QAction* Track_Garmin_lesen = nullptr;
    QAction* Track_Garmin_Speichern = nullptr;
    QAction* akt_pos = nullptr;  // live position (checked while it runs)
    QAction* gar_off = nullptr;
    QMenu* kart = nullptr;
    std::array<QAction*, 2> karte_oeffnen{};  // 0 a map folder, 1 a single map
    QAction* karte_kalibrieren = nullptr;
    QMenu* opt = nullptr;
    QAction* font_s = nullptr;  // drawing properties
    QMenu* tg = nullptr;        // speed filter: the entries g_mitt(0..4) of the Edit Track frame
    QMenu* tr_menu = nullptr;  // the menu tr (QObject::tr takes the plain name)
    QAction* tr_split = nullptr;
    QMenu* st = nullptr;
    std::array<QAction*, 5> st_sel{};  // 0..2 raise mode, 3 separator, 4 raise while editing
    QAction* best_anz = nullptr;
    QMenu* best_p = nullptr;  // shown only when [Main] map_options is "yes"
    std::array<QAction*, 2> best_plac{};
    QMenu* hh = nullptr;
    std::array<QAction*, 5> hilf{};

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void build_controls();
    void build_option_frames();
    void build_rahmen4();
    void build_task_frames();
    void build_menus();
    void wire_rules();
    void wire_frame();
    // Places the task frames and hides the option frames they take the place of.
    void task_layout();
    static OptionButton* check_option(QWidget* parent, const char* name, double left, double top,
                                      double width, const char* tag);
};

// The one panel: created and loaded (Form_Load) on first use.
class zeich_st* zeich_st();
// The panel when it was created, else nullptr (creates nothing).
class zeich_st* zeich_st_if_created();
// Drops the panel (the program's reset between tests); the Edit Track frame is kept.
void zeich_st_destroy();
// Connects the live frame, the receiver menu's live entry and track send entry, the hand drawing
// entry, the title box and the Edit Track frame's playback (zeich_st_live.cpp; the panel's load
// calls it once).
void zeich_st_live_load(class zeich_st* f);

// ---- Drawing settings held outside the controls ----
// The map window's cursor label: 0 nothing, 1 coordinates, 2 map under the cursor.
extern int16_t cursor_display_mode;
// drawing_settings_changed, best_map_flags, the drawing properties zeich_sizes and karte_proj
// and the test strip flag are the drawing's (render/drawing_state.h).

// The state above as the program starts.
void drawing_settings_reset();
