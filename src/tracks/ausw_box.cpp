#include "tracks/ausw_box.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/controls.h"
#include "platform/text.h"

AuswBox::AuswBox(QWidget* parent, const char* name) : QWidget(parent) {
    if (name) setObjectName(name);
    set_ctl_kind(this, CtlKind::PictureBox);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

int AuswBox::Line::length() const {
    if (pieces.empty()) return 0;
    return pieces.back().col + static_cast<int>(pieces.back().text.size());
}

AuswBox::Line& AuswBox::cur() {
    if (!open_) {
        lines_.emplace_back();
        open_ = true;
    }
    return lines_.back();
}

void AuswBox::Cls() {
    lines_.clear();
    open_ = false;
    pending_mark_ = 0;
    update();
}

void AuswBox::Print(const std::string& s) {
    Line& l = cur();
    int at = l.length();
    if (pending_mark_ > 0) {
        l.marks.push_back({at, pending_mark_});
        pending_mark_ = 0;
    }
    if (!l.pieces.empty() &&
        l.pieces.back().col + static_cast<int>(l.pieces.back().text.size()) == at)
        l.pieces.back().text += s;
    else
        l.pieces.push_back({at, s});
    update();
}

void AuswBox::Col(int c) {
    int want = c - 1;
    if (open_ && lines_.back().length() > want) EndLine();
    Line& l = cur();
    // A value starts a piece of its own, also right after a label that fills its column.
    if (l.length() < want || (l.length() == want && want > 0))
        l.pieces.push_back({want, std::string()});
}

void AuswBox::EndLine() {
    cur();
    open_ = false;
}

void AuswBox::HighlightNext(int n) {
    pending_mark_ = n;
}

void AuswBox::HighlightLine() {
    cur().whole = true;
    update();
}

std::vector<std::string> AuswBox::Lines() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        std::string s;
        for (const Piece& p : l.pieces) {
            if (static_cast<int>(s.size()) < p.col) s.resize(static_cast<size_t>(p.col), ' ');
            s += p.text;
        }
        out.push_back(s);
    }
    return out;
}

std::string AuswBox::Text() const {
    std::string out;
    for (const std::string& l : Lines()) out += l + "\n";
    return out;
}

bool AuswBox::LineHighlighted(int line) const {
    return line >= 0 && line < static_cast<int>(lines_.size()) &&
           lines_[static_cast<size_t>(line)].whole;
}

std::string AuswBox::Highlighted(int line) const {
    if (line < 0 || line >= static_cast<int>(lines_.size())) return "";
    std::string text = Lines()[static_cast<size_t>(line)], out;
    for (const Span& m : lines_[static_cast<size_t>(line)].marks)
        out += text.substr(static_cast<size_t>(m.from), static_cast<size_t>(m.len));
    return out;
}

std::vector<int> AuswBox::piece_places(const Line& l, const QFontMetrics& fm) const {
    const int cw = fm.averageCharWidth();
    std::vector<int> xs;
    int x_end = 0;
    for (const Piece& pc : l.pieces) {
        // A label wider in its letters than its columns pushes the value on, a blank apart.
        int x = pc.col * cw < x_end ? x_end + fm.horizontalAdvance(QLatin1Char(' ')) : pc.col * cw;
        xs.push_back(x);
        x_end = x + fm.horizontalAdvance(to_q(pc.text));
    }
    xs.push_back(x_end);
    return xs;
}

QSize AuswBox::TextExtent() const {
    const QFontMetrics fm(font());
    int w = 0;
    for (const Line& l : lines_) w = std::max(w, piece_places(l, fm).back());
    return {w, static_cast<int>(lines_.size()) * fm.height()};
}

void AuswBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFontMetrics fm(font());
    const int lh = fm.height();
    const QColor yellow(255, 255, 0);
    int y = 0;
    for (const Line& l : lines_) {
        if (l.whole) p.fillRect(0, y, width(), lh, yellow);
        const std::vector<int> xs = piece_places(l, fm);
        for (const Span& m : l.marks) {
            for (size_t i = 0; i < l.pieces.size(); ++i) {
                const Piece& pc = l.pieces[i];
                int off = m.from - pc.col;
                if (off < 0 || off > static_cast<int>(pc.text.size())) continue;
                int x0 =
                    xs[i] + fm.horizontalAdvance(to_q(pc.text.substr(0, static_cast<size_t>(off))));
                int w = fm.horizontalAdvance(
                    to_q(pc.text.substr(static_cast<size_t>(off), static_cast<size_t>(m.len))));
                p.fillRect(x0, y, w, fm.height(), yellow);
                break;
            }
        }
        p.setPen(Qt::black);
        for (size_t i = 0; i < l.pieces.size(); ++i)
            p.drawText(xs[i], y + fm.ascent(), to_q(l.pieces[i].text));
        y += lh;
    }
}
