// Control wrappers over Qt widgets that behave as the program's windows expect: values set from
// code raise the same Click/Change handler as the user's action, list entries carry ItemData,
// text boxes filter typed keys in KeyPress, and every control carries its text numbers in a Tag.
//
// Texts are cp1252 std::string (converted at the widget). Events are Event<...> members: assign a
// handler (`chk->Click = [] { ... };`) and raise it by calling it (`chk->Click();`); an event
// without a handler does nothing. Handlers run synchronously, before the setter returns.
//
// Key codes are the Windows virtual-key codes (vb_key_code): letters are their upper-case ASCII
// code, digits their ASCII code, F1 = 112 .. F12 = 123, Delete 46, Insert 45, Left 37, Up 38,
// Right 39, Down 40, Home 36, End 35, PageUp 33, PageDown 34, Return 13, Escape 27, Back 8,
// Tab 9, Space 32. The shift state is 1 Shift + 2 Ctrl + 4 Alt. Mouse buttons: 1 left, 2 right,
// 4 middle; mouse positions in twips relative to the control.
#pragma once
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QPointer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/twips.h"

class QAction;
class QMenu;

// A handler slot with the program's event semantics: one handler, raised synchronously.
template <class... A>
class Event {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    template <class F>
    Event& operator=(F&& f) {
        f_ = std::function<void(A...)>(std::forward<F>(f));
        return *this;
    }
    Event& operator=(std::nullptr_t) {
        f_ = nullptr;
        return *this;
    }
    // Raises the event (does nothing without a handler).
    void operator()(A... a) const {
        if (f_) f_(a...);
    }
    explicit operator bool() const { return static_cast<bool>(f_); }

  private:
    std::function<void(A...)> f_;
};

// What a control is, as the language code and the layout code distinguish them.
enum class CtlKind {
    Other,
    Window,
    Frame,
    CheckBox,
    OptionButton,
    CommandButton,
    Label,
    MenuEntry,
    TextBox,
    ComboBox,
    ListBox,
    PictureBox,
    ScrollBar,
    ListView,
    Timer,
};

// ---- Tags, captions, tool tips and colours of any control, window or menu entry ----
// The Tag holds the text number(s): "n" or "n m" (caption and tool tip) for frames, check boxes,
// option buttons, buttons, labels and menu entries; "n" (tool tip) for the others; "n" (caption)
// for a window. Stored as the QObject property "Tag".
std::string ctl_tag(const QObject* o);
void set_ctl_tag(QObject* o, const std::string& tag);
// Kind of a wrapper (set by its constructor), of a QAction/QMenu (MenuEntry), of a top-level
// widget (Window); Other for anything else.
CtlKind ctl_kind(const QObject* o);
void set_ctl_kind(QObject* o, CtlKind k);
// The control's name (objectName, ASCII).
std::string ctl_name(const QObject* o);
// Caption: button/check/option text, label text, frame title, menu entry text, window title.
std::string ctl_caption(const QObject* o);
void set_ctl_caption(QObject* o, const std::string& cp1252);
void set_ctl_tool_tip(QObject* o, const std::string& cp1252);
// Background colour as the program's colour value: blue-green-red, &H00BBGGRR; -1 when the
// widget keeps the style's default.
int32_t ctl_back_color(const QWidget* w);
// The colour of a blue-green-red value (&H00BBGGRR).
QColor bgr_color(int32_t bgr);
void set_ctl_back_color(QWidget* w, int32_t bgr);
// The controls and menu entries of a window, in the order they were created: every wrapper,
// every QAction/QMenu with a Tag, and nothing of another window (child dialogs are skipped).
std::vector<QObject*> ctl_controls(QWidget* window);
// The window a control or menu entry belongs to.
QWidget* ctl_window(const QObject* o);

// The interface font, chosen so that every caption fits its control in the designed twips
// layout in each language (Liberation Sans, metric-compatible with the designer's Arial), and
// the fixed-pitch font of the fields that size themselves by letters (names, positions).
// ui_font_install makes the interface font every window's default (start-up and the tests).
QFont design_font();
QFont fixed_font();
void ui_font_install();

// A fixed dialog: a title bar without minimise or maximise button (with the close box only when
// asked for) and a size that the user cannot change: a window with a layout takes the layout's
// size, any other keeps its present size (later changes from code go through setFixedSize).
Qt::WindowFlags fixed_dialog_flags(bool close_box = false);
void set_fixed_dialog(QWidget* w, bool close_box = false);
// Windows on the screen. The available area is the screen less the desktop's panels; a window's
// frame (title bar and borders) counts with it. Before the window manager has framed a window,
// the frame of another framed window of the program stands for its frame.
// The largest inside (client) rectangle a window can have within the available area.
QRect window_room(const QWidget* w);
// Pulls a top-level window, frame and all, into the available area of its screen: a window
// larger than the area shrinks to it where its size may change; then it moves as little as
// needed. A maximised, minimised or full-screen window and popups are left alone.
void window_keep_on_screen(QWidget* w);
// From here on every top-level window is kept inside the available area whenever it is shown
// (start-up installs it): no window opens partly below or beside the screen.
void windows_keep_on_screen_install();
// From here on Alt and a letter opens the menu of a window's menu bar whose title has that
// mnemonic, also where a button or label of the window has the same one (the list's "&Edit"
// button beside the "&Edit" menu): the menu bar's titles come first, as on the system the
// program was made for, instead of Qt's turn-taking between the two, which gave the first
// press to the button.
void menu_mnemonics_first_install();

// The width a window needs to show its whole title in the window manager's title bar: the title
// in the desktop's bold title face, and room for the icon and the buttons beside it.
int title_width(const QString& title);
// Widens a window of fixed size that is narrower than its title needs; its height and the places
// of its controls stay.
void fit_title(QWidget* w);

// ---- Keys ----
int vb_key_code(const QKeyEvent* e);    // 0 for keys without a code
int vb_key_ascii(const QKeyEvent* e);   // character code (cp1252) of a typed key, -1 none
int vb_shift(Qt::KeyboardModifiers m);  // 1 Shift + 2 Ctrl + 4 Alt
int vb_button(Qt::MouseButton b);       // 1 left, 2 right, 4 middle
int vb_buttons(Qt::MouseButtons b);     // sum of the pressed buttons

// ---- Focus between the controls of a window ----
// GotFocus and LostFocus follow the keyboard focus from one control of a window to another. A
// window that loses the activation and gets it back (a message box came and went, a popup menu
// opened and closed, the user looked at another window) moves no focus between its controls:
// the control that keeps its window's focus raises neither event then. So a question asked from
// GotFocus does not come back through the focus that closing it gives back. On an activation a
// control raises GotFocus only when the focus within its window moved meanwhile (from code, or on
// the window's first showing); the control that had it raises its LostFocus first. A window that
// hides ends its control's focus (LostFocus), so its next showing raises GotFocus again.
class FocusEvents {
  public:
    virtual ~FocusEvents() = default;
    Event<> GotFocus, LostFocus;
};
// Whether a focus-in or focus-out of the control is to be raised as GotFocus or LostFocus; they
// keep the record of the control of each window that was told last.
bool focus_in_raises(QWidget* ctl, Qt::FocusReason reason);
bool focus_out_raises(QWidget* ctl, Qt::FocusReason reason);

// ---- The common part of every wrapper ----
// Focus, mouse and key events, and the Tag. KeyDown(key, shift) may set key to 0 to drop the key;
// KeyPress(ascii) may replace the character code or drop it (0) before the control sees it.
template <class W>
class Ctl : public W, public FocusEvents {
  public:
    template <class... Args>
    explicit Ctl(Args&&... args) : W(std::forward<Args>(args)...) {
        // MouseMove is raised while the mouse merely passes over the control, too.
        this->setMouseTracking(true);
    }

    std::string Tag() const { return ctl_tag(this); }
    void SetTag(const std::string& t) { set_ctl_tag(this, t); }
    std::string Name() const { return ctl_name(this); }

    Event<int, int, double, double> MouseDown, MouseUp, MouseMove;  // button(s), shift, x, y
    Event<int&, int> KeyDown, KeyUp;
    Event<int&> KeyPress;

  protected:
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        if (focus_in_raises(this, e->reason())) GotFocus();
    }
    void focusOutEvent(QFocusEvent* e) override {
        W::focusOutEvent(e);
        if (focus_out_raises(this, e->reason())) LostFocus();
    }
    void mousePressEvent(QMouseEvent* e) override {
        W::mousePressEvent(e);
        MouseDown(vb_button(e->button()), vb_shift(e->modifiers()), pos_x(e), pos_y(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        W::mouseReleaseEvent(e);
        MouseUp(vb_button(e->button()), vb_shift(e->modifiers()), pos_x(e), pos_y(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        W::mouseMoveEvent(e);
        MouseMove(vb_buttons(e->buttons()), vb_shift(e->modifiers()), pos_x(e), pos_y(e));
    }
    void keyPressEvent(QKeyEvent* e) override {
        int code = vb_key_code(e);
        if (code != 0 && KeyDown) {
            int k = code;
            KeyDown(k, vb_shift(e->modifiers()));
            if (k == 0) {
                e->accept();
                return;
            }
        }
        int ascii = vb_key_ascii(e);
        if (ascii >= 0 && KeyPress) {
            int a = ascii;
            KeyPress(a);
            if (a == 0) {
                e->accept();
                return;
            }
            if (a != ascii) {
                QKeyEvent repl = replacement_key(a, e);
                W::keyPressEvent(&repl);
                e->setAccepted(repl.isAccepted());
                return;
            }
        }
        W::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        W::keyReleaseEvent(e);
        int code = vb_key_code(e);
        if (code != 0 && !e->isAutoRepeat()) {
            int k = code;
            KeyUp(k, vb_shift(e->modifiers()));
        }
    }
    static double pos_x(const QMouseEvent* e) { return e->position().x() * twips_per_pixel; }
    static double pos_y(const QMouseEvent* e) { return e->position().y() * twips_per_pixel; }

  private:
    static QKeyEvent replacement_key(int ascii, const QKeyEvent* orig);
};

// The key event a KeyPress handler's replacement character stands for.
QKeyEvent key_event_for_ascii(int ascii, const QKeyEvent* orig);
template <class W>
QKeyEvent Ctl<W>::replacement_key(int ascii, const QKeyEvent* orig) {
    return key_event_for_ascii(ascii, orig);
}

// A control with a caption (label, frame, button, check box, option button).
template <class W>
class CaptionCtl : public Ctl<W> {
  public:
    using Ctl<W>::Ctl;
    std::string Caption() const { return ctl_caption(this); }
    void SetCaption(const std::string& s) { set_ctl_caption(this, s); }
};

// ---- Label ----
class Label : public CaptionCtl<QLabel> {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr, const char* name = nullptr);
    int Alignment() const;  // 0 left, 1 right, 2 centre
    void SetAlignment(int a);
    Event<> Click, DblClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// ---- Frame (a container with a caption; children are placed relative to it) ----
class Frame : public CaptionCtl<QGroupBox> {
    Q_OBJECT
  public:
    explicit Frame(QWidget* parent = nullptr, const char* name = nullptr);
    Event<> Click;

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// ---- Command button ----
class CommandButton : public CaptionCtl<QPushButton> {
    Q_OBJECT
  public:
    explicit CommandButton(QWidget* parent = nullptr, const char* name = nullptr);
    // The window's default button (Return presses it) / cancel button (Escape presses it), when
    // the control that has the focus lets the key pass. Set once the button is in its window.
    void SetDefault(bool on);
    void SetCancel(bool on);
    // Presses the button from code (raises Click when enabled), as Value = True does.
    void Press();
    Event<> Click;
};

// ---- Check box: Value 0 clear, 1 ticked, 2 grey ----
// Setting Value from code to a different value raises Click once; the user's click toggles
// between 0 and 1 (a grey box becomes 0) and raises Click.
class CheckBox : public CaptionCtl<QCheckBox> {
    Q_OBJECT
  public:
    explicit CheckBox(QWidget* parent = nullptr, const char* name = nullptr);
    int Value() const;
    void SetValue(int v);
    Event<> Click;

  protected:
    void nextCheckState() override;
};

// ---- Option button ----
// Buttons with the same parent form a group: selecting one clears the others. Setting Value true
// from code raises Click (also when it was already selected, as the user's click does); setting
// it false raises nothing.
class OptionButton : public CaptionCtl<QRadioButton> {
    Q_OBJECT
  public:
    explicit OptionButton(QWidget* parent = nullptr, const char* name = nullptr);
    bool Value() const;
    void SetValue(bool v);
    Event<> Click;

  protected:
    void nextCheckState() override;

  private:
    void clear_siblings();
};

// An option button array (`Farbe`(0..5), `Massstab_akt`(0..2)): Click(index) for any member.
// Add takes over the button's own Click.
class OptionGroup {
  public:
    OptionGroup() = default;
    OptionGroup(const OptionGroup&) = delete;
    OptionGroup& operator=(const OptionGroup&) = delete;
    int Add(OptionButton* b);  // returns its index
    OptionButton* operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(items_.size()); }
    int Value() const;     // index of the selected button, -1 none
    void SetValue(int i);  // selects button i (raises Click(i)); -1 clears all without events
    Event<int> Click;

  private:
    std::vector<OptionButton*> items_;
};

// ---- Text box (one line) ----
// Change is raised for every change of the text, typed or set from code (not for setting the
// same text). KeyPress sees each typed character first (see Ctl).
class TextBox : public Ctl<QLineEdit> {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr, const char* name = nullptr);
    std::string Text() const;
    void SetText(const std::string& s);
    int SelStart() const;
    void SetSelStart(int n);  // places the caret, clears the selection
    int SelLength() const;
    void SetSelLength(int n);  // selects n characters from SelStart
    std::string SelText() const;
    void SetSelText(const std::string& s);  // replaces the selection (or inserts at the caret)
    int MaxLength() const;                  // 0 = no limit
    void SetMaxLength(int n);
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool on) { setReadOnly(on); }
    int Alignment() const;  // 0 left, 1 right, 2 centre
    void SetAlignment(int a);
    void SetBorder(bool on) { setFrame(on); }
    Event<> Change, Click, DblClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// ---- Entries of list and combo boxes (shared rules) ----
// Sorted lists insert each new entry at its place by a comparison of the texts without regard to
// case (an entry equal to existing ones goes after them); AddItem with an explicit index puts it
// there. NewIndex is the index of the entry added last. ItemData travels with its entry.
int list_compare_nocase(std::string_view a, std::string_view b);
// The character a sorted list compares in place of c (its lower case).
unsigned char list_fold_char(unsigned char c);

// ---- Drop-down combo box ----
// Style 0: drop-down combo (editable text), 2: drop-down list. ListIndex -1 = no entry chosen.
// Setting ListIndex to another value raises Click once; the user's choice raises Click (also the
// same entry again). Adding, removing and clearing entries raise nothing; the chosen entry stays
// chosen when entries are inserted before it, and removing it leaves ListIndex -1.
class ComboBox : public Ctl<QComboBox> {
    Q_OBJECT
  public:
    explicit ComboBox(QWidget* parent = nullptr, const char* name = nullptr, int style = 2);
    ~ComboBox() override;
    int Style() const { return style_; }
    void SetStyle(int style);
    void AddItem(const std::string& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    std::string List(int i) const;
    void SetList(int i, const std::string& text);
    int32_t ItemData(int i) const;
    void SetItemData(int i, int32_t d);
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int i);
    int NewIndex() const { return new_index_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
    // Style 0: the edit text (Change when it changes). Style 2: the chosen entry's text; setting
    // it chooses the first entry of that text (case ignored), as the user's choice would.
    std::string Text() const;
    void SetText(const std::string& s);
    Event<> Click, Change, DropDown;

  protected:
    void showPopup() override;

  private:
    void set_index_quiet(int i);
    void text_watch();
    int style_ = 2;
    bool sorted_ = false;
    int new_index_ = -1;
    // The chosen entry's text as last read, for entry text_index_ of watched_model_.
    mutable std::string text_;
    mutable int text_index_ = -1;
    mutable bool text_known_ = false;
    QPointer<QAbstractItemModel> watched_model_;  // the entries whose changes forget text_
};

// ---- List box ----
// MultiSelect 0: one entry (ListIndex); 1 simple and 2 extended: several entries (Selected).
// Changes of ListIndex or Selected, from code or by the user, raise Click once each.
class ListBox : public Ctl<QListWidget> {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr, const char* name = nullptr);
    void AddItem(const std::string& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    std::string List(int i) const;
    void SetList(int i, const std::string& text);
    int32_t ItemData(int i) const;
    void SetItemData(int i, int32_t d);
    int ListIndex() const;
    void SetListIndex(int i);
    int NewIndex() const { return new_index_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
    int MultiSelect() const { return multi_; }
    void SetMultiSelect(int m);
    bool Selected(int i) const;
    void SetSelected(int i, bool on);
    int SelCount() const;
    int TopIndex() const;  // first visible entry
    void SetTopIndex(int i);
    std::string Text() const;  // text of the ListIndex entry
    Event<> Click, DblClick;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    struct Snap {
        int row;
        unsigned sel;
    };
    Snap snap() const { return {ListIndex(), sel_serial_}; }
    void click_if_changed(Snap before);
    unsigned sel_serial_ = 0;
    bool sorted_ = false;
    int new_index_ = -1;
    int multi_ = 0;
};

// ---- Scroll bar ----
// Change: the value changed by code, an arrow or page click, or at the end of a drag of the thumb;
// Scroll: the thumb is being dragged. Value is kept within Min..Max.
class ScrollBar : public Ctl<QScrollBar> {
    Q_OBJECT
  public:
    explicit ScrollBar(Qt::Orientation o, QWidget* parent = nullptr, const char* name = nullptr);
    int Min() const { return minimum(); }
    void SetMin(int v);
    int Max() const { return maximum(); }
    void SetMax(int v);
    int Value() const { return value(); }
    void SetValue(int v);
    int SmallChange() const { return singleStep(); }
    void SetSmallChange(int v) { setSingleStep(v); }
    int LargeChange() const { return pageStep(); }
    void SetLargeChange(int v) { setPageStep(v); }
    Event<> Change, Scroll;

  protected:
    // The arrow keys step as the arrows do: right and down add, left and up subtract (Qt's
    // horizontal bar turns left and right round).
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int drag_start_ = 0;
};
inline ScrollBar* new_hscroll(QWidget* parent, const char* name) {
    return new ScrollBar(Qt::Horizontal, parent, name);
}
inline ScrollBar* new_vscroll(QWidget* parent, const char* name) {
    return new ScrollBar(Qt::Vertical, parent, name);
}

// ---- Timer ----
// Tick every Interval ms while Enabled and Interval > 0 (the Timer event of the window).
class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr, const char* name = nullptr, int interval_ms = 0);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    std::string Tag() const { return ctl_tag(this); }
    void SetTag(const std::string& t) { set_ctl_tag(this, t); }
    Event<> Tick;

  private:
    void apply();
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

// ---- Menu entries ----
// A menu (submenu) or entry with its name, tag, caption (cp1252, "&" marks the access key) and
// shortcut; entries get their Click from QAction::triggered.
QMenu* menu_add(QWidget* parent_menu_or_bar, const char* name, const std::string& tag,
                const std::string& caption);
QAction* menu_entry(QMenu* menu, const char* name, const std::string& tag,
                    const std::string& caption, const QKeySequence& key = {});
QAction* menu_separator(QMenu* menu);
