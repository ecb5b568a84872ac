#include "tracks/SelTrack.h"

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/twips.h"
#include "render/services.h"
#include "tracks/track_store.h"

namespace {
SelTrack* g_form = nullptr;
}  // namespace

SelTrack::SelTrack(QWidget* parent) : QDialog(parent) {
    setObjectName("SelTrack");
    set_ctl_tag(this, "6510");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    tw_move(this, 0, 0, 6000, 4500);
    Label1 = new Label(this, "Label1");
    tw_move(Label1, 120, 120, 5760, 480);
    Label1->setWordWrap(true);
    Tracklist = new ListBox(this, "Tracklist");
    tw_move(Tracklist, 120, 660, 5760, 2700);
    Tracklist->SetMultiSelect(2);
    incl = new Label(this, "incl");
    tw_move(incl, 120, 3420, 5760, 255);
    incl->SetTag("5523");
    incl->hide();
    sequence = new Label(this, "sequence");
    sequence->hide();
    alle = new CommandButton(this, "alle");
    tw_move(alle, 120, 3840, 1800, 420);
    alle->SetTag("6540");
    OK = new CommandButton(this, "OK");
    tw_move(OK, 4080, 3840, 1800, 420);
    OK->SetTag("30");
    OK->SetDefault(true);
    Tracklist->Click = [this] { Tracklist_Click(); };
    alle->Click = [this] { alle_Click(); };
    OK->Click = [this] { OK_Click(); };
    lang_set_form(this);
}

void SelTrack::Tracklist_Click() {
    const std::string runs = sequence->Caption();
    if (runs.empty() || Tracklist->ListIndex() < 0) return;
    track_range_from = -1;
    for (int j = 0; j < Tracklist->ListCount(); ++j) {
        if (!Tracklist->Selected(j)) continue;
        int32_t f = static_cast<int32_t>(val(feld_nr(runs, ' ', 2 * j + 1)));
        int32_t l = static_cast<int32_t>(val(feld_nr(runs, ' ', 2 * j + 2)));
        if (track_range_from == -1) track_range_from = f;
        track_range_to = l;
    }
    zeich_bereich(1, track_range_from, track_range_to);
    incl->setVisible(Tracklist->SelCount() > 1);
}

void SelTrack::alle_Click() {
    for (int j = 0; j < Tracklist->ListCount(); ++j) Tracklist->SetSelected(j, true);
    OK->setFocus();
}

void SelTrack::OK_Click() {
    accept();
}

SelTrack& SelTrack_form() {
    if (!g_form) g_form = new SelTrack();
    return *g_form;
}

void SelTrack_show() {
    SelTrack& f = SelTrack_form();
    lang_set_form(&f);
    modal_run(&f);
}

void SelTrack_reset() {
    delete g_form;
    g_form = nullptr;
}
