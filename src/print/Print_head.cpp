#include "print/Print_head.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrinter>
#include <climits>
#include <cmath>

#include "app/services.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "print/Selprinter.h"
#include "print/printer.h"
#include "print/services.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"

namespace {
Print_head* g_dialog = nullptr;

const char* const scale_mark = "<###>";

// Line breaks of the extra text become blanks: the heading and its settings are one line.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// A title that counts: not empty and not the text of a title field without a title.
bool real_title(const std::string& t) {
    return !trim_blanks(t).empty() && t.find(res_text(1330)) == std::string::npos;
}

// Width in mm of the line in the heading font of the medium at 'size' points, and the usable
// width of that medium in mm.
double line_width(bool printer, double size, const std::string& line, double& usable) {
    if (printer) {
        QPrinter* p = printer_get();
        const QFont f = print_font("Arial", size);
        const double dpmm = p->resolution() / 25.4;
        usable = p->pageRect(QPrinter::Millimeter).width();
        return QFontMetricsF(f, p).horizontalAdvance(to_q(line)) / dpmm;
    }
    DrawSurface& s = map_canvas().surface();
    const double old = s.font_size();
    s.set_font_size(size);
    const double w = s.text_width(line);
    s.set_font_size(old);
    usable = s.scale_width() > 0 ? s.scale_width() : drawing_width_mm;
    return w;
}
}  // namespace

HeadChoice head_settings_read(std::string s) {
    HeadChoice c;
    // A field whose number no integer holds reads 0, as one without a number does.
    auto box = [&s] {
        const double v = val(feld_next(s, ' '));
        return v > INT_MIN - 1.0 && v < INT_MAX + 1.0 ? static_cast<int>(v) : 0;
    };
    c.automatic = !s.empty() && s[0] == 'A';
    if (c.automatic) {
        feld_next(s, ' ');
        c.head[11] = box();
    } else {
        for (int& h : c.head) h = box();
    }
    c.zus = trim_blanks(s);
    return c;
}

std::string head_settings_write(const HeadChoice& c) {
    std::string s;
    if (c.automatic) {
        s = "A " + std::to_string(c.head[11]);
    } else {
        for (int h : c.head) s += " " + std::to_string(h);
    }
    return s + " " + one_line(c.zus);
}

std::string head_line(const HeadSources& src, const std::array<int, 12>& head,
                      const std::string& zus, size_t& scale_pos) {
    auto on = [&](int i) { return head[static_cast<size_t>(i)] == 1; };
    const char* const sep = " | ";
    std::string l;
    if (on(0)) l = src.wayp_title + sep;
    if (on(1)) l += (on(2) ? src.wayp_file : datei_name(src.wayp_file)) + sep;
    if (on(3)) l += src.route_names + sep;
    if (on(4)) l += src.track_title + sep;
    if (on(5)) l += (on(6) ? src.track_file : datei_name(src.track_file)) + sep;
    if (on(7)) l += src.map_title + sep;
    if (on(9)) l += datei_pfad(src.map_image);
    if (on(8) && on(9)) l += "/";
    if (on(8)) l += datei_name(src.map_image);
    if (on(8) || on(9)) l += sep;
    if (l.size() > 3) l.resize(l.size() - 3);
    if (on(11)) l += " " + one_line(zus);
    scale_pos = 0;
    if (on(10)) {
        l += " ";
        scale_pos = l.size();
        l += src.scale > 0 ? massstab_text(src.scale) : "1 : ??? ???";
    }
    return l;
}

Print_head::Print_head(QWidget* parent) : QDialog(parent) {
    setObjectName("Print_head");
    set_ctl_tag(this, "6570");
    setFont(design_font());
    for (int i = 0; i < 2; ++i) {
        Ausw[static_cast<size_t>(i)] =
            new OptionButton(this, i == 0 ? "Ausw0" : "Ausw1");
        Ausw[static_cast<size_t>(i)]->SetTag(i == 0 ? "6580" : "6581");
        tw_move(Ausw[static_cast<size_t>(i)], 120 + i * 3600, 120, 3300, 255);
        Ausw_grp.Add(Ausw[static_cast<size_t>(i)]);
    }
    Ausw[0]->SetValue(true);
    // Left column: waypoints, routes, track; right column: map, scale, extra text. The "with
    // folder" boxes stand beside the file boxes they modify.
    struct Place {
        const char* tag;
        double left, top, width;
    };
    static const Place places[12] = {
        {"6572", 120, 540, 3300},  {"6573", 120, 840, 1600},  {"6574", 1800, 840, 1620},
        {"6575", 120, 1140, 3300}, {"6576", 120, 1440, 3300}, {"6573", 120, 1740, 1600},
        {"6574", 1800, 1740, 1620}, {"6578", 3720, 540, 3300}, {"6573", 3720, 840, 3300},
        {"6577", 3720, 1140, 3300}, {"4230", 3720, 1440, 3300}, {"6582", 3720, 1740, 3300},
    };
    for (int i = 0; i < 12; ++i) {
        const std::string name = "head" + std::to_string(i);
        CheckBox* b = new CheckBox(this, name.c_str());
        const Place& p = places[i];
        b->SetTag(p.tag);
        tw_move(b, p.left, p.top, p.width, 255);
        b->Click = [this, i] { head_Click(i); };
        head[static_cast<size_t>(i)] = b;
    }
    head[2]->hide();
    head[6]->hide();
    zus = new QPlainTextEdit(this);
    zus->setObjectName("zus");
    tw_move(zus, 120, 2100, 6900, 660);
    zus->hide();
    headline = new Label(this, "headline");
    headline->setFrameShape(QFrame::Box);
    tw_move(headline, 120, 2880, 6900, 360);
    pri = new Label(this, "pri");
    pri->hide();
    Warn = new Label(this, "Warn");
    Warn->setWordWrap(true);
    Warn->setAutoFillBackground(true);
    tw_move(Warn, 120, 3300, 6900, 480);
    Warn->hide();
    OKButton = new CommandButton(this, "OKButton");
    OKButton->SetTag("30");
    tw_move(OKButton, 1620, 3900, 1680, 360);
    CancelButton = new CommandButton(this, "CancelButton");
    CancelButton->SetTag("6590");
    tw_move(CancelButton, 3420, 3900, 1920, 360);
    Abbr = new CommandButton(this, "Abbr");
    Abbr->SetTag("2350");
    tw_move(Abbr, 5460, 3900, 1560, 360);
    OKButton->SetDefault(true);
    Abbr->SetCancel(true);
    OKButton->Click = [this] { OKButton_Click(); };
    CancelButton->Click = [this] { CancelButton_Click(); };
    Abbr->Click = [this] { Abbr_Click(); };
    Ausw_grp.Click = [this](int) { Ausw_Click(); };
    connect(zus, &QPlainTextEdit::textChanged, this, [this] { rebuild(); });
    headline->Click = [this] { head[11]->SetValue(1); };
    // A fixed dialog: a title bar without a control box, minimise or maximise button.
    setWindowFlags(fixed_dialog_flags());
    setFixedSize(tw_to_px(7140), tw_to_px(4380));
    set_fixed_dialog(this);
    lang_set_form(this);
    print_dialog_centre(this);
}

bool Print_head::enabled_by_rule(int i) const {
    const ZeichStValues& v = zeich_st_values;
    switch (i) {
    case 0: return real_title(src_.wayp_title) && v.zeigen_w == 1;
    case 1:
    case 2: return !src_.wayp_file.empty() && v.zeigen_w == 1;
    case 3: return !src_.route_names.empty();
    case 4: return real_title(src_.track_title) && v.zeigen_t == 1;
    case 5:
    case 6: return !src_.track_file.empty() && v.zeigen_t == 1;
    case 7: return real_title(src_.map_title) && v.zeigen_k == 1;
    case 8:
    case 9: return v.zeigen_k == 1;
    default: return true;
    }
}

void Print_head::Form_Activate() {
    const HeadChoice c = head_settings_read(print_head_settings);
    if (c.automatic) {
        Ausw[0]->SetValue(true);
        head[11]->SetValue(c.head[11]);
    } else {
        Ausw[1]->SetValue(true);
        for (size_t i = 0; i < 12; ++i) head[i]->SetValue(c.head[i] == 1 ? 1 : 0);
    }
    zus->setPlainText(to_q(c.zus));

    // The parts as the program stands now.
    const ZeichStValues& v = zeich_st_values;
    src_ = HeadSources{};
    src_.wayp_title = wayp_list_choices().title;
    src_.wayp_file = wayp_datei;
    src_.track_file = track_datei;
    src_.track_title = panel_track_title();
    src_.map_title = karte_titel_text();
    src_.map_image = map_image_path;
    src_.scale = drawing_scale;
    if (v.zeigen_r == 1) {
        for (store_index r = 0; r <= route_last; ++r) {
            const size_t row = static_cast<size_t>(r);
            if (v.zeigen_rm == 1 && row < v.routen_m_selected.size() && !v.routen_m_selected[row])
                continue;
            if (!src_.route_names.empty()) src_.route_names += " / ";
            src_.route_names += route_name_shown(routes[row].name);
        }
    }

    OKButton->setFocus();
    internal_ = true;
    set_enable();
    rebuild();
    internal_ = false;
    fit();
}

void Print_head::set_enable() {
    for (int i = 0; i <= 10; ++i) head[static_cast<size_t>(i)]->setEnabled(enabled_by_rule(i));
    if (Ausw[0]->Value()) {
        for (size_t i = 0; i <= 9; ++i) head[i]->SetValue(0);
        head[10]->SetValue(1);
        for (int i : {4, 3, 0, 7}) {
            if (enabled_by_rule(i)) {
                head[static_cast<size_t>(i)]->SetValue(1);
                break;
            }
        }
    } else {
        for (int i = 0; i <= 9; ++i)
            if (!enabled_by_rule(i)) head[static_cast<size_t>(i)]->SetValue(0);
    }
}

void Print_head::Ausw_Click() {
    const bool was = internal_;
    internal_ = true;
    set_enable();
    rebuild();
    internal_ = was;
}

void Print_head::head_Click(int i) {
    if (i != 11 && !internal_ && !Ausw[1]->Value()) Ausw[1]->SetValue(true);
    rebuild();
}

void Print_head::rebuild() {
    std::array<int, 12> h{};
    for (size_t i = 0; i < 12; ++i) h[i] = head[i]->Value();
    const std::string l = head_line(src_, h, from_q(zus->toPlainText()), scale_pos_);
    set_headline(l);
    head[2]->setVisible(h[1] == 1);
    head[6]->setVisible(h[5] == 1);
    zus->setVisible(h[11] == 1);
}

void Print_head::set_headline(const std::string& line) {
    headline->SetCaption(line);
    fit();
}

void Print_head::fit() {
    const std::string line = headline->Caption();
    if (line.size() >= scale_pos_ && line.compare(scale_pos_, std::string::npos, scale_mark) == 0)
        return;
    const bool printer = val(pri->Caption()) != 0;
    const size_t m = printer ? 1 : 0;
    const int configured = std::abs(zeich_sizes[10 + m]);
    const int smallest = std::abs(zeich_sizes[4 + m]);
    double usable = 0;
    fitted_size = configured;
    if (line_width(printer, fitted_size, line, usable) <= usable) {
        Warn->hide();
        OKButton->setEnabled(true);
        return;
    }
    bool fits = false;
    for (int s = configured - 1; s >= smallest && s > 0; --s) {
        fitted_size = s;
        if (line_width(printer, s, line, usable) <= usable) {
            fits = true;
            break;
        }
    }
    Warn->show();
    QPalette pal = Warn->palette();
    if (fits) {
        Warn->SetCaption(res_text(6585, std::to_string(configured), std::to_string(static_cast<int>(fitted_size))));
        pal.setColor(QPalette::Window, bgr_color(back_colour));
        OKButton->setEnabled(true);
    } else {
        Warn->SetCaption(res_text(6586));
        pal.setColor(QPalette::Window, QColor(255, 255, 0));
        OKButton->setEnabled(false);
    }
    Warn->setPalette(pal);
}

void Print_head::OKButton_Click() {
    HeadChoice c;
    c.automatic = Ausw[0]->Value();
    for (size_t i = 0; i < 12; ++i) c.head[i] = head[i]->Value();
    c.zus = from_q(zus->toPlainText());
    print_head_settings = head_settings_write(c);
    if (scale_pos_ != 0) set_headline(headline->Caption().substr(0, scale_pos_) + scale_mark);
    accept();
}

void Print_head::CancelButton_Click() {
    Ausw[1]->SetValue(true);
    for (CheckBox* b : head) b->SetValue(0);
}

void Print_head::Abbr_Click() {
    abort_requested = -1;
    reject();
}

Print_head* print_head() {
    if (!g_dialog) g_dialog = new Print_head();
    return g_dialog;
}

void print_head_reset() {
    delete g_dialog;
    g_dialog = nullptr;
}

int16_t print_head_show(int16_t p) {
    Print_head* d = print_head();
    d->pri->SetCaption(p != 0 ? "1" : "0");
    d->Form_Activate();
    modal_run(d);
    print_headline = d->headline->Caption();
    return static_cast<int16_t>(std::lround(d->fitted_size));
}
