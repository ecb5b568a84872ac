#include "print/services.h"

#include <QPrinter>
#include <memory>

#include "platform/system.h"
#include "render/drawing_state.h"

std::string printer_prop_list;

void op_Druck() {}
void printer_properties(const std::string&) {}
void selfont_show() {}

namespace {
std::unique_ptr<QPrinter>& printer_ptr() {
    static std::unique_ptr<QPrinter> p;
    return p;
}
}  // namespace

// Until the printer choice is built: a PDF file "drawing.pdf" in the program folder, A4.
bool druck_setup(int16_t landscape, bool) {
    auto& p = printer_ptr();
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(prog_file("drawing.pdf")));
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return true;
}

QPagedPaintDevice* printer_device() {
    return printer_ptr().get();
}

int16_t print_head_show(int16_t pri) {
    const int16_t s = zeich_sizes[static_cast<size_t>(10 + pri)];
    return s < 0 ? static_cast<int16_t>(-s) : s;
}
