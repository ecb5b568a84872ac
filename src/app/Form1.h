// The main window: holds the waypoint list and owns the program's life (closing it ends the
// program). Controls and menu entries are public members under their own names; their Tag holds
// their text numbers. Places are designed in twips on the client area below the menu bar.
#pragma once
#include <QMainWindow>
#include <array>
#include <vector>

#include "platform/controls.h"
#include "platform/listview.h"

class QMenu;
class QAction;

class Form1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // ---- frame handlers (src/app/Form1_frame.cpp) ----
    void Form_Load();
    // The unload query: returns the cancel flag (true keeps the window open and the program
    // running). Closing the window and the menu entry Ende both ask it.
    bool Form_QueryUnload();
    void Form_Resize();
    void Form_KeyUp(int key, int shift);
    // Click and MouseMove on the window's own face (the client area outside the controls);
    // MouseMove gives the buttons, the shift state and the place in twips.
    Event<> Click;
    Event<int, int, double, double> MouseMove;

    // ---- controls ----
    QWidget* client = nullptr;  // the client area (below the menu bar); controls' container
    Label* filnam = nullptr;
    Label* profil_anz = nullptr;
    TextBox* wayp_titel = nullptr;
    Frame* Rahmen1 = nullptr;
    Label* anz = nullptr;  // in Rahmen1
    ListView* Waypl2 = nullptr;
    Label* Bezeichnung3 = nullptr;           // in Rahmen1
    std::array<CommandButton*, 2> Edit_w{};  // in Rahmen1: 0 edit (default button), 1 new
    ComboBox* sort = nullptr;                // in Rahmen1
    CheckBox* sort_oben = nullptr;           // in Rahmen1
    Label* Bezeichnung1 = nullptr;           // in Rahmen1
    CommandButton* R_W_einfueg = nullptr;    // in Rahmen1, hidden
    ComboBox* posform = nullptr;             // in Rahmen1
    ComboBox* zone = nullptr;                // in Rahmen1, hidden
    Label* refp_h = nullptr;                 // in Rahmen1
    ComboBox* Datum = nullptr;               // in Rahmen1
    ComboBox* refp = nullptr;                // in Rahmen1, sorted, fixed-pitch font
    CommandButton* Routen_akt = nullptr;
    CommandButton* zeich_akt = nullptr;
    TextBox* DDE_2 = nullptr;  // hidden
    TextBox* DDE_1 = nullptr;  // hidden
    Timer* wayp_big_timer = nullptr;

    // ---- menu bar ----
    // File
    QMenu* Datei = nullptr;
    QAction* Wayp_Datei_lesen = nullptr;
    std::array<QAction*, 2> Wayp_Datei_Speich{};  // 0 save, 1 save as
    QAction* druck = nullptr;
    QAction* Ende = nullptr;
    // Edit (also the list's popup menu)
    QMenu* bbb = nullptr;
    QAction* suchen = nullptr;
    QAction* neu_mitt = nullptr;
    QAction* wayp_neu = nullptr;
    QMenu* Zeit_LS = nullptr;           // time zone of the list
    std::array<QAction*, 6> Zeit_LZ{};  // presets 0..4, 5 other
    QAction* Zeit_LH = nullptr;         // help on time zones
    QAction* mark_inv = nullptr;
    QAction* mark_g = nullptr;
    QAction* B_alle = nullptr;
    QAction* B_loesch = nullptr;
    QAction* B_aus = nullptr;
    QAction* B_kop = nullptr;
    QAction* B_einfueg = nullptr;
    QAction* B_test = nullptr;
    // Receiver (caption "&" + receiver brand)
    QMenu* gar = nullptr;
    QAction* Wayp_Garmin_lesen = nullptr;
    QAction* R_Garmin_Lesen = nullptr;
    QAction* T_Garmin_Lesen = nullptr;
    QAction* Wayp_Garmin_Speichern = nullptr;
    QAction* gar_ident = nullptr;
    QAction* gar_off = nullptr;
    // Options
    QMenu* mg = nullptr;
    QMenu* p = nullptr;                   // serial port
    std::array<QAction*, 10> menu_com{};  // 1..8 COM1..COM8, 9 search; [0] unused
    QMenu* ei = nullptr;                  // distance unit
    std::array<QAction*, 3> einh{};
    QMenu* ei_s = nullptr;  // speed unit
    std::array<QAction*, 3> einh_s{};
    QMenu* ei_alt = nullptr;  // altitude unit
    std::array<QAction*, 2> einh_alt{};
    QAction* back_b = nullptr;
    QAction* backup = nullptr;
    QAction* dotyes = nullptr;
    QAction* pc = nullptr;
    QMenu* Zeit_S = nullptr;  // home time zone
    std::array<QAction*, 6> Zeit_Z{};
    QAction* Zeit_H = nullptr;    // help on time zones
    QMenu* prof_menu = nullptr;   // profiles: the profile code inserts the entries prof(0..)
    QAction* prof_sep = nullptr;  // before this separator
    QAction* prof_neu = nullptr;
    QAction* prof_loesch = nullptr;
    // Language
    QMenu* m_lang = nullptr;
    std::vector<QAction*> m_lang_sel;  // entry 0 "&English"; more added by the language code
    // Help: indexes 0, 2, 5, 7..11 are commands, 4 and 6 separators, 1 and 3 unused (hidden)
    QMenu* Hilfe = nullptr;
    std::array<QAction*, 12> hilf{};

    // Older names of the two first menus.
    QMenu* menu_datei = nullptr;
    QMenu* menu_hilfe = nullptr;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void build_controls();
    void build_menus();
};

// The one main window; created on first use.
Form1* form1();
// The main window when it was created, else nullptr (creates nothing).
Form1* form1_if_created();
