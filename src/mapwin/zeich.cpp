// The map window `zeich`: its controls and popup menus, load, placement and resize rules, close
// to minimised, keys, the double click that opens a waypoint, and the blink timer.
#include "mapwin/zeich.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/cal_panel.h"
#include "mapwin/services.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin/zeich_place.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "tracks/loesch.h"
#include "tracks/services.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/wayp_store.h"

namespace {

zeich* g_zeich = nullptr;

QAction* entry(QMenu* m, const char* name, int text) {
    return menu_entry(m, name, std::to_string(text), res_text(text));
}

// The hover label's own mouse events. A press on it leaves the gesture as it was, and moves over
// it do not reach the window (so it stays while the mouse rests on it); a release completes the
// gesture at the place of the last press, and a double click opens the waypoint it names.
class WpPopupMouse : public QObject {
  public:
    explicit WpPopupMouse(zeich* z) : QObject(z), z_(z) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
                return true;
            case QEvent::MouseButtonRelease: {
                const auto* m = static_cast<QMouseEvent*>(e);
                z_->Form_mouseup(vb_button(m->button()), vb_shift(m->modifiers()), cursor_x,
                                 cursor_y);
                return true;
            }
            case QEvent::MouseButtonDblClick:
                z_->Form_DblClick();
                return true;
            default:
                return false;
        }
    }

  private:
    zeich* z_;
};

}  // namespace

zeich::zeich(QWidget* parent) : QWidget(parent) {
    setObjectName("zeich");
    set_ctl_tag(this, "5200");
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f("Arial");
    f.setPointSizeF(7.8);
    setFont(f);

    pos = new Label(this, "pos");
    pos->setStyleSheet("background: rgb(224,224,224); border: 1px solid black;");
    pos->SetAlignment(1);
    pos->setWordWrap(false);  // one line, as long as its text
    pos->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks on it are the map's
    pos->hide();
    wp_popup = new Label(this, "wp_popup");
    // The system's tool-tip colours, painted whole: the drawing beneath (labels, grid lines) must
    // not show through the text.
    {
        const QPalette tip = QToolTip::palette();
        QColor base = tip.color(QPalette::Inactive, QPalette::ToolTipBase);
        QColor text = tip.color(QPalette::Inactive, QPalette::ToolTipText);
        base.setAlpha(255);
        text.setAlpha(255);
        wp_popup->setStyleSheet(QString("QLabel { background-color: %1; color: %2;"
                                        " border: 1px solid black; }")
                                    .arg(base.name(), text.name()));
        wp_popup->setAutoFillBackground(true);
    }
    wp_popup->setWordWrap(true);
    wp_popup->hide();
    wp_popup->installEventFilter(new WpPopupMouse(this));
    wp_line.colour = 0x0000FF;
    wp_line.width = 2;
    for (ZeichLine& b : borderline) {
        b.colour = 0x0000FF;
        b.width = 2;
        b.dotted = true;
    }
    blink = new Timer(this, "blink", 1000);

    mm_wayp = new QMenu(this);
    mm_wayp->setObjectName("mm_wayp");
    const int wayp_texts[10] = {5210, 5220, 5225, 5230, 5240, 5250, 0, 5260, 5270, 0};
    for (int i = 0; i < 10; ++i)
        m_wayp[static_cast<size_t>(i)] =
            wayp_texts[i] == 0 ? menu_separator(mm_wayp) : entry(mm_wayp, "m_wayp", wayp_texts[i]);
    m_wayp[0]->setVisible(false);
    m_wayp[1]->setVisible(false);
    m_wayp[6]->setVisible(false);
    m_nwp = entry(mm_wayp, "m_nwp", 5280);
    m_coord_copy = entry(mm_wayp, "m_coord_copy", 5285);
    abbr_0 = menu_separator(mm_wayp);
    m_edit[0] = entry(mm_wayp, "m_edit", 5860);
    m_edit[1] = entry(mm_wayp, "m_edit", 5861);
    m_edit[2] = menu_separator(mm_wayp);
    abbr_1 = entry(mm_wayp, "abbr_1", 2350);

    m_mitte = new QMenu(this);
    m_mitte->setObjectName("m_mitte");
    const int zoom_texts[6] = {5290, 5300, 5310, 5320, 5329, 5340};
    for (size_t i = 0; i < 6; ++i) m_zoom[i] = entry(m_mitte, "m_zoom", zoom_texts[i]);
    m_zoom[3]->setEnabled(false);
    m_zoom[5]->setEnabled(false);
    menu_separator(m_mitte);
    m_maus[0] = entry(m_mitte, "m_maus", 5350);
    m_maus[1] = entry(m_mitte, "m_maus", 5360);
    for (QAction* a : m_maus) a->setCheckable(true);
    m_maus[0]->setChecked(true);
    menu_separator(m_mitte);
    const int pan_texts[4] = {5370, 5370, 5380, 5390};
    for (size_t i = 0; i < 4; ++i) m_pan[i] = entry(m_mitte, "m_pan", pan_texts[i]);
    cal_pan[0] = entry(m_mitte, "cal_pan", 5400);
    cal_pan[1] = entry(m_mitte, "cal_pan", 5410);
    for (QAction* a : cal_pan) a->setVisible(false);
    menu_separator(m_mitte);
    pos_zeig[0] = entry(m_mitte, "pos_zeig", 5420);
    pos_zeig[1] = entry(m_mitte, "pos_zeig", 5421);
    for (QAction* a : pos_zeig) a->setCheckable(true);
    m_help = entry(m_mitte, "m_help", 5430);
    menu_separator(m_mitte);
    entry(m_mitte, "abbr_3", 2350);

    mm_rand = new QMenu(this);
    mm_rand->setObjectName("mm_rand");
    m_rand[0] = entry(mm_rand, "m_rand", 5440);
    m_rand[1] = entry(mm_rand, "m_rand", 5450);
    m_rand[2] = entry(mm_rand, "m_rand", 5460);
    menu_separator(mm_rand);
    entry(mm_rand, "abbr_5", 2350);

    m_calp = new QMenu(this);
    m_calp->setObjectName("m_calp");
    calp[0] = entry(m_calp, "calp", 5470);
    calp[1] = entry(m_calp, "calp", 5480);
    calp[2] = menu_separator(m_calp);
    for (size_t i = 0; i < 13; ++i)
        bord[i] = entry(m_calp, "bord", 6550 + static_cast<int>(i));

    zeich_menus_connect(*this);
    blink->Tick = [this] { blink_Timer(); };
}

zeich::~zeich() {
    if (g_zeich == this) g_zeich = nullptr;
}

zeich* zeich_win() {
    if (!g_zeich) {
        g_zeich = new zeich();
        zeich_form = g_zeich;
        g_zeich->Form_Load();
    }
    return g_zeich;
}

zeich* zeich_if_loaded() {
    return g_zeich;
}

void karte_b_hide() {
    karte_b_show(false);
}

void karte_b_show(bool on) {
    map_canvas().karte_b_visible = on;
    map_canvas().update();
}

void zeich_win_reset() {
    delete g_zeich;
    g_zeich = nullptr;
}

double zeich::mm_x(double px) const {
    const double k = map_canvas().px_per_mm_x();
    return k > 0 ? px / k : px;
}
double zeich::mm_y(double py) const {
    const double k = map_canvas().px_per_mm_y();
    return k > 0 ? py / k : py;
}

int16_t zeich::WindowState() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

double map_window_long_default(double screen_w_tw, double screen_h_tw, double panel_tw) {
    // Room for the frames of both windows beside their client areas.
    constexpr double frames_tw = 240;
    const double beside = screen_w_tw - panel_tw - frames_tw;
    const double long_side = std::min(screen_h_tw, screen_w_tw);
    return beside >= screen_w_tw / 3 ? std::min(long_side, beside) : long_side;
}

void zeich::Form_Load() {
    lang_set_form(this);
    hover_waypoint = -1;
    drag_track_point = -1;
    map_window_loaded = -1;
    std::string key = ini_lesen("Main", "pos_map");
    double long_side = 0;
    const QRect screen = QApplication::primaryScreen()->geometry();
    const double sw = px_to_tw(screen.width()), sh = px_to_tw(screen.height());
    if (!key.empty()) {
        const double left = val(feld_next(key, ' '));
        const double top = val(feld_next(key, ' '));
        long_side = val(key);
        set_tw_left(this, left);
        set_tw_top(this, top);
    }
    if (key.empty()) {
        // Its default place: the top left of the screen, beside the drawing panel.
        const QRect avail = QApplication::primaryScreen()->availableGeometry();
        move(avail.topLeft());
    }
    if (sw / 6 > long_side) {
        class zeich_st* panel = zeich_st_if_created();
        const double panel_tw =
            px_to_tw(panel ? panel->frameGeometry().width() : tw_to_px(zeich_st_width_tw));
        long_side = map_window_long_default(sw, sh, panel_tw);
    }
    if (long_side > sw) long_side = sw;
    map_window_long = static_cast<float>(long_side);
    map_window_short = static_cast<float>(long_side * 0.707);
    resize_busy = -1;
    resize(tw_to_px(long_side), tw_to_px(map_window_short));
    resize_busy = 0;
    pos_zeig_show();
}

void zeich::pos_zeig_show() {
    pos_label_at.reset();  // the label waits for the mouse
    pos_zeig[0]->setChecked(cursor_display_mode == 1);
    pos_zeig[1]->setChecked(cursor_display_mode == 2);
    pos->setVisible(cursor_display_mode != 0);
}

void zeich::pos_place() {
    pos->adjustSize();
    pos->move(width() - pos->width(), static_cast<int>(std::lround(
                                          drawing_height_mm * map_canvas().px_per_mm_y())) -
                                          pos->height());
}

void zeich::Form_Resize() {
    pos_place();
    if (resize_busy != 0) return;
    if (drawing_busy == -1) {
        // A window manager settles a maximised or restored window in steps (the new state first,
        // the new size after it, maybe while the drawing for the state already runs).
        const int16_t now = WindowState();
        if (now != last_window_state || now == 2 || drawing_for_resize) resize_held = true;
        return;
    }
    if (!resize_step()) return;
    drawing_for_resize = true;
    zeich_zeichnen(0);
    drawing_for_resize = false;
}

bool zeich::resize_step() {
    const int16_t now = WindowState();
    bool draw = false;
    if (now == 2 || last_window_state == 2) {
        draw = now != 1;
    } else if (now == 0) {
        resize_busy = -1;
        if (zeich_st_values.quer == 1) resize(width(), static_cast<int>(std::lround(width() * 0.707)));
        else if (zeich_st_values.quer == 0)
            resize(width(), static_cast<int>(std::lround(width() / 0.707)));
        resize_busy = 0;
    }
    last_window_state = now;
    return draw;
}

bool zeich::resize_after_pass() {
    const int16_t now = WindowState();
    if (now != last_window_state) return resize_step();
    // The same state, settled at a size the drawing does not fill: a maximised window, or one
    // drawn for the state it just took, is drawn again; a user's drag in the normal state is not.
    const QSize drawn = map_canvas().drawing_px();
    const bool fits = std::abs(drawn.width() - width()) <= 1 && std::abs(drawn.height() - height()) <= 1;
    return (now == 2 || drawing_for_resize) && !fits;
}

bool zeich_resize_after_pass() {
    zeich* z = zeich_if_loaded();
    if (!z) return false;
    const bool held = z->resize_held;
    z->resize_held = false;
    z->drawing_for_resize = held && z->resize_after_pass();
    return z->drawing_for_resize;
}

void zeich::Form_Activate() {
    if (map_window_state == 1) map_window_state = 2;
}

void zeich::Form_KeyDown(int key, int) {
    if (key == 8 || key == 46) {
        loesch(0);
    } else if (key == 16 || key == 17 || key == 18 || key == 112) {
        return;
    } else if (zeich_st_form) {
        zeich_st_form->activateWindow();
        zeich_st_form->setFocus();
    }
}

void zeich::Form_DblClick() {
    if (WAYPOINT_running()) return;
    if (hover_waypoint < 0 || hover_waypoint > wayp_last || drawing_busy != 0) return;
    wayp_current = hover_waypoint;
    WAYPOINT& d = WAYPOINT_form();
    d.load_waypoint(wayp_current);
    d.OK->setEnabled(false);
    d.setWindowTitle(to_q(res_text(301)));
    WAYPOINT_show();
}

void zeich::blink_Timer() {
    if (blink_pause > 0) {
        --blink_pause;
        return;
    }
    try {
        if (cal_preview_pending != 0) {
            cal_preview_pending = 0;
            if (cal_state == 3) cal_vorschau();
        }
        if (blink_phase > 0 && blink_objects[0] != 1) {
            ++blink_phase;
            if (blink_phase == 3) blink_phase = 1;
        }
        MapCanvas& c = map_canvas();
        if (blink_objects[0] != 0 && blink_objects[1] != 0) {
            --blink_objects[0];
            if (blink_objects[0] == 0) blink_objects[0] = 2;
            c.karte_b_visible = true;
        }
        const int k = blink_phase == 1 ? 0 : 1;
        bool layer_step = true;
        if (calibrating != 0) {
            std::string z, t1, t2;
            pos_to_text(extent_centre, z, t1, t2, 0);
            const MapRecord& m = map_list.at(0);
            if (log_on)
                log_text(log_zones({"blink.timer", log_num(m.corner_ll.lat),
                                    log_num(m.corner_ll.lon), log_num(m.corner_ur.lat),
                                    log_num(m.corner_ur.lon)}));
            const PicCorners pc = cal_pic_corners();
            CalPanel* p = cal_panel();
            const double px = cal_label_field(p->x[static_cast<size_t>(k)], 1);
            const double w = round_even(cal_label_field(p->x[static_cast<size_t>(k)], 2));
            const double py = cal_label_field(p->y[static_cast<size_t>(k)], 1);
            const double h = round_even(cal_label_field(p->y[static_cast<size_t>(k)], 2));
            if (w == 0 || h == 0) {
                layer_step = false;
            } else {
                const double x = pc.x0 + (pc.x1 - pc.x0) * px / w;
                const double y = pc.y0 + (pc.y1 - pc.y0) * py / h;
                zeich_mark_pos(static_cast<float>(x), static_cast<float>(y), 0);
                blink_phase = static_cast<int16_t>(k + 1);
                const double w0 = round_even(cal_label_field(p->x[0], 2));
                const double h0 = round_even(cal_label_field(p->y[0], 2));
                for (size_t b = 0; b < 4; ++b) {
                    const double v = m.border[b];
                    ZeichLine& l = borderline[b];
                    if (b % 2 == 0) {
                        const double bx = w0 != 0 ? pc.x0 + (pc.x1 - pc.x0) * v / w0 : 0;
                        l.x1 = l.x2 = bx;
                        l.y1 = 0;
                        l.y2 = drawing_height_mm;
                    } else {
                        const double by = h0 != 0 ? pc.y0 + (pc.y1 - pc.y0) * v / h0 : 0;
                        l.y1 = l.y2 = by;
                        l.x1 = 0;
                        l.x2 = drawing_width_mm;
                    }
                    l.visible = v > 0 && (blink_objects[0] != 0 || k == 0);
                }
            }
        } else if (blink_phase != 0) {
            if (live_position_on != 0) {
                zeich_mark_pos(live_marker_x, live_marker_y, live_no_fix, 0x0000FF);
                const bool arrow = live_arrow_length > 2 &&
                                   2 * drawing_height_mm > live_arrow_length && blink_phase == 2;
                const double mx = live_marker_x, my = live_marker_y, l = live_arrow_length,
                             hd = live_heading;
                const double tx = mx + l * std::sin(hd), ty = my - l * std::cos(hd);
                c.mark_pfeil[0] = {arrow, mx, my, tx, ty, 0x0000FF, 3, false};
                c.mark_pfeil[1] = {arrow, tx, ty, tx + 5 * std::sin(hd + 2.62),
                                   ty - 5 * std::cos(hd + 2.62), 0x0000FF, 3, false};
                c.mark_pfeil[2] = {arrow, tx, ty, tx + 5 * std::sin(hd - 2.62),
                                   ty - 5 * std::cos(hd - 2.62), 0x0000FF, 3, false};
            }
            const bool inside = live_marker_x >= 0 && live_marker_x <= drawing_width_mm &&
                                live_marker_y >= 0 && live_marker_y <= drawing_height_mm;
            if (inside || live_position_on == 0) {
                c.mark_q.visible = blink_phase == 2;
                for (OverlayLine& l : c.mark_l) l.visible = blink_phase == 2;
                for (OverlayBox& b : c.mark_k) b.visible = blink_phase == 1;
                c.mark_d.colour = blink_phase == 1 ? 0xFFFFFF : c.mark_l[0].colour;
            }
        }
        if (layer_step && blink_objects[0] != 0 && blink_objects[1] != 0)
            c.karte_b_visible = blink_objects[0] == 1;
        update();
    } catch (const std::exception& e) {
        // The pause holds while the message is open too: the ticks that come meanwhile only
        // count down, so the fault is shown once, not once a second.
        blink_pause = 30;
        msg_box(std::string(e.what()) + " Error: blinking suspended", mb_critical, "", this);
        blink_pause = 30;
    }
}

void zeich::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    MapCanvas& c = map_canvas();
    c.paint(p);
    auto draw = [&](const ZeichLine& l) {
        if (!l.visible) return;
        QPen pen(bgr_color(l.colour));
        pen.setWidth(l.width);
        if (l.dotted) pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawLine(c.to_px(l.x1, l.y1), c.to_px(l.x2, l.y2));
    };
    for (const ZeichLine& l : borderline) draw(l);
    draw(wp_line);
}

void zeich::resizeEvent(QResizeEvent* e) {
    const DialogOwnerScope owner(this);
    QWidget::resizeEvent(e);
    if (width() > 0 && height() > 0) map_canvas().fit_window(width(), height());
    Form_Resize();
}

void zeich::closeEvent(QCloseEvent* e) {
    e->ignore();
    showMinimized();
}

void zeich::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    // A language switch gives the window its plain name; the drawing shown keeps its scale in
    // the caption.
    if (e->type() == QEvent::LanguageChange && !zeich_caption_last().empty())
        setWindowTitle(to_q(zeich_caption_last()));
    // The cursor label speaks the new language without waiting for the mouse to move.
    if (e->type() == QEvent::LanguageChange) pos_refresh();
}

// What the map window's own mouse and keys start (a question, a drawing, a dialog) belongs to it.
void zeich::mousePressEvent(QMouseEvent* e) {
    const DialogOwnerScope owner(this);
    Form_mousedown(vb_button(e->button()), vb_shift(e->modifiers()), mm_x(e->position().x()),
                   mm_y(e->position().y()));
}
void zeich::mouseMoveEvent(QMouseEvent* e) {
    Form_mousemove(vb_buttons(e->buttons()), vb_shift(e->modifiers()), mm_x(e->position().x()),
                   mm_y(e->position().y()));
}
void zeich::mouseReleaseEvent(QMouseEvent* e) {
    const DialogOwnerScope owner(this);
    Form_mouseup(vb_button(e->button()), vb_shift(e->modifiers()), mm_x(e->position().x()),
                 mm_y(e->position().y()));
}
void zeich::mouseDoubleClickEvent(QMouseEvent*) {
    const DialogOwnerScope owner(this);
    Form_DblClick();
}
void zeich::keyPressEvent(QKeyEvent* e) {
    const DialogOwnerScope owner(this);
    Form_KeyDown(vb_key_code(e), vb_shift(e->modifiers()));
}
