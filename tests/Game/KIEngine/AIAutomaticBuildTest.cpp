// The automatic build and the profile's support of a computer player in the
// bundled world: an island's preset configuration taken over, the next
// automatic building, start resources and refills in the island's warehouse
// and money, the base GUIDs, the credit accounts and the debug lines that
// show them.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace WalkingTest;

namespace
{

using AIStreetTest::kIsland;
using AIStreetTest::kPlayer;
constexpr int32 kResidence = 33010;
constexpr int32 kPresetMilitary = 38000;
constexpr int32 kHouse = 102001;
constexpr int32 kShip = 104001;
constexpr int32 kTroop = 109301;

using AIStreetTest::CComputerAI;

class AIAutomaticBuildTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
    }
    CPlayer* Player() { return m_Engine->GetPlayer(kPlayer); }
    CWarehouse* Stock() { return m_World->GetIsland(kIsland)->GetWarehouse(kPlayer); }
    CAutoBuildConfig& Preset() { return m_World->GetIsland(kIsland, false)->AutoBuildConfig; }
    void SetMoney(int64 whole) { Player()->SetResource(0, whole); }
    CAIComputer m_Computer{kPlayer};
};

TEST_F(AIAutomaticBuildTest, AssetsAreClassifiedIntoBuildingListKinds)
{
    struct SCase {
        int32 m_Guid;
        int32 m_Kind;
    };
    const SCase cases[] = {{123456789, 0}, {kShip, 9}, {kTroop, 11}, {kHouse, 1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CAIComputer::ClassifyAsset(c.m_Guid), c.m_Kind) << c.m_Guid;
}

TEST_F(AIAutomaticBuildTest, AnotherPlayersPresetChangesNothing)
{
    ASSERT_NE(m_World->GetIsland(kIsland, false), nullptr);
    for (const int32 owner : {-1, 3}) {
        Preset().m_PlayerID = owner;
        Preset().m_BuildingList = {{kPresetMilitary, 2}};
        m_Computer.TakeOverIsland(kIsland, 0);
        EXPECT_FALSE(m_Computer.m_Automatic_MilitaryBuild) << owner;
        EXPECT_TRUE(m_Computer.m_RessourcenManager.m_CurrentBuildingList.m_Pending.empty()) << owner;
    }
    m_Computer.TakeOverIsland(9999, 0);
    EXPECT_FALSE(m_Computer.m_Automatic_MilitaryBuild);
}

TEST_F(AIAutomaticBuildTest, ThePresetListQueuesEntriesWithConsecutiveChainsOrSetsTheTargets)
{
    Preset().m_PlayerID = kPlayer;
    Preset().m_BuildingList = {{kPresetMilitary, 2}, {kHouse, 4}, {kShip, 0}, {kTroop, 1}};
    const int32 chainBefore = m_Computer.m_RessourcenManager.m_UniqueChainID;
    m_Computer.TakeOverIsland(kIsland, 0);
    EXPECT_TRUE(m_Computer.m_Automatic_MilitaryBuild);
    const std::vector<BuildingListEntry>& pending = m_Computer.m_RessourcenManager.m_CurrentBuildingList.m_Pending;
    // Two preset military buildings and the troop; the residences (kind 1)
    // and a count of 0 add nothing.
    ASSERT_EQ(pending.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pending[i].m_Kind, 10);
        EXPECT_EQ(pending[i].m_GUIDs, std::vector<int32>{kPresetMilitary});
        EXPECT_EQ(pending[i].m_IslandID, kIsland);
        EXPECT_EQ(pending[i].m_Priority, 800);
        EXPECT_EQ(pending[i].m_ChainID, chainBefore + 1 + static_cast<int32>(i));
    }
    EXPECT_EQ(pending[2].m_Kind, 11);
    EXPECT_EQ(pending[2].m_Priority, 500);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_MainIslandID, -1);

    // With the settings flag the automatic residences set their targets and
    // the main island; nothing is queued.
    Preset().m_BuildingList = {{kResidence, 3}, {kHouse, 4}, {kPresetMilitary, 1}};
    m_Computer.TakeOverIsland(kIsland, 1);
    EXPECT_EQ(pending.size(), 3u);
    EXPECT_EQ(m_Computer.m_Automatic_BuildingCount[7], 3);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_MainIslandID, kIsland);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_OrientMainIsland, -1);
}

TEST_F(AIAutomaticBuildTest, TheNextAutomaticBuildAsksForAMissingResidenceThenTheMilitaryBuildingAndStopsAfter400)
{
    EXPECT_EQ(m_Computer.NextAutomaticBuild(), 0); // no main island yet
    m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
    m_Computer.m_Automatic_BuildingCount[7] = 2;
    EXPECT_FALSE(m_Computer.IsAutomaticCountReached(kResidence));
    EXPECT_EQ(m_Computer.NextAutomaticBuild(), 1);
    const BuildingListEntry& current = m_Computer.m_RessourcenManager.GetCurrentEntry();
    EXPECT_EQ(current.m_GUIDs, std::vector<int32>{kResidence});
    EXPECT_EQ(current.m_IslandID, kIsland);
    EXPECT_EQ(current.m_Priority, 1000);

    m_Computer.m_Automatic_BuildingCount[7] = 0;
    EXPECT_TRUE(m_Computer.IsAutomaticCountReached(kResidence));
    EXPECT_EQ(m_Computer.NextAutomaticBuild(), 0); // all reached, no military build
    m_Computer.m_Automatic_MilitaryBuild = true;
    EXPECT_EQ(m_Computer.NextAutomaticBuild(), 10);
    EXPECT_EQ(current.m_GUIDs, std::vector<int32>{kPresetMilitary});
    EXPECT_EQ(current.m_Priority, 800);

    m_Computer.m_Automatic_BuildingCount[7] = 2;
    while (m_Computer.m_AutomaticStepCount < 400)
        EXPECT_EQ(m_Computer.NextAutomaticBuild(), 1);
    EXPECT_EQ(m_Computer.NextAutomaticBuild(), 0); // the 401st call
}

TEST_F(AIAutomaticBuildTest, StartResourcesFillTheMainIslandsWarehouseWithTheReachedGoodsAndTopUpTheMoney)
{
    m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
    std::vector<int32> before;
    for (int32 good = 0; good <= 67; ++good)
        before.push_back(Stock()->GetStock(good));
    struct SCase {
        int64 m_Money;
        int64 m_After;
    };
    for (const SCase& c : {SCase{39999, 79999}, SCase{40000, 40000}}) {
        SetMoney(c.m_Money);
        const int64 counter2 = Player()->GetResource(2);
        m_Computer.GrantStartResources();
        EXPECT_EQ(Player()->GetResource(0), c.m_After) << c.m_Money;
        // Counter 2 buys titles as it grows, so only its rise is certain.
        EXPECT_GT(Player()->GetResource(2), counter2);
    }
    // Two grants of 99 t of every reached good, capped by the warehouse;
    // the others stay.
    for (int32 good = 0; good <= 67; ++good) {
        const int32 old = before[static_cast<size_t>(good)];
        const int32 expected = m_World->HasReachedRequiredLevel(kPlayer, good)
                                   ? std::max(old, std::min(old + 2 * 99000, Stock()->GetCapacity()))
                                   : old;
        EXPECT_EQ(Stock()->GetStock(good), expected) << good;
    }
}

TEST_F(AIAutomaticBuildTest, RefillsWithoutAProfileUseTheDefaultsOnIslandsWithTheirWarehouse)
{
    // A profile GUID that names no profile.
    if (Player()->m_KIProfile)
        Player()->m_KIProfile->m_ProfileGUID = 0;
    ASSERT_EQ(Player()->GetProfileData(), nullptr);
    const int32 wood = 1;
    Stock()->ChangeStock(wood, 19999 - Stock()->GetStock(wood));
    SetMoney(4999);
    m_Computer.RefillWarehouses();
    EXPECT_EQ(Stock()->GetStock(wood), 20999);
    EXPECT_EQ(Player()->GetResource(0), 4999 + 5000);
    // At the threshold nothing is added.
    Stock()->ChangeStock(wood, 20000 - Stock()->GetStock(wood));
    m_Computer.RefillWarehouses();
    EXPECT_EQ(Stock()->GetStock(wood), 20000);
    EXPECT_EQ(Player()->GetResource(0), 9999);
}

// A capital stock above 2^31 / 1024 whole units: its raw amount does not fit
// 32 bits, and the top-up still adds exactly the stock.
TEST_F(AIAutomaticBuildTest, ALargeCapitalStockTopsUpTheMoneyWithoutOverflow)
{
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    CProfileDataContainer* profile = Player()->GetProfileData();
    ASSERT_NE(profile, nullptr);
    CProfileDataBuild* build = profile->GetBuild();
    ASSERT_NE(build, nullptr);
    {
        CPropertyTestDocument document("<CheatResources>1</CheatResources><MinCapitalStock>3000000</MinCapitalStock>");
        ASSERT_TRUE(document.IsOpen());
        build->Serialize(document.Archive());
    }
    ASSERT_TRUE(build->GetCheatResources());
    ASSERT_EQ(build->GetMinCapitalStock(), 3000000);
    SetMoney(4999);
    m_Computer.RefillWarehouses();
    EXPECT_EQ(Player()->GetResource(0), 4999 + 3000000);
    // The profiles as the files give them, for whatever runs next here.
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
}

TEST_F(AIAutomaticBuildTest, TheBaseGuidsAreUnlockedOnce)
{
    m_Computer.UnlockBaseGuids();
    m_Computer.UnlockBaseGuids();
    for (const int32 guid : {60000, 60001, 60002, 60003, 60004})
        EXPECT_EQ(m_World->GetGuidCount(kPlayer, guid), 1) << guid;
}

TEST_F(AIAutomaticBuildTest, CreditsNeedAProfileAndAPositiveBalance)
{
    SetMoney(100000);
    m_Computer.UpdateCredits();
    for (const int32 credit : m_Computer.m_Credit)
        EXPECT_EQ(credit, 0);
    EXPECT_EQ(Player()->GetResource(0), 100000);
}

// The three getters read the profile that the player's own profile reference
// names; a human's fallback profile gives them nothing, nor does a player
// outside 0 to 29.
TEST_F(AIAutomaticBuildTest, TheBuildGettersReadOnlyThePlayersOwnProfile)
{
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    CPlayer* player = Player();
    ASSERT_NE(player->m_KIProfile, nullptr);
    const CProfileDataContainer* own = CProfileDefinitions::GetInstance()->FindByGUID(player->m_KIProfile->m_ProfileGUID);
    ASSERT_NE(own, nullptr);
    const CProfileDataBuild* build = own->GetBuild();
    ASSERT_NE(build, nullptr);
    // The bundled profile gives values other than the defaults.
    ASSERT_NE(build->GetColonizeDelayTime(), 0);
    ASSERT_NE(build->GetNomadStartLevel(), 8);
    EXPECT_EQ(m_Computer.GetColonizeDelayTime(), build->GetColonizeDelayTime());
    EXPECT_EQ(m_Computer.GetNomadStartLevel(), build->GetNomadStartLevel());
    EXPECT_EQ(m_Computer.IsResolute(), build->GetResoluteness());

    // A human with the same profile in its own slot: the player's profile data
    // has it, the getters do not.
    const int32 guid = player->m_KIProfile->m_ProfileGUID;
    delete player->m_KIProfile;
    player->m_KIProfile = nullptr;
    player->m_Type = PLAYERTYPE_HUMAN;
    player->m_ProfileGUID = guid;
    ASSERT_EQ(player->GetProfileData(), own);
    EXPECT_EQ(m_Computer.GetColonizeDelayTime(), 0);
    EXPECT_EQ(m_Computer.GetNomadStartLevel(), 8);
    EXPECT_FALSE(m_Computer.IsResolute());

    CAIComputer outside{30};
    EXPECT_EQ(outside.GetColonizeDelayTime(), 0);
    EXPECT_EQ(outside.GetNomadStartLevel(), 8);
    EXPECT_FALSE(outside.IsResolute());
}

TEST_F(AIAutomaticBuildTest, TheDebugLinesShowTheBankbooksThatHoldMoneyAndTheBuildingList)
{
    CKIModuleEngine engine(kPlayer, nullptr, false);
    CAIComputer* computer = engine.GetAPI()->GetAIComputer();
    ASSERT_NE(computer, nullptr);
    computer->m_Credit[1] = 250;
    computer->m_Credit[3] = -4;
    std::vector<std::string> lines;
    engine.GetDebugLines(lines);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "********** Bankbooks: ****************");
    EXPECT_EQ(lines[1], "Trade : 250");
    EXPECT_EQ(lines[2], "MilitaryBudget : -4");
    EXPECT_EQ(lines[3], "**************************************");
    const auto header = std::find(lines.begin(), lines.end(), "------------Building List Current Production------------");
    ASSERT_NE(header, lines.end());
    ASSERT_LT(header + 2, lines.end());
    EXPECT_EQ(*(header + 2), "-------------------------------------");

    // The effect engine has no computer player and shows nothing.
    CKIModuleEngine effects(-1, nullptr, false);
    std::vector<std::string> none;
    effects.GetDebugLines(none);
    EXPECT_TRUE(none.empty());
}

} // namespace
