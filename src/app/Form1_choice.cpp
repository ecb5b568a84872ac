// The main window's boxes and list as the file formats and the list commands read and set them
// (declared in app/services.h).
#include <QMenu>

#include "app/Form1.h"
#include "app/services.h"
#include "platform/controls.h"
#include "platform/listview.h"
#include "platform/text.h"
#include "waypoints/wayp_list.h"

namespace {
// Any value without a case of its own, sort included, ends at the sort box, so a new MainBox value
// needs its case here or it silently reads and sets the sort order. form1() creates the window on
// first use, so even a plain query through this function can build it.
ComboBox* box(MainBox b) {
    Form1* f = form1();
    switch (b) {
        case MainBox::posform:
            return f->posform;
        case MainBox::datum:
            return f->Datum;
        case MainBox::zone:
            return f->zone;
        case MainBox::sort:
            break;
    }
    return f->sort;
}
}  // namespace

int main_box_index(MainBox b) {
    return box(b)->ListIndex();
}
// Selecting can raise the combo's Click, so once list_commands_connect has run, setting the
// format, zone or datum here may also run posform_click, zone_Click or Datum_Click.
void main_box_set_index(MainBox b, int i) {
    box(b)->SetListIndex(i);
}
int main_box_count(MainBox b) {
    return box(b)->ListCount();
}
std::string main_box_entry(MainBox b, int i) {
    return box(b)->List(i);
}
std::string main_box_text(MainBox b) {
    return box(b)->Text();
}

// The old entries go first, so select counts in the newly filled list. A negative select skips the
// selection and the re-sort that follows from it.
void main_sort_fill(const std::vector<std::string>& entries, int select) {
    ComboBox* c = form1()->sort;
    c->Clear();
    for (const auto& t : entries) c->AddItem(t);
    // Selecting raises the combo's Click, which re-sorts.
    if (select >= 0) c->SetListIndex(select);
}

int main_marked_on_top() {
    return form1()->sort_oben->Value();
}
void main_marked_on_top_set(int value) {
    form1()->sort_oben->SetValue(value);
}

std::string main_refp_text() {
    return form1()->refp->Text();
}
void main_refp_text_set(const std::string& s) {
    ComboBox* r = form1()->refp;
    // Entry 0 is overwritten when there is one and added only to an empty list, so repeated calls
    // do not lengthen the list.
    if (r->ListCount() > 0)
        r->SetList(0, s);
    else
        r->AddItem(s);
    r->SetText(s);
}

void main_list_count_show(const std::string& s) {
    form1()->anz->SetCaption(s);
}

void main_list_focus() {
    if (Form1* f = form1(); f && f->Waypl2) f->Waypl2->setFocus();
}
void main_window_raise() {
    if (Form1* f = form1()) f->raise();
}
QWidget* main_owner() {
    return form1();
}
void main_edit_default(int index) {
    // index goes unchecked into a two-element array, so it must be 0 or 1.
    if (Form1* f = form1()) f->Edit_w[static_cast<size_t>(index)]->SetDefault(true);
}

void wayp_list_attach_form1() {
    wayp_rows_attach(wayp_rows_view(form1()->Waypl2, true));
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
