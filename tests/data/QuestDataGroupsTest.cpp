/*
 * Checks how quest data groups are read from XML and where a value comes from when a key is
 * absent. ReadValues fills a container directly, while LoadQuest takes the quest's own text, then
 * property text, then the template's groups, and gives back the finished quest container or null.
 * DefaultValues and ContainerValues build the property text: the first holds group values, the
 * second the defaults for list items and table records. Enumerations and sets are written as names
 * in XML and checked as numbers or bits, so the expected values pin the order of the name tables.
 */
#include "tests/data/QuestTestSupport.h"

#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads "<Values>...</Values>" into a container, as the loader does.
void ReadValues(CQuestDataContainer& container, const std::string& values)
{
    // Kept in a named string declared before the stream and the archive, so its bytes are still
    // there for as long as either of them is in use.
    const std::string xml = QXml("Values", values);
    CMemoryStreamFile memory(xml.data(), static_cast<uint32>(xml.size()));
    CInOut ar;
    // A failed ASSERT leaves just this helper, and the calling test goes on. The helper has to
    // return void for the macro to compile.
    ASSERT_TRUE(ar.Open(&memory, true, false, false));
    // Serialize expects to stand inside the Values element, so the element is entered before the
    // call and left after it.
    ASSERT_TRUE(ar.BeginElement("Values"));
    EXPECT_TRUE(container.Serialize(ar));
    ar.EndElement("Values");
}

using QuestGetter = std::function<int64(const CQuestDataContainer&)>;

// One row of a key table: where the key stands, its text, and how to read the result back. The
// group and key names double as element names in GroupsOf.
struct SKeyCase {
    const char* m_Group;
    const char* m_Key;
    const char* m_Text;
    // Dereferences the group without a null check, so it may be called only on a quest that
    // contains the group.
    QuestGetter m_Get;
    // Wide enough for flags, enumerations and 64-bit values, so one comparison serves all rows.
    int64 m_Expected;
};

// Builds a row from bare tokens, so element name and getter name cannot drift apart. For example,
// TradeWares with TradeHonour gives the two strings and the call
// c.GetTradeWares()->GetTradeHonour(). A group whose name itself starts with Get therefore has a
// getter such as GetGetFeatures.
#define QUEST_KEY(GROUP, KEY, TEXT, EXPECTED)                                                                     \
    SKeyCase                                                                                                     \
    {                                                                                                            \
        #GROUP, #KEY, TEXT, [](const CQuestDataContainer& c) -> int64 { return c.Get##GROUP()->Get##KEY(); }, \
            EXPECTED                                                                                             \
    }

// Builds the groups of a key table, every key in its group's element.
std::string GroupsOf(const std::vector<SKeyCase>& cases)
{
    // The map collects the keys of each group but sorts by name, so the vector beside it remembers
    // the order in which the groups first appear.
    std::map<std::string, std::string> bodies;
    std::vector<std::string> order;
    for (const SKeyCase& c : cases) {
        // Must come before the append below, because operator[] creates the missing entry and the
        // group would then never be put into the order.
        if (bodies.find(c.m_Group) == bodies.end()) {
            order.push_back(c.m_Group);
        }
        bodies[c.m_Group] += QXml(c.m_Key, c.m_Text);
    }
    std::string values;
    for (const std::string& group : order) {
        // Each group is written once with all its keys, even when its rows are not adjacent in the
        // table.
        values += QXml(group, bodies[group]);
    }
    return values;
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class QuestDataGroupsTest : public CQuestFolderTest {};

} // namespace

// The ids are positions in a fixed name table, so inserting a group in the middle would shift the
// ids behind it and show up here.
TEST_F(QuestDataGroupsTest, GroupTableNamesEveryIdAndTheFactoryStopsAt44)
{
    // Samples from the table, with the last id 43, the first id past the end and a negative one.
    // Ids outside the table give an empty string rather than null.
    const std::pair<int32, const char*> names[] = {
        {0, "Balancing"}, {5, "FollowUpQuest"}, {10, "Quest"},         {16, "Standard"},
        {21, "WinConditions"}, {22, "BuildObjects"}, {30, "GetWares"}, {42, "UseItemQuest"},
        {43, "Preconditions"}, {44, ""},             {-1, ""},
    };
    for (const auto& [id, name] : names) {
        EXPECT_STREQ(CQuestDataContainer::GetGroupName(id), name) << id;
    }
    CQuestDataContainer container(nullptr, true);
    for (int32 id = 0; id < CQuestDataContainer::GROUP_COUNT; ++id) {
        // Nothing was read into this container, and the group made in an earlier round must not
        // have been registered in it either.
        EXPECT_FALSE(container.HasGroup(id));
        CQuestData* group = container.CreateGroup(id);
        ASSERT_NE(group, nullptr) << id;
        // A new group already knows its container, although the container does not hold it.
        EXPECT_EQ(group->GetContainer(), &container);
        // A newly created group belongs to the caller. This differs from a group that is already
        // present, which CreateGroup hands back while the container keeps it.
        delete group;
    }
    EXPECT_EQ(container.CreateGroup(44), nullptr);
}

TEST_F(QuestDataGroupsTest, ContainerStartsWithTheGroupsOfItsDefaults)
{
    CQuestDataContainer defaults(nullptr, true);
    ReadValues(defaults, "<Standard><GUID>9</GUID></Standard><GetWares><ShipDelay>5</ShipDelay></GetWares>");
    // With true as second argument the container starts with the groups of its defaults, values
    // included. With false it starts without them, as the last container below shows.
    CQuestDataContainer copy(&defaults, true);
    EXPECT_TRUE(copy.HasGroup(CQuestDataContainer::GROUP_STANDARD));
    ASSERT_NE(copy.GetGetWares(), nullptr);
    EXPECT_EQ(copy.GetGetWares()->GetShipDelay(), 5);
    // Only groups the defaults really have are taken over; the others are not created in advance.
    EXPECT_FALSE(copy.HasGroup(CQuestDataContainer::GROUP_QUEST));
    // A present group comes back unchanged.
    EXPECT_EQ(copy.CreateGroup(CQuestDataContainer::GROUP_GETWARES), copy.GetGetWares());
    CQuestDataContainer empty(&defaults, false);
    EXPECT_FALSE(empty.HasGroup(CQuestDataContainer::GROUP_STANDARD));
    // A Standard group without "GUID" keeps the defaults' GUID.
    ReadValues(copy, "<Standard><Other>1</Other></Standard>");
    // The unknown key Other is ignored, and reading the group again does not reset it first, so
    // the 9 taken over from the defaults stays.
    EXPECT_EQ(copy.GetStandard()->GetGUID(), 9);
}

TEST_F(QuestDataGroupsTest, ScalarKeysOfTheTaskGroupsReadIntoTheirMembers)
{
    // Flags are not read as words: "false" gives 1 just as "yes" does, while "0" gives 0. Names
    // match without regard to case, as with TOOLS and orient. Negative numbers are kept, and a
    // minimum of 50 beside a maximum of 40 shows that the two are stored without being compared.
    // EscortShipRadius needs more than 32 bits.
    const std::vector<SKeyCase> cases = {
        QUEST_KEY(EconomyPreconditions, UpgradeImpossibleBecauseOfTaxes, "false", 1),
        QUEST_KEY(EconomyPreconditions, FullWarehouseSlotsNeeded, "3", 3),
        QUEST_KEY(EconomyPreconditions, TaxScrew, "-1", -1),
        QUEST_KEY(FarmConnection, FarmsWithoutFarmfieldsNeeded, "11", 11),
        QUEST_KEY(FarmConnection, RadiusFarmsWithoutResourceNeeded, "12", 12),
        QUEST_KEY(FarmConnection, FarmsWithoutFertilityNeeded, "13", 13),
        QUEST_KEY(FarmConnection, OverloadedFactoriesNeeded, "14", 14),
        QUEST_KEY(GetFeatures, FeatureNation, "orient", 1),
        QUEST_KEY(NeededMoney, NeededMoneyMin, "100", 100),
        QUEST_KEY(NeededMoney, NeededMoneyMax, "0", 0),
        QUEST_KEY(SelectObjectQuest, ObjectToSelect, "101001", 101001),
        QUEST_KEY(SelectObjectQuest, MainIslandOnly, "1", 1),
        QUEST_KEY(SelectObjectQuest, PlayerObjectsOnly, "0", 0),
        QUEST_KEY(StreetConnection, BuildingWithoutWarehouseConnection, "21", 21),
        QUEST_KEY(StreetConnection, ResidenBuildingsWithoutMarketPlace, "22", 22),
        QUEST_KEY(BuildObjects, BuildObjectCount, "10", 10),
        QUEST_KEY(BuildObjects, BuildObjectGUID, "102001", 102001),
        QUEST_KEY(BuildObjects, ObjectCountAtStartMin, "2", 2),
        QUEST_KEY(BuildObjects, ObjectCountAtStartMax, "9", 9),
        QUEST_KEY(BuildObjects, AtFirstTimeOnly, "yes", 1),
        QUEST_KEY(ColonizeIsland, IslandsToColonize, "4", 4),
        QUEST_KEY(GetResidentLevel, CountResidentsGlobal, "1", 1),
        QUEST_KEY(GetResidents, ResidentsToGet, "500", 500),
        QUEST_KEY(NeededWares, NeededWaresCountMin, "50", 50),
        QUEST_KEY(NeededWares, NeededWaresCountMax, "40", 40),
        QUEST_KEY(NeededWares, NeededWaresProduct, "TOOLS", 2),
        QUEST_KEY(NeededWares, CheckAllIslands, "1", 1),
        QUEST_KEY(ObjectInInfluence, InfluenceObjectGUID, "103001", 103001),
        QUEST_KEY(ObjectInInfluence, ObjectNeedsStreet, "1", 1),
        QUEST_KEY(ObjectInInfluence, ObjectNeedsInfluence, "0", 0),
        QUEST_KEY(TradeWares, TradeGoldAmount, "100", 100),
        QUEST_KEY(TradeWares, TradeHonour, "7", 7),
        QUEST_KEY(TradeWares, MaxTradeLevel, "2", 2),
        QUEST_KEY(CallForHelpQuest, ShipsToKill, "3", 3),
        QUEST_KEY(CallForHelpQuest, MinAdditionalShips, "2", 2),
        QUEST_KEY(CallForHelpQuest, MaxShipStrengthPercentage, "80", 80),
        QUEST_KEY(CatchShip, ShipToCatch, "104001", 104001),
        QUEST_KEY(CatchShip, EscortShipType, "104002", 104002),
        QUEST_KEY(CatchShip, EscortCount, "2", 2),
        QUEST_KEY(CatchShip, ShipWaitingTime, "30000", 30000),
        QUEST_KEY(CatchShip, FleetDistanceToBorder, "40960", 40960),
        QUEST_KEY(CatchShip, ShipToCatchKilledMessage, "11001", 11001),
        QUEST_KEY(CatchShip, ShipToCatchLeftMapMessage, "11002", 11002),
        QUEST_KEY(CatchShip, EscortShipRadius, "8589934592", 8589934592LL),
        QUEST_KEY(ShipBlockade, BlockingShipType, "104003", 104003),
        QUEST_KEY(ShipBlockade, BlockingShipCount, "3", 3),
        QUEST_KEY(ShipBlockade, BlockadeDistanceToKontor, "20480", 20480),
        QUEST_KEY(ShipBlockade, BlockadeKilledMessage, "12001", 12001),
        QUEST_KEY(ShipBlockade, BlockadeProtectionRadius, "4096", 4096),
        QUEST_KEY(EscortShip, ShipCount, "4", 4),
        QUEST_KEY(EscortShip, MinSurvivors, "2", 2),
        QUEST_KEY(EscortShip, ShipToEscort, "104004", 104004),
        QUEST_KEY(EscortShip, AttackerDistanceToShip, "12288", 12288),
        QUEST_KEY(EscortShip, EscortSuccessMessage, "31", 31),
        QUEST_KEY(EscortShip, EscortFailedMessage, "32", 32),
        QUEST_KEY(EscortShip, MaxWaitingTime, "33", 33),
        QUEST_KEY(EscortShip, SpawnAttackerDelay, "34", 34),
        QUEST_KEY(EscortShip, AttackingShip, "35", 35),
        QUEST_KEY(EscortShip, AttackersPerShip, "36", 36),
        QUEST_KEY(EscortShip, AttackWavesIntervall, "37", 37),
        QUEST_KEY(EscortShip, RandomDirections, "1", 1),
        QUEST_KEY(KillShip, ShipSpawnIntervall, "41", 41),
        QUEST_KEY(KillShip, KillShipGUID, "42", 42),
        QUEST_KEY(KillShip, KillObjectCount, "43", 43),
        QUEST_KEY(KillShip, KillShipPlayer, "30001", 30001),
        QUEST_KEY(KillShip, NeededItemCount, "45", 45),
        QUEST_KEY(Recover, RecoverObjectGUID, "51", 51),
        QUEST_KEY(Recover, RecoverObjectCount, "52", 52),
        QUEST_KEY(Recover, ObjectDistance, "-1", -1),
        QUEST_KEY(Recover, MinDistanceToLand, "54", 54),
        QUEST_KEY(Recover, WreckCount, "55", 55),
        QUEST_KEY(SeaMonster, MonstersToKill, "61", 61),
        QUEST_KEY(SeaMonster, AttackRange, "62", 62),
        QUEST_KEY(SeaMonster, DamagePerSecond, "63", 63),
        QUEST_KEY(SeaMonster, Hitpoints, "64", 64),
        QUEST_KEY(SeaMonster, MaxFollowDistance, "65", 65),
        QUEST_KEY(Smuggle, SmuggleRadius, "71", 71),
        QUEST_KEY(Smuggle, PatrolShipRadius, "72", 72),
        QUEST_KEY(Number, Singular, "81", 81),
        QUEST_KEY(Number, Plural, "82", 82),
        QUEST_KEY(Time, MaxTime, "600000", 600000),
        QUEST_KEY(GetHonourPoints, HonourPoints, "83", 83),
        QUEST_KEY(PayHonourPoints, HonourPointsToPay, "84", 84),
        QUEST_KEY(PuzzlePicture, PuzzlePictureUnit, "85", 85),
        QUEST_KEY(PuzzlePicture, PuzzlePictureUnitCount, "86", 86),
        QUEST_KEY(PuzzlePicture, UnitFoundMessage, "87", 87),
        QUEST_KEY(UseItemQuest, ItemToUse, "88", 88),
    };
    // All rows go into a single quest, so a key that spills into another group or member can be
    // noticed by that row's check.
    const CQuestDataContainer* quest = LoadQuest(GroupsOf(cases));
    // The getters of the table go through this pointer, so the test has to stop here if loading
    // failed.
    ASSERT_NE(quest, nullptr);
    for (const SKeyCase& c : cases) {
        // Group and key are added to the message because all rows share this line.
        EXPECT_EQ(c.m_Get(*quest), c.m_Expected) << c.m_Group << "/" << c.m_Key;
    }
}

// Separates the two ways a group can be overridden: single keys keep the template's value when
// absent, whereas an array indexed by name is replaced as a whole once it appears.
TEST_F(QuestDataGroupsTest, TaskGroupsKeepTheTemplatesValuesForAbsentKeys)
{
    // The template sets every key; the quest names a few and must keep the rest.
    const std::string templateGroups =
        "<GetFeatures><FeatureNation>Sultan</FeatureNation></GetFeatures>"
        "<NeededWares><NeededWaresProduct>Wood</NeededWaresProduct><NeededWaresCountMin>5</NeededWaresCountMin>"
        "</NeededWares>"
        "<EconomyPreconditions><TaxScrewPerLevel><Citizen>3</Citizen><Nobleman>4</Nobleman></TaxScrewPerLevel>"
        "</EconomyPreconditions>"
        "<GetResidentLevel><ResidentsPerLevel><Citizen>30</Citizen></ResidentsPerLevel></GetResidentLevel>"
        "<CatchShip><ShipTargetArea>harbour</ShipTargetArea><EscortCount>3</EscortCount></CatchShip>"
        "<Smuggle><SmuggleWare><Tools>9</Tools></SmuggleWare></Smuggle>"
        "<Time><MaxTime>5</MaxTime></Time>";
    // The second argument is the property text, left empty here so that the values can come only
    // from the quest or the template.
    const CQuestDataContainer* quest = LoadQuest(
        "<GetFeatures><FeatureNation>Atlantis</FeatureNation></GetFeatures>"
        "<NeededWares><NeededWaresProduct></NeededWaresProduct></NeededWares>"
        "<EconomyPreconditions><TaxScrewPerLevel><Peasant>2</Peasant></TaxScrewPerLevel></EconomyPreconditions>"
        "<GetResidentLevel><CountResidentsGlobal>1</CountResidentsGlobal></GetResidentLevel>"
        "<CatchShip><ShipTargetArea></ShipTargetArea></CatchShip>"
        "<Smuggle><SmuggleWare><Wood>7</Wood></SmuggleWare></Smuggle>"
        "<Time></Time><GetPrestigeItemsQuest><Anything>1</Anything></GetPrestigeItemsQuest><TreasureHunt/>",
        "", templateGroups);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetGetFeatures()->GetFeatureNation(), 17);
    // An empty product name matches nothing, so the template's Wood, number 1, remains.
    EXPECT_EQ(quest->GetNeededWares()->GetNeededWaresProduct(), 1);
    EXPECT_EQ(quest->GetNeededWares()->GetNeededWaresCountMin(), 5);
    const CQuestDataEconomyPreconditions* economy = quest->GetEconomyPreconditions();
    // The quest names just Peasant, level 7. Naming the array clears it first, so the template's 3
    // for Citizen, level 8, is gone instead of being merged in.
    EXPECT_EQ(economy->GetTaxScrewPerLevel(7), 2);
    EXPECT_EQ(economy->GetTaxScrewPerLevel(8), 0);
    EXPECT_EQ(economy->GetTaxScrewPerLevel(10), 0);
    // The group is present but its array is not, so the template's 30 for Citizen survives.
    EXPECT_EQ(quest->GetGetResidentLevel()->GetResidentsPerLevel(8), 30);
    // A plain text key takes the empty text as its value, unlike the product name above, which
    // needs a match.
    EXPECT_STREQ(quest->GetCatchShip()->GetShipTargetArea(), "");
    EXPECT_EQ(quest->GetCatchShip()->GetEscortCount(), 3);
    // Same rule as for the levels: Wood is product 1 and gets 7, and the template's 9 for Tools,
    // product 2, is cleared.
    EXPECT_EQ(quest->GetSmuggle()->GetSmuggleWare(1), 7);
    EXPECT_EQ(quest->GetSmuggle()->GetSmuggleWare(2), 0);
    // An empty group element changes nothing that the template has set.
    EXPECT_EQ(quest->GetTime()->GetMaxTime(), 5);
    // Groups exist as soon as their element appears, whether it holds an unknown key or nothing at
    // all.
    EXPECT_NE(quest->GetGetPrestigeItemsQuest(), nullptr);
    EXPECT_NE(quest->GetTreasureHunt(), nullptr);

    const CQuestDataContainer* second = LoadQuest("<CatchShip><EscortCount>1</EscortCount></CatchShip>", "",
                                                  templateGroups);
    ASSERT_NE(second, nullptr);
    // Without the key the template's text comes through, which proves that the empty text above
    // was the quest's own doing.
    EXPECT_STREQ(second->GetCatchShip()->GetShipTargetArea(), "harbour");
}

TEST_F(QuestDataGroupsTest, GroupsMissingFromTheTemplateStartFromBuiltInDefaultsNotProperties)
{
    // No template groups are passed, so LoadQuest uses the template it has by default.
    const CQuestDataContainer* quest =
        LoadQuest("<Preconditions><PlayingTime>5</PlayingTime></Preconditions>",
                  DefaultValues("<Preconditions><MinPlayerLevel>Peasant</MinPlayerLevel><IslandCount>2</IslandCount>"
                                "</Preconditions><Quest><Enabled>1</Enabled><MaxCallCount>3</MaxCallCount></Quest>"));
    ASSERT_NE(quest, nullptr);
    // Preconditions is not in the template: built-in bounds "Nomad", no island count.
    const CQuestDataPreconditions* preconditions = quest->GetPreconditions();
    // Nomad is level 4. Had the property text been used, this would be Peasant, which is 7.
    EXPECT_EQ(preconditions->GetMinPlayerLevel(), 4);
    EXPECT_EQ(preconditions->GetMaxPlayerLevel(), 4);
    // The 2 in the property text is likewise not picked up.
    EXPECT_EQ(preconditions->GetIslandCount(), 0);
    EXPECT_EQ(preconditions->GetPlayingTime(), 5);
    // Quest is in the template, so it carries the properties' values.
    EXPECT_TRUE(quest->GetQuest()->GetEnabled());
    EXPECT_EQ(quest->GetQuest()->GetMaxCallCount(), 3);
}

TEST_F(QuestDataGroupsTest, QuestGroupReadsItsKeysSetsAndArray)
{
    // Values the quest below either overrides, clears or leaves out, so each of the three outcomes
    // can be told apart.
    const std::string templateQuest =
        "<Quest><QuestType>WinQuest</QuestType><ModuleCall>startup</ModuleCall><AllowedPlayerTypes>Neutral"
        "</AllowedPlayerTypes><HonourRewardFactor><Citizen>4</Citizen><Nobleman>9</Nobleman></HonourRewardFactor>"
        "<ActivatedQuests><Item><Quest>70</Quest></Item></ActivatedQuests><QuestArea>north</QuestArea></Quest>";
    // The list keys hold Item elements, and a tag that merely resembles it, such as Items, is
    // passed over. QuestArea and ActivatedQuests are left out on purpose of the inheritance checks
    // further down.
    const CQuestDataContainer* quest = LoadQuest(
        "<Quest><Enabled>1</Enabled><MaxCallCount>2</MaxCallCount><InvitationNeeded>1</InvitationNeeded>"
        "<QuestType>storyquest</QuestType><QuestInfoText>11001</QuestInfoText><QuestStoryText>11002</QuestStoryText>"
        "<ActivatedQuestGroups><Item><Group>500</Group></Item><Items><Group>1</Group></Items></ActivatedQuestGroups>"
        "<DisabledQuestGroups><item><Group>501</Group></item></DisabledQuestGroups>"
        "<DisabledQuestsOnStart><Item><Quest>3</Quest></Item></DisabledQuestsOnStart>"
        "<DisabledQuests><Item><Quest>4</Quest></Item><Item><Quest>5</Quest></Item></DisabledQuests>"
        "<MoneyToPay>250</MoneyToPay><RewardMoney>1000</RewardMoney><RewardHonour>20</RewardHonour>"
        "<ContinuousQuest>1</ContinuousQuest><ReminderTime>60000</ReminderTime><MaxReminderRepeat>2"
        "</MaxReminderRepeat><ReminderTimeIncrement>1000</ReminderTimeIncrement><ModuleCall></ModuleCall>"
        "<QuestItem>77</QuestItem><MaxAutoInvitations>3</MaxAutoInvitations><WaitForMessageTime>4"
        "</WaitForMessageTime><ShipRange>8192</ShipRange><TalkingProfile>30001</TalkingProfile>"
        "<MinimapAreas><Item><AreaName>bay</AreaName></Item><Item></Item></MinimapAreas>"
        "<QuestPoolCooldown>5</QuestPoolCooldown><QuestSender>30002</QuestSender><Difficulty>hard</Difficulty>"
        "<AllowedPlayerTypes>Human;Computer</AllowedPlayerTypes><ItemInfo>Quest</ItemInfo>"
        "<ExecutionPlace>OccidentKontor</ExecutionPlace><QuestObjectInfoIcon>Hint</QuestObjectInfoIcon>"
        "<QuestBlockTime>6</QuestBlockTime><Mission>Flotsam</Mission>"
        "<SpecialFlags>CollectVictoryConditions</SpecialFlags><PingItem>7</PingItem><LateEntry>1</LateEntry>"
        "<RewardReputation>-5</RewardReputation><HonourRewardFactor><Peasant>3</Peasant></HonourRewardFactor></Quest>",
        "", templateQuest);
    ASSERT_NE(quest, nullptr);
    const CQuestDataQuest* q = quest->GetQuest();
    EXPECT_TRUE(q->GetEnabled());
    EXPECT_EQ(q->GetMaxCallCount(), 2);
    EXPECT_TRUE(q->GetInvitationNeeded());
    // storyquest is found without regard to case and replaces the template's WinQuest, number 3.
    EXPECT_EQ(q->GetQuestType(), 9);
    EXPECT_EQ(q->GetQuestInfoText(), 11001);
    EXPECT_EQ(q->GetQuestStoryText(), 11002);
    // The 1 inside Items is missing here, since that tag is not an item.
    EXPECT_EQ(q->GetActivatedQuestGroups(), std::vector<int32>{500});
    // The lower-case item tag counts as an item.
    EXPECT_EQ(q->GetDisabledQuestGroups(), std::vector<int32>{501});
    EXPECT_EQ(q->GetDisabledQuestsOnStart(), std::vector<int32>{3});
    // Absent from the quest, so the template's list is kept.
    EXPECT_EQ(q->GetActivatedQuests(), std::vector<int32>{70});
    EXPECT_EQ(q->GetDisabledQuests(), (std::vector<int32>{4, 5}));
    EXPECT_EQ(q->GetMoneyToPay(), 250);
    EXPECT_EQ(q->GetRewardMoney(), 1000);
    EXPECT_EQ(q->GetRewardHonour(), 20);
    EXPECT_TRUE(q->GetContinuousQuest());
    EXPECT_EQ(q->GetReminderTime(), 60000);
    EXPECT_EQ(q->GetMaxReminderRepeat(), 2);
    EXPECT_EQ(q->GetReminderTimeIncrement(), 1000);
    // Present but empty, so the template's startup is overwritten.
    EXPECT_STREQ(q->GetModuleCall(), "");
    EXPECT_EQ(q->GetQuestItem(), 77);
    EXPECT_EQ(q->GetMaxAutoInvitations(), 3);
    EXPECT_EQ(q->GetWaitForMessageTime(), 4);
    // 4096 stands for one whole unit, so 8192 is a range of 2.
    EXPECT_EQ(q->GetShipRange() / 4096, 2);
    EXPECT_EQ(q->GetTalkingProfile(), 30001);
    // An Item without an AreaName still makes an entry, with an empty name. The size is asserted
    // first because the lines below index the list.
    ASSERT_EQ(q->GetMinimapAreas().size(), 2u);
    EXPECT_STREQ(q->GetMinimapAreas()[0], "bay");
    EXPECT_STREQ(q->GetMinimapAreas()[1], "");
    EXPECT_EQ(q->GetQuestPoolCooldown(), 5);
    EXPECT_EQ(q->GetQuestSender(), 30002);
    EXPECT_EQ(q->GetDifficulty(), 3);
    // Human is bit 1 and Computer bit 2, giving 6. The template's Neutral, bit 4, is dropped
    // because the key replaces the set.
    EXPECT_EQ(q->GetAllowedPlayerTypes(), (1u << 1) | (1u << 2));
    EXPECT_TRUE(q->IsAllowedPlayerType(1));
    EXPECT_FALSE(q->IsAllowedPlayerType(4));
    EXPECT_EQ(q->GetItemInfo(), 1);
    EXPECT_EQ(q->GetExecutionPlace(), 8);
    // Inherited from the template, as the quest has no QuestArea.
    EXPECT_STREQ(q->GetQuestArea(), "north");
    EXPECT_EQ(q->GetQuestObjectInfoIcon(), 23);
    EXPECT_EQ(q->GetQuestBlockTime(), 6);
    EXPECT_EQ(q->GetMission(), 16);
    EXPECT_FALSE(q->HasSpecialFlag(0));
    // CollectVictoryConditions is flag 1, and flag 0 stays clear.
    EXPECT_TRUE(q->HasSpecialFlag(1));
    EXPECT_EQ(q->GetPingItem(), 7);
    EXPECT_TRUE(q->GetLateEntry());
    EXPECT_EQ(q->GetRewardReputation(), -5);
    // Walks all levels to show that the array was reset: Peasant, level 7, has the quest's 3, and
    // the template's 4 and 9 have become 0.
    for (int32 level = 0; level < kQuestLevelCount; ++level) {
        EXPECT_EQ(q->GetHonourRewardFactor(level), level == 7 ? 3 : 0) << level;
    }
}

TEST_F(QuestDataGroupsTest, QuestSetsAndEnumerationsKeepTheTemplateOnUnknownOrAbsentNames)
{
    const std::string templateQuest =
        "<Quest><QuestType>WinQuest</QuestType><AllowedPlayerTypes>Neutral</AllowedPlayerTypes>"
        "<HonourRewardFactor><Citizen>4</Citizen></HonourRewardFactor></Quest>";
    // EpicQuest is not a known type, so the template's WinQuest stays. The set and the array are
    // absent and are therefore inherited.
    const CQuestDataContainer* quest =
        LoadQuest("<Quest><QuestType>EpicQuest</QuestType></Quest>", "", templateQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetQuest()->GetQuestType(), 3);
    // Neutral from the template, bit 4.
    EXPECT_EQ(quest->GetQuest()->GetAllowedPlayerTypes(), 1u << 4);
    EXPECT_EQ(quest->GetQuest()->GetHonourRewardFactor(8), 4);

    // Each call loads a fresh quest, so the checks below do not depend on the previous text.
    quest = LoadQuest("<Quest><AllowedPlayerTypes>Human;Pirate;Computer</AllowedPlayerTypes></Quest>", "",
                      templateQuest);
    ASSERT_NE(quest, nullptr);
    // The unknown name is skipped, the walk goes on.
    EXPECT_EQ(quest->GetQuest()->GetAllowedPlayerTypes(), (1u << 1) | (1u << 2));

    quest = LoadQuest("<Quest><AllowedPlayerTypes>Human;;Computer</AllowedPlayerTypes></Quest>", "", templateQuest);
    ASSERT_NE(quest, nullptr);
    // An empty part ends the walk, so Computer after the double separator is never reached. The
    // walking type set differs here: it steps over an empty part and reads on.
    EXPECT_EQ(quest->GetQuest()->GetAllowedPlayerTypes(), 1u << 1);
}

// Covers the whole group in one quest. The template adds one level bound and one resident count,
// to show what happens to them when the quest names the same keys.
TEST_F(QuestDataGroupsTest, PreconditionsReadSetsListsAndArrays)
{
    const CQuestDataContainer* quest = LoadQuest(
        "<Preconditions><PlayingTime>1000</PlayingTime><MinPlayerLevel>citizen</MinPlayerLevel>"
        "<MaxPlayerLevel>Emperor</MaxPlayerLevel><ResidentCount>200</ResidentCount>"
        "<TreatyState>War;TradeTreaty</TreatyState><IslandCount>2</IslandCount><MaxIslandCount>5</MaxIslandCount>"
        "<BeggarsNeeded>6</BeggarsNeeded><AmbassadorsNeeded>7</AmbassadorsNeeded>"
        "<NeededHonourPoints>8</NeededHonourPoints><CityStatusNeeded>Town;City</CityStatusNeeded>"
        "<IntermediateLevelNeeded>IntermediateMegaMetropolisOrient;IntermediateBeggarLevel</IntermediateLevelNeeded>"
        "<NeededObjects><Item><Object>101001</Object><Min>3</Min><Max>0</Max></Item></NeededObjects>"
        "<AvailableAssets><Item><Asset>102001</Asset></Item></AvailableAssets>"
        "<PreconditionCheckDuration>9</PreconditionCheckDuration><FarmsInDesertNeeded>1</FarmsInDesertNeeded>"
        "<PlayerCounter><Item><Counter>allflagships</Counter><Min>1</Min><Max>2</Max></Item></PlayerCounter>"
        "<FirstTimeActions><Item><MinTime>10</MinTime><MaxTime>20</MaxTime><Action>UsedSeed</Action></Item>"
        "</FirstTimeActions><TradingAmount>-1</TradingAmount>"
        "<ResidentsNeeded><Citizen>40</Citizen></ResidentsNeeded><SelectedObject>103001</SelectedObject>"
        "<NeededBuildings><Item><BuildingType>Bridge</BuildingType><Min>1</Min><Max>4</Max></Item></NeededBuildings>"
        "<NeededSolvedQuests>3</NeededSolvedQuests><SelectedPreset>-1</SelectedPreset>"
        "<AllPlayersNeeded>1</AllPlayersNeeded><WarWithCorsairNeeded>1</WarWithCorsairNeeded>"
        "<SpecialPreconditions>SinglePlayer</SpecialPreconditions><StartedMissions>Flotsam;None</StartedMissions>"
        "<LastTimeActions><Item><Min>5</Min><Max>6</Max><Action>HelperQuestStarted</Action></Item></LastTimeActions>"
        "</Preconditions>",
        "", "<Preconditions><MaxPlayerLevel>Patrician</MaxPlayerLevel><ResidentsNeeded><Peasant>9</Peasant>"
            "</ResidentsNeeded></Preconditions>");
    ASSERT_NE(quest, nullptr);
    const CQuestDataPreconditions* p = quest->GetPreconditions();
    EXPECT_EQ(p->GetPlayingTime(), 1000);
    // Citizen is level 8, found from lower-case text.
    EXPECT_EQ(p->GetMinPlayerLevel(), 8);
    EXPECT_EQ(p->GetMaxPlayerLevel(), 9);
    EXPECT_EQ(p->GetResidentCount(), 200);
    // War is bit 1 and TradeTreaty bit 4, so the set is 2 + 16 = 18.
    EXPECT_EQ(p->GetTreatyState(), (1u << 1) | (1u << 4));
    EXPECT_EQ(p->GetIslandCount(), 2);
    EXPECT_EQ(p->GetMaxIslandCount(), 5);
    EXPECT_EQ(p->GetBeggarsNeeded(), 6);
    EXPECT_EQ(p->GetAmbassadorsNeeded(), 7);
    EXPECT_EQ(p->GetNeededHonourPoints(), 8);
    EXPECT_EQ(p->GetCityStatusNeeded(), (1u << 3) | (1u << 4));
    // This set has more than 32 members and is spread over several 32-bit words, the index being
    // counted across all of them.
    EXPECT_TRUE(p->HasIntermediateLevelNeeded(107));
    // Index 107 is 3 * 32 + 11, hence word 3, bit 11. IntermediateBeggarLevel is index 1 and lands
    // in word 0.
    EXPECT_EQ(p->GetIntermediateLevelNeeded(3), 1u << 11);
    EXPECT_EQ(p->GetIntermediateLevelNeeded(0), 1u << 1);
    ASSERT_EQ(p->GetNeededObjects().size(), 1u);
    EXPECT_EQ(p->GetNeededObjects()[0].m_Object, 101001);
    EXPECT_EQ(p->GetNeededObjects()[0].m_Min, 3);
    // The zero maximum is stored as given and not raised to the minimum of 3.
    EXPECT_EQ(p->GetNeededObjects()[0].m_Max, 0);
    EXPECT_EQ(p->GetAvailableAssets(), std::vector<int32>{102001});
    EXPECT_EQ(p->GetPreconditionCheckDuration(), 9);
    EXPECT_TRUE(p->GetFarmsInDesertNeeded());
    ASSERT_EQ(p->GetPlayerCounter().size(), 1u);
    // Counter names are looked up without regard to case; allflagships is number 40.
    EXPECT_EQ(p->GetPlayerCounter()[0].m_Counter, 40);
    EXPECT_EQ(p->GetPlayerCounter()[0].m_Max, 2);
    ASSERT_EQ(p->GetFirstTimeActions().size(), 1u);
    EXPECT_EQ(p->GetFirstTimeActions()[0].m_MinTime, 10);
    EXPECT_EQ(p->GetFirstTimeActions()[0].m_MaxTime, 20);
    EXPECT_EQ(p->GetFirstTimeActions()[0].m_Action, 15);
    EXPECT_EQ(p->GetTradingAmount(), -1);
    // The quest names Citizen, level 8, alone, so the template's 9 for Peasant must be gone.
    for (int32 level = 0; level < kQuestLevelCount; ++level) {
        EXPECT_EQ(p->GetResidentsNeeded(level), level == 8 ? 40 : 0) << level;
    }
    EXPECT_EQ(p->GetSelectedObject(), 103001);
    ASSERT_EQ(p->GetNeededBuildings().size(), 1u);
    EXPECT_EQ(p->GetNeededBuildings()[0].m_BuildingType, 23);
    EXPECT_EQ(p->GetNeededSolvedQuests(), 3);
    // Minus one is kept as a value of its own, here and in TradingAmount.
    EXPECT_EQ(p->GetSelectedPreset(), -1);
    EXPECT_TRUE(p->GetAllPlayersNeeded());
    EXPECT_TRUE(p->GetWarWithCorsairNeeded());
    EXPECT_EQ(p->GetSpecialPreconditions(), 1u << 4);
    // Flotsam is mission 16, the same number the Quest group stores for a single mission. None is
    // a regular member with bit 0, so it does not empty the set.
    EXPECT_EQ(p->GetStartedMissions(), (1u << 16) | 1u);
    ASSERT_EQ(p->GetLastTimeActions().size(), 1u);
    // First and last time actions are lists with different field names, MinTime and MaxTime
    // against Min and Max, but both store the action as a number.
    EXPECT_EQ(p->GetLastTimeActions()[0].m_Action, 20);
    EXPECT_EQ(p->GetLastTimeActions()[0].m_Min, 5);
}

TEST_F(QuestDataGroupsTest, PreconditionSetsThatBeginWithASeparatorAreEmpty)
{
    CQuestDataContainer container(nullptr, true);
    // The first set starts with a separator and the second has no text at all. Either way the walk
    // ends before its first name.
    ReadValues(container, "<Preconditions><CityStatusNeeded>;Town;City</CityStatusNeeded>"
                          "<IntermediateLevelNeeded></IntermediateLevelNeeded></Preconditions>");
    const CQuestDataPreconditions* p = container.GetPreconditions();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetCityStatusNeeded(), 0u);
    // The level bounds were not named, so they show the built-in 4 even in a container without
    // defaults.
    EXPECT_EQ(p->GetMinPlayerLevel(), 4);
    EXPECT_EQ(p->GetMaxPlayerLevel(), 4);
    // Four words make room for 128 bits, which covers the highest index used in these tests, 107.
    for (int32 word = 0; word < 4; ++word) {
        EXPECT_EQ(p->GetIntermediateLevelNeeded(word), 0u);
    }
}

TEST_F(QuestDataGroupsTest, WinConditionsReadListsAndSpecialSet)
{
    // First the group by itself, with nothing to inherit: the element alone is enough to create
    // it, with empty lists and zeros.
    CQuestDataContainer empty(nullptr, true);
    ReadValues(empty, "<WinConditions/>");
    const CQuestDataWinConditions* none = empty.GetWinConditions();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetPlayerCounterToWin().empty());
    EXPECT_TRUE(none->GetObjectsToWin().empty());
    EXPECT_EQ(none->GetQuestRunningTime(), 0);

    // The second argument supplies defaults for list items. They are not entries themselves; they
    // fill the fields an Item leaves out.
    const CQuestDataContainer* quest = LoadQuest(
        "<WinConditions><PlayerCounterToWin><Item><Counter>Gold</Counter><Min>1000</Min><Max>0</Max></Item>"
        "</PlayerCounterToWin><ObjectsToWin><Item><Object>102001</Object><Min>10</Min></Item>"
        "<Item><Object>101001</Object><Area>bay</Area></Item></ObjectsToWin>"
        "<AvailableAssetsToWin><Item><Asset>5</Asset></Item></AvailableAssetsToWin>"
        "<NativeConnectionNeeded>1</NativeConnectionNeeded>"
        "<FirstTimeActionsToWin><Item><Action>ItemGot</Action></Item><Item><Action>Unknown</Action></Item>"
        "</FirstTimeActionsToWin><QuestRunningTime>30000</QuestRunningTime>"
        "<SpecialWinconditions>Easter</SpecialWinconditions></WinConditions>",
        ContainerValues("<WinConditions><ObjectsToWin><Max>99</Max></ObjectsToWin>"
                        "<FirstTimeActionsToWin><Action>MovedShip</Action></FirstTimeActionsToWin></WinConditions>"));
    ASSERT_NE(quest, nullptr);
    const CQuestDataWinConditions* w = quest->GetWinConditions();
    ASSERT_EQ(w->GetPlayerCounterToWin().size(), 1u);
    EXPECT_EQ(w->GetPlayerCounterToWin()[0].m_Counter, 8);
    EXPECT_EQ(w->GetPlayerCounterToWin()[0].m_Min, 1000);
    ASSERT_EQ(w->GetObjectsToWin().size(), 2u);
    // No area is given by the item or by the item defaults, so the text is empty.
    EXPECT_STREQ(w->GetObjectsToWin()[0].m_Area, "");
    // The first item has no Max and takes the 99 from the item defaults.
    EXPECT_EQ(w->GetObjectsToWin()[0].m_Max, 99);
    EXPECT_STREQ(w->GetObjectsToWin()[1].m_Area, "bay");
    EXPECT_EQ(w->GetAvailableAssetsToWin(), std::vector<int32>{5});
    EXPECT_TRUE(w->GetNativeConnectionNeeded());
    // Each Item yields one number, in the order of the text.
    EXPECT_EQ(w->GetFirstTimeActionsToWin(), (std::vector<int32>{13, 0}));
    EXPECT_EQ(w->GetQuestRunningTime(), 30000);
    // Easter is condition 3, so the set holds the value 8.
    EXPECT_EQ(w->GetSpecialWinconditions(), 1u << 3);
    EXPECT_TRUE(w->HasSpecialWincondition(3));
}

TEST_F(QuestDataGroupsTest, LinkGroupsReadTheirListsFromTheItemDefaults)
{
    // The SubQuests group contains a list of the same name, which is why the tag appears twice in
    // a row both here and in the item defaults.
    const CQuestDataContainer* quest = LoadQuest(
        "<FollowUpQuest><FollowUpQuests><Item><FollowUpQuest>1</FollowUpQuest></Item>"
        "<Item><FollowUpQuest>2</FollowUpQuest><FollowUpQuestTime>600</FollowUpQuestTime></Item>"
        "</FollowUpQuests></FollowUpQuest>"
        "<SubQuests><SubQuests><Item><SubQuest>7</SubQuest></Item>"
        "<Item><SubQuest>8</SubQuest><AutoStartQuest>0</AutoStartQuest></Item></SubQuests></SubQuests>"
        "<TextTags><TextTagAmounts><Item><Amount>5</Amount></Item><Other><Amount>6</Amount></Other>"
        "<Item ><Amount>7</Amount></Item ></TextTagAmounts></TextTags>",
        ContainerValues("<FollowUpQuest><FollowUpQuests><FollowUpQuestTime>100</FollowUpQuestTime></FollowUpQuests>"
                        "</FollowUpQuest><SubQuests><SubQuests><AutoStartQuest>1</AutoStartQuest></SubQuests>"
                        "</SubQuests>"));
    ASSERT_NE(quest, nullptr);
    const auto& followUps = quest->GetFollowUpQuest()->GetFollowUpQuests();
    ASSERT_EQ(followUps.size(), 2u);
    EXPECT_EQ(followUps[0].m_FollowUpQuest, 1);
    // Taken from the item defaults, while the second item gives its own 600.
    EXPECT_EQ(followUps[0].m_FollowUpQuestTime, 100);
    EXPECT_EQ(followUps[1].m_FollowUpQuestTime, 600);
    const auto& subQuests = quest->GetSubQuests()->GetSubQuests();
    ASSERT_EQ(subQuests.size(), 2u);
    EXPECT_TRUE(subQuests[0].m_AutoStartQuest);
    // An explicit 0 beats the item default of 1, so absent and zero are not the same thing.
    EXPECT_FALSE(subQuests[1].m_AutoStartQuest);
    // Other is passed over, but an Item tag with a space before its bracket is still read, which
    // brings in the 7.
    EXPECT_EQ(quest->GetTextTags()->GetTextTagAmounts(), (std::vector<int32>{5, 7}));
}

TEST_F(QuestDataGroupsTest, WareAndMapTasksReadArraysByNameAndLists)
{
    // In ItemsToGet the outer Item is the list entry and the inner one its field, so the reader
    // has to keep the two levels apart.
    const CQuestDataContainer* quest = LoadQuest(
        "<GetWares><WaresToGet><Wood>30</Wood></WaresToGet><ItemsToGet><Item><Item>9</Item><ItemCount>2</ItemCount>"
        "</Item></ItemsToGet><SpawnedShip>104001</SpawnedShip><UserChoosesAmount>1</UserChoosesAmount>"
        "<ShipDelay>3</ShipDelay><ShipMovesAway>1</ShipMovesAway><ShipDamage>4</ShipDamage></GetWares>"
        "<MapQuest><MapCount>2</MapCount><MapProducts><Water>5</Water></MapProducts><MapDuration>6</MapDuration>"
        "<MapMessage>7</MapMessage><IslandsWithoutMapCount>8</IslandsWithoutMapCount>"
        "<MappingFailedMessage>9</MappingFailedMessage><MapItems><Item><Item>10</Item></Item></MapItems>"
        "<MapUnit>11</MapUnit><MapInfoLayer>questmappingsuccessfull</MapInfoLayer></MapQuest>"
        "<GetShips><Ships><Item><ShipGUID>104001</ShipGUID><Count>2</Count></Item></Ships></GetShips>"
        "<NeededWaresQuest><NeededWares><Item><Product>wood</Product><Count>3</Count></Item>"
        "<Item><Product>Gems</Product></Item></NeededWares></NeededWaresQuest>",
        ContainerValues("<NeededWaresQuest><NeededWares><Product>Tools</Product></NeededWares></NeededWaresQuest>"),
        "<GetWares><WaresToGet><Tools>10</Tools></WaresToGet></GetWares>"
        "<MapQuest><MapProducts><Wood>1</Wood></MapProducts></MapQuest>");
    ASSERT_NE(quest, nullptr);
    const CQuestDataGetWares* wares = quest->GetGetWares();
    // Checks each product, because the template's 10 for Tools has to disappear once the quest
    // names WaresToGet. Wood is product 1.
    for (int32 good = 0; good < kProductCount; ++good) {
        EXPECT_EQ(wares->GetWaresToGet(good), good == 1 ? 30 : 0) << good;
    }
    ASSERT_EQ(wares->GetItemsToGet().size(), 1u);
    EXPECT_EQ(wares->GetItemsToGet()[0].m_ItemCount, 2);
    EXPECT_EQ(wares->GetSpawnedShip(), 104001);
    EXPECT_TRUE(wares->GetUserChoosesAmount());
    EXPECT_EQ(wares->GetShipDelay(), 3);
    EXPECT_TRUE(wares->GetShipMovesAway());
    EXPECT_EQ(wares->GetShipDamage(), 4);
    const CQuestDataMapQuest* map = quest->GetMapQuest();
    EXPECT_EQ(map->GetMapCount(), 2);
    // Water is product 67. Naming it clears the template's Wood, as the next line shows.
    EXPECT_EQ(map->GetMapProducts(67), 5);
    EXPECT_EQ(map->GetMapProducts(1), 0);
    EXPECT_EQ(map->GetMapDuration(), 6);
    EXPECT_EQ(map->GetMapMessage(), 7);
    EXPECT_EQ(map->GetIslandsWithoutMapCount(), 8);
    EXPECT_EQ(map->GetMappingFailedMessage(), 9);
    EXPECT_EQ(map->GetMapItems(), std::vector<int32>{10});
    EXPECT_EQ(map->GetMapUnit(), 11);
    EXPECT_EQ(map->GetMapInfoLayer(), 77);
    ASSERT_EQ(quest->GetGetShips()->GetShips().size(), 1u);
    EXPECT_EQ(quest->GetGetShips()->GetShips()[0].m_Count, 2);
    const auto& needed = quest->GetNeededWaresQuest()->GetNeededWares();
    ASSERT_EQ(needed.size(), 2u);
    // The first entry names wood itself and so does not use the default product.
    EXPECT_EQ(needed[0].m_Product, 1);
    EXPECT_EQ(needed[0].m_Count, 3);
    // Gems is not a known product, so the entry keeps Tools, number 2, from the item defaults.
    EXPECT_EQ(needed[1].m_Product, 2);

    // Without template or defaults the ware amounts have to start at zero, not at whatever the
    // memory held.
    CQuestDataContainer bare(nullptr, true);
    ReadValues(bare, "<GetWares/>");
    for (int32 good = 0; good < kProductCount; ++good) {
        EXPECT_EQ(bare.GetGetWares()->GetWaresToGet(good), 0);
    }
    EXPECT_TRUE(bare.GetGetWares()->GetItemsToGet().empty());
}

TEST_F(QuestDataGroupsTest, BalancingReadsTablesAndItsItemDefaults)
{
    // Defaults for records of the tables. RewardMoneyAmounts has two layers: its inner
    // ContainerValues gives the money pair 1 to 2, and its Amounts gives a level record whose
    // Normal pair is 50 to 60.
    const std::string containerValues = ContainerValues(
        "<Balancing><RewardAmountModulator><MinPercentage>80</MinPercentage><MaxPercentage>120</MaxPercentage>"
        "</RewardAmountModulator><RewardMoneyAmounts><ContainerValues><Amounts><Min>1</Min><Max>2</Max></Amounts>"
        "</ContainerValues><Amounts><Normal><Min>50</Min><Max>60</Max></Normal></Amounts></RewardMoneyAmounts>"
        "<QuestTypes><QuestLogIcon>900</QuestLogIcon></QuestTypes>"
        "<PlayerCounterNames><Phrase>11</Phrase><Name>12</Name></PlayerCounterNames></Balancing>");
    // The values proper, which name some rows of each table and leave the others to the record
    // defaults. Citizen is named but empty, which is not the same as leaving it out.
    const std::string defaults = DefaultValues(
        "<Balancing><RewardPercentages><A>100</A><B>60</B><Z>1</Z></RewardPercentages>"
        "<RewardAmountModulator><Much><MinPercentage>150</MinPercentage></Much></RewardAmountModulator>"
        "<RewardMoneyAmounts><Peasant><Amounts><Much><Min>2000</Min><Max>4000</Max></Much></Amounts></Peasant>"
        "<Citizen></Citizen></RewardMoneyAmounts>"
        "<QuestTypes><StoryQuest><QuestLogIcon>901</QuestLogIcon></StoryQuest></QuestTypes>"
        "<NativeRewardPriorities><Low><Failed>40</Failed><Few>30</Few><Normal>20</Normal><Many>10</Many></Low>"
        "</NativeRewardPriorities><NativeProductModulator><Many>150</Many></NativeProductModulator>"
        "<QuestTimeModulator>abc</QuestTimeModulator>"
        "<PlayerCounterNames><Gold><Name>13</Name></Gold></PlayerCounterNames>"
        "<WorldSizeTimeModulator><Large>125</Large></WorldSizeTimeModulator>"
        "<OccidentRewardPercentage>50</OccidentRewardPercentage></Balancing>");
    const std::string quest = "<Balancing><RewardPercentages><B>7</B></RewardPercentages>"
                              "<NativeRewardPriorities><Many><Failed>1</Failed></Many></NativeRewardPriorities>"
                              "</Balancing>";
    // Loading has to come first, because it also fills the property definitions read below. The
    // empty Balancing in the template lets the quest's group start from the properties' values.
    const CQuestDataContainer* asset = LoadQuest(quest, containerValues + defaults, "<Balancing/>");
    ASSERT_NE(asset, nullptr);
    // This is the table set of the properties. The quest's own copy is checked separately further
    // down.
    const CQuestDataBalancing* b = m_Quests.GetPropertyDefinitions()->GetBalancing();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetRewardPercentage(0), 100);
    EXPECT_EQ(b->GetRewardPercentage(1), 60);
    // Letters map to positions from A as 0, B as 1 to Z as 6. A letter that is not named has 0.
    EXPECT_EQ(b->GetRewardPercentage(2), 0);
    EXPECT_EQ(b->GetRewardPercentage(6), 1);
    EXPECT_EQ(b->GetRewardAmountModulator(4).m_MinPercentage, 150);
    // Much, index 4, names its minimum alone, so the maximum comes from the record default. Index
    // 3 is not named and takes the default minimum of 80.
    EXPECT_EQ(b->GetRewardAmountModulator(4).m_MaxPercentage, 120);
    EXPECT_EQ(b->GetRewardAmountModulator(3).m_MinPercentage, 80);
    // A named level without "Amounts": seven money pair defaults.
    EXPECT_EQ(b->GetRewardMoneyAmounts(8).m_Amounts[3].m_Min, 1);
    EXPECT_EQ(b->GetRewardMoneyAmounts(8).m_Amounts[3].m_Max, 2);
    // Unnamed levels: the level record default.
    EXPECT_EQ(b->GetRewardMoneyAmounts(10).m_Amounts[3].m_Min, 50);
    // Within the level record default only Normal is named, so the other amounts fall back on the
    // pair default of 1 to 2.
    EXPECT_EQ(b->GetRewardMoneyAmounts(10).m_Amounts[0].m_Max, 2);
    EXPECT_EQ(b->GetRewardMoneyAmounts(7).m_Amounts[4].m_Max, 4000);
    // Peasant is named with Much alone. Its Normal pair is therefore 1 to 2 and not the 50 to 60
    // that an unnamed level would have.
    EXPECT_EQ(b->GetRewardMoneyAmounts(7).m_Amounts[3].m_Min, 1);
    // StoryQuest is type 9 and has its own icon; type 0 gets the default 900.
    EXPECT_EQ(b->GetQuestLogIcon(9), 901);
    EXPECT_EQ(b->GetQuestLogIcon(0), 900);
    EXPECT_EQ(b->GetNativeRewardPriority(0, 0), 40);
    // The first index is the row, Low being 0, and the second the column, with Failed as 0 and
    // Many as 3.
    EXPECT_EQ(b->GetNativeRewardPriority(0, 3), 10);
    // Many is index 2 here and also as a row of the priorities, but 3 as a column, so the same
    // name must be looked up in the table that belongs to it.
    EXPECT_EQ(b->GetNativeProductModulator(2), 150);
    EXPECT_EQ(b->GetNativeProductModulator(0), 0);
    // Text that is not a number reads as 0.
    EXPECT_EQ(b->GetQuestTimeModulator(), 0);
    EXPECT_EQ(b->GetPlayerCounterName(8).m_Phrase, 11);
    // Gold, counter 8, overrides the name, while its phrase stays the default 11. Counter 0 is not
    // named and uses both defaults.
    EXPECT_EQ(b->GetPlayerCounterName(8).m_Name, 13);
    EXPECT_EQ(b->GetPlayerCounterName(0).m_Name, 12);
    EXPECT_EQ(b->GetWorldSizeTimeModulator(2), 125);
    EXPECT_EQ(b->GetOccidentRewardPercentage(), 50);

    // The quest's own group: a named priority resets the others, an absent
    // list keeps the defaults, a named native row changes only that row.
    const CQuestDataBalancing* own = asset->GetBalancing();
    EXPECT_EQ(own->GetRewardPercentage(1), 7);
    // Naming B in the quest cleared A, which is 100 in the properties.
    EXPECT_EQ(own->GetRewardPercentage(0), 0);
    EXPECT_EQ(own->GetQuestLogIcon(9), 901);
    // Row Many, index 2, is the quest's own. Row Low on the next line still has the properties'
    // 40, so this table is replaced row by row and not as a whole.
    EXPECT_EQ(own->GetNativeRewardPriority(2, 0), 1);
    EXPECT_EQ(own->GetNativeRewardPriority(0, 0), 40);
    EXPECT_EQ(own->GetRewardMoneyAmounts(7).m_Amounts[4].m_Max, 4000);

    // Money: Min plus the number modulo the span.
    EXPECT_EQ(b->DrawRewardMoney(7, 4, 41), 2041);
    EXPECT_EQ(b->DrawRewardMoney(7, 4, 18467), 2000 + 18467 % 2000);
    // The pair 1 to 2 has a span of 1, and any number modulo 1 is 0, so the result is the minimum.
    EXPECT_EQ(b->DrawRewardMoney(8, 3, 5), 1);
    // Level 11 lies outside the table and gives 0. An unnamed level inside it would give 50 + 5 %
    // 10 = 55.
    EXPECT_EQ(b->DrawRewardMoney(11, 3, 5), 0);
}

TEST_F(QuestDataGroupsTest, FlagSetsTestAndChangeOneBitAndIgnoreIndexesOutsideTheSet)
{
    CQuestDataContainer container(nullptr, true);
    ReadValues(container, "<Quest><AllowedPlayerTypes>Human</AllowedPlayerTypes></Quest>"
                          "<Preconditions><IntermediateLevelNeeded>IntermediateBeggarLevel</IntermediateLevelNeeded>"
                          "</Preconditions><WinConditions/>");
    CQuestDataQuest* quest = container.GetQuest();
    // Starts from Human, bit 1. Setting 2 and clearing 1 must leave the other bits alone, and
    // index 6 is past the end of the set and changes nothing, so 1u << 2 remains.
    quest->SetAllowedPlayerType(2, true);
    quest->SetAllowedPlayerType(1, false);
    quest->SetAllowedPlayerType(6, true);
    EXPECT_EQ(quest->GetAllowedPlayerTypes(), 1u << 2);
    EXPECT_FALSE(quest->IsAllowedPlayerType(6));
    EXPECT_FALSE(quest->IsAllowedPlayerType(-1));
    quest->SetSpecialFlag(1, true);
    EXPECT_TRUE(quest->HasSpecialFlag(1));
    // This set ends after flag 1, so asking for 2 is out of range and answers false.
    EXPECT_FALSE(quest->HasSpecialFlag(2));

    CQuestDataPreconditions* preconditions = container.GetPreconditions();
    // The set is reached by reference, so the changes made here are seen by the group's own
    // getters below.
    preconditions->GetIntermediateLevelNeededSet().Set(107, true);
    preconditions->GetIntermediateLevelNeededSet().Set(1, false);
    // Index 108 would still fit into the fourth word as bit 12. It must be refused because the
    // limit is the number of members, not the room in the words.
    preconditions->GetIntermediateLevelNeededSet().Set(108, true);
    EXPECT_TRUE(preconditions->HasIntermediateLevelNeeded(107));
    EXPECT_FALSE(preconditions->HasIntermediateLevelNeeded(1));
    EXPECT_FALSE(preconditions->HasIntermediateLevelNeeded(108));
    // Clearing index 1 removed the one bit that was read from the text.
    EXPECT_EQ(preconditions->GetIntermediateLevelNeeded(0), 0u);

    CQuestDataWinConditions* win = container.GetWinConditions();
    win->SetSpecialWincondition(3, true);
    // Index 5 is outside the set and is ignored, so the value stays 1u << 3, which is 8.
    win->SetSpecialWincondition(5, true);
    EXPECT_EQ(win->GetSpecialWinconditions(), 1u << 3);
}
