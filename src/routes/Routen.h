// The route window `Routen`: one route at a time (route_current) with its name, drawing colour,
// the table of its points W_Liste2 (legs, distances, courses, speeds, times, instruction texts),
// the note about the whole route, and the fields that preset speed, bearing correction and
// instruction text of the marked legs. Its Route menu works on the list of routes, its edit menu
// on the points of the current route. Not modal; hidden, never destroyed, while the program runs.
//
// The window's procedures are split by topic: Routen.cpp (frame, places, menus, popups),
// Routen_table.cpp (the table), Routen_menu.cpp (route menu and route list commands),
// Routen_fields.cpp (name, colour and leg fields), Routen_list.cpp (mouse and keys on the
// table, dragging points), Routen_edit.cpp (edit commands), route_to_track.cpp.
#pragma once
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/listview.h"
#include "routes/route_listmarks.h"
#include "routes/route_store.h"

class QAction;
class QMenu;

// A straight stroke between two points of its parent (twips), drawn in a colour: the two strokes
// of the table's arrow.
class LineShape : public QWidget {
    Q_OBJECT
  public:
    explicit LineShape(QWidget* parent, const char* name);
    void SetEnds(double x1, double y1, double x2, double y2);
    void SetColour(int32_t bgr);
    int32_t Colour() const { return colour_; }
    double Y1() const { return y1_; }
    double Y2() const { return y2_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int32_t colour_ = 0;
};

// The colour box: a picture box that shows the chosen colour with text 3310 printed on it.
class ColourBox : public QWidget {
    Q_OBJECT
  public:
    explicit ColourBox(QWidget* parent, const char* name);
    void Show(int32_t back_bgr, int32_t fore_bgr, const std::string& text);
    int32_t Back() const { return back_; }
    int32_t Fore() const { return fore_; }
    std::string Printed() const { return text_; }
    // Where the text is printed: the box's part right of the six colour options.
    QRect TextRoom() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int32_t back_ = -1, fore_ = 0;
    std::string text_;
};

class Routen : public QMainWindow {
    Q_OBJECT
  public:
    explicit Routen(QWidget* parent = nullptr);
    ~Routen() override;

    QWidget* client = nullptr;
    CommandButton* schliess = nullptr;
    Frame* Rahmen1 = nullptr;
    Label* Label1 = nullptr;
    TextBox* nam = nullptr;
    Label* Label2 = nullptr;
    ColourBox* Farbe_box = nullptr;
    std::array<OptionButton*, 7> Farbe{};  // 1..6; [0] unused
    Label* warn = nullptr;
    Label* Label3 = nullptr;
    Label* Label4 = nullptr;
    std::array<Label*, 2> vonbis{};
    std::array<CommandButton*, 2> next{};  // 0 "<", 1 ">"
    Frame* Rahmen2 = nullptr;
    ListView* W_Liste2 = nullptr;
    Label* foot = nullptr;
    std::array<LineShape*, 2> Pfeil{};
    Frame* Rahmen3 = nullptr;
    TextBox* speed_feld = nullptr;
    Label* speed_eh = nullptr;
    Label* Bezeichnung1 = nullptr;
    TextBox* korr_feld = nullptr;
    Label* Bezeichnung2 = nullptr;
    Label* Bezeichnung3 = nullptr;
    TextBox* anw = nullptr;
    Label* Bezeichnung4 = nullptr;
    CommandButton* alle = nullptr;

    QMenu* m_route = nullptr;
    std::vector<QAction*> m_rlist;  // element 0 from the design, the others made by route_menu
    QAction* m_route_sep = nullptr;  // after the route entries
    QAction* m_r_loesch = nullptr;
    QAction* m_r_kop = nullptr;
    QAction* m_r_versch = nullptr;
    QAction* m_r_sort = nullptr;
    QMenu* m_edit = nullptr;
    QAction* m_w_open = nullptr;
    QAction* m_w_entf = nullptr;
    QAction* m_w_aus = nullptr;
    QAction* m_w_kop = nullptr;
    QAction* m_w_einf = nullptr;
    QAction* m_w_test = nullptr;
    QAction* m_w_alle = nullptr;
    QAction* m_w_mark = nullptr;
    QAction* m_w_markw = nullptr;
    QAction* m_w_track = nullptr;
    QAction* m_w_umk = nullptr;
    QAction* m_w_opt = nullptr;
    QAction* m_w_man = nullptr;
    QAction* hint_right = nullptr;

    // ---- frame (Routen.cpp) ----
    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    void Form_KeyUp(int key, int shift);
    void Form_MouseMove();
    void m_route_Click();
    void m_edit_Click();
    void hint_right_Click();
    // Right button: the route menu (window, upper frame) or the edit menu (table, lower frames)
    // pops up at the mouse.
    void popup_route_menu();
    void popup_edit_menu();
    // The menu popped up last (tests close it), null when none.
    QMenu* popped = nullptr;
    int16_t right_click_used = 0;

    // The design geometry recorded at load (twips).
    struct Place {
        QWidget* w;
        double top, left;
    };
    std::vector<Place> design;
    double H0 = 0, W0 = 0;
    double Rahmen2_h = 0, Rahmen2_w = 0, W_Liste2_h = 0, W_Liste2_w = 0, Rahmen3_w = 0,
           anw_w = 0;

    // ---- table mouse (Routen_list.cpp) ----
    double last_y = 0;      // twips, the table's last mouse y
    ListPress press;        // the last left press on the table
    bool middle_drag = false;  // the drag started with the middle button (it marks nothing)
    int pointer = 1;        // 1 arrow, 7 up-down, 12 no drop, 99 drag picture
    void W_Liste2_ItemClick(int row);
    void W_Liste2_Click();
    void W_Liste2_KeyUp(int key, int shift);
    void W_Liste2_MouseDown(int button, int row, int shift);
    void W_Liste2_MouseMove(double x, double y);
    void W_Liste2_MouseUp(double x, double y);
    void set_pointer(int p);

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void build_controls();
    void build_menus();
    void language_texts();
    bool loaded_ = false;
};

// The one route window; created and loaded on first use.
Routen& Routen_get();
// The window when it exists, else nullptr (creates nothing).
Routen* Routen_if_created();

// ---- Program-wide state of the route window ----
extern store_index route_mark_from, route_mark_to;  // marked block of point rows (-1 none)
extern int16_t speed_focus, korr_focus, anw_focus;  // a leg field is being typed into

// ---- The table (Routen_table.cpp) ----
// One route's table, computed from the store: the cells of its point rows and the final row,
// the note under it, and the positions of the points. The cells of all rows lie back to back
// in one text: a route of a hundred thousand points would otherwise hold a million strings,
// and the memory of each rebuild, fresh from the system, cost more than the legs' measures.
struct RouteTable {
    static constexpr size_t cols = 10;
    std::string text;            // the cells, row by row
    std::vector<uint32_t> ends;  // end of each cell in text, cols per row
    bool complete = true;        // false: stopped at a name missing from the waypoint store
    std::string missing;         // that name
    std::string note;            // the text of `foot`
    bool note_yellow = false;    // a closed, repeated or crossing note
    std::string von, bis;        // vonbis(0), vonbis(1)
    std::vector<Position> positions;

    size_t rows() const { return ends.size() / cols; }
    std::string_view cell(size_t row, size_t col) const {
        const size_t i = row * cols + col;
        const uint32_t start = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(start, ends[i] - start);
    }
    void add_row(const std::array<std::string, cols>& row) {
        for (const std::string& c : row) {
            text += c;
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
    }
};
// Builds the table of route r (units, limits and texts of the current settings).
RouteTable route_table_build(const RouteRecord& r, store_index route_no);
// Headers of the table's columns (2 and 5..10 set by every rebuild).
std::array<std::string, 10> route_table_headers();
// Widens each column of the point table that is narrower than its heading (the language and the
// units change the headings); a column closed to no width stays closed.
void route_headings_fit(ListView* lv);
// Marks exactly rows from..to of the table (and no others).
void route_table_mark_only(store_index from, store_index to);
// Row count of the table (points + final row); 0 before the window exists.
int route_table_rows();
bool route_table_marked(int row);

// ---- Route menu, panel list, closing (Routen_menu.cpp) ----
void route_menu();
void m_rlist_Click(int index);
void m_r_kop_Click();
void m_r_loesch_Click();
void m_r_sort_Click();
void m_r_versch_Click();

// ---- Fields (Routen_fields.cpp) ----
void route_sel_update();
void route_farbe_opt();
void alle_Click();
void Farbe_Click(int c);
void leg_change(int which);  // 0 speed, 1 correction, 2 text
void nam_Change();
void nam_KeyPress(int& ascii);
// Pure: the stored leg entry of a typed field text (which: 0 speed, 1 correction, 2 text).
std::string leg_entry_of(int which, const std::string& typed);
// Pure: the field text for the marked rows' entries (state 0 none, 1 one value, 2 several).
std::string leg_field_text(int which, int state, const std::string& value);

// ---- Reordering (route_reorder.cpp) ----
void route_sel_reorder();
// Pure: the new order of the block points (indexes into 'block') by key distance(P) -
// distance(S), equal keys in their old order.
std::vector<size_t> route_reorder_order(const std::vector<Position>& block, const Position& P,
                                        const Position& S);

// ---- Edit commands (Routen_edit.cpp) ----
void m_w_open_Click();
void m_w_entf_Click();
void m_w_aus_Click();
void m_w_kop_Click();
void m_w_einf_Click();
void m_w_test_Click();
void m_w_alle_Click();
void m_w_mark_Click();
void m_w_markw_Click();
void m_w_umk_Click();
void m_w_opt_Click();
void m_w_man_Click();
void m_w_track_Click();
