#include "receiver/packet_codec.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/runtime.h"
#include "platform/uidx.h"

namespace {
uint8_t b(std::string_view s, size_t i) {
    return static_cast<uint8_t>(s[i]);
}
}  // namespace

int16_t get_int16(std::string_view s) {
    if (s.size() < 2) throw Fault("Subscript out of range");
    return static_cast<int16_t>(b(s, 0) | (b(s, 1) << 8));
}

int32_t get_int32(std::string_view s) {
    if (s.size() < 4) throw Fault("Subscript out of range");
    uint32_t u = static_cast<uint32_t>(b(s, 0) | (b(s, 1) << 8) | (b(s, 2) << 16)) |
                 (static_cast<uint32_t>(b(s, 3)) << 24);
    return static_cast<int32_t>(u);
}

std::string long_bytes(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    std::string r(4, '\0');
    for (int i = 0; i < 4; ++i) r[uidx(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return r;
}

std::string int16_bytes(int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

float bytes_single(std::string_view s) {
    if (s.size() < 4) return 0;
    uint32_t u = static_cast<uint32_t>(b(s, 0) | (b(s, 1) << 8) | (b(s, 2) << 16)) |
                 (static_cast<uint32_t>(b(s, 3)) << 24);
    float f = std::bit_cast<float>(u);
    return std::isfinite(f) ? f : 0.0f;
}

std::string single_bytes(float v) {
    uint32_t u = std::bit_cast<uint32_t>(v);
    std::string r(4, '\0');
    for (int i = 0; i < 4; ++i) r[uidx(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return r;
}

int32_t bytes_double_pos(std::string_view s) {
    if (s.size() < 8) return 0;
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b(s, static_cast<size_t>(i));
    double d = std::bit_cast<double>(u);
    if (!std::isfinite(d)) return 0;
    // The radians pass through single precision, as the receivers' own conversion does.
    float f = static_cast<float>(d);
    if (!std::isfinite(f)) return 0;
    double q = round_even(static_cast<double>(f) / semicircle_rad);
    if (!(q >= -2147483648.0 && q <= 2147483647.0)) return 0;
    return static_cast<int32_t>(q);
}

std::string nul_text_take(std::string& buf) {
    size_t p = buf.find('\0');
    std::string r;
    if (p == std::string::npos) {
        r.swap(buf);
        return r;
    }
    r = buf.substr(0, p);
    buf.erase(0, p + 1);
    return r;
}
