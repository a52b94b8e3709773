// Whether the local player's residents on the selected object's island ask
// for a product: the warehouse menu's red alert on an empty ware slot.

#include "menus/hud/GUIListenerHelper.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

namespace
{
// The product loop bound: a valid index runs from 0 to 67.
constexpr int32 kProducts = 68;
constexpr int32 kLastPlayer = 29;
constexpr int32 kLastResidentPlayer = 7;
constexpr int32 kFirstHighLevel = 7;
} // namespace

// Tells whether the level is still within the cap of the rule for c. With c = 1 the rule is 1, so
// level 8 passes and level 9 fails; c = 5 has rule 4 and fails at any level, as does a c outside 0
// to 10.
bool CGUIListenerHelper::TestCategoryLevel(int32 level, int32 c)
{
    static constexpr int32 kRules[] = {0, 1, 2, 3, 3, 4, 0, 1, 2, 3, 3};
    if (c < 0 || c > 10)
        return false;
    switch (kRules[c]) {
    case 0: return level <= 7;
    case 1: return level <= 8;
    case 2: return level <= 9;
    case 3: return true;
    default: return false;
    }
}

bool CGUIListenerHelper::IsProductNeeded(int32 product)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CGameEngine* engine = g_GameEngine;
    if (!g_pBalancing || !world || !engine || product < 0 || product >= kProducts)
        return false;
    SelectionIterator it;
    const CBaseObject* object = GetSelectedObject(it);
    // A ship stands for the partner it lies at.
    if (object && object->GetProperty(PROPERTYTYPE_SHIP)) {
        const CBaseObject* partner = GetListenerTargetFirstShip(*this, world);
        object = partner ? GetHandleByHID(partner->m_ID, world) : nullptr;
    }
    // The owner of the object picks the warehouse, while the levels below belong to the local
    // player; the two IDs may differ.
    if (!object || object->m_PlayerID < 0 || object->m_PlayerID > kLastPlayer)
        return false;
    const CIsland* island = world->GetIsland(object->GetIslandID());
    const CWarehouse* warehouse = island ? island->GetWarehouse(object->m_PlayerID) : nullptr;
    const int32 category = *g_pBalancing->GetProductCategory(product);
    if (!warehouse || category == 0)
        return false;
    const int32 player = engine->m_CurPlayerID;
    int32 levelA = 1;
    int32 levelB = 1;
    if (player >= 0 && player <= kLastResidentPlayer) {
        levelA = island->GetCurLevel(player);
        levelB = island->GetCurrentLevel(player, true);
    }
    // Both passes share status and amount. The second pass runs unless the first left status at 1,
    // and it replaces the amount when its own value is at least as high; a negative value leaves
    // the amount alone.
    int32 status = -1;
    int32 amount = 0;
    if (levelA >= kFirstHighLevel) {
        warehouse->FindListEntry(levelA, category, status);
        const int32 gated = island->GetRequirementGatedValue(levelA, product, player);
        if (gated >= 0)
            amount = gated;
    }
    if (status != 1) {
        warehouse->FindListEntry(levelB, category, status);
        const int32 gated = island->GetRequirementGatedValue(levelB, product, player);
        if (gated >= amount)
            amount = gated;
    }
    if (status != 1 || amount <= 0)
        return false;
    // Category 1 gives c = -1, which fails both tests.
    const int32 c = category - 2;
    const bool testA = TestCategoryLevel(levelA, c);
    const bool testB = TestCategoryLevel(levelB, c);
    // A failed test is what reports the need. With c = 0 and levelA = 8 the cap of 7 is passed, so
    // the answer is true whatever levelB is; with levelA below 7 levelB alone decides.
    if (levelA >= kFirstHighLevel && !testA)
        return true;
    return !testB;
}
