// The computer player's honour usage and island population in the bundled
// world: honour for new resident levels, the purchase timers, achievements
// by their upgrade chains and unlock rows, item values and item use, the
// residence and nomad-house requests, the tax steps and upgrades, and both
// savegame forms.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataRelations.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"
#include "platform/WideString.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace WalkingTest;

namespace
{

// The computer player's slot. The fixture builds m_Computer for it, and CComputerAI answers for
// this ID alone, so the tests that look for another party skip it.
constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;
// The planners under test do not place this house. They copy the GUID into the entries of the
// pending building list, where the tests look for it.
constexpr int32 kHouse = 102001;
// Test achievements: 118101 and 118102 upgrade into each other; 118103
// upgrades into 118104; 118105 needs 118103 owned.
constexpr int32 kCycleA = 118101;
constexpr int32 kCycleB = 118102;
constexpr int32 kChainStart = 118103;
constexpr int32 kChainNext = 118104;
constexpr int32 kNeedsStart = 118105;
// A residence asset without residence data.
constexpr int32 kHollowHouse = 118106;
constexpr int32 kWhiteFlag = 20014;
constexpr int32 kBoardingHooks = 20010;
constexpr int32 kForcedTreaty = 20016;
constexpr int32 kLetter = 20003;
constexpr int32 kTradingShip = 104001;
// A bundled computer character no player of the map plays.
constexpr int32 kOfferingProfile = 30003;

// Stands in for the engine's control engine and hands out the fixture's CAIComputer, so that
// engine code asking for the computer player reaches the object whose fields the tests set and
// read.
class CComputerAI : public CRecordingAI {
public:
    CComputerAI(CGameEngine* engine, CAIComputer* computer) : CRecordingAI(engine), m_Computer(computer) {}
    // Any other ID gets null, so the remaining players of the map have no computer player behind
    // them here.
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        return player == m_Computer->GetPlayerID() ? m_Computer : nullptr;
    }
    // Borrowed from the fixture, not owned. The engine holding this object has to be gone before
    // the fixture's member is destroyed.
    CAIComputer* m_Computer;
};

// The costs are picked to be told apart: most titles cost 10 honour and no money, while 118104
// costs 30 honour and 100 money. 118106 is typed as a residence but carries no residence values,
// which is what the tax census test needs.
const char* kTestAssets = R"(<Assets>
<Asset><Template>PrestigeTitle</Template><Values><Standard><Name>cycle a</Name><GUID>118101</GUID></Standard>
<BuildCost><HonorCost>10</HonorCost></BuildCost><Upgradable><UpgradeGUID>118102</UpgradeGUID></Upgradable></Values></Asset>
<Asset><Template>PrestigeTitle</Template><Values><Standard><Name>cycle b</Name><GUID>118102</GUID></Standard>
<BuildCost><HonorCost>10</HonorCost></BuildCost><Upgradable><UpgradeGUID>118101</UpgradeGUID></Upgradable></Values></Asset>
<Asset><Template>PrestigeTitle</Template><Values><Standard><Name>chain start</Name><GUID>118103</GUID></Standard>
<BuildCost><HonorCost>10</HonorCost></BuildCost><Upgradable><UpgradeGUID>118104</UpgradeGUID></Upgradable></Values></Asset>
<Asset><Template>PrestigeTitle</Template><Values><Standard><Name>chain next</Name><GUID>118104</GUID></Standard>
<BuildCost><HonorCost>30</HonorCost><MoneyCost>100</MoneyCost></BuildCost></Values></Asset>
<Asset><Template>PrestigeTitle</Template><Values><Standard><Name>needs start</Name><GUID>118105</GUID></Standard>
<BuildCost><HonorCost>10</HonorCost><NeedsGUID>118103</NeedsGUID></BuildCost></Values></Asset>
<Asset><Template>Building</Template><Values><Standard><Name>hollow house</Name><GUID>118106</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/warehouse_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingType>Residence</BuildingType></Building></Values></Asset>
</Assets>)";

// Runs the object's own Serialize inside an element "c" and returns the text written. The second
// argument of Open sets the direction: false here for saving, true in LoadText, so one Serialize
// covers both ways.
template <class T>
std::string SaveText(T& object)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("c");
    EXPECT_TRUE(object.Serialize(out));
    out.EndElement("c");
    return file.Text();
}

// The element name must match the one SaveText writes. A failed ASSERT leaves this helper but not
// the calling test, which then fails on its own comparisons.
template <class T>
void LoadText(T& object, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("c"));
    EXPECT_TRUE(object.Serialize(in));
    in.EndElement("c");
}

class AIHonourPopulationWorldTest : public CWalkingWorld {
protected:
    // The base world comes first, then the plain definitions, then the override on top of them,
    // because a later Load would start from the bundled files again. The computer is linked last,
    // once the engine can answer for it.
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        std::filesystem::create_directories("mod");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the next line reads it.
        std::ofstream("mod/Honour.xml") << kTestAssets;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Honour.xml").c_str()));
        // The hollow house is the last asset in the text, so finding it shows that the override
        // was read to its end.
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kHollowHouse), nullptr);
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        // Most tests use Honour() without checking it. A fatal failure in SetUp keeps the test
        // body from running, so this one check stands for them.
        ASSERT_NE(Honour(), nullptr) << "player 1's profile has an honour-usage group";
    }
    void TearDown() override
    {
        // The engine belongs to the base fixture and would otherwise outlive m_Computer, since
        // members of a derived class are destroyed before those of its base, while CComputerAI
        // still points at it. The reloads follow because both definition sets are singletons
        // shared by later tests, and this test has put overrides into them.
        m_Engine.reset();
        CAssetDefinitions::GetInstance()->Load();
        CProfileDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    CPlayer* Player(int32 id = kPlayer) { return m_Engine->GetPlayer(id); }
    CIsland* Island() { return m_World->GetIsland(kIsland); }
    // Asks the profile anew on every call, because PatchProfile replaces the groups and a pointer
    // kept from before the patch need not be the current one.
    const CProfileDataHonourUsage* Honour() { return m_Computer.GetProfile()->GetHonourUsage(); }
    int32 Now() const { return m_World->GetGameTime(); }
    // Replaces the values of a player's profile with the groups given (XML
    // inside "Values", after the profile's name and GUID).
    void PatchProfile(int32 player, const std::string& groups)
    {
        // The patch is written under the GUID of the profile the player has now, so a player's
        // profile must be chosen before it is patched. Players sharing that profile are all
        // affected.
        const CProfileDataContainer* profile = Player(player)->GetProfileData();
        ASSERT_NE(profile, nullptr) << player;
        bool has = false;
        const int32 guid = profile->GetStandardGUID(has);
        ASSERT_TRUE(has);
        const std::string file = "mod/Profile" + std::to_string(player) + ".xml";
        // Groups not given here are not carried over from the old profile, so a test has to pass
        // everything it relies on in one call.
        std::ofstream(file) << "<Assets><Asset><Template>ComputerOpponent</Template><Values><Standard><Name>patched"
                            << "</Name><GUID>" << guid << "</GUID></Standard>" << groups << "</Values></Asset></Assets>";
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16(file.c_str()).c_str()));
    }
    // Player p of nation n offers the achievements of one feature-level row
    // each: "<Item>...</Item>" rows.
    void OfferRows(int32 player, int32 nation, const std::string& rows)
    {
        // The offering player first gets a profile of its own. If it shared the computer player's,
        // the patch below would replace that profile too and remove its honour usage.
        Player(player)->SetProfile(kOfferingProfile);
        Player(player)->m_NationID = nation;
        ASSERT_NE(Player(player)->GetProfileData(), m_Computer.GetProfile());
        PatchProfile(player, "<HonourTradeData><FeatureLevel>" + rows + "</FeatureLevel></HonourTradeData>");
        // Offers are tied to a nation, so looking the nation up must lead back to this player and
        // not to another slot with the same number.
        ASSERT_EQ(m_Engine->FindPlayerByValue(nation), player);
    }
    // Builds one row with its threshold and entries. Row(1, {118105}) gives NeededLevelPoints 1
    // and a single Achievement 118105; rows are joined by plain string addition in the order they
    // should have.
    static std::string Row(int32 needed, std::initializer_list<int32> guids)
    {
        std::string row = "<Item><NeededLevelPoints>" + std::to_string(needed) + "</NeededLevelPoints><Features>";
        for (const int32 guid : guids)
            row += "<Item><Achievement>" + std::to_string(guid) + "</Achievement></Item>";
        return row + "</Features></Item>";
    }
    // An active player slot other than the computer player, for offers.
    int32 OtherActivePlayer()
    {
        // Takes the lowest matching slot of the eight. ADD_FAILURE does not stop the test, so
        // callers still have to check for -1 before using the result.
        for (int32 id = 0; id < 8; ++id)
            if (id != kPlayer && Player(id) && Player(id)->IsActive())
                return id;
        ADD_FAILURE() << "no other active player";
        return -1;
    }
    // Adds the residents on the test island. The check is "at least", since the player may already
    // have a higher level; a test that needs an exact level asserts it itself.
    void RaiseResidents(int32 player, int32 level, int32 count)
    {
        Island()->ChangeResidents(player, level, count, 1);
        ASSERT_GE(m_World->GetHighestResidentLevel(player), level);
    }
    int32 Ship(int32 guid, int32 player)
    {
        // ASSERT cannot be used in a function that returns a value, so a failed creation is
        // recorded and reported to the caller as ID 0.
        CHandle* ship = Make(guid, Sea(0, 12 * kTile), player);
        EXPECT_NE(ship, nullptr);
        return ship ? ship->m_ID : 0;
    }
    CWarehouse* City() { return GetHandleByHID(m_World->GetIslandObject(kPlayer))->GetCity(); }

    // Built without an engine; its components are linked in SetUp, after the world exists.
    CAIComputer m_Computer {kPlayer};
};

// Sets the remembered level two behind the real one, so that a single call has to pay for both
// skipped levels and then remember the highest. With 7 remembered and 9 reached, levels 8 and 9
// are paid and level 7 is not paid again.
TEST_F(AIHonourPopulationWorldTest, RisingFromLevelSevenToNineInOneStepGrantsTheHonourOfLevelsEightAndNine)
{
    RaiseResidents(kPlayer, 9, 5);
    ASSERT_EQ(m_World->GetHighestResidentLevel(kPlayer), 9);
    const int32 expected = Honour()->GetHonourPerLevel(8) + Honour()->GetHonourPerLevel(9);
    // If both rewards were 0, the comparison below would also hold for a function that grants
    // nothing.
    ASSERT_GT(expected, 0) << "the bundled profile rewards levels 8 and 9";
    m_Computer.m_HonourUsage.m_LastResidentLevel = 7;
    // Resource 1 is honour and resource 0 is money throughout these tests. The amount is read
    // after the residents were added, so that only the grant shows in the difference.
    const int64 before = Player()->GetResource(1);
    m_Computer.m_HonourUsage.GrantLevelHonour();
    EXPECT_EQ(Player()->GetResource(1) - before, expected);
    EXPECT_EQ(m_Computer.m_HonourUsage.m_LastResidentLevel, 9);
    // Remembered and highest level are now both 9, so a repeated call has nothing left to pay.
    m_Computer.m_HonourUsage.GrantLevelHonour();
    EXPECT_EQ(Player()->GetResource(1) - before, expected) << "each level once";
}

// The remembered level comes back from the savegame and can be any number, so the grant must
// neither index the table with it nor step through a billion values.
TEST_F(AIHonourPopulationWorldTest, ALastLevelOutsideTheTableReadsNothingPastIt)
{
    RaiseResidents(kPlayer, 9, 5);
    int32 all = 0;
    // The sum over levels 0 to 9 is what a player is due who has been paid for nothing yet.
    for (int32 level = 0; level <= 9; ++level)
        all += Honour()->GetHonourPerLevel(level);
    EXPECT_EQ(Honour()->GetHonourPerLevel(-1), 0);
    EXPECT_EQ(Honour()->GetHonourPerLevel(11), 0);
    struct SCase {
        int32 m_Last;
        int32 m_Granted;
        int32 m_After;
    };
    // From -1000000000 the whole sum is paid and 9 is remembered. A remembered 50 lies above the
    // reached level 9, so nothing is paid and the 50 stays as it is. A remembered 9 is the
    // ordinary case of no progress.
    for (const SCase& c : {SCase {-1000000000, all, 9}, SCase {50, 0, 50}, SCase {9, 0, 9}}) {
        m_Computer.m_HonourUsage.m_LastResidentLevel = c.m_Last;
        const int64 before = Player()->GetResource(1);
        m_Computer.m_HonourUsage.GrantLevelHonour();
        EXPECT_EQ(Player()->GetResource(1) - before, c.m_Granted) << c.m_Last;
        EXPECT_EQ(m_Computer.m_HonourUsage.m_LastResidentLevel, c.m_After) << c.m_Last;
    }
}

TEST_F(AIHonourPopulationWorldTest, TheFirstPurchaseChecksOnlySchedule)
{
    Player()->SetResource(1, 100000);
    const CProfileDataItemUsage* items = m_Computer.GetProfile()->GetItemUsage();
    ASSERT_NE(items, nullptr);
    // With an interval of 0 the expected times would equal the current time, and the test could
    // not tell a rescheduled timer from one set to now.
    ASSERT_GT(items->GetBuyItemInvervall(), 0);
    ASSERT_GT(Honour()->GetBuyAchievementIntervall(), 0);
    // The world's seconds run the player's honour usage: it starts again here.
    Tick(3);
    // Zero marks a timer that has never been scheduled. The first check then sets it to the
    // current time plus the interval and buys nothing, however much honour there is.
    m_Computer.m_HonourUsage.m_NextItemBuyTime = 0;
    m_Computer.m_HonourUsage.m_NextCheckAchievementTime = 0;
    // Set again because the world ran in between and may have changed the amount; the check for
    // "nothing bought" needs an exact start.
    Player()->SetResource(1, 100000);
    m_Computer.m_HonourUsage.CheckBuyItem();
    m_Computer.m_HonourUsage.CheckBuyAchievement();
    EXPECT_EQ(m_Computer.m_HonourUsage.m_NextItemBuyTime, Now() + items->GetBuyItemInvervall());
    EXPECT_EQ(m_Computer.m_HonourUsage.m_NextCheckAchievementTime, Now() + Honour()->GetBuyAchievementIntervall());
    EXPECT_EQ(Player()->GetResource(1), 100000) << "nothing bought";
    EXPECT_TRUE(m_Computer.m_ShipTaskManager.m_ShipTasks.empty());
}

// Two entries are offered and both are owned, so the search has to follow their upgrades. One
// chain leads back to its start and must end the walk without a result; the other leads to an
// affordable step.
TEST_F(AIHonourPopulationWorldTest, AnAchievementChainThatComesBackToItselfIsSkippedAndTheNextStepOfAnotherIsBought)
{
    const int32 party = OtherActivePlayer();
    ASSERT_GE(party, 0);
    // 118104 is deliberately not listed in the row, so it can be found through the upgrade of
    // 118103 alone.
    OfferRows(party, 7, Row(0, {kCycleA, kChainStart}));
    // Nation 7 ("Alchemist") weighs its achievements.
    PatchProfile(kPlayer, "<HonourUsage><AchievementWeightsPerNation><Alchemist>5</Alchemist>"
                          "</AchievementWeightsPerNation><BuyAchievementIntervall>600000</BuyAchievementIntervall>"
                          "</HonourUsage>");
    ASSERT_EQ(Honour()->GetAchievementWeightPerNation(7), 5);
    Player()->SetResource(1, 1000);
    Player()->SetResource(0, 1000);
    // The player owns both steps of the cycle and the chain's start.
    for (const int32 owned : {kCycleA, kCycleB, kChainStart})
        m_World->ChangeGuidCount(kPlayer, owned, 1, false);
    // From 118101 the walk meets 118102, owned, and then 118101 again, so this entry gives
    // nothing. From 118103 it meets 118104, which is not owned and costs 30 honour and 100 money
    // out of 1000 each.
    EXPECT_EQ(m_Computer.m_HonourUsage.FindAchievementToBuy(), kChainNext);
    // Due: the purchase pays the next step's costs and counts it.
    m_Computer.m_HonourUsage.m_NextCheckAchievementTime = std::max(Now(), 1);
    Tick(1);
    m_Computer.m_HonourUsage.CheckBuyAchievement();
    EXPECT_EQ(m_World->GetGuidCount(kPlayer, kChainNext), 1);
    EXPECT_EQ(Player()->GetResource(1), 1000 - 30);
    EXPECT_EQ(Player()->GetResource(0), 1000 - 100);
    EXPECT_EQ(m_Computer.m_HonourUsage.m_NextCheckAchievementTime, Now() + Honour()->GetBuyAchievementIntervall());
    // Now 118104 is owned as well and has no further upgrade, so both chains are used up and the
    // result is 0.
    EXPECT_EQ(m_Computer.m_HonourUsage.FindAchievementToBuy(), 0) << "all owned";
}

TEST_F(AIHonourPopulationWorldTest, TheHonourPurchaseTestAndTheUnlockRowsOfAThirdParty)
{
    // With 20 honour and 50 money, 118103 at 10 honour is affordable, while 118104 at 30 honour
    // and 100 money fails on both counts.
    Player()->SetResource(1, 20);
    Player()->SetResource(0, 50);
    struct SBuy {
        int32 m_Guid;
        bool m_Can;
        const char* m_Why;
    };
    for (const SBuy& c : {SBuy {kChainStart, true, "affordable"}, SBuy {kChainNext, false, "honour and money short"},
                          SBuy {kNeedsStart, false, "its prerequisite not owned"}, SBuy {999999, false, "no asset"}})
        EXPECT_EQ(m_World->CanBuyWithHonour(kPlayer, c.m_Guid), c.m_Can) << c.m_Why;
    // Owning 118103 turns two answers round at once: it cannot be bought a second time, and it now
    // fulfils the prerequisite of 118105.
    m_World->ChangeGuidCount(kPlayer, kChainStart, 1, false);
    EXPECT_FALSE(m_World->CanBuyWithHonour(kPlayer, kChainStart)) << "owned";
    EXPECT_TRUE(m_World->CanBuyWithHonour(kPlayer, kNeedsStart)) << "prerequisite owned";
    // Taken back, so that the unlock rows below start with nothing of row 0 owned.
    m_World->ChangeGuidCount(kPlayer, kChainStart, -1, false);

    // Without a third party listing them, everything is unlocked.
    EXPECT_TRUE(m_World->IsUnlockedForPlayer(kNeedsStart, kPlayer));
    const int32 party = OtherActivePlayer();
    ASSERT_GE(party, 0);
    OfferRows(party, 7, Row(0, {kCycleA, kChainStart}) + Row(1, {kNeedsStart}));
    // The type is set after the offers, and from here on the rows of this player restrict what the
    // computer player may have.
    Player(party)->m_Type = PLAYERTYPE_HARBOUR;
    EXPECT_TRUE(m_World->IsUnlockedForPlayer(kChainStart, kPlayer)) << "row 0";
    EXPECT_FALSE(m_World->IsUnlockedForPlayer(kNeedsStart, kPlayer)) << "nothing of row 0 owned";
    // An upgrade of an entry of the row before counts for it, even in a cycle.
    m_World->ChangeGuidCount(kPlayer, kCycleB, 1, false);
    // Row 1 needs one point from row 0. 118102 is not listed there, but it is the upgrade of
    // 118101, which is, so it gives that point. The walk along 118101 and 118102 must end although
    // they point at each other.
    EXPECT_TRUE(m_World->IsUnlockedForPlayer(kNeedsStart, kPlayer));

    std::vector<int32> offers;
    m_World->CollectHonourOffers(party, offers);
    // The offers come in row order and hold the listed entries themselves; the upgrade steps
    // 118102 and 118104 are not added.
    EXPECT_EQ(offers, (std::vector<int32> {kCycleA, kChainStart, kNeedsStart}));
    // A refused purchase must leave the 20 honour untouched. The accepted one afterwards takes 10
    // and raises the owned count by one.
    EXPECT_FALSE(m_World->BuyWithHonour(kPlayer, kChainNext)) << "refused";
    EXPECT_EQ(Player()->GetResource(1), 20);
    EXPECT_TRUE(m_World->BuyWithHonour(kPlayer, kChainStart));
    EXPECT_EQ(Player()->GetResource(1), 10);
    EXPECT_EQ(m_World->GetGuidCount(kPlayer, kChainStart), 1);
}

TEST_F(AIHonourPopulationWorldTest, AnItemIsWorthItsTypesPriorityTimesItsHonourPriceWhileTheHonourReachesIt)
{
    // Documents are the one item type given a priority, so items of other types are worth 0
    // whatever they cost.
    PatchProfile(kPlayer, "<ItemUsage><ItemPriorities><Document>3</Document></ItemPriorities>"
                          "<BuyItemInvervall>600000</BuyItemInvervall></ItemUsage>");
    const CFeatureDataItem* letter = CPropertyItemContainer::FindItem(kLetter);
    ASSERT_NE(letter, nullptr);
    const int32 price = letter->GetItemHonourPrice();
    ASSERT_GT(price, 0);
    // A type number outside the priority table gives 0 instead of reading past it, as for -1 and
    // 67.
    EXPECT_EQ(m_Computer.GetProfile()->GetItemUsage()->GetItemPriority(-1), 0);
    EXPECT_EQ(m_Computer.GetProfile()->GetItemUsage()->GetItemPriority(67), 0);
    struct SCase {
        int32 m_Item;
        int64 m_Honour;
        int32 m_Value;
    };
    // The limit is inclusive: honour equal to the price gives 3 times the price, and one less
    // gives 0. GUID 0 and an unknown GUID have no item behind them and are worth 0 too.
    for (const SCase& c : {SCase {kLetter, price, 3 * price}, SCase {kLetter, price - 1, 0},
                           SCase {kWhiteFlag, 1000, 0}, SCase {0, 1000, 0}, SCase {999999, 1000, 0}}) {
        Player()->SetResource(1, c.m_Honour);
        EXPECT_EQ(m_Computer.m_HonourUsage.GetItemValue(c.m_Item), c.m_Value) << c.m_Item << " " << c.m_Honour;
    }
    // No third party offers items here: a due check only reschedules.
    Tick(2);
    // The ticks before have moved the clock off 0, so this value means "due now" and not "never
    // scheduled".
    m_Computer.m_HonourUsage.m_NextItemBuyTime = Now();
    int32 party = -1;
    int32 item = 0;
    ASSERT_FALSE(m_Computer.m_HonourUsage.FindBestItemOffer(party, item));
    m_Computer.m_HonourUsage.CheckBuyItem();
    EXPECT_EQ(m_Computer.m_HonourUsage.m_NextItemBuyTime, Now() + 600000);
}

TEST_F(AIHonourPopulationWorldTest, ACityItemWithoutItsTargetIsSkippedAndTheNextIsCarriedByAFreeShip)
{
    CWarehouse* city = City();
    ASSERT_NE(city, nullptr);
    // Item use needs the player's diplomacy record: its own, from its profile.
    if (!Player()->GetThirdPartyData() || !Player()->GetThirdPartyData()->GetDiplomacy()) {
        bool has = false;
        const int32 guid = Player()->GetProfileData()->GetStandardGUID(has);
        ASSERT_TRUE(has);
        auto* own = new CThirdPartyData();
        Player()->m_OwnThirdPartyData = own;
        ASSERT_TRUE(own->Init(kPlayer, guid));
        ASSERT_NE(own->GetDiplomacy(), nullptr);
    }
    // The loop runs over a copy, because ChangeStock alters the list the records come from.
    // Emptying the stock leaves the two items below as the whole choice.
    for (const SItemRecord& record : std::vector<SItemRecord>(city->GetItems()))
        city->ChangeStock(record.ItemGUID, -record.Count);
    // Boarding hooks need the weakest enemy ship near: there is none.
    city->ChangeStock(kBoardingHooks, 1);
    // Both items are in stock and just this one can be used at the moment, so a task for it shows
    // that an item without a target does not end the search.
    city->ChangeStock(kWhiteFlag, 1);
    const int32 ship = Ship(kTradingShip, kPlayer);
    ASSERT_GT(ship, 0);
    // The ship was made just now; the transport manager has to gather its ships again before it
    // can offer this one as free.
    m_Computer.m_TransportManager.UpdateShipList();
    ASSERT_EQ(m_Computer.m_ShipGroupManager.FindWeakestTargetNear(), 0);
    m_Computer.m_HonourUsage.CheckUseItem();
    // Fatal on purpose: the at() below would throw if no task had been made for this ship.
    ASSERT_EQ(m_Computer.m_ShipTaskManager.m_ShipTasks.count(ship), 1u) << "a diplomacy record and a free ship";
    const CAIShipTask& task = m_Computer.m_ShipTaskManager.m_ShipTasks.at(ship);
    EXPECT_EQ(task.m_ItemGUID, kWhiteFlag);
    EXPECT_EQ(task.m_TargetPlayerID, kPlayer) << "fetched from its own warehouse";
    EXPECT_EQ(task.m_TargetHID, 0);
    const int32 next = m_Computer.m_HonourUsage.m_NextUseItemTime;
    EXPECT_EQ(next, Now() + m_Computer.GetProfile()->GetItemUsage()->GetUseItemIntervall());
    // Before that time nothing is used.
    m_Computer.m_ShipTaskManager.m_ShipTasks.clear();
    // The stock still holds the items and the old task is gone, so an empty task list here is due
    // to the timer.
    m_Computer.m_HonourUsage.CheckUseItem();
    EXPECT_TRUE(m_Computer.m_ShipTaskManager.m_ShipTasks.empty());
}

TEST_F(AIHonourPopulationWorldTest, AShipUpgradeIsAnItemWithShipCombatValuesAndNoSocketsHoldNoForceTreatyItem)
{
    // The bundled warehouse's sockets start empty: no treaty item is found.
    const CHandle* warehouse = GetHandleByHID(m_World->GetIslandObject(kPlayer));
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(warehouse->GetProperty(PROPERTYTYPE_ITEMCONTAINER), nullptr);
    const int32 other = OtherActivePlayer();
    ASSERT_GE(other, 0);
    // War is a state that a forced treaty would change, so the unchanged status further down shows
    // that the failed use had no effect.
    Player(other)->SetTreatyStatus(kPlayer, TREATY_WAR);
    // -1 is the answer for "no slot". The two calls after it must agree: no item present, and no
    // use possible.
    EXPECT_EQ(m_Computer.m_HonourUsage.FindForceTreatyItemSlot(other), -1);
    EXPECT_FALSE(m_Computer.m_HonourUsage.HasForceTreatyItem(other));
    EXPECT_FALSE(m_Computer.m_HonourUsage.UseForceTreatyItem(other));
    EXPECT_EQ(Player(other)->GetTreatyStatus(kPlayer), TREATY_WAR);
    EXPECT_FALSE(CAIHonourUsage::IsItemForShipUpgrade(kForcedTreaty));
    EXPECT_FALSE(CAIHonourUsage::IsItemForShipUpgrade(kWhiteFlag));
    EXPECT_FALSE(CAIHonourUsage::IsItemForShipUpgrade(0));
    // A feature with ship combat values marks a ship upgrade.
    EXPECT_TRUE(CAIHonourUsage::IsItemForShipUpgrade(22001));
}

// The shortfall decides whether houses are requested, not how many: with 3 of 4 houses standing,
// eight requests go out, and with 4 of 4 none.
TEST_F(AIHonourPopulationWorldTest, NomadHousesAreRequestedEightTimesWhileTheOrientIslandHasFewerThanWanted)
{
    // The same number for all five levels, so that the wanted count is 4 whichever of them the
    // player has reached.
    PatchProfile(kPlayer, "<Build><NomadbyLevel><Outlaw>4</Outlaw><Peasant>4</Peasant><Citizen>4</Citizen>"
                          "<Patrician>4</Patrician><Nobleman>4</Nobleman></NomadbyLevel></Build>");
    const CProfileDataBuild* build = m_Computer.GetBuildProfile();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetNomadbyLevel(10), 4);
    // The level tables read nothing outside their 11 levels.
    for (const int32 outside : {-1, 11, 1000})
        EXPECT_EQ(build->GetNomadbyLevel(outside) + build->GetResidentByLevel(outside), 0) << outside;
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    // Cleared before each call under test, so that the list holds nothing but what that call adds.
    manager.m_CurrentBuildingList.m_Pending.clear();
    // No orient island (0; otherwise the map's eastern island would answer): nothing.
    m_Computer.m_CityPlaner.m_OrientMainIsland = 0;
    m_Computer.m_IslandPopulationManager.RequestNomadHouses(kHouse);
    EXPECT_TRUE(manager.m_CurrentBuildingList.m_Pending.empty());
    m_Computer.m_CityPlaner.m_OrientMainIsland = kIsland;
    Tick(2);
    // Two houses of level 4 and one of level 5. Both levels count as nomad houses, which makes 3,
    // one fewer than the 4 wanted.
    for (int32 i = 0; i < 3; ++i)
        Island()->AddResidenceBuilding(i < 2 ? 4 : 5, kPlayer, 990000 + i);
    m_Computer.m_IslandPopulationManager.RequestNomadHouses(kHouse);
    ASSERT_EQ(manager.m_CurrentBuildingList.m_Pending.size(), 8u) << "8, not the one house missing";
    for (size_t i = 0; i < 8; ++i) {
        const BuildingListEntry& entry = manager.m_CurrentBuildingList.m_Pending[i];
        EXPECT_EQ(entry.m_Kind, 14);
        EXPECT_EQ(entry.m_GUIDs, std::vector<int32> {kHouse});
        // The priority falls by 10 with every request, from 800 for the first to 730 for the
        // eighth.
        EXPECT_EQ(entry.m_Priority, 800 - 10 * static_cast<int32>(i));
        EXPECT_EQ(entry.m_ChainID, -1);
    }
    EXPECT_EQ(m_Computer.m_IslandPopulationManager.m_LastNomadResidentGameTick, Now());
    // The fourth house meets the wanted number exactly, and an exact match already ends the
    // requests.
    Island()->AddResidenceBuilding(5, kPlayer, 990003);
    manager.m_CurrentBuildingList.m_Pending.clear();
    m_Computer.m_IslandPopulationManager.RequestNomadHouses(kHouse);
    EXPECT_TRUE(manager.m_CurrentBuildingList.m_Pending.empty()) << "four houses stand";
}

// The island has ten houses of level 7, which makes the needs of that level matter. The same call
// is then made twice, once with an open need and once without.
TEST_F(AIHonourPopulationWorldTest, ResidencesAreRequestedOnlyWhileNoNeedOfACountedLevelIsOpen)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    Tick(2);
    for (int32 i = 0; i < 10; ++i)
        Island()->AddResidenceBuilding(7, kPlayer, 991000 + i);
    CWarehouse* warehouse = Island()->GetWarehouse(kPlayer);
    ASSERT_NE(warehouse, nullptr);
    // Demands already known to the warehouse are removed, so that the one added next alone decides
    // whether a need is open.
    warehouse->ClearLevelDemands();
    // Need group 2 of level 7 at its minimum quote: open (state 1).
    warehouse->AddLevelDemand(7, 2, 0, 0, 50, 0, 40);
    int32 state = 0;
    warehouse->FindListEntry(7, 2, state);
    // Checked first, so that the empty list below can be put down to the open need.
    ASSERT_EQ(state, 1);
    manager.m_CurrentBuildingList.m_Pending.clear();
    m_Computer.m_IslandPopulationManager.PlanResidentsOnIsland(kIsland, kHouse);
    EXPECT_TRUE(manager.m_CurrentBuildingList.m_Pending.empty()) << "a need is open";
    warehouse->ClearLevelDemands();
    // The same demand with 80 in place of 40 as the last number. That alone turns the refusal into
    // eight requests.
    warehouse->AddLevelDemand(7, 2, 0, 0, 50, 0, 80);
    m_Computer.m_IslandPopulationManager.PlanResidentsOnIsland(kIsland, kHouse);
    ASSERT_EQ(manager.m_CurrentBuildingList.m_Pending.size(), 8u);
    int64 negative = 0;
    int64 gross = 0;
    // Repeats the sums that go into the priority, over products 7 to 27: shortfalls count as
    // negative amounts, surpluses are cut to 0 so they cannot hide a shortfall, and production is
    // added in full. No time passes between planning and this loop, so both see the same numbers.
    for (int32 product = 7; product <= 27; ++product) {
        negative += std::min(manager.GetGlobalDeadList().GetBalance(product), 0);
        gross += manager.GetGlobalDeadList().GetProduction(product);
    }
    const int32 priority = CAIIslandPopulationManager::ComputeResidentPriority(
        m_World->GetPlayerIncome(kPlayer), m_World->GetPlayerUpkeep(kPlayer), negative, gross);
    for (const BuildingListEntry& entry : manager.m_CurrentBuildingList.m_Pending) {
        EXPECT_EQ(entry.m_Kind, 1);
        EXPECT_EQ(entry.m_GUIDs, std::vector<int32> {kHouse});
        EXPECT_EQ(entry.m_IslandID, kIsland);
        // Unlike the nomad houses, all eight requests share one priority.
        EXPECT_EQ(entry.m_Priority, priority);
    }
    EXPECT_EQ(m_Computer.m_IslandPopulationManager.m_LastResidentGameTick, Now());
}

// The priority is 890 - b + 20p. Here b is income minus upkeep, kept within -400 and 100, and p is
// the missing goods times 80 divided by production, not below -30. A poor balance raises the
// priority, since residents bring income; missing goods lower it.
TEST(AIIslandPopulationManager, TheResidencePriorityFollowsTheBalanceAndTheFinalGoodsIn64Bits)
{
    struct SCase {
        int64 m_Income;
        int64 m_Upkeep;
        int64 m_Net;
        int64 m_Gross;
        int32 m_Priority;
    };
    // Without production p is left out, so the first row gives 890 - 50 = 840 despite its
    // shortfall of 500. In the fifth row -100 x 80 / 1000 = -8 gives 890 - 160 = 730. At the limit
    // of -30 the result is 290. The sixth row's product is -2400000000, below the 32-bit range,
    // and must still end at -30.
    for (const SCase& c : {
             SCase {100, 50, -500, 0, 840},             // g = 0: 890 - b
             SCase {0, 1000, 0, 0, 1290},               // b clamped to -400
             SCase {5000, 0, 0, 0, 790},                // b clamped to 100
             SCase {0, 0, -500, 1000, -30 * 20 + 890},  // -500 x 80 / 1000 = -40 -> -30
             SCase {0, 0, -100, 1000, -8 * 20 + 890},
             SCase {0, 0, -30000000, 1, -30 * 20 + 890}, // n x 80 beyond 32 bits
             SCase {3000000000LL, 0, 0, 5, 790},        // income beyond 32 bits
         })
        EXPECT_EQ(CAIIslandPopulationManager::ComputeResidentPriority(c.m_Income, c.m_Upkeep, c.m_Net, c.m_Gross),
                  c.m_Priority)
            << c.m_Income << " " << c.m_Upkeep << " " << c.m_Net << " " << c.m_Gross;
}

// The first choice is between full and open houses: a level is full when its free places are fewer
// than an eighth of all its places. The remaining inputs pick the step within each branch.
TEST(AIIslandPopulationManager, TheTaxStepOfALevelByItsFreePlacesAndTheIslandsState)
{
    using Census = CAIIslandPopulationManager::STaxCensus;
    struct SCase {
        Census m_Census;
        int32 m_Level;
        int32 m_Wanted;
        int32 m_Charges;
        bool m_Needs;
        int32 m_Cap;
        int64 m_Money;
        int32 m_Step;
        const char* m_Why;
    };
    // Full level-8 houses: 80 places, 79 taken.
    const Census full {80, 79, 20, 8};
    // 40 free places are well above the 10 that an eighth allows, so this counts as open, with a
    // level 9 above the one asked for.
    const Census open {80, 40, 20, 9};
    // In a full level, 20 residences are enough for up to 21 wanted. Then unmet needs or a level
    // at the cap give 3, otherwise 5. With too few, a higher level leads to 5 or 3 by the charges,
    // and the top level to 3 or 2 by whether the money reaches 3000. With 0 or 7 places an eighth
    // is 0 in whole numbers, and 0 free is not fewer than 0, so even fully taken houses count as
    // open.
    for (const SCase& c : {
             SCase {full, 8, 10, 0, true, 10, 0, 5, "enough residences, needs met, below the cap"},
             SCase {full, 8, 10, 0, true, 8, 0, 3, "at the cap"},
             SCase {full, 8, 10, 0, false, 10, 0, 3, "a need not met"},
             SCase {full, 8, 21, 0, true, 10, 0, 5, "t = r - 1 still counts"},
             SCase {{80, 79, 20, 9}, 8, 30, 1, true, 10, 0, 5, "too few, a higher level stands, a charge"},
             SCase {{80, 79, 20, 9}, 8, 30, 0, true, 10, 0, 3, "too few, a higher level, no charge"},
             SCase {full, 8, 30, 1, true, 10, 3000, 3, "too few, the top level, money"},
             SCase {full, 8, 30, 1, true, 10, 2999, 2, "too few, the top level, no money"},
             SCase {open, 8, 10, 1, true, 10, 0, 5, "free places, a higher level, a charge"},
             SCase {open, 8, 10, 0, true, 10, 0, 4, "free places, no charge"},
             SCase {{0, 0, 0, 0}, 9, 0, 1, true, 10, 0, 4, "no places at all"},
             SCase {{7, 7, 1, 8}, 8, 0, 0, true, 10, 0, 4, "7 places all taken: an eighth of 7 is 0"},
         })
        EXPECT_EQ(CAIIslandPopulationManager::ChooseTaxStep(c.m_Census, c.m_Level, c.m_Wanted, c.m_Charges,
                                                            c.m_Needs, c.m_Cap, c.m_Money),
                  c.m_Step)
            << c.m_Why;
}

TEST_F(AIHonourPopulationWorldTest, LimitedToTheHumansTheCapStaysOneBelowTheirNewLevelUntilTheDelayHasPassed)
{
    PatchProfile(kPlayer, "<Build><LimitToPlayer>1</LimitToPlayer><UpgradeDelayTime>1000</UpgradeDelayTime>"
                          "<MaxCivilizationLevel>Nobleman</MaxCivilizationLevel></Build>");
    const CProfileDataBuild* build = m_Computer.GetBuildProfile();
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(build->GetLimitToPlayer());
    int32 human = -1;
    // Takes the first existing slot besides the computer player, active or not, and turns it into
    // a human below.
    for (int32 id = 0; id < 8 && human < 0; ++id)
        if (id != kPlayer && Player(id))
            human = id;
    ASSERT_GE(human, 0);
    Player(human)->m_Type = PLAYERTYPE_HUMAN;
    CAIIslandPopulationManager& population = m_Computer.m_IslandPopulationManager;
    Tick(2);
    // Called once before the human rises, so that the level from before is on record and the next
    // call sees a change to time.
    population.UpdateCivilisationCap(*build);
    RaiseResidents(human, 9, 5);
    const int32 reached = Now();
    // The human has reached 9, and until the delay is over the cap is one less, 8. The call also
    // records the new level and the time of the change.
    EXPECT_EQ(population.UpdateCivilisationCap(*build), 8) << "just reached";
    EXPECT_EQ(population.m_LTPlayerMaxLevel, 9);
    EXPECT_EQ(population.m_PlayerChangeLevelTime, reached);
    Tick(10);
    // Ten ticks are 1000 ms, exactly the delay. The comparison is strict, so the cap opens with
    // the next tick, at 1100 ms.
    EXPECT_EQ(population.UpdateCivilisationCap(*build), 8) << "1000 ms: the delay has not passed";
    Tick(1);
    EXPECT_EQ(population.UpdateCivilisationCap(*build), 9);
    // Later calls must not move the recorded time while the human's level stays the same, or the
    // delay would never run out.
    EXPECT_EQ(population.m_PlayerChangeLevelTime, reached);
}

TEST_F(AIHonourPopulationWorldTest, AResidenceWithoutResidenceDataEndsTheTaxCensusWithNothingSet)
{
    ASSERT_TRUE(Island()->IsSettledBy(kPlayer));
    // 1 is a step the tax choice does not give, as its results lie between 2 and 5. A level still
    // at 1 was therefore not set.
    for (int32 level = 7; level <= 9; ++level)
        Island()->SetTaxScrewPin(kPlayer, level, 1);
    m_Computer.m_IslandPopulationManager.SetTax(kIsland);
    bool changed = false;
    for (int32 level = 7; level <= 9; ++level) {
        const int32 step = Island()->GetTaxScrewPin(kPlayer, level);
        changed = changed || step != 1;
        EXPECT_GE(step, 2) << level;
        EXPECT_LE(step, 5) << level;
    }
    // The counter-check for the second half: with ordinary houses SetTax does write steps, so
    // unchanged values later are caused by the hollow house.
    EXPECT_TRUE(changed);
    for (int32 level = 7; level <= 9; ++level)
        Island()->SetTaxScrewPin(kPlayer, level, 1);
    // A residence of the player without residence data, anywhere in its list.
    const CHandle* warehouse = GetHandleByHID(m_World->GetIslandObject(kPlayer));
    ASSERT_NE(warehouse, nullptr);
    CHandle* hollow = nullptr;
    // Searches a grid for a free building place, three tiles apart and starting six tiles from the
    // warehouse in z. n = 1 gives -6 tiles in x and 6 in z; n = 7 begins the next row at -9 and 9.
    for (int32 n = 1; n < 40 && !hollow; ++n) {
        const CFixedVector2 at(warehouse->m_Position.m_x + (n % 7 - 3) * 3 * kTile,
                               warehouse->m_Position.m_z + (n / 7 + 2) * 3 * kTile);
        hollow = Make(kHollowHouse, at, kPlayer);
        // A house that landed on another island would not be in this island's census, so it is
        // removed and the search goes on.
        if (hollow && hollow->GetGameIsland() != Island()) {
            hollow->RequestRemoval();
            hollow = nullptr;
        }
    }
    ASSERT_NE(hollow, nullptr);
    bool listed = false;
    // The census runs over this category. If the hollow house were not listed in it, the unchanged
    // steps below would prove nothing.
    Island()->ForEachObject(CIsland::CATEGORY_RESIDENCE, kPlayer, [&](int32 hid) { listed = listed || hid == hollow->m_ID; });
    ASSERT_TRUE(listed);
    // The census meets the house without data and ends before any step is written, so all three
    // levels keep their 1, including those whose own houses are in order.
    m_Computer.m_IslandPopulationManager.SetTax(kIsland);
    for (int32 level = 7; level <= 9; ++level)
        EXPECT_EQ(Island()->GetTaxScrewPin(kPlayer, level), 1) << level;
}

TEST_F(AIHonourPopulationWorldTest, BothComponentsComeBackFromTheSavegameWithTheLevelByItsName)
{
    CAIHonourUsage& honour = m_Computer.m_HonourUsage;
    // Four different values, so that two fields swapped on saving or loading would show.
    honour.m_NextItemBuyTime = 1100;
    honour.m_LastResidentLevel = 8;
    honour.m_NextCheckAchievementTime = 2200;
    honour.m_NextUseItemTime = 3300;
    const std::string text = SaveText(honour);
    // The resident level is stored by its name and not as a number: 8 appears as Citizen and has
    // to be turned back into 8 on loading.
    EXPECT_NE(text.find("<ResidentLevel>Citizen</ResidentLevel>"), std::string::npos) << text;
    // The order of the fields is part of the savegame form, so their positions in the text have to
    // rise.
    const size_t order[] = {text.find("m_NextItemBuyTime"), text.find("m_LastResidentLevel"),
                            text.find("m_NextCheckAchievementTime"), text.find("m_NextUseItemTime")};
    for (size_t i = 1; i < 4; ++i)
        EXPECT_LT(order[i - 1], order[i]) << text;
    // A fresh object that is not linked to any computer player, so all it holds after loading
    // comes from the text.
    CAIHonourUsage loadedHonour;
    LoadText(loadedHonour, text);
    EXPECT_EQ(loadedHonour.m_NextItemBuyTime, 1100);
    EXPECT_EQ(loadedHonour.m_LastResidentLevel, 8);
    EXPECT_EQ(loadedHonour.m_NextCheckAchievementTime, 2200);
    EXPECT_EQ(loadedHonour.m_NextUseItemTime, 3300);

    CAIIslandPopulationManager& population = m_Computer.m_IslandPopulationManager;
    population.m_LastResidentGameTick = 10;
    population.m_LastNomadResidentGameTick = 20;
    population.m_LTPlayerMaxLevel = 9;
    population.m_PlayerChangeLevelTime = 40;
    const std::string populationText = SaveText(population);
    CAIIslandPopulationManager loaded;
    LoadText(loaded, populationText);
    EXPECT_EQ(loaded.m_LastResidentGameTick, 10);
    EXPECT_EQ(loaded.m_LastNomadResidentGameTick, 20);
    EXPECT_EQ(loaded.m_LTPlayerMaxLevel, 9);
    EXPECT_EQ(loaded.m_PlayerChangeLevelTime, 40);
    EXPECT_LT(populationText.find("m_LastResidentGameTick"), populationText.find("m_PlayerChangeLevelTime"));
}

} // namespace
