// A new route along a marked range of the track: the dialog T_to_R that asks for its parameters,
// the dialog T_to_R2 that offers what to do with a route longer than the receiver holds, and the
// operation "T_R" that builds it (the procedure T_to_R, declared in routes/services.h).
//
// The route points are placed greedily: from each route point the next one goes as far along the
// range as the track allows while every track point in between stays within the maximum distance
// D of the leg (measured by leg_abstand in distance units). With "W" waypoints of the list lying
// within D of the range are used where their leg keeps to the corridor; elsewhere new waypoints
// are made on track points, named from a first name counted up. A route longer than
// limit_route_points is kept, split into routes that share their end points, built again with a
// larger distance, or discarded. The leg speeds come from the times of the route points.
//
// A run refuses (with a message, changing nothing) a range that is not marked, a negative
// distance and a route-point limit below 2. A cancel or a discard leaves the waypoints, their
// marks in the main list and the routes as they were before the run.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"

class T_to_R : public QDialog {
    Q_OBJECT
  public:
    explicit T_to_R(QWidget* parent = nullptr);
    Label* Label3 = nullptr;
    TextBox* Rounam = nullptr;  // route name
    Label* Label1 = nullptr;
    TextBox* limit = nullptr;  // maximum distance from the track, distance units
    Label* einh = nullptr;     // the unit name
    Label* Label_nam = nullptr;
    TextBox* nam = nullptr;  // first name of the new waypoints; "" after Cancel
    Frame* Frame1 = nullptr;
    OptionButton* erzeug[2] = {};  // 0 existing waypoints too ("W"), 1 only new ones
    OptionGroup erzeug_grp;
    CommandButton* OK = nullptr;
    CommandButton* Abbr = nullptr;

    void OK_Click();
    void Abbr_Click();
};

class T_to_R2 : public QDialog {
    Q_OBJECT
  public:
    explicit T_to_R2(QWidget* parent = nullptr);
    Label* anw = nullptr;
    OptionButton* akt[4] = {};  // 0 keep, 1 split, 2 larger distance, 3 discard
    OptionGroup akt_grp;
    CommandButton* OK = nullptr;

    void OK_Click();
};

// The two dialogs, created on first use and kept (hidden) so the last choice stays selected.
class T_to_R& T_to_R_form();
class T_to_R2& T_to_R2_form();
// Drops both (tests).
void T_to_R_forms_reset();

// ---- Pure parts ----
// The parameter text of "T_R": an optional "W", the distance ("." decimal point), a blank, the
// route name.
struct TtoRParams {
    bool reuse = false;
    float dist = 0;
    std::string name;
};
TtoRParams T_to_R_params(std::string text);

// Number of routes a split into routes of at most 'limit' points (sharing their end points)
// gives for n points: Fix((n - 1) / (limit - 1) + 0.999). limit must be 2 or more.
int32_t T_to_R_split_count(int32_t n, int32_t limit);
// The split itself: the entries of the point and speed lists of one route (without "$") become
// the lists of each part; the first point of every further part is the last of the part before,
// with the speed entry "".
struct RouteLists {
    std::vector<std::string> points, speeds;
};
std::vector<RouteLists> T_to_R_split(const RouteLists& all, int32_t limit);
// The name of part k (2, 3, ...) of a route: the name, "-" and k, cut to 16 characters.
std::string T_to_R_part_name(const std::string& name, int32_t k);
