// The evaluation box of the Edit Track frame: a picture box used as text output. Text is printed
// line by line; a line has columns counted in character widths of the box's font (the label at
// column 1, values at 25 and 40): a column the text has already passed moves to the next line.
// Parts of a line or a whole line can carry a yellow highlight drawn behind the text.
#pragma once
#include <QFontMetrics>
#include <QWidget>
#include <string>
#include <vector>

class AuswBox : public QWidget {
    Q_OBJECT
  public:
    explicit AuswBox(QWidget* parent = nullptr, const char* name = nullptr);
    // The most lines an evaluation prints: a range with pauses, a point without time, speeds,
    // altitudes, slope and area.
    static constexpr int lines_max = 14;

    // Empties the box; the print position goes to the top left.
    void Cls();
    // Prints text at the print position.
    void Print(const std::string& cp1252);
    // Moves the print position to column c (from 1).
    void Col(int c);
    // Ends the line (an empty line when nothing was printed on it).
    void EndLine();
    // Highlights the next n characters printed / the current line across the whole box.
    void HighlightNext(int n);
    void HighlightLine();

    // What the box shows: its lines, columns filled with blanks.
    std::vector<std::string> Lines() const;
    std::string Text() const;  // the lines joined with "\n"
    bool LineHighlighted(int line) const;
    // The highlighted characters of a line ("" when none).
    std::string Highlighted(int line) const;
    // The room the printed lines take in the box's font: the widest line and all lines' height.
    QSize TextExtent() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    struct Piece {
        int col;  // 0-based column of its first character
        std::string text;
    };
    struct Span {
        int from, len;
    };
    struct Line {
        std::vector<Piece> pieces;
        std::vector<Span> marks;
        bool whole = false;
        int length() const;
    };
    Line& cur();
    // Where each piece of a line starts: at its column, or a blank after the text before it when
    // that text reaches past the column; the line's end is the last value.
    std::vector<int> piece_places(const Line& l, const QFontMetrics& fm) const;
    std::vector<Line> lines_;
    bool open_ = false;  // the last line is still being printed
    int pending_mark_ = 0;
};
