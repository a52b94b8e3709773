/*
 * Checks how quest definitions are loaded, filed, looked up and replaced, by writing small XML
 * files and reading them back through CQuestDefinitions. A test builds its XML with the string
 * helpers, loads it into the fixture's m_Quests and then compares what the finders return for
 * known GUIDs. The item-default records outlive a single load, so the order of elements in
 * Properties.xml decides some results. A world file or a container member is merged over an
 * earlier base load, and a new base load discards what the world file brought. The last test reads
 * the bundled game configuration and works without the fixture.
 */
#include "tests/data/QuestTestSupport.h"

#include "engine/files/ResourceArchive.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QuestDefinitionsTest : public CQuestFolderTest {
protected:
    // ASSERT_TRUE returns from this helper, not from the test that called it. After a failed load
    // the test goes on, so callers still have to check a pointer before they follow it.
    void Load(const std::string& questFile, const std::string& propertiesBody = "")
    {
        WriteFamily(questFile, propertiesBody);
        ASSERT_TRUE(m_Quests.LoadBase());
    }
};

// "Bare" has no Quest group, so the Reward group decides where the definition is filed. On "Base"
// the same values would make a quest.
std::string RewardAsset(int32 guid) { return QuestAsset(guid, "Bare", "<Reward/>"); }

} // namespace

TEST_F(QuestDefinitionsTest, DefinitionsAreFiledByTheirGroups)
{
    const std::string assets =
        // Standard and Quest (the template's groups): a quest.
        QuestAsset(1, "Base", "") +
        // Standard, Quest and Reward: still a quest.
        QuestAsset(2, "Base", "<Reward><RewardLink>9</RewardLink></Reward>") +
        // Without Quest: by RewardPool first, then Reward.
        QXml("Asset", QXml("BaseAssetGUID", 0) + QXml("Values", "<Standard><GUID>3</GUID></Standard>")) +
        QXml("Asset", "<Template>Pool</Template>" +
                          QXml("Values", "<Standard><GUID>4</GUID></Standard><RewardPool/><Reward/>")) +
        QXml("Asset", "<Template>Pool</Template>" + QXml("Values", "<Standard><GUID>5</GUID></Standard><Reward/>")) +
        // Neither pool nor reward nor quest, or without Standard, or without Values: dropped.
        QXml("Asset", "<Template>Pool</Template>" + QXml("Values", "<Standard><GUID>6</GUID></Standard>")) +
        QXml("Asset", "<Template>Plain</Template>" + QXml("Values", "<Quest/>")) +
        QXml("Asset", "<Template>Base</Template>") +
        // Unknown template and base: nothing is made.
        QXml("Asset", "<Template>Nobody</Template><BaseAssetGUID>12345</BaseAssetGUID>" +
                          QXml("Values", "<Standard><GUID>8</GUID></Standard><Quest/>"));
    // This must come before the templates are written below: WriteFamily writes a Templates.xml of
    // its own and would overwrite "Pool" and "Plain".
    WriteFamily(QuestFile(assets, 700, 2));
    // "Pool" lies inside a Group element, so definitions 4 and 5 are found only if templates are
    // also collected from nested groups. "Plain" leaves out Standard on purpose, to give a quest
    // that has no GUID.
    Write("data/config/questconfig/Templates.xml",
          "<Templates><Template><Name>Base</Name><Properties><Standard/><Quest/></Properties></Template>"
          "<Group><Template><Name>Pool</Name><Properties><Standard/></Properties></Template></Group>"
          "<Template><Name>Plain</Name><Properties><Quest/></Properties></Template></Templates>");
    ASSERT_TRUE(m_Quests.LoadBase());

    const CQuestGroup* group = m_Quests.FindGroup(700);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupType(), 2);
    EXPECT_TRUE(group->IsGroupTypeTwo());
    EXPECT_TRUE(group->IsNotGroupTypeThree());
    // Quests 1 and 2, keyed by GUID. The pool and reward definitions sit in the same XML group but
    // are not counted among its quests.
    ASSERT_EQ(group->GetQuests().size(), 2u);
    EXPECT_EQ(group->GetQuests().begin()->first, 1);
    // Definition 2 has a Reward group and is a quest all the same: the quest keeps its reward
    // data, and the reward list does not get a second entry for it.
    EXPECT_NE(m_Quests.FindByGUID(2)->GetReward(), nullptr);
    EXPECT_EQ(m_Quests.FindRewardDefinition(2), nullptr);
    // Definition 3 names base 0 and no template, and no definition has GUID 0, so there is nothing
    // to build it on.
    EXPECT_EQ(m_Quests.FindByGUID(3), nullptr);
    EXPECT_NE(m_Quests.FindRewardPoolDefinition(4), nullptr);
    EXPECT_EQ(m_Quests.FindRewardDefinition(4), nullptr);
    // FindByGUID does not look among the reward pools. Definition 4 exists, but only
    // FindRewardPoolDefinition returns it.
    EXPECT_EQ(m_Quests.FindByGUID(4), nullptr);
    EXPECT_NE(m_Quests.FindRewardDefinition(5), nullptr);
    // Rewards are within reach of FindByGUID, which returns the same object as the reward finder
    // and not a copy.
    EXPECT_EQ(m_Quests.FindByGUID(5), m_Quests.FindRewardDefinition(5));
    EXPECT_EQ(m_Quests.FindByGUID(6), nullptr);
    EXPECT_EQ(m_Quests.FindRewardPoolDefinition(6), nullptr);
    EXPECT_EQ(m_Quests.FindByGUID(8), nullptr);
    // The definitions without a Standard group or without Values must not end up under GUID 0.
    EXPECT_EQ(m_Quests.FindByGUID(0), nullptr);
    // The totals catch strays that the lookups by GUID would miss: one group, pool 4 and reward 5.
    EXPECT_EQ(m_Quests.GetGroups().size(), 1u);
    EXPECT_EQ(m_Quests.GetRewardPoolDefinitions().size(), 1u);
    EXPECT_EQ(m_Quests.GetRewardDefinitions().size(), 1u);
}

TEST_F(QuestDefinitionsTest, BaseDefinitionsComeFromEarlierQuestsRewardsAndPools)
{
    // Quest 2 lies in another group than its base, quest 1, which works because 1 is read first.
    // The third group has neither a GUID nor an enclosing group, so its quests go to group 0.
    Load(QXml("AssetList",
              QXml("Groups",
                   QXml("Group", "<GUID>10</GUID><GroupType>3</GroupType>" +
                                     QXml("Assets", QuestAsset(1, "Base", "<Quest><MaxCallCount>4</MaxCallCount>"
                                                                          "</Quest>"))) +
                       // A group without a GUID of its own files into the enclosing one.
                       QXml("Group", "<GUID>20</GUID>" +
                                         QXml("Groups", QXml("Group", "<Name>inner</Name>" +
                                                                          QXml("Assets", QuestAsset(2, "", "", 1))))) +
                       QXml("Group", QXml("Assets", QuestAsset(3, "Base", "<RewardPool/>") +
                                                        QuestAsset(4, "", "", 3) + QuestAsset(5, "", "<Quest/>", 3))))));
    ASSERT_NE(m_Quests.FindGroup(10), nullptr);
    EXPECT_FALSE(m_Quests.FindGroup(10)->IsNotGroupTypeThree());
    const CQuestGroup* inner = m_Quests.FindGroup(20);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetQuests().count(2), 1u);
    const CQuestDataContainer* built = m_Quests.FindByGUID(2);
    // The base is linked by pointer. Quest 2 has no Quest group in its own values, so the call
    // count of 4 checked next can come only from quest 1.
    EXPECT_EQ(built->GetDefaults(), m_Quests.FindByGUID(1));
    EXPECT_EQ(built->GetQuest()->GetMaxCallCount(), 4);
    // 3 is a quest (Quest from the template wins over RewardPool); quests on it are found by FindByGUID.
    EXPECT_NE(m_Quests.FindByGUID(3), nullptr);
    EXPECT_NE(m_Quests.FindByGUID(4), nullptr);
    // Quests 3, 4 and 5. Definition 4 names no Quest group but takes it from its base 3, so it
    // counts as a quest as well.
    EXPECT_EQ(m_Quests.FindGroup(0)->GetQuests().size(), 3u);
}

TEST_F(QuestDefinitionsTest, ARewardPoolServesAsBaseDefinition)
{
    // The three files are written by hand because neither template of WriteFamily has a RewardPool
    // group without a Quest group, and Quest would win.
    Write("data/config/questconfig/Templates.xml",
          "<Templates><Template><Name>Pool</Name><Properties><Standard/><RewardPool/></Properties></Template>"
          "</Templates>");
    Write("data/config/questconfig/Properties.xml", "<Properties/>");
    Write("data/config/questconfig/Quests.xml",
          QuestFile(QuestAsset(1, "Pool", "<RewardPool><Items><Peasant><Items><Item><Item>5</Item></Item></Items>"
                                          "</Peasant></Items></RewardPool>") +
                    QuestAsset(2, "", "", 1)));
    ASSERT_TRUE(m_Quests.LoadBase());
    // Definition 2 gives nothing but its GUID. That it is filed as a pool shows that groups taken
    // from the base count when the kind is chosen.
    const CQuestDataContainer* derived = m_Quests.FindRewardPoolDefinition(2);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->GetDefaults(), m_Quests.FindRewardPoolDefinition(1));
    // The item listed under "Peasant" in definition 1 comes back for 7, through definition 2,
    // which lists no items itself.
    ASSERT_EQ(derived->GetRewardPool()->GetItems(7).size(), 1u);
    EXPECT_EQ(derived->GetRewardPool()->GetItems(7)[0].m_Item, 5);
}

TEST_F(QuestDefinitionsTest, ItemDefaultsShapeDefaultValuesOnlyWhenTheyComeFirst)
{
    // This sets the record for an item of DisabledQuests to 99. The empty Item in defaultValues
    // below takes whatever the record holds at the moment it is read, so swapping the two strings
    // changes the result.
    const std::string containerValues =
        ContainerValues("<Quest><DisabledQuests><Quest>99</Quest></DisabledQuests></Quest>");
    const std::string defaultValues = DefaultValues("<Quest><DisabledQuests><Item/></DisabledQuests></Quest>");
    const std::string quest = "<Quest><ActivatedQuests><Item/></ActivatedQuests></Quest>";

    // The records come first here, so the empty Item in "DefaultValues" becomes 99.
    const CQuestDataContainer* first = LoadQuest(quest, containerValues + defaultValues,
                                                 "<Quest><DisabledQuestGroups><Item/></DisabledQuestGroups></Quest>");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_Quests.GetPropertyDefinitions()->GetQuest()->GetDisabledQuests(), std::vector<int32>{99});

    const CQuestDataContainer* second = LoadQuest(quest, defaultValues + containerValues);
    ASSERT_NE(second, nullptr);
    // "DefaultValues" read before the records were set: its item took zero.
    EXPECT_EQ(m_Quests.GetPropertyDefinitions()->GetQuest()->GetDisabledQuests(), std::vector<int32>{0});
    // Definitions read later always see the records: the activated quests
    // take the zero record, and a list named in the quest after the
    // records were set takes them.
    EXPECT_EQ(second->GetQuest()->GetActivatedQuests(), std::vector<int32>{0});
    // The properties are in the same order as in the second load, yet the quest gets 99:
    // Quests.xml is read after the whole of Properties.xml, when the record is already set.
    const CQuestDataContainer* third = LoadQuest("<Quest><DisabledQuests><Item/></DisabledQuests></Quest>",
                                                 defaultValues + containerValues);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetQuest()->GetDisabledQuests(), std::vector<int32>{99});

    // Records are cleared when a properties file is read anew.
    const CQuestDataContainer* fourth = LoadQuest("<Quest><DisabledQuests><Item/></DisabledQuests></Quest>",
                                                  defaultValues);
    ASSERT_NE(fourth, nullptr);
    // The third load left 99 in the process-wide record. Zero here proves that reading
    // Properties.xml cleared it, since this file sets no record.
    EXPECT_EQ(fourth->GetQuest()->GetDisabledQuests(), std::vector<int32>{0});
}

TEST_F(QuestDefinitionsTest, AFollowUpThatNamesTheQuestItselfStaysInTheData)
{
    // LoadQuest gives the quest GUID 1, so the first follow-up points back at the quest. The
    // second names GUID 2, which this file does not define. Both stay, in file order; code that
    // follows these links must expect a quest to name itself.
    const CQuestDataContainer* quest = LoadQuest(
        "<FollowUpQuest><FollowUpQuests><Item><FollowUpQuest>1</FollowUpQuest><FollowUpQuestTime>500"
        "</FollowUpQuestTime></Item><Item><FollowUpQuest>2</FollowUpQuest></Item></FollowUpQuests></FollowUpQuest>");
    ASSERT_NE(quest, nullptr);
    const auto& followUps = quest->GetFollowUpQuest()->GetFollowUpQuests();
    ASSERT_EQ(followUps.size(), 2u);
    EXPECT_EQ(followUps[0].m_FollowUpQuest, 1);
    EXPECT_EQ(followUps[0].m_FollowUpQuestTime, 500);
    EXPECT_EQ(followUps[1].m_FollowUpQuest, 2);
}

TEST_F(QuestDefinitionsTest, AWorldsQuestFileReplacesQuestsOfTheSameGUID)
{
    Load(QuestFile(QuestAsset(1, "Base", "<Quest><MaxCallCount>1</MaxCallCount></Quest>") + RewardAsset(50), 500) +
         "");
    // The pointer is kept across the world load on purpose, to show below that the replaced quest
    // still exists and keeps its values.
    const CQuestDataContainer* before = m_Quests.FindByGUID(1);
    ASSERT_NE(before, nullptr);
    // The world's quest 1 names GUID 1 as its base. At that point 1 is still the quest from the
    // base file, so the new quest is built on the one it replaces.
    Write("worlds/Sea_Quests.xml",
          "<Groups><Group><GUID>600</GUID><Assets>" +
              QuestAsset(1, "", "<Quest><MaxCallCount>2</MaxCallCount></Quest>", 1) +
              QuestAsset(2, "Base", "") + RewardAsset(50) + "</Assets></Group></Groups>");
    // The quest file is found from the world's path: "worlds/Sea.www" leads to
    // "worlds/Sea_Quests.xml".
    EXPECT_TRUE(m_Quests.LoadBesideWorldFile(Wide("worlds/Sea.www").c_str()));
    const CQuestDataContainer* after = m_Quests.FindByGUID(1);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetQuest()->GetMaxCallCount(), 2);
    // The replaced quest is gone from its old group but still valid as the new one's base.
    EXPECT_EQ(m_Quests.FindGroup(500)->GetQuests().count(1), 0u);
    EXPECT_EQ(m_Quests.FindGroup(600)->GetQuests().count(1), 1u);
    EXPECT_EQ(after->GetDefaults(), before);
    EXPECT_EQ(before->GetQuest()->GetMaxCallCount(), 1);
    EXPECT_NE(m_Quests.FindByGUID(2), nullptr);
    // Reward 50 is in both files. The later one takes the place of the earlier, so the count stays
    // at one.
    EXPECT_EQ(m_Quests.GetRewardDefinitions().size(), 1u);

    // There is no "worlds/Land_Quests.xml", and that is reported as false.
    EXPECT_FALSE(m_Quests.LoadBesideWorldFile(Wide("worlds/Land.www").c_str()));
    // A world file in "AssetList" form is read as well.
    Write("worlds/Bay_Quests.xml", QuestFile(QuestAsset(3, "Base", ""), 600));
    EXPECT_TRUE(m_Quests.LoadBesideWorldFile(Wide("worlds/Bay.www").c_str()));
    EXPECT_NE(m_Quests.FindByGUID(3), nullptr);

    // A base reload forgets the world's quests.
    ASSERT_TRUE(m_Quests.LoadBase());
    EXPECT_EQ(m_Quests.FindByGUID(2), nullptr);
    // The count is 1 again, from Quests.xml, after the world had made it 2. The pointers taken
    // before this reload are not used any more.
    EXPECT_EQ(m_Quests.FindByGUID(1)->GetQuest()->GetMaxCallCount(), 1);
}

TEST_F(QuestDefinitionsTest, AScenariosQuestsComeFromItsContainer)
{
    Load(QuestFile(QuestAsset(1, "Base", "")));
    // The container member has the same "AssetList" form as Quests.xml.
    const std::string member = QuestFile(QuestAsset(7, "Base", "<Quest><QuestType>StoryQuest</QuestType></Quest>"), 800);
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.AddMember(u"Quests.xml", reinterpret_cast<const BYTE*>(member.data()),
                                 static_cast<uint32>(member.size()), 0, false));
    ASSERT_TRUE(writer.Save(Absolute("scenario.zqu"), false));
    EXPECT_TRUE(m_Quests.LoadFromContainer(Wide(Absolute("scenario.zqu")).c_str(), u"Quests.xml"));
    ASSERT_NE(m_Quests.FindByGUID(7), nullptr);
    // The name "StoryQuest" is turned into the number 9 on reading.
    EXPECT_EQ(m_Quests.FindByGUID(7)->GetQuest()->GetQuestType(), 9);
    // Quest 1 from the base load is still there: the container adds to what is loaded and does not
    // clear it.
    EXPECT_NE(m_Quests.FindByGUID(1), nullptr);
    // A missing member and a missing container both give false.
    EXPECT_FALSE(m_Quests.LoadFromContainer(Wide(Absolute("scenario.zqu")).c_str(), u"Other.xml"));
    EXPECT_FALSE(m_Quests.LoadFromContainer(Wide(Absolute("missing.zqu")).c_str(), u"Quests.xml"));
}

TEST_F(QuestDefinitionsTest, BaseLoadFailsWithoutItsFiles)
{
    // The test has written no files yet.
    EXPECT_FALSE(m_Quests.LoadBase());
    WriteFamily("<Groups/>");
    // "Quests.xml" without "AssetList".
    EXPECT_FALSE(m_Quests.LoadBase());
    WriteFamily(QuestFile(QuestAsset(1, "Base", "")));
    Remove("data/config/questconfig/Templates.xml");
    EXPECT_FALSE(m_Quests.LoadBase());
    // Quests.xml is good this time, but without templates the load fails and quest 1 is not filed.
    EXPECT_EQ(m_Quests.FindByGUID(1), nullptr);
}

TEST_F(QuestDefinitionsTest, TheGlobalInstanceIsTheFirstOne)
{
    ASSERT_NE(GetQuestDefinitions(), nullptr);
    // The fixture makes a CQuestDefinitions of its own for a test. That must not take over the
    // global instance, which was there before it.
    EXPECT_NE(GetQuestDefinitions(), &m_Quests);
    EXPECT_EQ(GetQuestDefinitions(), CQuestDefinitions::GetInstance());
}

#ifdef QUOR_GAME_DIR
TEST(QuestBundledTest, BundledQuestConfigLoads)
{
    // Entering the copy changes the working directory of the whole process, so the old one is kept
    // to go back to.
    const std::filesystem::path old = std::filesystem::current_path();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    // There is no fixture here to clear the records, so the test does it before loading and again
    // at its end.
    ResetQuestItemDefaults();
    CQuestDefinitions quests;
    const bool loaded = quests.LoadBase();
    // The directory is restored before the result is checked, because a failing ASSERT_TRUE leaves
    // the test at once and later tests would run in the wrong folder.
    std::filesystem::current_path(old);
    ASSERT_TRUE(loaded);

    const CQuestGroup* group = quests.FindGroup(200500);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetQuests().size(), 2u);
    const CQuestDataContainer* settlement = quests.FindByGUID(200001);
    ASSERT_NE(settlement, nullptr);
    EXPECT_TRUE(settlement->GetQuest()->GetEnabled());
    EXPECT_TRUE(settlement->GetQuest()->IsAllowedPlayerType(1));
    EXPECT_EQ(settlement->GetPreconditions()->GetMinPlayerLevel(), 7);
    EXPECT_EQ(settlement->GetBuildObjects()->GetBuildObjectGUID(), 102001);
    ASSERT_EQ(settlement->GetPreconditions()->GetNeededObjects().size(), 1u);
    EXPECT_EQ(settlement->GetPreconditions()->GetNeededObjects()[0].m_Min, 1);
    ASSERT_EQ(settlement->GetFollowUpQuest()->GetFollowUpQuests().size(), 1u);
    // The follow-up names 200002, the delivery quest looked up next.
    EXPECT_EQ(settlement->GetFollowUpQuest()->GetFollowUpQuests()[0].m_FollowUpQuest, 200002);

    const CQuestDataContainer* delivery = quests.FindByGUID(200002);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->GetGetWares()->GetWaresToGet(1), 30);
    EXPECT_EQ(delivery->GetTime()->GetMaxTime(), 1200000);
    // From here the test follows the links in the data: the quest's reward link, that reward's
    // first variation, its first choice and the pool named there. A GUID that leads nowhere breaks
    // the chain at the next check.
    const int32 link = delivery->GetReward()->GetRewardLink();
    const CQuestDataContainer* reward = quests.FindByGUID(link);
    ASSERT_NE(reward, nullptr);
    const auto& choices = reward->GetReward()->GetRewardVariations().at(0).m_RewardChoices;
    ASSERT_EQ(choices.size(), 2u);
    // at() throws when the entry is missing, which fails the test. The plain index on the next
    // line relies on this having passed.
    const int32 poolGUID = choices[0].m_Pools.at(0).m_RewardPool;
    EXPECT_EQ(choices[0].m_Pools[0].m_Amount, 3);

    // Pools need their own finder, since FindByGUID does not return them.
    const CQuestDataContainer* pool = quests.FindRewardPoolDefinition(poolGUID);
    ASSERT_NE(pool, nullptr);
    const CQuestDataBalancing& balancing = *quests.GetPropertyDefinitions()->GetBalancing();
    SQuestPoolDraw draw;
    // The draw function returns 41 on each call, so the outcome does not vary from run to run.
    int32 next = 41;
    ASSERT_TRUE(pool->GetRewardPool()->Draw(8, 3, balancing, [&next]() { return next; }, nullptr, draw));
    EXPECT_NE(draw.m_Kind, QUEST_POOL_DRAW_NONE);
    EXPECT_GT(balancing.DrawRewardMoney(7, 3, 41), 0);
    ResetQuestItemDefaults();
}
#endif
