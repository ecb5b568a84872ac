// An index of objects by a string key they hold: an open table of (hash, pointer) slots with
// linear probing. Adding an object costs no allocation of its own and a look-up one probe as a
// rule, where a node-based map spent most of the fill of a list of 100 000 rows in its nodes.
// KeyOf(const T*) gives the object's key; the key must not change while the object is indexed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline size_t key_index_hash(std::string_view key) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

template <class T, class KeyOf>
class KeyIndex {
  public:
    T* find(std::string_view key) const {
        if (count_ == 0) return nullptr;
        return slots_[place(key, key_index_hash(key))].item;
    }
    // False when another object holds the key.
    bool insert(T* item) {
        if (2 * (count_ + 1) > slots_.size()) grow(std::max<size_t>(64, slots_.size() * 2));
        const std::string_view key = KeyOf()(item);
        const size_t h = key_index_hash(key);
        Slot& s = slots_[place(key, h)];
        if (s.item) return false;
        s = Slot{h, item};
        ++count_;
        return true;
    }
    void erase(std::string_view key) {
        if (count_ == 0) return;
        const size_t mask = slots_.size() - 1;
        size_t i = place(key, key_index_hash(key));
        if (!slots_[i].item) return;
        // Later entries of the run move up into the gap unless their home lies after it, so that
        // each stays reachable from its home without markers of removed entries.
        for (size_t j = (i + 1) & mask; slots_[j].item; j = (j + 1) & mask) {
            const size_t home = slots_[j].hash & mask;
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --count_;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }
    // Room for n objects without growing.
    void reserve(size_t n) {
        size_t size = 64;
        while (size < 2 * n) size *= 2;
        if (size > slots_.size()) grow(size);
    }
    size_t size() const { return count_; }

  private:
    struct Slot {
        size_t hash = 0;
        T* item = nullptr;
    };
    // The key's slot, or the empty slot where it would go.
    size_t place(std::string_view key, size_t h) const {
        const size_t mask = slots_.size() - 1;
        size_t k = h & mask;
        while (slots_[k].item && !(slots_[k].hash == h && KeyOf()(slots_[k].item) == key))
            k = (k + 1) & mask;
        return k;
    }
    void grow(size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        const size_t mask = size - 1;
        for (const Slot& s : old) {
            if (!s.item) continue;
            size_t k = s.hash & mask;
            while (slots_[k].item) k = (k + 1) & mask;
            slots_[k] = s;
        }
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};
