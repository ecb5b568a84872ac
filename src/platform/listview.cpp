/*
 * Shows rows of texts in several columns through a Qt tree view, with sorting, selection marks, a
 * current row and label editing. The rows own their texts, marks and keys; a thin item model reads
 * them on demand and passes on the change notifications, which must bracket each structural change
 * outside an update. BeginUpdate opens one model reset that EndUpdate closes, and in between rows
 * may leave empty places that compact removes before rows are walked or counted by position. Marks
 * set by code travel to the view's selection later in one pass, while user selections travel back
 * to the marks at once. The flag syncing_ marks changes made by the list itself, so that the
 * signals they raise are not taken for user input.
 */
#include "platform/listview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"

namespace {
// 1 is right, 2 is centred, and any other number falls back to left; the text is centred
// vertically in each case.
Qt::Alignment col_align(int a) {
    return (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
}  // namespace

// ---------------------------------------------------------------- model

class ListViewModel : public QAbstractItemModel {
  public:
    explicit ListViewModel(ListView* lv) : QAbstractItemModel(lv), lv_(lv) {}

    // During an update the model claims to have no rows. rows_ may then hold null places left by
    // remove_item, which data would otherwise dereference.
    int shown() const { return lv_->updating_ > 0 ? 0 : static_cast<int>(lv_->rows_.size()); }

    QModelIndex index(int row, int col, const QModelIndex& parent = {}) const override {
        if (parent.isValid() || row < 0 || col < 0 || row >= shown() || col >= lv_->ColumnCount())
            return {};
        return createIndex(row, col);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : shown();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : lv_->ColumnCount();
    }
    // Only the invisible root has children, which keeps the tree flat. It answers true for the
    // root even when the list is empty.
    bool hasChildren(const QModelIndex& parent = {}) const override { return !parent.isValid(); }

    QVariant data(const QModelIndex& idx, int role) const override {
        if (!idx.isValid() || idx.row() >= shown()) return {};
        const ListItem* it = lv_->rows_[static_cast<size_t>(idx.row())].get();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return to_q(it->SubItem(idx.column()));
            case Qt::ToolTipRole: {
                const std::string& t = it->ToolTip(idx.column());
                return t.empty() ? QVariant() : QVariant(to_q(t));
            }
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(col_align(lv_->ColumnAlignment(idx.column())));
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || section < 0 || section >= lv_->ColumnCount()) return {};
        if (role == Qt::DisplayRole) return to_q(lv_->ColumnText(section));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(col_align(lv_->ColumnAlignment(section)));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& idx) const override {
        if (!idx.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // Only the first column is editable, in step with setData, which refuses the others, and
        // with edit, which redirects to column 0.
        if (idx.column() == 0) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& idx, const QVariant& v, int role) override {
        if (!idx.isValid() || role != Qt::EditRole || idx.column() != 0 || idx.row() >= shown())
            return false;
        // The row pointer is good only until label_edited runs the program's handler; nothing here
        // touches the row after the call.
        return lv_->label_edited(lv_->rows_[static_cast<size_t>(idx.row())].get(), v.toString());
    }

    // The protected notifications, for the list view.
    void reset_begin() { beginResetModel(); }
    void reset_end() { endResetModel(); }
    void insert_begin(int r) { beginInsertRows({}, r, r); }
    void insert_end() { endInsertRows(); }
    void remove_begin(int r) { beginRemoveRows({}, r, r); }
    void remove_end() { endRemoveRows(); }
    // dest counts rows as they stand before the move, as Qt wants it; cell_changed does the
    // conversion.
    bool move_begin(int from, int dest) { return beginMoveRows({}, from, from, {}, dest); }
    void move_end() { endMoveRows(); }
    void cols_insert_begin(int c) { beginInsertColumns({}, c, c); }
    void cols_insert_end() { endInsertColumns(); }
    void header_changed(int c) { emit headerDataChanged(Qt::Horizontal, c, c); }

  private:
    ListView* lv_;
};

// ---------------------------------------------------------------- ListItem

void ListItem::grow(int ncols) {
    // One buffer holds the whole row: 2 * ncols end offsets of four bytes each, then the cell
    // texts, then the tool tips. With two columns, cells "ab" and "c" and no tips, the header
    // takes 16 bytes and the ends are 18, 19, 19, 19. Only fields are carried over, so data still
    // waiting behind them would be lost: callers make the texts first, or grow before they append
    // the data.
    if (ncols <= ncols_) return;
    std::string nb(static_cast<size_t>(8 * ncols), '\0');
    uint32_t at = static_cast<uint32_t>(nb.size());
    for (int i = 0; i < 2 * ncols; ++i) {
        // Old cells keep their place, new cells and all tool tips follow.
        int old =
            i < ncols ? (i < ncols_ ? i : -1) : (i - ncols < ncols_ ? ncols_ + i - ncols : -1);
        // Growing from 2 to 3 columns takes fields 0 and 1 from old 0 and 1, fields 3 and 4 from
        // old 2 and 3, and leaves 2 and 5 empty. buf_ and ncols_ must keep their old values until
        // the loop is done, because field reads through them.
        if (old >= 0) nb += field(old);
        at = static_cast<uint32_t>(nb.size());
        std::memcpy(nb.data() + static_cast<size_t>(i) * 4, &at, 4);
    }
    buf_ = std::move(nb);
    ncols_ = ncols;
}

void ListItem::set_field(int i, std::string_view s) const {
    // Field 0 starts right after the header; any other field starts where the one before it ends.
    uint32_t start = i == 0 ? static_cast<uint32_t>(8 * ncols_) : end_of(i - 1);
    uint32_t end = end_of(i);
    // Signed, because a shorter text moves the later ends down.
    int64_t delta = static_cast<int64_t>(s.size()) - (end - start);
    buf_.replace(start, end - start, s);
    if (delta == 0) return;
    // Each end from this field on shifts by the same amount. With ends 18, 19, 19, 19, replacing
    // "ab" by "abcd" gives 20, 21, 21, 21. Bytes behind the last field move along with the
    // replace.
    for (int j = i; j < 2 * ncols_; ++j) {
        uint32_t e = static_cast<uint32_t>(end_of(j) + delta);
        std::memcpy(buf_.data() + static_cast<size_t>(j) * 4, &e, 4);
    }
}

void ListItem::make_texts_now() const {
    // Turns a row from AddPending into an ordinary one. The fill function and the raw data are
    // taken out of the row before the function runs, so the row is no longer pending while its
    // texts go in, and the data is a copy that outlives the shortened buffer.
    const ListFill fill = fill_;
    fill_ = nullptr;
    const size_t end = fields_end();
    const std::string data = buf_.substr(end);
    buf_.resize(end);
    std::vector<std::string> texts(static_cast<size_t>(2 * ncols_));
    // The function fills an array laid out like the fields: ncols_ cells first, then ncols_ tool
    // tips.
    fill(data, texts.data(), 2 * ncols_);
    // A field that already has a text keeps it, so the column given to AddPending is not
    // overwritten; empty results are skipped.
    for (int i = 0; i < 2 * ncols_; ++i)
        if (!texts[static_cast<size_t>(i)].empty() && field(i).empty())
            set_field(i, texts[static_cast<size_t>(i)]);
}

void ListItem::SetSubItem(int col, const std::string& s) {
    if (col < 0) throw std::out_of_range("Invalid procedure call");
    // Pending texts are made first, since grow would drop their data and a later fill could put a
    // text into a cell that was just set to empty.
    make_texts();
    if (col >= ncols_) grow(col + 1);
    // An unchanged text stops here, which spares the list a search for the row's sorted place and
    // a repaint.
    if (field(col) == s) return;
    set_field(col, s);
    lv_->cell_changed(this, col);
}

void ListItem::SetToolTip(int col, const std::string& s) {
    if (col < 0) throw std::out_of_range("Invalid procedure call");
    make_texts();
    if (col >= ncols_) grow(col + 1);
    // The tip's field number depends on ncols_, so it is worked out after growing: with three
    // columns, the tip of column 1 is field 4. The list needs no notice, because the model fetches
    // tips when asked.
    set_field(ncols_ + col, s);
}

void ListItem::SetSelected(bool on) {
    if (sel_ == on) return;
    // In single selection the other marks go first. rows_ is compacted before the walk because an
    // open update may have left null places in it, and sel_count_ is lowered with each mark so
    // that it stays the exact number of marked rows.
    if (on && !lv_->multi_) {
        lv_->compact();
        for (auto& r : lv_->rows_) {
            if (r->sel_) {
                r->sel_ = false;
                --lv_->sel_count_;
            }
        }
    }
    sel_ = on;
    lv_->sel_count_ += on ? 1 : -1;
    lv_->selection_flag_changed(this);
}
int ListItem::Index() const {
    // Positions are renewed lazily: the first call after a change walks all rows, later ones just
    // read pos_.
    lv_->renumber();
    return pos_;
}

// ---------------------------------------------------------------- ListView

ListView::ListView(QWidget* parent, const char* name) : Ctl<QTreeView>(parent) {
    if (name) setObjectName(QString::fromLatin1(name));
    set_ctl_kind(this, CtlKind::ListView);
    model_ = new ListViewModel(this);
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    viewport()->setMouseTracking(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { ColumnClick(c); });
    connect(header(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // Keeps widths the user drags. Resizes made by apply_column_layout are ignored, as they
        // would replace the exact width by one rounded to pixels, and a hidden column keeps its
        // stored width.
        if (applying_ || c < 0 || c >= ColumnCount() || header()->isSectionHidden(c)) return;
        cols_[static_cast<size_t>(c)].width_tw = px_to_tw(size);
    });
    // Must come after setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { on_view_selection(s, d); });
}

ListView::~ListView() {
    // The view lets go of the model before the rows go, so nothing reads them while it closes.
    syncing_ = true;
    setModel(nullptr);
}

// ---- columns

void ListView::ColumnAdd(const std::string& header_text, double width_tw, int align) {
    int c = ColumnCount();
    // Inside an update the open model reset already covers the new column, so no notification of
    // its own is sent. Existing rows are not widened here; a row grows when a cell beyond its end
    // is set.
    if (updating_ == 0) model_->cols_insert_begin(c);
    cols_.push_back({header_text, width_tw, align});
    if (updating_ == 0) model_->cols_insert_end();
    apply_column_layout();
}

void ListView::ColumnsClear() {
    // Only the columns go; the rows stay with their texts and marks.
    reset_begin();
    cols_.clear();
    reset_end();
}

std::string ListView::ColumnText(int c) const {
    if (c < 0 || c >= ColumnCount()) throw std::out_of_range("Index out of bounds");
    return cols_[static_cast<size_t>(c)].text;
}
void ListView::SetColumnText(int c, const std::string& s) {
    if (c < 0 || c >= ColumnCount()) throw std::out_of_range("Index out of bounds");
    cols_[static_cast<size_t>(c)].text = s;
    model_->header_changed(c);
}
double ListView::ColumnWidth(int c) const {
    if (c < 0 || c >= ColumnCount()) throw std::out_of_range("Index out of bounds");
    return cols_[static_cast<size_t>(c)].width_tw;
}
void ListView::SetColumnWidth(int c, double tw) {
    if (c < 0 || c >= ColumnCount()) throw std::out_of_range("Index out of bounds");
    // A negative width becomes 0, which the layout turns into a hidden column.
    cols_[static_cast<size_t>(c)].width_tw = std::max(0.0, tw);
    apply_column_layout();
}
int ListView::ColumnAlignment(int c) const {
    // Answers 0, which means left, for a column out of range, where the text and width getters
    // throw.
    if (c < 0 || c >= ColumnCount()) return 0;
    return cols_[static_cast<size_t>(c)].align;
}
void ListView::SetColumnAlignment(int c, int align) {
    if (c < 0 || c >= ColumnCount()) throw std::out_of_range("Index out of bounds");
    cols_[static_cast<size_t>(c)].align = align;
    model_->header_changed(c);
    viewport()->update();
}

void ListView::apply_column_layout() {
    // Skipped during an update; reset_end calls it once the update closes.
    if (updating_ > 0) return;
    // Tells the resize handler in the constructor that these sizes come from the stored widths and
    // must not be written back.
    applying_ = true;
    for (int c = 0; c < ColumnCount(); ++c) {
        double w = cols_[static_cast<size_t>(c)].width_tw;
        int px = tw_to_px(w);
        if (px <= 0) {
            setColumnHidden(c, true);
        } else {
            setColumnHidden(c, false);
            header()->resizeSection(c, px);
        }
    }
    applying_ = false;
}

// ---- rows

bool ListView::less(const ListItem* a, const ListItem* b) const {
    return list_compare_nocase(a->cell(sort_key_), b->cell(sort_key_)) < 0;
}

// Place of 'it' among the rows without row 'skip' (-1: all rows): after every row that does not
// sort after it.
int ListView::sorted_place(const ListItem* it, int skip) const {
    // A binary search, so the rows other than 'skip' must already be in order. Among a, b, b, c a
    // new b goes to place 3, behind its equals: the middle b at 2 does not sort after it, the c at
    // 3 does.
    int n = Count() - (skip >= 0 ? 1 : 0);
    // Maps a place in the list without 'skip' to the real one: with skip 1, place 0 is row 0 and
    // place 1 is row 2.
    auto at = [&](int j) {
        return rows_[static_cast<size_t>(skip >= 0 && j >= skip ? j + 1 : j)].get();
    };
    int lo = 0, hi = n;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (less(it, at(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Stable ascending sort by the sort column. The comparison runs on a compact array of the first
// eight folded characters of each key (and the row), so that most comparisons touch no row.
void ListView::sort_rows() {
    compact();
    struct Entry {
        uint64_t prefix;
        ListItem* row;
    };
    std::vector<Entry> e;
    e.reserve(rows_.size());
    for (auto& r : rows_) {
        std::string_view k = r->cell(sort_key_);
        uint64_t p = 0;
        // The first character lands in the highest byte, so comparing two numbers compares the
        // characters from left to right; keys shorter than eight are padded with zeros. The
        // folding must order characters as list_compare_nocase does, or the prefix and the full
        // comparison would contradict each other.
        for (size_t i = 0; i < 8; ++i)
            p = (p << 8) | (i < k.size() ? list_fold_char(static_cast<unsigned char>(k[i])) : 0);
        // From here until the loop after the sort, the rows are owned by raw pointers in e and
        // rows_ holds only nulls. The reserve above keeps this push_back from allocating, so it
        // cannot throw and lose a row.
        e.push_back({p, r.release()});
    }
    std::stable_sort(e.begin(), e.end(), [this](const Entry& a, const Entry& b) {
        // Different prefixes decide at once; only equal ones need the full texts.
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return less(a.row, b.row);
    });
    for (size_t i = 0; i < e.size(); ++i) rows_[i].reset(e[i].row);
    pos_dirty_ = true;
}

void ListView::compact() const {
    // Closes the gaps left by remove_item. It may shift rows, so the stored positions are marked
    // stale; code that uses pos_ as a place in rows_ must renumber afterwards.
    if (holes_ == 0) return;
    rows_.erase(std::remove(rows_.begin(), rows_.end(), nullptr), rows_.end());
    holes_ = 0;
    pos_dirty_ = true;
}

void ListView::renumber() const {
    compact();
    if (!pos_dirty_) return;
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->pos_ = static_cast<int>(i);
    pos_dirty_ = false;
}

// A row under 'key' with every text empty and room for 'room' bytes of texts.
std::unique_ptr<ListItem> ListView::new_row(const std::string& key, size_t room) {
    auto it = std::make_unique<ListItem>();
    it->lv_ = this;
    it->key_ = key;
    // A row has at least one column even when the list has none yet, so that Add can store its
    // text in field 0.
    const int nc = std::max(1, ColumnCount());
    it->ncols_ = nc;
    it->buf_.reserve(static_cast<size_t>(8 * nc) + room);
    it->buf_.resize(static_cast<size_t>(8 * nc));
    // Every field ends where the header ends, which makes them all empty: with two columns, four
    // ends of 16.
    const auto hdr = static_cast<uint32_t>(8 * nc);
    for (int i = 0; i < 2 * nc; ++i) std::memcpy(it->buf_.data() + 4 * i, &hdr, 4);
    return it;
}

// Indexes the new row by its key and puts it in its place (at the end during an update or when
// the list is not sorted).
ListItem* ListView::place_row(std::unique_ptr<ListItem> it) {
    // The key is indexed before the row enters rows_, so a duplicate throws with the list
    // unchanged and the new row is freed. The index keeps a plain pointer, which stays valid when
    // rows_ moves its owners around.
    if (!by_key_.insert(it.get())) throw Fault("Key is not unique in collection");
    ListItem* p = it.get();
    if (updating_ > 0 || !sorted_) {
        // The place counts the empty ones as well, so during an update pos_ is the real slot in
        // rows_ that remove_item needs.
        int at = static_cast<int>(rows_.size());
        if (updating_ == 0) model_->insert_begin(at);
        rows_.push_back(std::move(it));
        p->pos_ = at;
        if (updating_ == 0) model_->insert_end();
        return p;
    }
    int at = sorted_place(p, -1);
    model_->insert_begin(at);
    rows_.insert(rows_.begin() + at, std::move(it));
    // Insertion before the end shifts the rows behind it; at the end the other positions stay
    // right.
    if (at != Count() - 1) pos_dirty_ = true;
    p->pos_ = at;
    model_->insert_end();
    return p;
}

ListItem* ListView::Add(const std::string& key, const std::string& text) {
    // Room for typical texts, so that filling the row does not reallocate.
    auto it = new_row(key, static_cast<size_t>(24 * std::max(1, ColumnCount())) + text.size() + 16);
    // The text is set before the row is placed, because the sorted place may depend on it. Going
    // through set_field avoids cell_changed for a row that is not in the list yet.
    it->set_field(0, text);
    return place_row(std::move(it));
}

ListItem* ListView::AddPending(const std::string& key, int col, std::string_view text,
                               std::string_view data, ListFill fill) {
    if (col < 0) throw std::out_of_range("Invalid procedure call");
    auto it = new_row(key, text.size() + data.size());
    // The row grows before the data is attached, since grow copies only the fields. The data then
    // sits behind the last field until make_texts_now hands it to the fill function.
    if (col >= it->ncols_) it->grow(col + 1);
    it->set_field(col, text);
    it->buf_.append(data);
    it->fill_ = fill;
    return place_row(std::move(it));
}

ListItem* ListView::Item(int row) const {
    // Row numbers count live rows only, so the gaps of an open update are closed before the range
    // check.
    compact();
    if (row < 0 || row >= Count()) throw std::out_of_range("Index out of bounds");
    return rows_[static_cast<size_t>(row)].get();
}

ListItem* ListView::FindKey(const std::string& key) const {
    return by_key_.find(key);
}

void ListView::remove_at(int row) {
    ListItem* it = Item(row);
    if (updating_ == 0) {
        // While the model removes the row, the view may move its current row or selection;
        // syncing_ keeps those signals from changing the marks and current_.
        syncing_ = true;
        model_->remove_begin(row);
    }
    if (it->sel_) --sel_count_;
    if (current_ == it) current_ = nullptr;
    // The key leaves the index while the row still exists, because the index compares keys through
    // the stored pointer and the view passed in points into the row.
    by_key_.erase(std::string_view(it->key_));
    rows_.erase(rows_.begin() + row);
    pos_dirty_ = true;
    if (updating_ == 0) {
        model_->remove_end();
        syncing_ = false;
    }
}
void ListView::Remove(int row) {
    remove_at(row);
}
void ListView::Remove(ListItem* item) {
    remove_item(item);
}

// During an update the row's place is left empty while the other rows keep theirs.
void ListView::remove_item(ListItem* it) {
    if (updating_ == 0) {
        remove_at(it->Index());
        return;
    }
    if (pos_dirty_) renumber();  // once in an update: removals keep every other row's place
    auto at = static_cast<size_t>(it->pos_);
    if (it->sel_) --sel_count_;
    if (current_ == it) current_ = nullptr;
    by_key_.erase(std::string_view(it->key_));
    // Frees the row and leaves a null in its place. Removing B from A, B, C leaves C at place 2,
    // so a following removal finds it without renumbering, and no removal shifts the rows behind
    // it.
    rows_[at].reset();
    ++holes_;
}

void ListView::Clear() {
    reset_begin();
    rows_.clear();
    holes_ = 0;
    // The index holds pointers to the freed rows, but clearing it only drops the slots and reads
    // no key.
    by_key_.clear();
    current_ = nullptr;
    sel_count_ = 0;
    pos_dirty_ = false;
    reset_end();
}

void ListView::reset_begin() {
    // An update has already opened a reset, and a second one must not be nested in it; both halves
    // therefore do nothing until EndUpdate.
    if (updating_ > 0) return;
    syncing_ = true;
    model_->reset_begin();
}
void ListView::reset_end() {
    if (updating_ > 0) return;
    model_->reset_end();
    syncing_ = false;
    // The reset loses the column layout, the selection and the current index of the view, so all
    // three are restored from the list's own state. The last call also covers a list without
    // columns, where sync_view_selection returns early.
    apply_column_layout();
    sync_view_selection();
    sync_view_current();
}

// ---- sorting

void ListView::SetSorted(bool on) {
    sorted_ = on;
    // Turning sorting off leaves the rows in their present order. Within an update EndUpdate does
    // the sorting.
    if (!on || updating_ > 0 || rows_.empty()) return;
    reset_begin();
    sort_rows();
    reset_end();
}
void ListView::SetSortKey(int col) {
    if (col < 0) throw std::out_of_range("Invalid property value");
    sort_key_ = col;
    if (sorted_) SetSorted(true);
}

void ListView::cell_changed(ListItem* it, int col) {
    // A batch needs no work for each cell: EndUpdate sorts and resets the whole list.
    if (updating_ > 0) return;
    if (sorted_ && col == sort_key_) {
        int from = it->Index();
        // The row itself is left out of the search, as its new text may no longer fit its old
        // place.
        int to = sorted_place(it, from);
        if (to != from) {
            syncing_ = true;
            // The view's selection is rebuilt from the marks afterwards: moving a row under a
            // large selection would make the selection model track every selected cell.
            bool had_marks = selectionModel()->hasSelection();
            if (had_marks) selectionModel()->reset();
            // Qt counts the target before the row is taken out, while 'to' counts after. Moving
            // row 1 to 3 in A, B, C, D, E means inserting before E, which is row 4; moving up from
            // 3 to 1 needs no correction.
            model_->move_begin(from, to > from ? to + 1 : to);
            auto hold = std::move(rows_[static_cast<size_t>(from)]);
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + to, std::move(hold));
            pos_dirty_ = true;
            model_->move_end();
            syncing_ = false;
            if (had_marks) {
                sync_view_current();
                schedule_selection_sync();
            }
        }
    }
    viewport()->update();
}

// ---- batching

void ListView::BeginUpdate() {
    if (updating_ == 0) {
        syncing_ = true;
        // The outermost call opens a model reset that stays open until the matching EndUpdate;
        // nested calls only raise the count.
        model_->reset_begin();
    }
    ++updating_;
}

void ListView::EndUpdate() {
    if (updating_ == 0) return;
    // The count must reach zero before reset_end, which would otherwise return without closing the
    // reset. A call without a matching BeginUpdate is ignored above.
    if (--updating_ > 0) return;
    compact();
    if (sorted_) sort_rows();
    pos_dirty_ = true;
    reset_end();
}

// ---- selection and current row

void ListView::SetMultiSelect(bool on) {
    multi_ = on;
    compact();
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
    // When several rows are marked, the first in list order keeps its mark.
    if (!on && sel_count_ > 1) {
        bool first = true;
        for (auto& r : rows_) {
            if (!r->sel_) continue;
            if (first) {
                first = false;
                continue;
            }
            r->sel_ = false;
            --sel_count_;
        }
        schedule_selection_sync();
    }
}

void ListView::SetAllSelected(bool on) {
    compact();
    for (auto& r : rows_) r->sel_ = on;
    sel_count_ = on ? Count() : 0;
    // In single selection everything is marked first and then cut back: with five rows, row 0
    // stays marked and sel_count_ ends at 1.
    if (on && !multi_ && Count() > 1) SetMultiSelect(false);
    schedule_selection_sync();
}

void ListView::selection_flag_changed(ListItem*) {
    schedule_selection_sync();
}

// The marks live in the rows; the view's selection follows them once control returns to the
// event loop (or before the next mouse or key input), so that marking many rows from code costs
// one pass over the list.
void ListView::schedule_selection_sync() {
    // One timer serves any number of changes made before it fires. Within an update none is
    // needed, since reset_end synchronises at once.
    if (updating_ > 0 || sync_pending_) return;
    sync_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A mouse press or key may have synchronised in the meantime and cleared the flag.
        if (sync_pending_) sync_view_selection();
    });
}

void ListView::sync_view_selection() {
    sync_pending_ = false;
    if (updating_ > 0 || ColumnCount() == 0) return;
    QItemSelection sel;
    int last_col = ColumnCount() - 1;
    int n = Count();
    // Neighbouring marked rows are joined into one range, so marks on rows 0, 1 and 4 give the
    // ranges 0 to 1 and 4 to 4. Fewer ranges keep the selection model quick.
    for (int r = 0; r < n;) {
        if (!rows_[static_cast<size_t>(r)]->sel_) {
            ++r;
            continue;
        }
        int a = r;
        while (r < n && rows_[static_cast<size_t>(r)]->sel_) ++r;
        sel.append(QItemSelectionRange(model_->index(a, 0), model_->index(r - 1, last_col)));
    }
    // The former value is put back rather than false, because a caller may already be
    // synchronising.
    bool was = syncing_;
    syncing_ = true;
    // Dropping the old selection without signals and selecting the new one costs one pass;
    // ClearAndSelect would compare every old range with every new one.
    selectionModel()->reset();
    selectionModel()->select(sel, QItemSelectionModel::Select);
    syncing_ = was;
    sync_view_current();
    viewport()->update();
}

void ListView::sync_view_current() {
    if (updating_ > 0) return;
    bool was = syncing_;
    syncing_ = true;
    // NoUpdate moves the current index without touching the selection just built from the marks.
    if (current_ && ColumnCount() > 0)
        selectionModel()->setCurrentIndex(model_->index(current_->Index(), 0),
                                          QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    syncing_ = was;
}

void ListView::on_view_selection(const QItemSelection& s, const QItemSelection& d) {
    // Takes the user's selection into the marks, the reverse of sync_view_selection; changes made
    // by that method must not come back through here.
    if (syncing_ || updating_ > 0) return;
    auto apply = [this](const QItemSelection& ranges, bool on) {
        for (const QItemSelectionRange& r : ranges) {
            for (int row = r.top(); row <= r.bottom() && row < Count(); ++row) {
                ListItem* it = rows_[static_cast<size_t>(row)].get();
                // A row may occur in more than one range; skipping one already in the wanted state
                // keeps sel_count_ exact.
                if (it->sel_ == on) continue;
                it->sel_ = on;
                sel_count_ += on ? 1 : -1;
            }
        }
    };
    // Deselected ranges go first, so a row found in both ends up marked.
    apply(d, false);
    apply(s, true);
}

// A click or key that replaces the selection: with many separate marks the selection model would
// compare every old range with every new one, so the old marks are dropped here first.
void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if ((command & QItemSelectionModel::Clear) && !syncing_ && sel_count_ > 64 &&
        selectionModel()->selection().size() > 64) {
        // Resetting the selection model also drops the current index, so it is saved and put back.
        QModelIndex cur = selectionModel()->currentIndex();
        syncing_ = true;
        selectionModel()->reset();
        if (cur.isValid()) selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
        syncing_ = false;
        // The reset sends no signals, so on_view_selection does not run and the marks and their
        // count are cleared by hand.
        for (auto& r : rows_) r->sel_ = false;
        sel_count_ = 0;
        viewport()->update();
    }
    QTreeView::setSelection(rect, command);
}

int ListView::CurrentRow() const {
    return current_ ? current_->Index() : -1;
}

void ListView::SetCurrentRow(int row) {
    if (row < 0) {
        current_ = nullptr;
    } else {
        // Item throws for a row past the end before current_ changes. Marking the row drops the
        // other marks in single selection; a negative row clears only the current row and leaves
        // the marks.
        current_ = Item(row);
        current_->SetSelected(true);
    }
    sync_view_current();
}

void ListView::currentChanged(const QModelIndex& cur, const QModelIndex& prev) {
    QTreeView::currentChanged(cur, prev);
    if (syncing_ || updating_ > 0) return;
    current_ = cur.isValid() && cur.row() < Count() ? rows_[static_cast<size_t>(cur.row())].get()
                                                    : nullptr;
    // Reports a move by keyboard. A mouse click is reported by mouseReleaseEvent instead, so it is
    // not announced twice.
    if (key_nav_ && current_) ItemClick(cur.row());
}

// ---- scrolling

void ListView::EnsureVisible(int row) {
    if (row < 0 || row >= Count() || updating_ > 0 || ColumnCount() == 0) return;
    scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

int ListView::TopRow() const {
    if (Count() == 0 || updating_ > 0) return -1;
    QModelIndex i = indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

int ListView::HitTest(double x_tw, double y_tw) const {
    if (updating_ > 0) return -1;
    QModelIndex i = indexAt(QPoint(tw_to_px(x_tw), tw_to_px(y_tw)));
    return i.isValid() ? i.row() : -1;
}

// ---- label editing

void ListView::SetLabelEdit(int mode) {
    label_edit_ = mode;
    // Any mode but 0 stops clicks from starting an edit; StartLabelEdit still works, since it
    // calls edit directly.
    setEditTriggers(mode == 0 ? QAbstractItemView::SelectedClicked
                              : QAbstractItemView::NoEditTriggers);
}

void ListView::StartLabelEdit(int row) {
    if (row < 0) row = CurrentRow();
    if (row < 0 || row >= Count() || ColumnCount() == 0) return;
    if (sync_pending_) sync_view_selection();
    edit(model_->index(row, 0), QAbstractItemView::AllEditTriggers, nullptr);
}

bool ListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the first column is edited, whichever cell of the row was clicked. A click on the
    // selected row only schedules the edit; the edit itself starts with AllEditTriggers (also
    // from StartLabelEdit), and that is where the user's edit is offered to BeforeLabelEdit.
    bool ours = trigger == QAbstractItemView::AllEditTriggers ||
                trigger == QAbstractItemView::SelectedClicked;
    // Other triggers, and calls while an editor is open, go to the view unchanged and raise no
    // BeforeLabelEdit.
    if (!index.isValid() || !ours || state() == QAbstractItemView::EditingState)
        return QTreeView::edit(index, trigger, event);
    // A click on one of several marked rows marks just that row (the view does so once no edit
    // is pending); only a click on the one marked row renames it.
    if (trigger == QAbstractItemView::SelectedClicked && sel_count_ > 1) return false;
    QModelIndex label = index.siblingAtColumn(0);
    if (trigger == QAbstractItemView::AllEditTriggers) {
        int cancel = 0;
        BeforeLabelEdit(cancel);
        if (cancel != 0) return false;
    }
    return QTreeView::edit(label, trigger, event);
}

bool ListView::label_edited(ListItem* it, const QString& text) {
    int cancel = 0;
    std::string t = from_q(text);
    // The key is copied before the handler runs, because the handler may free the row. If no row
    // has that key afterwards, the edit is dropped.
    std::string key = it->Key();
    AfterLabelEdit(cancel, t);
    // The handler may have rebuilt the list: the row is looked up again by its key.
    it = FindKey(key);
    if (cancel != 0 || !it) return false;
    it->SetText(t);
    return true;
}

// ---- input

void ListView::mousePressEvent(QMouseEvent* e) {
    // Marks set by code must reach the view first, or the click would work on an outdated
    // selection.
    if (sync_pending_) sync_view_selection();
    press_index_ = indexAt(e->position().toPoint());
    Ctl<QTreeView>::mousePressEvent(e);
}

void ListView::mouseReleaseEvent(QMouseEvent* e) {
    Ctl<QTreeView>::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    QModelIndex at = indexAt(e->position().toPoint());
    // ItemClick needs press and release on the same row, though not in the same column. Click
    // follows for every left release, also on the empty area.
    if (press_index_.isValid() && at.isValid() && at.row() == press_index_.row())
        ItemClick(at.row());
    Click();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e) {
    Ctl<QTreeView>::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) DblClick();
}

void ListView::keyPressEvent(QKeyEvent* e) {
    if (sync_pending_) sync_view_selection();
    if (e->matches(QKeySequence::Copy)) {
        // The view's own copy would put the current cell on the clipboard; copying is the
        // program's (its menu entry or KeyUp), so the key only reaches KeyDown.
        int k = vb_key_code(e);
        KeyDown(k, vb_shift(e->modifiers()));
        e->accept();
        return;
    }
    // Set only while the view handles the key, so that currentChanged can tell a keyboard move
    // from one made by the mouse or by code.
    key_nav_ = true;
    Ctl<QTreeView>::keyPressEvent(e);
    key_nav_ = false;
}
