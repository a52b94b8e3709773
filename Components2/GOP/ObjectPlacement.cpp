/*
 * Prepares a placement request for the placement check. Both constructors and Init look up the
 * asset, let Reset set defaults that depend on it, then write the caller's values over them. The
 * island comes from the position and stays null without a manager.
 */
#include "Components2/GOP/ObjectPlacement.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

CObjectPlacement::CObjectPlacement(int32 player, const CFixedVector3& position, int64 direction, int32 guid,
                                   int32 variation, bool checkTerritory, bool autoAlign)
{
    Init(player, position, direction, guid, variation, checkTerritory, autoAlign);
}

CObjectPlacement::CObjectPlacement(const CAreaShape& shape, int32 buildBlockPrio, int32 player, int32 guid,
                                   int32 ignoreGroupID)
    : m_Footprint(shape)
{
    // Must precede Reset, which derives the build block priority and the blocked-tile switch from
    // m_Asset.
    m_Asset = GetAssetByGUID(guid);
    Reset();
    m_PlayerID = player;
    const CFixedVector2 centre = m_Footprint.GetCentre();
    m_Position = CFixedVector3(centre.m_x, 0, centre.m_z);
    m_BuildBlockPrio = buildBlockPrio;
    CGOPManager* manager = CGOPManager::GetInstance();
    m_Island = manager ? manager->GetIsland(manager->GetIslandIDAtPosition(m_Position), false) : nullptr;
    m_IgnoreGroupID = ignoreGroupID;
    ApplyBlockingRules();
}

void CObjectPlacement::Init(int32 player, const CFixedVector3& position, int64 direction, int32 guid,
                            int32 variation, bool checkTerritory, bool autoAlign)
{
    m_Asset = GetAssetByGUID(guid);
    Reset();
    m_Position = position;
    CGOPManager* manager = CGOPManager::GetInstance();
    m_Island = manager ? manager->GetIsland(manager->GetIslandIDAtPosition(position), false) : nullptr;
    m_PlayerID = player;
    m_Direction = direction;
    m_Variation = GetGUIDVariation(guid, variation);
    m_AutoAlign = autoAlign;
    // Overrides the territory switch that Reset took from the mask; a request built from a shape
    // keeps the mask's value.
    m_CheckTerritory = checkTerritory;
    ApplyBlockingRules();
}

// The footprint and m_VegetationMode also keep their values, so a reused request carries them
// over.
void CObjectPlacement::Reset()
{
    m_Variation = nullptr;
    m_Island = nullptr;
    m_PlayerID = -1;
    m_Direction = 0;
    m_BuildBlockPrio = 0;
    m_AlignLine = SAlignLine();
    m_HasAlignLine = false;
    m_AlignMode = 1;
    m_AutoAlign = false;
    m_OwnObjectsOnly = false;
    m_AllowUnowned = false;
    CGOPManager* manager = CGOPManager::GetInstance();
    // Without a manager, 0x17 sets bits 0x01, 0x02, 0x04 and 0x10, which leaves just the land and
    // object checks on.
    const int32 mask = manager ? manager->GetPlacementCheckMask() : 0x17;
    // A switch is on while its bit of the mask is clear.
    m_CheckCoast = (mask & 0x01) == 0;
    m_CheckIsland = (mask & 0x02) == 0;
    m_CheckTerritory = (mask & 0x04) == 0;
    m_CheckLand = (mask & 0x08) == 0;
    m_CheckBlockedTiles = (mask & 0x10) == 0;
    m_CheckObjects = (mask & 0x20) == 0;
    m_SnapPartnerHID = 0;
    m_IgnoreHID = 0;
    m_IgnoreGroupID = -1;
    m_StoneBaseCell = POINT {-1, -1};
    m_CheckRule8 = true;
    UpdateBuildBlockPrio();
    ApplyBlockingRules();
}

// The first match decides: blocking data, then nature, then walking. An asset with none of these,
// or no asset, leaves the priority as it was, which is 0 when called from Reset.
void CObjectPlacement::UpdateBuildBlockPrio()
{
    if (!m_Asset)
        return;
    if (const CPropertyDataBlocking* blocking = m_Asset->GetBlocking()) {
        m_BuildBlockPrio = blocking->GetBuildBlockPrio();
    } else if (m_Asset->GetNature()) {
        const CPropertyDataObject* object = m_Asset->GetObject();
        m_BuildBlockPrio = object && object->GetObjectType() == 3 ? -1 : 0;
    } else if (m_Asset->HasGroup(PROPERTYGROUP_WALKING)) {
        m_BuildBlockPrio = 1;
    }
}

void CObjectPlacement::ApplyBlockingRules()
{
    const CPropertyDataBlocking* blocking = m_Asset ? m_Asset->GetBlocking() : nullptr;
    // This can only switch the check off, so after a change of asset Reset has to restore the
    // mask's value first.
    if (blocking && (blocking->GetBlockingRules() & 1u) != 0)
        m_CheckBlockedTiles = false;
}
