// The framing of a hand-over as the running instance takes it off what a connection delivered.
#include "platform/single_instance.h"

#include <gtest/gtest.h>

namespace {
// Four length bytes, highest first, then the text: 18 characters give 0, 0, 0, 18.
std::string framed(const std::string& text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)} +
           text;
}
}  // namespace

TEST(HandoverFraming, WaitsForTheWholeTextThenKeepsWhatFollows) {
    const std::string all = framed("/home/user/tour.wp") + std::string("\0\0", 2);
    std::string buf, text;
    // The frame is 4 + 18 = 22 bytes, so cuts 0 to 21 each lack something; those below 4 split the
    // length itself.
    for (size_t cut = 0; cut < all.size() - 2; ++cut) {
        buf = all.substr(0, cut);
        EXPECT_EQ(single_instance_take(buf, text), HandoverTake::need_more) << cut;
    }
    buf = all;
    ASSERT_EQ(single_instance_take(buf, text), HandoverTake::text);
    EXPECT_EQ(text, "/home/user/tour.wp");
    EXPECT_EQ(buf, std::string("\x00\x00", 2));
}

// The text starts as "x" to show that an empty hand-over overwrites it.
TEST(HandoverFraming, TakesAnEmptyTextAndRefusesALengthBeyondTheLimit) {
    std::string buf = framed(""), text = "x";
    EXPECT_EQ(single_instance_take(buf, text), HandoverTake::text);
    EXPECT_EQ(text, "");
    // The length alone is enough to refuse; no text has to arrive first. Adding 4 to 0xFFFFFFFF in
    // 32 bits would wrap to 3.
    for (uint32_t n : {uint32_t(single_instance_max_text + 1), 0xFFFFFFFFu}) {
        buf = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
               static_cast<char>(n)};
        EXPECT_EQ(single_instance_take(buf, text), HandoverTake::refused) << n;
    }
    // The limit itself is still accepted.
    buf = framed(std::string(single_instance_max_text, 'a'));
    EXPECT_EQ(single_instance_take(buf, text), HandoverTake::text);
    EXPECT_EQ(text.size(), single_instance_max_text);
}
