// The evaluation box of the Edit Track frame: a picture box used as text output. Text is printed
// line by line; a line has columns counted in character widths of the box's font (the label at
// column 1, values at 25 and 40): a column the text has already passed moves to the next line.
// Parts of a line or a whole line can carry a yellow highlight drawn behind the text.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

class AuswBox : public QWidget {
    Q_OBJECT
  public:
    explicit AuswBox(QWidget* parent = nullptr, const char* name = nullptr);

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
    std::vector<Line> lines_;
    bool open_ = false;  // the last line is still being printed
    int pending_mark_ = 0;
};
