/*
 * Helpers the tests share: a program folder for the life of one object, fixture and file access,
 * and a check that a window's texts and controls fit. The check walks the window's child widgets
 * once, measures each text with the widget's own font and style, and notes the area each control
 * covers and each frame it meets. Two later passes compare those notes for controls hidden under
 * frames and controls that overlap. Findings are returned as lines of text, so a test can print
 * them all at once; an empty list means nothing was found.
 */
#include "test_support.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/controls.h"
#include "platform/text.h"
#include "routes/Routen.h"
#include "tracks/ausw_box.h"

// Points PELMORA_HOME at this object's folder and keeps the former value for the destructor.
// Objects may nest, as when a test makes its own inside the one the test listener holds, provided
// the inner one ends first.
TempHome::TempHome() {
    const char* o = std::getenv("PELMORA_HOME");
    if (o) {
        // Kept apart from the value, because a variable set to an empty text must come back as
        // empty and not as unset.
        had_old_ = true;
        // Copied before setenv below, which may invalidate the pointer that getenv returned.
        old_ = o;
    }
    setenv("PELMORA_HOME", path().c_str(), 1);
}

// Puts the environment back as the constructor found it; a variable that did not exist is removed
// again, so code that tests for its presence sees no difference.
TempHome::~TempHome() {
    if (had_old_)
        setenv("PELMORA_HOME", old_.c_str(), 1);
    else
        unsetenv("PELMORA_HOME");
}

// In the local 8-bit encoding, since the result goes to setenv and to file streams as plain bytes.
std::string TempHome::path() const {
    return dir_.path().toLocal8Bit().toStdString();
}

// Only joins the parts and does not look whether the file exists: "live/walk.sim" becomes the
// source folder followed by "/tests/fixtures/live/walk.sim".
std::string fixture_path(const std::string& rel) {
    return std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/" + rel;
}

// Binary, so line ends and zero bytes arrive unchanged. A file that cannot be opened gives "", the
// same as an empty one.
std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces what the file held. A failure is not reported: the caller notices it only when the file
// is used.
void write_all(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// Reads a tab-separated table. A missing file gives no rows rather than an error, and a test that
// merely loops over the rows would then check nothing.
std::vector<std::vector<std::string>> fixture_rows(const std::string& rel) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(fixture_path(rel));
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the very first column makes a comment; after a blank it is data.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string x;
        while (std::getline(ss, x, '\t')) f.push_back(x);
        // Rows may differ in length. An empty field between two tabs is kept, but one after the
        // last tab is not: "a", tab, tab, "b", tab gives the three fields "a", "" and "b".
        rows.push_back(f);
    }
    return rows;
}

// ---------------------------------------------------------------- captions that fit

namespace {
QString plain_caption(QString s) {
    // "&" marks the access key and is not drawn; "&&" is one "&".
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The pairs must be hidden behind the placeholder before this, or both their signs would go.
    // "Save && &Quit" comes out as "Save & Quit".
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

std::string describe(QWidget* window, QWidget* w, const QString& text) {
    return window->objectName().toStdString() + "." + w->objectName().toStdString() + " \"" +
           text.toStdString() + "\"";
}

// The kinds that take part in the overlap check. Check boxes, option buttons and push buttons all
// come in through QAbstractButton.
bool is_control(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
           qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QAbstractSlider*>(w);
}
}  // namespace

namespace {
// The part of the control a user sees: its rectangle cut to its parent's.
int visible_width(QWidget* w) {
    // A control 50 px wide at x = 80 in a parent 100 px wide shows 20 px. Only the direct parent
    // is looked at, not the frames further out.
    QWidget* p = w->parentWidget();
    return p ? std::min(w->width(), p->width() - w->x()) : w->width();
}

// What a control covers on the screen, in window coordinates: a label or a check box only as far
// as its caption reaches, a picture nothing, anything else its whole rectangle.
QRect covered(QWidget* window, QWidget* w) {
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // An empty rectangle makes the caller leave the widget out of the overlap check.
        if (l->text().isEmpty()) return {};
        int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        // Measured in the label's own coordinates, then moved to the window's. The cut to the
        // label's rectangle keeps a caption that is too long from counting as covering its
        // neighbour; that caption is reported as too wide instead.
        QRect t = fm.boundingRect(l->contentsRect(), flags, l->text());
        return t.translated(r.topLeft()).intersected(r);
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        // A caption of 60 px in a check box 200 px wide counts as 80 px, so another control may
        // stand in the empty rest of the box.
        int need = 20 + fm.horizontalAdvance(plain_caption(b->text()));
        return QRect(r.topLeft(), QSize(std::min(need, r.width()), r.height()));
    }
    return r;
}

// Whether widget a is drawn over widget b where they overlap: of the two branches below their
// nearest common ancestor, the one created (or raised) later lies on top.
bool stacked_above(QWidget* a, QWidget* b) {
    // Climbs from both widgets until two ancestors share a parent. When one widget contains the
    // other no such pair exists, and the answer is false.
    for (QWidget* pa = a; pa; pa = pa->parentWidget())
        for (QWidget* pb = b; pb; pb = pb->parentWidget())
            if (pa != pb && pa->parentWidget() && pa->parentWidget() == pb->parentWidget()) {
                // Qt paints children in list order, so the higher index is drawn later and covers
                // the lower.
                const QObjectList& order = pa->parentWidget()->children();
                return order.indexOf(pa) > order.indexOf(pb);
            }
    return false;
}

// Controls whose whole rectangle has to lie inside their parent; a label may stick out as long as
// its text still fits the visible part.
bool is_field(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w);
}
}  // namespace

// The window need not be on the screen, but its sizes must be final. The names in data_lists are
// object names of combo boxes whose entries are measured against the opened list instead of the
// closed box.
std::vector<std::string> ui_fit_faults(QWidget* window, const std::set<std::string>& data_lists) {
    std::vector<std::string> out;
    // The title in the window manager's title bar.
    if (window->isWindow() && !window->windowTitle().isEmpty() &&
        window->width() < title_width(window->windowTitle()))
        out.push_back(window->objectName().toStdString() + " title \"" +
                      window->windowTitle().toStdString() + "\" is wider than its window (" +
                      std::to_string(title_width(window->windowTitle())) + " > " +
                      std::to_string(window->width()) + " px)");
    const auto widgets = window->findChildren<QWidget*>();
    std::vector<std::pair<QWidget*, QRect>> shown;
    std::vector<QGroupBox*> frames;
    for (QWidget* w : widgets) {
        // Child windows are left out, as they have their own coordinates. Visibility is asked
        // relative to the window, so a window not yet shown is still checked in full.
        if (w->window() != window || !w->isVisibleTo(window)) continue;
        QWidget* parent = w->parentWidget();
        if (parent && parent->parentWidget() &&
            qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
            continue;  // the parts of an item view or scroll area
        // A control placed wholly outside its frame is out of sight by design.
        if (parent && !parent->rect().intersects(w->geometry())) continue;
        const QFontMetrics fm(w->font());
        QStyle* st = w->style();
        const int width = visible_width(w);
        auto fault = [&](const QString& text, const char* what) {
            out.push_back(describe(window, w, text) + " " + what);
        };
        // The branches below run from special to general and a widget takes the first that
        // matches. A caption test includes "not empty", so a widget without text falls through to
        // the checks after the chain.
        if (auto* b = qobject_cast<QCheckBox*>(w); b && !b->text().isEmpty()) {
            QString t = plain_caption(b->text());
            int need = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                       st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b) +
                       fm.horizontalAdvance(t);
            if (need > width) fault(t, "is wider than its check box");
            if (fm.height() > b->height()) fault(t, "is taller than its check box");
        } else if (auto* r = qobject_cast<QRadioButton*>(w); r && !r->text().isEmpty()) {
            QString t = plain_caption(r->text());
            int need = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                       st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r) +
                       fm.horizontalAdvance(t);
            if (need > width) fault(t, "is wider than its option button");
            if (fm.height() > r->height()) fault(t, "is taller than its option button");
        } else if (auto* p = qobject_cast<QPushButton*>(w); p && !p->text().isEmpty()) {
            QString t = plain_caption(p->text());
            if (fm.horizontalAdvance(t) + 6 > width) fault(t, "is wider than its button");
            if (fm.height() + 2 > p->height()) fault(t, "is taller than its button");
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            QString t = l->text();
            QRect room = l->contentsRect();
            room.setWidth(std::min(room.width(), width));
            if (l->wordWrap()) {
                // The great height leaves the text free to wrap downwards, so the result is the
                // height it really needs at this width.
                QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                             Qt::TextWordWrap | int(l->alignment()), t);
                if (need.height() > room.height()) fault(t, "needs more lines than its label has");
                // Wrapping breaks at blanks only, so a single long word can overflow sideways
                // while the line count still fits.
                for (const QString& word : t.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    if (fm.horizontalAdvance(word) > room.width())
                        fault(word, "is wider than its label");
            } else {
                if (fm.horizontalAdvance(t) > room.width()) fault(t, "is wider than its label");
                if (fm.height() > room.height()) fault(t, "is taller than its label");
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            QString t = plain_caption(g->title());
            if (fm.horizontalAdvance(t) + 12 > width) fault(t, "is wider than its frame");
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty()) {
            // A field's text as the program set it (a progress line, a title, a value).
            const int frame = e->hasFrame() ? 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            // With a style frame of 2 px, a fully visible field of 120 px leaves 120 - 4 - 4 = 112
            // px for its text.
            const int room = std::min(e->width(), width) - frame - 4;
            if (int need = fm.horizontalAdvance(e->text()); need > room)
                fault(e->text(), ("is wider than its field (" + std::to_string(need) + " > " +
                                  std::to_string(room) + " px)")
                                     .c_str());
        } else if (auto* a = qobject_cast<AuswBox*>(w)) {
            // The evaluation lines as the box prints them.
            const QSize need = a->TextExtent();
            if (need.height() > a->height())
                fault(QString::fromStdString(a->Lines().empty() ? "" : a->Lines().back()),
                      ("and the lines before it need more height than the box has (" +
                       std::to_string(need.height()) + " > " + std::to_string(a->height()) + " px)")
                          .c_str());
            if (need.width() > std::min(a->width(), width))
                fault(QString(), ("has a line wider than the box (" + std::to_string(need.width()) +
                                  " > " + std::to_string(a->width()) + " px)")
                                     .c_str());
        } else if (auto* c = qobject_cast<ColourBox*>(w); c && !c->Printed().empty()) {
            const QString t = to_q(c->Printed());
            const QRect room = c->TextRoom().intersected(QRect(0, 0, width, c->height()));
            if (fm.horizontalAdvance(t) > room.width()) fault(t, "is wider than its colour box");
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            // The part left for the text once the style has taken off the arrow and the border.
            int room = st->subControlRect(QStyle::CC_ComboBox, &opt,
                                          QStyle::SC_ComboBoxEditField, c).width();
            bool data_list = data_lists.count(c->objectName().toStdString()) != 0;
            if (data_list) {
                // Names from data files need only show whole in the drop-down list.
                c->showPopup();
                // The list gets its real width only when it is opened, hence the popup shown and
                // hidden around this line.
                room = c->view()->viewport()->width();
                c->hidePopup();
            }
            // Every entry is measured, not just the current one, since the user may choose any of
            // them.
            for (int i = 0; i < c->count(); ++i)
                if (int need = fm.horizontalAdvance(c->itemText(i)); need > room)
                    fault(c->itemText(i),
                          (std::string(data_list ? "is wider than its drop-down list"
                                                 : "is wider than its combo box") +
                           " (" + std::to_string(need) + " > " + std::to_string(room) + " px)")
                              .c_str());
        }
        // Stands outside the chain above, so a tree view is checked whatever happened there.
        if (auto* v = qobject_cast<QTreeView*>(w); v && v->model()) {
            // Each cell of the rows in sight shows its whole text in its column.
            QAbstractItemModel* m = v->model();
            const QFontMetrics vfm(v->font());
            if (!v->isHeaderHidden()) {
                // Each column heading shows whole above its column.
                QHeaderView* h = v->header();
                const QFontMetrics hfm(h->font());
                const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                for (int col = 0; col < m->columnCount(); ++col) {
                    if (v->isColumnHidden(col) || v->columnWidth(col) <= 0) continue;
                    QString t = m->headerData(col, Qt::Horizontal).toString();
                    const int need = hfm.horizontalAdvance(t) + margin;
                    if (!t.isEmpty() && need > v->columnWidth(col))
                        out.push_back(describe(window, w, t) + " heading is cut in column " +
                                      std::to_string(col + 1) + " (" + std::to_string(need) +
                                      " > " + std::to_string(v->columnWidth(col)) + " px)");
                }
            }
            // At most the first 50 top-level rows, which bounds the work on long lists.
            for (int row = 0; row < std::min(m->rowCount(), 50); ++row)
                for (int col = 0; col < m->columnCount(); ++col) {
                    if (v->isColumnHidden(col) || v->columnWidth(col) <= 0) continue;
                    QString t = m->index(row, col).data().toString();
                    // In a column of 100 px a text of 92 px passes and one of 93 px is reported.
                    if (!t.isEmpty() && vfm.horizontalAdvance(t) + 8 > v->columnWidth(col))
                        out.push_back(describe(window, w, t) + " is cut in column " +
                                      std::to_string(col + 1));
                }
        }
        // A field cut by the frame or window that holds it.
        if (parent && is_field(w) && !parent->rect().contains(w->geometry()))
            fault(QString(), "sticks out of its frame");
        // Frames stay out of this list because they are compared separately, with regard to which
        // lies on top.
        if (is_control(w) && !qobject_cast<QGroupBox*>(w)) {
            QRect r = covered(window, w);
            if (!r.isEmpty()) shown.emplace_back(w, r);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) frames.push_back(g);
    }
    // A control of another frame or of the window that lies under a frame is hidden by it.
    for (QGroupBox* g : frames) {
        // In window coordinates like the rectangles in shown, or the two could not be intersected.
        const QRect fr(g->mapTo(window, QPoint(0, 0)), g->size());
        for (const auto& [w, r] : shown)
            if (QRect x = r.intersected(fr); x.width() > 1 && x.height() > 1 &&
                                             !g->isAncestorOf(w) && !w->isAncestorOf(g) &&
                                             stacked_above(g, w))
                out.push_back(describe(window, w, QString()) + " lies under the frame " +
                              g->objectName().toStdString());
    }
    // Visible controls that cover each other, wherever they sit in the window.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            // One pixel is the rounding of the twips design.
            if (QRect x = shown[i].second.intersected(shown[j].second);
                x.width() > 1 && x.height() > 1 &&
                !shown[i].first->isAncestorOf(shown[j].first) &&
                !shown[j].first->isAncestorOf(shown[i].first))
                out.push_back(describe(window, shown[i].first, QString()) + " covers " +
                              shown[j].first->objectName().toStdString());
    return out;
}

// Saves a picture only when PELMORA_SHOTS names a folder, which must exist already; otherwise it
// does nothing. A second shot of the same name replaces the first, and a failed save goes
// unreported.
void ui_shot(QWidget* window, const std::string& name) {
    const char* dir = std::getenv("PELMORA_SHOTS");
    if (!dir || !*dir) return;
    window->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png");
}
