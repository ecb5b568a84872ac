// Time marks, milestones and the texts of the route legs and waypoint labels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime.h"
#include "render/draw_marks.h"
#include "render/label_texts.h"
#include "tracks/track_store.h"

namespace {
// Points and their local clock times in step: clock[i] belongs to pts[i], and the walk under test
// takes both. Fill it only through at(), which appends to the two vectors together.
struct Walk {
    std::vector<TrackPoint> pts;
    std::vector<int64_t> clock;
    // A point at local clock time h:m on day 'day' (days since 1899-12-30).
    void at(int h, int m, int16_t pause = 0, int16_t section = 0, int day = 46370) {
        TrackPoint p;
        // The sum needs 64 bits: 46370 days are 4006368000 s, beyond the range of int32_t. Counted
        // from day 32873 on, as the points store it, 1166140800 s remain and fit.
        const int64_t s = static_cast<int64_t>(day) * 86400 + h * 3600 + m * 60;
        p.time = static_cast<int32_t>(s - 32873LL * 86400);
        p.pause = pause;
        p.section = section;
        pts.push_back(p);
        clock.push_back(s);
    }
    void every_minute(int h0, int m0, int h1, int m1) {
        for (int t = h0 * 60 + m0; t <= h1 * 60 + m1; ++t) at(t / 60, t % 60);
    }
    // Every point counts as inside the drawing here. The second texts are appended to *seconds, so
    // a caller using the same vector twice has to clear it in between.
    std::vector<std::string> marks(int mode, double interval, bool printing = false,
                                   std::vector<std::string>* seconds = nullptr) {
        std::vector<char> inside(pts.size(), 1);
        auto got = time_marks_walk(pts, static_cast<int32_t>(pts.size()) - 1, clock, inside,
                                   TimeMarkOptions{mode, interval, printing});
        std::vector<std::string> out;
        for (auto& m : got) {
            out.push_back(m.text);
            if (seconds) seconds->push_back(m.second);
        }
        return out;
    }
};

// legs[i] is the distance in km from point i to point i + 1. The points are one minute apart, so a
// leg of 0.5 km means 30 km/h.
std::vector<std::string> miles(const std::vector<float>& legs, double interval, bool decimals,
                               bool speed = false, std::vector<std::string>* second = nullptr) {
    std::vector<TrackPoint> pts(legs.size() + 1);
    for (size_t i = 0; i < pts.size(); ++i) pts[i].time = 1000000 + static_cast<int32_t>(i) * 60;
    // The leading 0 shifts the legs so that l[i] is the one ending at point i, as the walk
    // expects; the first point has none before it.
    std::vector<float> l{0};
    l.insert(l.end(), legs.begin(), legs.end());
    std::vector<char> inside(pts.size(), 1);
    MilestoneOptions o;
    o.interval = interval;
    o.decimals = decimals;
    o.speed = speed;
    std::vector<std::string> out;
    for (auto& m : milestones_walk(pts, static_cast<int32_t>(pts.size()) - 1, l, inside, o)) {
        out.push_back(m.text);
        if (second) second->push_back(m.second);
    }
    return out;
}
}  // namespace

TEST(TimeMarks, IntervalMarksTheRoundTimesAndBothEnds) {
    Walk w;
    w.every_minute(10, 7, 11, 12);
    EXPECT_EQ(w.marks(0, 30), (std::vector<std::string>{"10:07", "10:30", "11:00", "11:12"}));
}

// A pause of -1 marks the first point after a break. The points on both sides, 10:41 and 12:05,
// get marks although neither is a round time, and the round times within the break have no point
// to stand on.
TEST(TimeMarks, BreakShowsTheLastTimeBeforeAndTheFirstAfter) {
    Walk w;
    w.every_minute(10, 7, 10, 41);
    w.at(12, 5, -1);
    w.every_minute(12, 6, 12, 20);
    EXPECT_EQ(w.marks(0, 30),
              (std::vector<std::string>{"10:07", "10:30", "10:41", "12:05", "12:20"}));
}

TEST(TimeMarks, ElapsedTimesSkipOrCountThePause) {
    Walk w;
    w.every_minute(10, 0, 10, 25);
    w.at(10, 45, -1);
    w.every_minute(10, 46, 11, 10);
    // Mode 1 leaves out the 20 minutes of pause: 10:45 still counts as 0:25, so 0:30 falls on
    // 10:50 and the end at 11:10 on 0:50. Mode 3 counts them, giving 0:45 after the pause and 1:10
    // at the end, and marks both sides of it.
    EXPECT_EQ(w.marks(1, 30), (std::vector<std::string>{"0:00", "0:30", "0:50"}));
    EXPECT_EQ(w.marks(3, 30), (std::vector<std::string>{"0:00", "0:25", "0:45", "1:00", "1:10"}));
}

// The day of the month is given as second text only when printing; otherwise each mark still has a
// second text, but an empty one.
TEST(TimeMarks, PrintedClockTimesOverTwoDaysCarryTheDay) {
    Walk w;
    for (int m = 50; m < 60; m += 10) w.at(23, m);
    for (int m = 0; m <= 20; m += 10) w.at(0, m, 0, 0, 46371);
    std::vector<std::string> days;
    EXPECT_EQ(w.marks(0, 30, true, &days),
              (std::vector<std::string>{"23:50", "00:00", "00:20"}));
    EXPECT_EQ(days, (std::vector<std::string>{"14", "15", "15"}));
    days.clear();
    w.marks(0, 30, false, &days);
    EXPECT_EQ(days, (std::vector<std::string>{"", "", ""}));
}

TEST(TimeMarks, PointsWithoutTimeAndOutsideTheDrawingGetNoMark) {
    Walk w;
    w.every_minute(10, 0, 10, 40);
    w.pts[30].time = 0;  // 10:30 has no time: 10:31 takes the mark
    std::vector<char> inside(w.pts.size(), 1);
    // The last point would get the end mark at 10:40, but lies outside the drawing. The mark of
    // point 31 still reads 10:30, the round time it stands for, not its own.
    inside[40] = 0;
    auto got = time_marks_walk(w.pts, 40, w.clock, inside, TimeMarkOptions{0, 30, false});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (TrackMark{0, "10:00", ""}));
    EXPECT_EQ(got[1], (TrackMark{31, "10:30", ""}));
}

TEST(Milestones, WholeIntervalsThenTheExactEnd) {
    EXPECT_EQ(miles({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 1, false),
              (std::vector<std::string>{"0 km", "1", "2", "3", "3.5 km"}));
}

// 13 legs of 0.25 km and one of 0.22 km make 3.47 km. The end takes one decimal more than the
// milestones, since it seldom falls on a multiple of the interval.
TEST(Milestones, DecimalIntervalsShowOneDecimalMore) {
    std::vector<float> legs(13, 0.25f);
    legs.push_back(0.22f);
    EXPECT_EQ(miles(legs, 0.5, true), (std::vector<std::string>{"0.0 km", "0.5", "1.0", "1.5",
                                                                 "2.0", "2.5", "3.0", "3.47 km"}));
}

// The second leg runs from 0.5 to 2.8 km and passes 1 and 2 at once. Both would stand at the same
// point, so only 2 is kept.
TEST(Milestones, ALegPassingTwoMilestonesGivesTheFartherOne) {
    EXPECT_EQ(miles({0.5f, 2.3f, 0.1f}, 1, false),
              (std::vector<std::string>{"0 km", "2", "2.9 km"}));
}

TEST(Milestones, SpeedSinceThePreviousMilestone) {
    std::vector<std::string> speeds;
    miles({0.5f, 0.5f, 0.1f}, 1, false, true, &speeds);
    // The first kilometre takes two minutes, hence 30 km/h; the last 0.1 km takes one, hence 6.0
    // km/h. The start has no milestone before it and no speed.
    EXPECT_EQ(speeds, (std::vector<std::string>{"", "30 km/h", "6.0 km/h"}));
}

// Counting up to 0.5 km in steps of 1e-30 would never finish, so the walk must reach the last
// milestone of a leg directly. An interval of 0 gives no marks at all.
TEST(Milestones, TinyIntervalsStillEnd) {
    auto got = miles({0.5f, 0.5f}, 1e-30, true);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got.back(), "1.00 km");
    EXPECT_TRUE(miles({0.5f}, 0, false).empty());
}

TEST(Milestones, SectionStartsCountFromZeroAgain) {
    std::vector<TrackPoint> pts(6);
    pts[3].section = 1;
    // The 5.0 km leg leads into the point that starts the new section and belongs to neither sum:
    // each section ends at 0.6 + 0.6 = 1.2 km.
    std::vector<float> legs{0, 0.6f, 0.6f, 5.0f, 0.6f, 0.6f};
    std::vector<char> inside(6, 1);
    MilestoneOptions o;
    std::vector<std::string> got;
    for (auto& m : milestones_walk(pts, 5, legs, inside, o)) got.push_back(m.text);
    EXPECT_EQ(got, (std::vector<std::string>{"0 km", "1.2 km", "0 km", "1.2 km"}));
}

TEST(TimeMarkField, TakesOnlyNumbers) {
    EXPECT_TRUE(zeit_feld_key_ok("3", '0'));
    EXPECT_TRUE(zeit_feld_key_ok("3", ','));
    EXPECT_FALSE(zeit_feld_key_ok("3.", '.'));
    EXPECT_FALSE(zeit_feld_key_ok("3", 'x'));
    EXPECT_FALSE(zeit_feld_key_ok("", '-'));
    // Backspace arrives as a character too and has to pass, or the field could not be corrected.
    EXPECT_TRUE(zeit_feld_key_ok("12", '\b'));
}

TEST(RouteLabels, LegLabelHoldsDurationDistanceAndCorrectedBearing) {
    RouteLabelOptions o{true, true, true, false, false};
    RouteLabelRun run;
    // 1.25 km at 3 km/h is 25 minutes.
    RouteLegTexts t = route_leg_texts(o, run, 1.25f, 45, "3", "", "", 1000, 1000, "km", "km/h");
    // The degree sign is the single byte B0. A hex digit placed directly after the escape in the
    // literal would be read as part of it.
    EXPECT_EQ(t.a, "0:25 1.25km 045\xB0");
    EXPECT_EQ(t.b, "3.0 km/h");
    EXPECT_EQ(t.c, "");
    // A correction of 10 on a leg heading 355 degrees shows 005.
    t = route_leg_texts(o, run, 12.5f, 355, "", "10", "", 1000, 1000, "km", "km/h");
    EXPECT_EQ(t.a, "12.5km 005\xB0");
}

TEST(RouteLabels, SumsStopAtALegWithoutSpeed) {
    RouteLabelOptions o{true, true, false, true, true};
    RouteLabelRun run;
    RouteLegTexts t = route_leg_texts(o, run, 10, 90, "10", "", "bridge", 1000, 1000, "km", "km/h");
    EXPECT_EQ(t.c, "1:00 10.0km");
    EXPECT_EQ(t.b, "bridge");
    t = route_leg_texts(o, run, 5, 90, "0", "", "", 1000, 1000, "km", "km/h");
    // A leg without speed has no duration, so the time sum would be too short from here on. It
    // stays away even when the next leg has a speed again, while the distance goes on: 10 + 5 + 5
    // = 20 km.
    EXPECT_EQ(t.c, "15.0km");
    t = route_leg_texts(o, run, 5, 90, "10", "", "", 1000, 1000, "km", "km/h");
    EXPECT_EQ(t.c, "20.0km");
    EXPECT_TRUE(run.any_speed);
    RouteLabelOptions speed_text{true, false, true, false, true};
    RouteLabelRun r2;
    t = route_leg_texts(speed_text, r2, 10, 0, "20", "", "ferry", 1000, 1609.344, "km", "mph");
    // The speed text is in km/h and only the display uses the unit: 20 / 1.609344 = 12.4 mph.
    EXPECT_EQ(t.b, "12.4 mph\tferry");
}

// A tab separates the two lines of the text. Alone, a description or a coordinate pair is spread
// over both. Together, the coordinates fill the first line and the description is cut to 16
// characters; with a date it stays whole and the date takes the second line.
TEST(WaypointLabels, SecondTextFromDescriptionCoordinatesAndDate) {
    WaypLabelOptions descr;
    descr.descr = 1;
    WaypLabelOptions coords;
    coords.coords = 1;
    WaypLabelOptions both = descr;
    both.coords = 1;
    WaypLabelOptions dated = descr;
    dated.date = 1;
    WaypLabelOptions by_mode;
    by_mode.descr = 2;
    WaypLabelOptions paper = both;
    paper.print_only = 1;
    const std::string d = "abc defg hi jkl mnopq rstu";
    struct Case {
        const WaypLabelOptions* o;
        int16_t display;
        bool printing, degree;
        const char* date;
        const char* want;
    } cases[] = {
        {&descr, 0, false, false, "", "abc defg hi\tjkl mnopq rstu"},
        {&coords, 0, false, true, "", "N 48.00000\xB0\tE011.00000\xB0"},
        {&coords, 0, false, false, "", "32U 691875\t5320000"},
        {&both, 0, false, false, "", "32U 691875 5320000\tabc defg hi jkl "},
        {&dated, 0, false, false, "14.12.2026 10:00", "abc defg hi jkl mnopq rstu\t14.12.2026 10:00"},
        {&by_mode, 0, false, false, "", ""},
        {&by_mode, 2, false, false, "", "abc defg hi\tjkl mnopq rstu"},
        {&paper, 0, false, false, "", ""},
        {&paper, 0, true, false, "", "32U 691875 5320000\tabc defg hi jkl "},
    };
    for (const Case& c : cases) {
        bool degree = c.degree;
        // The easting or longitude is passed before the northing or latitude. Grid coordinates
        // keep that order in the label, but in degrees the latitude comes first.
        EXPECT_EQ(wayp_label_compose(d, c.display, c.printing, *c.o, degree ? "" : "32U",
                                     degree ? "E011.00000\xB0" : "691875",
                                     degree ? "N 48.00000\xB0" : "5320000", degree, c.date),
                  c.want);
    }
    WaypLabelOptions date_only;
    date_only.date = 1;
    EXPECT_EQ(wayp_label_compose("", 0, false, date_only, "", "", "", true, "14.12.2026"),
              "14.12.2026");
    EXPECT_EQ(wayp_label_compose("short", 0, false, dated, "", "", "", true, "14.12.2026"),
              "short \t14.12.2026");
}

TEST(WaypointLabels, FirstLineFromSymbolAndName) {
    WaypLabelOptions o;
    o.symbol = 1;
    // The padding after the symbol name is trimmed before the two are joined by one blank. If the
    // flag is false, the symbol name is left out even with the option set.
    EXPECT_EQ(wayp_label_name_of("Flag   ", true, "CAMP", 0, o), "Flag CAMP");
    EXPECT_EQ(wayp_label_name_of("Flag   ", false, "CAMP", 0, o), "CAMP");
    o.name = 2;
    EXPECT_EQ(wayp_label_name_of("Flag   ", true, "CAMP", 1, o), "Flag");
    o.symbol = 0;
    o.name = 0;
    EXPECT_EQ(wayp_label_name_of("Flag", true, "CAMP", 0, o), "");
}
