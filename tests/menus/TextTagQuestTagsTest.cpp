// Quest and third party tags over the bundled map: player 1 is the admiral's
// party. A producer of a faction of nation 7 with its delivery quest, the
// support fleet the shown message's party sends, and an escort offer that
// waits for the player.

#include "tests/Game/RecordingDoubles.h"
#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"
#include "tests/menus/TextTagWorldTest.h"

#include "Game/DiplomacyBehaviour.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDefinitions.h"
#include "engine/base/EnumNames.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ThirdPartyTest;

namespace
{
// These GUIDs are repeated by hand in the two XML literals below. A value changed on one side only
// leaves StartQuest or SelectProducer with nothing to find, and the tests stop at their null
// checks.
constexpr int32 kProducer = 118205;
constexpr int32 kWaresQuest = 200901;
constexpr int32 kNoWaresQuest = 200902;
constexpr int32 kEscortQuest = 200903;
// The ID of a quest instance, not of its definition. A test that runs two quests at once gives the
// second one kQuestID + 1, so that the tags can tell them apart.
constexpr int32 kQuestID = 41;
constexpr int32 kGroup = 200502;

const char* kProducerAsset = R"(<Assets>
<Asset><Template>Factory</Template><Values><Standard><Name>producer</Name><GUID>118205</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>WareProduction</NeutralBuildingType></ThirdpartyObject>
<Factory></Factory>
</Values></Asset>
</Assets>)";

// A delivery of 30 t of wood and 15 t of tools, a quest of the same kind
// without wares to get, and an escort offer that waits two minutes.
const char* kQuests = R"(<AssetList><Groups><Group><GUID>200502</GUID><Assets>
<Asset><Template>TimedQuest</Template><Values><Standard><GUID>200901</GUID></Standard>
<Quest><QuestType>FollowUpQuest</QuestType><QuestSender>30002</QuestSender><Mission>GetWares</Mission></Quest>
<GetWares><WaresToGet><Wood>30</Wood><Tools>15</Tools></WaresToGet><SpawnedShip>1</SpawnedShip></GetWares>
</Values></Asset>
<Asset><Template>TimedQuest</Template><Values><Standard><GUID>200902</GUID></Standard>
<Quest><QuestType>FollowUpQuest</QuestType><QuestSender>30002</QuestSender></Quest>
</Values></Asset>
<Asset><Template>TimedQuest</Template><Values><Standard><GUID>200903</GUID></Standard>
<Quest><QuestType>FollowUpQuest</QuestType><QuestSender>30002</QuestSender></Quest>
<EscortShip><ShipCount>1</ShipCount><MaxWaitingTime>120000</MaxWaitingTime></EscortShip>
</Values></Asset>
</Assets></Group></Groups></AssetList>)";

using texttagtest::Narrow;

// Widens byte by byte, which is right for ASCII only. The callers pass nothing but decimal
// numbers.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// SetUp writes the asset and quest XML to disk, loads both and ties the tag processor to the text
// engine. A test then sets the world up by hand, writes its own words into the text table, and
// compares what Expand returns with a string built from the same balancing data.
class TextTagQuestTagsTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPartyWorld::SetUp();
        // A failed ASSERT in the base class returns from its own SetUp only. Without this check
        // the code below would go on with a world that may not exist.
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories("mod");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream("mod/QuestTagsProducer.xml") << kProducerAsset;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(
            Platform::Utf8ToUtf16("mod/QuestTagsProducer.xml").c_str()));
        // The name has to be that of the world file plus _Quests, since the loader below is given
        // only the path of the .www file. TearDown removes the file again.
        std::ofstream("data/maps/FirstIsles_Quests.xml") << kQuests;
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        // The expected texts are worked out from the stock, honour, ship claim and tribute of
        // kHuman, so this has to be the engine's current player.
        m_Engine->m_CurPlayerID = kHuman;
        CQuestPoolList& pools = m_World->GetQuestManager()->GetQuestPoolList();
        // A pool the party already has is kept; one is created only where there is none.
        if (pools.GetPool(kParty) == nullptr)
            pools.CreatePoolForPlayer(kParty);
        m_Pool = pools.GetPool(kParty);
        ASSERT_NE(m_Pool, nullptr);
        auto& texts = m_GUI.m_Texts.m_Texts;
        texts[198212] = "<red>";
        texts[198213] = "<green>";
        // The product numbers are looked up by name, with -1 as the answer for an unknown one,
        // which the checks below turn into a failure.
        m_Wood = ProductFromName("Wood", -1);
        m_Tools = ProductFromName("Tools", -1);
        ASSERT_GE(m_Wood, 0);
        ASSERT_GE(m_Tools, 0);
    }
    void TearDown() override
    {
        // m_Processor is declared after m_GUI and so is destroyed before it. Detaching it here
        // keeps the text engine from holding a pointer to a dead processor.
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        std::error_code ignored;
        // The overload with an error code does not throw. TearDown also runs after a SetUp that
        // failed early, when the file may not have been written yet.
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        CPartyWorld::TearDown();
        // The asset definitions are a singleton that outlives the fixture, so they are loaded
        // afresh after the override that SetUp added.
        CAssetDefinitions::GetInstance()->Load();
    }
    // Expansion has to succeed even where a tag inserts nothing: a false return fails the test, an
    // empty string does not. Without a format the tags get no context and depend on their
    // arguments and the world.
    std::string Expand(const std::u16string& text, const CTextFormat& format = CTextFormat())
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), format, out));
        return Narrow(out);
    }
    // Writes the state straight into the new instance, so a quest can be put into any state
    // without playing up to it. Returns null if the GUID is unknown or the pool creates nothing;
    // callers must check.
    CQuestInstance* StartQuest(int32 guid, int32 state, int32 id = kQuestID)
    {
        const CQuestDataContainer* definition = GetQuestDefinitions()->FindByGUID(guid);
        CQuestInstance* quest = definition ? m_Pool->CreateInstance(id, definition, kGroup) : nullptr;
        if (quest != nullptr)
            quest->m_QuestState = state;
        return quest;
    }
    // The producer where player 0's farm stands, selected.
    CHandle* SelectProducer()
    {
        CHandle* farm = Farm();
        CHandle* building =
            farm != nullptr ? Make(kProducer, CFixedVector2(farm->m_Position.m_x, farm->m_Position.m_z), kParty) : nullptr;
        if (building == nullptr)
            return nullptr;
        // Cleared first, so that the producer is the only selected object and the tag cannot pick
        // up an earlier selection.
        m_World->ClearSelection();
        m_World->Select(building, false, false);
        return building;
    }
    // Builds the line expected for one ware. 15 t of tools that are short give [CR][COLOR
    // FFFF0000][AUTOSIZE_ICONGUID n 0] 15t Tools[DEFAULTCOLOR], with n the icon's GUID. The name
    // is read from the text table under that GUID, so a test has to enter it there first.
    std::string WareLine(int32 ware, int32 tons, bool red)
    {
        const int32 icon = g_pGUIBalancing->GetProductIconGUID(ware);
        return std::string("[CR]") + (red ? "[COLOR FFFF0000]" : "") + "[AUTOSIZE_ICONGUID " + std::to_string(icon) +
               " 0] " + std::to_string(tons) + "t " + m_GUI.m_Texts.m_Texts[static_cast<uint32>(icon)] +
               (red ? "[DEFAULTCOLOR]" : "");
    }

    CRecordingGUICore m_GUI;
    CTextTagProcessor m_Processor;
    CQuestPool* m_Pool = nullptr;
    int32 m_Wood = -1;
    int32 m_Tools = -1;
};
} // namespace

TEST_F(TextTagQuestTagsTest, QuestTagsNativeQuestAmountScalesTheDeliveryBySizeAndMarksWhatIsMissing)
{
    Player(kParty)->SetType(PLAYERTYPE_NEUTRAL);
    Player(kParty)->m_NationID = 7;
    CHandle* building = SelectProducer();
    ASSERT_NE(building, nullptr);
    // The stock that counts is the one in kHuman's warehouse on the producer's own island, so the
    // island is taken from the building.
    CIsland* island = m_World->GetIsland(building->GetIslandID());
    CWarehouse* storage = island != nullptr ? island->GetWarehouse(kHuman) : nullptr;
    ASSERT_NE(storage, nullptr);
    // ChangeStock takes a difference and counts in thousandths of a ton. To reach 40 t from a
    // stock of 10000 it is given 40000 - 10000 = 30000.
    const auto setTons = [&](int32 ware, int32 tons) { storage->ChangeStock(ware, tons * 1000 - storage->GetStock(ware)); };
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(m_Wood))] = "Wood";
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(m_Tools))] = "Tools";
    texts[170047] = "Delivered";
    texts[170048] = "Nothing asked";

    // No delivery quest at all: the party asks for nothing.
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "Nothing asked");

    CQuestInstance* quest = StartQuest(kWaresQuest, QuestState::Running);
    ASSERT_NE(quest, nullptr);
    const CQuestDataBalancing* balancing = GetQuestDefinitions()->GetPropertyDefinitions()->GetBalancing();
    ASSERT_NE(balancing, nullptr);
    // Chosen so that both colours can occur: at 100% the 30 t of wood are covered by 40, while the
    // 15 t of tools are not covered by 10 and turn red.
    setTons(m_Wood, 40);
    setTons(m_Tools, 10);
    for (int32 size = 0; size < CQuestDataBalancing::NATIVE_CLASS_COUNT; ++size) {
        const int32 p = balancing->GetNativeProductModulator(size);
        // Division rounds down and the result is at least one ton. At 50% the 15 t of tools become
        // 750 / 100 = 7; at 3% they would become 0 and are raised to 1.
        const int32 wood = std::max(1, 30 * p / 100);
        const int32 tools = std::max(1, 15 * p / 100);
        EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT " + U16(std::to_string(size)) + u"]"),
                  WareLine(m_Wood, wood, 40 < wood) + WareLine(m_Tools, tools, 10 < tools))
            << "size " << size << " at " << p << "%";
    }
    // Exactly the stock needed is enough; one ton less is not.
    const int32 normal = std::max(1, 15 * balancing->GetNativeProductModulator(1) / 100);
    setTons(m_Tools, normal);
    // Searches for the line, as the wood line stands in the same text. The plain line cannot match
    // inside a red one, because there a colour tag follows [CR] directly.
    EXPECT_NE(Expand(u"[NATIVE_QUEST_AMOUNT 1]").find(WareLine(m_Tools, normal, false)), std::string::npos);
    setTons(m_Tools, normal - 1);
    EXPECT_NE(Expand(u"[NATIVE_QUEST_AMOUNT 1]").find(WareLine(m_Tools, normal, true)), std::string::npos);
    // A size the balancing does not have shows nothing.
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 3]"), "");
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT -1]"), "");

    // A finished delivery, and a quest no longer running.
    quest->m_QuestState = QuestState::RewardPending;
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "Delivered");
    quest->m_QuestState = QuestState::Solved;
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "Nothing asked");

    // Only the producing nations hand out deliveries.
    quest->m_QuestState = QuestState::Running;
    // The quest is running again, so the empty text comes from the nation alone. With nation 12
    // and nothing else changed the delivery is back.
    Player(kParty)->m_NationID = 3;
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "");
    Player(kParty)->m_NationID = 12;
    EXPECT_NE(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "");
    // Nothing selected.
    m_World->ClearSelection();
    // Nation 12 and the running quest are still in place, so only the missing selection can empty
    // the text.
    EXPECT_EQ(Expand(u"[NATIVE_QUEST_AMOUNT 1]"), "");
}

TEST_F(TextTagQuestTagsTest, QuestTagsSupportFleetShipsOfTheReachedLevelAndItsPreconditions)
{
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[175061] = "Honour";
    texts[175062] = "Claim";
    texts[175063] = "Cooling";
    texts[104001] = "Cog";
    texts[104002] = "Frigate";
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_SHIPS][SUPPORTFLEET_PRECONDITIONS]"), "") << "no message shown";

    // The second level needs an achievement the player never owns, so the
    // first one's ships are sent.
    EditProfile(kAdmiral, "MilitarySupport",
                "<HonourCost>75</HonourCost><Levels>"
                "<Item><ShipList><Item><Ship>104001</Ship><Count>2</Count></Item>"
                "<Item><Ship>104002</Ship><Count>1</Count></Item></ShipList></Item>"
                "<Item><ShipList><Item><Ship>104002</Ship><Count>5</Count></Item></ShipList>"
                "<NeededAchievement>999999</NeededAchievement></Item></Levels>");
    const CProfileDataMilitarySupport* support = Player(kParty)->GetProfileData()->GetMilitarySupport();
    ASSERT_NE(support, nullptr);
    // Makes sure that both levels were read from the edited profile. Otherwise the first level's
    // ships could appear merely because there was no second level to reject.
    ASSERT_EQ(support->GetLevels().size(), 2u);
    CThirdMessage message;
    message.m_Text = 1;
    // The tags find the party through the player of the shown message, not through the selection
    // or a format.
    message.m_PlayerID = kParty;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_SHIPS]"),
              "[CR][AUTOSIZE_ICONGUID 104001 0] 2 Cog[CR][AUTOSIZE_ICONGUID 104002 0] 1 Frigate");

    // Honour below and at the cost; the claim as the world counts it; the
    // cooldown line only while the party's cooldown towards the player runs.
    const bool claimFree = m_World->GetShipClaimUsed(kHuman) < m_World->GetShipClaimTotal(kHuman);
    const std::string claim = std::string("[CR]") + (claimFree ? "<green>" : "<red>") + "Claim[DEFAULTCOLOR]";
    CDiplomacyBehaviour& behaviour = Player(kParty)->m_DiplomacyBehaviour;
    // Without stored start times no cooldown runs, which the check below confirms before the first
    // two expectations rely on it.
    behaviour.m_Data.clear();
    ASSERT_TRUE(Player(kParty)->IsDiplomacyActionReady(DIPLOMACYACTION_ORDERMILITARYSUPPORT, kHuman));
    // One below the HonourCost of 75 from the profile above, then exactly 75: having just the cost
    // is enough for green.
    Player(kHuman)->SetResource(1, 74);
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_PRECONDITIONS]"), "[CR]<red>Honour[DEFAULTCOLOR]" + claim);
    Player(kHuman)->SetResource(1, 75);
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_PRECONDITIONS]"), "[CR]<green>Honour[DEFAULTCOLOR]" + claim);
    m_World->AdvanceGameTime(1000);
    behaviour.SetStartTime(DIPLOMACYACTION_ORDERMILITARYSUPPORT, kHuman);
    ASSERT_FALSE(Player(kParty)->IsDiplomacyActionReady(DIPLOMACYACTION_ORDERMILITARYSUPPORT, kHuman));
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_PRECONDITIONS]"),
              "[CR]<green>Honour[DEFAULTCOLOR]" + claim + "[CR]<red>Cooling[DEFAULTCOLOR]");
    behaviour.m_Data.clear();

    // A party without a support fleet sends none.
    list->ClearMessages();
    // The list was emptied, so this is the only message left to show. Its player -1 names no
    // party, and neither tag has a profile to read.
    message.m_PlayerID = -1;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(Expand(u"[SUPPORTFLEET_SHIPS][SUPPORTFLEET_PRECONDITIONS]"), "");
    list->ClearMessages();
}

TEST_F(TextTagQuestTagsTest, QuestTagsTheEscortOffersWaitingTimeAndItsToolTipNote)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[500797] = "<escort waits>";
    CQuestInstance* quest = StartQuest(kEscortQuest, QuestState::EscortOffered);
    ASSERT_NE(quest, nullptr);
    m_World->AdvanceGameTime(5000);
    const int32 now = m_Engine->GetGameTime();
    CTextFormat format;
    // Puts the quest's ID into the context, which is how the tag without an argument knows its
    // quest.
    TagContext::SetHIDOrQuest(format, quest->m_QuestID);
    const int32 warning = g_pGUIBalancing->GetQuestTimeLeftWarning();
    struct SCase
    {
        int32 m_Left;
        std::string m_Expected;
    };
    // Minutes and two-digit seconds, rounded down to whole seconds: 65000 gives 65000 / 60000 = 1
    // and 65 % 60 = 5, so 1:05.
    const auto clock = [](int32 ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", ms / 60000, ms / 1000 % 60);
        return std::string(text);
    };
    // With nothing left the offer still shows its time, in red; only a negative remainder hides
    // it. The plain 1:05 relies on a warning threshold below 65 seconds.
    std::vector<SCase> cases = {{65000, clock(65000)}, {0, "[COLOR FFFF0000]0:00[DEFAULTCOLOR]"}};
    // The threshold comes from the balancing data, so its two cases are added only if it lies
    // within the two minutes. Exactly at the threshold the time is red, one second above it is
    // plain.
    if (warning > 0 && warning < 120000) {
        cases.push_back({warning, "[COLOR FFFF0000]" + clock(warning) + "[DEFAULTCOLOR]"});
        cases.push_back({warning + 1000, clock(warning + 1000)});
    }
    for (const SCase& c : cases) {
        // Started so long ago that c.m_Left of the two minutes remain.
        quest->m_StartTime = now - (120000 - c.m_Left);
        // For 65000 left, the start lies 55000 before now. With now at 5000 that is -50000; a
        // negative start does no harm, as the remaining time comes from the difference.
        ASSERT_EQ(quest->GetRemainingEscortTime(), c.m_Left);
        EXPECT_EQ(Expand(u"[QUEST_ESCORTWAITINGTIME]", format), c.m_Expected) << c.m_Left;
    }
    // The tool tip ends with the note while the offer waits.
    quest->m_StartTime = now - 1000;
    const std::u16string tip = u"[QUEST_TOOLTIP 0 " + U16(std::to_string(quest->m_QuestID)) + u"]";
    const std::string waiting = Expand(tip);
    // Guards the substr below: with a shorter text, size() - 14 would wrap around and substr would
    // throw. 14 is the length of the note.
    ASSERT_GE(waiting.size(), std::string("<escort waits>").size());
    EXPECT_EQ(waiting.substr(waiting.size() - 14), "<escort waits>") << waiting;
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(waiting.rfind("[COLOR 0xFFFFA928]", 0), 0u) << "the name still leads";

    // Past the offer's time, and once accepted: no waiting time, no note.
    quest->m_StartTime = now - 121000;
    // 121 of the 120 seconds have passed, so the offer is one second over while its state is still
    // EscortOffered.
    EXPECT_EQ(Expand(u"[QUEST_ESCORTWAITINGTIME]", format), "");
    // Gives the offer 119 seconds again before the state changes, so that the state alone is what
    // ends the waiting time.
    quest->m_StartTime = now - 1000;
    quest->m_QuestState = QuestState::Running;
    EXPECT_EQ(quest->GetRemainingEscortTime(), -1);
    EXPECT_EQ(Expand(u"[QUEST_ESCORTWAITINGTIME]", format), "");
    EXPECT_EQ(Expand(tip).find("<escort waits>"), std::string::npos);
    // A quest without an escort waits for nothing; no quest, no text.
    CQuestInstance* plain = StartQuest(kNoWaresQuest, QuestState::EscortOffered, kQuestID + 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRemainingEscortTime(), -1);
    TagContext::SetHIDOrQuest(format, plain->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_ESCORTWAITINGTIME]", format), "");
    // Here the quest is named by the tag's argument instead of the context, with an ID no quest
    // was started under.
    EXPECT_EQ(Expand(u"[QUEST_ESCORTWAITINGTIME 987654]"), "");
}

// The tribute rows of the confirm buttons' tool tips: without the diplomacy
// menu the low level's amount and chance; the other offers' row shows the
// text and chance its caller puts into the context.
TEST_F(TextTagQuestTagsTest, TributeTagsShowTheAmountAndChanceOfTheMenusLevel)
{
    // A precondition for all that follows: with no listener set there is no menu whose level could
    // replace level 1 in the expected values.
    ASSERT_EQ(m_Engine->GetListenerSet(), nullptr);
    CTextFormat format;
    TagContext::SetPlayer(format, kParty);
    struct SCase
    {
        const char16_t* m_Tag;
        bool m_Demand;
    };
    for (const SCase& row : {SCase {u"[DIPLOMACY_OFFER_TRIBUTE_SUCCESSPERCENTAGE]", false},
                             SCase {u"[DIPLOMACY_DEMAND_TRIBUTE_SUCCESSPERCENTAGE]", true}})
    {
        const int32 amount = m_World->GetTributeAmount(kHuman, 1, row.m_Demand, kParty);
        // The first number passed for the kind of tribute is 0 for a demand and 1 for an offer;
        // the last one is the level.
        const int32 chance = Player(kParty)->GetTributeSuccessChance(kHuman, row.m_Demand ? 0 : 1, 1);
        EXPECT_GT(amount, 0);
        // If both levels cost the same, a tag reading the wrong level would pass unnoticed.
        EXPECT_NE(amount, m_World->GetTributeAmount(kHuman, 0, row.m_Demand, kParty)) << "level 1, not 0";
        EXPECT_EQ(Expand(row.m_Tag, format), Narrow(CGUIListenerHelper::FormatNumber(amount)) + " (" +
                                                 std::to_string(chance) + "%)");
        // A tool tip without a party inserts nothing.
        EXPECT_EQ(Expand(row.m_Tag), "");
    }
    // The chance follows the party's behaviour: a demand right after one ran.
    CDiplomacyBehaviour& behaviour = Player(kParty)->m_DiplomacyBehaviour;
    behaviour.m_Data.clear();
    m_World->AdvanceGameTime(1000);
    // Marks a demand as just made, which brings the chance down to 0. The amount is still shown in
    // front of it.
    behaviour.SetStartTime(DIPLOMACYACTION_ORDERTRIBUTE, kHuman);
    const int32 amount = m_World->GetTributeAmount(kHuman, 1, true, kParty);
    EXPECT_EQ(Expand(u"[DIPLOMACY_DEMAND_TRIBUTE_SUCCESSPERCENTAGE]", format),
              Narrow(CGUIListenerHelper::FormatNumber(amount)) + " (0%)");
    behaviour.m_Data.clear();

    // This context holds a text and a number but no player: the tag prints what it is given and
    // computes nothing.
    CTextFormat offer;
    offer.m_Text = u"Ingratiate";
    TagContext::SetInteger(offer, 35);
    EXPECT_EQ(Expand(u"[DIPLOMACY_SUCCESSPERCENTAGE]", offer), "Ingratiate (35%)");
}

// The victory's reason is the text of the quest whose solving won the game
// (the quest's own GUID); a defeat, a victory without a quest and a refused
// victory name no other.
TEST_F(TextTagQuestTagsTest, TheVictoryReasonIsTheTextOfTheWonQuest)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    // The texts are stored under the GUIDs of the quest definitions, not under the instance IDs
    // that SetGameEnd receives.
    texts[kWaresQuest] = "Deliver the wood";
    texts[kEscortQuest] = "Escort the trader";
    CQuestInstance* won = StartQuest(kWaresQuest, QuestState::Running);
    CQuestInstance* other = StartQuest(kEscortQuest, QuestState::Running, kQuestID + 1);
    ASSERT_TRUE(won && other);
    EXPECT_EQ(Expand(u"[VICTORYREASON]"), "");
    // The defeat is given a quest that does have a text, so the empty result comes from the defeat
    // and not from a missing text.
    m_Engine->SetGameEnd(kParty, CGameEngine::GAMEEND_LOST, other->m_QuestID);
    EXPECT_EQ(Expand(u"[VICTORYREASON]"), "") << "a defeat";
    m_Engine->SetGameEnd(kHuman, CGameEngine::GAMEEND_WON, won->m_QuestID);
    // The instance ID 41 went in and the definition's GUID 200901 comes out, which is the key of
    // the text.
    EXPECT_EQ(m_Engine->GetVictoryReason(), kWaresQuest);
    EXPECT_EQ(Expand(u"won: [VICTORYREASON]."), "won: Deliver the wood.");
    // Passes the other quest, whose text differs, so the unchanged reason shows that the first
    // victory was not overwritten.
    m_Engine->SetGameEnd(kParty, CGameEngine::GAMEEND_WON, other->m_QuestID);
    EXPECT_EQ(Expand(u"[VICTORYREASON]"), "Deliver the wood") << "a refused victory";
}
