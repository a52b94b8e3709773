#pragma once
// A two-dimensional bit raster packed into 32-bit words, row after row. Each
// row is padded to whole words so a cell is one shift and mask away; the
// padding bits are part of the storage and travel with fills, copies and the
// stored record.

#include "platform/PlatformTypes.h"

class CInOut;

class CBitGrid {
public:
    CBitGrid() = default;
    virtual ~CBitGrid();
    // Copies are deep (the grids of island data and placements are copied whole).
    CBitGrid(const CBitGrid& other) { CopyFrom(other); }
    CBitGrid& operator=(const CBitGrid& other)
    {
        CopyFrom(other);
        return *this;
    }

    // Same size: clears and keeps the storage. Another size: new cleared
    // storage; false (sizes set, no storage) when it cannot be had.
    bool Resize(int32 width, int32 height);
    void Clear();
    // Every byte 0x00 or 0xFF, the row padding included.
    void Fill(bool value);
    void CopyFrom(const CBitGrid& other);
    // Cells outside the grid are not set and read as clear.
    void SetBit(int32 x, int32 y, bool value)
    {
        if (!m_BitGrid || x < 0 || y < 0 || x >= m_XSize || y >= m_YSize)
            return;
        uint32& word = m_BitGrid[y * m_IntXSize + x / 32];
        const uint32 mask = 1u << (x % 32);
        word = value ? (word | mask) : (word & ~mask);
    }
    bool GetBit(int32 x, int32 y) const
    {
        if (!m_BitGrid || x < 0 || y < 0 || x >= m_XSize || y >= m_YSize)
            return false;
        return (m_BitGrid[y * m_IntXSize + x / 32] >> (x % 32)) & 1u;
    }
    // SetBit for every cell of x0 <= x < x1, y0 <= y < y1.
    void SetRect(int32 x0, int32 y0, int32 x1, int32 y1, bool value);
    // Sets (never clears) the cells of a width x height area at (x0, y0) from
    // the source scaled nearest-neighbour; width and height are clamped to 2..100.
    void StampScaled(int32 x0, int32 y0, const CBitGrid& source, int32 width, int32 height);
    int32 GetMemorySize() const;
    // The record inside the caller's element. A stored record whose sizes do
    // not match its word data is refused and leaves the grid as it was.
    bool Serialize(CInOut& ar, int32 optional = 0);

    int32 GetXSize() const { return m_XSize; }
    int32 GetYSize() const { return m_YSize; }
    int32 GetIntXSize() const { return m_IntXSize; }
    const uint32* GetBits() const { return m_BitGrid; }

    static int32 WordsPerRow(int32 width) { return width / 32 + (width % 32 != 0 ? 1 : 0); }

private:
    uint32 WordCount() const;

    int32 m_XSize = 0;
    int32 m_YSize = 0;
    int32 m_IntXSize = 0;
    uint32* m_BitGrid = nullptr;
};
