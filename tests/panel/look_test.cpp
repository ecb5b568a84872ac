// The panel as a user sees it, in English and in German, with each option frame and each task
// frame shown: every caption fits its control and nothing sticks out or covers another control.
// With PELMORA_SHOTS=<folder> each view is saved there.
#include "geo/geo.h"
#include "panel_fixture.h"
#include "tracks/auswert.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_store.h"

namespace {

using LookTest = PanelTest;

// A walk of six points that comes back near its start, timed, with altitudes, a pause before
// point 4 and a section from point 5 (counted from 1).
std::vector<TrackPoint> walk_track() {
    const double east[6] = {0, 0.004, 0.008, 0.008, 0.004, 0.0005};
    const double north[6] = {0, 0, 0.002, 0.006, 0.006, 0.0004};
    std::vector<TrackPoint> pts;
    for (int i = 0; i < 6; ++i) {
        TrackPoint p;
        p.lat = static_cast<int32_t>((48.0 + north[i]) / 180.0 * 2147483648.0);
        p.lon = static_cast<int32_t>((11.0 + east[i]) / 180.0 * 2147483648.0);
        p.time = 900000000 + 60 * i + (i >= 3 ? 1800 : 0);
        p.alt = static_cast<int16_t>(500 + 12 * i);
        p.pause = i == 3 ? -1 : 0;
        p.section = i == 0 || i == 4 ? 1 : 0;
        pts.push_back(p);
    }
    return pts;
}

TEST_F(LookTest, EveryViewOfThePanelFitsInEnglishAndGerman) {
    symbol_set = 1;
    // Metric units, positions in degrees and minutes, a reference point: the evaluation's lines.
    dist_unit_m = speed_unit_m = 1000;
    geo_cur.dist_unit_m = 1000;
    alt_unit_m = 1;
    datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
    geo_cur.datum = 0;
    geo_cur.posform = 1;
    geo_cur.zone = 0;
    ref_point.name = "BRUNNEN";
    ref_point.lat = static_cast<int32_t>(47.9 / 180.0 * 2147483648.0);
    ref_point.lon = static_cast<int32_t>(11.1 / 180.0 * 2147483648.0);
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
        // The evaluation at its longest: a point after a pause, with time and altitude (speed,
        // vertical speed and slope below), then a range that returns near its start (pauses,
        // sections, speeds, altitudes, slope and area).
        track_store_reset();
        for (const TrackPoint& p : walk_track()) track_append(p);
        track_set_point(3);
        look("evaluated_point");
        track_range_from = 0;
        track_range_to = track_last;
        auswert();
        look("evaluated_range");
        // Live position shows its frame above the Edit Track frame, which keeps its evaluation.
        track_range_from = -1;
        track_range_to = -1;
        track_set_point(track_last);
        f->zeich_pos->show();
        look("live_position_evaluated");
        f->zeich_pu->hide();
        look("live_position");
        f->zeich_pos->hide();
        track_store_reset();
        zeich_st_destroy();
        drawing_panel_open = 0;
    }
    for (const std::string& s : faults) ADD_FAILURE() << s;
}

}  // namespace
