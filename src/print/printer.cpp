#include "print/printer.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <map>

#include "platform/modal.h"
#include "platform/system.h"
#include "platform/text.h"

const char* const pdf_printer_name = "PDF file";
std::string printer_current;
std::string printer_pdf_file;

namespace {
// Qt's page set-up draws the sample text of its page preview in a default font at a quarter of
// that font's point size. The application's font is sized in pixels and has no point size (-1),
// which made the preview ask for -0.25 points: while such a window is open, the application's
// font is the same font sized in points (as large on this screen).
struct AppFontInPoints {
    QFont old = QApplication::font();
    AppFontInPoints() {
        if (old.pointSizeF() > 0) return;
        QFont f = old;
        f.setPointSizeF(QFontInfo(old).pointSizeF());
        QApplication::setFont(f);
    }
    ~AppFontInPoints() {
        if (QApplication::font() != old) QApplication::setFont(old);
    }
    AppFontInPoints(const AppFontInPoints&) = delete;
    AppFontInPoints& operator=(const AppFontInPoints&) = delete;
};

std::unique_ptr<QPrinter>& device() {
    static std::unique_ptr<QPrinter> p;
    return p;
}
// Page layouts the user set in a printer's properties dialog, by device name.
std::map<std::string, QPageLayout>& layouts() {
    static std::map<std::string, QPageLayout> l;
    return l;
}
}  // namespace

std::vector<std::string> printer_names() {
    std::vector<std::string> r;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) r.push_back(from_q(n));
    r.push_back(pdf_printer_name);
    return r;
}

QPrinter* printer_get() {
    auto& p = device();
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const std::vector<std::string> installed = printer_names();
        std::string name = printer_current;
        if (name.empty()) name = from_q(QPrinterInfo::defaultPrinterName());
        if (name.empty() || name == pdf_printer_name) {
            p->setOutputFormat(QPrinter::PdfFormat);
            if (printer_pdf_file.empty()) printer_pdf_file = prog_file("print.pdf");
            p->setOutputFileName(to_q(printer_pdf_file));
            p->setPageSize(QPageSize(QPageSize::A4));
            // A file has no unprintable edge: the printable area is the whole sheet.
            p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            if (printer_current.empty()) printer_current = pdf_printer_name;
        } else {
            p->setPrinterName(to_q(name));
            printer_current = name;
        }
        auto l = layouts().find(printer_current);
        if (l != layouts().end()) p->setPageLayout(l->second);
    }
    return p.get();
}

void printer_set_current(const std::string& name) {
    printer_current = name;
    device().reset();
}

void printer_reset() {
    device().reset();
    layouts().clear();
    printer_current.clear();
    printer_pdf_file.clear();
}

void printer_pdf_margins(double mm) {
    if (printer_current != pdf_printer_name || layouts().count(printer_current)) return;
    printer_get()->setPageMargins(QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
}

void printer_properties_dialog(const std::string& name, QWidget* owner) {
    // The current printer's device carries its settings; another printer gets a device of its
    // own for the dialog.
    const bool current = name == printer_current;
    std::unique_ptr<QPrinter> other;
    QPrinter* p = nullptr;
    if (current) {
        p = printer_get();
    } else {
        other = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (name == pdf_printer_name) {
            other->setOutputFormat(QPrinter::PdfFormat);
            other->setPageSize(QPageSize(QPageSize::A4));
            other->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        } else {
            other->setPrinterName(to_q(name));
        }
        auto l = layouts().find(name);
        if (l != layouts().end()) other->setPageLayout(l->second);
        p = other.get();
    }
    AppFontInPoints points;
    QPageSetupDialog d(p, owner);
    d.setObjectName("printer_properties");
    if (modal_run(&d) == QDialog::Accepted) layouts()[name] = p->pageLayout();
}

PrintDoc::PrintDoc(QPrinter* p) : printer_(p) {
    if (!painter_.begin(p)) return;
    dpmm_ = p->resolution() / 25.4;
    const QRectF r = p->pageRect(QPrinter::Millimeter);
    page_w_ = r.width();
    page_h_ = r.height();
    set_font("Arial", 11);
}

PrintDoc::~PrintDoc() {
    if (painter_.isActive()) painter_.end();
}

QFont print_font(const std::string& name, double points) {
    QFont f(to_q(name == "Arial" ? "Liberation Sans" : name));
    f.setPointSizeF(points);
    return f;
}

void PrintDoc::set_font(const std::string& name, double points) {
    font_ = print_font(name, points);
    if (painter_.isActive()) painter_.setFont(font_);
}

double PrintDoc::text_width(const std::string& s) const {
    QFontMetricsF fm(font_, printer_);
    return fm.horizontalAdvance(to_q(s)) / dpmm_;
}

double PrintDoc::text_height(const std::string&) const {
    QFontMetricsF fm(font_, printer_);
    return fm.height() / dpmm_;
}

void PrintDoc::print(const std::string& s, bool line_end) {
    if (!painter_.isActive()) return;
    painter_.setFont(font_);
    painter_.setPen(colour_);
    QFontMetricsF fm(font_, printer_);
    painter_.drawText(QPointF(px(x), px(y) + fm.ascent()), to_q(s));
    if (line_end) {
        x = 0;
        y += text_height(s);
    } else {
        x += text_width(s);
    }
}

void PrintDoc::set_underline(bool on) {
    font_.setUnderline(on);
}

void PrintDoc::new_page() {
    if (painter_.isActive()) printer_->newPage();
    ++page_;
    x = 0;
    y = 0;
}

void PrintDoc::end() {
    if (painter_.isActive()) painter_.end();
}

void PrintDoc::kill() {
    printer_->abort();
    if (painter_.isActive()) painter_.end();
}
