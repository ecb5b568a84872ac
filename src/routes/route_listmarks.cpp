/*
 * Turns a left press and its release into row marks. The press either changes the marks at once or
 * sets the deferred flag; the release then reads that flag and the pressed row, so both calls need
 * the same ListPress.
 */
#include "routes/route_listmarks.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "platform/listview.h"

namespace {
void only(ListView* lv, int from, int to) {
    for (int r = 0; r < lv->Count(); ++r) lv->SetSelected(r, r >= from && r <= to);
}
void make_current(ListView* lv, int row) {
    lv->selectionModel()->setCurrentIndex(lv->model()->index(row, 0),
                                          QItemSelectionModel::NoUpdate);
}
}  // namespace

void list_press_marks(ListView* lv, ListPress& p, int row, int shift) {
    p.row = row;
    p.deferred = false;
    if (row < 0) return;
    // A Shift press leaves the anchor alone: with anchor 3, presses on 6 and then on 1 mark 3 to 6
    // and then 1 to 3. Without a usable anchor the pressed row stands in and is not stored.
    if (shift & 1) {
        const int a = p.anchor >= 0 && p.anchor < lv->Count() ? p.anchor : row;
        only(lv, std::min(a, row), std::max(a, row));
    } else if (shift & 2) {
        lv->SetSelected(row, !lv->Selected(row));
        p.anchor = row;
    } else if (lv->Selected(row)) {
        p.deferred = true;
    } else {
        only(lv, row, row);
        p.anchor = row;
    }
    make_current(lv, row);
}

void list_release_marks(ListView* lv, const ListPress& p, int row) {
    if (p.deferred && row == p.row && row >= 0) only(lv, row, row);
}
