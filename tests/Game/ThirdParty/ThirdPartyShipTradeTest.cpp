// The third parties in a game started through the level start on the
// bundled map: at the first game second the admiral's warehouse is stocked
// with its start products and offers an item and a ship; a human's ship is
// sold to the admiral through the world command and the seller is paid.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/ActivationManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "online/PlayerProfiles.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "online/OnlineServices.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{

constexpr int32 kHuman = 0;
constexpr int32 kParty = 1;

// Starts the level in SetUp, so every test begins at game time 0 with no tick simulated. What the
// party does in its first second happens only once a test calls Ticks.
class ThirdPartyShipTradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
        // The activation manager is a singleton that outlives each test, so it is reset before the
        // new level fills it.
        CActivationManager::GetInstance()->Reset();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        ASSERT_TRUE(m_Engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
        // Borrowed from the engine and valid only until TearDown resets it.
        m_World = m_Engine->GetWorldManager();
        // Room in the party's warehouse for what it stocks.
        if (CWarehouse* storage = Storage(); storage && storage->GetCapacity() < 200000)
            storage->AddStorageBuilding(9001, 200000);
    }
    void TearDown() override
    {
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
    }
    void Ticks(int32 count)
    {
        for (int32 tick = 0; tick < count; ++tick)
            m_Engine->SimulateTick();
    }
    // Expects the party's player to exist; the party data itself may be null, which the tests
    // check before using it.
    CThirdPartyData* Data() { return m_Engine->GetPlayer(kParty)->GetThirdPartyData(); }
    CWarehouse* Storage()
    {
        // Looked up anew on each call instead of being kept. The result is null when the party has
        // no island or no warehouse on it.
        CIsland* island = m_World->GetIsland(m_World->GetIslandIDOfObject(kParty));
        return island ? island->GetWarehouse(kParty) : nullptr;
    }

    std::filesystem::path m_OldFolder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    // Comes after m_Root and m_Link so that it is destroyed before the two objects it points to.
    std::unique_ptr<CGameEngine> m_Engine;
    CWorldManager* m_World = nullptr;
};

} // namespace

TEST_F(ThirdPartyShipTradeTest, AtTheFirstSecondThePartyStocksItsWaresAndOffersAShip)
{
    ASSERT_NE(Data(), nullptr);
    ASSERT_NE(Data()->GetWares(), nullptr);
    ASSERT_NE(Data()->GetDiplomacy(), nullptr);
    ASSERT_NE(Data()->GetShipTrade(), nullptr);
    ASSERT_NE(Storage(), nullptr);
    const int32 wood = ProductFromName("Wood", -1);
    // Read before the first tick, so the difference is exactly what the party stocks.
    const int32 before = Storage()->GetStock(wood);
    // Game time 0 is the first whole second.
    Ticks(1);
    EXPECT_EQ(Storage()->GetStock(wood), before + 10000);
    const CThirdPartyProductActivation* peasants = Data()->GetWares()->Find(7);
    ASSERT_NE(peasants, nullptr);
    std::vector<int32> items;
    peasants->GetCurrentItems(items);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(Data()->GetShipTrade()->m_Ships.size(), 1u);
    // The diplomacy ran its first pass.
    EXPECT_EQ(Data()->GetDiplomacy()->m_NextBuyShipTime, 60000);
}

TEST_F(ThirdPartyShipTradeTest, AHumansShipSoldToThePartyArrivesWithItAndPaysTheSeller)
{
    Ticks(10);
    CPlayer* human = m_Engine->GetPlayer(kHuman);
    std::vector<int32> ships;
    human->GetShips(ships);
    // Has to hold before front() is called, which is undefined on an empty vector.
    ASSERT_FALSE(ships.empty());
    CHandle* ship = GetHandleByHID(ships.front(), m_World);
    ASSERT_NE(ship, nullptr);
    // The GUID and the price are taken before the sale, because the human's ship may no longer be
    // there to ask afterwards.
    const int32 guid = ship->m_GUID;
    const int32 price = GetObjectTradePrice(ship->m_ID, *m_Engine->GetIntermediatePrices(), kHuman, kParty, false);
    ASSERT_GT(price, 0);
    // A known amount of gold makes the payment exact: 1000 before, 1000 + price after.
    human->SetResource(0, 1000);
    // A copy, since the sale changes the player's own list and the old size is needed for
    // comparison.
    const std::vector<int32> partyShipsBefore = m_Engine->GetPlayer(kParty)->m_Ships;
    // The human's own slot sells its own ship (the acting player comes first).
    const std::vector<int32> record = {CWorldManager::kCmdShipSale, 3, kHuman, kParty, ships.front()};
    m_World->HandleMessage(record.data(), kHuman);
    std::vector<int32> left;
    human->GetShips(left);
    EXPECT_EQ(std::count(left.begin(), left.end(), ships.front()), 0) << "the sold ship is gone";
    EXPECT_EQ(human->GetResource(0), 1000 + price);
    std::vector<int32> partyShips = m_Engine->GetPlayer(kParty)->m_Ships;
    ASSERT_EQ(partyShips.size(), partyShipsBefore.size() + 1);
    // Relies on a new ship being added at the end of the party's list.
    const CHandle* bought = GetHandleByHID(partyShips.back(), m_World);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->m_PlayerID, kParty);
    // The bought ship is recognised by its kind and owner, not by its old ID, so the test does not
    // require the same handle to change hands.
    EXPECT_EQ(bought->m_GUID, guid);
    // A ship of another player can not be sold by the command.
    std::vector<int32> more;
    human->GetShips(more);
    // Needs a second ship; when the human had only one, this part is skipped.
    if (!more.empty()) {
        const int64 gold = human->GetResource(0);
        // Here the party names itself as seller and player 2 as buyer, but the ship belongs to the
        // human. The command has to leave both the ship and the human's gold as they were.
        const std::vector<int32> foreign = {CWorldManager::kCmdShipSale, 3, kParty, 2, more.front()};
        m_World->HandleMessage(foreign.data(), kParty);
        std::vector<int32> still;
        human->GetShips(still);
        EXPECT_EQ(std::count(still.begin(), still.end(), more.front()), 1);
        EXPECT_EQ(human->GetResource(0), gold);
    }
}

TEST_F(ThirdPartyShipTradeTest, TheOfferedShipShowsItsSaleSignOnlyWhileTheLocalPlayerMayBuyIt)
{
    ASSERT_NE(Data(), nullptr);
    Ticks(1);
    CThirdPartyShipTrade* trade = Data()->GetShipTrade();
    ASSERT_EQ(trade->m_Ships.size(), 1u);
    const int32 ship = trade->m_Ships.front();
    CHandle* object = GetHandleByHID(ship, m_World);
    ASSERT_NE(object, nullptr);
    const auto* layer = dynamic_cast<const CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(layer, nullptr);
    // The value GetCurrentInfo returns while the sale sign is the entry on show.
    constexpr int32 kShipToSell = 53;
    m_Engine->m_CurPlayerID = kHuman;
    // The player's profile shows every kind of info (option 7).
    COnlineServiceWrapper service;
    // Keeps the address of the service, which is therefore declared first and outlives it.
    CPlayerProfiles profiles {&service};
    profiles.m_Profiles[1].m_Options[7] = 2;
    profiles.m_CurrentProfileID = 1;
    // Only the returned info matters; the symbol, tooltip and quest are required outputs that are
    // dropped.
    auto shown = [&] {
        int32 symbol = 0;
        int32 tooltip = 0;
        int32 quest = 0;
        return layer->GetCurrentInfo(symbol, tooltip, quest, kHuman);
    };
    CPlayer* human = m_Engine->GetPlayer(kHuman);
    // Goes from trade to war and back, so the sign has to disappear and also return. No tick runs
    // in between, so it must follow the treaty at once.
    for (const int32 status : {TREATY_TRADETREATY, TREATY_WAR, TREATY_TRADETREATY}) {
        human->SetTreatyStatus(kParty, status);
        // Compares the sign with the trade's own answer instead of a fixed value, so the two can
        // not drift apart whatever else decides a sale.
        EXPECT_EQ(shown() == kShipToSell, trade->CanBuyShip(kHuman, ship)) << "treaty " << status;
    }
    // At war the party sells nothing, and the sign is gone.
    human->SetTreatyStatus(kParty, TREATY_WAR);
    EXPECT_FALSE(trade->CanBuyShip(kHuman, ship));
    EXPECT_NE(shown(), kShipToSell);
}

TEST_F(ThirdPartyShipTradeTest, APartyNeverBuysTheShipItOffersItself)
{
    ASSERT_NE(Data(), nullptr);
    Ticks(1);
    CThirdPartyShipTrade* trade = Data()->GetShipTrade();
    ASSERT_EQ(trade->m_Ships.size(), 1u);
    const int32 ship = trade->m_Ships.front();
    EXPECT_FALSE(trade->CanBuyShip(kParty, ship));
    // The party's own diplomacy looks for ships to buy once a minute: past
    // its first look the ship is still on offer.
    const int32 look = Data()->GetDiplomacy()->m_NextBuyShipTime;
    // Runs until the clock is strictly past the look. The limit of 1000 ticks makes a clock that
    // stands still fail at the check below instead of looping forever.
    for (int32 tick = 0; tick < 1000 && m_Engine->GetGameTime() <= look; ++tick)
        Ticks(1);
    ASSERT_GT(m_Engine->GetGameTime(), look);
    // The time moves on only if the look took place. Without this, an unchanged offer would prove
    // nothing.
    EXPECT_GT(Data()->GetDiplomacy()->m_NextBuyShipTime, look) << "the party looked";
    // Compares the whole list, so a ship that was removed, replaced or joined by another would all
    // fail.
    EXPECT_EQ(trade->m_Ships, std::vector<int32> {ship});
}
