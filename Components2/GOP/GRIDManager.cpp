#include "Components2/GOP/GRIDManager.h"

void CGRIDManager::Init(int32 width, int32 height)
{
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    const size_t tiles = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    m_Heights.assign(tiles, 0);
    m_Fog.assign(tiles, 0);
    m_PathBlockerLayer.Resize(m_Width * 2, m_Height * 2);
    m_RiverBlockerLayer.Resize(m_Width, m_Height);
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

bool CGRIDManager::IsDiscovered(int32 playerBit, int32 x, int32 y) const
{
    if (!Inside(x, y) || playerBit < 0 || playerBit > 7)
        return true;
    return (m_Fog[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x] >> playerBit) & 1;
}

void CGRIDManager::RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& revealed)
{
    if (player < 0 || player > 7 || radius < 0)
        return;
    const int64 limit = static_cast<int64>(radius) * radius;
    for (int32 y = centre.y - radius; y <= centre.y + radius; ++y) {
        for (int32 x = centre.x - radius; x <= centre.x + radius; ++x) {
            if (!Inside(x, y))
                continue;
            const int64 dx = x - centre.x;
            const int64 dy = y - centre.y;
            if (dx * dx + dy * dy > limit)
                continue;
            BYTE& fog = m_Fog[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x];
            if ((fog >> player) & 1)
                continue;
            fog = static_cast<BYTE>(fog | (1u << player));
            revealed.push_back(POINT {x, y});
        }
    }
}

void CGRIDManager::MarkDiscovered(int32 player, const std::vector<POINT>& tiles)
{
    if (player < 0 || player > 7)
        return;
    for (const POINT& tile : tiles)
        if (Inside(tile.x, tile.y))
            m_Fog[static_cast<size_t>(tile.y) * static_cast<size_t>(m_Width) + tile.x] |= static_cast<BYTE>(1u << player);
}

void CGRIDManager::MarkAllDiscovered(int32 player)
{
    if (player < 0 || player > 7)
        return;
    for (BYTE& fog : m_Fog)
        fog = static_cast<BYTE>(fog | (1u << player));
}

void CGRIDManager::MergeDiscovery(int32 playerA, int32 playerB, std::vector<POINT>& changed)
{
    if (playerA < 0 || playerA > 7 || playerB < 0 || playerB > 7)
        return;
    const BYTE both = static_cast<BYTE>((1u << playerA) | (1u << playerB));
    for (int32 y = 0; y < m_Height; ++y) {
        for (int32 x = 0; x < m_Width; ++x) {
            BYTE& fog = m_Fog[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x];
            if ((fog & both) == 0 || (fog & both) == both)
                continue;
            fog = static_cast<BYTE>(fog | both);
            changed.push_back(POINT {x, y});
        }
    }
}
