// The user's part in a printout of the map: in the printer choice the PDF file printer is picked
// and the file named, then the heading dialog is closed with OK. With a heading text the user
// first clears the heading ("no heading"), ticks the extra text, types it and ticks the scale, so
// the printed heading is that text followed by the scale.
#pragma once
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "print/Print_head.h"
#include "print/Selprinter.h"
#include "print/printer.h"

inline void expect_print_choice_pdf(const std::string& pdf) {
    modal_expect<Selprinter>(
        [](Selprinter& d) {
            for (int i = 0; i < d.psel->ListCount(); ++i)
                if (d.psel->List(i) == pdf_printer_name) d.psel->SetListIndex(i);
        },
        "OKButton");
    dialogs_expect_file(pdf);
}

inline void expect_print_to_pdf(const std::string& pdf, const std::string& heading = "") {
    expect_print_choice_pdf(pdf);
    modal_expect<Print_head>(
        [heading](Print_head& d) {
            if (heading.empty()) return;
            auto click = [](QWidget* w) {
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
            };
            click(d.CancelButton);
            click(d.head[11]);
            d.zus->setPlainText(to_q(heading));
            click(d.head[10]);
        },
        "OKButton");
}
