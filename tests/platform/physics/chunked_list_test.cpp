#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// The blocks of a list that ends wait for the next list of as many entries,
// which finds its entries value-initialized however the last one left them.
TEST(ChunkedList, TheNextListFillsTheBlocksTheLastOneWrote) {
    using Wide = std::array<uint64_t, 16>;  // 512 of them fill a kept room exactly
    static_assert(512 * sizeof(Wide) == ListMemory::kLeastKeptBytes);
    std::vector<const Wide*> first;
    const size_t keptBefore = ListMemory::keptBytes();
    {
        ChunkedList<Wide> list;
        for (int i = 0; i < 1500; ++i) {
            Wide& w = list.emplace_back();
            w.fill(0xdeadbeefu + static_cast<uint64_t>(i));
            if (i % 512 == 0) first.push_back(&w);
        }
    }
    EXPECT_GE(ListMemory::keptBytes(), keptBefore + 3 * ListMemory::kLeastKeptBytes);
    ChunkedList<Wide> again;
    std::vector<const Wide*> starts;
    for (int i = 0; i < 1500; ++i) {
        Wide& w = again.emplace_back();
        for (uint64_t v : w) ASSERT_EQ(v, 0u) << "entry " << i;
        w.fill(static_cast<uint64_t>(i));
        if (i % 512 == 0) starts.push_back(&w);
    }
    // The same three blocks, taken latest first.
    std::vector<const Wide*> reversed(first.rbegin(), first.rend());
    EXPECT_EQ(starts, reversed);
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(again[static_cast<size_t>(i)][15], static_cast<uint64_t>(i));
}

}  // namespace
}  // namespace hex
