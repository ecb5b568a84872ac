// The Edit Track frame of the drawing control panel: the user walks through the track point by
// point (slider and jump buttons), sets pause flags, section starts and colours, writes notes on
// points, starts hand drawing, opens the range, delete and new-waypoint menus and chooses whether
// the evaluation box shows the current point or the marked range. Every handler ends in auswert,
// which fills the controls back for the current point while auswert_busy is set.
//
// The frame is a form part of its own; the drawing panel places it. Its controls and menus are
// public, named as the program names them.
#pragma once
#include <QMenu>
#include <cstdint>

#include "platform/controls.h"
#include "tracks/ausw_box.h"

class zeich_pu : public Frame {
    Q_OBJECT
  public:
    explicit zeich_pu(QWidget* parent = nullptr);

    // ---- Controls ----
    CheckBox* handz = nullptr;     // hand drawing (2 = grey: points go in before the end)
    CheckBox* auto_pan = nullptr;  // the map follows the current point
    CheckBox* Pause = nullptr;
    CheckBox* Abschnitt = nullptr;
    CheckBox* beschr = nullptr;
    TextBox* beschr_feld = nullptr;
    CommandButton* first[6] = {};  // 0, 2, 4 backwards; 1, 3, 5 forwards
    QWidget* Farbe_box = nullptr;
    OptionButton* Farbe[7] = {};  // 1..6: section colour = route colour k
    OptionGroup Farbe_grp;
    ScrollBar* punkt_index = nullptr;
    CommandButton* Bearb[3] = {};    // 0 range menu, 1 delete menu, 2 new-waypoint menu
    OptionButton* ausw_sel[2] = {};  // 0 evaluate the point, 1 the range
    OptionGroup ausw_sel_grp;
    AuswBox* Ausw = nullptr;
    CommandButton* schliess_pu = nullptr;

    // ---- Menus ----
    QMenu* Bereich = nullptr;  // the range menu
    QAction* mark[11] = {};    // 6 is a separator
    QMenu* loeschen = nullptr;
    QAction* loesch[8] = {};  // there is no entry 2
    QMenu* nwp = nullptr;
    QAction* neu_WP[3] = {};
    QMenu* g_mitt_menu = nullptr;  // speed filter choices, for the panel's options menu
    QAction* g_mitt[5] = {};

    int32_t punkt_index_last = 0;  // the slider value seen by the previous Change

    // ---- Handlers ----
    void Edit_t_Click();  // opens the frame
    void schliess_pu_Click();
    void punkt_index_Change();
    void punkt_index_Scroll();
    void first_Click(int k);
    void Pause_Click();
    void Abschnitt_Click();
    void Farbe_Click(int k);
    void beschr_Click();
    void beschr_feld_Change();
    void handz_Click();
    void Bearb_Click(int k);
    void g_mitt_Click(int k);
    void ausw_sel_Click(int k);
    // Brings the menu entries' enabled state in line for Bearb(k) without showing the menu.
    void Bearb_prepare(int k);

  private:
    void build();
};

// The one frame; created on first use.
zeich_pu& zeich_pu_form();
bool zeich_pu_exists();
// Drops the frame (tests).
void zeich_pu_destroy();

// Sets the frame's point scroll bar (maximum and value) when the frame exists.
void punkt_index_sync(int32_t max, int32_t value);

// Beeps (a command that cannot act); counted so that tests see it.
void track_beep();
long track_beep_count();
