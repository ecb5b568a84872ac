#include "routes/selwp.h"

#include <algorithm>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "routes/services.h"

SendChoice selwp_choice;

namespace {
selwp* g_selwp = nullptr;
constexpr double list_top = 1440, list_height = 615, design_width = 3636;

template <class T>
T* placed(T* w, double left, double top, double width, double height) {
    tw_move(w, left, top, width, height);
    return w;
}
}  // namespace

selwp::selwp(QWidget* parent) : QDialog(parent) {
    setObjectName("selwp");
    setWindowFlags(fixed_dialog_flags());
    setModal(true);
    setFont(design_font());
    ausw_w = placed(new CheckBox(this, "ausw_w"), 120, 120, 1600, 255);
    ausw_w->SetTag("260");
    ausw_w->SetCaption("Waypoints");
    ausw_wm = placed(new CheckBox(this, "ausw_wm"), 1800, 120, 1750, 255);
    ausw_wm->SetTag("3450");
    ausw_wm->SetCaption("nur markierte");
    ausw_r = placed(new CheckBox(this, "ausw_r"), 120, 420, 1600, 255);
    ausw_r->SetTag("1450");
    ausw_r->SetCaption("Routen");
    ausw_rm = placed(new CheckBox(this, "ausw_rm"), 1800, 420, 1750, 255);
    ausw_rm->SetTag("3450");
    ausw_rm->SetCaption("nur markierte");
    gar_v = placed(new ScrollBar(Qt::Horizontal, this, "gar_v"), 120, 750, 1200, 240);
    gar_v->SetMin(1);
    gar_v->SetValue(1);
    gar_v->hide();
    gar_t = placed(new Label(this, "gar_t"), 1440, 750, 2100, 240);
    gar_t->SetCaption("Garmin: Route 01 bis 05");
    gar_t->hide();
    r_b = placed(new OptionButton(this, "r_b"), 120, 750, 1600, 255);
    r_b->SetTag("180");
    r_b->SetCaption("Beschreibung");
    r_k = placed(new OptionButton(this, "r_k"), 1800, 750, 1750, 255);
    r_k->SetTag("2650");
    r_k->SetCaption("Koordinaten");
    r_b->SetValue(true);
    r_b->hide();
    r_k->hide();
    OK = placed(new CommandButton(this, "OK"), 600, 1020, 1080, 312);
    OK->SetTag("30");
    OK->SetCaption("OK");
    Abbr = placed(new CommandButton(this, "Abbr"), 1920, 1020, 1080, 312);
    Abbr->SetTag("2350");
    Abbr->SetCaption("Abbr");
    Routen_m = placed(new ListBox(this, "Routen_m"), 120, list_top, 3396, list_height);
    Routen_m->SetMultiSelect(2);
    {
        QFont f = fixed_font();
        Routen_m->setFont(f);
    }
    ausw_w->SetValue(1);
    ausw_r->SetValue(1);
    setFixedSize(tw_to_px(design_width), tw_to_px(design_height));
    OK->SetDefault(true);
    Abbr->SetCancel(true);

    ausw_w->Click = [this] {
        if (ausw_w->Value() == 0) ausw_wm->SetValue(0);
    };
    ausw_wm->Click = [this] {
        if (ausw_wm->Value() == 1) ausw_w->SetValue(1);
    };
    ausw_r->Click = [this] {
        if (ausw_r->Value() == 0) ausw_rm->SetValue(0);
        visibility();
    };
    ausw_rm->Click = [this] {
        if (ausw_rm->Value() == 1) {
            ausw_r->SetValue(1);
            setFixedHeight(tw_to_px(list_top + 1.2 * list_height));
        } else {
            setFixedHeight(tw_to_px(list_top));
        }
        Routen_m_Click();
    };
    Routen_m->Click = [this] { Routen_m_Click(); };
    gar_v->Change = [this] { label_rule(); };
    OK->Click = [this] {
        hide();
        accept();
    };
    Abbr->Click = [this] {
        ausw_w->SetValue(0);
        ausw_r->SetValue(0);
        hide();
        QDialog::reject();
    };
    lang_set_form(this);
    // The design height shows the check boxes, the options and the buttons; the list lies
    // below the edge until only the selected routes are to go.
    setFixedHeight(tw_to_px(list_top));
}

bool selwp::sending() const {
    return from_q(windowTitle()).find(receiver_brand) != std::string::npos;
}

void selwp::visibility() {
    const bool r = ausw_r->Value() == 1, s = sending();
    gar_v->setVisible(r && s);
    gar_t->setVisible(r && s);
    r_b->setVisible(r && !s);
    r_k->setVisible(r && !s);
}

void selwp::label_rule() {
    std::string c = res_text(3860, receiver_brand, format_num(gar_v->Value(), "00"));
    if (routes_to_send > limit_routes) {
        c = res_text(3880, std::to_string(limit_routes));
        set_ctl_back_color(gar_t, 0x00FFFF);
    } else {
        if (routes_to_send > 1)
            c = res_text(3870, c, format_num(gar_v->Value() + routes_to_send - 1, "00"));
        set_ctl_back_color(gar_t, back_colour);
    }
    gar_t->SetCaption(c);
}

void selwp::Routen_m_Click() {
    routes_to_send = 0;
    for (int i = 0; i < Routen_m->ListCount(); ++i)
        if (ausw_rm->Value() != 1 || Routen_m->Selected(i)) ++routes_to_send;
    const int v = gar_v->Value();
    gar_v->SetValue(1);
    const int mx = limit_routes - routes_to_send;
    gar_v->SetMax(std::max(1, mx));
    if (v >= 1 && v <= mx) gar_v->SetValue(v);
    label_rule();
}

void selwp::Form_Activate() {
    std::vector<bool> remembered;
    for (store_index i = 0; i <= route_last && i < Routen_m->ListCount(); ++i)
        remembered.push_back(Routen_m->Selected(i));
    if (remembered.empty()) remembered.push_back(true);
    Routen_m->Clear();
    for (store_index i = 0; i <= route_last; ++i) {
        if (routes[uidx(i)].points.empty()) break;
        Routen_m->AddItem(trim_blanks(routes[uidx(i)].name));
        const bool sel = route_window_open ? i == route_current
                                           : static_cast<size_t>(i) < remembered.size() &&
                                                 remembered[static_cast<size_t>(i)];
        Routen_m->SetSelected(i, sel);
    }
    routes_to_send = 0;
    for (int i = 0; i < Routen_m->ListCount(); ++i)
        if (ausw_rm->Value() != 1 || Routen_m->Selected(i)) ++routes_to_send;
    gar_v->SetValue(1);
    gar_v->SetMax(std::max(1, limit_routes - routes_to_send));
    label_rule();
    visibility();
    if (ausw_r->Value() != 1) ausw_w->SetValue(1);
}

void selwp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void selwp::reject() {
    Abbr->Press();
}

selwp& selwp_form() {
    if (!g_selwp) g_selwp = new selwp();
    return *g_selwp;
}

void selwp_reset() {
    delete g_selwp;
    g_selwp = nullptr;
    selwp_choice = SendChoice{};
}

void selwp_run(const std::string& caption) {
    selwp& d = selwp_form();
    d.setWindowTitle(to_q(caption));
    // The title names the receiver or the printing: the dialog takes its width for it.
    d.setFixedWidth(tw_to_px(design_width));
    fit_title(&d);
    modal_run(&d);
    // A dialog of no owner window is centred on the screen as it is shown, with its frame;
    // from then on it stays where the user leaves it, as it stays loaded between uses.
    d.setAttribute(Qt::WA_Moved);
    SendChoice c;
    c.ausw_w = d.ausw_w->Value() == 1;
    c.ausw_wm = d.ausw_wm->Value() == 1;
    c.ausw_r = d.ausw_r->Value() == 1;
    c.ausw_rm = d.ausw_rm->Value() == 1;
    for (int i = 0; i < d.Routen_m->ListCount(); ++i)
        c.routes_selected.push_back(d.Routen_m->Selected(i));
    c.gar_v = static_cast<int16_t>(d.gar_v->Value());
    c.r_k = d.r_k->Value();
    selwp_choice = c;
}
