// The row list of the main waypoint list, kept in memory: rows are appended at once and put in
// key order only when a row position is next asked for, so filling 100 000 rows costs one sort.
#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

#include "platform/controls.h"
#include "platform/key_index.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "waypoints/wayp_list.h"

namespace {

class MemRows : public WaypRows {
    struct Row {
        std::string key;
        std::string fold;  // sort key folded for the comparison without regard to case
        // The eight cells and seven tool tips back to back, with the end of each: one allocation
        // a row instead of one for each longer text. A row added by add_later holds its sort key
        // alone until its texts are first read.
        mutable std::string texts;
        mutable std::array<uint32_t, 15> ends{};
        mutable std::string source;
        mutable Fill fill = nullptr;
        void set(const Cells& cells, const Tips& tips) const {
            fill = nullptr;
            std::string().swap(source);
            texts.clear();
            size_t i = 0;
            for (const std::string& c : cells) {
                texts += c;
                ends[i++] = static_cast<uint32_t>(texts.size());
            }
            for (const std::string& t : tips) {
                texts += t;
                ends[i++] = static_cast<uint32_t>(texts.size());
            }
        }
        void set_later(std::string sort_key, std::string_view data, Fill f) {
            texts = std::move(sort_key);
            for (size_t i = 0; i < ends.size(); ++i)
                ends[i] = i < 7 ? 0 : static_cast<uint32_t>(texts.size());
            source = data;
            fill = f;
        }
        void make_texts() const {
            if (!fill) return;
            Cells c;
            Tips t;
            WaypRows::make_texts(fill, source, c, t);
            c[7] = texts;  // the sort key stays
            set(c, t);
        }
        std::string text(size_t i) const {
            if (i != 7) make_texts();  // the sort key is there from the start
            const uint32_t start = i == 0 ? 0 : ends[i - 1];
            return texts.substr(start, ends[i] - start);
        }
        bool sel = false;
        uint64_t seq = 0;
        mutable int place = 0;  // in rows_, while the index of places holds
    };
    struct KeyOfRow {
        std::string_view operator()(const Row* r) const { return r->key; }
    };
    // Rows removed by key leave an empty place until the next access by row number, so that
    // removing many rows by key shifts the others once.
    mutable std::vector<std::unique_ptr<Row>> rows_;  // pointers: sorting moves no strings
    mutable size_t holes_ = 0;
    mutable bool sorted_ = true;           // the rows there are in key order
    mutable KeyIndex<Row, KeyOfRow> pos_;  // the rows by key
    mutable bool pos_ok_ = true;
    int selected_ = 0;
    uint64_t seq_ = 0;
    std::vector<std::string> headers_ = std::vector<std::string>(8);
    std::vector<int> widths_ = {1500, 2000, 600, 500, 900, 2500, 1200, 0};

    // Folded as the list view compares, so both lists put rows in the same order.
    static std::string fold_key(std::string k) {
        for (char& ch : k) ch = static_cast<char>(list_fold_char(static_cast<unsigned char>(ch)));
        return k;
    }
    void index_places() const {
        if (pos_ok_) return;
        pos_.clear();
        pos_.reserve(rows_.size());
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i]) {
                rows_[i]->place = static_cast<int>(i);
                index(rows_[i].get());
            }
        pos_ok_ = true;
    }
    // Puts the rows in key order without empty places, so that a place is a row number.
    void order() const {
        if (holes_ > 0 || !sorted_) {
            rows_.erase(std::remove(rows_.begin(), rows_.end(), nullptr), rows_.end());
            holes_ = 0;
            if (!sorted_)
                std::stable_sort(rows_.begin(), rows_.end(),
                                 [](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
                                     return a->fold < b->fold;
                                 });
            sorted_ = true;
            pos_ok_ = false;
        }
        index_places();
    }
    // A later row of the same key takes the key over, as the view refuses a second one.
    void index(Row* r) const {
        if (pos_.insert(r)) return;
        pos_.erase(r->key);
        pos_.insert(r);
    }
    Row& at(int row) const {
        order();
        if (row < 0 || row >= static_cast<int>(rows_.size())) throw std::out_of_range("row");
        return *rows_[uidx(row)];
    }

    void push(std::unique_ptr<Row> r) {
        r->seq = ++seq_;
        const Row* last = nullptr;
        for (auto i = rows_.rbegin(); i != rows_.rend() && !last; ++i) last = i->get();
        if (last && r->fold < last->fold) sorted_ = false;
        if (pos_ok_) {
            r->place = static_cast<int>(rows_.size());
            index(r.get());
        }
        rows_.push_back(std::move(r));
    }

  public:
    int count() const override { return static_cast<int>(rows_.size() - holes_); }
    void clear() override {
        rows_.clear();
        holes_ = 0;
        pos_.clear();
        sorted_ = pos_ok_ = true;
        selected_ = 0;
    }
    void add(const std::string& key, Cells cells, Tips tips) override {
        auto r = std::make_unique<Row>();
        r->key = key;
        r->fold = fold_key(cells[7]);
        r->set(cells, tips);
        push(std::move(r));
    }
    void add_later(const std::string& key, std::string sort_key, std::string_view data,
                   Fill fill) override {
        auto r = std::make_unique<Row>();
        r->key = key;
        r->fold = fold_key(sort_key);
        r->set_later(std::move(sort_key), data, fill);
        push(std::move(r));
    }
    void remove_key(const std::string& key) override {
        index_places();
        Row* f = pos_.find(key);
        if (!f) return;
        if (f->sel) --selected_;
        pos_.erase(key);
        rows_[static_cast<size_t>(f->place)].reset();
        ++holes_;
    }
    void replace(const std::string& key, Cells cells, Tips tips) override {
        index_places();
        Row* f = pos_.find(key);
        if (!f) {
            add(key, std::move(cells), std::move(tips));
            return;
        }
        Row& r = *f;
        if (r.sel) --selected_;
        r.sel = false;
        std::string fold = fold_key(cells[7]);
        if (fold != r.fold) sorted_ = false;
        r.fold = std::move(fold);
        r.set(cells, tips);
    }
    void remove_row(int row) override {
        Row& r = at(row);
        if (r.sel) --selected_;
        rows_.erase(rows_.begin() + row);
        pos_ok_ = false;
    }
    int row_of_key(const std::string& key) const override {
        order();
        const Row* f = pos_.find(key);
        return f ? f->place : -1;
    }
    std::string key_at(int row) const override { return at(row).key; }
    void set_key(int row, const std::string& key) override {
        at(row).key = key;
        pos_ok_ = false;
    }
    bool selected(int row) const override { return at(row).sel; }
    void set_selected(int row, bool on) override {
        Row& r = at(row);
        if (r.sel != on) selected_ += on ? 1 : -1;
        r.sel = on;
    }
    void unselect_all() override {
        if (selected_ == 0) return;
        for (auto& r : rows_)
            if (r) r->sel = false;
        selected_ = 0;
    }
    int selected_count() const override { return selected_; }
    std::string cell(int row, int col) const override {
        if (col < 0 || col >= 8) throw std::out_of_range("col");
        return at(row).text(static_cast<size_t>(col));
    }
    std::string tip(int row, int col) const override {
        if (col < 0) throw std::out_of_range("col");
        return col < 7 ? at(row).text(8 + static_cast<size_t>(col)) : std::string();
    }
    void ensure_visible(int) override {}
    void set_headers(const std::vector<std::string>& texts) override {
        for (size_t i = 0; i < headers_.size(); ++i) headers_[i] = i < texts.size() ? texts[i] : "";
    }
    std::string header(int col) const override { return headers_.at(uidx(col)); }
    int column_width(int col) const override { return widths_.at(uidx(col)); }
    void set_column_width(int col, int twips) override { widths_.at(uidx(col)) = twips; }
    void rekey(const std::string& from, const std::string& to) override {
        index_places();
        Row* f = pos_.find(from);
        if (!f) return;
        pos_.erase(from);
        f->key = to;
        index(f);
    }
};

}  // namespace

std::unique_ptr<WaypRows> wayp_rows_memory() {
    return std::make_unique<MemRows>();
}
