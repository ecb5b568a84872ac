// The waypoint dialog: name, comment, position in the current position format (with the
// coordinate preset and offsets in map millimetres), the position given as distance and bearing
// from a reference point, the three nearest waypoints, proximity, altitude, symbol and display
// mode. The main window's new, edit and mean commands, the route window and the map fill its
// fields, set wayp_current (wayp_last + 1 for a new waypoint) and show it modally; its OK stores
// the waypoint.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "geo/geo.h"
#include "platform/controls.h"
#include "waypoints/wayp_store.h"

// ---- Program-wide state of the dialog ----
extern RefPointRecord wayp_dlg_ref;  // origin of the polar entry; empty name = ref_point
extern int16_t wayp_preset_shown;    // `relativ` was ticked when the dialog last closed
extern int16_t wayp_dialog_loaded;   // -1 once the dialog was loaded in this run
extern int16_t select_all_pending;   // a text field's next click selects its whole text

class WAYPOINT : public QDialog {
    Q_OBJECT
  public:
    explicit WAYPOINT(QWidget* parent = nullptr);

    // ---- Controls ----
    Frame* f_wp = nullptr;
    Label* Bezeichnung1 = nullptr;
    TextBox* nam = nullptr;
    Label* kom_b = nullptr;
    TextBox* kom = nullptr;
    Label* komlen = nullptr;
    Label* Dat = nullptr;
    Label* dat_type = nullptr;

    Frame* Coord = nullptr;
    Label* T_zone = nullptr;
    TextBox* zone = nullptr;
    Label* zone_halt = nullptr;
    QWidget* lon_feld = nullptr;  // holds the easting or longitude row (rows swap by format)
    Label* T_lon = nullptr;
    TextBox* lon = nullptr;
    TextBox* lon_rel = nullptr;
    Label* TT_lon_rel = nullptr;
    QWidget* lat_feld = nullptr;
    Label* T_lat = nullptr;
    TextBox* lat = nullptr;
    TextBox* lat_rel = nullptr;
    Label* TT_lat_rel = nullptr;
    CommandButton* Vorgabe = nullptr;
    CheckBox* relativ = nullptr;

    Frame* refp = nullptr;
    TextBox* bear = nullptr;
    TextBox* dist = nullptr;
    Label* dist_km = nullptr;
    CheckBox* Massstab_akt = nullptr;
    TextBox* Massstab_feld = nullptr;

    Frame* alt = nullptr;
    TextBox* alt_feld = nullptr;
    Label* alt_m = nullptr;

    Frame* f_naechst = nullptr;
    Label* naechst[6] = {};

    Frame* prox = nullptr;
    CheckBox* Prox_akt = nullptr;
    TextBox* Prox_feld = nullptr;
    Label* prox_km = nullptr;

    Frame* symb_r = nullptr;
    ComboBox* symb = nullptr;
    OptionButton* Symbmode[3] = {};

    CommandButton* OK = nullptr;
    CommandButton* Abbr = nullptr;

    // ---- Dialog state ----
    int16_t edit_state = 0;  // 0 closed, 1 shown, 2 position changed, 3 offsets changed, -1 busy
    int16_t coord_focus = 0, offset_focus = 0, polar_focus = 0, prox_focus = 0;
    int preset_caret = 0;
    std::string abs_lon, abs_lat, abs_zone;
    int16_t lat_rel_busy = 0, lon_rel_busy = 0;
    int16_t prox_value = 0;  // proximity in 100 m units
    bool prox_changed = false;
    int16_t symbol_changed = 0, mode_changed = 0;
    int16_t hemisphere_warned = 0;
    // Nearest waypoints.
    float nearest_dist[3] = {1e9f, 1e9f, 1e9f};
    std::string nearest_names[3], nearest_full_names[3];
    store_index nearest_index[3] = {-1, -1, -1};
    int16_t nearest_run = 0;
    // Index that the last OK stored as a new waypoint, -1 none (read by the mean command).
    store_index stored_new = -1;
    // What the dialog edits, as it was when the dialog was opened (or another waypoint loaded):
    // the index in wayp_current, a new waypoint or the full name of the stored one. An event
    // run while the dialog is open (a list cleared, a waypoint deleted) may leave wayp_current
    // pointing at nothing or at another waypoint; OK then stores nothing.
    void edit_target_take();
    bool edit_target_holds() const;

    // ---- Handlers and procedures ----
    void Form_Activate();
    void bearing_from_reference();
    void nearest_waypoints();
    void get_dist();
    void prox_show();
    void OK_Click();
    void Abbr_Click();
    void Vorgabe_Click();
    void relativ_Click();
    void f_naechst_Click();
    void naechst_Click(int k);
    void naechst_DblClick(int k);
    void Massstab_akt_Click();
    void Prox_akt_Click();
    // Fills the fields from a stored waypoint (edit command, double-click on a nearest one).
    void load_waypoint(int index);
    void show_position(const Position& p);
    // Position typed in the fields (zone, text + TAB + offset); false when unreadable.
    bool typed_position(Position& p) const;

    // Text helpers on cp1252.
    static std::string text(const QLineEdit* e);
    static void set_text(QLineEdit* e, const std::string& s);

    // Escape closes the dialog as the cancel button does.
    void reject() override { Abbr_Click(); }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void build();
    void lang_texts();
    void coord_change(int which);  // 0 lat, 1 lon, 2 zone
    void offset_change(TextBox* f, int16_t& busy, const char* proc);
    void polar_change(bool is_dist);
    void kom_change();
    void nam_change();
    void prox_feld_change();
    void Massstab_feld_change();
    void zone_halt_update(int which);
    void ok_changed(bool position);
    void wire_events();
    void field_enter(TextBox* f, int& key);
    void field_key(TextBox* f, int& ascii);
    void coord_focus_in(TextBox* f);
    void coord_focus_out(TextBox* f);
    void field_mouse_up(TextBox* f);
    void close_dialog();
    bool ok_store(const std::string& typed_name);
    void offer_to_marked();
    int format() const;
    bool nam_overflow_ = false;
    store_index edit_index_ = -1;
    bool edit_new_ = false;
    std::string edit_full_;
};

// The one dialog; created and loaded on first use.
WAYPOINT& WAYPOINT_form();
bool WAYPOINT_exists();

// Shows the dialog modally (through the modal runner).
void WAYPOINT_show();
// True while the dialog runs; it then comes to the front. Every opener asks this before it
// fills the dialog or sets wayp_current, and leaves at once: the open dialog keeps its record.
bool WAYPOINT_running();

// Main window commands that open the dialog.
void Edit_w_Click(int index);  // 0 edit the current waypoint, 1 new waypoint
void neu_mitt_Click();         // new waypoint from the mean of the marked waypoints
void Waypl2_DblClick();
extern int16_t route_insert_answer;  // answer to question 1320: 0 not asked, 6 yes, 7 no
