// The main list of waypoints (Form1.Waypl2): one row per waypoint keyed "I" & index, eight
// columns, the rows kept sorted by the hidden eighth column (the sort key, built from the sort
// criterion). Also the translation between rows and waypoint indexes, the count label and the
// distances from the reference point.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Widths in twips of the altitude and symbol columns when they are shown: room for "-99999"
// and for a symbol's short name with the cell's margins in the interface font.
constexpr int wayp_col_alt_width = 660;
constexpr int wayp_col_symbol_width = 700;

// The report list the waypoint rows live in: rows kept in ascending order of column 8's text
// without regard to case, rows identified by their string key, several rows selectable.
class WaypRows {
  public:
    using Cells = std::array<std::string, 8>;
    using Tips = std::array<std::string, 7>;
    virtual ~WaypRows() = default;
    virtual int count() const = 0;
    virtual void clear() = 0;
    virtual void add(const std::string& key, Cells cells, Tips tips) = 0;
    // Makes the texts of a row added by add_later from its data: n = 16 texts, the eight cells
    // and then the seven tool tips (and an unused eighth).
    using Fill = void (*)(std::string_view data, std::string* texts, int n);
    // A row whose cells and tool tips are made by fill(data) when something first reads or
    // changes them; its sort key (column 8) is given now, so that it is placed at once. Lists
    // that do not keep rows pending make the texts here.
    virtual void add_later(const std::string& key, std::string sort_key, std::string_view data,
                           Fill fill) {
        Cells c;
        Tips t;
        make_texts(fill, data, c, t);
        c[7] = std::move(sort_key);
        add(key, std::move(c), std::move(t));
    }
    // The cells (but the sort key) and the tool tips that fill makes of data.
    static void make_texts(Fill fill, std::string_view data, Cells& c, Tips& t) {
        std::array<std::string, 16> x;
        fill(data, x.data(), 16);
        for (size_t i = 0; i < 7; ++i) {
            c[i] = std::move(x[i]);
            t[i] = std::move(x[8 + i]);
        }
    }
    virtual void remove_row(int row) = 0;
    virtual int row_of_key(const std::string& key) const = 0;  // -1 when none
    virtual std::string key_at(int row) const = 0;
    virtual void set_key(int row, const std::string& key) = 0;
    virtual bool selected(int row) const = 0;
    virtual void set_selected(int row, bool on) = 0;
    virtual void unselect_all() = 0;
    virtual int selected_count() const = 0;
    virtual std::string cell(int row, int col) const = 0;  // col 0..7
    virtual std::string tip(int row, int col) const = 0;
    virtual void ensure_visible(int row) = 0;
    virtual void set_headers(const std::vector<std::string>& texts) = 0;
    virtual std::string header(int col) const = 0;
    virtual int column_width(int col) const = 0;  // twips
    virtual void set_column_width(int col, int twips) = 0;
    // By key: mark or unmark, remove, give a row another key (no effect when the key is absent).
    virtual void select_key(const std::string& key, bool on) {
        int r = row_of_key(key);
        if (r >= 0) set_selected(r, on);
    }
    virtual void remove_key(const std::string& key) {
        int r = row_of_key(key);
        if (r >= 0) remove_row(r);
    }
    virtual void rekey(const std::string& from, const std::string& to) {
        int r = row_of_key(from);
        if (r >= 0) set_key(r, to);
    }
    // The row of that key gets new texts and loses its mark, as if it were removed and added
    // again (added when the key is absent).
    virtual void replace(const std::string& key, Cells cells, Tips tips) {
        remove_key(key);
        add(key, std::move(cells), std::move(tips));
    }
    // Many rows follow: they may stay unsorted and unshown until end_update.
    virtual void begin_update() {}
    virtual void end_update() {}
    // The list is emptied for a new one (the main window's view does it through the operation
    // window, "CLE"), and afterwards its file label, title and list zone caption start afresh.
    virtual void clear_for_new_list() { clear(); }
    virtual void new_list_started() {}
    // A one-line result for the user (the main window shows it in op2).
    virtual void show_result(const std::string&) {}
    // The rows are the main window's list: the list's settings are its controls' and re-sorts
    // run through the operation window.
    virtual bool on_main_window() const { return false; }
};

// The rows of the main list (an in-memory list until a view is attached).
WaypRows& wayp_rows();
// Puts another list in place (the main window's view, or a test's).
void wayp_rows_attach(std::unique_ptr<WaypRows> rows);
// A stand-alone row list, used where no main window exists (tests, tools).
std::unique_ptr<WaypRows> wayp_rows_memory();
// The rows on a report list view with the main list's eight columns (Form1.Waypl2).
class ListView;
// 'main_window': these are the main window's rows (wayp_list_attach_form1, app/services.h).
std::unique_ptr<WaypRows> wayp_rows_view(ListView* lv, bool main_window = false);

// ---- List globals ----
extern int16_t sort_hold;       // 0 full rows, 1 names only, 2 re-sorts ignored
extern int16_t wayp_list_busy;  // -1 while the program changes rows or marks (held by a BusyFlag)
extern int32_t wayp_marked_count;
extern float wayp_recount_time;
extern std::string sort_route_choice;  // "1" per route that takes part in the nearest-leg sort

// The settings of a list that is not the main window's (the main window's list reads them from
// its controls).
struct WaypListChoice {
    std::string sort_text;  // Form1.sort's text
    int sort_oben = 0;      // marked rows to the top
    std::string refp_text;  // Form1.refp's text
    std::string anz_text;   // Form1.anz's caption
};
extern WaypListChoice wayp_choice;
// The list globals and the choices above as the program starts.
void wayp_list_state_reset();
std::string wayp_sort_text();
std::string wayp_refp_text();
void wayp_set_refp_text(const std::string& s);

// Rows and records.
void wayp_list_row(int32_t a, int16_t marked);
// The row of waypoint a built again in place, unmarked (after the record changed).
void wayp_list_row_replace(int32_t a);
// The row of waypoint a shows the record as it is now and keeps its mark (nothing when the list
// has no row for it).
void wayp_list_row_refresh(int32_t a);
void wayp_sort();
void wayp_sort_do();
// Refills Form1.sort for the current language and receiver and selects the previous choice.
void wayp_sort_combo_fill();
std::vector<std::string> wayp_sort_combo_entries(const std::string& prev_text, int prev_index,
                                                 int& select);
int32_t list_row_to_wayp(int row);
bool list_row_selected(int row);
bool wayp_selected(int index);
int32_t wayp_to_list_row(int index);
void wayp_anz();
void wayp_dist_all();
// Sort key and column 5 of one waypoint (exposed for tests).
void wayp_list_reset_headers();
// How many rows added for later have had their texts made so far (rows are added with their
// sort key alone and get their texts when first read).
int64_t wayp_list_texts_made();
// Every row's texts made now, in the settings of now: before a setting the texts show changes
// without the rows being listed again (they keep what they showed).
void wayp_list_texts_now();
// The column headings were made in another language than the current one (the list must be
// listed again to follow a language change).
bool wayp_list_headers_stale();
// Rows were made under other settings than now's, or under several (a setting their texts
// show changed: position format, datum, grid zone, grid values in km, list time zone, units,
// language, symbol set).
bool wayp_list_settings_stale();
// Lists the rows again when they are stale, so that every row shows the settings of now;
// called wherever such a setting changes.
void wayp_list_follow_settings();

// After OK of the receiver properties: the sort criteria refilled (re-sorted once, and again when
// the symbol set changed) and the symbol, altitude and name columns sized for the receiver.
void wayp_list_rx_props(bool symbol_changed);
