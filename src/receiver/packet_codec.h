// Field converters for Garmin packets: little-endian integers, IEEE single and double numbers,
// NUL-terminated texts. A byte string is a std::string with one character per byte.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "geo/geo.h"  // semicircle_rad

// Signed 16-bit from the first 2 bytes; throws Fault("Subscript out of range") when fewer.
int16_t get_int16(std::string_view s);
// Signed 32-bit from the first 4 bytes; throws Fault when fewer.
int32_t get_int32(std::string_view s);
// Two's complement, least significant byte first.
std::string long_bytes(int32_t v);
std::string int16_bytes(int16_t v);
// IEEE single of the first 4 bytes; 0 for fewer bytes, infinities and NaN.
float bytes_single(std::string_view s);
// IEEE single encoding of v, least significant byte first.
std::string single_bytes(float v);
// IEEE double (radians) of the first 8 bytes, through single precision, in semicircles (halves to
// even); 0 for fewer bytes, a value outside the 32-bit range, infinities and NaN.
int32_t bytes_double_pos(std::string_view s);
// Takes the text before the first NUL off the front of buf (buf keeps what follows the NUL); the
// whole buffer when it holds no NUL.
std::string nul_text_take(std::string& buf);
