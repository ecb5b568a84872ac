#include "print/selfont.h"

#include <algorithm>
#include <cstdlib>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/twips.h"
#include "print/Selprinter.h"
#include "print/services.h"
#include "render/drawing_state.h"

namespace {
// Ranges of the bars 0..16.
constexpr int bar_min(size_t i) {
    return i >= 12 ? 1 : 4;
}
constexpr int bar_max(size_t i) {
    return i == 16 ? 3 : (i == 12 || i == 14) ? 8 : (i == 13 || i == 15) ? 30 : 20;
}

// Place of a bar and its value label: even bars the screen column, odd the printer column; the
// grid density bar in the screen column of the line width frame's last row.
constexpr double col_x[2] = {1680, 3480};
constexpr double row_top = 540, row_step = 300;

Label* label(QWidget* parent, const char* name, const char* tag, double left, double top,
             double width) {
    Label* l = new Label(parent, name);
    l->SetTag(tag);
    tw_move(l, left, top, width, 240);
    return l;
}
}  // namespace

selfont::selfont(QWidget* parent) : QDialog(parent) {
    setObjectName("selfont");
    set_ctl_tag(this, "3710");
    setFont(design_font());
    Frame1 = new Frame(this, "Frame1");
    Frame1->SetTag("3741");
    tw_move(Frame1, 120, 120, 5220, 2760);
    Frame2 = new Frame(this, "Frame2");
    Frame2->SetTag("3740");
    tw_move(Frame2, 120, 3000, 5220, 1500);
    static const char* const font_rows[6] = {"260", "1450", "3790", "3730", "3780", "3770"};
    static const char* const line_rows[3] = {"1450", "3730", "3776"};
    for (Frame* f : {Frame1, Frame2}) {
        label(f, "screen", "3760", col_x[0], 240, 1500);
        label(f, "printer", "3750", col_x[1], 240, 1500);
    }
    for (size_t r = 0; r < 6; ++r)
        label(Frame1, "row", font_rows[r], 120, row_top + static_cast<double>(r) * row_step, 1500);
    for (size_t r = 0; r < 3; ++r)
        label(Frame2, "row", line_rows[r], 120, row_top + static_cast<double>(r) * row_step, 1500);
    for (size_t i = 0; i < ausw.size(); ++i) {
        Frame* f = i < 12 ? Frame1 : Frame2;
        const size_t row = i < 12 ? i / 2 : (i - 12) / 2;
        const double x = col_x[i == 16 ? 0 : i % 2];
        const double y = row_top + static_cast<double>(row) * row_step;
        const std::string n = "ausw" + std::to_string(i);
        ausw[i] = new_hscroll(f, n.c_str());
        ausw[i]->SetMin(bar_min(i));
        ausw[i]->SetMax(bar_max(i));
        ausw[i]->SetLargeChange(2);
        tw_move(ausw[i], x, y, 1200, 240);
        const std::string ln = "num" + std::to_string(i);
        num[i] = new Label(f, ln.c_str());
        tw_move(num[i], x + 1260, y, 420, 240);
        ausw[i]->Change = [this, i] { num[i]->SetCaption(std::to_string(ausw[i]->Value())); };
    }
    nudru = new CheckBox(Frame1, "nudru");
    nudru->SetTag("3775");
    tw_move(nudru, col_x[0], row_top + 6 * row_step + 60, 3500, 255);
    nudru->Click = [this] { nudru_Click(); };

    Frame3 = new Frame(this, "Frame3");
    Frame3->SetTag("3742");
    tw_move(Frame3, 5460, 120, 2580, 1260);
    Frame4 = new Frame(this, "Frame4");
    Frame4->SetTag("3746");
    tw_move(Frame4, 5460, 1500, 2580, 1860);
    static const char* const diag_tags[3] = {"3743", "3744", "3745"};
    static const char* const proj_names[3] = {"Conic", "Mercator", "Pelmora old"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string dn = "Diag" + std::to_string(i), pn = "Proj" + std::to_string(i);
        Diag[i] = new OptionButton(Frame3, dn.c_str());
        Diag[i]->SetTag(diag_tags[i]);
        tw_move(Diag[i], 120, 300 + static_cast<double>(i) * 300, 2340, 255);
        Proj[i] = new OptionButton(Frame4, pn.c_str());
        Proj[i]->SetCaption(proj_names[i]);
        tw_move(Proj[i], 120, 300 + static_cast<double>(i) * 300, 2340, 255);
        Proj[i]->Click = [this, i] { Proj_Click(static_cast<int>(i)); };
    }
    Bezeichnung1_8 = new Label(Frame4, "Bezeichnung1_8");
    Bezeichnung1_8->SetTag("3747");
    Bezeichnung1_8->setWordWrap(true);
    tw_move(Bezeichnung1_8, 120, 1200, 2340, 540);
    warn = new Label(this, "warn");
    warn->setWordWrap(true);
    warn->setAutoFillBackground(true);
    QPalette pal = warn->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    warn->setPalette(pal);
    tw_move(warn, 5460, 3480, 2580, 1020);
    warn->hide();

    Befehl1 = new CommandButton(this, "Befehl1");
    Befehl1->SetTag("790");
    tw_move(Befehl1, 120, 4680, 1800, 360);
    OK = new CommandButton(this, "OK");
    OK->SetTag("30");
    tw_move(OK, 4860, 4680, 1500, 360);
    Abbr = new CommandButton(this, "Abbr");
    Abbr->SetTag("2350");
    tw_move(Abbr, 6540, 4680, 1500, 360);
    OK->SetDefault(true);
    Abbr->SetCancel(true);
    Befehl1->Click = [this] { Befehl1_Click(); };
    OK->Click = [this] { OK_Click(); };
    Abbr->Click = [this] { reject(); };
    // A fixed dialog: a title bar without a control box, minimise or maximise button.
    setWindowFlags(fixed_dialog_flags());
    setFixedSize(tw_to_px(8160), tw_to_px(5160));
    set_fixed_dialog(this);
}

void selfont::Form_Load() {
    lang_set_form(this);
    print_dialog_centre(this);
    for (size_t i = 0; i < ausw.size(); ++i) {
        const int v = std::clamp(std::abs(static_cast<int>(zeich_sizes[i])), bar_min(i), bar_max(i));
        ausw[i]->SetValue(v);
        num[i]->SetCaption(std::to_string(v));
    }
    nudru->SetValue(zeich_sizes[10] <= 0 ? 1 : 0);
    nudru_Click();
    const int style = zeich_sizes[17] >= 0 && zeich_sizes[17] <= 2 ? zeich_sizes[17] : 0;
    Diag[static_cast<size_t>(style)]->SetValue(true);
    warn->SetCaption("");
    map_projection_ = map_list.empty() ? std::string() : map_list[0].projection;
    Proj[static_cast<size_t>(karte_proj >= 0 && karte_proj <= 2 ? karte_proj : 0)]->SetValue(true);
    const int fmt = wayp_list_choices().posform_index;
    const bool degrees = fmt >= 0 && fmt <= 2;
    for (OptionButton* p : Proj) p->setEnabled(degrees);
    Frame4->setEnabled(degrees);
    Bezeichnung1_8->setEnabled(degrees);
    if (panel_map_layer_on() && !map_projection_.empty())
        warn->SetCaption(res_text(3749, datei_name(map_list[0].image_file), map_projection_));
}

void selfont::nudru_Click() {
    const bool heading = nudru->Value() == 0;
    ausw[10]->setVisible(heading);
    num[10]->setVisible(heading);
}

void selfont::Proj_Click(int i) {
    warn->setVisible(!warn->Caption().empty() &&
                     Proj[static_cast<size_t>(i)]->Caption() != map_projection_);
}

void selfont::Befehl1_Click() {
    for (size_t i = 0; i < 16; ++i) ausw[i]->SetValue(std::abs(zeich_sizes_default[i]));
    Proj[0]->SetValue(true);
    Diag[0]->SetValue(true);
    nudru->SetValue(1);
}

void selfont::OK_Click() {
    for (size_t i = 0; i < ausw.size(); ++i) zeich_sizes[i] = static_cast<int16_t>(ausw[i]->Value());
    if (nudru->Value() == 1) zeich_sizes[10] = static_cast<int16_t>(-zeich_sizes[10]);
    for (size_t i = 0; i < 3; ++i) {
        if (Diag[i]->Value()) zeich_sizes[17] = static_cast<int16_t>(i);
        if (Proj[i]->Value()) karte_proj = static_cast<int16_t>(i);
    }
    prof_karte_schreiben();
    accept();
}

void selfont_show() {
    selfont d;
    d.Form_Load();
    modal_run(&d);
}
