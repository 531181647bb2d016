/*
 * Tests the geometry of a hexagon grid with shifted odd rows, mostly as properties that must hold
 * for random cells instead of as tables of answers. The conversions, distances, neighbours and
 * centre positions are checked against one another, so an error in one of them shows as a
 * disagreement. The last test pins the direction of the shift with fixed numbers.
 */
#include "game/model/hex_coord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace hex {
namespace {

// Cells drawn over a grid that reaches into negative rows and columns, where
// odd-row arithmetic is easiest to get wrong.
std::vector<HexCoord> RandomCells(int count, unsigned seed) {
    // A fixed seed makes a failure repeat on the next run, and different seeds give the tests
    // unrelated cells.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> side(-40, 40);
    std::vector<HexCoord> cells;
    // Braces evaluate left to right, so the column takes the first draw and the row the second.
    for (int i = 0; i < count; ++i) cells.push_back({side(random), side(random)});
    return cells;
}

TEST(HexCoord, AxialFormRoundTrips) {
    for (const HexCoord c : RandomCells(500, 1)) {
        EXPECT_EQ(HexCoord::FromAxial(c.ToAxial()), c) << c.column << "," << c.row;
    }
}

TEST(HexCoord, DistanceIsAMetric) {
    const std::vector<HexCoord> a = RandomCells(300, 2);
    const std::vector<HexCoord> b = RandomCells(300, 3);
    const std::vector<HexCoord> c = RandomCells(300, 4);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(HexCoord::Distance(a[i], a[i]), 0);
        EXPECT_EQ(HexCoord::Distance(a[i], b[i]), HexCoord::Distance(b[i], a[i]));
        EXPECT_LE(HexCoord::Distance(a[i], c[i]),
                  HexCoord::Distance(a[i], b[i]) + HexCoord::Distance(b[i], c[i]));
        // Two random cells can coincide, and then a distance of 0 is right.
        if (!(a[i] == b[i])) {
            EXPECT_GT(HexCoord::Distance(a[i], b[i]), 0);
        }
    }
}

TEST(HexCoord, NeighborsAreTheSixCellsOneStepAwayAndTouchOnTheGround) {
    // Unit rows: hexagons 1 apart in a row and rows sqrt(3)/2 apart touch their
    // six neighbours at exactly the same centre distance.
    const float sizeX = 1.0f;
    const float sizeZ = std::sqrt(3.0f) / 2.0f;
    for (const HexCoord c : RandomCells(300, 5)) {
        // A set exposes repeats: six entries naming one cell twice would each pass the distance
        // check.
        std::set<std::pair<int, int>> seen;
        for (const HexCoord n : c.Neighbors()) {
            EXPECT_EQ(HexCoord::Distance(c, n), 1);
            seen.insert({n.column, n.row});
            const float dx = n.CenterX(0, sizeX) - c.CenterX(0, sizeX);
            const float dz = n.CenterZ(0, sizeZ) - c.CenterZ(0, sizeZ);
            // A neighbour in the next row lies 0.5 across and 0.866 along, and the root of 0.25 +
            // 0.75 is 1. The tolerance covers float loss when centres far from the origin are
            // subtracted.
            EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 1.0f, 1e-4f) << c.column << "," << c.row;
        }
        EXPECT_EQ(seen.size(), 6u);
        // Every cell one step away is one of them.
        int around = 0;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -2; dc <= 2; ++dc) {
                around += HexCoord::Distance(c, {c.column + dc, c.row + dr}) == 1;
            }
        }
        EXPECT_EQ(around, 6);
    }
}

TEST(HexCoord, NearestFindsTheCellOfAnyPointInsideItsHexagon) {
    const float sizeX = 1.3f;
    const float sizeZ = 1.3f * std::sqrt(3.0f) / 2.0f;
    std::mt19937 random(6);
    // The farthest shift is 0.3 of sizeX across and 0.3 of sizeZ along, about 0.4 of sizeX in all.
    // A hexagon's edge is at least 0.5 of sizeX from its centre, so the point can't leave its
    // cell.
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    for (const HexCoord c : RandomCells(500, 7)) {
        const float x = c.CenterX(2.5f, sizeX) + jitter(random) * sizeX;
        const float z = c.CenterZ(-4.0f, sizeZ) + jitter(random) * sizeZ;
        EXPECT_EQ(HexCoord::Nearest(x, z, 2.5f, -4.0f, sizeX, sizeZ), c)
            << c.column << "," << c.row;
    }
}

TEST(HexCoord, OddRowsAreShiftedHalfAHexagonToPlusX) {
    // Row -1 is there because -1 % 2 is -1 in C++, so a test for a remainder of 1 would miss it.
    // Odd rows give 10 + 2 / 2 = 11, and row 2 lies at z = 1 + 2 * 0.5 = 2.
    constexpr HexCoord kEven{0, 0}, kOdd{0, 1}, kNegativeOdd{0, -1}, kSecondRow{3, 2};
    EXPECT_FLOAT_EQ(kEven.CenterX(10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(kOdd.CenterX(10.0f, 2.0f), 11.0f);
    EXPECT_FLOAT_EQ(kNegativeOdd.CenterX(10.0f, 2.0f), 11.0f);
    EXPECT_FLOAT_EQ(kSecondRow.CenterZ(1.0f, 0.5f), 2.0f);
}

}  // namespace
}  // namespace hex
