// The main list's rows on the main window's list view, and the main window's controls and the
// operation window as the list's sources of settings, progress and re-sort requests.
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/listview.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"

namespace {

// Adapts a ListView to the WaypRows interface, so that the waypoint code works with keys, rows and
// cells and does not touch the control. Rows are found either by number, which shifts as rows
// come, go or are sorted, or by key, which stays with the row. Up to eight cells and seven tool
// tips are written per row, fewer when the view has fewer columns; column 7 carries the sort text
// and gets no tip. The view is borrowed through a plain pointer, so it must outlive the adapter.
// Requests that concern the main window or the operation window are passed on to their own
// functions.
class ViewRows : public WaypRows {
    ListView* lv_;
    bool main_window_;

    // The view keys rows for good: the row is added again under the new key. By its item, so
    // that during an update this shifts no rows.
    void readd(ListItem* it, const std::string& key) {
        Cells c;
        Tips t;
        for (int k = 0; k < 8 && k < lv_->ColumnCount(); ++k) c[static_cast<size_t>(k)] = it->SubItem(k);
        for (int k = 0; k < 7 && k < lv_->ColumnCount(); ++k) t[static_cast<size_t>(k)] = it->ToolTip(k);
        bool sel = it->Selected();
        // Cells, tips and selection are copied out before this, because the item must not be used
        // once it is removed.
        lv_->Remove(it);
        add(key, c, t);
        // The new row is looked up by its key, since add returns no item and sorting may have
        // placed it anywhere.
        if (sel) lv_->FindKey(key)->SetSelected(true);
    }

  public:
    explicit ViewRows(ListView* lv, bool main_window = false)
        : lv_(lv), main_window_(main_window) {}
    bool on_main_window() const override { return main_window_; }
    int count() const override { return lv_->Count(); }
    void clear() override { lv_->Clear(); }
    void add(const std::string& key, Cells cells, Tips tips) override {
        ListItem* it = lv_->Add(key, cells[0]);
        // A fresh row has no old text, so empty cells and tips are skipped; replace has to write
        // them too, to blank what stood there.
        for (int c = 1; c < 8 && c < lv_->ColumnCount(); ++c)
            if (!cells[uidx(c)].empty()) it->SetSubItem(c, cells[uidx(c)]);
        for (int c = 0; c < 7 && c < lv_->ColumnCount(); ++c)
            if (!tips[uidx(c)].empty()) it->SetToolTip(c, tips[uidx(c)]);
    }
    void add_later(const std::string& key, std::string sort_key, std::string_view data,
                   Fill fill) override {
        // The deferred row puts its sort key in column 7, so a view with another column count
        // takes the base class's way.
        if (lv_->ColumnCount() != 8) {
            WaypRows::add_later(key, std::move(sort_key), data, fill);
            return;
        }
        lv_->AddPending(key, 7, sort_key, data, fill);
    }
    void remove_row(int row) override { lv_->Remove(row); }
    void replace(const std::string& key, Cells cells, Tips tips) override {
        ListItem* it = lv_->FindKey(key);
        if (!it) {
            add(key, std::move(cells), std::move(tips));
            return;
        }
        // A replaced row ends up unselected; a caller that wants it marked selects it afterwards.
        it->SetSelected(false);
        // The sort column last, so that outside an update the row moves once.
        for (int c = 0; c < 7 && c < lv_->ColumnCount(); ++c) {
            it->SetToolTip(c, tips[static_cast<size_t>(c)]);
            it->SetSubItem(c, cells[static_cast<size_t>(c)]);
        }
        if (lv_->ColumnCount() > 7) it->SetSubItem(7, cells[7]);
    }
    int row_of_key(const std::string& key) const override {
        ListItem* it = lv_->FindKey(key);
        return it ? it->Index() : -1;
    }
    std::string key_at(int row) const override { return lv_->Item(row)->Key(); }
    void set_key(int row, const std::string& key) override { readd(lv_->Item(row), key); }
    void rekey(const std::string& from, const std::string& to) override {
        if (ListItem* it = lv_->FindKey(from)) readd(it, to);
    }
    bool selected(int row) const override { return lv_->Selected(row); }
    void set_selected(int row, bool on) override { lv_->SetSelected(row, on); }
    void select_key(const std::string& key, bool on) override {
        if (ListItem* it = lv_->FindKey(key)) it->SetSelected(on);
    }
    void remove_key(const std::string& key) override {
        if (ListItem* it = lv_->FindKey(key)) lv_->Remove(it);
    }
    void unselect_all() override { lv_->SetAllSelected(false); }
    int selected_count() const override { return lv_->SelectedCount(); }
    std::string cell(int row, int col) const override { return lv_->Item(row)->SubItem(col); }
    std::string tip(int row, int col) const override { return lv_->Item(row)->ToolTip(col); }
    void ensure_visible(int row) override {
        // Rows out of range are ignored, so the -1 that row_of_key gives for an unknown key may be
        // passed straight in.
        if (row >= 0 && row < lv_->Count()) lv_->EnsureVisible(row);
    }
    void set_headers(const std::vector<std::string>& texts) override {
        // Columns beyond the given texts are blanked: with 8 columns and 3 texts, columns 3 to 7
        // lose their headers. Surplus texts are ignored.
        for (int c = 0; c < lv_->ColumnCount(); ++c)
            lv_->SetColumnText(c, c < static_cast<int>(texts.size()) ? texts[uidx(c)] : "");
    }
    std::string header(int col) const override { return lv_->ColumnText(col); }
    int column_width(int col) const override { return static_cast<int>(lv_->ColumnWidth(col)); }
    void set_column_width(int col, int twips) override { lv_->SetColumnWidth(col, twips); }
    void clear_for_new_list() override { op_request("CLE"); }
    void new_list_started() override {
        main_file_label_set("");
        main_list_title_set(res_text(1330));
        main_list_zone_caption_set(res_text(1370, list_zone));
    }
    void show_result(const std::string& s) override {
        op_result_show();
        op_result(s);
    }
    void begin_update() override { lv_->BeginUpdate(); }
    void end_update() override {
        // Ending an update that is not running does nothing, so a late release of the held rows
        // does no harm.
        if (lv_->Updating()) lv_->EndUpdate();
    }
};

}  // namespace

std::unique_ptr<WaypRows> wayp_rows_view(ListView* lv, bool main_window) {
    return std::make_unique<ViewRows>(lv, main_window);
}

void wayp_sort_combo_fill() {
    // The old choice is read before main_sort_fill replaces the entries; wayp_sort_combo_entries
    // uses it to work out the new selection, handed back through select.
    std::string prev = main_box_text(MainBox::sort);
    int prev_index = main_box_index(MainBox::sort);
    int select;
    std::vector<std::string> e = wayp_sort_combo_entries(prev, prev_index, select);
    main_sort_fill(e, select);
}
