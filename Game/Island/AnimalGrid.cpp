/*
 * Stores one integer per channel and tile of an island's rectangle in a single flat array. Callers
 * use absolute tile coordinates; Index makes them relative to the corner and answers -1 outside,
 * which the getters turn into 0 and the setter into no action. Serialize may replace the rectangle
 * and resizes the array along with it, so that Index stays within the array.
 */
#include "Game/Island/IslandParts.h"

#include "engine/base/InOut.h"

#include <algorithm>

// A negative size becomes 0, which gives an empty array and makes every tile an outside one.
CAnimalGrid::CAnimalGrid(int32 left, int32 top, int32 width, int32 height)
    : m_Left(left), m_Top(top), m_Width(std::max(0, width)), m_Height(std::max(0, height)),
      m_Cells(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * kChannels, 0)
{
}

int32 CAnimalGrid::Index(int32 channel, int32 tileX, int32 tileZ) const
{
    const int32 x = tileX - m_Left;
    const int32 z = tileZ - m_Top;
    if (channel < 0 || channel >= kChannels || x < 0 || z < 0 || x >= m_Width || z >= m_Height)
        return -1;
    // The channels of a tile lie side by side and rows follow each other. If there were 4
    // channels, width 10, x 3, z 2, channel 1 would be at (2 * 10 + 3) * 4 + 1 = 93.
    return (z * m_Width + x) * kChannels + channel;
}

int32 CAnimalGrid::GetValue(int32 channel, int32 tileX, int32 tileZ) const
{
    const int32 at = Index(channel, tileX, tileZ);
    return at < 0 ? 0 : m_Cells[static_cast<size_t>(at)];
}

int32 CAnimalGrid::GetValueAt(int32 channel, int64 x, int64 z) const
{
    // The floor of a 20.12 coordinate is its tile; far points stay outside.
    const int64 tileX = x >> 12;
    const int64 tileZ = z >> 12;
    // Has to come before the narrowing casts: tile 4294967296 would otherwise wrap to 0 and read a
    // real cell.
    if (tileX < INT32_MIN || tileX > INT32_MAX || tileZ < INT32_MIN || tileZ > INT32_MAX)
        return 0;
    return GetValue(channel, static_cast<int32>(tileX), static_cast<int32>(tileZ));
}

void CAnimalGrid::SetValue(int32 channel, int32 tileX, int32 tileZ, int32 value)
{
    const int32 at = Index(channel, tileX, tileZ);
    if (at >= 0)
        m_Cells[static_cast<size_t>(at)] = value;
}

bool CAnimalGrid::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    // Read into locals first, so that the members change only once the size has passed the check
    // below.
    int32 left = m_Left;
    int32 top = m_Top;
    int32 width = m_Width;
    int32 height = m_Height;
    ar.SerializeInt("Left", left, optional);
    ar.SerializeInt("Top", top, optional);
    ar.SerializeInt("Width", width, optional);
    ar.SerializeInt("Height", height, optional);
    if (reading) {
        // The stored rectangle is the island's; a size no world can hold
        // keeps the grid as it was made, all zero.
        if (width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide) {
            m_Left = left;
            m_Top = top;
            m_Width = width;
            m_Height = height;
            m_Cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels, 0);
        } else {
            std::fill(m_Cells.begin(), m_Cells.end(), 0);
            return true;
        }
        if (!ar.HasElement("Cells"))
            return true;
    }
    if (m_Cells.empty())
        return true;
    // A damaged block leaves the grid empty rather than half read.
    if (!ar.SerializeFixedArrayMember("Cells", m_Cells.data(), static_cast<int32>(m_Cells.size()), optional) &&
        reading)
        std::fill(m_Cells.begin(), m_Cells.end(), 0);
    return true;
}
