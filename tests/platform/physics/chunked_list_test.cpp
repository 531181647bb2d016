#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/chunked_list.h"

namespace hex {
namespace {

struct Entry {
    int value = 7;
    std::vector<int> list;  // owns memory, so a lost destructor shows as a leak
};

// Entries keep their places and values while the list grows over many blocks,
// start value-initialized, and are destroyed with the list.
TEST(ChunkedList, GrowsWithoutMovingEntries) {
    auto counted = std::make_shared<int>(0);
    {
        ChunkedList<std::shared_ptr<int>, 4> holders;
        ChunkedList<Entry, 4> list;
        std::vector<Entry*> places;
        for (int i = 0; i < 37; ++i) {
            Entry& e = list.emplace_back();
            EXPECT_EQ(e.value, 7);
            EXPECT_TRUE(e.list.empty());
            e.value = i;
            e.list.assign(static_cast<size_t>(i), i);
            places.push_back(&e);
            holders.emplace_back() = counted;
        }
        ASSERT_EQ(list.size(), 37u);
        int i = 0;
        for (Entry& e : list) {
            EXPECT_EQ(&e, places[static_cast<size_t>(i)]);
            EXPECT_EQ(&list[static_cast<size_t>(i)], &e);
            EXPECT_EQ(e.value, i);
            EXPECT_EQ(e.list.size(), static_cast<size_t>(i));
            ++i;
        }
        EXPECT_EQ(i, 37);
        EXPECT_EQ(counted.use_count(), 38);
        holders.clear();
        EXPECT_EQ(counted.use_count(), 1);
        EXPECT_TRUE(holders.empty());
        holders.emplace_back() = counted;
        EXPECT_EQ(counted.use_count(), 2);
    }
    EXPECT_EQ(counted.use_count(), 1);
}

}  // namespace
}  // namespace hex
