#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/physics/broad_phase.h"

namespace hex {
namespace {

// True when the segment from origin over [0, length] touches the box.
bool SegmentTouches(const Bounds& b, const glm::vec3& origin, const glm::vec3& dir, float length) {
    float enter = 0.0f, exit = length;
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0.0f) {
            if (origin[i] < b.min[i] || origin[i] > b.max[i]) return false;
            continue;
        }
        float t0 = (b.min[i] - origin[i]) / dir[i];
        float t1 = (b.max[i] - origin[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit;
}

struct GridCase {
    const char* name;
    float cellSize;
    float itemSize;  // largest edge of the random boxes
    bool farItem;    // one box far off stretches the grid's extent
};

class BroadPhaseTest : public ::testing::TestWithParam<GridCase> {};

// Random boxes that are inserted, moved (some far, some a little), resized and
// removed; after every round each query and each ray must find exactly what
// testing every box finds.
TEST_P(BroadPhaseTest, FindsWhatTestingEveryBoxFinds) {
    const GridCase& c = GetParam();
    BroadPhase grid(c.cellSize);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto randomBox = [&](float spread) {
        const glm::vec3 centre(unit(random) * spread - spread / 2, unit(random) * 4.0f - 2.0f,
                               unit(random) * spread - spread / 2);
        const glm::vec3 half(unit(random) * c.itemSize / 2, unit(random) * c.itemSize / 2,
                             unit(random) * c.itemSize / 2);
        return Bounds{centre - half, centre + half};
    };
    std::vector<Bounds> boxes(300);
    std::vector<bool> present(boxes.size(), false);
    // A few bodied items at first (a bodiless query then tests their list), many later.
    std::vector<bool> bodied(boxes.size(), false);
    for (uint32_t id = 0; id < boxes.size(); ++id) {
        boxes[id] = randomBox(60.0f);
        if (c.farItem && id == 0) boxes[id] = Bounds{{5000, -100, 5000}, {5001, 100, 5001}};
        bodied[id] = id % 50 == 0;
        grid.Insert(id, boxes[id], ~0u, bodied[id]);
        present[id] = true;
    }
    for (int round = 0; round < 6; ++round) {
        for (uint32_t id = 0; id < boxes.size(); ++id) {
            const float roll = unit(random);
            if (roll < 0.1f) {
                if (present[id]) {
                    grid.Remove(id);
                } else {
                    grid.Insert(id, boxes[id], ~0u, bodied[id]);
                }
                present[id] = !present[id];
            } else if (roll < 0.3f && present[id]) {
                const glm::vec3 nudge(unit(random) - 0.5f, 0.0f, unit(random) - 0.5f);
                boxes[id] = Bounds{boxes[id].min + nudge, boxes[id].max + nudge};
                grid.Update(id, boxes[id]);
            } else if (roll < 0.4f && present[id]) {
                boxes[id] = randomBox(80.0f);
                grid.Update(id, boxes[id]);
            } else if (roll < (round < 2 ? 0.41f : 0.6f)) {
                bodied[id] = round >= 2 && !bodied[id];
                grid.SetTags(id, ~0u, bodied[id]);
            }
        }
        // One box far wider than a cell, as a ground plane would be.
        if (round == 3) {
            boxes[0] = Bounds{{-100, -1, -100}, {100, 0, 100}};
            if (!present[0]) grid.Insert(0, boxes[0], ~0u, bodied[0]);
            present[0] = true;
            grid.Update(0, boxes[0]);
        }
        size_t expectedSize = 0;
        for (bool p : present) expectedSize += p;
        ASSERT_EQ(grid.size(), expectedSize);

        for (int q = 0; q < 40; ++q) {
            const Bounds query = randomBox(70.0f);
            const bool bodiedOnly = q % 2 == 1;
            std::multiset<uint32_t> found;
            grid.Query(
                query, [&](uint32_t id) { found.insert(id); }, bodiedOnly);
            std::multiset<uint32_t> expected;
            for (uint32_t id = 0; id < boxes.size(); ++id) {
                if (present[id] && (bodied[id] || !bodiedOnly) && boxes[id].Intersects(query))
                    expected.insert(id);
            }
            ASSERT_EQ(found, expected) << "round " << round << " query " << q;
        }
        for (int r = 0; r < 40; ++r) {
            const glm::vec3 origin(unit(random) * 90.0f - 45.0f, unit(random) * 10.0f - 5.0f,
                                   unit(random) * 90.0f - 45.0f);
            const glm::vec3 dir = glm::normalize(
                glm::vec3(unit(random) - 0.5f, (unit(random) - 0.5f) * (r % 3 ? 0.2f : 4.0f),
                          unit(random) - 0.5f));
            const float length = r % 2 ? 30.0f : INFINITY;
            std::set<uint32_t> walked;
            grid.WalkRay(origin, dir, length, [&](uint32_t id) {
                EXPECT_TRUE(walked.insert(id).second) << "visited twice: " << id;
                return INFINITY;
            });
            for (uint32_t id = 0; id < boxes.size(); ++id) {
                if (present[id] && SegmentTouches(boxes[id], origin, dir, std::min(length, 1e6f))) {
                    EXPECT_TRUE(walked.count(id))
                        << "round " << round << " ray " << r << " missed " << id;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, BroadPhaseTest,
                         ::testing::Values(GridCase{"SmallItems", 2.0f, 1.5f, false},
                                           GridCase{"ItemsAcrossCells", 1.0f, 6.0f, false},
                                           GridCase{"CoarseCells", 16.0f, 2.0f, false},
                                           GridCase{"FarItem", 2.0f, 1.5f, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(BroadPhase, RayWalkStopsAtTheFirstCellBeyondTheNearestHit) {
    BroadPhase grid(1.0f);
    for (uint32_t i = 0; i < 100; ++i) {
        grid.Insert(i, Bounds{{i + 0.25f, -0.5f, -0.25f}, {i + 0.75f, 0.5f, 0.25f}});
    }
    std::vector<uint32_t> visited;
    grid.WalkRay({-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, [&](uint32_t id) {
        visited.push_back(id);
        return id == 3 ? 4.25f : INFINITY;  // box 3 is met at x = 3.25
    });
    EXPECT_EQ(visited, (std::vector<uint32_t>{0, 1, 2, 3}));
    // Also when a far item makes walking every item the cheaper way.
    grid.Insert(100, Bounds{{1e5f, 0, 0}, {1e5f + 1, 1, 1}});
    visited.clear();
    grid.WalkRay({-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, [&](uint32_t id) {
        visited.push_back(id);
        return id == 3 ? 4.25f : INFINITY;
    });
    EXPECT_EQ(visited, (std::vector<uint32_t>{0, 1, 2, 3}));
}

// Pairs are made in the order a query visits, so the order is part of what the
// grid promises: cell by cell (x, then z), each cell's items in the order they
// came (one that leaves is replaced by the last). A box wider than the whole
// grid, walked another way, visits in the same order.
TEST(BroadPhase, QueriesVisitCellByCellWhateverTheirWidth) {
    BroadPhase grid(1.0f);
    // Three items in each cell of a 4 x 3 block, the cells made row by row in z.
    for (uint32_t z = 0; z < 3; ++z) {
        for (uint32_t x = 0; x < 4; ++x) {
            const glm::vec3 at(x + 0.5f, 0.0f, z + 0.5f);
            for (uint32_t k = 0; k < 3; ++k) {
                const glm::vec3 half(0.1f * static_cast<float>(k + 1));
                grid.Insert((x * 3 + z) * 3 + k, Bounds{at - half, at + half});
            }
        }
    }
    // Empties one cell and reorders two others.
    for (uint32_t gone : {0u, 1u, 2u, 9u, 13u}) grid.Remove(gone);
    grid.Insert(2, Bounds{{3.4f, 0.0f, 2.4f}, {3.6f, 0.1f, 2.6f}});
    std::vector<uint32_t> expected;
    for (uint32_t cell : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
        std::vector<uint32_t> ids{cell * 3, cell * 3 + 1, cell * 3 + 2};
        if (cell == 3) ids = {11, 10};
        if (cell == 4) ids = {12, 14};
        if (cell == 11) ids.push_back(2);
        expected.insert(expected.end(), ids.begin(), ids.end());
    }
    // The first box covers just the block's cells; the second, many more than exist.
    for (float reach : {-0.05f, 1000.0f}) {
        std::vector<uint32_t> visited;
        grid.Query(Bounds{{-reach, -1.0f, -reach}, {4.0f + reach, 1.0f, 3.0f + reach}},
                   [&](uint32_t item) { visited.push_back(item); });
        EXPECT_EQ(visited, expected) << "reach " << reach;
    }
}

// Small items that keep jumping over a wide field empty cells and fill others
// many times over, so that the table of cells fills with emptied slots and is
// rebuilt again and again; every item must stay findable where it is.
TEST(BroadPhase, CellsThatEmptyAndFillAgainStayFindable) {
    BroadPhase grid(1.0f);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    std::vector<glm::vec3> at(60);
    auto box = [](const glm::vec3& p) { return Bounds{p - glm::vec3(0.2f), p + glm::vec3(0.2f)}; };
    for (uint32_t id = 0; id < at.size(); ++id) {
        at[id] = {place(random), 0.0f, place(random)};
        grid.Insert(id, box(at[id]));
    }
    for (int round = 0; round < 400; ++round) {
        for (uint32_t id = round % 3; id < at.size(); id += 3) {
            at[id] = {place(random), 0.0f, place(random)};
            if (round % 7 == 0) {
                grid.Remove(id);
                grid.Insert(id, box(at[id]));
            } else {
                grid.Update(id, box(at[id]));
            }
        }
        for (uint32_t id = 0; id < at.size(); ++id) {
            std::vector<uint32_t> found;
            grid.Query(box(at[id]), [&](uint32_t item) { found.push_back(item); });
            ASSERT_NE(std::find(found.begin(), found.end(), id), found.end())
                << "round " << round << " lost " << id;
        }
        // An empty spot finds nothing.
        int hits = 0;
        grid.Query(Bounds{{100, -1, 100}, {101, 1, 101}}, [&](uint32_t) { ++hits; });
        ASSERT_EQ(hits, 0);
    }
}

// The items a query visits, in the order it visits them.
std::vector<uint32_t> QueryVisits(BroadPhase& grid, const Bounds& box, bool bodiedOnly) {
    std::vector<uint32_t> visits;
    grid.Query(
        box, [&](uint32_t id) { visits.push_back(id); }, bodiedOnly);
    return visits;
}

// The items a ray of 40 units walks past, in the order it meets them.
std::vector<uint32_t> RayVisits(BroadPhase& grid, const glm::vec3& origin, const glm::vec3& dir) {
    std::vector<uint32_t> visits;
    grid.WalkRay(origin, dir, 40.0f, [&](uint32_t id) {
        visits.push_back(id);
        return INFINITY;
    });
    return visits;
}

// Items that leave are let go of by their cells later, many at once; the visits
// of every query and ray after that must be the ones (and in the order) of a
// grid that let go of each at once, also when the same ids come back, cells
// empty and fill, the cell size changes or items are oversized or bodied.
TEST(BroadPhase, ItemsLetGoOfTogetherLeaveTheGridAsOneByOne) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    BroadPhase atOnce(2.0f), together(2.0f);
    constexpr uint32_t kItems = 400;
    std::vector<bool> present(kItems, false);
    auto randomBox = [&]() {
        const glm::vec3 centre(unit(random) * 30.0f - 15.0f, 0.0f, unit(random) * 30.0f - 15.0f);
        // Mostly tile-sized, now and then crossing many cells or oversized.
        const float roll = unit(random);
        const float half = roll < 0.9f ? 0.3f + unit(random) : roll < 0.98f ? 4.0f : 40.0f;
        return Bounds{centre - glm::vec3(half), centre + glm::vec3(half)};
    };
    auto insert = [&](uint32_t id) {
        const Bounds box = randomBox();
        const bool bodied = unit(random) < 0.2f;
        atOnce.Insert(id, box, ~0u, bodied);
        together.Insert(id, box, ~0u, bodied);
        present[id] = true;
    };
    auto removeSome = [&](float share) {
        for (uint32_t id = 0; id < kItems; ++id) {
            if (!present[id] || unit(random) >= share) continue;
            atOnce.Remove(id);
            atOnce.LetGo();
            together.Remove(id);
            // Now and then listed twice, as nothing forbids.
            if (id % 7 == 0) together.Remove(id);
            present[id] = false;
        }
    };
    // Queries and rays in turn, so that each kind comes first after a batch.
    auto compare = [&](int round) {
        for (int q = 0; q < 40; ++q) {
            std::vector<uint32_t> a, b;
            if ((q + round) % 2 == 0) {
                const Bounds box = randomBox();
                const bool bodiedOnly = q % 4 < 2;
                a = QueryVisits(together, box, bodiedOnly);
                b = QueryVisits(atOnce, box, bodiedOnly);
            } else {
                const glm::vec3 origin(unit(random) * 30.0f - 15.0f, 0.0f,
                                       unit(random) * 30.0f - 15.0f);
                const glm::vec3 dir =
                    glm::normalize(glm::vec3(unit(random) - 0.5f, 0.0f, unit(random) - 0.5f));
                a = RayVisits(together, origin, dir);
                b = RayVisits(atOnce, origin, dir);
            }
            ASSERT_EQ(a, b) << "round " << round << " look " << q;
        }
        for (uint32_t id = 0; id < kItems; ++id) ASSERT_EQ(together.Contains(id), present[id]);
        ASSERT_EQ(together.size(), atOnce.size());
    };
    for (uint32_t id = 0; id < kItems; ++id) insert(id);
    for (int round = 0; round < 12; ++round) {
        // A batch that a query lets go of; round 5 takes out everything, as the
        // end of a level does.
        removeSome(round == 5 ? 1.0f : 0.3f);
        compare(round);
        // A batch that the next insert, update, new tags or cell size lets go of,
        // the freed ids coming back into the cells just emptied.
        removeSome(0.3f);
        for (uint32_t id = 0; id < kItems; ++id) {
            const float roll = unit(random);
            if (!present[id] && roll < 0.6f) {
                insert(id);
            } else if (present[id] && roll < 0.2f) {
                const Bounds box = randomBox();
                atOnce.Update(id, box);
                together.Update(id, box);
            } else if (present[id] && roll < 0.3f) {
                atOnce.SetTags(id, ~0u, roll < 0.25f);
                together.SetTags(id, ~0u, roll < 0.25f);
            }
        }
        if (round == 8) {
            removeSome(0.3f);
            atOnce.SetCellSize(3.0f);
            together.SetCellSize(3.0f);
        }
        compare(round);
    }
}

// The physics moves and tags a placed collider with one Insert: the grid must
// end as if Update and SetTags had been called, visits in the same order, for
// small moves inside the cells, moves across them, oversized boxes and tags
// that come and go.
TEST(BroadPhase, InsertOfAPresentItemMovesAndTagsItAsUpdateAndSetTags) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    BroadPhase apart(2.0f), inOne(2.0f);
    constexpr uint32_t kItems = 300;
    std::vector<Bounds> boxes(kItems);
    auto randomBox = [&]() {
        const glm::vec3 centre(unit(random) * 30.0f - 15.0f, 0.0f, unit(random) * 30.0f - 15.0f);
        const float roll = unit(random);
        const float half = roll < 0.9f ? 0.3f + unit(random) : roll < 0.98f ? 4.0f : 40.0f;
        return Bounds{centre - glm::vec3(half), centre + glm::vec3(half)};
    };
    for (uint32_t id = 0; id < kItems; ++id) {
        boxes[id] = randomBox();
        apart.Insert(id, boxes[id], 1u << (id % 3), id % 5 == 0);
        inOne.Insert(id, boxes[id], 1u << (id % 3), id % 5 == 0);
    }
    for (int round = 0; round < 10; ++round) {
        for (uint32_t id = 0; id < kItems; ++id) {
            const float roll = unit(random);
            if (roll < 0.5f) {
                // A tile's scale punch: the box grows a little about its centre.
                const glm::vec3 grow(unit(random) * 0.2f - 0.05f);
                boxes[id] = Bounds{boxes[id].min - grow, boxes[id].max + grow};
            } else if (roll < 0.6f) {
                boxes[id] = randomBox();
            }
            const uint32_t layerBit = unit(random) < 0.1f ? 0u : 1u << (id % 4);
            const bool bodied = unit(random) < 0.2f;
            apart.Update(id, boxes[id]);
            apart.SetTags(id, layerBit, bodied);
            inOne.Insert(id, boxes[id], layerBit, bodied);
        }
        ASSERT_EQ(apart.bodiedCount(), inOne.bodiedCount());
        for (int q = 0; q < 40; ++q) {
            std::vector<uint32_t> a, b;
            const Bounds box = randomBox();
            apart.Query(
                box, [&](uint32_t id) { a.push_back(id); }, q % 2 == 0);
            inOne.Query(
                box, [&](uint32_t id) { b.push_back(id); }, q % 2 == 0);
            ASSERT_EQ(a, b) << "round " << round << " query " << q;
            const glm::vec3 origin(unit(random) * 30.0f - 15.0f, 1.0f,
                                   unit(random) * 30.0f - 15.0f);
            const glm::vec3 dir =
                glm::normalize(glm::vec3(unit(random) - 0.5f, -0.05f, unit(random) - 0.5f));
            a.clear();
            b.clear();
            auto note = [&](BroadPhase& grid, std::vector<uint32_t>* out) {
                return [&grid, out, origin, dir, q](uint32_t id) {
                    if (grid.RayMayHit(id, 1u << (q % 4), origin, dir, 40.0f)) out->push_back(id);
                    return INFINITY;
                };
            };
            apart.WalkRay(origin, dir, 40.0f, note(apart, &a));
            inOne.WalkRay(origin, dir, 40.0f, note(inOne, &b));
            ASSERT_EQ(a, b) << "round " << round << " ray " << q;
        }
    }
}

struct EmptyingCase {
    const char* name;
    bool twice;      // some items are listed twice
    bool strangers;  // ids never inserted (one past every id) are listed too
    bool keepOne;    // one item stays (listed items still outnumber the present)
};

class EmptyingTest : public ::testing::TestWithParam<EmptyingCase> {};

// Every item (or all but one) leaves in one batch, as at the end of a level,
// and then the grid fills again, the ids coming back in other places while some
// that did not come back are listed as leaving again: at every point each query
// and ray visits what (and in the order) a grid that let go of each item at
// once visits. Crowded cells, oversized and bodied items are among them.
TEST_P(EmptyingTest, GridEmptiedInOneBatchFillsAgainAsOneEmptiedItemByItem) {
    const EmptyingCase& c = GetParam();
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    BroadPhase atOnce(2.0f), together(2.0f);
    constexpr uint32_t kItems = 300;
    std::vector<bool> present(kItems, false);
    auto randomBox = [&](uint32_t id) {
        glm::vec3 centre(unit(random) * 30.0f - 15.0f, 0.0f, unit(random) * 30.0f - 15.0f);
        if (id % 10 == 0) centre = glm::vec3(0.5f, 0.0f, 0.5f);  // a crowded cell
        const float roll = unit(random);
        const float half = roll < 0.9f ? 0.2f + unit(random) : roll < 0.97f ? 4.0f : 40.0f;
        return Bounds{centre - glm::vec3(half), centre + glm::vec3(half)};
    };
    auto insert = [&](uint32_t id) {
        const Bounds box = randomBox(id);
        const bool bodied = unit(random) < 0.2f;
        atOnce.Insert(id, box, ~0u, bodied);
        together.Insert(id, box, ~0u, bodied);
        present[id] = true;
    };
    auto leave = [&](uint32_t id) {
        atOnce.Remove(id);
        atOnce.LetGo();
        together.Remove(id);
        present[id] = false;
    };
    auto compare = [&](const char* when) {
        for (int q = 0; q < 60; ++q) {
            std::vector<uint32_t> a, b;
            if (q % 3 != 2) {
                const Bounds box = randomBox(q);
                const bool bodiedOnly = q % 3 == 1;
                a = QueryVisits(together, box, bodiedOnly);
                b = QueryVisits(atOnce, box, bodiedOnly);
            } else {
                const glm::vec3 origin(unit(random) * 30.0f - 15.0f, unit(random) - 0.5f,
                                       unit(random) * 30.0f - 15.0f);
                const glm::vec3 dir =
                    glm::normalize(glm::vec3(unit(random) - 0.5f, 0.0f, unit(random) - 0.5f));
                a = RayVisits(together, origin, dir);
                b = RayVisits(atOnce, origin, dir);
            }
            ASSERT_EQ(a, b) << when << ", look " << q;
        }
        for (uint32_t id = 0; id < kItems + 5; ++id) {
            ASSERT_EQ(together.Contains(id), id < kItems && present[id]) << when << ", id " << id;
        }
        ASSERT_EQ(together.size(), atOnce.size()) << when;
        ASSERT_EQ(together.bodiedCount(), atOnce.bodiedCount()) << when;
    };
    for (uint32_t id = 0; id < kItems; ++id) insert(id);
    for (int round = 0; round < 3; ++round) {
        // Leaving in an order of their own, as the objects of a level are destroyed.
        std::vector<uint32_t> order;
        for (uint32_t id = 0; id < kItems; ++id) {
            if (present[id]) order.push_back(id);
        }
        std::shuffle(order.begin(), order.end(), random);
        const uint32_t kept = c.keepOne ? order.back() : kItems;
        for (uint32_t id : order) {
            if (id == kept) continue;
            leave(id);
            if (c.twice && id % 3 == 0) together.Remove(id);
        }
        if (c.strangers) {
            for (uint32_t id : {kItems + 3, kItems, order.front()}) together.Remove(id);
        }
        if (c.keepOne) {
            // The listed ones outnumber the present ones, yet one stays.
            for (uint32_t id : order) together.Remove(id == kept ? order.front() : id);
        }
        compare("emptied");
        // Back in other places, and some that stayed away listed again.
        for (uint32_t id = 0; id < kItems; ++id) {
            if (!present[id] && unit(random) < 0.7f) insert(id);
        }
        for (uint32_t id = 0; id < kItems; id += 7) {
            if (!present[id]) together.Remove(id);
        }
        compare("filled");
        // A partial batch after the refill, let go of item by item.
        for (uint32_t id = 1; id < kItems; id += 5) {
            if (present[id]) leave(id);
        }
        compare("thinned");
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, EmptyingTest,
                         ::testing::Values(EmptyingCase{"EachOnce", false, false, false},
                                           EmptyingCase{"SomeTwice", true, false, false},
                                           EmptyingCase{"WithStrangers", false, true, false},
                                           EmptyingCase{"AllButOne", true, true, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace hex
