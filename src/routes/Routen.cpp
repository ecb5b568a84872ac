// The route window's frame: its controls and menus, where it opens and how large, how the
// controls follow a change of size, the right-button popups with their one-time hint, raising
// on a resting mouse, Ctrl+F6 to the main window, "<" and ">", closing.
#include "routes/Routen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "app/services.h"
#include "frame/fenster_vor.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "routes/selrou.h"
#include "routes/selwp.h"
#include "routes/services.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/wayp_clip.h"

QPointer<QWidget> Routen_form;

namespace {
constexpr int32_t design_cyan = 0xFFFF00;
constexpr double design_client_w = 6720, design_client_h = 6516;
Routen* g_routen = nullptr;

template <class T>
T* placed(T* w, double left, double top, double width = -1, double height = -1) {
    tw_move(w, left, top, width, height);
    return w;
}

// A label sized to its caption, as a designed label with AutoSize.
Label* auto_label(QWidget* parent, const char* name, const char* tag, const char* caption,
                  double left, double top) {
    auto* l = placed(new Label(parent, name), left, top, 1500, 225);
    l->SetTag(tag);
    l->SetCaption(caption);
    return l;
}
}  // namespace

// ---- LineShape, ColourBox ----

LineShape::LineShape(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::SetEnds(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    const double l = std::min(x1, x2), t = std::min(y1, y2);
    tw_move(this, l - 30, t - 30, std::abs(x2 - x1) + 60, std::abs(y2 - y1) + 60);
    update();
}

void LineShape::SetColour(int32_t bgr) {
    colour_ = bgr;
    update();
}

void LineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(bgr_color(colour_), 2));
    const double l = std::min(x1_, x2_) - 30, t = std::min(y1_, y2_) - 30;
    p.drawLine(QPointF((x1_ - l) / twips_per_pixel, (y1_ - t) / twips_per_pixel),
                QPointF((x2_ - l) / twips_per_pixel, (y2_ - t) / twips_per_pixel));
}

ColourBox::ColourBox(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(name);
    setProperty("PictureBox", true);
}

void ColourBox::Show(int32_t back_bgr, int32_t fore_bgr, const std::string& text) {
    back_ = back_bgr;
    fore_ = fore_bgr;
    text_ = text;
    update();
}

void ColourBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (back_ >= 0) p.fillRect(rect(), bgr_color(back_));
    p.setPen(bgr_color(fore_));
    p.setFont(font());
    p.drawText(TextRoom(), Qt::AlignVCenter, to_q(text_));
}

QRect ColourBox::TextRoom() const {
    const int left = tw_to_px(6 * 240 + 60);
    return {left, 0, width() - left, height()};
}

// ---- Routen ----

Routen::Routen(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Routen");
    set_ctl_tag(this, "1455");
    setWindowTitle("Routen");
    client = new QWidget(this);
    client->setObjectName("Routen_client");
    client->setFont(design_font());
    setCentralWidget(client);
    build_controls();
    build_menus();
    set_ctl_back_color(this, design_cyan);
    tw_move(this, 2268, 2820);
    resize(tw_to_px(design_client_w), tw_to_px(design_client_h) + menuBar()->sizeHint().height());
    qApp->installEventFilter(this);
    setMouseTracking(true);
    client->setMouseTracking(true);
}

Routen::~Routen() {
    if (qApp) qApp->removeEventFilter(this);
    if (g_routen == this) g_routen = nullptr;
}

void Routen::build_controls() {
    schliess = placed(new CommandButton(client, "schliess"), 4920, 120, 1572, 312);
    schliess->SetTag("3120");
    schliess->SetCaption("&schlie\xDF" "en");
    Rahmen1 = placed(new Frame(client, "Rahmen1"), 180, 0, 4515, 1632);
    Rahmen1->SetTag("3260");
    set_ctl_back_color(Rahmen1, design_cyan);
    Label1 = auto_label(Rahmen1, "Label1", "1650", "Name", 60, 360);
    nam = placed(new TextBox(Rahmen1, "nam"), 1680, 324, 2172, 288);
    {
        QFont f = fixed_font();
        f.setPointSizeF(9.6);
        nam->setFont(f);
    }
    Label2 = auto_label(Rahmen1, "Label2", "3310", "Farbe in Zeichnung", 60, 720);
    Farbe_box = placed(new ColourBox(Rahmen1, "Farbe_box"), 1680, 720, 2772, 252);
    for (int i = 1; i <= 6; ++i) {
        Farbe[static_cast<size_t>(i)] =
            placed(new OptionButton(Farbe_box, "Farbe"), (i - 1) * 240, 0, 240, 252);
        OptionButton* b = Farbe[static_cast<size_t>(i)];
        b->setProperty("Index", i);
        set_ctl_back_color(b, route_farbe(static_cast<int16_t>(i)));
    }
    warn = placed(new Label(Rahmen1, "warn"), 60, 1560 - 1320, 1452, 492 - 300);
    warn->SetTag("3315");
    warn->SetCaption("gleicher Name");
    set_ctl_back_color(warn, 0x00FFFF);
    warn->hide();
    Label3 = auto_label(Rahmen1, "Label3", "1655", "von", 60, 1080);
    vonbis[0] = placed(new Label(Rahmen1, "vonbis"), 1680, 1080, 2772, 225);
    Label4 = auto_label(Rahmen1, "Label4", "1656", "nach", 60, 1320);
    vonbis[1] = placed(new Label(Rahmen1, "vonbis"), 1680, 1320, 2772, 225);
    next[0] = placed(new CommandButton(Rahmen1, "next"), 3960, 360, 252, 252);
    next[0]->SetCaption("<");
    next[1] = placed(new CommandButton(Rahmen1, "next"), 4200, 360, 252, 252);
    next[1]->SetCaption(">");
    for (int i = 0; i < 2; ++i) {
        next[static_cast<size_t>(i)]->setProperty("Index", i);
        next[static_cast<size_t>(i)]->setEnabled(false);
        // A button of 252 twips square: its sign needs the whole face.
        next[static_cast<size_t>(i)]->setStyleSheet("QPushButton { padding: 0px; }");
    }

    Rahmen2 = placed(new Frame(client, "Rahmen2"), 180, 1920, 6432, 4536);
    Rahmen2->SetTag("3130");
    set_ctl_back_color(Rahmen2, design_cyan);
    W_Liste2 = placed(new ListView(Rahmen2, "W_Liste2"), 240, 360, 5892, 2172);
    W_Liste2->SetMultiSelect(true);
    W_Liste2->SetLabelEdit(1);
    {
        const char* headers[10] = {"", "nam", "", "\xB0", "Zweig", "Total", "Speed", "Dauer",
                                   "Total", "Instr"};
        const double widths[10] = {529, 1305, 882, 794, 970, 997, 970, 1182, 1182, 882};
        for (int c = 0; c < 10; ++c)
            W_Liste2->ColumnAdd(headers[c], widths[c], (c >= 3 && c <= 8) ? 1 : 0);
    }
    W_Liste2->viewport()->installEventFilter(this);
    W_Liste2->viewport()->setMouseTracking(true);
    foot = placed(new Label(Rahmen2, "foot"), 240, 2640, 5892, 384);
    foot->setWordWrap(true);
    foot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int i = 0; i < 2; ++i) Pfeil[static_cast<size_t>(i)] = new LineShape(Rahmen2, "Pfeil");
    Pfeil[0]->SetEnds(220, 420, 160, 360);
    Pfeil[1]->SetEnds(220, 420, 160, 480);
    Rahmen3 = placed(new Frame(Rahmen2, "Rahmen3"), 240, 3060, 5832, 1392);
    Rahmen3->SetTag("3180");
    set_ctl_back_color(Rahmen3, design_cyan);
    Bezeichnung1 = auto_label(Rahmen3, "Bezeichnung1", "3210", "Geschwindigkeit", 180, 180);
    speed_feld = placed(new TextBox(Rahmen3, "speed_feld"), 180, 420, 612, 288);
    speed_eh = placed(new Label(Rahmen3, "speed_eh"), 840, 460, 700, 225);
    speed_eh->SetCaption("km/h");
    Bezeichnung3 = auto_label(Rahmen3, "Bezeichnung3", "3220", "Kurskorrektur", 1620, 180);
    korr_feld = placed(new TextBox(Rahmen3, "korr_feld"), 1620, 420, 612, 288);
    Bezeichnung2 = placed(new Label(Rahmen3, "Bezeichnung2"), 2280, 460, 200, 225);
    Bezeichnung2->SetCaption("\xB0");
    alle = placed(new CommandButton(Rahmen3, "alle"), 4020, 360, 1572, 312);
    alle->SetTag("3333");
    alle->SetCaption("ganze Route");
    Bezeichnung4 = auto_label(Rahmen3, "Bezeichnung4", "3200", "Anweisung", 180, 760);
    anw = placed(new TextBox(Rahmen3, "anw"), 180, 1000, 5412, 288);

    schliess->SetCancel(true);
    schliess->Click = [] { route_schliessen(); };
    for (int i = 0; i < 2; ++i)
        next[static_cast<size_t>(i)]->Click = [i] { m_rlist_Click(i - 2); };
    for (int i = 1; i <= 6; ++i) Farbe[static_cast<size_t>(i)]->Click = [i] { Farbe_Click(i); };
    alle->Click = [] { alle_Click(); };
    TextBox* legs[3] = {speed_feld, korr_feld, anw};
    int16_t* flags[3] = {&speed_focus, &korr_focus, &anw_focus};
    for (int i = 0; i < 3; ++i) {
        TextBox* t = legs[i];
        int16_t* f = flags[i];
        t->GotFocus = [t, f] {
            *f = -1;
            t->SetSelStart(0);
            t->SetSelLength(static_cast<int>(t->Text().size()));
        };
        t->LostFocus = [f] { *f = 0; };
        t->Change = [i] { leg_change(i); };
    }
    nam->GotFocus = [] { select_all_pending = -1; };
    nam->Click = [this] {
        if (select_all_pending == -1) {
            if (nam->SelLength() == 0) {
                nam->SetSelStart(0);
                nam->SetSelLength(static_cast<int>(nam->Text().size()));
            }
            select_all_pending = 0;
        }
    };
    nam->KeyPress = [](int& a) { nam_KeyPress(a); };
    nam->Change = [] { nam_Change(); };
    W_Liste2->ItemClick = [this](int row) { W_Liste2_ItemClick(row); };
    W_Liste2->Click = [this] { W_Liste2_Click(); };
    W_Liste2->DblClick = [] { m_w_open_Click(); };
    W_Liste2->KeyUp = [this](int& k, int shift) { W_Liste2_KeyUp(k, shift); };
    // The right button on the window, the upper frame and its controls: the route menu; on the
    // lower frames: the edit menu.
    auto route_popup = [this](int button, int, double, double) {
        if (button == 2) popup_route_menu();
    };
    auto edit_popup = [this](int button, int, double, double) {
        if (button == 2) popup_edit_menu();
    };
    auto hover = [this](int, int, double, double) { Form_MouseMove(); };
    Rahmen1->MouseDown = route_popup;
    Label1->MouseDown = route_popup;
    Label2->MouseDown = route_popup;
    Label3->MouseDown = route_popup;
    Label4->MouseDown = route_popup;
    vonbis[0]->MouseDown = route_popup;
    vonbis[1]->MouseDown = route_popup;
    warn->MouseDown = route_popup;
    nam->MouseDown = route_popup;
    for (int i = 1; i <= 6; ++i) Farbe[static_cast<size_t>(i)]->MouseDown = route_popup;
    Rahmen2->MouseDown = edit_popup;
    Rahmen3->MouseDown = edit_popup;
    Rahmen1->MouseMove = hover;
    Rahmen2->MouseMove = hover;
    Rahmen3->MouseMove = hover;
    nam->setContextMenuPolicy(Qt::NoContextMenu);
}

void Routen::build_menus() {
    QMenuBar* bar = menuBar();
    m_route = menu_add(bar, "m_route", "3259", "Route");
    m_rlist.push_back(menu_entry(m_route, "m_rlist", "", "01 Route 1"));
    m_rlist[0]->setProperty("Index", 0);
    m_rlist[0]->setCheckable(true);
    m_route_sep = menu_separator(m_route);
    m_r_loesch = menu_entry(m_route, "m_r_loesch", "3270", "&l\xF6schen");
    m_r_kop = menu_entry(m_route, "m_r_kop", "3360", "In neue Route &kopieren");
    menu_separator(m_route);
    m_r_versch = menu_entry(m_route, "m_r_versch", "3345", "Routen &manuell sortieren");
    m_r_sort = menu_entry(m_route, "m_r_sort", "3250", "Routen nach Name &sortieren");

    m_edit = menu_add(bar, "m_edit", "450", "Bearbeiten");
    m_w_open = menu_entry(m_edit, "m_w_open", "5210", "Waypoint &\xF6" "ffnen");
    m_w_entf = menu_entry(m_edit, "m_w_entf", "3240", "&entfernen");
    m_w_aus = menu_entry(m_edit, "m_w_aus", "3285", "&ausschneiden");
    m_w_kop = menu_entry(m_edit, "m_w_kop", "3280", "&kopieren");
    m_w_einf = menu_entry(m_edit, "m_w_einf", "570", "&einf\xFCgen");
    m_w_test = menu_entry(m_edit, "m_w_test", "565", "Zwischenablage &testen");
    m_w_alle = menu_entry(m_edit, "m_w_alle", "3333", "&alle markieren");
    m_w_mark = menu_entry(m_edit, "m_w_mark", "3245",
                          "Markierung in die Waypointliste &\xFC" "bernehmen");
    m_w_markw = menu_entry(m_edit, "m_w_markw", "3246",
                           "Markierung von der &Waypointliste \xFC" "bernehmen");
    m_w_track = menu_entry(m_edit, "m_w_track", "3247", "Route in &Track umwandeln");
    menu_separator(m_edit);
    m_w_umk = menu_entry(m_edit, "m_w_umk", "3330", "Reihenfolge &umkehren");
    m_w_opt = menu_entry(m_edit, "m_w_opt", "3331", "Reihenfolge &optimieren");
    m_w_man = menu_entry(m_edit, "m_w_man", "3332", "Reihenfolge &manuell \xE4ndern");
    hint_right = bar->addAction(QStringLiteral("use right"));
    hint_right->setObjectName("hint_right");
    set_ctl_tag(hint_right, "3258");
    hint_right->setVisible(false);

    connect(m_route, &QMenu::aboutToShow, this, [this] { m_route_Click(); });
    connect(m_edit, &QMenu::aboutToShow, this, [this] { m_edit_Click(); });
    connect(hint_right, &QAction::triggered, this, [this] { hint_right_Click(); });
    connect(m_rlist[0], &QAction::triggered, this, [] { m_rlist_Click(0); });
    connect(m_r_loesch, &QAction::triggered, this, [] { m_r_loesch_Click(); });
    connect(m_r_kop, &QAction::triggered, this, [] { m_r_kop_Click(); });
    connect(m_r_versch, &QAction::triggered, this, [] { m_r_versch_Click(); });
    connect(m_r_sort, &QAction::triggered, this, [] { m_r_sort_Click(); });
    const std::pair<QAction*, void (*)()> edits[] = {
        {m_w_open, m_w_open_Click},   {m_w_entf, m_w_entf_Click}, {m_w_aus, m_w_aus_Click},
        {m_w_kop, m_w_kop_Click},     {m_w_einf, m_w_einf_Click}, {m_w_test, m_w_test_Click},
        {m_w_alle, m_w_alle_Click},   {m_w_mark, m_w_mark_Click}, {m_w_markw, m_w_markw_Click},
        {m_w_track, m_w_track_Click}, {m_w_umk, m_w_umk_Click},   {m_w_opt, m_w_opt_Click},
        {m_w_man, m_w_man_Click}};
    for (const auto& [a, f] : edits) connect(a, &QAction::triggered, this, [f = f] { f(); });
}

void Routen::language_texts() {
    // The language step recolours every control with the window's cyan; the cyan colour
    // option keeps its own colour.
    set_ctl_back_color(Farbe[5], design_cyan);
    W_Liste2->SetColumnText(1, res_text(1650));
    W_Liste2->SetColumnText(2, res_text(180));
    route_headings_fit(W_Liste2);
    if (Farbe_box->Back() >= 0) Farbe_box->Show(Farbe_box->Back(), Farbe_box->Fore(), res_text(3310));
}

void Routen::Form_Load() {
    lang_set_form(this);
    language_texts();
    route_window_loaded = -1;
    design.clear();
    for (QWidget* w : client->findChildren<QWidget*>()) {
        if (qobject_cast<LineShape*>(w) || w->parentWidget() == W_Liste2 ||
            (w->parentWidget() && w->parentWidget()->inherits("QAbstractScrollArea")) ||
            !w->objectName().size() || w->isWindow())
            continue;
        design.push_back({w, tw_top(w), tw_left(w)});
    }
    // The designed client size (the window is resized to it when made; it is laid out only
    // when first shown).
    H0 = design_client_h;
    W0 = design_client_w;
    Rahmen2_h = tw_height(Rahmen2);
    Rahmen2_w = tw_width(Rahmen2);
    W_Liste2_h = tw_height(W_Liste2);
    W_Liste2_w = tw_width(W_Liste2);
    Rahmen3_w = tw_width(Rahmen3);
    anw_w = tw_width(anw);
    loaded_ = true;

    std::string pos = ini_lesen("Main", "pos_rou");
    if (!trim_blanks(pos).empty()) {
        double left = val(feld_next(pos, ' ')), top = val(feld_next(pos, ' '));
        double h = tw_height(this), w = tw_width(this);
        if (!trim_blanks(pos).empty()) {
            h = val(feld_next(pos, ' '));
            w = val(feld_next(pos, ' '));
        }
        QRect screen(0, 0, 1600, 1000);
        if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
        const double sw = px_to_tw(screen.width()), sh = px_to_tw(screen.height());
        if (left + w > sw) left = sw - w;
        if (top + h > sh) top = sh - h;
        left = std::max(0.0, left);
        top = std::max(0.0, top);
        setGeometry(tw_to_px(left), tw_to_px(top), std::max(tw_to_px(w), minimumWidth()),
                    std::max(tw_to_px(h), minimumHeight()));
    }
    std::string cols = profile_name.empty() ? "" : ini_lesen(profile_name, "col_rou");
    if (trim_blanks(cols).empty()) return;
    for (int c = 0; c < W_Liste2->ColumnCount(); ++c)
        W_Liste2->SetColumnWidth(c, val(feld_next(cols, ' ')));
    if (W_Liste2->ColumnWidth(0) < 330) W_Liste2->SetColumnWidth(0, 330);
}

void Routen::Form_Resize() {
    if (!loaded_ || isMinimized()) return;
    // The design size is the smallest the window takes in the normal state.
    const int menu_h = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    const QSize least(tw_to_px(W0), tw_to_px(H0) + menu_h);
    if (!isMaximized() && minimumSize() != least) setMinimumSize(least);
    double H = tw_height(client), W = tw_width(client);
    for (const Place& p : design) {
        if (p.top > 2500) set_tw_top(p.w, H + p.top - H0);
        if (p.w == alle || p.w == schliess) set_tw_left(p.w, W + p.left - W0);
    }
    set_tw_height(Rahmen2, H + (Rahmen2_h - H0));
    set_tw_height(W_Liste2, H + (W_Liste2_h - H0));
    set_tw_width(Rahmen2, W + (Rahmen2_w - W0));
    set_tw_width(Rahmen3, W + (Rahmen3_w - W0));
    set_tw_width(anw, W + (anw_w - W0));
    set_tw_width(W_Liste2, W + (W_Liste2_w - W0));
    set_tw_width(foot, tw_width(W_Liste2));
    route_arrow_set(-1);
}

void Routen::Form_Activate() {
    speed_eh->SetCaption(speed_unit_name);
}

void Routen::Form_KeyUp(int key, int shift) {
    if (key == 117 && shift == 2)
        main_list_to_front();
}

void Routen::Form_MouseMove() {
    last_op_kind = 0;
    if (window_raise_mode == 2)
        fenster_vor(this, 0.5);
    else if (window_raise_mode == 1)
        fenster_vor(static_cast<QWidget*>(nullptr), 0.5);
}

void Routen::m_route_Click() {
    hint_right->setVisible(right_click_used != -1);
}

void Routen::m_edit_Click() {
    m_w_einf->setEnabled(!clip_check(4).empty());
    m_w_test->setEnabled(!clip_check(0).empty());
    hint_right->setVisible(right_click_used != -1);
}

void Routen::hint_right_Click() {
    right_click_used = -1;
    hint_right->setEnabled(false);
}

void Routen::popup_route_menu() {
    right_click_used = -1;
    popped = m_route;
    m_route->popup(QCursor::pos());
}

void Routen::popup_edit_menu() {
    right_click_used = -1;
    popped = m_edit;
    m_edit->popup(QCursor::pos());
}

void Routen::closeEvent(QCloseEvent* e) {
    // The close box hides the window as the close button does; the program's end goes ahead.
    if (QApplication::closingDown()) return QMainWindow::closeEvent(e);
    e->ignore();
    route_schliessen();
}

void Routen::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
}

void Routen::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::LanguageChange && Farbe[5]) language_texts();
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Routen::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    Form_Activate();
}

bool Routen::eventFilter(QObject* o, QEvent* e) {
    if (o == W_Liste2->viewport()) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                const double x = m->position().x() * twips_per_pixel, y = m->position().y() * twips_per_pixel;
                const int row = W_Liste2->HitTest(x, y);
                if (e->type() == QEvent::MouseMove) {
                    Form_MouseMove();
                    W_Liste2_MouseMove(x, y);
                    // While a button is held the table's own rubber-band marking stays out.
                    if (m->buttons() != Qt::NoButton) return true;
                    break;
                }
                if (e->type() == QEvent::MouseButtonDblClick) {
                    if (m->button() == Qt::LeftButton) m_w_open_Click();
                    return true;
                }
                if (e->type() == QEvent::MouseButtonPress) {
                    W_Liste2->setFocus();
                    W_Liste2_MouseDown(vb_button(m->button()), row, vb_shift(m->modifiers()));
                } else {
                    W_Liste2_MouseUp(x, y);
                }
                return true;
            }
            default:
                break;
        }
        return false;
    }
    if (e->type() == QEvent::KeyRelease && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w == this || isAncestorOf(w)) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat()) Form_KeyUp(vb_key_code(k), vb_shift(k->modifiers()));
        }
    }
    if (e->type() == QEvent::Resize && o == client) Form_Resize();
    if (e->type() == QEvent::MouseMove && (o == this || o == client)) Form_MouseMove();
    if (e->type() == QEvent::MouseButtonPress && (o == client || o == this)) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            popup_route_menu();
            return true;
        }
    }
    return false;
}

// ---- the one window ----

Routen& Routen_get() {
    if (!g_routen) {
        g_routen = new Routen();
        Routen_form = g_routen;
        g_routen->Form_Load();
    }
    return *g_routen;
}

Routen* Routen_if_created() {
    return g_routen;
}

namespace {
// Widths set while the window does not exist yet (a profile switch before the first opening).
std::vector<double> widths_pending;
}  // namespace

std::vector<double> route_column_widths() {
    std::vector<double> w;
    if (!g_routen) return widths_pending;
    for (int c = 0; c < g_routen->W_Liste2->ColumnCount(); ++c)
        w.push_back(g_routen->W_Liste2->ColumnWidth(c));
    return w;
}

void route_column_widths_set(const std::vector<double>& twips) {
    if (!g_routen) {
        widths_pending = twips;
        return;
    }
    ListView* lv = g_routen->W_Liste2;
    for (int c = 0; c < lv->ColumnCount() && c < static_cast<int>(twips.size()); ++c)
        lv->SetColumnWidth(c, twips[static_cast<size_t>(c)]);
}

void route_window_show() {
    route_window_open = -1;
    Routen& r = Routen_get();
    if (!r.isVisible()) {
        if (route_current > route_last) route_current = 0;
        route_menu();
        route_liste_zeich();
        Route_set_W_Liste(-1);
    }
    r.show();
    r.raise();
    main_route_insert_show(true);
    fenster_vor(static_cast<QWidget*>(nullptr), 0.5);
}

void route_windows_reset() {
    if (g_routen) {
        g_routen->hide();
        delete g_routen;
    }
    g_routen = nullptr;
    Routen_form = nullptr;
    widths_pending.clear();
    selrou_reset();
    selwp_reset();
    route_mark_from = route_mark_to = -1;
    speed_focus = korr_focus = anw_focus = 0;
}
