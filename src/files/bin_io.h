// Little-endian binary fields of the own files: Integer (signed 16 bits), Long (signed 32 bits),
// byte, fixed text and text with an Integer length. The reader checks every field against what
// is left of the bytes before it takes it, so a damaged or cut file can never make it read past
// the end or allocate more than the file holds; the writer refuses a text too long for its length.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A field does not fit in what is left of the file (the file ends inside a record).
struct BinTruncated : std::runtime_error {
    size_t at;
    explicit BinTruncated(size_t pos)
        : std::runtime_error("the file ends inside a record at byte " + std::to_string(pos)),
          at(pos) {}
};

class BinReader {
  public:
    explicit BinReader(std::string_view bytes) : b_(bytes) {}
    size_t pos() const { return pos_; }
    size_t size() const { return b_.size(); }
    size_t left() const { return b_.size() - pos_; }
    bool at_end() const { return pos_ >= b_.size(); }
    void seek(size_t p) { pos_ = p > b_.size() ? b_.size() : p; }

    uint8_t byte() {
        need(1);
        return static_cast<uint8_t>(b_[pos_++]);
    }
    int16_t i16() {
        need(2);
        auto v = static_cast<uint16_t>(static_cast<uint8_t>(b_[pos_]) |
                                       (static_cast<uint8_t>(b_[pos_ + 1]) << 8));
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    int32_t i32() {
        need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(b_[pos_ + static_cast<size_t>(i)]);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    std::string fixed(size_t n) {
        need(n);
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    // Text with an Integer length; a negative length or one beyond the end throws BinTruncated
    // (the caller that treats a bad length as damage checks text_length_ok first).
    std::string text() {
        size_t start = pos_;
        int16_t n = i16();
        if (n < 0 || static_cast<size_t>(n) > left()) throw BinTruncated(start);
        return fixed(static_cast<size_t>(n));
    }
    // Whether a text with length starts here that lies wholly inside the file.
    bool text_length_ok() const {
        if (left() < 2) return false;
        auto n = static_cast<int16_t>(static_cast<uint16_t>(
            static_cast<uint8_t>(b_[pos_]) | (static_cast<uint8_t>(b_[pos_ + 1]) << 8)));
        return n >= 0 && static_cast<size_t>(n) <= left() - 2;
    }

  private:
    void need(size_t n) const {
        if (left() < n) throw BinTruncated(pos_);
    }
    std::string_view b_;
    size_t pos_ = 0;
};

// A text is too long for the Integer length of its field.
struct BinTooLong : std::runtime_error {
    explicit BinTooLong(size_t n)
        : std::runtime_error("a text of " + std::to_string(n) +
                             " characters is too long for the file") {}
};

class BinWriter {
  public:
    explicit BinWriter(std::string& out) : o_(out) {}
    void byte(uint8_t v) { o_.push_back(static_cast<char>(v)); }
    void i16(int16_t v) {
        auto u = static_cast<uint16_t>(v);
        o_.push_back(static_cast<char>(u & 0xFF));
        o_.push_back(static_cast<char>(u >> 8));
    }
    void i32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) o_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    // n characters: cut, or padded with blanks.
    void fixed(const std::string& s, size_t n) {
        o_.append(s.substr(0, n));
        if (s.size() < n) o_.append(n - s.size(), ' ');
    }
    void text(const std::string& s) {
        if (s.size() > 32767) throw BinTooLong(s.size());
        i16(static_cast<int16_t>(s.size()));
        o_.append(s);
    }
    void raw(std::string_view s) { o_.append(s); }

  private:
    std::string& o_;
};
