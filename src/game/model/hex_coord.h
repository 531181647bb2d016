#pragma once

#include <array>
#include <cmath>
#include <cstdlib>

namespace hex {

// A hexagon's place on the map's staggered grid: rows along z, columns along
// x, odd rows shifted half a column to +x. The axial form (q, r) is the one in
// which neighbours and distances are plain sums.
struct HexCoord {
    int column = 0;
    int row = 0;

    struct Axial {
        int q = 0;
        int r = 0;
    };

    constexpr Axial ToAxial() const { return {column - (row - (row & 1)) / 2, row}; }
    static constexpr HexCoord FromAxial(Axial a) { return {a.q + (a.r - (a.r & 1)) / 2, a.r}; }

    // Steps from one hexagon to the other through neighbours.
    static constexpr int Distance(HexCoord a, HexCoord b) {
        const Axial p = a.ToAxial();
        const Axial s = b.ToAxial();
        const int dq = p.q - s.q;
        const int dr = p.r - s.r;
        return (Abs(dq) + Abs(dr) + Abs(dq + dr)) / 2;
    }

    // The six hexagons around this one, counter-clockwise from +x.
    constexpr std::array<HexCoord, 6> Neighbors() const {
        constexpr Axial kSteps[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
        const Axial a = ToAxial();
        std::array<HexCoord, 6> out{};
        for (int i = 0; i < 6; ++i) out[i] = FromAxial({a.q + kSteps[i].q, a.r + kSteps[i].r});
        return out;
    }

    // Half a hexagon's width on odd rows: how far the row is shifted to +x.
    static constexpr float RowShiftX(int row, float sizeX) {
        return (row & 1) ? sizeX * 0.5f : 0.0f;
    }

    // The centre on the ground plane of a grid whose first hexagon sits at
    // (originX, originZ), with hexagons sizeX apart in a row and rows sizeZ apart.
    constexpr float CenterX(float originX, float sizeX) const {
        return originX + RowShiftX(row, sizeX) + sizeX * static_cast<float>(column);
    }
    constexpr float CenterZ(float originZ, float sizeZ) const {
        return originZ + sizeZ * static_cast<float>(row);
    }

    // The cell whose centre is nearest to (x, z): the nearest row first, then
    // the nearest column of that row.
    static HexCoord Nearest(float x, float z, float originX, float originZ, float sizeX,
                            float sizeZ) {
        const int row = static_cast<int>(std::lround((z - originZ) / sizeZ));
        const int column =
            static_cast<int>(std::lround((x - originX - RowShiftX(row, sizeX)) / sizeX));
        return {column, row};
    }

    friend constexpr bool operator==(HexCoord a, HexCoord b) {
        return a.column == b.column && a.row == b.row;
    }

private:
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
};

}  // namespace hex
