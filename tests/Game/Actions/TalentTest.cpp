// Talent trees of a player of nation 0 over a definitions file of the
// test's own: building the trees, the tree-side and player-side
// preconditions, upgrades (with a passive level's action), uses with their
// costs and cooldown, and the saved form read into freshly built trees.

#include "Game/Actions/GameActionFactory.h"
#include "Game/EventManager.h"
#include "Game/Talents/TalentManager.h"
#include "tests/Game/PlayerTestSupport.h"
#include "tests/platform/ScopedGameFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

// Wraps one level's GUID and its other elements into a Talent asset. The text in more is inserted
// unescaped beside Standard, so callers must pass complete, balanced elements such as the result
// of Pre.
std::string Talent(int32 guid, const std::string& more)
{
    return "<Asset><Template>Talent</Template><Values><Standard><GUID>" + std::to_string(guid) + "</GUID></Standard>" +
           more + "</Values></Asset>";
}
// The assets of one column become the successive levels of a single talent: Talent(1) followed by
// Talent(2) is one talent with two levels, not two talents. The group names carry no position;
// that comes from the order in the file.
std::string Column(const std::string& assets) { return "<Group><Name>C</Name><Assets>" + assets + "</Assets></Group>"; }
// The row's place in its tree gives the first number of a position and the column's place in the
// row the second, so the second column of the first row is (0, 1).
std::string Row(const std::string& columns) { return "<Group><Name>R</Name><Groups>" + columns + "</Groups></Group>"; }
std::string Tree(const std::string& rows) { return "<Group><Name>T</Name><Groups>" + rows + "</Groups></Group>"; }
std::string Pre(const std::string& keys) { return "<Preconditions>" + keys + "</Preconditions>"; }
std::string Cost(int32 honour) { return "<UnlockHonorCost>" + std::to_string(honour) + "</UnlockHonorCost>"; }

// Tree 0: a talent of two levels (1, 2) at (0, 0); a one-level talent 3 at
// (0, 1) that needs level 1 reached; the specialisation talent 4 at (1, 0)
// with invested-honour and upgrade-count conditions; a passive level 5
// with an upgrade action at (1, 1). Tree 1: the active talent 10 with a
// cooldown and use costs, and 11 with a resident condition.
std::string TalentFeatures(int32 cooldown)
{
    // Marks a level as active and gives it an upgrade action as well. A use costs 100 of resource
    // 0 and 5 of resource 1; the cooldown is in milliseconds of game time.
    const std::string active = "<ActiveTalent><Duration>0</Duration><TalentCooldown>" + std::to_string(cooldown) +
                               "</TalentCooldown><UseMoneyCost>100</UseMoneyCost><UseHonorCost>5</UseHonorCost>"
                               "</ActiveTalent><GameAction><ActionType>Upgrade</ActionType></GameAction>";
    // The numbers are chosen so that talent 4 opens only after both levels of the first talent:
    // one upgrade gives 50 honour and a count of 1, short of 60 and 2, while both give 80 and 2.
    const std::string tree0 =
        Tree(Row(Column(Talent(1, Pre(Cost(50))) + Talent(2, Pre(Cost(30)))) +
                 Column(Talent(3, Pre(Cost(10) + "<UnlockedTalents><Item><TalentGUID>1</TalentGUID></Item>"
                                                 "</UnlockedTalents>")))) +
             Row(Column(Talent(4, Pre(Cost(0) + "<InvestedHonorInTree>60</InvestedHonorInTree>"
                                                "<UnlockedLevelsInTree>2</UnlockedLevelsInTree>") +
                                     "<Talent><SpecializationTalent>1</SpecializationTalent></Talent>")) +
                 Column(Talent(5, Pre(Cost(5)) + "<GameAction><ActionType>Upgrade</ActionType></GameAction>"))));
    const std::string tree1 = Tree(Row(Column(Talent(10, Pre(Cost(0)) + active)) +
                                       Column(Talent(11, Pre(Cost(0) + "<MinResidentLevel>Beggar_on_street"
                                                                       "</MinResidentLevel>")))));
    return "<AssetList><Groups><Group><Name>Talents</Name><Groups>" + tree0 + tree1 +
           "</Groups></Group></Groups></AssetList>";
}

// Gives each test the bundled game with talent definitions it can swap. The definitions sit in a
// singleton and the trees in player 0, so a test has to call Build before it looks up talents with
// At.
class TalentTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The tests replace the bundled features file.
        m_Files = std::make_unique<QuorTest::CScopedGameFiles>(
            std::initializer_list<std::filesystem::path> {"data/config/features/Features.xml"});
    }
    void TearDown() override
    {
        // The factory is shared by all tests, and actions started by upgrades or uses stay in it.
        // Left there, they would break the passive level test, which requires an empty factory at
        // its start.
        GetGameActionFactory().Clear();
        // The next test reads the bundled features again.
        m_Files.reset();
        // The base class is torn down last, after the scoped file has been released, which is the
        // reverse of the order in SetUp.
        CBundledGameTest::TearDown();
    }
    // Replaces the features with the test's file and builds player 0's trees.
    CTalentManager& Build(const std::string& features)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream still open at the Load below could leave the definitions partly unwritten.
        std::ofstream("data/config/features/Features.xml", std::ios::binary) << features;
        // EXPECT is needed here because the fatal ASSERT macros only work in functions that return
        // void.
        EXPECT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        CPlayer* player = Player(0);
        // Init builds the trees from the definitions just loaded, so it must follow Load. The
        // returned reference is the player's own manager, which means changes made through At show
        // up in it.
        player->m_TalentManager.Init(player);
        return player->m_TalentManager;
    }
    std::unique_ptr<QuorTest::CScopedGameFiles> m_Files;

    // Finds the talent by the GUID of any of its levels, so At(1) and At(2) are the same object.
    // An unknown GUID fails the expectation and yields a shared static talent, which lets the test
    // go on without dereferencing null.
    CTalent& At(int32 guid)
    {
        CTalent* talent = Player(0)->m_TalentManager.FindTalentByGUID(guid);
        EXPECT_NE(talent, nullptr) << guid;
        static CTalent s_None;
        return talent ? *talent : s_None;
    }
};

} // namespace

TEST_F(TalentTest, ADefinitionsFileWithoutTalentsGivesNoTrees)
{
    // The file is well formed and has a group, but none named Talents, so the manager has to cope
    // with missing talent data rather than a failed load.
    Build("<AssetList><Groups><Group><Name>Items</Name></Group></Groups></AssetList>");
    CTalentManager manager;
    manager.Init(Player(0));
    // Definitions read again keep their tree objects, emptied.
    for (const CTalentTree& tree : manager.GetTrees())
        EXPECT_TRUE(tree.GetTalents().empty());
    // Both calls walk whatever trees exist and must do nothing when these hold no talents; the
    // honour sum then stays 0 and a lookup gives null.
    manager.UpdateAvailability();
    manager.UpgradeAll();
    EXPECT_EQ(manager.GetTotalInvestedHonor(), 0);
    EXPECT_EQ(manager.FindTalentByGUID(1), nullptr);
}

TEST_F(TalentTest, TreesArePositionsInFileOrderWithTheLastSpecialisationTalent)
{
    CTalentManager& manager = Build(TalentFeatures(0));
    ASSERT_EQ(manager.GetTrees().size(), 2u);
    const CTalentTree& tree = manager.GetTrees()[0];
    EXPECT_EQ(tree.m_TreeIndex, 0);
    EXPECT_EQ(manager.GetTrees()[1].m_TreeIndex, 1);
    ASSERT_EQ(tree.GetTalents().size(), 4u);
    EXPECT_NE(tree.FindTalent({0, 1}), nullptr);
    EXPECT_EQ(tree.FindTalentByGUID(2), tree.FindTalent({0, 0})) << "every level points at its talent";
    EXPECT_EQ(tree.m_SpecialTalent, (CTalentTree::Position {1, 0}));
    EXPECT_EQ(manager.FindTalentByGUID(10)->GetTree(), &manager.GetTrees()[1]);
    // m_Level is the zero-based index of the reached level, with -1 for none. A fresh talent is
    // also locked, even one without tree conditions, until UpdateAvailability has run.
    EXPECT_EQ(At(1).m_Level, -1);
    EXPECT_TRUE(At(1).m_NextLevelLocked);
}

TEST_F(TalentTest, UpgradesLevelUpInvestHonourAndARequirementIsMetByAHigherLevel)
{
    CTalentManager& manager = Build(TalentFeatures(0));
    CTalentTree& tree = manager.GetTrees()[0];
    // Talent 3 needs level 1 of the first talent.
    EXPECT_FALSE(At(3).CheckTreePreconditions());
    // The first call moves the level from -1 to 0 and the second from 0 to 1, the last level of
    // this talent, so a third call has nothing left to reach and returns false.
    ASSERT_TRUE(At(1).Upgrade());
    ASSERT_TRUE(At(1).Upgrade());
    EXPECT_FALSE(At(1).Upgrade()) << "complete after its two levels";
    EXPECT_EQ(At(1).m_Level, 1);
    EXPECT_TRUE(At(1).HasReachedLevel(1)) << "level 2 reached still counts for level 1";
    EXPECT_TRUE(At(1).m_NextLevelLocked) << "a complete talent is locked again";
    EXPECT_TRUE(At(3).CheckTreePreconditions());
    // The costs of both levels add up, 50 + 30 = 80, and the refused third upgrade adds neither
    // honour nor count.
    EXPECT_EQ(tree.m_InvestedHonor, 80);
    EXPECT_EQ(tree.m_UpgradeCount, 2);
    // A one-level talent is complete after one upgrade.
    ASSERT_TRUE(At(3).Upgrade());
    EXPECT_TRUE(At(3).IsComplete());
    EXPECT_TRUE(At(3).m_NextLevelLocked);
    // The specialisation talent: invested honour and upgrade count reached.
    EXPECT_TRUE(At(4).CheckTreePreconditions());
    // -1 means that no tree is specialised yet. Upgrading the specialisation talent stores the
    // index of its tree, here 0; the earlier upgrades in the same tree leave the value alone.
    EXPECT_EQ(manager.m_SpecializationTree, -1);
    ASSERT_TRUE(At(4).Upgrade());
    EXPECT_EQ(manager.m_SpecializationTree, 0);
}

TEST_F(TalentTest, HonourIsComparedAsItsWholeValueAndResidentLevelsCount)
{
    Build(TalentFeatures(0));
    CPlayer* player = Player(0);
    // Raw honour is fixed point with 1024 steps to a unit. The comparison drops the fraction, so
    // 51199 counts as 49 and fails a cost of 50, though it is only one step short.
    struct SCase {
        int64 m_RawHonour;
        bool m_Upgradable;
    };
    // Cost 50: 50 passes, 49.99 (raw 51199) and 49 do not.
    const SCase cases[] = {{50 * 1024, true}, {50 * 1024 - 1, false}, {49 * 1024, false}, {51 * 1024, true}};
    for (const SCase& c : cases) {
        player->SetResourceRaw(1, c.m_RawHonour);
        EXPECT_EQ(At(1).CheckPlayerPreconditions(), c.m_Upgradable) << c.m_RawHonour;
    }
    // No residents: the highest level is 0, below "Beggar_on_street".
    EXPECT_FALSE(At(11).CheckPlayerPreconditions());
    EXPECT_TRUE(At(10).CheckPlayerPreconditions());
    // The per-tick availability unlocks, then follows the honour.
    player->SetResource(1, 50);
    // One call refreshes two separate flags: m_NextLevelLocked follows the conditions in the tree,
    // m_Upgradable what the player has. Talent 3 stays locked whatever the honour, as level 1 has
    // not been reached.
    Player(0)->m_TalentManager.UpdateAvailability();
    EXPECT_FALSE(At(1).m_NextLevelLocked);
    EXPECT_TRUE(At(1).m_Upgradable);
    EXPECT_TRUE(At(3).m_NextLevelLocked) << "level 1 of the first talent not reached";
    player->SetResource(1, 10);
    Player(0)->m_TalentManager.UpdateAvailability();
    EXPECT_FALSE(At(1).m_Upgradable);
}

TEST_F(TalentTest, APassiveLevelRunsItsActionOnceAtTheUpgrade)
{
    Build(TalentFeatures(0));
    CGameActionFactory& factory = GetGameActionFactory();
    // An empty factory is the baseline; without it the count of one below would not prove that
    // this upgrade started the action.
    ASSERT_TRUE(factory.GetActiveActions().empty());
    ASSERT_TRUE(At(5).Upgrade());
    ASSERT_EQ(factory.GetActiveActions().size(), 1u);
    EXPECT_GT(At(5).m_LastActionID, 0);
    EXPECT_EQ(factory.GetActiveActions().begin()->second->GetActionType(), GAMEACTION_UPGRADE);
    // An active level's upgrade runs nothing.
    ASSERT_TRUE(At(10).Upgrade());
    // Talent 10 has a GameAction too, so the unchanged count shows that an active level keeps its
    // action for Execute.
    EXPECT_EQ(factory.GetActiveActions().size(), 1u);
}

TEST_F(TalentTest, ActiveUsesPayTheirCostsAndCoolDown)
{
    for (const int32 cooldown : {0, 30000}) {
        // Each pass loads a file with the other cooldown and rebuilds the trees, so talent 10 is
        // back at level -1 and has to be upgraded again before its use.
        Build(TalentFeatures(cooldown));
        CPlayer* player = Player(0);
        ASSERT_TRUE(At(10).Upgrade());
        At(10).m_LastUseTime = 0;
        // Too little money: nothing is paid.
        player->SetResource(0, 99);
        player->SetResource(1, 50);
        // Money is one short of 100 while honour is ample. Both amounts must stay as they were, so
        // every cost has to be checked before the first one is deducted.
        EXPECT_FALSE(At(10).Execute(0)) << cooldown;
        EXPECT_EQ(player->GetResource(0), 99);
        EXPECT_EQ(player->GetResource(1), 50);
        player->SetResource(0, 1000);
        // Moves the clock on so that the time of use differs from 0, the value that stands for no
        // running cooldown.
        AdvanceTime(1000);
        const int32 now = World()->GetGameTime();
        EXPECT_TRUE(At(10).Execute(0)) << cooldown;
        EXPECT_EQ(player->GetResource(0), 900);
        EXPECT_EQ(player->GetResource(1), 45);
        // Only a talent with a cooldown records its time of use. With a cooldown of 0 the field
        // stays 0, and no event is needed to reset it.
        EXPECT_EQ(At(10).m_LastUseTime, cooldown > 0 ? now : 0) << cooldown;
        if (cooldown > 0) {
            // The cooldown event resets it 30 s later.
            AdvanceTime(cooldown - 100);
            // Advancing the clock does not reset the field by itself; the due events have to be
            // run. At 29900 ms after the use nothing is due, and 200 ms later, at 30100, the reset
            // is.
            m_Engine->GetEventManager()->RunTimeEvents(World()->GetGameTime());
            EXPECT_EQ(At(10).m_LastUseTime, now);
            AdvanceTime(200);
            m_Engine->GetEventManager()->RunTimeEvents(World()->GetGameTime());
            EXPECT_EQ(At(10).m_LastUseTime, 0);
        }
        GetGameActionFactory().Clear();
    }
}

TEST_F(TalentTest, TheSavedTreesAreReadIntoTheTreesBuiltFromTheDefinitions)
{
    CTalentManager& manager = Build(TalentFeatures(0));
    ASSERT_TRUE(At(1).Upgrade());
    // These values could not come from the definitions or from one upgrade, so finding them again
    // in a new manager proves that they were read.
    At(1).m_LastUseTime = 1234;
    At(1).m_LastActionID = 7;
    At(3).m_Upgradable = true;
    manager.m_SpecializationTree = 1;
    for (const bool binary : {false, true}) {
        const std::string text = WriteMember("m_TalentManager", manager, binary);
        CTalentManager back;
        // The trees must be built before the read, because saved entries are matched by position
        // to talents that already exist and do not create any.
        back.Init(Player(0));
        ASSERT_TRUE(ReadMember(text, "m_TalentManager", back, binary)) << binary;
        EXPECT_EQ(back.m_SpecializationTree, 1);
        ASSERT_EQ(back.GetTrees().size(), 2u);
        EXPECT_EQ(back.GetTrees()[0].m_InvestedHonor, 50);
        EXPECT_EQ(back.GetTrees()[0].m_UpgradeCount, 1);
        const CTalent* first = back.FindTalentByGUID(1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_Level, 0);
        EXPECT_EQ(first->m_LastUseTime, 1234);
        EXPECT_EQ(first->m_LastActionID, 7);
        EXPECT_TRUE(back.FindTalentByGUID(3)->m_Upgradable);
        // Writing the loaded manager again must give identical text, which also covers saved
        // fields that are not compared one by one above.
        EXPECT_EQ(WriteMember("m_TalentManager", back, binary), text);
    }
    // A saved position that no longer exists is dropped; the others are read.
    std::string text = WriteMember("m_TalentManager", manager, false);
    const std::string position = "<k><pair1>0</pair1>";
    // Without this check a missing key would make the replace below throw, as npos is no valid
    // position.
    ASSERT_NE(text.find(position), std::string::npos);
    // Only the first match changes, the entry at (0, 0), whose row becomes 5. No tree has such a
    // row, yet the read as a whole must still succeed and carry on with the next entry.
    text.replace(text.find(position), position.size(), "<k><pair1>5</pair1>");
    CTalentManager moved;
    moved.Init(Player(0));
    ASSERT_TRUE(ReadMember(text, "m_TalentManager", moved, false));
    EXPECT_EQ(moved.FindTalentByGUID(1)->m_Level, -1) << "its position is gone";
    EXPECT_TRUE(moved.FindTalentByGUID(3)->m_Upgradable);
}
