// The file chooser `selfil`: the modal window through which every file command picks its file and
// format. The caller sets the caption and the mode code in `akt` ("W_O", "W_C", "T_O", "T_C",
// "K_O"), proposes a path in datei_wahl and calls selfil_run(); afterwards datei_wahl holds the
// chosen path ("" = cancelled), filform the chosen format entry (its second word is the format
// key), akt the option letters (save modes), Routen_m the chosen routes and Trenn the separator.
// The window is created once and kept, so its route selection and hints live between uses.
// Its rules are pure functions in selfil_rules.h.
#pragma once
#include <QDialog>
#include <array>
#include <string>

#include "files/selfil_rules.h"
#include "platform/controls.h"

class selfil : public QDialog {
    Q_OBJECT
  public:
    explicit selfil(QWidget* parent = nullptr);

    Label* Bezeichnung1 = nullptr;
    ComboBox* filnam = nullptr;  // editable; its list holds the recent files
    Label* pathnam = nullptr;
    Label* Bezeichnung4 = nullptr;
    ComboBox* filform = nullptr;
    ComboBox* Trenn = nullptr;
    CommandButton* durch = nullptr;
    std::array<CommandButton*, 4> OK{};  // 0 open/save, 1 cancel, 2 append, 3 update
    Frame* ausw = nullptr;
    CheckBox* ausw_w = nullptr;
    CheckBox* ausw_wm = nullptr;
    CheckBox* ausw_r = nullptr;
    CheckBox* ausw_rm = nullptr;
    ListBox* Routen_m = nullptr;
    CheckBox* ausw_b = nullptr;
    Label* beschr = nullptr;    // description and hints (read-only)
    CheckBox* Quick = nullptr;  // never visible: confirm at once
    Label* akt = nullptr;       // mode code in, option letters out

    // Chooser state, kept between uses.
    std::string sel_datei, sel_current, sel_ordner;
    char sel_art = 'W';
    bool sel_save = false, sel_folder_mode = false, sel_exists = false, sel_is_current = false;
    int sel_hover = 0;
    SelRecent sel_recent{};
    std::string sel_order;
    std::string route_memory;  // "S$" per selected route row, "$" per other

    void Form_Load();
    void Form_Activate();
    void OK_Click(int i);
    void durch_Click();
    void filform_Click();
    void filnam_Change();
    void filnam_Click();
    void OK_hint(int i);
    void sel_update();
    void sel_set_path(const std::string& p);
    void sel_ext_complete();
    void sel_recent_load();
    void sel_recent_store(const std::string& p);
    void sel_path_label();
    // The option letters / mode code in akt.
    std::string akt_text() const { return akt->Caption(); }
    void set_akt(const std::string& s) { akt->SetCaption(s); }
    // The format key of the chosen entry.
    std::string format_key() const;
    // Whether the last activation confirmed at once (Quick) without showing the window.
    bool quick_done = false;
    // A button closed the chooser (cancel included).
    bool confirmed = false;

  protected:
    void reject() override { OK_Click(1); }
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void hint_reset();
    // Fills the separator list in the current language, keeping the chosen separator.
    void trenn_fill();
    bool updating_ = false;
    bool loaded_ = false;
};

// The one chooser; created and loaded on first use.
class selfil* selfil();
// Activates the chooser for the mode in its akt and shows it modally (unless Quick confirms at
// once).
void selfil_run();
// Takes 'path' out of the recent files of kind 'W', 'T' or 'K' ([Main] "Last_" kind 0..7): a
// file read in part, because it is damaged, is not proposed as the one to open again.
void selfil_recent_forget(char kind, const std::string& path);
// Whether route i is selected in Routen_m (a route without a line there is not chosen).
bool selfil_route_chosen(int i);
// [Main] user_form, read once per run ("none" when empty); tests reset it.
void selfil_reset();
