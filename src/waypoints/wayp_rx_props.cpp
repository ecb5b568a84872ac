// The receiver properties dialog's OK adapts the list to what the receiver now keeps.
#include <QFontMetrics>
#include <QString>

#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

void wayp_list_rx_props(bool symbol_changed) {
    // The sort criteria depend on the altitude and symbol options; the refill re-sorts only
    // when it changed the criterion, so a changed symbol set still needs its own re-sort.
    sort_hold = 2;
    wayp_sort_combo_fill();
    if (sort_hold == 2) {
        sort_hold = 0;
        if (symbol_changed) wayp_sort();
    }
    WaypRows& rows = wayp_rows();
    rows.set_column_width(3, symbol_set != 0 ? wayp_col_symbol_width : 0);
    rows.set_column_width(2, altitude_column_on ? wayp_col_alt_width : 0);
    QFontMetrics fm(design_font());
    int letters = std::max<int>(name_length_max, 0) + 1;
    rows.set_column_width(0, fm.horizontalAdvance(QString(letters, QLatin1Char('O'))) * twips_per_pixel);
}
