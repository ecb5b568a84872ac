// Rows that hand every call to an in-memory list: a test derives from it and overrides the calls
// it makes fail, as a list control can.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "waypoints/wayp_list.h"

// Passes the row calls on to one list it owns and keeps no row state of its own, so a derived test
// sees real list behaviour wherever it overrides nothing. The result text is not passed on: a test
// that wants it overrides show_result itself.
class ForwardingRows : public WaypRows {
  public:
    int count() const override { return in_->count(); }
    void clear() override { in_->clear(); }
    // The cells and tips arrive by value and are moved on, so an override that still needs them
    // must read them before it calls this.
    void add(const std::string& key, Cells cells, Tips tips) override {
        in_->add(key, std::move(cells), std::move(tips));
    }
    void remove_row(int row) override { in_->remove_row(row); }
    // The inner list does the search, so an overridden key_at has no effect here: if it gives
    // another key for row 3, this lookup still goes by the stored one.
    int row_of_key(const std::string& key) const override { return in_->row_of_key(key); }
    std::string key_at(int row) const override { return in_->key_at(row); }
    void set_key(int row, const std::string& key) override { in_->set_key(row, key); }
    bool selected(int row) const override { return in_->selected(row); }
    void set_selected(int row, bool on) override { in_->set_selected(row, on); }
    void unselect_all() override { in_->unselect_all(); }
    int selected_count() const override { return in_->selected_count(); }
    std::string cell(int row, int col) const override { return in_->cell(row, col); }
    std::string tip(int row, int col) const override { return in_->tip(row, col); }
    void ensure_visible(int row) override { in_->ensure_visible(row); }
    void set_headers(const std::vector<std::string>& t) override { in_->set_headers(t); }
    std::string header(int col) const override { return in_->header(col); }
    int column_width(int col) const override { return in_->column_width(col); }
    void set_column_width(int col, int twips) override { in_->set_column_width(col, twips); }

  protected:
    // Protected so that an override can reach the real rows without calling itself again. The
    // unique_ptr ends the list with this object and rules out copying it.
    std::unique_ptr<WaypRows> in_ = wayp_rows_memory();
};
