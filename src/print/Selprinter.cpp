#include "print/Selprinter.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QPrinterInfo>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "print/printer.h"
#include "print/services.h"
#include "render/drawing_state.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_store.h"

namespace {
Selprinter* g_dialog = nullptr;

// The device name of the current printer (the system's default before any choice).
std::string from_printer_current() {
    if (!printer_current.empty()) return printer_current;
    std::string d = from_q(QPrinterInfo::defaultPrinterName());
    return d.empty() ? std::string(pdf_printer_name) : d;
}
}  // namespace

Selprinter::Selprinter(QWidget* parent) : QDialog(parent) {
    setObjectName("Selprinter");
    set_ctl_tag(this, "3800");
    setFont(design_font());
    Label1 = new Label(this, "Label1");
    Label1->SetTag("3830");
    tw_move(Label1, 120, 120, 4200, 240);
    psel = new ListBox(this, "psel");
    psel->SetSorted(true);
    tw_move(psel, 120, 420, 4200, 1500);
    sw = new CheckBox(this, "sw");
    sw->SetTag("3810");
    tw_move(sw, 120, 2040, 2600, 255);
    prop = new CommandButton(this, "prop");
    prop->SetTag("3820 3819");
    tw_move(prop, 2840, 1980, 1480, 360);
    Strip = new CommandButton(this, "Strip");
    Strip->SetTag("3821 3822");
    tw_move(Strip, 120, 2460, 1320, 360);
    OKButton = new CommandButton(this, "OKButton");
    OKButton->SetTag("30");
    tw_move(OKButton, 1560, 2460, 1320, 360);
    CancelButton = new CommandButton(this, "CancelButton");
    CancelButton->SetTag("2350");
    tw_move(CancelButton, 3000, 2460, 1320, 360);
    OKButton->SetDefault(true);
    CancelButton->SetCancel(true);
    OKButton->Click = [this] { OKButton_Click(); };
    Strip->Click = [this] { Strip_Click(); };
    CancelButton->Click = [this] { CancelButton_Click(); };
    prop->Click = [this] { prop_Click(); };
    // A fixed dialog: a title bar without a control box, minimise or maximise button.
    setWindowFlags(fixed_dialog_flags());
    setFixedSize(tw_to_px(4440), tw_to_px(2960));
    set_fixed_dialog(this);
    lang_set_form(this);
    print_dialog_centre(this);
}

void print_dialog_centre(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
    }
}

void Selprinter::Form_Activate() {
    psel->Clear();
    current_at_activation.clear();
    const std::vector<std::string> names = printer_names();
    const std::string current = from_printer_current();
    for (size_t k = 0; k < names.size(); ++k) {
        psel->AddItem(names[k]);
        psel->SetItemData(psel->NewIndex(), static_cast<int32_t>(k));
        if (names[k] == current) {
            current_at_activation = names[k];
            psel->SetListIndex(psel->NewIndex());
        }
    }
    sw->SetValue(print_colour + 1);
    test_strip = 0;
}

void Selprinter::OKButton_Click() {
    int i = psel->ListIndex();
    if (i >= 0 && psel->List(i) != current_at_activation) {
        const std::vector<std::string> names = printer_names();
        size_t k = static_cast<size_t>(psel->ItemData(i));
        if (k < names.size()) printer_set_current(names[k]);
    }
    if (sw->Value() + print_colour == 0) {
        print_colour = static_cast<int16_t>(sw->Value() - 1);
        prof_schreiben();
    }
    accept();
}

void Selprinter::Strip_Click() {
    test_strip = -1;
    OKButton_Click();
}

void Selprinter::CancelButton_Click() {
    psel->SetListIndex(-1);
    reject();
}

// The driver's properties of the selected printer, behind a guard: a marker in the settings file
// ("crash" while the dialog is open, "ok" after it returned) warns before a dialog that once
// ended the program, and while unsaved data exist the user may cancel the printing first.
void Selprinter::prop_Click() {
    try {
        const int i = psel->ListIndex();
        if (i < 0) return;
        const std::string name = psel->List(i);
        const std::string key = "Printer_prop " + name;
        const std::string r = ini_lesen("Main", key);
        if (r == "crash" &&
            msg_box(res_text(3834), mb_yes_no | mb_critical | mb_default2, "", this) != id_yes)
            return;
        if ((wayp_modified || track_modified) && r != "ok") {
            static const int kinds[4] = {0, 4170, 3730, 3836};
            const int k = -(2 * track_modified + wayp_modified);
            if (msg_box(res_text(3835, res_text(kinds[k])), mb_yes_no | mb_critical, "", this) ==
                id_yes) {
                CancelButton_Click();
                return;
            }
        }
        ini_schreiben("Main", key, "crash");
        printer_properties_dialog(name, this);
        ini_schreiben("Main", key, "ok");
        if (printer_prop_list.find(name + "\t") == std::string::npos)
            printer_prop_list += name + "\t";
    } catch (const std::exception& e) {
        msg_box(e.what(), mb_critical, "", this);
    }
}

void printer_properties(const std::string& name) {
    printer_properties_dialog(name, main_window());
}

Selprinter* selprinter() {
    if (!g_dialog) g_dialog = new Selprinter();
    return g_dialog;
}

void selprinter_reset() {
    delete g_dialog;
    g_dialog = nullptr;
}

bool page_fits(double w, double h, bool landscape) {
    return w >= 150 && h >= 150 && (h < w) == landscape;
}

bool druck_setup_lists(bool landscape) {
    Selprinter* d = selprinter();
    d->Form_Activate();
    modal_run(d);
    // Cancel (or Yes to the properties' unsaved-data question) ends the printout here: the
    // printer keeps its orientation and nobody is asked about a page that will not be printed.
    if (d->psel->ListIndex() < 0) return false;
    QPrinter* p = printer_get();
    if (printer_current == pdf_printer_name) {
        std::string f = file_dialog_save(res_text(3800), printer_pdf_file, "PDF (*.pdf)");
        if (f.empty()) return false;
        if (datei_ext(datei_name(f)).empty()) f += ".pdf";
        printer_pdf_file = f;
        printer_set_current(pdf_printer_name);
        p = printer_get();
    }
    p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF r = p->pageRect(QPrinter::Millimeter);
    if (page_fits(r.width(), r.height(), landscape)) return true;
    return msg_box(res_text(4890), mb_ok_cancel | mb_critical | mb_default2) == id_ok;
}

bool druck_setup(int16_t landscape, bool strip_button) {
    selprinter()->Strip->setVisible(strip_button);
    if (!druck_setup_lists(landscape != 0)) return false;
    printer_pdf_margins(0);
    return true;
}

QPagedPaintDevice* printer_device() {
    return printer_get();
}
