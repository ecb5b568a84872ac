// The panel as a user sees it, in English and in German, with each option frame and each task
// frame shown: every caption fits its control and nothing sticks out or covers another control.
// With PELMORA_SHOTS=<folder> each view is saved there.
#include "panel_fixture.h"
#include "tracks/zeich_pu.h"

namespace {

using LookTest = PanelTest;

TEST_F(LookTest, EveryViewOfThePanelFitsInEnglishAndGerman) {
    symbol_set = 1;
    std::vector<std::string> faults;
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        class zeich_st* f = open_panel();
        lang_set_form(f);
        f->Form_Activate();
        const std::string name = lang == 0 ? "English" : "German";
        auto look = [&](const std::string& view) {
            QApplication::processEvents();
            ui_shot(f, "zeich_st_" + view + "_" + name);
            for (const std::string& s : ui_fit_faults(f)) faults.push_back(name + " " + view + ": " + s);
        };
        // Every hidden control of each frame shown, as the rules can show them together.
        f->zeigen_r->SetValue(1);
        f->zeigen_t->SetValue(2);
        f->zeigen_k->SetValue(1);
        f->zeigen_k_best->SetValue(1);
        f->Massstab_akt[1]->SetValue(true);
        for (QWidget* w : {static_cast<QWidget*>(f->OK[1]), static_cast<QWidget*>(f->OK_alle),
                           static_cast<QWidget*>(f->OK_leer), static_cast<QWidget*>(f->ueber),
                           static_cast<QWidget*>(f->blatt_x), static_cast<QWidget*>(f->blatt_y),
                           static_cast<QWidget*>(f->blatt_x_num),
                           static_cast<QWidget*>(f->blatt_y_num),
                           static_cast<QWidget*>(f->zeigen_k_best4),
                           static_cast<QWidget*>(f->gesamt_wm)})
            w->show();
        hover(f->zeigen_w);
        f->zeigen_wc->SetValue(1);
        look("waypoints");
        f->zeigen_rd->SetValue(1);
        f->zeigen_rm->SetValue(1);
        hover(f->zeigen_r);
        look("routes");
        f->zeigen_zeit->SetValue(1);
        f->zeigen_meil->SetValue(1);
        f->zeigen_uhr[1]->SetValue(true);
        f->Lfarbe_sel->SetListIndex(3);
        hover(f->zeigen_t);
        look("track");
        f->zeigen_diag->SetValue(1);
        look("diagram");
        hover(f->zeigen_k);
        look("map");
        f->zeich_pu->Edit_t_Click();
        f->play_speed->show();
        f->play_stat->show();
        look("edit_track");
        f->zeich_pu->hide();
        f->zeich_pos->show();
        look("live_position");
        f->zeich_pos->hide();
        zeich_st_destroy();
        drawing_panel_open = 0;
    }
    for (const std::string& s : faults) ADD_FAILURE() << s;
}

}  // namespace
