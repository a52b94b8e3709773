/*
 * Loads a map for each test and gives it ships and Kontors to trade with. Created and searched
 * objects are both resolved from an HID to a CHandle, from which Cargo and Items fetch the
 * property under test. Kontor can also change the level, adding a missing warehouse registration
 * and storage.
 */
#pragma once
// The bundled map with the bundled ship: ships of a player on the sea and the
// Kontors of players 0 (island 1) and 1 (island 2) registered as their
// islands' warehouses, with room in their storages.

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

class CCargoTest : public CBundledGameTest
{
protected:
    static constexpr int32 kShip = 104001;

    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    }
    CHandle* MakeObject(int32 guid, int32 player, const CFixedVector3& at)
    {
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    CHandle* MakeShip(int32 player = 0, int32 tileX = 2, int32 tileZ = 2)
    {
        return MakeObject(kShip, player, CFixedVector3(4096 * tileX, 0, 4096 * tileZ));
    }
    static CPropertyTransport* Cargo(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    static CPropertyItemContainer* Items(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
    }
    // The player's Kontor on the map, registered as its island's warehouse.
    CHandle* Kontor(int32 player)
    {
        for (int32 hid = 1; hid < 100000; ++hid) {
            CHandle* object = GetHandleByHID(hid, World());
            if (!object || object->m_PlayerID != player || !object->GetPropertyData() ||
                !object->GetPropertyData()->GetWarehouse())
                continue;
            CIsland* island = World()->GetIsland(object->GetIslandID());
            if (!island)
                return nullptr;
            // A negative HID means the player has no warehouse on this island yet; an existing
            // registration is kept.
            if (island->GetWarehouseHID(player) < 0)
                island->RegisterObject(CIsland::CATEGORY_KONTOR, player, hid);
            // Storage is added just while the capacity is below 200000, so repeated calls do not
            // pile it up.
            if (CWarehouse* city = object->GetCity(); city && city->GetCapacity() < 200000)
                city->AddStorageBuilding(9000 + player, 200000);
            return object;
        }
        return nullptr;
    }
    // ChangeStock takes a difference, not a target: to go from 5000 to 20000 it gets 15000.
    static void SetStock(CWarehouse& city, int32 ware, int32 kg) { city.ChangeStock(ware, kg - city.GetStock(ware)); }
    // Open water (a free square of 8 tiles) near the middle of the world.
    CFixedVector3 FindSea()
    {
        const int32 cx = World()->GetWorldWidth() / 2;
        const int32 cz = World()->GetWorldHeight() / 2;
        // Each r searches its full square again, so inner tiles are tested repeatedly, but the
        // first hit still comes from the smallest r that has one.
        for (int32 r = 0; r < cx; ++r)
            for (int32 dx = -r; dx <= r; ++dx)
                for (int32 dz = -r; dz <= r; ++dz) {
                    // Shifting by 12 multiplies by 4096, and 2048 moves to the tile centre: tile
                    // 100 gives 411648.
                    const CFixedVector3 at((int64(cx + dx) << 12) + 2048, 0, (int64(cz + dz) << 12) + 2048);
                    if (CPropertyObjectSpawner::IsSpawnPositionFree(at, 4))
                        return at;
                }
        // No free square was found. Callers can tell by an m_x of 0, which a tile centre never
        // has.
        return CFixedVector3();
    }
};
