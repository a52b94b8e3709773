// The computer player's planning cycle in the program's game: the bundled
// AIMain collects player 1's objects, asks for houses and the iron and wheat
// chains, sorts them and takes the next one each game second; the cycle
// leaves the stock alone, paying takes the costs from it, a cleared farm
// field is no loss, and a saved game goes on like the one it was saved from.
// Its first round grants the profile's start money and goods and unlocks
// its base GUIDs. The paying and the clearing are asked of the computer
// player directly: a unit test of those two calls inside the running game.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"

#include "ComputerPlayerPathSupport.h"

#include "Game/KIEngine/KIProfile.h"
#include "Game/ThirdParty/ThirdPartyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kField = 103002;

class ComputerPlayerEconomyPathTest : public CComputerPlayerPathFixture {
protected:
    CWarehouse* Stock() const { return World()->GetIsland(kIsland)->GetWarehouse(kPlayer); }
    // The party's own wares stock the same warehouse; without them only the
    // computer player acts on it.
    void WithoutPartyWares()
    {
        if (CKIProfile* ki = m_Control->m_GameEngine->GetPlayer(kPlayer)->m_KIProfile) {
            delete ki->m_ThirdPartyData;
            ki->m_ThirdPartyData = new CThirdPartyData();
        }
    }
};

TEST_F(ComputerPlayerEconomyPathTest, TheBundledPlayerPlansEachSecondAndPaysOnlyWhenAsked)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    WithoutPartyWares();
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    ASSERT_NE(Stock(), nullptr);
    // The first cycle comes once AIPlan has answered AIMain's first round;
    // the round's start grant (its last step the base GUIDs) stocks the
    // warehouse once, before the stock is watched.
    const CAIRessourcenManager& manager = computer->m_RessourcenManager;
    for (int32 tick = 0; tick < 300 && manager.m_CurBuildIndex == -1; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_TRUE(AwaitStartSupport());
    const std::vector<int32> goodsBefore = Goods();
    ASSERT_GT(manager.m_UniqueChainID, 0) << "AIMain's requests reached the manager";
    ASSERT_FALSE(manager.m_CurrentBuildingList.m_Sorted.empty());
    // The sorted list is in priority order and the current entry was its head.
    const std::vector<BuildingListEntry>& sorted = manager.m_CurrentBuildingList.m_Sorted;
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i - 1].m_Priority, sorted[i].m_Priority) << i;
    EXPECT_GE(manager.m_CurrentEntry.m_Priority, sorted.front().m_Priority);
    EXPECT_FALSE(manager.m_CurrentEntry.m_GUIDs.empty());
    EXPECT_EQ(manager.m_CurBuildIndex, 0);
    // The own objects were collected.
    EXPECT_FALSE(manager.m_TempHNDList.empty());

    // 60 game seconds of cycles: the requests go on, the planning leaves the
    // stock untouched. Two things of the running game still take from it:
    // the player's city has its economy (Kontor.csl runs for the computer
    // players, who are of the players' nation), so its peasants eat salt fish
    // and drink cider; and stone is a peasant-level good its start support
    // stocks, so once its barracks recruits it walls its city, a tonne of
    // stone a block, at most 15 in the call that lays the ring.
    const int32 chainsAfterFirst = manager.m_UniqueChainID;
    ASSERT_TRUE(computer->m_WallBuilder.m_WallTileList.empty());
    for (int32 tick = 0; tick < 600; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_GT(manager.m_UniqueChainID, chainsAfterFirst);
    std::vector<int32> goodsAfter = goodsBefore;
    const size_t wallBlocks = computer->m_WallBuilder.m_WallTileList.size();
    goodsAfter[static_cast<size_t>(ProductFromName("Stone", 0))] -=
        static_cast<int32>(std::min<size_t>(wallBlocks, 15)) * 1000;
    const int32 residents = World()->GetIsland(kIsland)->GetResidents(kPlayer, -1);
    for (const char* eaten : {"SaltFish", "Cider"}) {
        const size_t ware = static_cast<size_t>(ProductFromName(eaten, 0));
        EXPECT_LE(Goods()[ware], goodsBefore[ware]) << eaten;
        if (residents == 0) {
            EXPECT_EQ(Goods()[ware], goodsBefore[ware]) << eaten << ": no residents, nothing eaten";
        }
        goodsAfter[ware] = Goods()[ware];
    }
    EXPECT_EQ(Goods(), goodsAfter);

    // Paying for the next house takes exactly its costs from island 2.
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    const CPropertyDataBuildCost* cost = CAssetDefinitions::GetInstance()->FindByGUID(kHouse)->GetBuildCost();
    // The money is what the start support granted; its wood is still
    // written, since the support grants no goods of unreached levels.
    const int32 money = player->GetResource(0);
    Stock()->ChangeStock(1, 10);
    std::vector<int32> expected = Goods();
    for (int32 product = 1; product < 68; ++product)
        expected[static_cast<size_t>(product)] -= cost->GetProductCost(product, SFeatureList());
    ASSERT_TRUE(computer->PayBuilding(kIsland, kHouse));
    EXPECT_EQ(Goods(), expected);
    EXPECT_EQ(player->GetResource(0), money - cost->GetMoneyCost(SFeatureList()));

    // A farm field of the player cleared from a rectangle is no loss.
    CHandle* kontor = GetHandleByHID(World()->GetIsland(kIsland)->GetWarehouseHID(kPlayer), World());
    ASSERT_NE(kontor, nullptr);
    const CFixedVector3 at(kontor->m_Position.m_x + 6 * 4096, 0, kontor->m_Position.m_z - 6 * 4096);
    const int32 field = World()->CreateObjectHID("", 0, "", kPlayer, &at, 0, kField, 0, 0);
    ASSERT_NE(GetHandleByHID(field, World()), nullptr);
    computer->m_RessourcenManager.SetProovePublicBuilding(107002, true);
    const size_t reserved = computer->m_CityBuilder.m_Reservation.size();
    const LONG x = static_cast<LONG>(at.m_x >> 12);
    const LONG z = static_cast<LONG>(at.m_z >> 12);
    computer->DemolishObjectsInRect(kIsland, RECT {x - 1, z - 1, x + 2, z + 2});
    EXPECT_EQ(GetHandleByHID(field, World()), nullptr);
    EXPECT_TRUE(computer->m_RessourcenManager.m_ProovePublicBuilding.at(107002));
    EXPECT_EQ(computer->m_CityBuilder.m_Reservation.size(), reserved);
    for (int32 tick = 0; tick < 20; ++tick)
        ASSERT_TRUE(Tick());
}

TEST_F(ComputerPlayerEconomyPathTest, TheFirstRoundGrantsTheStartMoneyAndGoodsAndUnlocksTheBaseGuids)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    WithoutPartyWares();
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    ASSERT_EQ(player->GetResource(0), 0) << "the map gives player 1 no gold";
    ASSERT_NE(Stock(), nullptr);
    const std::vector<int32> before = Goods();
    const std::vector<int32> baseGuids {60000, 60001, 60002, 60003, 60004};
    for (int32 guid : baseGuids)
        ASSERT_EQ(World()->GetGuidCount(kPlayer, guid), 0) << guid;
    // The unlock follows the grant in the same round.
    ASSERT_TRUE(AwaitStartSupport());
    for (int32 guid : baseGuids)
        EXPECT_EQ(World()->GetGuidCount(kPlayer, guid), 1) << guid;
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->m_CityPlaner.m_MainIslandID, kIsland);
    // 40000 whole gold, of which the credit accounts may have taken their shares.
    int64 credits = 0;
    for (const int32 credit : computer->m_Credit)
        credits += credit;
    EXPECT_EQ(player->GetResource(0) + credits, 40000);
    // 99 t of every reached good in the main island's warehouse, up to its
    // capacity; the other goods stay.
    const std::vector<int32> after = Goods();
    const int32 capacity = Stock()->GetCapacity();
    int32 granted = 0;
    for (int32 good = 0; good < 68; ++good) {
        const int32 old = before[static_cast<size_t>(good)];
        const bool reached = World()->HasReachedRequiredLevel(kPlayer, good);
        granted += reached ? 1 : 0;
        EXPECT_EQ(after[static_cast<size_t>(good)], reached ? std::max(old, std::min(old + 99000, capacity)) : old)
            << good;
    }
    EXPECT_GT(granted, 0);
    // The same round takes over the map's preset of the home island: the
    // targets of the four automatic residences and the military build.
    EXPECT_TRUE(computer->m_Automatic_MilitaryBuild);
    const int32 targets[11] = {0, 0, 0, 0, 0, 0, 0, 6, 4, 2, 1};
    for (int32 slot = 0; slot < 11; ++slot)
        EXPECT_EQ(computer->m_Automatic_BuildingCount[slot], targets[slot]) << "target slot " << slot;
}

TEST_F(ComputerPlayerEconomyPathTest, ASavedGameWithItsEconomyGoesOnAlike)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 300 && Computer()->m_RessourcenManager.m_UniqueChainID == 0; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_GT(Computer()->m_RessourcenManager.m_UniqueChainID, 0);
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/economy.sww", true));
    const int32 savedChains = Computer()->m_RessourcenManager.m_UniqueChainID;
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(30, &ranTexts);
    const int32 ranChains = Computer()->m_RessourcenManager.m_UniqueChainID;
    End();

    ASSERT_TRUE(Start(u"savegames/economy.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(Computer()->m_RessourcenManager.m_UniqueChainID, savedChains);
    std::vector<std::string> loadedTexts;
    const std::vector<STickRecord> loaded = RecordTicks(30, &loadedTexts);
    ASSERT_EQ(loaded.size(), ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
        ASSERT_TRUE(ranTexts[i] == loadedTexts[i]) << "tick " << i;
    }
    EXPECT_EQ(Computer()->m_RessourcenManager.m_UniqueChainID, ranChains);
}

// The entries of a building-list sequence as kind:GUID:island:priority:chain.
std::string Entries(const std::vector<BuildingListEntry>& entries)
{
    std::string text;
    for (const BuildingListEntry& entry : entries)
        text += std::to_string(entry.m_Kind) + ':' + std::to_string(entry.m_GUIDs.empty() ? -1 : entry.m_GUIDs[0]) +
                ':' + std::to_string(entry.m_IslandID) + ':' + std::to_string(entry.m_Priority) + ':' +
                std::to_string(entry.m_ChainID) + ' ';
    return text;
}

TEST_F(ComputerPlayerEconomyPathTest, AGameSavedBetweenSortingTheRequestsAndTakingOneGoesOnWithThem)
{
    // A round's lines run over several ticks, so a savegame can fall between
    // its sort and its take: the loaded player must take from the same list.
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(AwaitStartSupport());
    const CAIBuildingList* list = &Computer()->m_RessourcenManager.m_CurrentBuildingList;
    bool between = false;
    for (int32 tick = 0; tick < 600 && !between; ++tick) {
        const std::string before = Entries(list->m_Sorted);
        ASSERT_TRUE(Tick());
        // Freshly sorted this tick and nothing taken from it yet.
        between = !list->m_Sorted.empty() && list->m_Sorted.size() == list->m_Pending.size() &&
                  Entries(list->m_Sorted) != before;
    }
    ASSERT_TRUE(between) << "player 1 sorts a cycle's requests at the end of a tick";
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/cycle.sww", true));
    const std::string pending = Entries(list->m_Pending);
    const std::string sorted = Entries(list->m_Sorted);
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(30, &ranTexts);
    const BuildingListEntry taken = Computer()->m_RessourcenManager.m_CurrentEntry;
    End();

    ASSERT_TRUE(Start(u"savegames/cycle.sww"));
    ASSERT_NE(Computer(), nullptr);
    list = &Computer()->m_RessourcenManager.m_CurrentBuildingList;
    EXPECT_EQ(Entries(list->m_Pending), pending);
    EXPECT_EQ(Entries(list->m_Sorted), sorted);
    std::vector<std::string> againTexts;
    const std::vector<STickRecord> again = RecordTicks(30, &againTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, againTexts);
    EXPECT_EQ(Entries({Computer()->m_RessourcenManager.m_CurrentEntry}), Entries({taken}));
}

} // namespace
