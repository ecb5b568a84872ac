// The chooser's rules as tables: entries, extensions, format order, recent files, buttons.
#include <gtest/gtest.h>

#include <set>

#include "files/selfil_rules.h"

TEST(SelfilRules, EntriesOfEachModeInTheStoredOrder) {
    // Wording and id go into one string, so a single comparison checks the order, the text and the
    // id of each row.
    auto texts = [](const std::vector<SelEntry>& v) {
        std::vector<std::string> t;
        for (const SelEntry& e : v) t.push_back(e.text + "#" + std::to_string(e.id));
        return t;
    };
    // The stored order " 4 1" puts OziExplorer (id 4) before Fugawi (id 1). The Pelmora rows come
    // first whatever the order says, and they carry id 0.
    EXPECT_EQ(texts(sel_entries("W_O", true, " 4 1", "none")),
              (std::vector<std::string>{"Pelmora Waypoints *.wp#0",
                                        "Pelmora Waypoints Backup *.wpb#0",
                                        "IMPORT Pelmora Text *.txt#0",
                                        "IMPORT OziExplorer *.wpt;*.rte#4",
                                        "IMPORT Fugawi Text *.txt#1"}));
    // With "corpscon" a further row follows the ordered ones in this mode. It has id 0, so it
    // holds no place in the stored order.
    EXPECT_EQ(texts(sel_entries("W_C", true, " 8", "corpscon")),
              (std::vector<std::string>{"Pelmora Waypoints *.wp#0", "EXPORT Pelmora Text *.txt#0",
                                        "EXPORT Atlas GIS *.bna#8",
                                        "EXPORT CORPSCON *.geo;*.utm#0"}));
    // Ids belong to the mode's own list: Atlas GIS is 8 when saving waypoints but 9 when opening
    // tracks. The "corpscon" argument adds no row here.
    EXPECT_EQ(texts(sel_entries("T_O", false, " 3 9", "corpscon")),
              (std::vector<std::string>{"Pelmora Track *.t#0", "IMPORT Pelmora Text *.txt#0",
                                        "IMPORT Garlink Track *.twp#3",
                                        "IMPORT Atlas GIS *.bna#9"}));
    // Id 9 yields a row when tracks are opened but none when they are saved, so the order " 5 9"
    // leaves only PCX5 after the Pelmora rows.
    EXPECT_EQ(texts(sel_entries("T_C", true, " 5 9", "none")),
              (std::vector<std::string>{"Pelmora Track *.t#0", "EXPORT Pelmora Text *.txt#0",
                                        "EXPORT PCX5 Track *.trk#5"}));
}

TEST(SelfilRules, ListTextsKeysAndExtensions) {
    // The list text widens the single blank before the patterns to four; the key and filter
    // functions below are given this wide form.
    EXPECT_EQ(sel_entry_list_text("IMPORT Gardown *.gd"), "IMPORT Gardown    *.gd");
    EXPECT_EQ(sel_format_key("IMPORT Gardown    *.gd"), "Gardown");
    // The backup entry gives the same key as the normal waypoint entry, so the key alone cannot
    // tell the two apart.
    EXPECT_EQ(sel_format_key("Pelmora Waypoints Backup    *.wpb"), "Waypoints");
    // The result is in the syntax of Qt's file dialogs: patterns in parentheses, separated by
    // blanks instead of semicolons.
    EXPECT_EQ(sel_entry_filter("IMPORT OziExplorer    *.wpt;*.rte"),
              "IMPORT OziExplorer (*.wpt *.rte)");
    // Without a third argument a name is kept if it already ends in one of the patterns, in upper
    // or lower case. Otherwise the first pattern's extension is added and nothing is taken away:
    // "/d/tour" with "*.wpt;*.rte" becomes "/d/tour.wpt", and the final dot of "/d/tour." stays.
    struct Row {
        const char *path, *patterns, *expect;
    } rows[] = {{"/d/tour.wp", "*.txt", "/d/tour.wp.txt"},
                {"/d/tour.wp", "*.wp", "/d/tour.wp"},
                {"/d/tour.RTE", "*.wpt;*.rte", "/d/tour.RTE"},
                {"/d/tour", "*.wpt;*.rte", "/d/tour.wpt"},
                {"/d/tour.", "*.gd", "/d/tour..gd"}};
    for (const Row& r : rows) EXPECT_EQ(sel_ext_complete(r.path, r.patterns), r.expect) << r.path;
    // With the extensions of the list's other formats: one of them gives way to the new one,
    // the longest first; any other name keeps its ending.
    const std::vector<std::string> others = {".wp", ".wpb", ".txt", ".gd", ".wpt", ".rte"};
    // An ending that already fits the new patterns stays, so hike.rte does not turn into hike.wpt.
    // The unknown ".trip" counts as part of the name, and so does ".wp" when nothing stands before
    // it, because replacing it would leave no name at all.
    Row replaced[] = {{"/d/hike.wp", "*.wpt;*.rte", "/d/hike.wpt"},
                      {"/d/hike.WPB", "*.wp", "/d/hike.wp"},
                      {"/d/hike.txt", "*.gd", "/d/hike.gd"},
                      {"/d/hike.rte", "*.wpt;*.rte", "/d/hike.rte"},
                      {"/d/hike.trip", "*.gd", "/d/hike.trip.gd"},
                      {"/d/.wp", "*.gd", "/d/.wp.gd"}};
    for (const Row& r : replaced)
        EXPECT_EQ(sel_ext_complete(r.path, r.patterns, others), r.expect) << r.path;
    // The check for existing files is passed in as a function, so a set of names stands in for the
    // disk.
    std::set<std::string> files = {"/m/a.jpg", "/m/b.bmp", "/m/b.jpg"};
    auto exists = [&](const std::string& f) { return files.count(f) > 0; };
    // A calibration file leads to its picture. For b both .bmp and .jpg exist and .bmp wins; for c
    // nothing exists, and the answer is still a name, with .gif. A path that does not end in .cal
    // comes back unchanged.
    EXPECT_EQ(sel_map_complete("/m/b.cal", exists), "/m/b.bmp");
    EXPECT_EQ(sel_map_complete("/m/a.CAL", exists), "/m/a.jpg");
    EXPECT_EQ(sel_map_complete("/m/c.cal", exists), "/m/c.gif");
    EXPECT_EQ(sel_map_complete("/m/a.jpg", exists), "/m/a.jpg");
}

TEST(SelfilRules, FormatOrderLoadAndStore) {
    EXPECT_EQ(sel_order_load("", 9), " 1 2 3 4 5 6 7 8 9");
    // Loading gives each id from 1 to the count exactly once. Here the second 3 is a repeat and 12
    // lies above 9, so both are dropped; 3 and 1 keep their order and the ids not named follow in
    // ascending order.
    EXPECT_EQ(sel_order_load(" 3 3 12 1", 9), " 3 1 2 4 5 6 7 8 9");
    // The count is 8 here, so 9 is out of range, just as the negative number is, and "x" is no
    // number. Only 8 is left to lead.
    EXPECT_EQ(sel_order_load(" 9 x -2 8", 8), " 8 1 2 3 4 5 6 7");
    // The list holds the ids by row, and the second argument is the chosen row. Row 3 has id 1,
    // which moves to the front; 4 and 2 keep their order and the zeros are left out.
    EXPECT_EQ(sel_order_value({0, 0, 4, 1, 2}, 3), " 1 4 2");
    EXPECT_EQ(sel_order_value({0, 0, 4, 1, 2}, 0), "");  // an own format leaves the order
}

TEST(SelfilRules, RecentFilesMoveToTheFrontWithoutGaps) {
    std::set<std::string> files = {"/a/1.wp", "/a/2.wp", "/a/3.wp", "/m/p.jpg", "/m/p.cal",
                                   "/b/x.wp", "/b/y.wp"};
    // Storing drops entries whose file does not exist, so the files of the loop further down must
    // be known here.
    for (int i = 4; i <= 12; ++i) files.insert("/a/" + std::to_string(i) + ".wp");
    auto exists = [&](const std::string& f) { return files.count(f) > 0; };
    SelRecent r{"/a/1.wp|Waypoints", "/a/2.wp|Waypoints", "/gone.wp|Waypoints", "/a/3.wp|Pelmora"};
    // The text after the bar is the format key. The file already stood in second place, so it
    // moves to the front instead of being listed twice.
    r = sel_recent_store(r, "/a/2.wp", "Waypoints", false, exists);
    EXPECT_EQ(r[0], "/a/2.wp|Waypoints");
    EXPECT_EQ(r[1], "/a/1.wp|Waypoints");
    EXPECT_EQ(r[2], "/a/3.wp|Pelmora");  // the vanished file left no gap
    EXPECT_EQ(r[3], "");
    // The same file in other case counts as the same.
    r = sel_recent_store(r, "/A/1.WP", "Waypoints", false, exists);
    // The entry takes the new spelling, and the older "/a/1.wp" is gone.
    EXPECT_EQ(r[0], "/A/1.WP|Waypoints");
    EXPECT_EQ(r[2], "/a/3.wp|Pelmora");
    // A ninth file pushes the oldest out.
    for (int i = 4; i <= 12; ++i)
        r = sel_recent_store(r, "/a/" + std::to_string(i) + ".wp", "Waypoints", false, exists);
    // There are eight places. After nine stores they hold 12 down to 5, so 4 has already dropped
    // out again.
    EXPECT_EQ(r[0], "/a/12.wp|Waypoints");
    EXPECT_EQ(r[7], "/a/5.wp|Waypoints");
    // Several files: each an entry, the last named first.
    r = sel_recent_store(r, "/b/x.wp|y.wp", "Waypoints", false, exists);
    EXPECT_EQ(r[0], "/b/y.wp|Waypoints");
    EXPECT_EQ(r[1], "/b/x.wp|Waypoints");
    // Maps: a picture and its calibration file are one entry.
    SelRecent m{"/m/p.jpg|maps"};
    // The fourth argument marks a map; with it p.cal replaces p.jpg although the extensions
    // differ.
    m = sel_recent_store(m, "/m/p.cal", "maps", true, exists);
    EXPECT_EQ(m[0], "/m/p.cal|maps");
    EXPECT_EQ(m[1], "");
    SelRecent f{"/m/p.jpg|maps", "/b/x.wp|maps", "/m/p.cal|maps"};
    // The third entry lies in /m like the first, so it goes and its place is left empty.
    f = sel_recent_folders_once(f);
    EXPECT_EQ(f[1], "/b/x.wp|maps");
    EXPECT_EQ(f[2], "");
    // The caller decides what fits; a limit of 16 characters takes the place of a measured width.
    auto fits16 = [](const std::string& s) { return s.size() <= 16; };
    // Whole folders are cut from the front. "...tracks/file.wp" would have 17 characters, one too
    // many, so only the file name is left behind the dots.
    EXPECT_EQ(sel_shorten("/home/user/tracks/file.wp", fits16), "...file.wp");
    EXPECT_EQ(sel_shorten("/a/b.wp", fits16), "/a/b.wp");
}

TEST(SelfilRules, OptionLetters) {
    // The boxes are waypoints, only marked waypoints, routes, only marked routes, and last the one
    // that gives "B" for tracks. "Only marked" adds an M behind its letter; button 2 adds A and
    // button 3 adds U. For tracks the first four boxes give no letter, as the last row shows.
    struct Row {
        bool wayp;
        SelBoxes b;
        int button;
        const char* expect;
    } rows[] = {{true, {true, false, true, false, false}, 0, "WR"},
                {true, {true, true, true, true, false}, 0, "WMRM"},
                {true, {false, false, true, true, false}, 0, "RM"},
                {true, {true, false, true, false, false}, 2, "WRA"},
                {true, {true, true, false, false, false}, 3, "WMU"},
                {false, {true, false, true, false, true}, 0, "B"},
                {false, {true, false, true, false, true}, 2, "BA"},
                {false, {true, false, true, false, false}, 0, ""}};
    for (const Row& r : rows) EXPECT_EQ(sel_letters(r.wayp, r.b, r.button), r.expect);
}

TEST(SelfilRules, ButtonsAndBoxesFollowTheState) {
    SelState s;
    s.save = true;
    s.art = 'W';
    s.entry = "Pelmora Waypoints    *.wp";
    // Several files are one string: the first with its folder, the others as bare names after
    // bars.
    s.sel_datei = "/d/a.wp|b.wp";
    s.name_box = "a.wp|b.wp";
    // Several files: no OK, append and update with the own format.
    SelView v = sel_view(s);
    EXPECT_FALSE(v.ok_enabled);
    EXPECT_TRUE(v.append_visible);
    EXPECT_TRUE(v.update_visible);
    s.entry = "EXPORT Gardown    *.gd";
    // The flag is separate from the entry text, so a test that changes the entry has to set both
    // to match.
    s.first_entry = false;
    v = sel_view(s);
    EXPECT_FALSE(v.ok_enabled);
    EXPECT_FALSE(v.append_visible);
    // A format without routes: route boxes hidden, waypoints ticked; ausw_r keeps its value.
    s = SelState{};
    s.save = true;
    s.entry = "EXPORT PCX5    *.wpt";
    s.first_entry = false;
    s.sel_datei = "/d/x.wpt";
    s.name_box = "x.wpt";
    s.boxes = {false, false, true, false, false};
    v = sel_view(s);
    EXPECT_FALSE(v.routes_possible);
    EXPECT_TRUE(v.boxes.w);
    // The hidden route box keeps its tick in the view, so the choice is still there when a format
    // with routes is picked again.
    EXPECT_TRUE(v.boxes.r);
    EXPECT_TRUE(v.ok_enabled);
    // The captions are text numbers: 360 for a new file, 3590 for one that exists.
    EXPECT_EQ(v.ok_caption, 360);
    EXPECT_TRUE(v.ok_default);
    // Only-marked boxes tick their parents; the route list shows with "routes, only marked".
    s.entry = "Pelmora Waypoints    *.wp";
    s.first_entry = true;
    s.boxes = {false, true, false, true, false};
    v = sel_view(s);
    EXPECT_TRUE(v.boxes.w);
    EXPECT_TRUE(v.boxes.r);
    EXPECT_TRUE(v.routen_m_visible);
    // An existing other file: overwrite caption, append offered, not the default.
    s.boxes = SelBoxes{};
    s.exists = true;
    v = sel_view(s);
    EXPECT_EQ(v.ok_caption, 3590);
    EXPECT_TRUE(v.append_visible);
    EXPECT_FALSE(v.ok_default);
    // The current file written whole: the default; partly: not.
    s.is_current = true;
    v = sel_view(s);
    EXPECT_FALSE(v.append_visible);
    EXPECT_TRUE(v.ok_default);
    // The view ticks the parent box as well, but only a part of the current file would be written,
    // so OK stops being the default.
    s.boxes.wm = true;
    EXPECT_FALSE(sel_view(s).ok_default);
    // Track save: no update button; the separator only with the own text format.
    s = SelState{};
    s.save = true;
    s.art = 'T';
    s.entry = "EXPORT Pelmora Text    *.txt";
    s.first_entry = false;
    s.sel_datei = "/d/t.txt";
    s.name_box = "t.txt";
    v = sel_view(s);
    EXPECT_TRUE(v.trenn_visible);
    EXPECT_FALSE(v.update_visible);
    // Open modes: OK only for an existing file.
    s = SelState{};
    // A fresh state has save switched off, which makes this an open mode.
    s.sel_datei = "/d/missing.wp";
    s.name_box = "missing.wp";
    EXPECT_FALSE(sel_view(s).ok_enabled);
    s.exists = true;
    EXPECT_TRUE(sel_view(s).ok_enabled);
}
