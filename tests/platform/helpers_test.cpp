/*
 * Pins the exact results of the text, path, backup, name, number and dialog helpers, edge cases
 * included. The tokenizer cases run as chains, because a call shortens the text that the next one
 * reads. The backup case works on real files in a temporary home and follows the order a save
 * needs: backup first, then the replacing write. Message boxes are answered from a script and
 * recorded in a log, which is emptied by taking it.
 */
#include "frame/datei_backup.h"
#include "platform/helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <cstring>

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "test_support.h"

TEST(Fields, Tokenizer) {
    // A run of blanks separates once, whereas two commas in a row enclose an empty field, as
    // "a,,b" shows below.
    std::string t = "12  34";
    EXPECT_EQ(feld_next(t, ' '), "12");
    EXPECT_EQ(feld_next(t, ' '), "34");
    EXPECT_EQ(t, "");
    t = "a,,b";
    EXPECT_EQ(feld_next(t, ','), "a");
    EXPECT_EQ(feld_next(t, ','), "");
    EXPECT_EQ(feld_next(t, ','), "b");
    // A line end closes a field like the separator does, and CR LF counts as one end, so no empty
    // field appears between "y" and "z".
    t = "x,y\r\nz";
    EXPECT_EQ(feld_next(t, ','), "x");
    EXPECT_EQ(feld_next(t, ','), "y");
    EXPECT_EQ(feld_next(t, ','), "z");
    t = "a\tb,\nc";  // a LF after the separator goes too
    EXPECT_EQ(feld_next(t, '\t'), "a");
    EXPECT_EQ(feld_next(t, ','), "b");
    EXPECT_EQ(t, "c");
    t = "";
    // An exhausted text gives the same "" as an empty field, so a loop has to look at the
    // remaining text to know when to stop.
    EXPECT_EQ(feld_next(t, ','), "");
}

TEST(Fields, CountAndNth) {
    // A separator at the end opens no further field, but one at the start does close an empty
    // first field: both texts count 2.
    EXPECT_EQ(feld_anz("a,b,", ','), 2);
    EXPECT_EQ(feld_anz(",a", ','), 2);
    EXPECT_EQ(feld_anz("   ", ' '), 0);
    EXPECT_EQ(feld_anz("", ','), 0);
    EXPECT_EQ(feld_anz(" 1  2 3 ", ' '), 3);
    // Fields are numbered from 1; number 0 and numbers past the last field give "" instead of
    // failing.
    EXPECT_EQ(feld_nr("a$b$c$", '$', 2), "b");
    EXPECT_EQ(feld_nr("a$b$c$", '$', 4), "");
    EXPECT_EQ(feld_nr("a$b$c$", '$', 0), "");
    EXPECT_EQ(feld_nr("a,", ',', 2), "");
}

TEST(Paths, Parts) {
    EXPECT_EQ(datei_name("/maps/x.cal"), "x.cal");
    EXPECT_EQ(datei_name("C:\\maps\\x.cal"), "x.cal");  // written on Windows
    EXPECT_EQ(datei_name("x.cal"), "x.cal");
    EXPECT_EQ(datei_ext("/my.maps/x"), ".maps/x");
    EXPECT_EQ(datei_ext("/a/b.wp"), ".wp");
    EXPECT_EQ(datei_ext("/a/b"), "");
    EXPECT_EQ(datei_ohne_ext("/a/b.wp"), "/a/b");
    EXPECT_EQ(datei_pfad("/maps/a.cal"), "/maps");
    EXPECT_EQ(datei_pfad("/a.cal"), "/");
    char buf[4096];
    // Relative names are resolved against the working directory, so the expected folders are built
    // from it.
    std::string cwd = getcwd(buf, sizeof buf);
    EXPECT_EQ(datei_pfad("a.cal"), cwd);
    EXPECT_EQ(datei_pfad("sub/a.cal"), cwd + "/sub");
    EXPECT_EQ(datei_pfad_name("/maps", "x.bmp"), "/maps/x.bmp");
    EXPECT_EQ(datei_pfad_name("/maps/", "x.bmp"), "/maps/x.bmp");
    // A name that is already absolute wins over the folder given with it.
    EXPECT_EQ(datei_pfad_name("/maps", "/y/x.bmp"), "/y/x.bmp");
    EXPECT_EQ(datei_pfad_name("", "x.bmp"), "x.bmp");
}

TEST(Paths, FileExistsAndBackup) {
    TempHome h;
    std::string wp = h.file("Tour.WP");
    EXPECT_FALSE(file_exists(wp));
    EXPECT_FALSE(file_exists("  "));
    EXPECT_FALSE(file_exists(h.path()));  // a folder is no file
    write_all(wp, "new");
    // An older backup is put here first to show that the new one replaces it.
    write_all(wp + "b", "older backup");
    EXPECT_TRUE(file_exists(" " + wp + " "));
    EXPECT_FALSE(file_exists(h.file("*.WP")));
    ASSERT_TRUE(datei_backup(wp, true));
    EXPECT_EQ(read_all(h.file("Tour.WPb")), "new");
    // The original stays until the writer replaces it, so a failed write loses nothing.
    EXPECT_EQ(read_all(wp), "new");
    // The writer's rename leaves the backup with the old contents.
    ASSERT_TRUE(write_file_atomic(wp, "newer"));
    EXPECT_EQ(read_all(wp), "newer");
    EXPECT_EQ(read_all(h.file("Tour.WPb")), "new");

    std::string other = h.file("list.txt");
    write_all(other, "x");
    // True means that the save may go on, not that a backup exists: a .txt gets none, nor does a
    // call with false, and a missing file has nothing to keep.
    ASSERT_TRUE(datei_backup(other, true));
    EXPECT_FALSE(file_exists(other + "b"));
    std::string t = h.file("a.t");
    write_all(t, "track");
    ASSERT_TRUE(datei_backup(t, false));
    EXPECT_FALSE(file_exists(t + "b"));
    EXPECT_TRUE(datei_backup(h.file("none.wp"), true));

    // A backup that cannot be made (a folder holds its name): message 1520, false, and the
    // original is untouched.
    std::string t2 = h.file("b.t");
    write_all(t2, "track 2");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(t2 + "b")));
    dialogs_take_log();
    EXPECT_FALSE(datei_backup(t2, true));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1520));
    EXPECT_EQ(read_all(t2), "track 2");
}

TEST(Names, ReceiverSafe) {
    // The literal is split because a hex escape takes every hex digit that follows: the "e" would
    // otherwise become part of \xDF.
    EXPECT_EQ(name_garmin(" M\xFCller Stra\xDF"
                          "e",
                          false),
              "MULLER-STRASE");
    // With true, a leading "@" and blanks are kept; an "@" further in still turns into "-".
    EXPECT_EQ(name_garmin("@home", true), "@HOME");
    EXPECT_EQ(name_garmin("@home", false), "-HOME");
    EXPECT_EQ(name_garmin("a b", true), "A B");
    EXPECT_EQ(name_garmin("\xC5\xD8\xC6", false), "AOA");
    EXPECT_EQ(name_garmin("x@y", true), "X-Y");
    // Case and punctuation do not count in the comparison: both names reduce to N12A.
    EXPECT_TRUE(name_gleich("N-12.a", "n12A"));
    EXPECT_FALSE(name_gleich("N12", "N13"));
    char c = '\b', first;
    name_zeichen(c, false);
    EXPECT_EQ(c, '\b');
    c = '\xE4';
    // The replacement can need two letters: the first goes to the second argument and the other
    // stays in c, here A and E. A first of 0 means that one letter is enough.
    umlaut_ersatz(c, first);
    EXPECT_EQ(first, 'A');
    EXPECT_EQ(c, 'E');
    c = 'q';
    umlaut_ersatz(c, first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(c, 'Q');
}

TEST(Numbers, Texts) {
    // The decimal depends on the value before rounding: 9.96 is below the limit of 10 and keeps
    // one, although it then reads 10.0, while 10 itself has none.
    EXPECT_EQ(zahl_format(9.96, 10), "10.0 ");
    EXPECT_EQ(zahl_format(10, 10), "10 ");
    EXPECT_EQ(zahl_format(-20, 10), "-20.0 ");
    EXPECT_EQ(massstab_text(25000), "1 : 25 000");
    EXPECT_EQ(massstab_text(500000), "1 : 500 000");
    EXPECT_EQ(massstab_text(1000000), "1 : 1 000 000");
    EXPECT_EQ(massstab_text(500), "1 :  500");
    EXPECT_EQ(massstab_zahl("1 : 25 000"), 25000);
    EXPECT_EQ(massstab_zahl("abc"), 0);
    EXPECT_EQ(massstab_zahl("50000"), 50000);
    // A number too large for a 32-bit integer gives 0, just as text without a number does.
    EXPECT_EQ(massstab_zahl("1:99999999999"), 0);
    EXPECT_EQ(komma_punkt("1,5,6"), "1.5,6");
    EXPECT_EQ(text_breite(std::string("ab"), 4), "  ab");
    EXPECT_EQ(text_breite(std::string("abcdef"), 4), "abcdef");
    EXPECT_EQ(text_breite(-5.0, 4), "  -5");
    // The results here are all 8 characters wide, so they line up in a column: 86400 s is one day,
    // 300 s is 0:05.
    EXPECT_EQ(dauer_text(86400), " 1d00:00");
    EXPECT_EQ(dauer_text(300), "    0:05");
    EXPECT_EQ(dauer_text(12 * 3600 + 1800), "   12:30");
    EXPECT_EQ(dauer_text(12 * 86400 + 5 * 3600 + 1800), "12d05:30");
    EXPECT_EQ(dist_format(0.5), "0.500");
    EXPECT_EQ(dist_format(123.4), "123");
    EXPECT_EQ(amp_escape("A&B&&"), "A&&B&&&&");
}

TEST(Numbers, ShownNumbersKeepTheirLeadingZero) {
    struct Case {
        double x;
        int digits;
        const char* shown;
    };
    // The switch to exponent form lies between 0.0001, still written out, and 0.00001.
    for (const Case& c : {Case{0.089, 15, "0.089"}, Case{-0.5, 15, "-0.5"}, Case{0.5, 7, "0.5"},
                          Case{12.25, 15, "12.25"}, Case{-3, 15, "-3"}, Case{0, 15, "0"},
                          Case{0.0001, 15, "0.0001"}, Case{0.00001, 15, "1E-05"}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(num_show(c.x, c.digits), c.shown);
    }
    // The plain form that files keep is unchanged.
    EXPECT_EQ(num_text(0.089), ".089");
}

TEST(Numbers, AltitudeFromSingle) {
    auto bytes = [](float f) {
        std::string b(4, '\0');
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // -32768 marks a missing altitude. It stands for 32767, for values outside the 16-bit range
    // and for input shorter than four bytes, so -32767 is the lowest real value.
    EXPECT_EQ(to_int16_or_missing(bytes(32767.0f)), -32768);
    EXPECT_EQ(to_int16_or_missing(bytes(-12.5f)), -12);
    EXPECT_EQ(to_int16_or_missing(bytes(-32767.0f)), -32767);
    EXPECT_EQ(to_int16_or_missing(bytes(1.0e25f)), -32768);
    // The explicit length matters: without it the string would end at the first NUL and be empty,
    // not a float of 0.
    EXPECT_EQ(to_int16_or_missing(std::string("\0\0\0\0", 4)), 0);
    EXPECT_EQ(to_int16_or_missing("ab"), -32768);
}

TEST(Dialogs, ScriptedAnswersAndLog) {
    // Answers are queued before the box that uses them opens; the second box has none waiting and
    // returns id_ok.
    dialogs_expect_msg(id_no);
    EXPECT_EQ(msg_box("Save?", mb_yes_no_cancel), id_no);
    EXPECT_EQ(msg_box("Just so you know"), id_ok);
    dialogs_expect_input("abc");
    EXPECT_EQ(input_box("Name?"), "abc");
    report_fault_text("Overflow", "wayp_loesch");
    auto log = dialogs_take_log();
    // Input boxes and fault reports are logged along with message boxes, in order of appearance,
    // so the fault is entry 3.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].prompt, "Just so you know");
    EXPECT_EQ(log[3].prompt, "Overflow in wayp_loesch");
    EXPECT_EQ(log[3].style, mb_critical);
}
