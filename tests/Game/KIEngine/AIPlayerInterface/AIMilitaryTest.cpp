// The computer player's tactic table on its own: the priority decay and its
// thresholds, the target drop, the arguments, the savegame form with the
// three priority elements, and the wall builder's lists in a savegame.

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace
{

// The player is linked before each test; a second CAIComputer made inside a test gets its own
// LinkComponents call.
class AIMilitaryTest : public ::testing::Test {
protected:
    void SetUp() override { m_Computer.LinkComponents(); }
    CAIMilitary& Military() { return m_Computer.m_Military; }
    // Indexes the table with [], so asking for an unknown unit creates its record; a test for a
    // record's absence has to use count instead.
    std::map<int32, int32>& Priorities(int32 unitId) { return Military().m_AIUnitTactic[unitId].m_PriorityMAP; }
    CAIComputer m_Computer {1};
};

TEST_F(AIMilitaryTest, DecayAddsTheStepAndTheShareOfTheProductAndErasesWhatReachesZero)
{
    // Each priority p becomes p + step + |p * step| / 200 in integer arithmetic: -3000 with step
    // 10 gives -3000 + 10 + 150 = -2840. Entries that reach 0 or more are erased, here 11 and 13.
    Priorities(4) = {{10, -100}, {11, -1}, {12, -3000}, {13, -10}};
    Military().DecayTargetPriorities(4, 10);
    // -100 + 10 + 1000 / 200; -1 + 10 + 0 and -10 + 10 + 0 reach 0 or more.
    const std::map<int32, int32> once {{10, -85}, {12, -2840}};
    EXPECT_EQ(Priorities(4), once);
    Military().DecayTargetPriorities(4, 10);
    // The second pass starts from the decayed values: 850 / 200 truncates to 4, giving -71, and
    // 28400 / 200 is 142, giving -2688.
    const std::map<int32, int32> twice {{10, -85 + 10 + 850 / 200}, {12, -2840 + 10 + 28400 / 200}};
    EXPECT_EQ(Priorities(4), twice);
    // A negative step deepens the penalty: -71 - 10 + 710 / 200.
    Military().DecayTargetPriorities(4, -10);
    // The share stays positive although the step is negative, so the result is -78, not -84.
    EXPECT_EQ(Priorities(4).at(10), -71 - 10 + 3);
}

TEST_F(AIMilitaryTest, TheTargetStaysAtMinus200AndGoesAtMinus201)
{
    // The drop happens inside GetTacticTarget, which also writes -1 into the record. The target is
    // set anew in each round because the -201 round clears it before the round with 0.
    for (const auto& [priority, expected] : {std::pair {-200, 55}, std::pair {-201, -1}, std::pair {0, 55}}) {
        Military().SetTacticTarget(3, 55);
        Priorities(3)[55] = priority;
        EXPECT_EQ(Military().GetTacticTarget(3), expected) << priority;
        EXPECT_EQ(Military().m_AIUnitTactic[3].m_Tactic_TargetHID, expected) << priority;
    }
    // A target without a priority is kept.
    Military().SetTacticTarget(8, 77);
    EXPECT_EQ(Military().GetTacticTarget(8), 77);
}

TEST_F(AIMilitaryTest, APriorityBelowMinus2999IsFrozenAndAMissingOneStartsAtZero)
{
    // -3000 is the first frozen value and -2999 the last that still moves: adding 500 takes it to
    // -2499, while -3000 ignores the same amount.
    Priorities(2) = {{20, -3000}, {21, -2999}};
    Military().AddTargetPriority(2, 20, 500);
    Military().AddTargetPriority(2, 21, 500);
    Military().AddTargetPriority(2, 22, -40);
    EXPECT_EQ(Priorities(2).at(20), -3000);
    EXPECT_EQ(Priorities(2).at(21), -2499);
    EXPECT_EQ(Priorities(2).at(22), -40);
    // No overflow at the edge of the range.
    Priorities(2)[23] = 2147483000;
    // The plain sum 2147485000 lies 1353 above the int32 maximum; the result is held at that
    // maximum instead of wrapping to a negative priority.
    Military().AddTargetPriority(2, 23, 2000);
    EXPECT_EQ(Priorities(2).at(23), 2147483647);
}

TEST_F(AIMilitaryTest, TheTacticStaysZeroWhateverTheArgumentsAndNegativeIdsKeepNoTarget)
{
    Military().SetTacticArguments(6, 3, 9);
    Military().SetTacticArguments(6, 4, 11);
    EXPECT_EQ(Military().GetTactic(6), 0);
    EXPECT_EQ(Military().GetTacticArgument(6), 4);
    EXPECT_EQ(Military().GetTacticArgument2(6), 11);
    // A lookup makes a fresh record: target -1, arguments 0.
    EXPECT_EQ(Military().GetTacticTarget(40), -1);
    EXPECT_EQ(Military().GetTacticArgument(41), 0);
    // A negative unit id is ignored by the setter: not even an empty record appears in the table.
    Military().SetTacticTarget(-1, 99);
    EXPECT_EQ(Military().m_AIUnitTactic.count(-1), 0u);
    Military().RemoveTactic(6);
    EXPECT_EQ(Military().m_AIUnitTactic.count(6), 0u);
    Military().RemoveTactic(123);
}

TEST_F(AIMilitaryTest, TheRecruitmentRadiusWidensByOneUpTo42WithoutAFortressAndGuid0IsDone)
{
    // GUIDs of 0 and below count as done at once: true comes back and the radius keeps its start
    // value 20.
    EXPECT_TRUE(Military().BuildMilitaryUnit(0));
    EXPECT_TRUE(Military().BuildMilitaryUnit(-5));
    EXPECT_EQ(Military().m_MilitaryBuildRadius, 20);
    // No world here: no fortress.
    EXPECT_FALSE(Military().BuildMilitaryUnit(109301));
    EXPECT_EQ(Military().m_MilitaryBuildRadius, 21);
    // Each failed attempt widens the radius by one. From 21, the first 21 calls reach 42 and the
    // other 19 leave it there.
    for (int32 i = 0; i < 40; ++i)
        Military().BuildMilitaryUnit(109301);
    EXPECT_EQ(Military().m_MilitaryBuildRadius, 42);
}

// Runs the writer inside an open "Computer" element, the same frame that LoadInto enters, so a
// test can either serialize a component or compose the elements by hand.
std::string SaveWith(const std::function<void(CInOut&)>& write)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("Computer");
    write(out);
    out.EndElement("Computer");
    return file.Text();
}

// Returns what Serialize returned, so the caller decides how to assert it. The open checks are
// EXPECT_ because ASSERT_ cannot be used in a function that returns a value.
template <typename T>
bool LoadInto(T& component, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    EXPECT_TRUE(in.Open(&stored, true, true, false));
    EXPECT_TRUE(in.BeginElement("Computer"));
    const bool ok = component.Serialize(in);
    in.EndElement("Computer");
    return ok;
}

TEST_F(AIMilitaryTest, ASavedRecordComesBackWithTheUnionOfTheThreeMapsAndZeroArguments)
{
    // A savegame whose three priority elements differ, written by the archive.
    const std::string text = SaveWith([](CInOut& out) {
        out.BeginElement("m_AIUnitTactic");
        int32 key = 17;
        out.SerializeInt("k", key);
        out.BeginElement("v");
        int32 target = 300;
        out.SerializeInt("m_Tactic_TargetHID", target);
        std::map<int32, int32> a {{300, -50}, {301, -7}};
        // Key 301 also stands in the first map with -7. The maps are merged in reading order and
        // the later value wins, so -8 remains.
        std::map<int32, int32> b {{301, -8}, {302, -9}};
        std::map<int32, int32> c {{303, -10}};
        out.SerializeKeyValueMap("m_PriorityMAP", a);
        out.SerializeKeyValueMap("m_TargetPriority", b);
        out.SerializeKeyValueMap("m_MainTargetHID", c);
        int32 tactic = 5;
        out.SerializeInt("m_Tactic", tactic);
        out.EndElement("v");
        out.EndElement("m_AIUnitTactic");
        int32 island = 4;
        out.SerializeInt("m_Strategic_TargetIsland", island);
        bool fort = true;
        out.SerializeBool("m_TryToCreateFort", fort);
        int32 radius = 33;
        out.SerializeInt("m_MilitaryBuildRadius", radius);
        int32 last = 90000;
        out.SerializeInt("m_LastMilitaryUnitBuild", last);
    });
    // Gives unit 17 a record with arguments beforehand; loading has to replace it whole, which the
    // zero arguments below show.
    Military().SetTacticArguments(17, 1, 2);
    ASSERT_TRUE(LoadInto(Military(), text));
    const AIUnitTactic& record = Military().m_AIUnitTactic.at(17);
    const std::map<int32, int32> merged {{300, -50}, {301, -8}, {302, -9}, {303, -10}};
    EXPECT_EQ(record.m_PriorityMAP, merged);
    EXPECT_EQ(record.m_Tactic_TargetHID, 300);
    EXPECT_EQ(record.m_Tactic, 5);
    EXPECT_EQ(record.TacticArgument, 0);
    EXPECT_EQ(record.TacticArgument2, 0);
    EXPECT_EQ(Military().m_Strategic_TargetIsland, 4);
    EXPECT_TRUE(Military().m_TryToCreateFort);
    EXPECT_EQ(Military().m_MilitaryBuildRadius, 33);
    EXPECT_EQ(Military().m_LastMilitaryUnitBuild, 90000);
}

TEST_F(AIMilitaryTest, TheTableRoundTripsInKeyOrderAndMissingMembersKeepTheirDefaults)
{
    Military().AddTargetPriority(9, 100, -300);
    Military().SetTacticTarget(9, 100);
    Military().SetTacticArguments(9, 7, 8);
    Military().AddTargetPriority(2, 50, -1);
    Military().m_MilitaryBuildRadius = 25;
    const std::string text = SaveWith([&](CInOut& out) { Military().Serialize(out); });
    EXPECT_LT(text.find("<k>2</k>"), text.find("<k>9</k>"));
    CAIComputer other(1);
    other.LinkComponents();
    ASSERT_TRUE(LoadInto(other.m_Military, text));
    ASSERT_EQ(other.m_Military.m_AIUnitTactic.size(), 2u);
    EXPECT_EQ(other.m_Military.m_AIUnitTactic.at(9).m_PriorityMAP, Military().m_AIUnitTactic.at(9).m_PriorityMAP);
    EXPECT_EQ(other.m_Military.m_AIUnitTactic.at(9).m_Tactic_TargetHID, 100);
    // The arguments 7 and 8 are not part of the saved form, so the loaded record has its default
    // 0.
    EXPECT_EQ(other.m_Military.GetTacticArgument(9), 0);
    EXPECT_EQ(other.m_Military.m_MilitaryBuildRadius, 25);

    // An empty "Computer" element loads successfully: members absent from the text keep the values
    // of a fresh object, 20 and -1 here.
    CAIComputer empty(1);
    empty.LinkComponents();
    ASSERT_TRUE(LoadInto(empty.m_Military, SaveWith([](CInOut&) {})));
    EXPECT_TRUE(empty.m_Military.m_AIUnitTactic.empty());
    EXPECT_EQ(empty.m_Military.m_MilitaryBuildRadius, 20);
    EXPECT_EQ(empty.m_Military.m_Strategic_TargetIsland, -1);
}

TEST_F(AIMilitaryTest, TheWallListsRoundTripAndTheCurrentGuidIsReset)
{
    CAIWallBuilder& walls = m_Computer.m_WallBuilder;
    walls.m_WallTileList = {POINT {3, 4}, POINT {5, 6}};
    walls.m_CurrentWallTileList = {POINT {7, 8}};
    walls.m_DeletedWallTileList = {POINT {-1, 2}};
    walls.m_CurrentWallGUID = 39500;
    const std::string text = SaveWith([&](CInOut& out) { walls.Serialize(out); });
    // Serialize resets the current GUID when saving as well, so the builder that was saved has
    // changed too.
    EXPECT_EQ(walls.m_CurrentWallGUID, -1);
    EXPECT_LT(text.find("m_WallTileList"), text.find("m_CurrentWallTileList"));
    EXPECT_LT(text.find("m_CurrentWallTileList"), text.find("m_DeletedWallTileList"));
    CAIComputer other(1);
    other.LinkComponents();
    // Starts from a value other than -1, so the check after loading shows a reset and not just the
    // default.
    other.m_WallBuilder.m_CurrentWallGUID = 39500;
    ASSERT_TRUE(LoadInto(other.m_WallBuilder, text));
    ASSERT_EQ(other.m_WallBuilder.m_WallTileList.size(), 2u);
    EXPECT_EQ(other.m_WallBuilder.m_WallTileList[1].x, 5);
    EXPECT_EQ(other.m_WallBuilder.m_WallTileList[1].y, 6);
    ASSERT_EQ(other.m_WallBuilder.m_DeletedWallTileList.size(), 1u);
    EXPECT_EQ(other.m_WallBuilder.m_DeletedWallTileList[0].x, -1);
    EXPECT_EQ(other.m_WallBuilder.m_CurrentWallTileList.size(), 1u);
    EXPECT_EQ(other.m_WallBuilder.m_CurrentWallGUID, -1);
}

} // namespace
