// Numbers from the settings file that steer a receiver transfer.
#include <gtest/gtest.h>

#include "receiver/garmin_xfer.h"
#include "test_support.h"

// [Main] track_depth: only 1 and 2 ask for depths; a number too large for any integer is none.
TEST(TrackDepthKey, OnlyOneAndTwoAskForDepths) {
    const std::vector<int> hostile_wants = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(hostile_wants.size(), hostile_number_texts.size());
    for (size_t i = 0; i < hostile_wants.size(); ++i)
        EXPECT_EQ(garmin_track_depth_mode(hostile_number_texts[i]), hostile_wants[i])
            << hostile_number_texts[i];
    // Before, 2^32 + 1 and 2^32 + 2 came out as 1 and 2 (the long cut to 32 bits).
    for (const char* t : {"4294967297", "4294967298", "-1", "3", "1e10"})
        EXPECT_EQ(garmin_track_depth_mode(t), 0) << t;
    EXPECT_EQ(garmin_track_depth_mode("1"), 1);
    EXPECT_EQ(garmin_track_depth_mode(" 2"), 2);
    EXPECT_EQ(garmin_track_depth_mode("1.4"), 1);
}
