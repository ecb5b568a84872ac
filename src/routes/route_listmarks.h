// Marking rows of a multi-select list view with the left button as the route lists need it for
// dragging: a press on a marked row keeps every mark (the marked rows may be dragged), and only
// a release on the same row without a drag marks that row alone; any other press marks as a
// list does (alone, Ctrl toggles, Shift extends from the anchor). The view's own marking by
// pressing and moving the mouse is not used.
#pragma once

class ListView;

struct ListPress {
    int row = -1;           // row pressed, -1 none
    bool deferred = false;  // pressed on a marked row without Ctrl or Shift
    int anchor = -1;        // the row a Shift press extends from
};

// The marks after a left press on 'row' (-1: beside the rows, nothing changes).
void list_press_marks(ListView* lv, ListPress& p, int row, int shift);
// The marks after the release on 'row': a deferred press released on its own row marks it alone.
void list_release_marks(ListView* lv, const ListPress& p, int row);
