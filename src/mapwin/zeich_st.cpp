// The drawing control panel: building the window (controls, frames, menus) and its accessor.
// The rules of the display options are wired in zeich_st_rules.cpp, the window's own handlers
// live in zeich_st_frame.cpp.
#include "mapwin/zeich_st.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/cal_panel.h"
#include "mapwin/services.h"
#include "mapwin/zeich_place.h"
#include "mapwin/zeich_st_internal.h"
#include "mapwin/zeich_view.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "tracks/zeich_pu.h"

namespace {
// Set by the accessor zeich_st() once the constructor has returned, so it is still null while the
// controls are being built. The word class is needed because the function zeich_st hides the class
// name.
class zeich_st* g_panel = nullptr;

// Returns the widget with its own type, so that creating, placing and storing a control fit in one
// statement. A null tag leaves the Tag unset, for controls whose text is set from code or typed
// in.
template <class W>
W* place(W* w, double left, double top, double width, double height, const char* tag) {
    tw_move(w, left, top, width, height);
    if (tag) w->SetTag(tag);
    return w;
}

// Fixes the height at 255 twips, so rows 300 twips apart leave a gap of 45.
CheckBox* check(QWidget* parent, const char* name, double left, double top, double width,
                const char* tag) {
    return place(new CheckBox(parent, name), left, top, width, 255, tag);
}

// The tag serves twice: it is stored as the entry's Tag, and the number it starts with selects the
// caption. An entry without a text number cannot be made here, because atoi would give 0.
QAction* entry(QMenu* m, const char* name, const char* tag) {
    return menu_entry(m, name, tag, res_text(std::atoi(tag)));
}

// A white option frame below the row of layer check boxes; all five share one place.
Frame* option_frame(QWidget* parent, const char* name) {
    // The frame starts below the second row of layer boxes (540 + 255 = 795) and ends at 840 +
    // 3060 = 3900, inside Rahmen1's height of 3960. It starts hidden because the frames cover each
    // other.
    Frame* f = new Frame(parent, name);
    tw_move(f, 60, 840, 5280, 3060);
    set_ctl_back_color(f, 0xFFFFFF);
    f->hide();
    return f;
}
}  // namespace

// ---- Design places (client area twips) ----
namespace zeich_st_layout {
// The heights stack with small gaps: Rahmen1 ends at 640 + 3960 = 4600 and Rahmen4 starts at 4660,
// Rahmen4 ends at 6400 and the buttons start at 6480. Changing one value means moving those below
// it, and task_layout computes from the same numbers.
const double client_width = zeich_st_width_tw;
const double client_height = 7080;
const double rahmen1_left = 60, rahmen1_top = 640, rahmen1_width = 5400, rahmen1_height = 3960;
const double rahmen4_top = 4660, rahmen4_height = 1740;
const double buttons_top = 6480;  // the row of the Draw, Print and Close buttons
}  // namespace zeich_st_layout

// The order matters. build_controls makes Rahmen1, the parent of the option frames;
// build_task_frames fetches the Edit Track frame, whose filter menu build_menus inserts. The
// wiring comes last because it needs the finished controls, and so the start values set while
// building do not run the rules wired here.
zeich_st::zeich_st(QWidget* parent) : QMainWindow(parent) {
    using namespace zeich_st_layout;
    setObjectName("zeich_st");
    set_ctl_tag(this, "5540");
    setWindowTitle("Pelmora");
    // CustomizeWindowHint switches off the default title bar buttons, so only the title and the
    // close button asked for here remain.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    client = new QWidget(this);
    client->setObjectName("zeich_st_client");
    client->setFont(design_font());
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering over
    // the client area would go unnoticed.
    client->setMouseTracking(true);
    setCentralWidget(client);
    build_controls();
    build_option_frames();
    build_rahmen4();
    build_task_frames();
    build_menus();
    wire_rules();
    wire_frame();
    zeich_view_wire(this);
    set_ctl_back_color(client, colour_cyan);
    client->setFixedSize(tw_to_px(client_width), tw_to_px(client_height));
    tw_move(this, 2496, 552);
    // Ties the window to its contents' size: when task_layout gives the client area a new fixed
    // height, the window follows, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A filter on the application sees the events of the program's other windows too, so
    // eventFilter has to check which object an event belongs to. The destructor takes it off
    // again.
    qApp->installEventFilter(this);
}

// The client area deletes its children, so whatever must survive the panel has to be detached
// here, before the base class destructor runs. The existence test stands before zeich_pu_form(),
// so the form is not asked for when there is none, and the comparison confirms that the member
// still points to the current frame.
zeich_st::~zeich_st() {
    if (qApp) qApp->removeEventFilter(this);
    // The Edit Track frame outlives the panel (the track code keeps it).
    if (zeich_pu && zeich_pu_exists() && &zeich_pu_form() == zeich_pu) {
        zeich_pu->removeEventFilter(this);
        // The three playback controls were created by the panel but are children of the Edit Track
        // frame. They would stay behind in it, and the next panel would add a second set.
        delete play;
        delete play_speed;
        delete play_stat;
        zeich_pu->hide();
        // Taking the frame out of the client area saves it from being deleted with the panel. It
        // is hidden first because a widget without a parent is a window of its own.
        zeich_pu->setParent(nullptr);
    }
    // Clears the pointer only if it names this object, so destroying another instance would leave
    // the accessor's panel alone.
    if (g_panel == this) g_panel = nullptr;
}

// Builds what stays in place whichever option frame is shown: title lines, layer boxes and the
// bottom row. Controls hidden here keep their place and need only be shown later.
void zeich_st::build_controls() {
    using namespace zeich_st_layout;
    filnam = place(new Label(client, "filnam"), 120, 60, 5280, 210, nullptr);
    track_titel = place(new TextBox(client, "track_titel"), 120, 300, 5280, 285, nullptr);

    Rahmen1 = place(new Frame(client, "Rahmen1"), rahmen1_left, rahmen1_top, rahmen1_width,
                    rahmen1_height, "3440");
    Rahmen1->setAcceptDrops(true);
    zeigen_w = check(Rahmen1, "zeigen_w", 120, 240, 1700, "260");
    zeigen_r = check(Rahmen1, "zeigen_r", 1860, 240, 1500, "1450");
    zeigen_t = check(Rahmen1, "zeigen_t", 3420, 240, 900, "3730");
    Edit_t = place(new CommandButton(Rahmen1, "Edit_t"), 4320, 190, 1020, 330, "5722");
    Edit_t->hide();
    zeigen_diag = check(Rahmen1, "zeigen_diag", 120, 540, 1700, "6470");
    // Starts disabled to match zeigen_t, which starts clear: the diagram can be chosen only while
    // the track is shown.
    zeigen_diag->setEnabled(false);
    zeigen_k = check(Rahmen1, "zeigen_k", 1860, 540, 1500, "5820");
    zeigen_w->SetValue(1);
    zeigen_g = check(Rahmen1, "zeigen_g", 3420, 540, 1900, "3780");

    const double by = buttons_top;
    schliess = place(new CommandButton(client, "schliess"), 120, by, 1200, 360, "3120");
    // The two print options are stacked in the button row's place: OK_alle covers 6450 to 6705 and
    // OK_leer 6720 to 6975, still within the client height of 7080. task_layout repeats the
    // offsets -30 and +240, so change them in both places.
    OK_alle = check(client, "OK_alle", 1380, by - 30, 1860, "5800");
    OK_alle->hide();
    OK_leer = check(client, "OK_leer", 1380, by + 240, 1860, "5790");
    OK_leer->hide();
    OK[1] = place(new CommandButton(client, "OK1"), 3300, by, 1020, 360, "380");
    OK[1]->hide();
    OK[0] = place(new CommandButton(client, "OK0"), 4380, by, 1080, 360, "6000");
}

void zeich_st::build_option_frames() {
    // Waypoints (also shown for routes)
    Rahmen_w = option_frame(Rahmen1, "Rahmen_w");
    zeigen_wm = check(Rahmen_w, "zeigen_wm", 120, 240, 2500, "3450");
    Zeigen_wn = check(Rahmen_w, "Zeigen_wn", 120, 540, 2500, "1650");
    zeigen_wk = check(Rahmen_w, "zeigen_wk", 120, 840, 2500, "180");
    zeigen_wc = check(Rahmen_w, "zeigen_wc", 120, 1140, 2500, "2650");
    // Indented by 240 twips because it qualifies the two boxes above it, description and
    // coordinates.
    zeigen_wkd = check(Rahmen_w, "zeigen_wkd", 360, 1440, 2260, "2332");
    zeigen_wd = check(Rahmen_w, "zeigen_wd", 120, 1740, 2500, "2333");
    Zeigen_ws = check(Rahmen_w, "Zeigen_ws", 2700, 240, 2460, "2330");
    zeigen_wss = check(Rahmen_w, "zeigen_wss", 2940, 540, 2220, "2331");
    zeigen_wss->setEnabled(false);
    // Start state of the waypoint labels: name and description on, with description and
    // coordinates limited to printing.
    for (CheckBox* b : {Zeigen_wn, zeigen_wk, zeigen_wkd}) b->SetValue(1);

    // Routes
    Rahmen_r = option_frame(Rahmen1, "Rahmen_r");
    zeigen_rn = check(Rahmen_r, "zeigen_rn", 120, 240, 2500, "5890");
    zeigen_rt = check(Rahmen_r, "zeigen_rt", 120, 540, 2500, "5870");
    zeigen_rd = check(Rahmen_r, "zeigen_rd", 120, 840, 2500, "3170");
    zeigen_rs = check(Rahmen_r, "zeigen_rs", 120, 1140, 2500, "3160");
    zeigen_rz = check(Rahmen_r, "zeigen_rz", 600, 1440, 2000, "5880");
    zeigen_rsum = check(Rahmen_r, "zeigen_rsum", 600, 1740, 2000, "2652");
    zeigen_rz->hide();
    zeigen_rsum->hide();
    zeigen_rn->SetValue(1);
    // The bracket that joins the two: a vertical stroke and two ticks.
    const double bracket[3][4] = {{420, 1560, 15, 315}, {420, 1560, 150, 15}, {420, 1860, 150, 15}};
    // The stroke runs from 1560 to 1875, and the ticks at 1560 and 1860 meet its ends. They point
    // at the middle of the rows at 1440 and 1740 and stop at 570, just short of the boxes at 600.
    // The object names count from 4, the array from 0.
    for (int i = 0; i < 3; ++i) {
        QFrame* l = new QFrame(Rahmen_r);
        l->setObjectName(QStringLiteral("Linie%1").arg(4 + i));
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        tw_move(l, bracket[i][0], bracket[i][1], bracket[i][2], bracket[i][3]);
        l->hide();
        Linie[static_cast<size_t>(i)] = l;
    }
    zeigen_rm = check(Rahmen_r, "zeigen_rm", 2700, 240, 2460, "3450");
    Routen_m = new ListBox(Rahmen_r, "Routen_m");
    Routen_m->SetMultiSelect(1);
    tw_move(Routen_m, 2940, 540, 2220, 1100);
    Routen_m->hide();
    for (size_t i = 0; i < route_farbe.size(); ++i) {
        QWidget* s = new QWidget(Rahmen_r);
        s->setObjectName(QStringLiteral("route_farbe%1").arg(i));
        // A plain QWidget does not paint its palette colour by itself; without this the swatch
        // would stay invisible.
        s->setAutoFillBackground(true);
        // The five swatches start on one spot, left of the list: 2720 + 180 = 2900, and the list
        // begins at 2940. To mark different rows they have to be moved first.
        tw_move(s, 2720, 540, 180, 150);
        s->hide();
        route_farbe[i] = s;
    }

    // Track
    Rahmen_t = option_frame(Rahmen1, "Rahmen_t");
    zeigen_p = check(Rahmen_t, "zeigen_p", 120, 240, 2500, "5960");
    zeigen_txt = check(Rahmen_t, "zeigen_txt", 2700, 240, 2460, "5940");
    zeigen_meil = check(Rahmen_t, "zeigen_meil", 120, 580, 1700, "5970");
    meil_feld = place(new TextBox(Rahmen_t, "meil_feld"), 1860, 555, 600, 285, nullptr);
    meil_feld->SetText("1");
    meil_e = place(new Label(Rahmen_t, "meil_e"), 2520, 600, 500, 210, nullptr);
    zeigen_mg = check(Rahmen_t, "zeigen_mg", 3060, 580, 2100, "5930");
    zeigen_zeit = check(Rahmen_t, "zeigen_zeit", 120, 940, 1700, "5990");
    zeit_feld = place(new TextBox(Rahmen_t, "zeit_feld"), 1860, 915, 600, 285, nullptr);
    zeit_feld->SetText("30");
    zeit_e = place(new Label(Rahmen_t, "zeit_e"), 2520, 960, 500, 210, nullptr);
    zeit_e->SetCaption("min");
    zeigen_uhr[0] = check_option(Rahmen_t, "zeigen_uhr0", 360, 1280, 1700, "5950");
    zeigen_uhr[1] = check_option(Rahmen_t, "zeigen_uhr1", 2100, 1280, 1500, "3170");
    // check_option only creates and places a button. Adding both to the group is what makes them
    // alternatives, so that ticking one clears the other.
    zeigen_uhr_grp.Add(zeigen_uhr[0]);
    zeigen_uhr_grp.Add(zeigen_uhr[1]);
    zeigen_uhr[0]->setChecked(true);
    zeigen_uhrp = check(Rahmen_t, "zeigen_uhrp", 3660, 1280, 1500, "4470");
    // These fields belong to the milestone and time mark boxes, which start clear, so they start
    // hidden. The casts give the list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(meil_feld), static_cast<QWidget*>(meil_e),
                       static_cast<QWidget*>(zeigen_mg), static_cast<QWidget*>(zeit_feld),
                       static_cast<QWidget*>(zeit_e), static_cast<QWidget*>(zeigen_uhr[0]),
                       static_cast<QWidget*>(zeigen_uhr[1]), static_cast<QWidget*>(zeigen_uhrp)})
        w->hide();
    Label2 = place(new Label(Rahmen_t, "Label2"), 120, 1700, 1500, 210, "5992");
    Lfarbe_sel = new ComboBox(Rahmen_t, "Lfarbe_sel", 2);
    tw_move(Lfarbe_sel, 1680, 1650, 3480, 315);
    Lfarbe_schwelle[0] = place(new TextBox(Rahmen_t, "Lfarbe_schwelle0"), 1680, 2060, 760, 285,
                               "5996");
    Lfarbe_schwelle[1] = place(new TextBox(Rahmen_t, "Lfarbe_schwelle1"), 2520, 2060, 760, 285,
                               "5997");
    for (size_t i = 0; i < Lfarbe_f.size(); ++i) {
        Label* b = new Label(Rahmen_t, ("Lfarbe_f" + std::to_string(i)).c_str());
        // The boxes stand 600 twips apart, at 3420, 4020 and 4620; the last ends at 5100, inside
        // the frame's width of 5280.
        tw_move(b, 3420 + 600.0 * static_cast<double>(i), 2060, 480, 285);
        b->SetTag("0 5998");
        b->setAutoFillBackground(true);
        b->setFrameShape(QFrame::Box);
        b->hide();
        Lfarbe_f[i] = b;
    }
    Lfarbe_schwelle[0]->hide();
    Lfarbe_schwelle[1]->hide();

    // Diagram
    Rahmen_diag = option_frame(Rahmen1, "Rahmen_diag");
    zeigen_diag_y = new ComboBox(Rahmen_diag, "zeigen_diag_y", 2);
    tw_move(zeigen_diag_y, 120, 300, 2500, 315);
    zeigen_diag_x = new ComboBox(Rahmen_diag, "zeigen_diag_x", 2);
    tw_move(zeigen_diag_x, 2700, 300, 2460, 315);
    zeigen_diag_w = check(Rahmen_diag, "zeigen_diag_w", 120, 760, 2500, "6490");
    zeigen_diag_p = check(Rahmen_diag, "zeigen_diag_p", 2700, 760, 2460, "4470");
    zeigen_diag_zoom = check(Rahmen_diag, "zeigen_diag_zoom", 120, 1060, 5040, "6495");

    // Map
    rahmen_k = option_frame(Rahmen1, "rahmen_k");
    zeigen_k_w = check(rahmen_k, "zeigen_k_w", 120, 240, 2500, "5900");
    zeigen_k_b = check(rahmen_k, "zeigen_k_b", 2700, 240, 2460, "5910");
    zeigen_k_best = check(rahmen_k, "zeigen_k_best", 120, 540, 3300, "5925");
    // Gets no tag because its caption is put together on the next line from a text and the value
    // 4, which a text number alone would not carry.
    zeigen_k_best4 = check(rahmen_k, "zeigen_k_best4", 3480, 540, 1680, nullptr);
    zeigen_k_best4->SetCaption(res_text(5926, "4"));
    zeigen_k_best4->hide();
    Hell_anz = place(new Label(rahmen_k, "Hell_anz"), 120, 920, 1700, 210, nullptr);
    Hell = new_hscroll(rahmen_k, "Hell");
    tw_move(Hell, 1860, 900, 3300, 255);
    Hell->SetMin(-2);
    Hell->SetMax(9);
    Hell->SetSmallChange(1);
    Hell->SetLargeChange(1);
    karte_titel2 = place(new TextBox(rahmen_k, "karte_titel2"), 120, 1300, 5040, 285, nullptr);
    karte_titel3 = place(new TextBox(rahmen_k, "karte_titel3"), 120, 1620, 5040, 285, nullptr);
    // The title lines show what the map commands and the calibration file put there; they can
    // be selected and copied, never edited.
    karte_titel2->setReadOnly(true);
    karte_titel3->setReadOnly(true);
}

void zeich_st::build_rahmen4() {
    using namespace zeich_st_layout;
    Rahmen4 = place(new Frame(client, "Rahmen4"), rahmen1_left, rahmen4_top, rahmen1_width,
                    rahmen4_height, "5810");
    Rahmen4->setAcceptDrops(true);
    Massstab_akt[0] = check_option(Rahmen4, "Massstab_akt0", 120, 260, 2400, "5330");
    Massstab_akt[1] = check_option(Rahmen4, "Massstab_akt1", 120, 570, 1100, "5331");
    Massstab_akt[2] = check_option(Rahmen4, "Massstab_akt2", 120, 880, 2400, "5332");
    // Grouped so that exactly one scale mode is in force; the overview is ticked next as the start
    // mode.
    for (OptionButton* b : Massstab_akt) Massstab_akt_grp.Add(b);
    Massstab_akt[0]->setChecked(true);
    // Zoom and pan cannot be chosen at the start and has to be enabled from code.
    Massstab_akt[2]->setEnabled(false);
    // Stands right behind the second option button (120 + 1100 = 1220, field at 1260) and has no
    // border, so that caption and number read as one line.
    Massstab_feld = place(new TextBox(Rahmen4, "Massstab_feld"), 1260, 545, 1300, 285, nullptr);
    Massstab_feld->SetBorder(false);
    Massstab_feld->SetText("10");
    quer = check(Rahmen4, "quer", 120, 1190, 1500, "5333");
    quer_auto = check(Rahmen4, "quer_auto", 1680, 1190, 900, "5850");
    quer_auto->SetValue(1);
    ueber = check(Rahmen4, "ueber", 120, 1460, 2600, "5840 5841");
    ueber->hide();
    Bertext = place(new Label(Rahmen4, "Bertext"), 2700, 260, 2300, 210, "5334");
    gesamt_w = check(Rahmen4, "gesamt_w", 2700, 520, 1180, "260");
    gesamt_wm = check(Rahmen4, "gesamt_wm", 3840, 520, 1300, "3450");
    gesamt_wm->hide();
    gesamt_r = check(Rahmen4, "gesamt_r", 2700, 800, 1180, "1450");
    gesamt_r->SetValue(1);
    gesamt_t = check(Rahmen4, "gesamt_t", 3900, 800, 1160, "3730");
    gesamt_t->SetValue(1);
    gesamt_k = check(Rahmen4, "gesamt_k", 2700, 1080, 2360, "5820");
    // The overview sources show while their layer is shown.
    for (CheckBox* b : {gesamt_r, gesamt_t, gesamt_k}) b->hide();
    blatt_x = new_hscroll(Rahmen4, "blatt_x");
    tw_move(blatt_x, 2700, 1420, 1720, 240);
    blatt_y = new_vscroll(Rahmen4, "blatt_y");
    tw_move(blatt_y, 5160, 240, 200, 1100);
    for (ScrollBar* b : {blatt_x, blatt_y}) {
        b->SetMin(0);
        b->SetMax(2);
        b->SetSmallChange(10);
        b->SetLargeChange(1);
        b->hide();
    }
    blatt_x_num = place(new Label(Rahmen4, "blatt_x_num"), 4440, 1440, 420, 210, nullptr);
    blatt_y_num = place(new Label(Rahmen4, "blatt_y_num"), 4900, 1440, 420, 210, nullptr);
    blatt_x_num->SetCaption("1");
    blatt_y_num->SetCaption("1");
    // The sheet numbers start hidden together with their scroll bars, so the two should be shown
    // and hidden as pairs.
    blatt_x_num->hide();
    blatt_y_num->hide();
}

void zeich_st::build_task_frames() {
    using namespace zeich_st_layout;
    // Live position: the position text, the recording interval and the stop button.
    zeich_pos = place(new Frame(client, "zeich_pos"), rahmen1_left, rahmen1_top, rahmen1_width,
                      1020, "6496");
    // Two lines for the position text: with the note of a position that does not change it is
    // longer than the frame is wide (in German by a third); the recording row sits lower for it.
    pos_pos = place(new Label(zeich_pos, "pos_pos"), 120, 210, 5160, 390, nullptr);
    pos_pos->setAutoFillBackground(true);
    // The pointer is not kept because the panel does not address this label again; its parent
    // frame owns and deletes it.
    place(new Label(zeich_pos, "rec_label"), 120, 700, 1300, 210, "6498");
    rec_interv = new ComboBox(zeich_pos, "rec_interv", 2);
    tw_move(rec_interv, 1440, 640, 1800, 315);
    pos_ok = place(new CommandButton(zeich_pos, "pos_ok"), 4080, 620, 1200, 360, "6497");
    zeich_pos->hide();

    // Calibration: the map window's calibration panel, over both option frames.
    CalPanel* cal = cal_panel();
    cal->setParent(client);
    // Reaches from the top edge down to Rahmen4's end at 4660 + 1740 = 6400, so it also covers the
    // file name and title lines, which task_layout hides meanwhile.
    tw_move(cal, rahmen1_left, 0, rahmen1_width, rahmen4_top + rahmen4_height);
    cal->hide();
    zeich_cal = cal;

    // Edit Track: the track code's frame, widened to the panel, in the place of both option
    // frames; the playback controls go in its bottom row.
    zeich_pu = &zeich_pu_form();
    // The frame is only borrowed: as a child of the client area it would be deleted with the
    // panel, which the destructor prevents by detaching it.
    zeich_pu->setParent(client);
    zeich_pu->hide();
    // The top of 0 is provisional for the button and the status label; task_layout puts the
    // playback row in its place once the frame's height is known.
    play = place(new CommandButton(zeich_pu, "play"), 120, 0, 1080, 360, "6499");
    play_speed = new ComboBox(zeich_pu, "play_speed", 2);
    play_speed->hide();
    play_stat = place(new Label(zeich_pu, "play_stat"), 3120, 0, 800, 240, nullptr);
    play_stat->hide();
    // Lets eventFilter notice events of the three task frames, whose visibility decides the
    // layout. Installed after they are hidden above, so those calls do not reach the filter.
    for (QWidget* w : {static_cast<QWidget*>(zeich_pu), static_cast<QWidget*>(zeich_pos),
                       zeich_cal})
        w->installEventFilter(this);
    task_layout();
}

// Computes the whole layout from the current visibility, so it can be called again after each
// change. isVisibleTo(this) tells whether a frame would show with the panel, and so gives the
// right answer while the panel itself is still hidden.
void zeich_st::task_layout() {
    using namespace zeich_st_layout;
    // The live position sits above the Edit Track frame, which then gives up its height.
    const double pos_h = zeich_pos->isVisibleTo(this) ? tw_height(zeich_pos) + 60 : 0;
    // Without the live position the frame starts at 640; with it, at 640 + 1020 + 60 = 1720.
    const double top = rahmen1_top + pos_h;
    // The evaluation box shows the longest evaluation whole: while the Edit Track frame needs
    // more room than the option frames leave, the panel grows below its designed height.
    const double ausw_h = px_to_tw(zeich_pu->Ausw->fontMetrics().height() * AuswBox::lines_max);
    // The sum is the lowest point the frame needs: 3380 above the box, the box, a gap of 60 and
    // the bottom row of 480. With top 640 the growth is the box height less 1840, so a box of 2400
    // twips adds 560. The limit of 0 keeps the panel from shrinking below its designed height.
    const double grow =
        zeich_pu->isVisibleTo(this)
            ? std::max(0.0, top + 3380 + ausw_h + 60 + 480 - (rahmen4_top + rahmen4_height))
            : 0.0;
    const double height = rahmen4_top + rahmen4_height + grow - top;
    tw_move(zeich_pu, rahmen1_left, top, rahmen1_width, height);
    const double row = height - 480;
    // The box takes what is left above the bottom row. At top 640 that is 1840 + grow, which
    // equals the needed box height whenever the panel has grown.
    tw_move(zeich_pu->Ausw, 120, 3380, rahmen1_width - 240, row - 3380 - 60);
    // The bottom row moves down by the same amount as the client area grows. Positions start from
    // the design values, not the current ones, so repeated calls do not add up.
    set_tw_top(schliess, buttons_top + grow);
    set_tw_top(OK_alle, buttons_top - 30 + grow);
    set_tw_top(OK_leer, buttons_top + 240 + grow);
    set_tw_top(OK[0], buttons_top + grow);
    set_tw_top(OK[1], buttons_top + grow);
    client->setFixedSize(tw_to_px(client_width), tw_to_px(client_height + grow));
    // Aligned to the right edge: 5400 - 1440 + 1320 = 5280, which leaves a margin of 120.
    tw_move(zeich_pu->schliess_pu, rahmen1_width - 1440, row, 1320, 360);
    tw_move(play, 120, row, 1080, 360);
    tw_move(play_speed, 1260, row + 20, 2200, 315);
    tw_move(play_stat, 3520, row + 60, 500, 240);
    // A task frame takes the place of the option frames while it runs.
    const bool pu = zeich_pu->isVisibleTo(this), cal = zeich_cal->isVisibleTo(this);
    // Rahmen1 gives way to each of the three task frames, Rahmen4 only to Edit Track. The live
    // position ends at 640 + 1020 = 1660, far above Rahmen4, so scale and sheets stay within
    // reach.
    Rahmen1->setVisible(!pu && !cal && !zeich_pos->isVisibleTo(this));
    Rahmen4->setVisible(!pu);
    filnam->setVisible(!cal);
    track_titel->setVisible(!cal);
}

// The counterpart of check for option buttons. It does not join the button to a group; the caller
// has to do that.
OptionButton* zeich_st::check_option(QWidget* parent, const char* name, double left, double top,
                                     double width, const char* tag) {
    OptionButton* b = new OptionButton(parent, name);
    tw_move(b, left, top, width, 255);
    if (tag) b->SetTag(tag);
    return b;
}

// Entries that form an array share one object name, so a lookup by name cannot tell them apart;
// use the array position or, where it is set, the Index property.
void zeich_st::build_menus() {
    QMenuBar* bar = menuBar();
    bar->setFont(design_font());
    datei = menu_add(bar, "datei", "6010", res_text(6010));
    Track_datei_lesen = entry(datei, "Track_datei_lesen", "6020");
    Track_Datei_speich[0] = entry(datei, "Track_Datei_speich", "6030");
    Track_Datei_speich[1] = entry(datei, "Track_Datei_speich", "6040");
    Track_Datei_speich[2] = menu_separator(datei);
    m_hand = entry(datei, "m_hand", "6045");

    // The title is the receiver's brand and not a numbered text, hence the empty tag. The
    // ampersand makes its first letter the menu's access key.
    gar = menu_add(bar, "gar", "", "&" + receiver_brand);
    Track_Garmin_lesen = entry(gar, "Track_Garmin_lesen", "6046");
    Track_Garmin_Speichern = entry(gar, "Track_Garmin_Speichern", "6047");
    menu_separator(gar);
    akt_pos = entry(gar, "akt_pos", "6048");
    // Qt flips the tick of a checkable entry before the triggered handlers run, so a handler finds
    // the new state, not the old one.
    akt_pos->setCheckable(true);
    gar_off = entry(gar, "gar_off", "6049");

    kart = menu_add(bar, "kart", "6050", res_text(6050));
    karte_oeffnen[0] = entry(kart, "karte_oeffnen", "6056");
    karte_oeffnen[1] = entry(kart, "karte_oeffnen", "6055");
    karte_kalibrieren = entry(kart, "karte_kalibrieren", "6060");
    // The index is captured by value because the loop variable is gone by the time an entry is
    // clicked.
    for (int i = 0; i < 2; ++i)
        connect(karte_oeffnen[static_cast<size_t>(i)], &QAction::triggered, this,
                owned_by(this, [i] { karte_oeffnen_Click(i); }));
    connect(karte_kalibrieren, &QAction::triggered, this,
            owned_by(this, [] { karte_kalibrieren_Click(); }));

    opt = menu_add(bar, "opt", "6440", res_text(6440));
    font_s = entry(opt, "font_s", "670");
    tg = zeich_pu->g_mitt_menu;
    // Shows the Edit Track frame's own menu here as a submenu. QMenu::addMenu does not take
    // ownership of an existing menu, so it stays with that frame when the panel is deleted.
    opt->addMenu(tg);
    tr_menu = menu_add(opt, "tr", "6441", res_text(6441));
    tr_split = entry(tr_menu, "tr_split", "6442");
    tr_split->setCheckable(true);
    st = menu_add(opt, "st", "6450", res_text(6450));
    st_sel[0] = entry(st, "st_sel", "6460");
    st_sel[1] = entry(st, "st_sel", "6462");
    st_sel[2] = entry(st, "st_sel", "6463");
    st_sel[3] = menu_separator(st);
    st_sel[4] = entry(st, "st_sel", "6461");
    // The separator gets an Index too, so the property matches the array position throughout: the
    // entry after it is 4, not 3. It is left out only when the entries become checkable.
    for (size_t i = 0; i < st_sel.size(); ++i) {
        st_sel[i]->setProperty("Index", static_cast<int>(i));
        if (i != 3) st_sel[i]->setCheckable(true);
    }
    best_anz = entry(opt, "best_anz", "6445");
    best_p = menu_add(opt, "best_p", "5935", res_text(5935));
    best_plac[0] = entry(best_p, "best_plac", "5936");
    best_plac[1] = entry(best_p, "best_plac", "5937");
    for (size_t i = 0; i < 2; ++i) {
        best_plac[i]->setCheckable(true);
        best_plac[i]->setProperty("Index", static_cast<int>(i));
    }
    // Hides the submenu's entry in the options menu. Hiding the QMenu itself would only close its
    // popup.
    best_p->menuAction()->setVisible(false);

    hh = menu_add(bar, "hh", "820", res_text(820));
    const char* const help_tags[5] = {"6070", "6080", "6090", "6100", "6110"};
    // The tag list and the array must have the same length, five, because the loop runs by the
    // array's size.
    for (size_t i = 0; i < hilf.size(); ++i) {
        hilf[i] = entry(hh, "hilf", help_tags[i]);
        hilf[i]->setProperty("Index", static_cast<int>(i));
    }
}

// The pointer is stored before Form_Load runs, so code called from there gets this same panel.
// Code called from the constructor must not use this accessor: the pointer is still null then, and
// it would start building another panel.
class zeich_st* zeich_st() {
    if (!g_panel) {
        g_panel = new class zeich_st();
        zeich_st_form = g_panel;
        g_panel->Form_Load();
    }
    return g_panel;
}

// Also returns null while the constructor is running, so callers have to test the result.
class zeich_st* zeich_st_if_created() {
    return g_panel;
}

// Gives an empty string when there is no panel, so a caller cannot tell that from an empty title
// box.
std::string panel_track_title() {
    return g_panel ? g_panel->track_titel->Text() : std::string();
}

// Only a ticked box counts: greyed (2) gives false, as does a panel not yet created.
bool panel_map_layer_on() {
    return g_panel && g_panel->zeigen_k->Value() == 1;
}

// Does nothing harmful when there is no panel, as deleting null is allowed. The next call of
// zeich_st() builds a new panel and runs Form_Load again.
void zeich_st_destroy() {
    delete g_panel;
    g_panel = nullptr;
}
