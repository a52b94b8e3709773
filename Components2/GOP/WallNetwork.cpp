#include "Components2/GOP/WallNetwork.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PathTopologies.h"
#include "pathplanner/FastQuadTopology.h"

#include <algorithm>

CWallNetwork::CWallNetwork()
    : m_CodeLayer(new CFastQuadTopology()), m_HIDLayer(new CFastQuadTopology()),
      m_WallTopology(new CWallTopology(nullptr, this))
{
    for (CFastQuadTopology* layer : {m_CodeLayer.get(), m_HIDLayer.get()}) {
        layer->SetDefaultCost(0);
        layer->SetOutsideCost(0);
    }
}

CWallNetwork::~CWallNetwork() = default;

int32 CWallNetwork::GetWallKindForGUID(int32 guid)
{
    return guid >= kFirstWallGUID && guid <= kLastWallGUID ? guid - (kFirstWallGUID - 1) : 0;
}

uint32 CWallNetwork::MakeCode(int32 kind, int32 shape, int32 rotation, int32 flags)
{
    return (static_cast<uint32>(flags) & 0xFFu) | ((static_cast<uint32>(kind) & 0xFu) << 8) |
           ((static_cast<uint32>(shape) & 0xFu) << 12) | ((static_cast<uint32>(rotation) & 0xFu) << 16);
}

uint32 CWallNetwork::TileKey(int32 x, int32 y)
{
    return (static_cast<uint32>(x) & 0xFFFFu) | (static_cast<uint32>(y) << 16);
}

void CWallNetwork::SetWorldSize(int32 width, int32 height)
{
    m_CodeLayer->Create(width, height);
    m_HIDLayer->Create(width, height);
    m_DirtyTiles.clear();
}

void CWallNetwork::SetTileCode(int32 x, int32 y, uint32 code)
{
    if (auto planned = m_Planned.find(TileKey(x, y)); planned != m_Planned.end())
        planned->second = code;
    m_CodeLayer->SetCost(x, y, code);
    MarkTilesDirty(x, y);
}

void CWallNetwork::SetTileHID(int32 x, int32 y, int32 hid)
{
    m_HIDLayer->SetCost(x, y, static_cast<uint32>(hid));
}

namespace {
SWallTileInfo DecodeTile(uint32 code)
{
    SWallTileInfo info;
    info.m_Flags = static_cast<int32>(code & 0xFFu);
    info.m_Kind = static_cast<int32>((code >> 8) & 0xFu);
    info.m_Shape = static_cast<int32>((code >> 12) & 0xFu);
    info.m_Rotation = static_cast<int32>((code >> 16) & 0xFu);
    return info;
}
} // namespace

SWallTileInfo CWallNetwork::GetTileInfo(int32 x, int32 y) const
{
    if (auto planned = m_Planned.find(TileKey(x, y)); planned != m_Planned.end())
        return DecodeTile(planned->second);
    return GetLayerTileInfo(x, y);
}

SWallTileInfo CWallNetwork::GetLayerTileInfo(int32 x, int32 y) const
{
    return DecodeTile(m_CodeLayer->GetCost(x, y));
}

void CWallNetwork::SetPlannedTiles(const std::vector<POINT>& tiles, int32 kind, bool noCost, int32 player,
                                   bool /*keepShips*/)
{
    m_NoCost = noCost;
    m_PlanPlayer = player;
    m_PlannedKind = noCost ? 0 : kind;
    ClearPlannedTiles();
    for (const POINT& tile : tiles) {
        const uint32 key = TileKey(tile.x, tile.y);
        if (m_Planned.count(key) != 0)
            continue;
        const int32 built = GetLayerTileInfo(tile.x, tile.y).m_Kind;
        if (noCost ? built != kind : built != 0 && built != kind)
            continue;
        m_Planned[key] = m_CodeLayer->GetCost(tile.x, tile.y);
        m_PlannedOrder.push_back(key);
        m_CodeLayer->SetCost(tile.x, tile.y, MakeCode(kind, 0, 0, noCost ? 0 : kFlagClosedToShips));
    }
}

void CWallNetwork::ClearPlannedTiles()
{
    for (const auto& [key, code] : m_Planned) {
        const int32 x = static_cast<int32>(key & 0xFFFFu);
        const int32 y = static_cast<int32>(key >> 16);
        if ((m_CodeLayer->GetCost(x, y) & kFlagRegistered) == 0)
            m_CodeLayer->SetCost(x, y, code);
    }
    m_Planned.clear();
    m_PlannedOrder.clear();
}

void CWallNetwork::RemovePlannedTile(int32 x, int32 y)
{
    const uint32 key = TileKey(x, y);
    m_Planned.erase(key);
    m_PlannedOrder.erase(std::remove(m_PlannedOrder.begin(), m_PlannedOrder.end(), key), m_PlannedOrder.end());
}

const std::vector<POINT>& CWallNetwork::GetPlannedTilePoints()
{
    m_PlannedTiles.clear();
    for (uint32 key : m_PlannedOrder)
        m_PlannedTiles.push_back(POINT {static_cast<LONG>(key & 0xFFFFu), static_cast<LONG>(key >> 16)});
    return m_PlannedTiles;
}

int32 CWallNetwork::QueryTopologyTile(int32 x, int32 y) const
{
    return static_cast<int32>(m_HIDLayer->GetCost(x, y));
}

void CWallNetwork::MarkTilesDirty(int32 x, int32 y)
{
    for (int32 dy = -1; dy <= 1; ++dy)
        for (int32 dx = -1; dx <= 1; ++dx)
            if (m_CodeLayer->GetCost(x + dx, y + dy) != 0)
                m_DirtyTiles.insert(TileKey(x + dx, y + dy));
}

void CWallNetwork::UpdateDirtyTiles(bool /*turnOwner*/)
{
    // TODO: each dirty tile first chooses its shape from the templates, and
    // the segment's ApplyShape turns the owner (issue "Walls").
    CGOPManager* manager = CGOPManager::GetInstance();
    const std::set<uint32> dirty = std::move(m_DirtyTiles);
    m_DirtyTiles.clear();
    for (uint32 key : dirty) {
        const int32 x = static_cast<int32>(key & 0xFFFFu);
        const int32 y = static_cast<int32>(key >> 16);
        CBaseObject* segment = manager ? manager->FindObject(QueryTopologyTile(x, y)) : nullptr;
        if (auto* wall = segment ? static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL)) : nullptr)
            wall->UpdatePiece();
    }
}

bool CWallNetwork::IsDockWater(int32 x, int32 y) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !manager->GetGRIDManager())
        return false;
    for (int32 dy = -1; dy <= 1; ++dy)
        for (int32 dx = -1; dx <= 1; ++dx)
            if (!manager->IsOpenWater(x + dx, y + dy))
                return false;
    return true;
}
