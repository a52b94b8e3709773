// The storage buildings of the bundled map count in their owner's warehouse
// on the level start: the Kontor's 30 t with the base storage, so its goods
// are kept instead of being cut below a ton; a saved and loaded game counts
// the same storage once, and a demolished Kontor takes its storage away.

#include "LevelStartTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <filesystem>

namespace
{

constexpr int32 kNorth = 1;
constexpr int32 kWheat = 2;
constexpr int32 kKontorKg = 30000;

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
};

} // namespace

TEST_F(KontorStoragePathTest, TheMapsKontorGivesItsStorageAndKeepsItAcrossASaveAndLoad)
{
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
    // Ten tons are kept whole, not cut to what a warehouse without storage holds.
    const int32 before = warehouse->GetStock(kWheat);
    warehouse->ChangeStock(kWheat, 10000);
    EXPECT_EQ(warehouse->GetStock(kWheat), std::min(before + 10000, FullCapacity()));
    const int32 held = warehouse->GetStock(kWheat);
    EXPECT_GT(held, 1000);
    for (int32 i = 0; i < 10; ++i)
        ASSERT_TRUE(Tick());
    const int32 ran = Warehouse()->GetStock(kWheat);

    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/kontor.sww", true));
    End();
    ASSERT_TRUE(Start(u"savegames/kontor.sww"));
    warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->GetStorageBuildings(), (std::map<int32, int32>{{kontor, kKontorKg}})) << "counted once";
    EXPECT_EQ(warehouse->GetCapacity(), FullCapacity());
    EXPECT_EQ(warehouse->GetStock(kWheat), ran);

    // Without its Kontor the warehouse holds less than a ton again.
    CHandle* building = GetHandleByHID(kontor);
    ASSERT_NE(building, nullptr);
    building->RequestRemoval();
    for (int32 i = 0; i < 3 && GetHandleByHID(kontor) != nullptr; ++i)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(GetHandleByHID(kontor), nullptr);
    EXPECT_TRUE(Warehouse()->GetStorageBuildings().empty());
    EXPECT_EQ(Warehouse()->GetCapacity(), 999);
    EXPECT_LE(Warehouse()->GetStock(kWheat), 999) << "the goods above the storage left are lost";
    End();
}
