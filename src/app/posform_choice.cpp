/*
 * Carries the position format, zone and datum picked in the main window into geo_cur and has the
 * waypoint list sorted again. A format change reaches furthest: it refills the zone list, may
 * select another datum and swaps the coordinate sort criteria before the list is sorted.
 */
#include "app/posform_choice.h"

#include "app/Form1.h"
#include "frame/lang.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wdialog_rules.h"

int16_t zone_previous = 0;

void posform_click() {
    try {
        Form1* f = form1();
        int fmt = f->posform->ListIndex();
        geo_cur.posform = static_cast<int16_t>(fmt);
        if (map_window_state != 0) map_window_hide();
        geo_cur.coord_preset_lat.clear();
        geo_cur.coord_preset_lon.clear();
        geo_cur.coord_preset_zone.clear();
        f->zone->SetListIndex(-1);
        f->zone->Clear();
        ZoneList z = zone_list_for_format(fmt);
        for (const std::string& e : z.entries) f->zone->AddItem(e);
        if (!z.entries.empty()) {
            f->zone->SetListIndex(z.selected);
            f->zone->show();
        } else {
            f->zone->hide();
        }
        // The format's default datum; with two equal names the later one wins.
        bool datum_changed = false;
        std::string def = fmt < static_cast<int>(format_datums.size())
                              ? trim_blanks(format_datums[static_cast<size_t>(fmt)])
                              : std::string();
        for (int i = 0; i < f->Datum->ListCount(); ++i)
            if (f->Datum->List(i) == def && i != f->Datum->ListIndex()) {
                f->Datum->SetListIndex(i);
                datum_changed = true;
            }
        // Entries showing one of four coordinate criteria get the one that suits the format; a
        // result of 0 keeps the entry. The break ends the search at the first match, so an entry
        // is replaced at most once.
        for (int i = 0; i < f->sort->ListCount(); ++i) {
            std::string t = f->sort->List(i);
            for (int n : {930, 940, 950, 960})
                if (t == res_text(n)) {
                    int m = sort_criterion_for_format(fmt, n);
                    if (m) f->sort->SetList(i, res_text(m));
                    break;
                }
        }
        // Datum_Click sorts by itself, so after a datum change a sort here would build the list
        // twice.
        if (!datum_changed) wayp_sort();
        if (calibrating) {
            calibration_end();
            msg_box(res_text(1220), mb_critical);
        }
    } catch (const std::exception& e) {
        report_fault(e, "posform_click");
    }
}

// An empty selection (-1) stores zone 0 and does not sort. Index 0 sorts only after a zone above
// 0: going from 3 to 0 sorts, from -1 to 0 does not, which spares a sort while the list is being
// refilled.
void zone_Click() {
    int n = form1()->zone->ListIndex();
    geo_cur.zone = static_cast<int16_t>(n < 0 ? 0 : n);
    if (n != -1 && (zone_previous > 0 || n != 0)) wayp_sort();
    zone_previous = static_cast<int16_t>(n);
}

void Datum_Click() {
    geo_cur.datum = static_cast<int16_t>(form1()->Datum->ListIndex());
    wayp_sort();
}
