// The island's answers to the military menu: may an army attack or support
// from where it stands. The battle groups are the island's military areas:
// the objects that stand in one area of the world's military area grid.

#include "Game/Island/Island.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyMilitaryObject.h"

#include <algorithm>

namespace
{
const CPropertyMilitaryObject* MilitaryOf(const CHandle* object)
{
    return object ? dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
                  : nullptr;
}

CHandle* ObjectOfHID(int32 hid, CWorldManager* world)
{
    return hid == 0 || hid == -1 || !world ? nullptr : GetHandleByHID(hid, world);
}

// Whether a battle group of two or more that holds the army holds another
// object that passes the test.
template <class Test>
bool AnyGroupMate(const std::vector<std::vector<int32>>& groups, CWorldManager* world, int32 hid, Test test)
{
    for (const std::vector<int32>& group : groups) {
        if (group.size() < 2 || std::find(group.begin(), group.end(), hid) == group.end())
            continue;
        for (const int32 mate : group) {
            CHandle* object = mate != hid ? GetHandleByHID(mate, world) : nullptr;
            if (object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING && test(*object))
                return true;
        }
    }
    return false;
}
} // namespace

bool CIsland::CanArmyAttack(int32 hid) const
{
    CHandle* self = ObjectOfHID(hid, m_World);
    const CPropertyMilitaryObject* military = MilitaryOf(self);
    if (!military)
        return false;
    if (military->IsBusy()) {
        if (military->FindEnemyBuildingInRange() != 0 || military->FindEnemyShipInRange() != 0)
            return true;
        const int32 enemy = military->FindEnemyMilitaryInRange();
        CHandle* army = enemy != 0 ? GetHandleByHID(enemy, m_World) : nullptr;
        return army && army->GetProperty(PROPERTYTYPE_WALKING) != nullptr;
    }
    if (military->GetMilitaryState() == CPropertyMilitaryObject::COMBAT_SPECIALFORCES) {
        // A sabotage brings down a wall; with the special-forces mode a
        // strike at any other building counts too.
        if (military->FindEnemyWallInRange() != 0)
            return true;
        return m_World->IsSpecialForcesMode() && military->FindEnemyBuildingInRange() != 0;
    }
    const int32 owner = self->m_PlayerID;
    CWorldManager* world = m_World;
    return AnyGroupMate(m_MilitaryTopologyLookup, m_World, hid, [&](const CHandle& other) {
        return other.m_PlayerID != owner && world->IsHostile(owner, other.m_PlayerID);
    });
}

bool CIsland::CanArmySupport(int32 hid) const
{
    CHandle* self = ObjectOfHID(hid, m_World);
    if (!MilitaryOf(self))
        return false;
    const int32 owner = self->m_PlayerID;
    return AnyGroupMate(m_MilitaryTopologyLookup, m_World, hid, [&](const CHandle& other) {
        const CPropertyMilitaryObject* military = MilitaryOf(&other);
        return other.m_PlayerID == owner && military && military->HasAttackers();
    });
}
