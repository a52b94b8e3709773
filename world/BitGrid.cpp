/*
 * Keeps a grid of bits in one heap block and fills, copies, scales and stores it. Resize is the
 * one place that allocates, and copying and loading go through it, so the sizes, the words per row
 * and the block change together. The sizes can be set while there is no block, so code that
 * touches the words tests the pointer first. Loading checks a record completely before it changes
 * the grid.
 */
#include "world/BitGrid.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/services/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CBitGrid::~CBitGrid()
{
    std::free(m_BitGrid);
}

uint32 CBitGrid::WordCount() const
{
    // A grid of 40 x 10 cells has 2 words per row, so 20 words or 80 bytes.
    if (m_IntXSize <= 0 || m_YSize <= 0)
        return 0;
    return static_cast<uint32>(m_IntXSize) * static_cast<uint32>(m_YSize);
}

bool CBitGrid::Resize(int32 width, int32 height)
{
    if (width == m_XSize && height == m_YSize) {
        Clear();
        return true;
    }
    // The old block is released and the pointer cleared before the size checks, so the early
    // returns below leave no dangling pointer.
    std::free(m_BitGrid);
    m_BitGrid = nullptr;
    m_XSize = width;
    m_YSize = height;
    m_IntXSize = WordsPerRow(width);
    if (width <= 0 || height <= 0)
        return false;
    // The byte count must fit 32 bits, as the stored record counts it so.
    uint64 bytes = static_cast<uint64>(m_IntXSize) * static_cast<uint64>(height) * 4u;
    // 131072 x 131072 cells need 4096 words per row and 2^31 bytes, one more than the limit, and
    // are refused.
    if (bytes > 0x7FFFFFFFull)
        return false;
    // calloc hands out zeroed memory, so every cell starts clear.
    m_BitGrid = static_cast<uint32*>(std::calloc(static_cast<size_t>(bytes / 4), 4));
    return m_BitGrid != nullptr;
}

void CBitGrid::Clear()
{
    if (m_BitGrid)
        std::memset(m_BitGrid, 0, WordCount() * 4u);
}

void CBitGrid::Fill(bool value)
{
    if (m_BitGrid)
        std::memset(m_BitGrid, value ? 0xFF : 0x00, WordCount() * 4u);
}

void CBitGrid::CopyFrom(const CBitGrid& other)
{
    // Without this test a self-copy would lose its bits, as Resize to the same size clears them.
    if (&other == this)
        return;
    Resize(other.m_XSize, other.m_YSize);
    if (m_BitGrid && other.m_BitGrid)
        std::memcpy(m_BitGrid, other.m_BitGrid, WordCount() * 4u);
}

void CBitGrid::SetRect(int32 x0, int32 y0, int32 x1, int32 y1, bool value)
{
    // The cells SetBit would set: those inside the grid.
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > m_XSize ? m_XSize : x1;
    y1 = y1 > m_YSize ? m_YSize : y1;
    if (!m_BitGrid || x0 >= x1 || y0 >= y1)
        return;
    // Works a word at a time. For x from 30 to 70 the masks are 0xC0000000 (bits 30 and 31), all
    // 32 bits, then 0x3F (bits 0 to 5).
    for (int32 y = y0; y < y1; ++y) {
        uint32* row = m_BitGrid + static_cast<size_t>(y) * m_IntXSize;
        int32 x = x0;
        while (x < x1) {
            const int32 word = x / 32;
            const int32 first = x % 32;
            const int32 last = std::min(x1 - word * 32, 32);
            // Shifting a 32-bit value by 32 is undefined, so a span reaching the word's end gets
            // its full mask directly.
            const uint32 high = last == 32 ? ~0u : (1u << last) - 1u;
            const uint32 mask = high & ~((1u << first) - 1u);
            row[word] = value ? (row[word] | mask) : (row[word] & ~mask);
            x = word * 32 + last;
        }
    }
}

void CBitGrid::StampScaled(int32 x0, int32 y0, const CBitGrid& source, int32 width, int32 height)
{
    width = width < 2 ? 2 : (width > 100 ? 100 : width);
    height = height < 2 ? 2 : (height > 100 ? 100 : height);
    for (int32 i = 0; i < width; ++i) {
        // Half the width is added to round the division. A source 10 wide stamped 4 wide takes
        // columns 0, 3, 5 and 8.
        int32 sourceX = (width / 2 + i * source.m_XSize) / width;
        // Upscaling would reach one past the source's last column; take that column.
        if (sourceX >= source.m_XSize)
            sourceX = source.m_XSize - 1;
        for (int32 j = 0; j < height; ++j) {
            int32 sourceY = (height / 2 + j * source.m_YSize) / height;
            if (sourceY >= source.m_YSize)
                sourceY = source.m_YSize - 1;
            // For an empty source the limits above give -1, which GetBit reads as clear, so
            // nothing is stamped. SetBit drops cells outside this grid, so the area may overhang
            // its edges.
            if (source.GetBit(sourceX, sourceY))
                SetBit(x0 + i, y0 + j, true);
        }
    }
}

int32 CBitGrid::GetMemorySize() const
{
    return static_cast<int32>(WordCount() * 4u + sizeof(CBitGrid));
}

// Returns true for a refused record too; the log entry is the only sign of it.
bool CBitGrid::Serialize(CInOut& ar, int32 optional)
{
    if (!ar.IsReading()) {
        ar.SerializeInt("m_XSize", m_XSize, optional);
        ar.SerializeInt("m_YSize", m_YSize, optional);
        ar.SerializeInt("m_IntXSize", m_IntXSize, optional);
        ar.WriteStartElement("m_BitGrid");
        ar.WriteRawData(m_BitGrid, static_cast<int32>(m_BitGrid ? WordCount() * 4u : 0u));
        ar.WriteEndElement("m_BitGrid");
        return true;
    }
    // Read into locals, so the members stay untouched until the record is accepted.
    int32 xSize = m_XSize;
    int32 ySize = m_YSize;
    int32 intXSize = m_IntXSize;
    ar.SerializeInt("m_XSize", xSize, optional);
    ar.SerializeInt("m_YSize", ySize, optional);
    ar.SerializeInt("m_IntXSize", intXSize, optional);
    CXMLNode* data = ar.FindCurrentChild("m_BitGrid");
    // -1 stands for a missing element, as opposed to one with 0 bytes; it is accepted only when
    // the sizes call for no data.
    const int32 dataSize = data ? data->GetDataSize() : -1;
    // A record is taken only when its sizes agree with each other and with its data.
    const bool sizesAgree = xSize >= 0 && ySize >= 0 && intXSize == WordsPerRow(xSize);
    const uint64 expected = sizesAgree ? static_cast<uint64>(intXSize) * static_cast<uint64>(ySize) * 4u : 0;
    if (!sizesAgree || (dataSize != -1 && static_cast<uint64>(dataSize) != expected) ||
        (dataSize == -1 && expected != 0)) {
        CLogger::GetInstance()->Printf("GOP", "CBitGrid", "Serialize",
                                       "bit grid record rejected: %d x %d, %d words per row, %d bytes", xSize, ySize,
                                       intXSize, dataSize);
        return true;
    }
    if (xSize != m_XSize || ySize != m_YSize || !m_BitGrid)
        Resize(xSize, ySize);
    else
        Clear();
    // The byte count was checked against the sizes above, so it fills the block exactly.
    if (m_BitGrid && dataSize > 0 && data->GetData())
        std::memcpy(m_BitGrid, data->GetData(), static_cast<size_t>(dataSize));
    return true;
}
