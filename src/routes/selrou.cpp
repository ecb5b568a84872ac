#include "routes/selrou.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <thread>

#include "frame/lang.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "routes/services.h"

namespace {
selrou* g_selrou = nullptr;

std::string mode_of(const selrou& d) {
    return d.com->Caption();
}
bool picking(const selrou& d) {
    return upper(mode_of(d)) == "L";
}
}  // namespace

QCursor route_drag_cursor() {
    // An arrow with a short bar under its tip: "the points go before this row".
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygon arrow;
    arrow << QPoint(1, 1) << QPoint(1, 17) << QPoint(5, 13) << QPoint(9, 21) << QPoint(12, 20)
          << QPoint(8, 12) << QPoint(13, 12);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(4, 26, 28, 26);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(4, 24, 28, 24);
    p.end();
    return QCursor(pm, 1, 1);
}

std::vector<int> selrou_drop_order(const std::vector<bool>& sel, int a) {
    const int n = static_cast<int>(sel.size());
    int f = 0;
    for (int i = 0; i < n; ++i)
        if (sel[static_cast<size_t>(i)]) {
            f = i;
            break;
        }
    if (a == f + 1 && a <= n - 1) ++a;
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    for (int j = 0; j <= n; ++j) {
        if (j == a)
            for (int i = 0; i < n; ++i)
                if (sel[static_cast<size_t>(i)]) order.push_back(i);
        if (j < n && !sel[static_cast<size_t>(j)]) order.push_back(j);
    }
    return order;
}

selrou::selrou(QWidget* parent) : QDialog(parent) {
    setObjectName("selrou");
    set_ctl_tag(this, "3840");
    setWindowTitle("Welche Routen?");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(design_font());
    tw_move(this, 0, 0, 4560, 3600);
    routen_m = new ListView(this, "routen_m");
    tw_move(routen_m, 60, 60, 3300, 3480);
    routen_m->SetMultiSelect(true);
    routen_m->SetLabelEdit(1);
    routen_m->ColumnAdd("", 3000);
    routen_m->header()->hide();
    routen_m->viewport()->installEventFilter(this);
    routen_m->viewport()->setMouseTracking(true);
    OK = new CommandButton(this, "OK");
    tw_move(OK, 3480, 120, 960, 360);
    OK->SetTag("30");
    OK->SetCaption("OK");
    OK->SetDefault(true);
    OK->Click = [this] { hide(); accept(); };
    com = new Label(this, "com");
    com->SetCaption("Label1");
    com->hide();
    lang_set_form(this);
    // Centred on the screen by the window system's placement of a new dialog.
}

void selrou::fill(const std::vector<bool>& sel) {
    routen_m->BeginUpdate();
    routen_m->Clear();
    for (store_index i = 0; i <= route_last; ++i) {
        ListItem* it =
            routen_m->Add("R" + std::to_string(i), res_text(3260) + " " + format_num(i + 1, "00") +
                                                       ": " + trim_blanks(routes[uidx(i)].name));
        it->SetSelected(static_cast<size_t>(i) < sel.size() && sel[static_cast<size_t>(i)]);
    }
    if (!picking(*this)) routen_m->Add("E", "");
    routen_m->EndUpdate();
}

void selrou::Form_Activate() {
    OK->setVisible(!picking(*this));
    const std::string mode = mode_of(*this);
    std::vector<bool> sel(static_cast<size_t>(std::max(route_last + 1, 0)), false);
    if (mode == "S") {
        // The selection of the route rows of the last showing; at the first, the first route.
        bool remembered = false;
        for (store_index i = 0; i <= route_last && i < routen_m->Count(); ++i) {
            sel[static_cast<size_t>(i)] = routen_m->Selected(i);
            remembered = true;
        }
        if (!remembered && !sel.empty()) sel[0] = true;
    } else if (route_current >= 0 && route_current <= route_last) {
        sel[static_cast<size_t>(route_current)] = true;
    }
    fill(sel);
    routen_m->EnsureVisible(route_current);
    store_index target = route_current;
    if (mode == "L") target = route_current + 15;
    if (mode == "l") target = route_current - 15;
    routen_m->EnsureVisible(std::clamp<store_index>(target, 0, std::max(route_last, 0)));
}

void selrou::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void selrou::mouse_down(int row, int shift) {
    list_press_marks(routen_m, press, row, shift);
    if (mode_of(*this) == "V") drag = -1;
}

void selrou::mouse_move(double y) {
    if (drag) {
        const int r = routen_m->HitTest(0, y);
        if (r < 0) {
            pointer = 12;
            routen_m->viewport()->setCursor(Qt::ForbiddenCursor);
        } else {
            pointer = routen_m->Selected(r) ? 7 : 99;
            routen_m->viewport()->setCursor(pointer == 7 ? QCursor(Qt::SizeVerCursor)
                                                         : route_drag_cursor());
            const int top = routen_m->TopRow();
            if (y > last_y && r + 1 < routen_m->Count())
                routen_m->EnsureVisible(r + 1);
            else if (y < last_y && r + 1 > 2)
                routen_m->EnsureVisible(r - 2);
            if (routen_m->TopRow() != top) {
                update();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    last_y = y;
}

void selrou::mouse_up(double x, double y) {
    const int r = routen_m->HitTest(x, y);
    list_release_marks(routen_m, press, r);
    if (picking(*this) && r >= 0 && r == press.row && !drag) {
        route_current = r;
        hide();
        accept();
        return;
    }
    if (drag) {
        pointer = 1;
        routen_m->viewport()->unsetCursor();
        if (r >= 0 && !routen_m->Selected(r) && route_last >= 0) {
            std::vector<bool> sel(static_cast<size_t>(route_last + 1));
            for (store_index i = 0; i <= route_last; ++i)
                sel[static_cast<size_t>(i)] = routen_m->Selected(i);
            std::vector<int> order = selrou_drop_order(sel, r);
            std::vector<RouteRecord> moved;
            moved.reserve(order.size());
            std::vector<bool> now_sel;
            store_index new_current = route_current;
            for (size_t k = 0; k < order.size(); ++k) {
                moved.push_back(std::move(routes[static_cast<size_t>(order[k])]));
                now_sel.push_back(sel[static_cast<size_t>(order[k])]);
                if (order[k] == route_current) new_current = static_cast<store_index>(k);
            }
            for (size_t k = 0; k < moved.size(); ++k) routes[k] = std::move(moved[k]);
            route_current = new_current;
            fill(now_sel);
            for (store_index i = 0; i <= route_last; ++i)
                if (now_sel[static_cast<size_t>(i)]) routen_m->EnsureVisible(i);
        }
    }
    drag = 0;
}

bool selrou::eventFilter(QObject* o, QEvent* e) {
    if (o != routen_m->viewport()) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const double x = m->position().x() * twips_per_pixel, y = m->position().y() * twips_per_pixel;
            if (e->type() == QEvent::MouseMove) {
                mouse_move(y);
                return m->buttons() != Qt::NoButton;
            }
            if (e->type() == QEvent::MouseButtonPress) {
                routen_m->setFocus();
                mouse_down(m->button() == Qt::LeftButton ? routen_m->HitTest(x, y) : -1,
                           vb_shift(m->modifiers()));
                if (m->button() != Qt::LeftButton && mode_of(*this) == "V") drag = -1;
            } else if (e->type() == QEvent::MouseButtonRelease) {
                mouse_up(x, y);
            }
            return true;
        }
        default:
            return false;
    }
}

selrou& selrou_form() {
    if (!g_selrou) g_selrou = new selrou();
    return *g_selrou;
}

void selrou_show(const std::string& caption, const std::string& mode) {
    selrou& d = selrou_form();
    d.setWindowTitle(to_q(caption));
    d.com->SetCaption(mode);
    modal_run(&d);
}

std::string selrou_choose(const std::string& caption, const std::string& mode) {
    selrou_show(caption, mode);
    selrou& d = selrou_form();
    std::string out;
    for (int i = 0; i < d.routen_m->Count(); ++i) out += d.routen_m->Selected(i) ? "1" : "0";
    return out;
}

void selrou_reset() {
    delete g_selrou;
    g_selrou = nullptr;
}
