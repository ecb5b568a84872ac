// The main window's choices that the file formats follow and set (declared in app/services.h).
#include <QMenu>

#include "app/services.h"
#include "frame/Form1.h"
#include "platform/controls.h"
#include "platform/text.h"

ComboBox& main_posform_choice() {
    return *form1()->posform;
}

ComboBox& main_datum_choice() {
    return *form1()->Datum;
}

ComboBox& main_zone_choice() {
    return *form1()->zone;
}

ComboBox& main_sort_choice() {
    return *form1()->sort;
}

void main_file_label_set(const std::string& name) {
    form1()->filnam->SetCaption(name);
}

std::string main_list_title() {
    return form1()->wayp_titel->Text();
}

void main_list_title_set(const std::string& title) {
    form1()->wayp_titel->SetText(title);
}

void main_list_zone_caption_set(const std::string& caption) {
    if (QMenu* m = form1()->Zeit_LS) m->setTitle(to_q(caption));
}
