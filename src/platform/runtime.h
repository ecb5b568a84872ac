// The number, text and date rules the program relies on everywhere: one leading-number reader,
// integer conversion with halves to even and a range fault, the "Str" form, format pictures and
// day numbers counted from 1899-12-30. Never use std::stod or the C locale in their place.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Index of a program-wide store (waypoints, routes, route points, track points) and row number of
// a list that shows one: 32 bits, as such lists grow far beyond 32 767 entries; -1 = none.
using store_index = int32_t;

// A run-time fault: carries the message text shown to the user ("<message> in <procedure>").
class Fault : public std::runtime_error {
  public:
    explicit Fault(const std::string& msg) : std::runtime_error(msg) {}
};
// The fault of a number that does not fit where it goes ("Overflow"): the integer conversions
// below raise it. Readers that store a field without its value when the file's number is out
// of range catch this one alone; every other fault is a fault of the program.
class OverflowFault : public Fault {
  public:
    OverflowFault() : Fault("Overflow") {}
};

// Leading-number reader: blanks (and TABs, LFs) skipped anywhere, "." decimal point, optional
// sign and exponent (E or D); reading stops at the first character that cannot continue the
// number; a text without a number gives 0.
double val(std::string_view s);

// Nearest integer, halves to even; a value outside the type's range (or not a number) throws
// OverflowFault.
int16_t cint(double x);
int32_t clng(double x);
uint8_t cbyte(double x);
// Same rounding without a range check, for values known to fit.
double round_even(double x);

// The "Str" form: a blank before values of 0 and above, "-" before negative ones; up to 15
// significant digits (7 for single precision), no leading 0 before the decimal point, E notation
// outside 1E-5 .. 1E15.
std::string str_num(double x, int digits = 15);
std::string str_int(long long x);  // " 12", "-3"
// Plain number text without the sign blank (Trim$(Str$(x))).
std::string num_text(double x, int digits = 15);

// Format pictures: "0", "00", "0.0", "0.00", "#.000", "0.0 ", "000.0" ... "0" forces a digit,
// "#" a digit only where significant, "." the decimal point (always "."); other characters are
// copied. Halves are rounded away from zero on the 15-digit decimal value.
std::string format_num(double x, std::string_view picture);

// Day numbers: days since 1899-12-30, the fraction is the time of day.
double date_serial(int year, int month, int day);
double time_serial(int hour, int minute, int second);
struct DateParts {
    int year, month, day, hour, minute, second;
    int weekday;  // 1 = Sunday .. 7 = Saturday
};
DateParts date_split(double day_number);  // seconds rounded to the nearest
bool is_leap_year(int year);
int days_in_month(int year, int month);
