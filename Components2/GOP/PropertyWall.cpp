#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/WallNetwork.h"

namespace
{

CWallNetwork* Network()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetWallNetwork() : nullptr;
}

int32 TileX(const CBaseObject& owner) { return static_cast<int32>(owner.m_Position.m_x >> 12); }
int32 TileZ(const CBaseObject& owner) { return static_cast<int32>(owner.m_Position.m_z >> 12); }

// 0 for a whole segment, 255 for a fallen one.
uint8 DamageByte(const CBaseObject& object)
{
    const int32 maximum = object.GetMaxHitpoints();
    if (maximum == 0)
        return 0;
    return static_cast<uint8>((static_cast<int64>(object.GetHitpoints()) * 255 / maximum) ^ 0xFF);
}

} // namespace

void CPropertyWall::Create(int32 /*mode*/)
{
    CWallNetwork* walls = Network();
    if (!walls || !m_Owner)
        return;
    const int32 x = TileX(*m_Owner);
    const int32 z = TileZ(*m_Owner);
    const int32 kind = CWallNetwork::GetWallKindForGUID(m_Owner->m_GUID);
    walls->SetTileCode(x, z, CWallNetwork::MakeCode(kind, 0, 0,
                                                    CWallNetwork::kFlagRegistered | CWallNetwork::kFlagClosedToShips));
    walls->SetTileHID(x, z, m_Owner->m_ID);
}

void CPropertyWall::Destroy(int32 /*reason*/)
{
    CWallNetwork* walls = Network();
    if (!walls || !m_Owner)
        return;
    const int32 x = TileX(*m_Owner);
    const int32 z = TileZ(*m_Owner);
    // Another segment may have taken the tile meanwhile.
    if (walls->QueryTopologyTile(x, z) != m_Owner->m_ID)
        return;
    walls->SetTileHID(x, z, 0);
    walls->SetTileCode(x, z, 0);
}

void CPropertyWall::UpdatePiece()
{
    // TODO: the variant, rotation, colour and render flags of the tile's
    // code (issue "Walls"); only the damage is refreshed.
    UpdateNeighbourDamage();
}

void CPropertyWall::UpdateNeighbourDamage()
{
    if (!m_Owner || m_Owner->GetMaxHitpoints() == 0)
        return;
    const uint8 own = DamageByte(*m_Owner);
    m_Damage[0] = own;
    CWallNetwork* walls = Network();
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 x = TileX(*m_Owner);
    const int32 z = TileZ(*m_Owner);
    static constexpr int32 kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int32 i = 0; i < 8; ++i) {
        const int32 hid = walls ? walls->QueryTopologyTile(x + kNeighbours[i][0], z + kNeighbours[i][1]) : 0;
        const CBaseObject* segment = hid != 0 && manager ? manager->FindObject(hid) : nullptr;
        m_Damage[1 + i] = segment ? DamageByte(*segment) : own;
    }
    // TODO: the bytes go to the render object (issue "Walls").
}

bool CPropertyWall::IsMostlyIntact() const
{
    return m_Owner && static_cast<int64>(m_Owner->GetMaxHitpoints()) * 80 / 100 < m_Owner->GetHitpoints();
}
