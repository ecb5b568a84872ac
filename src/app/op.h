// The operation window `op` runs every long operation of the program; the result window `op2`
// shows its outcome. A requester writes an operation code into op's label `akt` (op_request does
// all three steps: code, op2, modal op). op's dispatcher starts the operation once op is shown,
// and ignores any later activation while `akt` is "" or "OK", so an operation that opens and
// closes a dialog is never started twice.
#pragma once
#include <QDialog>
#include <QImage>
#include <cstdint>
#include <string>

#include "app/services.h"
#include "platform/controls.h"

// Inner width and height of op's face in twips, taken at the start of each operation: the full
// extent of a progress bar.
extern int32_t op_bar_width;
extern int32_t op_bar_height;
// Designed height of op2 in twips (taken when op2 is created).
extern float op2_height;

// State of the progress ring between calls: the ring's geometry (pixels of the face) and whether
// its first quarter is already drawn.
struct RingState {
    double cx = 0, cy = 0, radius = 0;
    bool first_quarter = false;
};
// Draws the ring progress for the fraction done f onto 'face' in 'colour': a filled sector of
// the flat ellipse (vertical semi-axis 0.2 x radius) that grows clockwise from 12 o'clock.
// Sectors accumulate on the face; f <= 0.01 draws nothing; f is limited to 1.
void progress_ring_draw(QImage& face, RingState& ring, double f, QRgb colour);

class op : public QDialog {
    Q_OBJECT
  public:
    explicit op(QWidget* parent = nullptr);

    TextBox* anz = nullptr;          // progress text written by the running operation
    CommandButton* Abbr = nullptr;   // Cancel (Esc): sets abort_requested
    CommandButton* Dummy = nullptr;  // holds the focus while an operation runs
    Label* akt = nullptr;            // the operation code
    // Time (mono_ms) of the last progress-bar update of a file operation; 0 = none yet.
    int64_t bar_time = 0;
    // The face: what is drawn stays until the dispatcher clears it.
    QImage face;
    RingState ring;

    // The dispatcher (activation of op). Public so that a window that gives op the focus back
    // can call it; it does nothing while `akt` is "" or "OK".
    void Form_Activate();
    // Ring progress, fraction done f (receiver transfers).
    void progress_ring(double f);
    // Filled bar from the left over 'fraction' of the face, then lets events run.
    void progress_bar(double fraction);
    // The same at most once a second (file operations): redraws only when a second has passed
    // since bar_time, then stores the new time.
    void progress_bar_paced(double fraction);
    // Fills the face and clears it.
    void face_fill();
    void face_clear();
    // Code text in `akt`, as stored text.
    std::string akt_text() const;
    void set_akt(const std::string& code);
    void Abbr_Click();
    // The three letters of the operation that runs now ("" between operations).
    const std::string& running_code() const { return running_; }
    // Where the progress text has its light cyan ground over the face: behind its text only
    // (empty without a text), so that the ring and the bar show beside it.
    QRect text_ground() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    // op ends with its operation only (Esc is the Cancel button).
    void reject() override {}

  private:
    bool dispatching_ = false;
    std::string running_;
};

class op2 : public QDialog {
    Q_OBJECT
  public:
    explicit op2(QWidget* parent = nullptr);

    CommandButton* OK = nullptr;
    Label* anz = nullptr;   // one-line result
    Label* anz2 = nullptr;  // optional second line (op2 enlarged to 1.7 times its height)

    void set_anz(const std::string& s);
    void set_anz2(const std::string& s);
    std::string anz_text() const;
    std::string anz2_text() const;
    // Height in twips (op2_height for one line; op2_height x 1.7 shows anz2).
    void set_height_twips(double h);
    // Shows the second result line and enlarges the window to show it. A second line that comes
    // while one is shown (the routes after the waypoints, then the PC clock) goes below it.
    void show_second_line(const std::string& s);
    // Closing: hides op2 and clears last_op_kind.
    void OK_Click();
    // A mouse movement over the face (0) or over anz (1) at time now_ms: a second one within 1 s
    // closes op2. Movements with a button held (a click, a drag) are not counted.
    void mouse_moved(int which, int64_t now_ms);

  protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    // Esc that no control of the window op2 belongs to took closes op2 as its OK does.
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Sizes op2 to its texts: a result wider than its line widens the window to the left (its
    // right edge stays by the main window's), up to the screen's width; beyond that the line
    // wraps and op2 grows in height, as it does for each further line of anz2.
    void fit();
    int64_t last_move_[2] = {-1, -1};
    double height_twips_ = 432;
};

// The two windows, created on first use (and kept for the whole run).
class op* op();
class op2* op2();
