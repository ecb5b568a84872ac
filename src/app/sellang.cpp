#include "app/sellang.h"

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"

sellang::sellang(QWidget* parent) : QDialog(parent) {
    setObjectName("sellang");
    setWindowTitle("Welcome to Pelmora");
    setWindowFlags(fixed_dialog_flags());
    setFixedSize(tw_to_px(4500), tw_to_px(1200));
    auto* s0 = new OptionButton(this, "sel_0");
    tw_move(s0, 360, 240, 2520, 300);
    sel.push_back(s0);
    OKButton = new CommandButton(this, "OKButton");
    OKButton->SetCaption("OK");
    // OK stands right of the options, level with the last one.
    tw_move(OKButton, 3000, 240, 1200, 360);
    OKButton->SetDefault(true);
    OKButton->hide();
    OKButton->Click = [this] { OKButton_Click(); };
}

void sellang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!built_) Form_Activate();
}

void sellang::Form_Activate() {
    built_ = true;
    lang_index = 0;
    sel[0]->SetCaption(res_text(11));
    sel[0]->SetValue(false);
    for (int i = 1; i <= lang_count; ++i) {
        lang_index = static_cast<int16_t>(i);
        OptionButton* prev = sel[static_cast<size_t>(i - 1)];
        const std::string name = "sel_" + std::to_string(i);
        auto* s = new OptionButton(this, name.c_str());
        s->setGeometry(prev->x(), prev->y() + prev->height(), prev->width(), prev->height());
        s->SetCaption(res_text(11));
        s->SetValue(false);
        s->show();
        sel.push_back(s);
        OKButton->move(OKButton->x(), prev->y() + prev->height());
        setFixedHeight(OKButton->y() + 2 * OKButton->height());
    }
    // The options are built: the first language stays loaded for the texts that follow.
    lang_index = 0;
    setWindowTitle("Pelmora user language selection");
    fit_title(this);
    OKButton->show();
}

// The dialog has no close box: only OK with a language chosen ends it.
void sellang::reject() {}

void sellang::OKButton_Click() {
    for (size_t i = 0; i < sel.size(); ++i) {
        if (!sel[i]->Value()) continue;
        lang_index = static_cast<int16_t>(i);
        lang_menu_check(lang_index);
        ini_schreiben("Main", "Lang3", str_int(lang_index));
        accept();
        return;
    }
}

sellang* sellang_form() {
    static sellang* w = nullptr;
    if (!w) w = new sellang();
    return w;
}
