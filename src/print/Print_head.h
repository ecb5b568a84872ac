// The print heading: the one line that a map drawing carries at its top, on paper and (when the
// drawing properties allow it) on the map window. The dialog Print_head builds it from the parts
// of what the drawing shows (waypoint, track and map titles, file names, route names), a free
// extra text and the scale, automatically or by the user's choice; it measures the line in the
// font of the medium that carries it and shrinks the font down to the second-line size until the
// line fits the usable width. A line that fits at no size blocks OK.
//
// The choice is kept in print_head_settings (profile key "Print_head"):
//   automatic: "A", the extra-text box as " 0" or " 1", a blank, the extra text;
//   manual:    the twelve boxes head(0..11), each " 0" or " 1", a blank, the extra text.
// The extra text is one line there: its line breaks are stored as blanks.
//
// After OK the heading line is in headline with a closing scale text written "<###>" (the map
// printing puts the scale of each sheet there); print_head_show returns the fitted font size.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "platform/controls.h"

class QPlainTextEdit;

// The settings string as read and written (pure).
struct HeadChoice {
    bool automatic = true;
    std::array<int, 12> head{};  // box values; automatic mode uses head[11] only
    std::string zus;             // the extra text
};
HeadChoice head_settings_read(std::string s);
std::string head_settings_write(const HeadChoice& c);

// What the heading can be made of, as the program stands when the dialog opens.
struct HeadSources {
    std::string wayp_title, wayp_file, route_names, track_title, track_file, map_title, map_image;
    int32_t scale = 0;  // drawing_scale; 0 before the first drawing
};
// The heading line from the ticked boxes (pure): the parts in their fixed order joined by " | ",
// the extra text, then the scale text. scale_pos is the length before the scale text, 0 when the
// line has none.
std::string head_line(const HeadSources& src, const std::array<int, 12>& head,
                      const std::string& zus, size_t& scale_pos);

class Print_head : public QDialog {
    Q_OBJECT
  public:
    explicit Print_head(QWidget* parent = nullptr);
    std::array<OptionButton*, 2> Ausw{};  // 0 automatic, 1 manual
    OptionGroup Ausw_grp;
    std::array<CheckBox*, 12> head{};
    QPlainTextEdit* zus = nullptr;  // the extra text (several lines)
    Label* headline = nullptr;      // the line as it will appear
    Label* pri = nullptr;           // hidden: "1" for the printer, "0" for the map window
    Label* Warn = nullptr;
    CommandButton* OKButton = nullptr;
    CommandButton* CancelButton = nullptr;  // no heading
    CommandButton* Abbr = nullptr;

    // The font size the line fits at (the measuring object's size after the last fit).
    double fitted_size = 0;

    void Form_Activate();
    void set_enable();
    void OKButton_Click();
    void CancelButton_Click();
    void Abbr_Click();

  private:
    void Ausw_Click();
    void head_Click(int i);
    void rebuild();
    void set_headline(const std::string& line);
    void fit();
    bool enabled_by_rule(int i) const;

    HeadSources src_;
    bool internal_ = false;  // the dialog itself changes boxes
    size_t scale_pos_ = 0;
};

// The one dialog; created on first use.
Print_head* print_head();
void print_head_reset();
