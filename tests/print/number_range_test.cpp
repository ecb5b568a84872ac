// The print heading's choice kept in the profile (Print_head): box fields whose number no
// integer holds read 0, as fields without a number do.
#include <gtest/gtest.h>

#include <climits>

#include "print/Print_head.h"
#include "test_support.h"

TEST(HeadSettingsNumbers, AFieldBeyondAnyIntegerReadsZero) {
    for (const std::string& h : hostile_number_texts) {
        const HeadChoice a = head_settings_read("A " + h + " Isar");
        EXPECT_TRUE(a.automatic) << h;
        EXPECT_EQ(a.head[11], 0) << h;
        const HeadChoice m = head_settings_read(" 1 " + h + " 1 0 0 0 0 0 0 0 1 " + h + " Isar");
        EXPECT_FALSE(m.automatic) << h;
        EXPECT_EQ(m.head[0], 1) << h;
        EXPECT_EQ(m.head[1], h.empty() ? 1 : 0) << h;  // blanks in a row are one separator
        if (!h.empty()) {
            EXPECT_EQ(m.head[11], 0) << h;
        }
        EXPECT_EQ(m.zus, h.empty() ? "" : "Isar") << h;
    }
    EXPECT_EQ(head_settings_read("A -2147483648").head[11], INT_MIN);
    EXPECT_EQ(head_settings_read("A 2147483648").head[11], 0);
}
