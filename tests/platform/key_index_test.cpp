#include "platform/key_index.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Obj {
    std::string key;
};
struct KeyOfObj {
    std::string_view operator()(const Obj* o) const { return o->key; }
};

// Against a plain map, through growth and removals in a scattered order: after a removal every
// key of the same probe run must still be found (entries move up into the gap), and a key goes
// in once only.
TEST(KeyIndex, FindsWhatItHoldsThroughGrowthAndScatteredRemovals) {
    KeyIndex<Obj, KeyOfObj> idx;
    std::map<std::string, Obj*> model;
    std::vector<std::unique_ptr<Obj>> objs;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 3000; ++i) {
            auto o = std::make_unique<Obj>();
            o->key = "I" + std::to_string(next() % 20000);
            const bool fresh = !model.count(o->key);
            EXPECT_EQ(idx.insert(o.get()), fresh) << o->key;
            if (fresh) model[o->key] = o.get();
            objs.push_back(std::move(o));
        }
        for (int i = 0; i < 2500; ++i) {
            const std::string k = "I" + std::to_string(next() % 20000);
            idx.erase(k);
            model.erase(k);
        }
        ASSERT_EQ(idx.size(), model.size());
        for (int k = 0; k < 20000; ++k) {
            const std::string key = "I" + std::to_string(k);
            const auto m = model.find(key);
            EXPECT_EQ(idx.find(key), m == model.end() ? nullptr : m->second) << key;
        }
    }
    idx.clear();
    EXPECT_EQ(idx.find("I1"), nullptr);
    EXPECT_EQ(idx.size(), 0u);
}

}  // namespace
