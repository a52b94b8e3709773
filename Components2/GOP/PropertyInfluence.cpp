/*
 * Ties an object's influence radius to the land around it. A military radius becomes an area in
 * the display layer, while any other kind makes the object a source of territory. Create and
 * Destroy add and remove the object's territory record and then ask misplaced buildings nearby to
 * change to the owner of their ground. The 20.12 radius is shared by the display, the tile search
 * and the ownership update, so it has to be read from the data or the savegame before any of them
 * runs.
 */
#include "Components2/GOP/PropertyInfluence.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PlacementTest.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <vector>

namespace {
// The influence part of the object manager's layer; null without one.
CALInfluence* LayerInfluence()
{
    return CALImplementation::GetInfluence(CGOPManager::GetInstanceGameInterface());
}

constexpr int32 kMilitaryKind = 2;
constexpr int32 kBuildingTypeHarbourMaster = 18;
constexpr int32 kNeutralPlayer = 15;
// The owner of the ground at the position is to be taken.
constexpr int32 kGroundOwner = -2;
// Players 0 to 2 have a military layer each; all others share the one after them.
constexpr int32 kLastLayerPlayer = 3;

} // namespace

const CPropertyDataInfluence* CPropertyInfluence::GetData() const
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    return asset ? asset->GetInfluence() : nullptr;
}

bool CPropertyInfluence::IsMilitary() const
{
    const CPropertyDataInfluence* data = GetData();
    return data && data->HasInfluenceRadiusType(kMilitaryKind);
}

bool CPropertyInfluence::GivesTerritory() const
{
    // The counterpart of IsMilitary: a military kind rules territory out even when other kinds are
    // set beside it, and an object without any kind is neither.
    const CPropertyDataInfluence* data = GetData();
    return data && data->GetInfluenceRadiusTypes() != 0 && !data->HasInfluenceRadiusType(kMilitaryKind);
}

void CPropertyInfluence::Create(int32 mode)
{
    // In a savegame the radius comes from Serialize, so the area is left to OnWorldStart, when the
    // radius is known. Otherwise the radius must be read first, because the area is registered
    // with it.
    if (mode != PROPERTYCREATE_SAVEGAME) {
        ReadRadius();
        RegisterRenderArea();
    }
    const bool claims =
        mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OWNERCHANGED;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (claims && manager && m_Owner && GivesTerritory()) {
        // The record goes in before the update, which asks the manager who owns the ground under
        // each object.
        manager->AddTerritoryRecord(m_Owner);
        UpdateOwnershipInArea();
    }
}

void CPropertyInfluence::OnWorldStart(bool)
{
    // Objects loaded from a savegame get their area here for the first time. For others this
    // replaces the area made at creation, as the old one is removed first.
    RegisterRenderArea();
}

void CPropertyInfluence::Destroy(int32 reason)
{
    // -1 stands for no area; resetting the ID keeps a later call from removing the same area
    // twice.
    if (m_RenderAreaID != -1) {
        if (CALInfluence* influence = LayerInfluence())
            influence->RemoveArea(m_RenderAreaID);
        m_RenderAreaID = -1;
    }
    CGOPManager* manager = CGOPManager::GetInstance();
    if (manager && m_Owner && GivesTerritory()) {
        manager->RemoveTerritoryRecord(m_Owner);
        // On a change of owner the update is left out, because Create runs it for
        // PROPERTYCREATE_OWNERCHANGED, once the new claim is recorded. Doing it here would judge
        // the neighbours while the land has no record from this object.
        if (reason != PROPERTYDESTROY_OWNERCHANGED)
            UpdateOwnershipInArea();
    }
}

bool CPropertyInfluence::Serialize(CInOut& ar, bool savegame)
{
    if (!savegame)
        return true;
    // A savegame without the value falls back to the radius in the asset data. The fallback is for
    // reading only; a failed write does not touch the radius.
    if (!ar.SerializeInt64("m_InfluenceRadius", m_InfluenceRadius) && ar.IsReading())
        ReadRadius();
    return true;
}

void CPropertyInfluence::ReadRadius()
{
    const CPropertyDataInfluence* data = GetData();
    if (!data || !m_Owner)
        return;
    // The data holds whole tiles and the shift makes them 20.12: 12 becomes 49152. The upgrade
    // list is part of the lookup, so the radius has to be read again when upgrades change it.
    // Without data the old radius stays.
    m_InfluenceRadius = static_cast<int64>(data->GetInfluenceRadius(m_Owner->GetUpgradeList())) << 12;
}

void CPropertyInfluence::RegisterRenderArea()
{
    CALInfluence* influence = LayerInfluence();
    if (!influence)
        return;
    // The old id stays until a new area replaces it.
    if (m_RenderAreaID != -1)
        influence->RemoveArea(m_RenderAreaID);
    if (!m_Owner || !IsMilitary())
        return;
    // The player and the layer are limited separately. Player 1 keeps its number and gets the
    // second military layer; player 15 is passed as 3 and gets the fourth. A negative player keeps
    // its number but also goes to the fourth layer.
    const int32 player = m_Owner->m_PlayerID > kLastLayerPlayer ? kLastLayerPlayer : m_Owner->m_PlayerID;
    const int32 layer = m_Owner->m_PlayerID >= 0 && m_Owner->m_PlayerID < kLastLayerPlayer
                            ? kFirstMilitaryLayer + m_Owner->m_PlayerID
                            : kFirstMilitaryLayer + kLastLayerPlayer;
    m_RenderAreaID = influence->AddArea(player, m_Owner->m_Position, layer, m_InfluenceRadius);
}

void CPropertyInfluence::UpdateRenderAreaTiles()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_Owner || !IsMilitary())
        return;
    if (CALInfluence* influence = LayerInfluence())
        influence->SetAreaOutline(m_RenderAreaID, manager->GetInfluenceTiles(m_Owner->m_ID, m_InfluenceRadius));
}

void CPropertyInfluence::UpdateDisplay()
{
    // The outline is set by area ID, so the area has to be registered before its tiles are
    // updated. For an object that is not military both calls do nothing more.
    if (m_RenderAreaID == -1)
        RegisterRenderArea();
    UpdateRenderAreaTiles();
}

// Adds to the set without clearing it, so a caller can gather the tiles of several objects and
// must empty the set itself when it wants only one.
void CPropertyInfluence::CollectInfluenceTiles(TileSet& out, bool onlyBuildable) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_Owner)
        return;
    const int32 island = m_Owner->GetIslandID();
    // The whole part of the radius gives the square of tiles to scan; the distance test below cuts
    // the circle out of it.
    const int32 r = static_cast<int32>(m_InfluenceRadius >> 12);
    const CPropertyDataInfluence* data = GetData();
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    // A harbour master works wherever its owner's land is, of any kind.
    const bool anyKind = !data || (building && building->GetBuildingType() == kBuildingTypeHarbourMaster);
    // 0 asks for territory of any kind, otherwise the land must be of a kind the data names.
    const int32 needed = anyKind ? 0 : static_cast<int32>(data->GetInfluenceRadiusTypesNeeded());
    const int64 x = m_Owner->m_Position.m_x;
    const int64 z = m_Owner->m_Position.m_z;
    const int32 tileX = static_cast<int32>(x >> 12);
    const int32 tileZ = static_cast<int32>(z >> 12);
    CGRIDManager* grid = manager->GetGRIDManager();
    for (int32 dx = -r; dx <= r; ++dx)
        for (int32 dz = -r; dz <= r; ++dz) {
            const POINT tile {tileX + dx, tileZ + dz};
            // Tiles are judged by their middle: tile 3 has its centre at 3 x 4096 + 2048 = 14336,
            // which is 3.5.
            const CFixedVector3 centre(static_cast<int64>(tile.x) * 4096 + 2048, 0,
                                       static_cast<int64>(tile.y) * 4096 + 2048);
            const int64 ox = centre.m_x - x;
            const int64 oz = centre.m_z - z;
            // The product of two 20.12 numbers has 24 fraction bits, so 12 are shifted out before
            // the root. Offsets of 3.0 and 4.0 give 102400, which is 25.0, and the root is 20480,
            // which is 5.0. With a radius of exactly 5.0 that tile is left out, as the limit is
            // exclusive.
            const int64 distance = FixedSqrt64((ox * ox + oz * oz) >> 12);
            if (distance >= m_InfluenceRadius)
                continue;
            if (manager->GetTerritoryOwner(centre, needed, island, 0) != m_Owner->m_PlayerID)
                continue;
            // Without a grid nothing can be shown to be buildable, so no tile is taken.
            if (onlyBuildable && (!grid || grid->IsTileBlocked(tile, true, true, false)))
                continue;
            out.insert({tile.x, tile.y});
        }
}

void CPropertyInfluence::ShowInfluence(bool show, bool resetWhenNoRadius)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    TileSet& highlighted = manager->GetHighlightedInfluenceTiles();
    if (!show) {
        highlighted.clear();
        return;
    }
    // Military influence is shown through the manager's areas and not as highlighted tiles, so
    // tiles left from an earlier object are cleared.
    if (IsMilitary()) {
        manager->ShowInfluenceAreas(m_Owner ? m_Owner->m_ID : 0);
        highlighted.clear();
        return;
    }
    if (resetWhenNoRadius && m_InfluenceRadius == 0) {
        if (CALInfluence* influence = LayerInfluence())
            influence->ResetLayer(kPreviewLayer);
        highlighted.clear();
    } else if (m_InfluenceRadius != 0) {
        CollectInfluenceTiles(highlighted, false);
    }
}

void CPropertyInfluence::UpdateOwnershipInArea()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_Owner || manager->IsReleasingAll())
        return;
    // While loading or clearing, the game objects cannot be looked up.
    const CBaseObjectManager* registry = manager->GetRegistry(CGOPManager::REGISTRY_HANDLE);
    if (!registry || !registry->AnswersLookups())
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_SearchCenter = m_Owner->m_Position;
    filter.m_SearchRadius = m_InfluenceRadius;
    std::vector<CBaseObject*> objects;
    manager->QueryObjects(filter, objects);
    for (CBaseObject* object : objects) {
        if (object == m_Owner || object->IsEngineObject())
            continue;
        // Ground without an owner reads as -1, and a neutral object, player 15, belongs there. An
        // object of player 1 on ground of player 2 is misplaced, and so is one of player 1 on
        // ground nobody owns.
        const int32 owner = manager->GetTerritoryOwnerAt(object->m_Position, 0);
        const bool misplaced = owner != object->m_PlayerID && !(owner == -1 && object->m_PlayerID == kNeutralPlayer);
        if (!misplaced)
            continue;
        const CPropertyDataContainer* asset = object->GetPropertyData();
        if (!asset || asset->HasGroup(PROPERTYGROUP_THIRDPARTYOBJECT))
            continue;
        const CPropertyDataBlocking* blocking = asset->GetBlocking();
        // Only buildings, walls and objects with the harbour blocking rule follow the land; other
        // misplaced objects keep their player.
        const bool qualifies = asset->GetBuilding() || asset->GetWall() ||
                               (blocking && blocking->HasBlockingRule(BLOCKINGRULE_HABOURBUILDING));
        if (qualifies)
            object->RequestOwnerChange(kGroundOwner, 0, -1);
    }
}
