#pragma once
// The weights of one ground texture over one terrain tile: a square grid of
// bytes, one per terrain point, with the running sum of all of them kept
// beside it so the terrain code never sums a grid again.

#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

// Width x width bytes, row by row; no bytes while the width is 0.
struct ByteGrid
{
    int32 Width = 0;
    std::unique_ptr<uint8[]> Bytes;
};

// Changes the width; the bytes are new and unset (the caller fills them).
void ResizeByteGrid(ByteGrid& grid, int32 width);

class AlphaMap
{
public:
    // Points per side of a terrain tile's map: its 16 cells and the far edges.
    static constexpr int32 kTileWidth = 17;

    ByteGrid& GetGrid() { return m_Grid; }
    const ByteGrid& GetGrid() const { return m_Grid; }
    int32 GetSum() const { return m_Sum; }

    // 17 x 17 bytes of value.
    void Reset(uint8 value);
    // Every byte of the current width.
    void Fill(uint8 value);
    // Coordinates are not checked: the caller keeps them inside the grid.
    void SetValue(uint8 value, int32 x, int32 y) { SetValueAt(value, y * m_Grid.Width + x); }
    void SetValueAt(uint8 value, int32 index);
    // The inclusive rectangle {x0, y0, x1, y1} from source rows of rowLength
    // bytes; an inverted rectangle copies nothing.
    void CopyRect(const int32 rectangle[4], const uint8* source, int32 rowLength);
    // The "AlphaMap" block: the width, then width x width bytes. Reading
    // sums the bytes anew; false for a block that does not hold them.
    void WriteBlock(std::vector<uint8>& out) const;
    bool ReadBlock(const uint8* data, size_t size);
    // The sum after the grid's bytes were written directly.
    void RecomputeSum();
    void CopyFrom(const AlphaMap& other);

private:
    int32 m_Sum = 0;
    ByteGrid m_Grid;
};
