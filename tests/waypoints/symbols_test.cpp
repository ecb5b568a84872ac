// Symbol tables: file layout, lookups by slot, list position and code, codes appended to the file.
#include "platform/system.h"
#include "test_support.h"
#include "wayp_fixture.h"

namespace {

class SymbolTest : public WaypTest {
  protected:
    void install(const std::string& file) {
        write_all(prog_dir() + "/" + file, read_all(fixture_path("waypoints/symbol_gaps.ini")));
    }
};

TEST_F(SymbolTest, FileLayout) {
    install("symbol_2.ini");  // found without regard to case
    symbol_set = 1;
    EXPECT_EQ(symb_max_slot(), 12);
    EXPECT_EQ(symb_ext_num(7, 2), 7);
    EXPECT_EQ(symb_ext_text(7, 0), "    ");  // empty short name, padded to the widest (4)
    EXPECT_EQ(symb_ext_text(7, 1), "     Word");
    EXPECT_EQ(symb_ext_num(12, 2), 31);
    EXPECT_EQ(symb_ext_text(12, 0), "Fish");
    EXPECT_EQ(symb_ext_text(12, 1), "Fish Fish place here");
    EXPECT_EQ(symb_ext_num(5, 3), -1);  // a gap is a free slot
    EXPECT_EQ(symb_ext_num(12, 3), 2);
    EXPECT_EQ(symb_ext_num(2, 31), 12);
    EXPECT_EQ(symb_ext_num(32, 3), -1);
    EXPECT_EQ(symb_ext_text(13, 0), "?");
    EXPECT_EQ(symb_ext_text(4, 11), "?");
    EXPECT_EQ(symb_ext_num(31, 32), 3);  // two slots share the code: the lower one
    EXPECT_EQ(symb_ext_num(99, 32), -1);
    EXPECT_EQ(symb_ext_text(0, 4), " 1 12");
}

// A slot out of range, even beyond 16 bits or any integer, skips its own line only: the lines
// after it still load, and no fault cuts the table.
TEST_F(SymbolTest, ASlotOutOfRangeSkipsOnlyItsLine) {
    write_all(prog_dir() + "/SYMBOL_2.INI",
              read_all(fixture_path("waypoints/symbol_bad_slots.ini")));
    symbol_set = 1;
    EXPECT_EQ(symb_max_slot(), 12);
    EXPECT_EQ(symb_ext_text(12, 1), "Fish Fish place here");
    EXPECT_EQ(symb_ext_num(7, 3), 1);  // the second list position: the bad lines take none
    EXPECT_EQ(symb_ext_text(2, 11), "Fish Fish place here");
    EXPECT_TRUE(dialogs_take_log().empty());
}

TEST_F(SymbolTest, SetChoosesFileAndNoSetGivesNothing) {
    install("SYMBOL_3.INI");
    symbol_set = 2;
    EXPECT_EQ(symb_ext_num(12, 2), 31);
    symbol_set = 0;
    EXPECT_EQ(symb_ext_text(0, 0), "?");
    EXPECT_EQ(symb_ext_num(31, 32), -1);
    symbol_set = 1;  // SYMBOL_2.INI is missing
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(symb_ext_text(0, 0), "?");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(1010, "SYMBOL_2.INI", prog_dir()));
}

TEST_F(SymbolTest, MissingCodeIsAppendedToFileWithItsExactLine) {
    install("SYMBOL_3.INI");
    symbol_set = 2;
    dialogs_expect_msg(id_yes);
    dialogs_expect_msg(id_ok);
    // Attribute 5 with the large set: symbol and comment. The name's control characters are
    // dropped so that they cannot start a line of their own in the file.
    int16_t s = symb_code_to_slot(0x4321, 5, "AB\r\n7 Evil\x01");
    EXPECT_EQ(s, 1 + 256 * 2);  // lowest free slot
    std::string file = read_all(prog_dir() + "/SYMBOL_3.INI");
    EXPECT_EQ(file.substr(file.size() - 23), "01:4321 ?? <AB7 Evil>\r\n");
    EXPECT_EQ(symb_ext_num(0x4321, 32), 1);
    int16_t neg = symb_code_to_slot(-2, 1, "NEG");  // answer remembered: no question
    EXPECT_EQ(neg, 2 + 256);
    file = read_all(prog_dir() + "/SYMBOL_3.INI");
    EXPECT_EQ(file.substr(file.size() - 18), "02:FFFE ?? <NEG>\r\n");
    symb_reset();  // the next run reads the added lines back
    EXPECT_EQ(symb_ext_num(-2, 32), 2);
    EXPECT_EQ(symb_ext_text(1, 1), "??   <AB7 Evil>");
}

TEST_F(SymbolTest, NoToMissingCodeGivesZeroForTheRun) {
    install("SYMBOL_2.INI");
    symbol_set = 1;
    dialogs_expect_msg(id_no);
    EXPECT_EQ(symb_code_to_slot(500, 5, "X"), 0);  // set 1: attribute 5 is mode 0
    EXPECT_EQ(symb_code_to_slot(501, 2, "Y"), 0);  // no question again
}

TEST_F(SymbolTest, DeliveredFilesLoad) {
    for (int set : {1, 2}) {
        std::string f = set == 1 ? "symbol_2.ins" : "symbol_3.ins";
        write_all(prog_dir() + "/SYMBOL_" + std::to_string(set + 1) + ".INI",
                  read_all(std::string(PELMORA_SOURCE_DIR) + "/data/" + f));
    }
    symbol_set = 1;
    EXPECT_EQ(symb_max_slot(), 15);
    EXPECT_EQ(symb_ext_num(15, 2), 15);
    symbol_set = 2;
    EXPECT_GT(symb_max_slot(), 100);
    EXPECT_EQ(symb_ext_num(symb_ext_num(8255, 32), 2), 8255);  // geocache
    EXPECT_EQ(symb_ext_num(18, 32), 18);                       // waypoint dot
}

TEST(SymbolText, DisplayModeNames) {
    EXPECT_EQ(symb_disp_text(0), " + " + res_text(1650));
    EXPECT_EQ(symb_disp_text(2), " + " + res_text(1800));
    EXPECT_EQ(symb_disp_text(1), "");
}

}  // namespace
