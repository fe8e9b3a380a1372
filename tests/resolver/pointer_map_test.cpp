#include <gtest/gtest.h>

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

} // namespace
