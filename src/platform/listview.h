// The report list view: columns with run-time headers and widths, rows with a string key, the
// first column's text plus sub-items, tool tips per cell, several rows selected, a current row,
// in-place editing of the first column and built-in ascending sorting by one column's text.
//
// Built on QTreeView with its own model holding the rows as cp1252 strings, so that 100 000 rows
// stay fast (no widget item per cell). Columns and rows count from 0; column c of a row is its
// sub-item c (column 0 is the row's text), and SortKey names a column the same way.
//
// Rows are addressed by their number in display order or through their ListItem, which stays
// valid until the row is removed or the list cleared, also when sorting moves it.
//
// Between BeginUpdate and EndUpdate the rows stay in the order they were added and the view shows
// nothing; EndUpdate sorts (when Sorted) and shows them. Removing a row by its item (or key) and
// adding rows costs no shifting of the others there, so a batch of replacements stays linear.
// Outside an update a sorted list places a new row at once, and moves a row when the text of its
// sort column changes.
//
// Events: ItemClick(row) and Click come from the user's mouse click (ItemClick also from moving
// the current row with the keyboard); DblClick; ColumnClick(column); KeyDown/KeyUp/KeyPress,
// MouseDown/MouseUp/MouseMove (button, shift, x, y in twips) and GotFocus from Ctl. Setting
// Selected or the current row from code raises nothing. Label editing: BeforeLabelEdit(cancel)
// may set cancel to non-zero to refuse the edit; AfterLabelEdit(cancel, new_text) may cancel
// (the row keeps its text) or change the text that is stored.
#pragma once
#include <QAbstractItemModel>
#include <QTreeView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/key_index.h"

class ListView;
class ListViewModel;

// Makes the texts of a row added with ListItem::SetTextSource from the data given there: n texts,
// the cells (one per column) and then the tool tips; the texts the row has already stay.
using ListFill = void (*)(std::string_view data, std::string* texts, int n);

class ListItem {
  public:
    const std::string& Key() const { return key_; }
    std::string Text() const { return SubItem(0); }
    void SetText(const std::string& s) { SetSubItem(0, s); }
    std::string SubItem(int col) const { return std::string(cell(col)); }
    void SetSubItem(int col, const std::string& s);
    std::string ToolTip(int col = 0) const { return std::string(tip(col)); }
    void SetToolTip(int col, const std::string& s);
    bool Selected() const { return sel_; }
    void SetSelected(bool on);
    int Index() const;  // current row number

    // The texts without a copy (valid until the row's texts change). A text the row has before
    // its others are made is read as it is.
    std::string_view cell(int col) const { return text_at(col); }
    std::string_view tip(int col) const {
        return col < 0 ? std::string_view() : text_at(ncols_ + col);
    }

  private:
    friend class ListView;
    friend class ListViewModel;
    // All texts of a row live in one buffer: a header of ncols_ * 2 end offsets (cells, then tool
    // tips), then the texts back to back, then, while the row's texts are still to be made, the
    // data they are made from. One allocation a row keeps 100 000 rows cheap to build and to free.
    void set_field(int i, std::string_view s) const;
    size_t fields_end() const { return ncols_ > 0 ? end_of(2 * ncols_ - 1) : buf_.size(); }
    void grow(int ncols);
    void make_texts() const {
        if (fill_) make_texts_now();
    }
    void make_texts_now() const;
    std::string_view text_at(int i) const {
        std::string_view s = field(i);
        if (!s.empty() || !fill_) return s;
        make_texts_now();
        return field(i);
    }
    ListView* lv_ = nullptr;
    std::string key_;
    // Made on first read (the texts are the row's value, not its state).
    mutable std::string buf_;
    mutable ListFill fill_ = nullptr;
    int ncols_ = 0;
    bool sel_ = false;
    mutable int pos_ = -1;

    uint32_t end_of(int i) const {
        uint32_t e;
        std::memcpy(&e, buf_.data() + static_cast<size_t>(i) * 4, 4);
        return e;
    }
    std::string_view field(int i) const {
        if (i < 0 || i >= 2 * ncols_) return {};
        uint32_t start = i == 0 ? static_cast<uint32_t>(8 * ncols_) : end_of(i - 1);
        return std::string_view(buf_).substr(start, end_of(i) - start);
    }
};

class ListView : public Ctl<QTreeView> {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr, const char* name = nullptr);
    ~ListView() override;

    // ---- columns ----
    int ColumnCount() const { return static_cast<int>(cols_.size()); }
    // Adds a column; width in twips, alignment 0 left, 1 right, 2 centre. A width of 0 hides it.
    void ColumnAdd(const std::string& header, double width_tw = 1440, int align = 0);
    void ColumnsClear();
    std::string ColumnText(int c) const;
    void SetColumnText(int c, const std::string& s);
    double ColumnWidth(int c) const;  // twips; what the user dragged it to
    void SetColumnWidth(int c, double tw);
    int ColumnAlignment(int c) const;
    void SetColumnAlignment(int c, int align);

    // ---- rows ----
    int Count() const { return static_cast<int>(rows_.size() - holes_); }
    // Adds a row with a unique key (a key in use throws Fault) and its text; returns the row.
    ListItem* Add(const std::string& key, const std::string& text);
    // Adds a row that has only the text of column 'col' (its sort column) at first: its other
    // texts are made by fill(data) when anything first reads or changes one of them, so that a
    // long list builds texts only for the rows it shows.
    ListItem* AddPending(const std::string& key, int col, std::string_view text,
                         std::string_view data, ListFill fill);
    ListItem* Item(int row) const;                    // throws std::out_of_range
    ListItem* FindKey(const std::string& key) const;  // nullptr when absent
    void Remove(int row);
    void Remove(ListItem* item);
    // Removes every row at once (fast also for 100 000 rows); raises nothing.
    void Clear();

    // ---- selection (the marks) and current row ----
    bool MultiSelect() const { return multi_; }
    void SetMultiSelect(bool on);
    bool Selected(int row) const { return Item(row)->Selected(); }
    void SetSelected(int row, bool on) { Item(row)->SetSelected(on); }
    void SetAllSelected(bool on);
    int SelectedCount() const { return sel_count_; }
    // The current row (the selected item of the control): -1 when none.
    int CurrentRow() const;
    ListItem* CurrentItem() const { return current_; }
    void SetCurrentRow(int row);  // also selects it in a single-selection list

    // ---- scrolling ----
    void EnsureVisible(int row);
    int TopRow() const;  // first visible row, -1 when empty
    // The row under a point given in twips as the mouse events give it; -1 for none.
    int HitTest(double x_tw, double y_tw) const;

    // ---- sorting ----
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    int SortKey() const { return sort_key_; }
    void SetSortKey(int col);

    // ---- batching ----
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    // ---- label editing ----
    // 0 automatic (a click on the current, selected row starts it), 1 manual (StartLabelEdit).
    int LabelEdit() const { return label_edit_; }
    void SetLabelEdit(int mode);
    void StartLabelEdit(int row = -1);  // -1: the current row

    Event<> Click, DblClick;
    Event<int> ItemClick;
    Event<int> ColumnClick;
    Event<int&> BeforeLabelEdit;
    Event<int&, std::string&> AfterLabelEdit;

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

  private:
    friend class ListItem;
    friend class ListViewModel;
    struct Column {
        std::string text;
        double width_tw = 1440;
        int align = 0;
    };
    std::unique_ptr<ListItem> new_row(const std::string& key, size_t room);
    ListItem* place_row(std::unique_ptr<ListItem> it);
    bool less(const ListItem* a, const ListItem* b) const;
    int sorted_place(const ListItem* it, int skip) const;
    void renumber() const;
    void sort_rows();
    void cell_changed(ListItem* it, int col);
    bool label_edited(ListItem* it, const QString& text);
    void reset_begin();
    void reset_end();
    void selection_flag_changed(ListItem* it);
    void schedule_selection_sync();
    void sync_view_selection();
    void sync_view_current();
    void apply_column_layout();
    void on_view_selection(const QItemSelection& sel, const QItemSelection& desel);
    void remove_at(int row);
    void remove_item(ListItem* it);
    // Drops the places of rows removed during an update (see remove_item).
    void compact() const;

    ListViewModel* model_ = nullptr;
    std::vector<Column> cols_;
    // During an update a removed row leaves an empty place here, so that removing and adding
    // many rows costs no shifting; the places go at the next access by row number or at EndUpdate.
    mutable std::vector<std::unique_ptr<ListItem>> rows_;
    mutable size_t holes_ = 0;
    struct KeyOfItem {
        std::string_view operator()(const ListItem* it) const { return it->Key(); }
    };
    KeyIndex<ListItem, KeyOfItem> by_key_;  // the rows by key
    mutable bool pos_dirty_ = false;
    ListItem* current_ = nullptr;
    int sel_count_ = 0;
    int updating_ = 0;
    bool sorted_ = false;
    int sort_key_ = 0;
    bool multi_ = true;
    int label_edit_ = 0;
    bool syncing_ = false;
    bool sync_pending_ = false;
    bool applying_ = false;
    bool key_nav_ = false;
    QPersistentModelIndex press_index_;
};
