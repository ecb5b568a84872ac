// The printing dialogs as a user sees them, in English and in German, with every control that
// can show: each caption fits its control and nothing sticks out or covers another control.
// With PELMORA_SHOTS=<folder> each view is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "frame/lang.h"
#include "platform/modal.h"
#include "print/Print_head.h"
#include "print/Selprinter.h"
#include "print/selfont.h"
#include "test_support.h"

namespace {

TEST(PrintLook, ThePrintingDialogsFitInEnglishAndGerman) {
    std::vector<std::string> faults;
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        const std::string name = lang == 0 ? "English" : "German";
        auto look = [&](QDialog& d, const std::string& view) {
            lang_set_form(&d);
            d.show();
            QApplication::processEvents();
            ui_shot(&d, view + "_" + name);
            for (const std::string& s : ui_fit_faults(&d)) faults.push_back(name + " " + view + ": " + s);
            // A fixed dialog: no minimise or maximise button and a size the user cannot change,
            // which the window manager learns from the size hints.
            const Qt::WindowFlags f = d.windowFlags();
            if ((f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) ||
                !(f & Qt::CustomizeWindowHint) || d.minimumSize() != d.maximumSize())
                faults.push_back(view + " is not a fixed dialog");
            d.hide();
        };
        Print_head* h = print_head();
        for (CheckBox* b : h->head) b->show();
        h->zus->show();
        h->Warn->SetCaption(res_text(6586));
        h->Warn->show();
        h->headline->SetCaption("Karwendel | Isar walk 1 : 25 000");
        look(*h, "Print_head");
        print_head_reset();

        selprinter()->Form_Activate();
        look(*selprinter(), "Selprinter");
        selprinter_reset();

        selfont f;
        f.Form_Load();
        f.warn->SetCaption(res_text(3749, "m1.jpg", "Mercator"));
        f.warn->show();
        f.ausw[10]->show();
        f.num[10]->show();
        look(f, "selfont");
    }
    for (const std::string& s : faults) ADD_FAILURE() << s;
}

}  // namespace
