/*
 * Keeps a square grid of weight bytes and its sum in step. Single writes adjust the sum by the
 * difference, while filling, reading and copying set it along with the bytes. Code that writes
 * through GetGrid has to call RecomputeSum afterwards.
 */
#include "render/terrain/AlphaMap.h"

#include <cstring>

void ResizeByteGrid(ByteGrid& grid, int32 width)
{
    grid.Width = width > 0 ? width : 0;
    grid.Bytes.reset(grid.Width ? new uint8[size_t(grid.Width) * size_t(grid.Width)] : nullptr);
}

void AlphaMap::Reset(uint8 value)
{
    ResizeByteGrid(m_Grid, kTileWidth);
    Fill(value);
}

void AlphaMap::Fill(uint8 value)
{
    const size_t count = size_t(m_Grid.Width) * size_t(m_Grid.Width);
    if (count)
        std::memset(m_Grid.Bytes.get(), value, count);
    m_Sum = int32(count) * value;
}

void AlphaMap::SetValueAt(uint8 value, int32 index)
{
    uint8& byte = m_Grid.Bytes[size_t(index)];
    // Only the change is added: replacing 200 by 50 lowers the sum by 150. The old byte must be
    // read before it is overwritten.
    m_Sum += int32(value) - int32(byte);
    byte = value;
}

void AlphaMap::CopyRect(const int32 rectangle[4], const uint8* source, int32 rowLength)
{
    const int32 x0 = rectangle[0];
    const int32 y0 = rectangle[1];
    const int32 x1 = rectangle[2];
    const int32 y1 = rectangle[3];
    // Both far edges are included, and the source starts at the rectangle's own corner: the point
    // (x0, y0) takes source byte 0.
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x)
            SetValue(source[size_t(y - y0) * size_t(rowLength) + size_t(x - x0)], x, y);
}

void AlphaMap::WriteBlock(std::vector<uint8>& out) const
{
    // The width goes out low byte first, four bytes in all.
    for (int32 shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(uint32(m_Grid.Width) >> shift));
    const size_t count = size_t(m_Grid.Width) * size_t(m_Grid.Width);
    if (count)
        out.insert(out.end(), m_Grid.Bytes.get(), m_Grid.Bytes.get() + count);
}

bool AlphaMap::ReadBlock(const uint8* data, size_t size)
{
    if (size < 4)
        return false;
    int32 width = 0;
    std::memcpy(&width, data, 4);
    // A width the block's bytes cannot hold is refused before anything is
    // allocated.
    if (width < 0 || size - 4 < size_t(width) * size_t(width))
        return false;
    // Past this point the block is accepted; a refused one leaves the old grid and sum unchanged.
    ResizeByteGrid(m_Grid, width);
    const size_t count = size_t(width) * size_t(width);
    m_Sum = 0;
    for (size_t i = 0; i < count; ++i) {
        m_Grid.Bytes[i] = data[4 + i];
        m_Sum += data[4 + i];
    }
    return true;
}

void AlphaMap::RecomputeSum()
{
    const size_t count = size_t(m_Grid.Width) * size_t(m_Grid.Width);
    m_Sum = 0;
    for (size_t i = 0; i < count; ++i)
        m_Sum += m_Grid.Bytes[i];
}

void AlphaMap::CopyFrom(const AlphaMap& other)
{
    ResizeByteGrid(m_Grid, other.m_Grid.Width);
    const size_t count = size_t(m_Grid.Width) * size_t(m_Grid.Width);
    if (count)
        std::memcpy(m_Grid.Bytes.get(), other.m_Grid.Bytes.get(), count);
    m_Sum = other.m_Sum;
}
