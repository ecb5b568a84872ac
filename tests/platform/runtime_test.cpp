/*
 * Pins down number reading and rounding, number formatting, day numbers and Windows-1252 text with
 * literal expected results; only the seeded loop over generated texts takes its expected values
 * from the C library instead. The tests share no state and can run in any order. A conversion that
 * does not fit its integer type must throw Fault rather than wrap.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "platform/text.h"

struct ValCase {
    const char* text;
    double want;
};

// Blanks, tabs and line ends are skipped even between digits, so "1 2 3" reads as 123. Reading
// stops at the first character that cannot continue the number, and an exponent mark without
// digits is dropped: "2e" gives 2.
TEST(Runtime, LeadingNumberReader) {
    const ValCase cases[] = {
        {"12.5", 12.5}, {"  -3.25abc", -3.25}, {"1 2 3", 123}, {"", 0},
        {"abc", 0},     {"1.5E3", 1500},       {"2e", 2},      {"1.2.3", 1.2},
        {"+7", 7},      {".5", 0.5},           {"3,5", 3},     {"-", 0},
        {"1D2", 100},   {"\t4\n2", 42},        {"12-3", 12},   {"6.02E+2x", 602},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.want) << c.text;
}

// The reader takes short numbers by its own exact route and long ones through the library: both
// must give the correctly rounded double that the C library's reader gives, to the last bit.
TEST(Runtime, LeadingNumberReaderRoundsLikeTheCLibrary) {
    // A locale of its own keeps the point as the decimal sign whatever locale the process runs in.
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of this generator repeat after a few steps, so only the upper 31 bits are
        // used.
        return seed >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string t = i % 3 == 0 ? "-" : "";
        // Up to 7 and 19 digits make 26 at most, more than a double holds exactly, so rounding
        // really matters.
        const uint64_t int_digits = next() % 8, frac_digits = next() % 20;
        for (uint64_t k = 0; k < int_digits; ++k) t += static_cast<char>('0' + next() % 10);
        t += '.';
        for (uint64_t k = 0; k < frac_digits; ++k) t += static_cast<char>('0' + next() % 10);
        if (i % 7 == 0) t += "e" + std::to_string(static_cast<int>(next() % 40) - 20);
        if (int_digits + frac_digits == 0) continue;
        // EXPECT_DOUBLE_EQ would let a few last-place units pass; EXPECT_EQ does not.
        EXPECT_EQ(val(t), strtod_l(t.c_str(), nullptr, c_locale)) << t;
    }
    freelocale(c_locale);
}

TEST(Runtime, IntegerConversionRoundsHalvesToEvenAndChecksRange) {
    EXPECT_EQ(cint(12.5), 12);
    EXPECT_EQ(cint(13.5), 14);
    EXPECT_EQ(cint(-12.5), -12);
    EXPECT_EQ(cint(-0.4), 0);
    EXPECT_EQ(cint(32767.4), 32767);
    EXPECT_EQ(cint(-32768.5), -32768);
    EXPECT_THROW(cint(40000), Fault);
    EXPECT_THROW(cint(32767.5), Fault);
    EXPECT_THROW(cint(-32769), Fault);
    EXPECT_EQ(clng(2147483647.0), 2147483647);
    EXPECT_THROW(clng(2147483648.0), Fault);
    EXPECT_THROW(clng(std::nan("")), Fault);
    try {
        cint(1e9);
    } catch (const Fault& f) {
        EXPECT_STREQ(f.what(), "Overflow");
    }
}

// A number that is not negative gets a blank in the sign's place, and the zero before the point is
// dropped. By default 15 significant digits are kept, so 1e15, which needs 16, turns to exponent
// form.
TEST(Runtime, StrForm) {
    EXPECT_EQ(str_num(0), " 0");
    EXPECT_EQ(str_num(12), " 12");
    EXPECT_EQ(str_num(-3), "-3");
    EXPECT_EQ(str_num(0.5), " .5");
    EXPECT_EQ(str_num(-0.25), "-.25");
    EXPECT_EQ(str_num(1234.5678), " 1234.5678");
    EXPECT_EQ(str_num(1e15), " 1E+15");
    EXPECT_EQ(str_num(0.00001), " 1E-05");
    EXPECT_EQ(str_num(0.0001), " .0001");
    EXPECT_EQ(str_num(1.0 / 3), " .333333333333333");
    EXPECT_EQ(str_num(1.0 / 3, 7), " .3333333");
    EXPECT_EQ(str_int(5), " 5");
    EXPECT_EQ(str_int(-5), "-5");
    EXPECT_EQ(num_text(42), "42");
}

// Halves round away from zero here, unlike in cint: 2.5 gives "3". The decimal value counts, not
// the binary one: 1.005 is stored slightly lower yet gives "1.01". A result that rounds to zero
// loses its minus.
TEST(Runtime, FormatPictures) {
    struct C {
        double v;
        const char* pic;
        const char* want;
    } cases[] = {
        {1.25, "0.0", "1.3"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {-1.25, "0.0", "-1.3"},
        {0.5, "#.000", ".500"},
        {12.3456, "#.000", "12.346"},
        {7, "00", "07"},
        {123, "00", "123"},
        {2.5, "0", "3"},
        {-0.04, "0.0", "0.0"},
        {1200, "0.0 ", "1200.0 "},
        {9.96, "0.0 ", "10.0 "},
        {99.95, "0.0", "100.0"},
        {5, "0.0", "5.0"},
        {0, "#.000", ".000"},
        // The other pictures in use: grid and degree fields, route numbers, zones, distances.
        {5, " 00", " 05"},
        {7.123456, "000.00000", "007.12346"},
        {0, "#", ""},
        {12, "#", "12"},
        {-2.5, "0", "-3"},
        {5432109.5, "0000000", "5432110"},
        {12345.6785, "00000", "12346"},
        {0.005, "#0.00", "0.01"},
        {0.04, "#0.0", "0.0"},
        {2.5, "0 ", "3 "},
        {4.9996, "00.000", "05.000"},
        {512.3456, "0000.000", "0512.346"},
        {59.94, "00.0", "59.9"},
        {1e16, "0", "10000000000000000"},
        {3, "000000", "000003"},
        {-7.05, "00.0", "-07.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_num(c.v, c.pic), c.want) << c.v << " " << c.pic;
}

// Day 0 is 30 December 1899. Month 13 runs into the next year, and day 0 of a month is the last
// day of the month before.
TEST(Runtime, DayNumbers) {
    EXPECT_EQ(date_serial(1899, 12, 30), 0);
    EXPECT_EQ(date_serial(1900, 1, 1), 2);
    EXPECT_EQ(date_serial(1989, 12, 31), 32873);
    EXPECT_EQ(date_serial(2003, 13, 1), date_serial(2004, 1, 1));
    EXPECT_EQ(date_serial(2003, 3, 0), date_serial(2003, 2, 28));
    // The time is a fraction of a day, here 7199 / 86400, and must split back to the exact second.
    DateParts p = date_split(date_serial(2003, 3, 30) + time_serial(1, 59, 59));
    EXPECT_EQ(p.year, 2003);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.day, 30);
    EXPECT_EQ(p.hour, 1);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.weekday, 1);  // a Sunday
    EXPECT_EQ(date_split(0).weekday, 7);
    EXPECT_EQ(days_in_month(2000, 2), 29);
    EXPECT_EQ(days_in_month(1900, 2), 28);
}

// The round trip includes the zero byte and the five codes that Windows-1252 leaves unassigned. A
// character outside the code page becomes "?".
TEST(Text, Cp1252RoundTripsAll256Codes) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    QString q = to_q(all);
    EXPECT_EQ(q.size(), 256);
    EXPECT_EQ(from_q(q), all);
    EXPECT_EQ(to_q("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(to_q("\xC4"), QString::fromUtf8("Ä"));
    EXPECT_EQ(from_q(QString::fromUtf8("Grüße €")), "Gr\xFC\xDF\x65 \x80");
    EXPECT_EQ(from_q(QString::fromUtf8("日")), "?");
    EXPECT_EQ(upper("m\xFCller"), "M\xDCLLER");
    EXPECT_TRUE(equal_nocase("Main", "MAIN"));
    EXPECT_EQ(trim_blanks("  a b \t "), "a b \t");
}
