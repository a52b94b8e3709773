// The island's answers to the military menu: may an army attack or support
// from where it stands.

#include "Game/Island/Island.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyMilitaryObject.h"

namespace
{
constexpr int32 kSpecialState = 7;

const CPropertyMilitaryObject* MilitaryOfHID(int32 hid, CWorldManager* world)
{
    if (hid == 0 || hid == -1 || !world)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object ? dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
                  : nullptr;
}
} // namespace

bool CIsland::CanArmyAttack(int32 hid) const
{
    const CPropertyMilitaryObject* military = MilitaryOfHID(hid, m_World);
    if (!military)
        return false;
    const int32 state = military->GetMilitaryState();
    if (state != 0 && state != kSpecialState) {
        if (military->FindEnemyBuildingInRange() != 0 || military->FindEnemyShipInRange() != 0)
            return true;
        const int32 enemy = military->FindEnemyMilitaryInRange();
        CHandle* army = enemy != 0 ? GetHandleByHID(enemy, m_World) : nullptr;
        return army && army->GetProperty(PROPERTYTYPE_WALKING) != nullptr;
    }
    return false;
}

bool CIsland::CanArmySupport(int32 hid) const
{
    (void)hid;
    return false;
}
