#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/error.h"
#include "resolver/pointer_map.h"

namespace {

TEST(PointerMapTest, GrowthKeepsValuesInPlaceAndTheOrderOfInsertion)
{
    std::vector<int> keys(1000);
    PointerMap<const int*, std::string> map;
    std::string& first = map[&keys[0]];
    first = "first";
    for (std::size_t i = 1; i < keys.size(); ++i)
        map[&keys[i]] = std::to_string(i);
    map[&keys[7]] += "!";

    EXPECT_EQ(map.size(), keys.size());
    EXPECT_EQ(&first, map.find(&keys[0])) << "values do not move as the table grows";
    EXPECT_EQ(*map.find(&keys[7]), "7!");
    std::size_t i = 0;
    for (const std::pair<const int*, std::string>& entry : map)
        EXPECT_EQ(entry.first, &keys[i++]);

    int other = 0;
    EXPECT_EQ(map.find(&other), nullptr);
    EXPECT_EQ(map.find(nullptr), nullptr);
    EXPECT_THROW(map[nullptr], error);

    PointerMap<const int*, std::string> copy(map);
    copy[&other] = "other";
    EXPECT_EQ(map.find(&other), nullptr) << "copies are deep";
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(&keys[0]), nullptr);
    EXPECT_EQ(*copy.find(&keys[999]), "999");
}

// Keys are only compared, never read through, so made-up addresses serve.
const char* madeUp(std::uint64_t address)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(address));
}

struct KeyFamily {
    const char* name;
    std::function<const char*(std::size_t)> key; // distinct for distinct arguments
};

TEST(PointerMapTest, KeysWhoseHashBitsAgreeAreToldApartThroughGrowth)
{
    static const char bytes[2 * 5000] = {};
    const KeyFamily families[] = {
        {"adjacent bytes of one array", [](std::size_t i) { return &bytes[i]; }},
        {"page-aligned", [](std::size_t i) { return madeUp((std::uint64_t(i) + 1) << 12); }},
        // 4 GiB apart: the low half of the hash product is the same for every key.
        {"equal hash bits", [](std::size_t i) { return madeUp(0x1000 + ((std::uint64_t(i) + 1) << 32)); }},
    };
    const std::size_t stored = 5000; // from 16 slots through nine doublings

    for (const KeyFamily& family : families) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(std::string(family.name) + (reserved ? ", reserved" : ", grown"));
            // Even arguments are stored, odd ones stay absent.
            PointerMap<const char*, std::size_t> map;
            if (reserved)
                map.reserve(stored);
            std::size_t& first = map[family.key(0)];
            for (std::size_t i = 0; i < stored; ++i)
                map[family.key(2 * i)] = i + 1;
            ASSERT_EQ(map.size(), stored);
            EXPECT_EQ(&first, map.find(family.key(0)));

            std::size_t wrong = 0;
            for (std::size_t i = 0; i < stored; ++i) {
                const std::size_t* value = map.find(family.key(2 * i));
                wrong += value == nullptr || *value != i + 1;
                wrong += map.count(family.key(2 * i + 1)) != 0;
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_EQ(map[family.key(2 * (stored - 1))], stored) << "a second sight finds the entry";
            EXPECT_EQ(map.size(), stored);

            std::size_t order = 0;
            for (const std::pair<const char*, std::size_t>& entry : map)
                wrong += entry.first != family.key(2 * order++);
            EXPECT_EQ(wrong, 0u) << "iteration keeps the order of insertion";

            PointerMap<const char*, std::size_t> copy(map);
            for (std::size_t i = 0; i < stored; ++i)
                copy[family.key(2 * i + 1)] = 0;
            copy[family.key(0)] = 99;
            map[family.key(2)] = 77;
            EXPECT_EQ(copy.size(), 2 * stored);
            EXPECT_EQ(map.size(), stored);
            EXPECT_EQ(map.find(family.key(1)), nullptr);
            EXPECT_EQ(*map.find(family.key(0)), 1u);
            EXPECT_EQ(*copy.find(family.key(2)), 2u);
            EXPECT_EQ(*copy.find(family.key(0)), 99u);
            EXPECT_EQ(*copy.find(family.key(2 * stored - 1)), 0u);

            map.clear();
            EXPECT_EQ(map.find(family.key(0)), nullptr);
            map[family.key(3)] = 5;
            EXPECT_EQ(map.size(), 1u);
            EXPECT_EQ(*map.find(family.key(3)), 5u);
            EXPECT_EQ(map.find(family.key(0)), nullptr);
        }
    }
}

} // namespace
