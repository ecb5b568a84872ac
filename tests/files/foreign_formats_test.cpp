// Every format the file chooser offers reaches a branch of the format table for its mode, so
// that each entry imports or exports through the file operation.
#include <gtest/gtest.h>

#include "files/formats.h"
#include "files/selfil_rules.h"

TEST(FormatTable, EveryChooserEntryHasItsBranch) {
    for (const char* mode : {"W_O", "W_C", "T_O", "T_C"}) {
        for (const SelEntry& e : sel_entries(mode, true, "", "corpscon")) {
            std::string key = sel_format_key(sel_entry_list_text(e.text));
            if (key == "Mapsource" || key == "PCX5" || key == "Waypoint+") continue;  // elsewhere
            SCOPED_TRACE(std::string(mode) + " " + e.text);
            const FileFormat* f = file_format_find(key);
            ASSERT_NE(f, nullptr);
            std::string m = mode;
            bool has = m == "W_O"   ? f->wayp_read != nullptr
                       : m == "W_C" ? f->wayp_write != nullptr
                       : m == "T_O" ? f->track_read != nullptr
                                    : f->track_write != nullptr;
            EXPECT_TRUE(has);
        }
    }
}
