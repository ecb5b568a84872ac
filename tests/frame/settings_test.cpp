// Settings file and profiles: the packed keys as tables, the first profile on an empty file, the
// profile commands, the unit and option menus, and the file read back by a plain text parser.
#include "frame/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>

#include "frame/lang.h"
#include "app/settings_menus.h"
#include "frame/zeit.h"
#include "ini_reader.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "test_support.h"
#include "waypoints/services.h"

namespace {

// Parses the file afresh on each call, so a map taken before a click or a write does not show the
// change. Section names are looked up in lower case ("Boat" is found as "boat"), while keys keep
// their spelling. A leading blank in a value survives, which is why numbers are compared as "
// 960".
IniMap file_now() {
    return parse_ini(read_all(ini_path()));
}

// Fresh settings state for every test.
class SettingsTest : public ::testing::Test {
  protected:
    // The settings code keeps its state in globals shared by the whole test program, so each test
    // starts from these values and not from whatever the previous test loaded. A test that changes
    // other globals has to put them back itself.
    void SetUp() override {
        profile_name.clear();
        profile_last = 0;
        dist_unit = speed_unit = alt_unit = 0;
        print_colour = grid_dot_km = backup_files = 0;
        receiver_proximity = receiver_altitude = altitude_column_on = symbol_set = 0;
        pc_clock_option = 0;
        limit_waypoints = 0;
        name_length_max = 0;
        transfer_protocol = position_protocol = 0;
        com_port = 0;
        system_menu_colour_init();
        // Has to follow system_menu_colour_init(), which sets the colour copied here. Background
        // equal to the menu colour is the state in which the blue option is off.
        back_colour = system_menu_colour;
        // Binds an empty set, so the settings code holds no pointers to menus that lived on the
        // stack of an earlier test.
        settings_menus_bind(SettingsMenus{});
        lang_reset();
        lang_index = 0;
    }
};

// One packed Flags value with the fields it must decode to. The name becomes part of the test's
// name, so it must be unique and may contain only letters, digits and underscores.
struct FlagsCase {
    const char* name;
    // A units value of -1 stands for a profile without a Units key. The distance unit then comes
    // from the flags and the speed unit follows it, as in one_is_miles, where flags 1 gives 1 for
    // both.
    int flags, units;
    int dist, speed, alt;
    bool print_colour, proximity, grid_dot, blue, backups, pc, rec_alt, alt_col;
    int symbols;
};
// GoogleTest finds this function by its name and argument type when it prints a parameter. Without
// it the struct would be shown as raw bytes, pointer values included.
void PrintTo(const FlagsCase& c, std::ostream* os) {
    *os << c.name;
}
class FlagsTable : public ::testing::TestWithParam<FlagsCase> {};
// The flags are decoded first because units_decode takes their distance unit as its fallback. When
// a Units value is present it wins: flags 1 with units 9 gives distance 0, speed 0 and altitude 1,
// since 9 = 0 + 3*0 + 9*1.
TEST_P(FlagsTable, Decodes) {
    const FlagsCase& c = GetParam();
    FlagsFields f = flags_decode(c.flags);
    UnitsFields u = units_decode(c.units, f.dist_unit);
    EXPECT_EQ(u.dist, c.dist);
    EXPECT_EQ(u.speed, c.speed);
    EXPECT_EQ(u.alt, c.alt);
    EXPECT_EQ(f.print_colour, c.print_colour);
    EXPECT_EQ(f.receiver_proximity, c.proximity);
    EXPECT_EQ(f.grid_dot_km, c.grid_dot);
    EXPECT_EQ(f.blue, c.blue);
    EXPECT_EQ(f.backup_files, c.backups);
    EXPECT_EQ(f.pc_clock_option, c.pc);
    EXPECT_EQ(f.receiver_altitude, c.rec_alt);
    EXPECT_EQ(f.altitude_column_on, c.alt_col);
    EXPECT_EQ(f.symbol_set, c.symbols);
}
// Flags is a mixed-radix number: distance unit times 1, then weights 3, 6, 12, 24 for the symbol
// set, 120 for blue, 960, 1920, 3840 and 7680. Weights 3 (colour printing) and 12 (grid point) are
// stored inverted, so 0 means both are on. Values repeat after 15360: 15360 + 960 + 24 reads as
// backups on and symbol set 1. For blue only the lowest bit of its digit counts: 240 / 120 = 2 is
// off, 360 / 120 = 3 is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagsTable,
    ::testing::Values(FlagsCase{"zero_no_units", 0, -1, 0, 0, 0, true, false, true, false, false,
                                false, false, false, 0},
                      FlagsCase{"one_is_miles", 1, -1, 1, 1, 0, true, false, true, false, false,
                                false, false, false, 0},
                      FlagsCase{"units_9_feet_over_flags_miles", 1, 9, 0, 0, 1, true, false, true,
                                false, false, false, false, false, 0},
                      FlagsCase{"units_nautical_knots", 0, 8, 2, 2, 0, true, false, true, false,
                                false, false, false, false, 0},
                      FlagsCase{"every_bit", 1 + 3 + 6 + 12 + 48 + 120 + 960 + 1920 + 3840 + 7680,
                                -1, 1, 1, 0, false, true, false, true, true, true, true, true, 2},
                      FlagsCase{"wraps_at_15360", 15360 + 960 + 24, -1, 0, 0, 0, true, false, true,
                                false, true, false, false, false, 1},
                      FlagsCase{"blue_only_lowest_bit", 240, -1, 0, 0, 0, true, false, true, false,
                                false, false, false, false, 0},
                      FlagsCase{"blue_with_higher_bits", 360, -1, 0, 0, 0, true, false, true, true,
                                false, false, false, false, 0}),
    [](const ::testing::TestParamInfo<FlagsCase>& i) { return std::string(i.param.name); });

// Runs through one full period of the packed numbers, so a weight that differs between encoder and
// decoder shows up at the first value that uses it.
TEST(PackedKeys, FlagsAndUnitsRoundTrip) {
    for (int v = 0; v < 15360; ++v) {
        FlagsFields f = flags_decode(v);
        // The blue digit runs from 0 to 7 but decodes to a single yes or no, so its upper bits
        // cannot come back. 240 has digit 2, decodes to not blue and would be encoded without the
        // 240. The symbol digit runs from 0 to 4, of which only 0 to 2 are compared.
        int blue_bits = ((v % 960) / 120) & ~1;
        int sym = (v % 120) / 24;
        if (blue_bits || sym > 2) continue;  // never written
        ASSERT_EQ(flags_encode(f), v);
    }
    // 18 values cover 3 distance units, 3 speed units and 2 altitude units. The fallback argument
    // 0 plays no part, because no value here is negative.
    for (int v = 0; v < 18; ++v) EXPECT_EQ(units_encode(units_decode(v, 0)), v);
}

// The older and the newer key pack the same three options differently: 4 in the old form and 8 in
// the new one both mean raise mode 1 and speed filter 3. A reader that mixed up the two forms
// would load wrong options without any error.
TEST(PackedKeys, StOptions) {
    StOptions o = st_options_decode_old(4);
    EXPECT_EQ(o.window_raise_mode, 1);
    EXPECT_EQ(o.speed_filter, 3);
    EXPECT_FALSE(o.window_raise_edit);
    EXPECT_EQ(st_options2_encode(o), 8);
    EXPECT_EQ(st_options_decode_old(2).speed_filter, 4);
    EXPECT_TRUE(st_options_decode_old(9).window_raise_edit);
    // 15 is the weight of window_raise_edit in the new form. 23 - 15 leaves 8, the value that the
    // old 4 was turned into above, so filter and raise mode must be the same as there.
    StOptions n = st_options2_decode(8 + 15);
    EXPECT_EQ(n.speed_filter, 3);
    EXPECT_EQ(n.window_raise_mode, 1);
    EXPECT_TRUE(n.window_raise_edit);
    EXPECT_EQ(st_options2_encode(n), 23);
}

// A first number of 0 replaces the first five numbers by the defaults 512 0 20 30 1024, even where
// the others were given (5 9 9 9 is dropped). The last four are kept, except that a name length of
// 0 becomes 6. An empty string goes the same way.
TEST(PackedKeys, GarminDefaults) {
    GarminFields g = garmin_decode("0 5 9 9 9 1 1 0 -1");
    EXPECT_EQ(garmin_encode(g), "512 0 20 30 1024 1 1 6 -1");
    EXPECT_EQ(garmin_encode(garmin_decode("")), "512 0 20 30 1024 0 0 6 0");
    // With a first number other than 0 the defaults stay out: text that is no number and missing
    // fields count as 0, and only the name length is still raised to 6.
    EXPECT_EQ(garmin_encode(garmin_decode("100 x 3")), "100 0 3 0 0 0 0 6 0");
    // Two blanks in a row do not make an empty field, 7abc is read up to its last digit as 7, and
    // 99999 is capped at 32767.
    EXPECT_EQ(garmin_encode(garmin_decode("200  7abc 99999")), "200 7 32767 0 0 0 0 6 0");
}

// With no profile at all, loading creates "Standard" and writes it in the same call. Flags is 960
// because backups add 960, while grid point and colour printing are stored inverted and add
// nothing when they are on.
TEST_F(SettingsTest, EmptyFileCreatesTheFirstProfile) {
    prof_lesen();
    EXPECT_EQ(profile_name, "Standard");
    EXPECT_TRUE(grid_dot_km && print_colour && backup_files);
    IniMap m = file_now();
    EXPECT_EQ(m["main"]["Pr_act"], "Standard");
    EXPECT_EQ(m["main"]["Pr_0"], "Standard");
    EXPECT_EQ(m["standard"]["Time"], "+0");
    // Written at once, so the next start reads backups on as well.
    EXPECT_EQ(m["standard"]["Flags"], " 960");
    EXPECT_EQ(m["standard"]["Units"], " 0");
    EXPECT_EQ(m["standard"]["Garmin"], "512 0 20 30 1024 0 0 6 0");

    // A second start reads what this one wrote.
    backup_files = 0;
    // Cleared in memory together with the backups, so that the values expected below can only have
    // come from the file.
    grid_dot_km = 0;
    prof_lesen();
    EXPECT_TRUE(backup_files && grid_dot_km && print_colour);
    EXPECT_EQ(home_zone, "+0");
}

// A settings file the user made private stays private through every write; a new one gets the
// mode a plain create gives.
TEST_F(SettingsTest, WritesKeepTheFileMode) {
    // Loading creates the settings file, which must exist before its mode can be changed.
    prof_lesen();
    const std::string path = ini_path();
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Two ways of writing are covered: a single key here and the whole profile on the next line.
    // If either replaced the file by a newly created one without carrying the mode over, the check
    // for 0600 would fail.
    ini_schreiben("Main", "Month", "JAN,");
    prof_schreiben();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ini_lesen("Main", "Month"), "JAN,");
    const std::string fresh = prog_file("fresh.ini");
    std::remove(fresh.c_str());
    // With this mask a plain create with mode 0666 gives 0600. The file was removed just before,
    // so the mode seen below comes from its creation and not from an older file.
    mode_t mask = ::umask(0077);
    ASSERT_TRUE(ini_write(fresh, "S", "k", std::string("v")));
    ::umask(mask);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Thousands of profiles are all listed, in their order, up to the first gap.
TEST_F(SettingsTest, ManyProfilesAreListedInOrder) {
    std::string text = "[Main]\r\nPr_act=P0\r\n";
    for (int i = 0; i < 4000; ++i)
        text += "Pr_" + std::to_string(i) + "=P" + std::to_string(i) + "\r\n";
    // Keys match without regard to case, so pr_17 repeats Pr_17 and must lose to the first one.
    // Pr_4000 is missing, so the list ends at index 3999 and Pr_4001 is not reached.
    text += "pr_17=SECOND\r\nPr_4001=AFTER_A_GAP\r\n[P0]\r\nTime=+1\r\n";
    write_all(ini_path(), text);
    prof_list_lesen();
    EXPECT_EQ(profile_name, "P0");
    // profile_last is the index of the last profile, not the number of profiles: 4000 names give
    // 3999.
    EXPECT_EQ(profile_last, 3999);
    std::vector<std::string> n = prof_names();
    ASSERT_EQ(n.size(), 4000u);
    EXPECT_EQ(n[17], "P17");  // the first of a key given twice
    EXPECT_EQ(n[3999], "P3999");
}

// Loads a profile with older keys in the order list, profile, port. The list comes first because
// it sets the current profile's name, which says which section to load. Flags 3842 = 3840 + 2
// switches receiver altitudes on, and Units 17 = 2 + 3*2 + 9*1 gives nautical miles, knots and
// feet.
TEST_F(SettingsTest, ProfileReadWithMigrations) {
    write_all(ini_path(),
              "[Main]\r\nPr_act=Boat\r\nPr_0=Standard\r\nPr_1=Boat\r\nPort=3\r\n"
              "[Boat]\r\nFlags= 3842\r\nUnits= 17\r\nst_options=4\r\nGarmin=0 5 9 9 9 1 1 0 -1\r\n"
              "Time=-5 F4 L10\r\nfil_k=x\r\nfil_wp=y\r\n[Standard]\r\nTime=+0\r\n");
    prof_list_lesen();
    EXPECT_EQ(profile_name, "Boat");
    EXPECT_EQ(profile_last, 1);
    prof_lesen();
    prof_port_migrate();
    EXPECT_EQ(dist_unit, 2);
    EXPECT_EQ(speed_unit, 2);
    EXPECT_EQ(alt_unit, 1);
    EXPECT_EQ(dist_unit_name, "NM");
    EXPECT_FLOAT_EQ(alt_unit_m, 0.3048f);
    EXPECT_TRUE(receiver_altitude);
    EXPECT_EQ(speed_filter, 3);
    EXPECT_EQ(window_raise_mode, 1);
    EXPECT_EQ(transfer_protocol, 1);
    EXPECT_EQ(receiver_brand, "Magellan");
    EXPECT_EQ(name_length_max, 6);
    EXPECT_EQ(route_names_unique, -1);
    EXPECT_EQ(home_zone, "-5 F4 L10");
    EXPECT_EQ(com_port, 3);
    prof_schreiben();
    IniMap m = file_now();
    // The port used to be one value for the whole program. It moves out of Main into every
    // profile, including Standard, which was not the loaded one.
    EXPECT_EQ(m["main"].count("Port"), 0u);
    EXPECT_EQ(m["boat"]["Port"], " 3");
    EXPECT_EQ(m["standard"]["Port"], " 3");
    EXPECT_EQ(m["boat"].count("fil_k"), 0u);
    EXPECT_EQ(m["boat"].count("fil_wp"), 0u);
    EXPECT_EQ(m["boat"]["Units"], " 17");
    EXPECT_EQ(m["boat"]["Garmin"], "512 0 20 30 1024 1 1 6 -1");
    // st_options2 written by the drawing options; the next load drops the older key.
    ini_write(ini_path(), "Boat", "st_options2", " 8");
    prof_lesen();
    EXPECT_EQ(file_now()["boat"].count("st_options"), 0u);
    // The new key's 8 gives the same filter as the old key's 4, so dropping the old key loses
    // nothing.
    EXPECT_EQ(speed_filter, 3);
}

// Profile menu bound to a plain menu, as the main window binds its own.
struct ProfMenu {
    QMenu menu;
    QLabel anz;
    QAction* neu;
    QAction* loesch;
    ProfMenu() {
        neu = menu.addAction("new");
        loesch = menu.addAction("delete");
        SettingsMenus s;
        s.prof_menu = &menu;
        s.prof_neu = neu;
        s.prof_loesch = loesch;
        s.profil_anz = &anz;
        settings_menus_bind(s);
    }
    // The body of a destructor runs before the members are destroyed, so the menus are unbound
    // while they still exist. Without it the settings code would keep pointers to a dead menu and
    // label.
    ~ProfMenu() { settings_menus_bind(SettingsMenus{}); }
};

// The list holds 32 767 profiles (Pr_0 .. Pr_32766). A file naming more is cut there, and the
// user is told; a new profile beyond the last index is refused the same way.
TEST_F(SettingsTest, AProfileListBeyondItsLastIndexIsCutAndSaysSo) {
    // Tests both sides of the limit: 32767 names, with last index 32766, load without a message,
    // and one more name brings the message while the list stays the same length.
    ProfMenu pm;
    std::string text = "[Main]\r\nPr_act=P0\r\n";
    for (int i = 0; i < 32767; ++i)
        text += "Pr_" + std::to_string(i) + "=P" + std::to_string(i) + "\r\n";
    write_all(ini_path(), text + "[P0]\r\nTime=+1\r\n");
    prof_list_lesen();
    EXPECT_TRUE(dialogs_take_log().empty());  // a full list, not a cut one
    EXPECT_EQ(profile_last, 32766);

    write_all(ini_path(), text + "Pr_32767=ONE_TOO_MANY\r\n[P0]\r\nTime=+1\r\n");
    // Answers are queued before the call that asks, because the dialog is answered inside that
    // call.
    dialogs_expect_msg(id_ok);
    prof_list_lesen();
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1273, "32767", "32767"));
    EXPECT_EQ(profile_last, 32766);
    ASSERT_EQ(prof().size(), 32767u);
    EXPECT_EQ(prof().back()->text(), "P32766");

    // Only an answer to a message is queued, no text. The single log entry below shows that the
    // limit is checked before a name is asked for, and that the current profile stays P0 in memory
    // and in the file.
    dialogs_expect_msg(id_ok);
    pm.neu->trigger();
    q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);  // no name asked for
    EXPECT_EQ(q[0].prompt, res_text(1274, "32767"));
    EXPECT_EQ(profile_last, 32766);
    EXPECT_EQ(profile_name, "P0");
    EXPECT_EQ(ini_lesen("Main", "Pr_act"), "P0");
}

TEST_F(SettingsTest, NewProfileCopiesTheCurrentOne) {
    prof_lesen();
    ProfMenu pm;
    // Written straight into the file, so the new profile can only get this value if the section is
    // copied from the file. The reader drops the blank at the end, which is why the copy is
    // compared without it.
    ini_write(ini_path(), "Standard", "col_main", "1200.0 900.0 ");
    // The blanks around the name must be gone from the profile name, the list entry and the
    // section.
    dialogs_expect_input("  Boat  ");
    pm.neu->trigger();
    EXPECT_EQ(profile_name, "Boat");
    EXPECT_EQ(profile_last, 1);
    IniMap m = file_now();
    EXPECT_EQ(m["main"]["Pr_act"], "Boat");
    EXPECT_EQ(m["main"]["Pr_1"], "Boat");
    EXPECT_EQ(m["boat"]["col_main"], "1200.0 900.0");
    EXPECT_EQ(trim_blanks(m["boat"]["Flags"]), trim_blanks(m["standard"]["Flags"]));
    EXPECT_EQ(m["boat"]["Time"], "+0");
    ASSERT_EQ(prof().size(), 2u);
    EXPECT_TRUE(prof()[1]->isChecked());
    EXPECT_FALSE(prof()[0]->isChecked());
    EXPECT_TRUE(pm.loesch->isEnabled());
    EXPECT_EQ(pm.anz.text(), "Boat");
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1240));

    // In a Qt menu text a single & marks the shortcut letter, so the entry doubles it to show one.
    // The file and the section name keep the single &, and code that needs the name must not take
    // it from the menu text.
    dialogs_expect_input("Car & Boat");
    pm.neu->trigger();
    ASSERT_EQ(prof().size(), 3u);
    EXPECT_EQ(prof()[2]->text(), "Car && Boat");
    EXPECT_EQ(file_now()["main"]["Pr_2"], "Car & Boat");
    EXPECT_EQ(file_now()["car & boat"]["col_main"], "1200.0 900.0");
}

struct NameCase {
    // Serves as the test name's suffix, while typed is what the user enters. text is the number of
    // the refusal message expected for it.
    const char* name;
    std::string typed;
    int text;  // 0: accepted
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}
// Joins the fixture that resets the settings with the parameter interface. Deriving from
// TestWithParam as well would bring in the Test base class twice.
class ProfileNames : public SettingsTest, public ::testing::WithParamInterface<NameCase> {};
// The rule is checked twice, through prof_name_refused itself and through the command that uses
// it. A refused name leaves two log entries, the question for the name and then the refusal, and
// nothing is added to the list in the file.
TEST_P(ProfileNames, RefusedOrAccepted) {
    prof_lesen();
    const NameCase& c = GetParam();
    EXPECT_EQ(prof_name_refused(c.typed), c.text);
    dialogs_expect_input(c.typed);
    prof_neu_Click();
    if (c.text) {
        EXPECT_EQ(profile_name, "Standard");
        EXPECT_EQ(profile_last, 0);
        auto q = dialogs_take_log();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[1].prompt, res_text(c.text, c.typed, "1023"));
        EXPECT_EQ(q[1].prompt.find("#"), std::string::npos);
        EXPECT_EQ(file_now()["main"].count("Pr_1"), 0u);
    } else {
        EXPECT_EQ(profile_name, c.typed);
        // The next start finds the same name and its section.
        EXPECT_EQ(ini_lesen("Main", "Pr_act"), c.typed);
        EXPECT_EQ(ini_lesen("Main", "Pr_1"), c.typed);
        EXPECT_EQ(ini_lesen(c.typed, "Time"), "+0");
    }
}
// Names become section headings and values in the settings file. That rules out "main" in any
// case, since it would share the program's own section, and a name that differs from a profile
// only in case. Quotes are refused around the whole name but accepted inside it. 1024 characters
// is one more than the 1023 allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileNames,
    ::testing::Values(
        NameCase{"main_any_case", "mAiN", 1270}, NameCase{"same_name", "Standard", 1270},
        NameCase{"differs_in_case", "standard", 1271}, NameCase{"bracket", "Boat]", 1272},
        NameCase{"equals", "a=b", 1272}, NameCase{"semicolon", ";x", 1272},
        NameCase{"control", "a\tb", 1272}, NameCase{"double_quoted", "\"Boat\"", 1272},
        NameCase{"single_quoted", "'Boat'", 1272}, NameCase{"quote_inside", "Boat \"B\"", 0},
        NameCase{"too_long", std::string(1024, 'x'), 1276}, NameCase{"plain", "Walking tours", 0},
        NameCase{"umlaut", "Gel\xe4nde", 0}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// Blanks are trimmed away, so this counts as no name at all and ends without a refusal message
// being expected.
TEST_F(SettingsTest, EmptyNameChangesNothing) {
    prof_lesen();
    dialogs_expect_input("   ");
    prof_neu_Click();
    EXPECT_EQ(profile_last, 0);
    EXPECT_EQ(profile_name, "Standard");
}

// Switching profiles through the profile menu keeps the route table's column widths with the
// old profile and brings the new profile's widths back.
TEST_F(SettingsTest, ProfileSwitchRestoresTheRouteTableWidths) {
    prof_lesen();
    ProfMenu pm;
    dialogs_expect_input("Boat");
    pm.neu->trigger();  // now in Boat
    dialogs_take_log();
    // Boat was copied from Standard before this write, so only Standard has these widths in the
    // file. Boat's widths exist only in memory until the switch saves them.
    ini_write(ini_path(), "Standard", "col_rou", "300.0 1500.0 700.0 ");
    // Marks the route table as loaded, so that the switch treats its widths as live ones. The
    // fixture does not reset this flag or the widths, hence the clean-up at the end of the test.
    route_window_loaded = -1;
    route_column_widths_set({400, 1600, 800});
    ASSERT_EQ(prof().size(), 2u);
    prof()[0]->trigger();  // back to Standard
    EXPECT_EQ(profile_name, "Standard");
    EXPECT_EQ(route_column_widths(), (std::vector<double>{300, 1500, 700}));
    EXPECT_EQ(trim_blanks(file_now()["boat"]["col_rou"]), "400.0 1600.0 800.0");
    prof()[1]->trigger();
    EXPECT_EQ(route_column_widths(), (std::vector<double>{400, 1600, 800}));
    route_window_loaded = 0;
    route_column_widths_set({});
}

// The list has no gaps, since reading stops at the first one: after B is removed, C moves down to
// Pr_1 and Pr_2 goes. The profile that takes the deleted one's place becomes current and is
// loaded, which the distance unit 2 from C's section proves.
TEST_F(SettingsTest, DeleteTheSecondOfThree) {
    write_all(ini_path(),
              "[Main]\nPr_act=B\nPr_0=A\nPr_1=B\nPr_2=C\n[A]\nFlags= 0\n[B]\nFlags= 1\n"
              "[C]\nFlags= 2\nUnits= 2\n");
    prof_list_lesen();
    prof_lesen();
    ProfMenu pm;
    dialogs_expect_msg(id_ok);
    pm.loesch->trigger();
    IniMap m = file_now();
    EXPECT_EQ(m["main"]["Pr_1"], "C");
    EXPECT_EQ(m["main"].count("Pr_2"), 0u);
    EXPECT_EQ(m["main"]["Pr_act"], "C");
    EXPECT_EQ(m.count("b"), 0u);
    EXPECT_EQ(profile_name, "C");
    EXPECT_EQ(profile_last, 1);
    EXPECT_EQ(dist_unit, 2);
    ASSERT_EQ(prof().size(), 2u);
    EXPECT_EQ(prof()[1]->text(), "C");
    EXPECT_TRUE(prof()[1]->isChecked());
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(1230, "B"));

    // Cancel changes nothing; the last profile cannot be deleted.
    dialogs_expect_msg(id_cancel);
    prof_loesch_Click();
    EXPECT_EQ(profile_last, 1);
    // C is now the last entry, so no profile moves into its place and the one before it, A,
    // becomes current. With a single profile left the delete entry is disabled and the name label
    // is empty.
    dialogs_expect_msg(id_ok);
    prof_loesch_Click();
    EXPECT_EQ(profile_name, "A");
    EXPECT_FALSE(pm.loesch->isEnabled());
    EXPECT_EQ(pm.anz.text(), "");
    prof_loesch_Click();  // no question any more
    EXPECT_EQ(profile_name, "A");
}

TEST_F(SettingsTest, DeletingAProfileOutsideTheListChangesNothing) {
    write_all(ini_path(), "[Main]\nPr_act=Z\nPr_0=A\nPr_1=B\n[A]\nFlags= 0\n[Z]\nFlags= 1\n");
    prof_list_lesen();
    prof_lesen();
    // Taken after loading, because loading may write to the file itself. The whole text is
    // compared, so even a rewritten list with the same names in another form would be noticed.
    std::string before = read_all(ini_path());
    // The deletion is confirmed, so it is the missing list entry for Z that stops it and not the
    // user's answer.
    dialogs_expect_msg(id_ok);
    prof_loesch_Click();
    EXPECT_EQ(read_all(ini_path()), before);
    EXPECT_EQ(profile_name, "Z");
    EXPECT_EQ(profile_last, 1);
}

// The two profiles differ in distance unit and in name length, 10 against 8, so each check tells
// which section was loaded. B has no Units key, so its unit comes from Flags= 1.
TEST_F(SettingsTest, SwitchSavesTheOldAndLoadsTheNew) {
    write_all(ini_path(),
              "[Main]\nPr_act=A\nPr_0=A\nPr_1=B\n[A]\nGarmin=512 0 20 30 1024 0 0 10 0\n"
              "[B]\nFlags= 1\nGarmin=512 0 20 30 1024 0 0 8 0\n");
    prof_list_lesen();
    prof_lesen();
    ProfMenu pm;
    prof()[1]->trigger();
    EXPECT_EQ(profile_name, "B");
    EXPECT_EQ(dist_unit, 1);
    EXPECT_EQ(file_now()["main"]["Pr_act"], "B");
    // The old profile keeps the main list's column widths; the new one's name limit holds.
    EXPECT_FALSE(file_now()["a"]["col_main"].empty());
    EXPECT_EQ(name_length_max, 8);
    EXPECT_TRUE(prof()[1]->isChecked());
    EXPECT_FALSE(prof()[0]->isChecked());
    EXPECT_EQ(pm.anz.text(), "B");
}

// 1023 characters is the longest value accepted. One more is refused with a message that names the
// key, and the file stays as it was rather than getting a shortened value.
TEST_F(SettingsTest, ValueTooLongIsRefused) {
    prof_lesen();
    std::string before = read_all(ini_path());
    EXPECT_FALSE(ini_schreiben("Standard", "pcx5", std::string(1024, 'a')));
    EXPECT_EQ(read_all(ini_path()), before);
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1276, "pcx5", "1023"));
    EXPECT_TRUE(ini_schreiben("Standard", "pcx5", std::string(1023, 'a')));
    EXPECT_EQ(ini_lesen("Standard", "pcx5").size(), 1023u);

    // A line break would put a key or a section of its own into the file.
    before = read_all(ini_path());
    // A bare line feed and a bare carriage return are each enough for a refusal. The message names
    // only the key, not the value.
    EXPECT_FALSE(ini_schreiben("Main", "Last_W0", "a.wp|Waypoints\n[Main]\nPr_act=x"));
    EXPECT_FALSE(ini_schreiben("Main", "Last_W0", "a.wp\r|Waypoints"));
    EXPECT_EQ(read_all(ini_path()), before);
    q = dialogs_take_log();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].prompt, res_text(1278, "Last_W0"));
}

TEST_F(SettingsTest, ProfileListWithoutItsCurrentNameKeepsTheProfiles) {
    // Pr_act lost (a hand-edited file): the profiles stay, the first becomes current.
    write_all(ini_path(), "[Main]\nPr_0=Boat\nPr_1=Car\n[Boat]\nFlags= 2\n[Car]\nFlags= 1\n");
    prof_list_lesen();
    prof_lesen();
    EXPECT_EQ(profile_name, "Boat");
    EXPECT_EQ(profile_last, 1);
    EXPECT_EQ(dist_unit, 2);
    // The section count below must be asked before anything reads m["standard"], because looking a
    // section up with [] would create it in the map.
    IniMap m = file_now();
    EXPECT_EQ(m["main"]["Pr_act"], "Boat");
    EXPECT_EQ(m["main"]["Pr_0"], "Boat");
    EXPECT_EQ(m["main"]["Pr_1"], "Car");
    EXPECT_EQ(m.count("standard"), 0u);

    // The current name without a list: it becomes the list.
    write_all(ini_path(), "[Main]\nPr_act=Car\n[Car]\nFlags= 1\n");
    prof_list_lesen();
    prof_lesen();
    EXPECT_EQ(profile_name, "Car");
    EXPECT_EQ(profile_last, 0);
    EXPECT_EQ(prof_names(), std::vector<std::string>{"Car"});
    EXPECT_EQ(dist_unit, 1);
}

// Unit and option menus bound to plain menu entries.
struct OptionMenus {
    QMenu menu;
    QMenu ei_alt;
    SettingsMenus s;
    OptionMenus() {
        for (int i = 0; i < 3; ++i) {
            s.einh[i] = menu.addAction(QString("d%1").arg(i));
            s.einh_s[i] = menu.addAction(QString("s%1").arg(i));
        }
        for (int i = 0; i < 2; ++i) s.einh_alt[i] = ei_alt.addAction(QString("a%1").arg(i));
        s.ei_alt = &ei_alt;
        s.back_b = menu.addAction("blue");
        s.backup = menu.addAction("backup");
        s.dotyes = menu.addAction("dot");
        s.pc = menu.addAction("pc");
        settings_menus_bind(s);
    }
    ~OptionMenus() { settings_menus_bind(SettingsMenus{}); }
};

// Changing the distance unit asks whether speed should follow, and changing speed asks the same
// about distance, but only when the two differ. After the second question both are nautical: 2 +
// 3*2 = 8. At the end both are metric and altitude is in feet: 9*1 = 9.
TEST_F(SettingsTest, UnitMenus) {
    prof_lesen();
    OptionMenus om;
    EXPECT_TRUE(om.s.einh[0]->isChecked());
    EXPECT_FALSE(om.ei_alt.isEnabled());

    dialogs_expect_msg(id_no);  // miles, but keep km/h
    om.s.einh[1]->trigger();
    EXPECT_EQ(dist_unit, 1);
    EXPECT_EQ(speed_unit, 0);
    EXPECT_EQ(dist_unit_name, "mi");
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(746, "mph"));
    EXPECT_TRUE(om.s.einh[1]->isChecked());
    EXPECT_FALSE(om.s.einh[0]->isChecked());
    om.s.einh[0]->trigger();  // km again: equals the speed unit, no question
    EXPECT_TRUE(dialogs_take_log().empty());

    dialogs_expect_msg(id_yes);
    om.s.einh[2]->trigger();
    EXPECT_EQ(speed_unit, 2);
    EXPECT_EQ(speed_unit_name, "kt");
    EXPECT_TRUE(om.s.einh_s[2]->isChecked());
    EXPECT_EQ(file_now()["standard"]["Units"], " 8");
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(746, "kt"));

    dialogs_expect_msg(id_yes);
    om.s.einh_s[0]->trigger();
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(745, "km"));
    EXPECT_EQ(dist_unit, 0);

    // The altitude menu is disabled here, but trigger() acts on the entry itself, so the choice
    // still takes effect.
    om.s.einh_alt[1]->trigger();  // feet: no question
    EXPECT_EQ(alt_unit, 1);
    EXPECT_EQ(alt_unit_name, "ft");
    EXPECT_EQ(file_now()["standard"]["Units"], " 9");
}

// What the menus chose comes back at the next start, from the file alone.
TEST_F(SettingsTest, MenuChoicesSurviveARestart) {
    // A first profile starts with backups and the grid point on, so one click turns each of them
    // off. Flags therefore loses the 960 for backups and gains 12 for the inverted grid point.
    prof_lesen();
    OptionMenus om;
    dialogs_expect_msg(id_yes);
    om.s.einh[1]->trigger();  // miles, and mph with them
    om.s.einh_alt[1]->trigger();
    om.s.back_b->trigger();
    om.s.backup->trigger();
    om.s.dotyes->trigger();
    Zeit_Z_Click(1);
    dialogs_take_log();

    IniMap m = file_now();
    EXPECT_EQ(m["standard"]["Units"], " 13");   // feet 9 + mph 3 + miles 1
    EXPECT_EQ(m["standard"]["Flags"], " 133");  // miles 1 + no grid point 12 + blue 120
    EXPECT_EQ(m["standard"]["Time"], "+1 L3 L10");

    // A new run: nothing in memory but the defaults.
    profile_name.clear();
    dist_unit = speed_unit = alt_unit = 0;
    // Set to on, the opposite of what the file holds for backups and grid point, so the zeros
    // expected below must come from loading.
    print_colour = grid_dot_km = backup_files = -1;
    back_colour = system_menu_colour;
    home_zone = "+0";
    prof_list_lesen();
    prof_lesen();
    EXPECT_EQ(dist_unit, 1);
    EXPECT_EQ(speed_unit, 1);
    EXPECT_EQ(alt_unit, 1);
    EXPECT_EQ(speed_unit_name, "mph");
    EXPECT_EQ(back_colour, colour_cyan);
    EXPECT_EQ(backup_files, 0);
    EXPECT_EQ(grid_dot_km, 0);
    EXPECT_EQ(print_colour, -1);
    EXPECT_EQ(home_zone, "+1 L3 L10");
    // The menus stayed bound during the second load, so the check marks are set by loading and not
    // only by clicks.
    EXPECT_TRUE(om.s.einh[1]->isChecked());
    EXPECT_TRUE(om.s.back_b->isChecked());
    EXPECT_FALSE(om.s.backup->isChecked());
}

TEST_F(SettingsTest, OptionMenus) {
    prof_lesen();
    OptionMenus om;
    EXPECT_TRUE(om.s.backup->isChecked());
    om.s.backup->trigger();
    EXPECT_EQ(backup_files, 0);
    om.s.dotyes->trigger();
    EXPECT_EQ(grid_dot_km, 0);
    om.s.back_b->trigger();
    EXPECT_EQ(back_colour, colour_cyan);
    EXPECT_TRUE(om.s.back_b->isChecked());
    EXPECT_EQ(flags_decode(ini_lesen_int("Standard", "Flags", -1)).blue, true);
    // Miles were not chosen and backups are off, so only the missing grid point (12) and the blue
    // background (120) are left.
    EXPECT_EQ(ini_lesen_int("Standard", "Flags", -1), 12 + 120);

    // PC clock on, then Cancel: off in memory and in the file.
    dialogs_expect_msg(id_cancel);
    om.s.pc->trigger();
    EXPECT_EQ(pc_clock_option, 0);
    EXPECT_FALSE(om.s.pc->isChecked());
    EXPECT_EQ(flags_decode(ini_lesen_int("Standard", "Flags", -1)).pc_clock_option, false);
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(1210, "+0"));

    // On with OK: the clock is taken from the receiver now (none answers here: nothing shown).
    dialogs_expect_msg(id_ok);
    om.s.pc->trigger();
    EXPECT_EQ(pc_clock_option, -1);
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(flags_decode(ini_lesen_int("Standard", "Flags", -1)).pc_clock_option);
}

}  // namespace

namespace {

// The list zone and the home zone are separate: a click in one menu must not change the other.
// Entry 1 is a preset zone and entry 5 asks for a zone to be typed.
TEST_F(SettingsTest, TimeZoneMenus) {
    prof_lesen();
    QMenu ls, s;
    SettingsMenus m;
    m.Zeit_LS = &ls;
    m.Zeit_S = &s;
    for (int i = 0; i < 6; ++i) {
        m.Zeit_LZ[i] = ls.addAction(QString::number(i));
        m.Zeit_Z[i] = s.addAction(QString::number(i));
    }
    settings_menus_bind(m);
    // Cleared so that the -1 seen later comes from changing the list zone.
    wayp_modified = 0;
    list_zone = "+0";

    m.Zeit_Z[1]->trigger();  // Berlin as home: written, shown, the list zone stays
    EXPECT_EQ(home_zone, "+1 L3 L10");
    EXPECT_EQ(file_now()["standard"]["Time"], "+1 L3 L10");
    EXPECT_EQ(s.title(), to_q(res_text(1390, "+1 L3 L10")));
    EXPECT_EQ(list_zone, "+0");
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].title, res_text(1890));
    // Searched for within the prompt, because the message may hold more than this one text.
    EXPECT_NE(q[0].prompt.find(res_text(1860, "+2")), std::string::npos);

    // The blanks are trimmed and the decimal comma becomes a point, so the zone is kept in one
    // form whatever the user's habit.
    dialogs_expect_input(" +5,5 ");  // another zone, typed with a decimal comma
    m.Zeit_LZ[5]->trigger();
    EXPECT_EQ(list_zone, "+5.5");
    EXPECT_EQ(ls.title(), to_q(res_text(1370, "+5.5")));
    EXPECT_EQ(wayp_modified, -1);  // the list's times are now in another zone
    q = dialogs_take_log();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].prompt, res_text(1360));
    EXPECT_EQ(q[0].title, "UTC +-");
    EXPECT_EQ(q[1].prompt, res_text(1880, "+5.5"));

    dialogs_expect_input("");  // cancelled: the zone stays
    m.Zeit_LZ[5]->trigger();
    EXPECT_EQ(list_zone, "+5.5");
    dialogs_take_log();

    // The home zone typed anew starts from what the profile holds.
    ini_write(ini_path(), "Standard", "Time", "-5 F4 L10");
    // Memory still holds +1 L3 L10 while the file now says -5 F4 L10. The command reads the file
    // before asking, so the empty answer leaves the zone from the file.
    dialogs_expect_input("");
    m.Zeit_Z[5]->trigger();
    EXPECT_EQ(home_zone, "-5 F4 L10");
    EXPECT_EQ(dialogs_take_log()[0].prompt, res_text(1380));
    // The menus are local variables here with no helper to unbind them, so this must happen before
    // they go out of scope.
    settings_menus_bind(SettingsMenus{});
}

}  // namespace

namespace {

// Flags 3840 is receiver altitude alone, and it is this that enables the altitude menu. Transfer
// protocol 2 gives the Magellan title and disables the two entries for switching off and for the
// PC clock.
TEST_F(SettingsTest, ProfileLoadSetsReceiverMenusAndPorts) {
    write_all(ini_path(),
              "[Main]\nPr_act=A\nPr_0=A\n[A]\nFlags= 3840\nPort= 4\n"
              "Garmin=512 0 20 30 1024 2 2 6 0\nTime=+1 L3 L10\n");
    QMenu gar, p, ei_alt, zs;
    SettingsMenus m;
    m.gar = &gar;
    m.gar_off = gar.addAction("off");
    m.pc = gar.addAction("pc");
    // Ports are numbered from 1, so the index is the port number and entry 0 stays unused.
    for (int i = 1; i <= 8; ++i) m.menu_com[i] = p.addAction(QString("COM%1").arg(i));
    m.ei_alt = &ei_alt;
    m.Zeit_S = &zs;
    settings_menus_bind(m);
    // Starts on another port than the profile's, so that the 4 below proves that loading changed
    // it.
    garmin().set_CommPort(1);
    prof_list_lesen();
    prof_lesen();
    EXPECT_EQ(gar.title(), "&Magellan");
    EXPECT_FALSE(m.gar_off->isEnabled());
    EXPECT_FALSE(m.pc->isEnabled());
    EXPECT_EQ(com_port, 4);
    EXPECT_EQ(garmin().CommPort(), 4);  // the serial port follows the profile
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(m.menu_com[i]->isChecked(), i == 4) << i;
    EXPECT_TRUE(ei_alt.isEnabled());  // the receiver transfers altitudes
    EXPECT_EQ(zs.title(), to_q(res_text(1390, "+1 L3 L10")));

    // Back to a Garmin receiver without altitudes.
    transfer_protocol = 0;
    receiver_altitude = 0;
    // Saving also updates the altitude menu, which is checked before the profile is loaded again.
    // Only the seventh Garmin number changes, from 2 to 0.
    prof_schreiben();
    EXPECT_FALSE(ei_alt.isEnabled());
    prof_lesen();
    EXPECT_EQ(gar.title(), "&Garmin");
    EXPECT_TRUE(m.gar_off->isEnabled());
    EXPECT_EQ(file_now()["a"]["Garmin"], "512 0 20 30 1024 2 0 6 0");
    settings_menus_bind(SettingsMenus{});
}

}  // namespace

namespace {

// The common distance text: three decimals below 1 (negative values too), then two, one, none.
struct DistCase {
    const char* name;
    double d;
    const char *german, *english;
};
void PrintTo(const DistCase& c, std::ostream* os) {
    *os << c.name;
}
class DistFormat : public ::testing::TestWithParam<DistCase> {
  protected:
    // The default locale belongs to the whole process, so a German decimal comma left behind could
    // change number texts in later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};
// The same value is formatted under two default locales, which shows that the decimal sign is
// looked up at each call and not kept from the first one.
TEST_P(DistFormat, DecimalsByMagnitude) {
    const DistCase& c = GetParam();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(dist_format(c.d), c.german);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(dist_format(c.d), c.english);
}
// The number of decimals is chosen from the value before rounding: 9.999 is below 10 and gets two,
// so it reads 10.00 and not 10.0, and 99.99 reads 100.0. The comparison uses the signed value, so
// -3 counts as below 1 and gets three.
INSTANTIATE_TEST_SUITE_P(Cases, DistFormat,
                         ::testing::Values(DistCase{"half", 0.5, "0,500", "0.500"},
                                           DistCase{"below_ten", 9.999, "10,00", "10.00"},
                                           DistCase{"below_hundred", 99.99, "100,0", "100.0"},
                                           DistCase{"hundred", 100, "100", "100"},
                                           DistCase{"negative", -3, "-3,000", "-3.000"}),
                         [](const ::testing::TestParamInfo<DistCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
