// The warehouse's trade settings and supply blocks through the program's own
// path: the island commands posted to the main control's router on the
// bundled map, the market prices ticked by the game engine, and the
// savegame round trip of the warehouse and the price table.

#include "app/GameCommands.h"

#include "Components2/GOP/PropertyPool.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMemPoolManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "RegisteringBuildings.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int32 kIsland = 1;
constexpr int32 kTradeSlot = 0x6000000b;
constexpr int32 kSupplyBlock = 0x60000009;
constexpr int32 kPeasant = 7;
const int32 kFlour = ProductFromName("Flour", -1);

template <class T>
std::string Write(T& object, const char* name)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, true));
        archive.SerializeNamedMember(name, object);
    }
    return file.Text();
}

template <class T>
bool Read(const std::string& bytes, const char* name, T& object)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    return archive.Open(&file, true, true, true) && archive.SerializeNamedMember(name, object);
}

class TradeSlotCommandsTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartGame(new CRegisteringPools));
        m_Engine->GetPlayer(0)->SetType(PLAYERTYPE_HUMAN);
        ASSERT_GE(Island()->GetWarehouseHID(0), 0);
        ASSERT_EQ(Warehouse().GetUsableTradeSlotCount(), 3);
        Warehouse().AddStorageBuilding(99999, 100000);
    }
    CIsland* Island() { return World()->GetIsland(kIsland); }
    CWarehouse& Warehouse() { return *Island()->GetWarehouse(0); }
    // Each tick as the main control's frame runs it: the commands, then the simulation.
    void RunTicks(int32 count) override
    {
        for (int32 i = 0; i < count; ++i) {
            m_Control->m_NetEngine.PollTransmission();
            ASSERT_TRUE(m_Control->m_NetEngine.RunGameTick());
            m_Engine->SimulateTick();
        }
    }
};

} // namespace

TEST_F(TradeSlotCommandsTest, ASellSettingLowersTheMarketPriceAndSurvivesASavegame)
{
    Warehouse().ChangeStock(kFlour, 50000);
    // Slot 0 sells flour above 10 t at a threshold of 5, which the range lifts to 10.
    Post({kTradeSlot, 7, kIsland, 0, kFlour, -1, 10, 5, 0});
    EXPECT_EQ(Warehouse().GetTradeSlot(0), (STradeSlot {kFlour, -1, 10, 10}));
    EXPECT_EQ(Warehouse().GetTradeAmount(0), -40);
    EXPECT_NE(m_Engine->GetPlayer(0)->GetFirstActionTime(3), -1);
    // Another player's command for player 0's warehouse names player 1 and changes nothing there.
    Post({kTradeSlot, 7, kIsland, 1, kFlour, 1, 10, 20, 1});
    EXPECT_EQ(Warehouse().GetTradeSlot(1), STradeSlot {});

    // The engine's ticks recompute the market every 100 ticks: 40 t offered.
    CIntermediatePrices& prices = *m_Engine->GetIntermediatePrices();
    const int32 base = GetWareBasePrices(kFlour).m_goldPrice;
    RunTicks(100 - static_cast<int32>(prices.GetCounter() / 100) - 1);
    EXPECT_EQ(prices.Lookup(kFlour), CPricePair(base, 0));
    RunTicks(1);
    EXPECT_EQ(prices.Lookup(kFlour), CPricePair(base - base * 5 * 40 / 1000, 0));

    // Blocking flour for the peasants through the island command, by the good's GUID.
    Post({kSupplyBlock, 4, kIsland, 0, kPeasant, GetWareGUID(kFlour)});
    EXPECT_TRUE(Warehouse().IsGoodBlocked(kPeasant, kFlour));
    Post({kSupplyBlock, 4, kIsland, 0, kPeasant, GetWareGUID(kFlour)});
    EXPECT_FALSE(Warehouse().IsGoodBlocked(kPeasant, kFlour));
    EXPECT_LT(Warehouse().GetBlockFactor(kPeasant, kFlour), 100);

    // Saved and read back: the warehouse's members and the market table are equal.
    const std::string island = Write(*Island(), "Island");
    const std::string table = Write(prices, "m_intermediatePrices");
    CIsland back(kIsland, World());
    back.SetArea(kIsland, 0, 0, 1, 1);
    ASSERT_TRUE(Read(island, "Island", back));
    for (int32 n = 0; n < 6; ++n)
        EXPECT_EQ(back.GetWarehouse(0)->GetTradeSlot(n), Warehouse().GetTradeSlot(n)) << n;
    EXPECT_EQ(back.GetWarehouse(0)->GetBlockFactor(kPeasant, kFlour), Warehouse().GetBlockFactor(kPeasant, kFlour));
    EXPECT_EQ(back.GetWarehouse(0)->GetDemandHistory(kFlour), Warehouse().GetDemandHistory(kFlour));
    EXPECT_EQ(Write(back, "Island"), island);
    CIntermediatePrices loaded(m_Engine);
    ASSERT_TRUE(Read(table, "m_intermediatePrices", loaded));
    EXPECT_EQ(loaded.GetPrices(), prices.GetPrices());
    EXPECT_EQ(loaded.GetCounter(), 0);
}

TEST_F(TradeSlotCommandsTest, RemovingASettingThroughTheCommandShiftsTheOthers)
{
    Post({kTradeSlot, 7, kIsland, 0, kFlour, -1, 10, 20, 0});
    Post({kTradeSlot, 7, kIsland, 1, 1, 1, 5, 15, 0});
    Post({kTradeSlot, 7, kIsland, 0, kFlour, 0, 10, 20, 0});
    EXPECT_EQ(Warehouse().GetTradeSlot(0), (STradeSlot {1, 1, 5, 15}));
    EXPECT_EQ(Warehouse().GetTradeSlot(1), STradeSlot {});
    EXPECT_EQ(Warehouse().GetTradeSlot(2), (STradeSlot {kFlour, 0, 10, 20}));
}
