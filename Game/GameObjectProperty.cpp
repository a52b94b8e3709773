/*
 * Holds the fixed table of game property types, answers lookups in it by type id or by group, and
 * finds the player and the island behind a property's owner. The lookups of a group or a name by
 * type share one bounds-checked function that indexes the table directly, while the lookup by
 * group scans the rows. The player is reached through the world manager and its game engine, and a
 * missing link on the way gives null instead of a failure.
 */
#include "Game/GameObjectProperty.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "data/PropertyData.h"

namespace
{

// The row order matters: FindType computes the row from the type id, so row 0 must be type 8, row
// 1 type 9 and so on. The assertion below checks only the count, 30 - 8 + 1 = 23; two swapped rows
// would still build and give wrong groups and names.
constexpr SGamePropertyType kGameTypes[] = {
    {PROPERTYTYPE_BUILDING, PROPERTYGROUP_BUILDING, "Building"},
    {PROPERTYTYPE_SHIPCOMBAT, PROPERTYGROUP_SHIPCOMBAT, "ShipCombat"},
    {PROPERTYTYPE_RESOURCE, PROPERTYGROUP_RESOURCE, "Resource"},
    {PROPERTYTYPE_SHIP, PROPERTYGROUP_SHIP, "Ship"},
    {PROPERTYTYPE_WALKING, PROPERTYGROUP_WALKING, "Walking"},
    {PROPERTYTYPE_SELECTION, PROPERTYGROUP_SELECTION, "Selection"},
    {PROPERTYTYPE_RESIDENCEBUILDING, PROPERTYGROUP_RESIDENCEBUILDING, "ResidenceBuilding"},
    {PROPERTYTYPE_HITPOINTS, PROPERTYGROUP_HITPOINTS, "Hitpoints"},
    {PROPERTYTYPE_FARM, PROPERTYGROUP_FARM, "Farm"},
    {PROPERTYTYPE_FACTORY, PROPERTYGROUP_FACTORY, "Factory"},
    {PROPERTYTYPE_MAINTENANCECOST, PROPERTYGROUP_MAINTENANCECOST, "Maintenance"},
    {PROPERTYTYPE_TRANSPORT, PROPERTYGROUP_TRANSPORT, "Transport"},
    {PROPERTYTYPE_DYING, PROPERTYGROUP_DYING, "Dying"},
    {PROPERTYTYPE_FARMFIELD, PROPERTYGROUP_FARMFIELD, "Farmfield"},
    {PROPERTYTYPE_FEEDBACKUNIT, PROPERTYGROUP_FEEDBACKUNIT, "FeedbackUnit"},
    {PROPERTYTYPE_INFOLAYER, PROPERTYGROUP_INFOLAYER, "InfoLayer"},
    {PROPERTYTYPE_ITEMCONTAINER, PROPERTYGROUP_ITEMCONTAINER, "ItemContainer"},
    {PROPERTYTYPE_ARMY, PROPERTYGROUP_ARMY, "Army"},
    {PROPERTYTYPE_THIRDPARTYOBJECT, PROPERTYGROUP_THIRDPARTYOBJECT, "ThirdPartyObject"},
    {PROPERTYTYPE_MILITARYOBJECT, PROPERTYGROUP_MILITARYOBJECT, "MilitaryObject"},
    {PROPERTYTYPE_SHIPPRODUCTION, PROPERTYGROUP_SHIPPRODUCTION, "ShipProduction"},
    {PROPERTYTYPE_DISASTER, PROPERTYGROUP_DISASTER, "Disaster"},
    {PROPERTYTYPE_MILITARYCLAIMDEMAND, PROPERTYGROUP_MILITARYCLAIMDEMAND, "MilitaryClaimDemand"},
};
static_assert(sizeof(kGameTypes) / sizeof(kGameTypes[0]) == PROPERTYTYPE_GAME_LAST - PROPERTYTYPE_GAME_FIRST + 1,
              "one row per game type, in type order");

} // namespace

const SGamePropertyType* CGameObjectProperty::FindType(int32 typeId)
{
    if (typeId < PROPERTYTYPE_GAME_FIRST || typeId > PROPERTYTYPE_GAME_LAST)
        return nullptr;
    // Type 10 gives index 2, the "Resource" row.
    return &kGameTypes[typeId - PROPERTYTYPE_GAME_FIRST];
}

int32 CGameObjectProperty::GetGroupOfType(int32 typeId)
{
    const SGamePropertyType* row = FindType(typeId);
    return row ? row->m_GroupID : kNoPropertyGroup;
}

int32 CGameObjectProperty::GetTypeOfGroup(int32 groupId)
{
    for (const SGamePropertyType& row : kGameTypes)
        if (row.m_GroupID == groupId)
            return row.m_TypeID;
    return -1;
}

const char* CGameObjectProperty::GetNameOfType(int32 typeId)
{
    const SGamePropertyType* row = FindType(typeId);
    return row ? row->m_Name : "";
}

void CGameObjectProperty::GetName(std::string& name) const
{
    name = GetNameOfType(GetTypeID());
}

CPlayer* CGameObjectProperty::GetPlayer() const
{
    // The range is tested before the engine is asked, so an owner id such as -1 never reaches
    // GetPlayer.
    if (!m_Owner || m_Owner->m_PlayerID < 0 || m_Owner->m_PlayerID >= CWorldManager::kPlayerCount)
        return nullptr;
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? engine->GetPlayer(m_Owner->m_PlayerID) : nullptr;
}

CIsland* CGameObjectProperty::GetIsland() const
{
    // The static_cast has no runtime check; the IsEngineObject test must stay in front of it.
    const CHandle* handle = m_Owner && !m_Owner->IsEngineObject() ? static_cast<const CHandle*>(m_Owner) : nullptr;
    return handle ? handle->GetGameIsland() : nullptr;
}
