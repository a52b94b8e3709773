#include "Components2/GOP/GRIDManager.h"

CGRIDManager::~CGRIDManager()
{
    Release();
}

void CGRIDManager::Init(int32 width, int32 height)
{
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    const size_t tiles = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    m_Heights.assign(tiles, 0);
    m_DiscoveryMap.Init(m_Width, m_Height);
    m_PathBlockerLayer.Resize(m_Width * 2, m_Height * 2);
    m_RiverBlockerLayer.Resize(m_Width, m_Height);
}

void CGRIDManager::Release()
{
    m_Width = 0;
    m_Height = 0;
    m_Heights.clear();
    m_Heights.shrink_to_fit();
    m_DiscoveryMap.Release();
    m_PathBlockerLayer.Resize(0, 0);
    m_RiverBlockerLayer.Resize(0, 0);
}

int64 CGRIDManager::GetHeightAtTile(const POINT& tile, bool clamp) const
{
    if (!Inside(tile.x, tile.y))
        return 0;
    const int64 stored = m_Heights[static_cast<size_t>(tile.y) * static_cast<size_t>(m_Width) + tile.x];
    if (clamp && stored < 0)
        return 0;
    return stored * 4096 / 1024;
}

int64 CGRIDManager::GetHeightAt(const CFixedVector3& position, bool clamp, bool interpolate) const
{
    const int32 x = static_cast<int32>(position.m_x >> 12);
    const int32 y = static_cast<int32>(position.m_z >> 12);
    const int64 h00 = GetHeightAtTile(POINT {x, y}, clamp);
    if (!interpolate)
        return h00;
    const int64 fx = position.m_x & 4095;
    const int64 fy = position.m_z & 4095;
    const int64 h10 = GetHeightAtTile(POINT {x + 1, y}, clamp);
    const int64 h01 = GetHeightAtTile(POINT {x, y + 1}, clamp);
    const int64 h11 = GetHeightAtTile(POINT {x + 1, y + 1}, clamp);
    const int64 top = h00 + ((h10 - h00) * fx >> 12);
    const int64 bottom = h01 + ((h11 - h01) * fx >> 12);
    return top + ((bottom - top) * fy >> 12);
}

void CGRIDManager::SetHeights(const RECT& rect, const float* values)
{
    if (!values)
        return;
    size_t index = 0;
    for (int32 y = rect.top; y < rect.bottom; ++y) {
        for (int32 x = rect.left; x < rect.right; ++x, ++index) {
            if (!Inside(x, y))
                continue;
            float value = values[index];
            int16 stored;
            if (value >= 31.0f)
                stored = static_cast<int16>(0x7C00);
            else if (value <= -31.0f)
                stored = static_cast<int16>(static_cast<uint16>(0x8400));
            else
                stored = static_cast<int16>(value * 1024.0f);
            m_Heights[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x] = stored;
        }
    }
}
