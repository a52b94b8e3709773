// The storage buildings of the bundled map count in their owner's warehouse
// on the level start: the Kontor's 30 t with the base storage, so the goods
// of the set-up's warehouse start are kept instead of being cut below a ton;
// a saved and loaded game counts the same storage once, and a Kontor
// demolished through the game command takes its storage away.

#include "LevelStartTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <filesystem>

namespace
{

constexpr int32 kNorth = 1;
constexpr int32 kKontorKg = 30000;
constexpr int32 kDemolish = 0x60000002;

class KontorStoragePathTest : public CLevelStartFixture
{
protected:
    CWarehouse* Warehouse() const
    {
        CIsland* island = World()->GetIsland(kNorth);
        return island ? island->GetWarehouse(0) : nullptr;
    }
    static int32 FullCapacity()
    {
        return std::min(999 + kKontorKg + g_pBalancing->GetBaseStorage() * 1000, 999999);
    }
    // The ware the set-up's warehouse start loads most of; -1 without one.
    static int32 MostLoadedWare(int32 store)
    {
        const SBalancingGoodsLoad& load = g_pBalancing->GetGameCreateParameters()->m_StartWithWarehouse[store];
        int32 ware = -1;
        for (int32 product = 0; product < kProductCount; ++product)
            if (load.m_Amounts[product] > 0 && (ware < 0 || load.m_Amounts[product] > load.m_Amounts[ware]))
                ware = product;
        return ware;
    }
};

} // namespace

TEST_F(KontorStoragePathTest, TheMapsKontorGivesItsStorageAndKeepsItAcrossASaveAndLoad)
{
    // The set-up's first warehouse start, chosen before the level starts.
    constexpr int32 kStore = 1;
    EndControl();
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.SetStartWithWarehouse(kStore);
    StartControl();
    ASSERT_NE(g_pBalancing, nullptr);
    const int32 ware = MostLoadedWare(kStore);
    ASSERT_GE(ware, 0) << "the warehouse start stands for goods";
    const int32 loaded = g_pBalancing->GetGameCreateParameters()->m_StartWithWarehouse[kStore].m_Amounts[ware] * 1000;
    ASSERT_GT(loaded, 1000) << "more than a warehouse without storage holds";
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    CWarehouse* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    const int32 kontor = World()->GetIsland(kNorth)->GetWarehouseHID(0);
    ASSERT_GT(kontor, 0);
    EXPECT_EQ(warehouse->GetStorageBuildings(), (std::map<int32, int32>{{kontor, kKontorKg}}));
    EXPECT_EQ(warehouse->GetCapacity(), FullCapacity());
    // The first storage asked for the island's economy script; the data set
    // has none, so nothing starts and the game runs on.
    EXPECT_TRUE(warehouse->IsKontorModuleStarted());
    // The start's tons are kept whole, not cut to what a warehouse without
    // storage holds.
    EXPECT_GE(warehouse->GetStock(ware), std::min(loaded, FullCapacity()));
    for (int32 i = 0; i < 10; ++i)
        ASSERT_TRUE(Tick());
    const int32 ran = Warehouse()->GetStock(ware);
    EXPECT_GT(ran, 999);

    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/kontor.sww", true));
    End();
    ASSERT_TRUE(Start(u"savegames/kontor.sww"));
    warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->GetStorageBuildings(), (std::map<int32, int32>{{kontor, kKontorKg}})) << "counted once";
    EXPECT_EQ(warehouse->GetCapacity(), FullCapacity());
    EXPECT_EQ(warehouse->GetStock(ware), ran);

    // Without its Kontor the warehouse holds less than a ton again: the
    // player's demolition command (island, player, one object, the Kontor).
    ASSERT_NE(GetHandleByHID(kontor), nullptr);
    m_Control->PostGameCommand({kDemolish, 4, kNorth, 0, 1, kontor});
    for (int32 i = 0; i < 10 && GetHandleByHID(kontor) != nullptr; ++i)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(GetHandleByHID(kontor), nullptr);
    EXPECT_TRUE(Warehouse()->GetStorageBuildings().empty());
    EXPECT_EQ(Warehouse()->GetCapacity(), 999);
    EXPECT_LE(Warehouse()->GetStock(ware), 999) << "the goods above the storage left are lost";
    End();
}
