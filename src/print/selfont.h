// The drawing properties dialog: font sizes of the label kinds and the heading, route and track
// line widths (screen and printer each), grid density, the style of the printed diagram and the
// projection of the map with the degree position formats. It edits zeich_sizes and karte_proj
// (render/drawing_state.h) and saves them with the profile on OK; the next drawing uses them.
//
// Bar i edits zeich_sizes(i) for i = 0..16: even bars the screen, odd bars the printer (up to
// the heading, 10 and 11), then the line widths 12..15 and the grid density 16. A stored value
// below a bar's minimum shows (and is saved back as) the minimum; one above its maximum, the
// maximum. The screen heading's size keeps its magnitude while "no heading on screen" is ticked
// (entry 10 then negative).
#pragma once
#include <QDialog>
#include <array>

#include "platform/controls.h"

class selfont : public QDialog {
    Q_OBJECT
  public:
    explicit selfont(QWidget* parent = nullptr);
    Frame* Frame1 = nullptr;  // font sizes
    Frame* Frame2 = nullptr;  // line widths and grid density
    Frame* Frame3 = nullptr;  // printed diagram
    Frame* Frame4 = nullptr;  // map projection
    std::array<ScrollBar*, 17> ausw{};
    std::array<Label*, 17> num{};
    CheckBox* nudru = nullptr;  // no heading on screen
    std::array<OptionButton*, 3> Diag{};
    std::array<OptionButton*, 3> Proj{};
    Label* Bezeichnung1_8 = nullptr;  // note of the projection frame
    Label* warn = nullptr;
    CommandButton* Befehl1 = nullptr;  // standard values
    CommandButton* OK = nullptr;
    CommandButton* Abbr = nullptr;

    void Form_Load();
    void nudru_Click();
    void Proj_Click(int i);
    void Befehl1_Click();
    void OK_Click();

  private:
    std::string map_projection_;  // projection name of map 0
};
