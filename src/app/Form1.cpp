#include "app/Form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QMenu>
#include <QMenuBar>

#include "app/layout.h"
#include "app/services.h"
#include "app/settings_menus.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
// The designed background of the window and its frame: cyan (blue-green-red value).
constexpr int32_t design_cyan = 0xFFFF00;

// A time-zone submenu: the preset zones 0..4, "other" (5), and the help entry, which it returns.
QAction* zone_menu(QMenu* m, const char* name, std::array<QAction*, 6>& entries,
                   const char* help_name) {
    const char* captions[6] = {"UTC", "Berlin (MEZ)", "London", "New York", "Sydney", "andere..."};
    for (int i = 0; i < 6; ++i) {
        entries[static_cast<size_t>(i)] = menu_entry(m, name, "", captions[i]);
        entries[static_cast<size_t>(i)]->setProperty("Index", i);
    }
    menu_separator(m);
    return menu_entry(m, help_name, "8810", "&Hilfe zu Zeitzonen");
}

// A menu array of ticked choices (the unit menus).
template <size_t N>
void choice_entries(QMenu* m, const char* name, const std::array<const char*, N>& captions,
                    std::array<QAction*, N>& entries) {
    for (size_t i = 0; i < N; ++i) {
        entries[i] = menu_entry(m, name, "", captions[i]);
        entries[i]->setCheckable(true);
        entries[i]->setProperty("Index", static_cast<int>(i));
    }
}

template <class T>
T* placed(T* w, double left, double top, double width, double height) {
    tw_move(w, left, top, width, height);
    return w;
}
}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    set_ctl_tag(this, "");
    setWindowTitle("Pelmora");
    setAcceptDrops(true);
    client = new QWidget(this);
    client->setObjectName("Form1_client");
    client->setFont(design_font());
    setCentralWidget(client);
    build_controls();
    build_menus();
    set_ctl_back_color(client, design_cyan);
    set_ctl_back_color(this, design_cyan);
    // Place and size as designed: the client area is the designed size; the menu bar comes on top.
    tw_move(this, 60, 576);
    resize(tw_to_px(6060), tw_to_px(5640) + menuBar()->sizeHint().height());
    // Key preview: the window sees key releases before its controls.
    qApp->installEventFilter(this);
    client->setMouseTracking(true);
}

Form1::~Form1() {
    if (qApp) qApp->removeEventFilter(this);
}

void Form1::build_controls() {
    filnam = placed(new Label(client, "filnam"), 180, 120, 5712, 192);
    profil_anz = placed(new Label(client, "profil_anz"), 3600, 0, 2352, 192);
    profil_anz->SetAlignment(1);
    wayp_titel = placed(new TextBox(client, "wayp_titel"), 180, 300, 5712, 288);

    Rahmen1 = placed(new Frame(client, "Rahmen1"), 180, 720, 5712, 4332);
    Rahmen1->SetTag("260");
    Rahmen1->setAcceptDrops(true);
    set_ctl_back_color(Rahmen1, design_cyan);
    anz = placed(new Label(Rahmen1, "anz"), 60, 120, 5412, 192);
    anz->SetAlignment(1);

    // The list lies over the frame (placed on the window, not in the frame).
    Waypl2 = placed(new ListView(client, "Waypl2"), 240, 1080, 5532, 2172);
    Waypl2->setAcceptDrops(true);
    Waypl2->SetMultiSelect(true);
    Waypl2->SetLabelEdit(0);
    form1_list_columns(this);
    Waypl2->raise();

    Bezeichnung3 = placed(new Label(Rahmen1, "Bezeichnung3"), 180, 2520, 1452, 192);
    Bezeichnung3->SetTag("320");
    Edit_w[0] = placed(new CommandButton(Rahmen1, "Edit_w"), 3600, 2640, 1872, 312);
    Edit_w[0]->SetTag("300");
    Edit_w[0]->setProperty("Index", 0);
    // Wider than designed: the German sort criteria are longer than the English ones.
    sort = placed(new ComboBox(Rahmen1, "sort", 2), 180, 2700, 3240, 288);
    sort_oben = placed(new CheckBox(Rahmen1, "sort_oben"), 180, 3000, 2355, 255);
    sort_oben->SetTag("270");
    set_ctl_back_color(sort_oben, design_cyan);
    Edit_w[1] = placed(new CommandButton(Rahmen1, "Edit_w"), 3600, 3000, 1872, 312);
    Edit_w[1]->SetTag("280");
    Edit_w[1]->setProperty("Index", 1);
    Bezeichnung1 = placed(new Label(Rahmen1, "Bezeichnung1"), 180, 3300, 2652, 192);
    Bezeichnung1->SetTag("330");
    R_W_einfueg = placed(new CommandButton(Rahmen1, "R_W_einfueg"), 3600, 3360, 1872, 312);
    R_W_einfueg->SetTag("290");
    R_W_einfueg->hide();
    // Wider than designed, and the zone box a little to the right and wider, so that the longest
    // format and zone choice show whole.
    posform = placed(new ComboBox(Rahmen1, "posform", 2), 180, 3540, 2112, 288);
    zone = placed(new ComboBox(Rahmen1, "zone", 2), 2340, 3540, 1200, 288);
    zone->hide();
    refp_h = placed(new Label(Rahmen1, "refp_h"), 3600, 3720, 2052, 192);
    refp_h->SetTag("310");
    Datum = placed(new ComboBox(Rahmen1, "Datum", 2), 180, 3900, 1992, 288);
    refp = placed(new ComboBox(Rahmen1, "refp", 2), 3600, 3948, 1872, 288);
    refp->SetSorted(true);
    refp->SetTag("311");
    {
        QFont f("Courier");
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSizeF(9.6);
        refp->setFont(f);
    }

    Routen_akt = placed(new CommandButton(client, "Routen_akt"), 1320, 5160, 2112, 312);
    Routen_akt->SetTag("250");
    zeich_akt = placed(new CommandButton(client, "zeich_akt"), 3540, 5160, 2112, 312);
    zeich_akt->SetTag("240");

    DDE_2 = placed(new TextBox(client, "DDE_2"), 0, 0, 300, 288);
    DDE_2->hide();
    DDE_1 = placed(new TextBox(client, "DDE_1"), 360, 0, 300, 288);
    DDE_1->hide();

    wayp_big_timer = new Timer(this, "wayp_big_timer", 1000);

    // The default button is set once the buttons have their window.
    Edit_w[0]->SetDefault(true);
}

void Form1::build_menus() {
    QMenuBar* bar = menuBar();

    // File
    Datei = menu_add(bar, "Datei", "340", "&Datei");
    Wayp_Datei_lesen =
        menu_entry(Datei, "Wayp_Datei_lesen", "350", "&Laden...", QKeySequence(Qt::Key_F6));
    Wayp_Datei_Speich[0] =
        menu_entry(Datei, "Wayp_Datei_Speich", "360", "&Speichern", QKeySequence(Qt::Key_F7));
    Wayp_Datei_Speich[0]->setProperty("Index", 0);
    Wayp_Datei_Speich[1] = menu_entry(Datei, "Wayp_Datei_Speich", "370", "Speichern &unter...");
    Wayp_Datei_Speich[1]->setProperty("Index", 1);
    druck = menu_entry(Datei, "druck", "380", "&Drucken...");
    menu_separator(Datei);
    Ende = menu_entry(Datei, "Ende", "8800", "&Beenden");
    connect(Ende, &QAction::triggered, this, &QWidget::close);

    // Edit
    bbb = menu_add(bar, "bbb", "450", "&Bearbeiten");
    suchen = menu_entry(bbb, "suchen", "460", "&Suchen...", QKeySequence(Qt::Key_F3));
    neu_mitt = menu_entry(bbb, "neu_mitt", "470", "&Mittelwert");
    wayp_neu = menu_entry(bbb, "wayp_neu", "480", "&Neue Liste");
    menu_separator(bbb);
    Zeit_LS = menu_add(bbb, "Zeit_LS", "490", "&Zeitzone der Liste");
    Zeit_LH = zone_menu(Zeit_LS, "Zeit_LZ", Zeit_LZ, "Zeit_LH");
    menu_separator(bbb);
    mark_inv = menu_entry(bbb, "mark_inv", "530", "Markierung &umkehren");
    mark_g = menu_entry(bbb, "mark_g", "540", "&Gruppe markieren...");
    B_alle = menu_entry(bbb, "B_alle", "3333", "&Alle markieren");
    B_loesch = menu_entry(bbb, "B_loesch", "550", "&L\xF6schen");
    B_aus = menu_entry(bbb, "B_aus", "555", "&Ausschneiden");
    B_kop = menu_entry(bbb, "B_kop", "560", "&Kopieren");
    B_einfueg = menu_entry(bbb, "B_einfueg", "570", "&Einf\xFCgen");
    B_test = menu_entry(bbb, "B_test", "565", "Zwischenablage &testen");

    // Receiver
    gar = menu_add(bar, "gar", "", "&Garmin");
    Wayp_Garmin_lesen =
        menu_entry(gar, "Wayp_Garmin_lesen", "400", "&Wegpunkte lesen", QKeySequence(Qt::Key_F5));
    R_Garmin_Lesen = menu_entry(gar, "R_Garmin_Lesen", "410", "&Routen lesen");
    T_Garmin_Lesen = menu_entry(gar, "T_Garmin_Lesen", "420", "&Track lesen");
    Wayp_Garmin_Speichern =
        menu_entry(gar, "Wayp_Garmin_Speichern", "430", "&Senden...", QKeySequence(Qt::Key_F8));
    menu_separator(gar);
    gar_ident = menu_entry(gar, "gar_ident", "8801", "&Eigenschaften...");
    gar_off = menu_entry(gar, "gar_off", "8802", "&Ausschalten");

    // Options
    mg = menu_add(bar, "mg", "8803", "&Optionen");
    p = menu_add(mg, "p", "620", "&Schnittstelle");
    for (int i = 1; i <= 8; ++i) {
        std::string cap = "COM&" + std::to_string(i);
        menu_com[static_cast<size_t>(i)] = menu_entry(p, "menu_com", "", cap);
        menu_com[static_cast<size_t>(i)]->setCheckable(true);
        menu_com[static_cast<size_t>(i)]->setProperty("Index", i);
    }
    menu_separator(p);
    menu_com[9] = menu_entry(p, "menu_com", "630", "&Suchen...");
    menu_com[9]->setProperty("Index", 9);
    ei = menu_add(mg, "ei", "8804", "&Entfernung");
    choice_entries(ei, "einh", {"&Kilometer", "&Meile", "&Nautische Meile"}, einh);
    ei_s = menu_add(mg, "ei_s", "8805", "&Geschwindigkeit");
    choice_entries(ei_s, "einh_s", {"km/h", "mph", "Knoten"}, einh_s);
    ei_alt = menu_add(mg, "ei_alt", "8806", "&H\xF6he");
    choice_entries(ei_alt, "einh_alt", {"&Meter", "&Fu\xDF"}, einh_alt);
    menu_separator(mg);
    back_b = menu_entry(mg, "back_b", "", "&Hintergrund blau");
    backup = menu_entry(mg, "backup", "", "&Backup-Dateien");
    dotyes = menu_entry(mg, "dotyes", "", "&Gitterwerte mit Punkt (km)");
    pc = menu_entry(mg, "pc", "", "PC-&Uhr stellen");
    for (QAction* a : {back_b, backup, dotyes, pc}) a->setCheckable(true);
    menu_separator(mg);
    Zeit_S = menu_add(mg, "Zeit_S", "", "&Heimat-Zeitzone");
    Zeit_H = zone_menu(Zeit_S, "Zeit_Z", Zeit_Z, "Zeit_H");
    prof_menu = menu_add(mg, "prof_menu", "8807", "&Profile");
    prof_sep = menu_separator(prof_menu);
    prof_neu = menu_entry(prof_menu, "prof_neu", "8808", "&Neues Profil...");
    prof_loesch = menu_entry(prof_menu, "prof_loesch", "8809", "Profil &l\xF6schen");
    prof_loesch->setEnabled(false);

    // Language
    m_lang = menu_add(bar, "m_lang", "590", "&Sprache");
    m_lang_sel.push_back(menu_entry(m_lang, "m_lang_sel", "", "&English"));
    m_lang_sel[0]->setCheckable(true);
    m_lang_sel[0]->setProperty("Index", 0);

    // Help
    Hilfe = menu_add(bar, "Hilfe", "820", "&Hilfe");
    const char* help_tags[12] = {"830", "",    "850", "",    "",    "860",
                                 "",    "870", "880", "890", "900", "910"};
    const char* help_caps[12] = {
        "&Inhalt", "",           "&Erste Schritte", "",        "",        "\xDC&ber...",
        "",        "&Wegpunkte", "&Routen",         "&Karten", "&Tracks", "&Empf\xE4nger"};
    for (int i = 0; i < 12; ++i) {
        QAction* a = nullptr;
        if (i == 4 || i == 6) {
            a = menu_separator(Hilfe);
        } else {
            a = menu_entry(Hilfe, "hilf", help_tags[i], help_caps[i]);
            if (i == 1 || i == 3) a->setVisible(false);
        }
        a->setObjectName("hilf");
        a->setProperty("Index", i);
        hilf[static_cast<size_t>(i)] = a;
    }

    menu_datei = Datei;
    menu_hilfe = Hilfe;
}

void Form1::closeEvent(QCloseEvent* e) {
    if (Form_QueryUnload())
        e->ignore();
    else
        e->accept();
}

void Form1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void Form1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
    if (e->type() == QEvent::LanguageChange) {
        // The list's headings follow the language (a re-sort through the sort criteria refill
        // happens only while a criterion is chosen), then the captions that carry a setting.
        if (wayp_last >= 0 && (wayp_list_headers_stale() || wayp_list_settings_stale()))
            wayp_sort();
        settings_menus_refresh();
        zeit_ls_caption();
    }
}

bool Form1::eventFilter(QObject* o, QEvent* e) {
    // Mouse events on the face only: those a control let pass up are not the window's.
    auto on_face = [this](QEvent* ev) {
        return !client->childAt(static_cast<QMouseEvent*>(ev)->position().toPoint());
    };
    if (o == client && e->type() == QEvent::MouseMove && on_face(e)) {
        auto* m = static_cast<QMouseEvent*>(e);
        MouseMove(vb_buttons(m->buttons()), vb_shift(m->modifiers()), m->position().x() * twips_per_pixel,
                  m->position().y() * twips_per_pixel);
    } else if (o == client && e->type() == QEvent::MouseButtonRelease && on_face(e)) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && client->rect().contains(m->position().toPoint()))
            Click();
    } else if (e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        // Each release reaches the focus widget first; take it there once.
        if (w && w == QApplication::focusWidget() && w->window() == this && !k->isAutoRepeat()) {
            int code = vb_key_code(k);
            if (code != 0) Form_KeyUp(code, vb_shift(k->modifiers()));
        }
    }
    return QMainWindow::eventFilter(o, e);
}

namespace {
Form1* g_form1 = nullptr;
}  // namespace

Form1* form1() {
    if (!g_form1) {
        g_form1 = new Form1();
        form1_pristine_record(g_form1);
    }
    return g_form1;
}

Form1* form1_if_created() {
    return g_form1;
}

QWidget* main_window() {
    return g_form1;
}

WaypListChoices wayp_list_choices() {
    WaypListChoices c;
    if (const Form1* f = g_form1) {
        c.title = from_q(f->wayp_titel->text());
        c.posform = from_q(f->posform->currentText());
        c.posform_index = f->posform->currentIndex();
        c.datum = from_q(f->Datum->currentText());
        c.sort = from_q(f->sort->currentText());
    }
    return c;
}

void form1_list_columns(Form1* f) {
    // Eight columns; the eighth is the hidden sort key the rows are kept sorted by.
    // Wide enough for an altitude, a position in the degree formats and a date.
    const double widths[8] = {1300, 1500, wayp_col_alt_width, 0, 900, 2700, 1500, 0};
    f->Waypl2->ColumnsClear();
    for (int c = 0; c < 8; ++c) f->Waypl2->ColumnAdd("", widths[c], c == 2 || c == 4 ? 1 : 0);
    f->Waypl2->SetSortKey(7);
    f->Waypl2->SetSorted(true);
}
