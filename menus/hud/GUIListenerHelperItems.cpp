// The warehouse item a menu's item button stands for.

#include "menus/hud/GUIListenerHelper.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GUITargets.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "menus/hud/PageLayouts.h"

#include <algorithm>

int32 CGUIListenerHelper::GetWarehouseItemTag(int32 position)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CBaseObject* target = GetListenerTargetObject(*this, world);
    // For a ship the target is replaced, possibly by null, which is why it is tested again before
    // the cast.
    if (target && target->GetProperty(PROPERTYTYPE_SHIP))
        target = GetListenerTargetFirstShip(*this, world);
    const CWarehouse* warehouse =
        target && !target->IsEngineObject() ? static_cast<CHandle*>(target)->GetCity() : nullptr;
    if (!warehouse)
        return 0;
    const SPageLayout* layout = FindPageLayout("WHSEMENU_LAYOUT");
    const bool paged = layout && layout->GetCurrentPage() >= 0 && layout->GetItemsPerPage() >= 0;
    // Page 2 with 8 items per page and position 3 gives index 19. Without a usable layout the
    // position itself is the index. The 64-bit sum keeps large values from overflowing.
    const int64 index = static_cast<int64>(position) +
                        (paged ? static_cast<int64>(layout->GetCurrentPage()) * layout->GetItemsPerPage() : 0);
    const std::vector<SItemRecord>& items = warehouse->GetItems();
    // The position needs its own test: on page 2 of the example, -1 would give the valid index 15.
    if (position < 0 || index < 0 || index >= static_cast<int64>(items.size()))
        return 0;
    return items[static_cast<size_t>(index)].QuestID;
}

bool CGUIListenerHelper::IsWareNeededBySelection(const CWarehouse* warehouse, int32 ware)
{
    if (!warehouse || ware <= 0)
        return false;
    constexpr int32 kFirstCategory = 1;
    constexpr int32 kLastCategory = 12;
    for (int32 category = kFirstCategory; category <= kLastCategory; ++category) {
        const std::vector<int32>& wares = GetDemandCategoryList(category);
        // A ware may stand in several category lists, so a category without a recorded demand does
        // not end the search; the next ones are still tried.
        if (std::find(wares.begin(), wares.end(), ware) == wares.end())
            continue;
        for (int32 level = 0; level < kPopulationLevelCount; ++level)
            for (const SLevelDemand& demand : warehouse->GetLevelDemands(level))
                if (demand.categoryID == category)
                    return true;
    }
    return false;
}
