// The computer player's native table (every id's stack effect, the id form,
// the shared pairs, the bundled interface description), its savegame form
// and its profile defaults without a world.

#include "KIEngineTestSupport.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "csl/CSLDir.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{

// Lies below the arguments on the stack. If it is still there and alone after a call, the row
// popped neither too much nor too little.
constexpr int32 kSentinel = -4242;

// Calls every row twice, with exactly its number of arguments and with an empty stack. The second
// call must succeed too, so no row may count on its arguments being present.
TEST(AIComputerTest, EveryRowPopsExactlyItsCountAndLeavesTheSentinel)
{
    CAIComputer computer(1);
    computer.LinkComponents();
    for (const SAINativeRow& row : GetAINativeTable()) {
        // The braces make a stack with one element, the sentinel. With round brackets the number
        // would be taken as a size.
        CScriptStack stack{kSentinel};
        for (int32 i = 0; i < row.m_PopCount; ++i)
            stack.push_back(0);
        int32 result = -1;
        // The id is printed in hex, the form in which the other tests list it.
        ASSERT_TRUE(computer.CallFunction(nullptr, row.m_Id, stack, row.m_PopCount, &result)) << std::hex << row.m_Id;
        ASSERT_EQ(stack.size(), 1u) << std::hex << row.m_Id;
        EXPECT_EQ(stack.back(), kSentinel) << std::hex << row.m_Id;
        // A short stack pops what is there and nothing below.
        CScriptStack empty;
        int32 cell = -1;
        EXPECT_TRUE(computer.CallFunction(nullptr, row.m_Id, empty, row.m_PopCount, &cell));
        EXPECT_TRUE(empty.empty());
    }
}

// The first two ids belong to the served groups 22 and 26, but their lower 20 bits are 0; the
// others fall outside both groups. A refused call must change nothing, so that the caller still
// finds its arguments.
TEST(AIComputerTest, AnUnknownIdTouchesNeitherStackNorCell)
{
    CAIComputer computer(1);
    for (const int32 id : {0x1600000, 0x1A00000, 0x1FFFFFF, 0x11C7DA7, 0}) {
        CScriptStack stack{kSentinel, 5, 6};
        int32 cell = 77;
        EXPECT_FALSE(computer.CallFunction(nullptr, id, stack, 2, &cell)) << std::hex << id;
        EXPECT_EQ(stack, (CScriptStack{kSentinel, 5, 6}));
        EXPECT_EQ(cell, 77);
    }
}

// The group is the part of the id above the lower 20 bits: 0x1623655 >> 20 is 0x16, or 22, and
// 0x1A5A9D0 gives 0x1A, or 26. The counts per group add up to the total, 214 + 27 = 241.
TEST(AIComputerTest, TheTableHoldsTheIdsOfGroups22And26Once)
{
    std::map<int32, int32> groups;
    std::set<int32> ids;
    for (const SAINativeRow& row : GetAINativeTable()) {
        ++groups[row.m_Id >> 20];
        // The insert reports false for an id that is already in the set, which names the duplicate
        // row at once.
        EXPECT_TRUE(ids.insert(row.m_Id).second) << std::hex << row.m_Id;
        EXPECT_GE(row.m_PopCount, 0);
        EXPECT_LE(row.m_PopCount, 6);
        // Compares addresses, so the lookup must return the row inside this table and not a copy.
        // The loop variable has to be a reference for the same reason.
        EXPECT_EQ(FindAINativeRow(row.m_Id), &row);
    }
    EXPECT_EQ(ids.size(), 241u);
    EXPECT_EQ(groups, (std::map<int32, int32>{{22, 214}, {26, 27}}));
}

// Two ids of a pair must pop the same number of arguments and give the same result. Only the third
// pair answers with a value that the test sets, the main island.
TEST(AIComputerTest, TheFourSharedPairsAnswerAlike)
{
    const std::pair<int32, int32> pairs[] = {
        {0x161156C, 0x168E6D4}, {0x161498B, 0x16E9A95}, {0x16659CD, 0x16A1A2C}, {0x167894C, 0x16A33A1}};
    for (const auto& [first, second] : pairs) {
        ASSERT_NE(FindAINativeRow(first), nullptr);
        ASSERT_NE(FindAINativeRow(second), nullptr);
        EXPECT_EQ(FindAINativeRow(first)->m_PopCount, FindAINativeRow(second)->m_PopCount);
        CAIComputer computer(2);
        computer.LinkComponents();
        // 5 differs from the cell's start value -1 and from the argument 3, so it can only come
        // from this member.
        computer.m_CityPlaner.m_MainIslandID = 5;
        for (const int32 id : {first, second}) {
            // Round brackets give the size here: as many cells as the row pops, each holding 3.
            CScriptStack stack(static_cast<size_t>(FindAINativeRow(id)->m_PopCount), 3);
            int32 cell = -1;
            computer.CallFunction(nullptr, id, stack, 0, &cell);
            // The condition covers both comparisons, since || binds tighter than the question
            // mark. -1 is also what the cell starts with, so it fits a row that writes no result.
            EXPECT_EQ(cell, id == 0x16659CD || id == 0x16A1A2C ? 5 : -1) << std::hex << id;
        }
    }
}

// The description lists functions by the lower 20 bits of the id and keeps the group separately.
// For 0x1623655 the lookup uses 0x23655 and expects the group 22.
TEST(AIComputerTest, TheBundledInterfaceDescriptionHoldsTheTablesIdsAndCounts)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    for (const SAINativeRow& row : GetAINativeTable()) {
        API record;
        ASSERT_TRUE(dir.GetAPIFunction(row.m_Id & 0xFFFFF, record)) << std::hex << row.m_Id;
        EXPECT_EQ(record.pathID, row.m_Id >> 20) << std::hex << row.m_Id;
        EXPECT_EQ(record.Value, row.m_PopCount) << std::hex << row.m_Id;
    }
}

// Rows of the object's own members, p1 on top.
TEST(AIComputerTest, MemberRowsFollowTheirTable)
{
    // One call with its arguments and the expected cell. -1 also stands for rows that leave the
    // cell as it was.
    struct SCase {
        int32 m_Id;
        std::vector<int32> m_Args; // pushed in order; the last is p1
        int32 m_Result;
    };
    // All cases share this object and run in order, as many build on the one before: the lock is
    // taken, queried, released and queried again. Moving a case can change the results after it.
    CAIComputer computer(1);
    computer.LinkComponents();
    // The rows for the main island below compare with 4, so island 4 gives 1 and island 3 gives 0.
    computer.m_CityPlaner.m_MainIslandID = 4;
    const SCase cases[] = {
        {0x1623655, {2, 5}, -1},  // priority of island 2 += 5
        {0x1623655, {2, 3}, -1},  // += 3
        {0x1602A32, {17}, -1},    // ignored public building
        {0x16D0120, {4, 0}, 1},   // main island, flag clear
        {0x16D0120, {4, 1}, 0},   // flag set
        {0x16D0120, {3, 0}, 0},   // another island
        {0x1682B95, {}, -1},      // lock
        {0x16C818F, {}, 0},       // locked
        {0x160EE9A, {}, -1},      // unlock
        {0x16C818F, {}, 1},       // unlocked
        {0x16CBED1, {}, -1},      // try to create a fort
        {0x16B4392, {}, 1},
        {0x16E289C, {}, -1},
        {0x16B4392, {}, 0},
        {0x16F92C9, {}, -1},      // no strategic target island
        {0x1A5A9D0, {-1}, -1},    // no route record at -1
        {0x1A5A9D0, {0}, -1},     // nor at 0 in an empty list
        {0x1A73366, {0}, -1},
        {0x165A955, {}, -1},
        {0x169EB27, {0}, -1},     // no GUID at an index outside the entry
        {0x1602013, {}, 1},       // the farm fields' lock taken
        {0x1602013, {}, 0},       // already taken
        {0x163DC64, {}, -1},      // released
        {0x1602013, {}, 1},
        {0x163299E, {12}, -1},    // special product of the farm builder
        {0x16FA35E, {13}, -1},    // ignored chain product
    };
    for (const SCase& c : cases) {
        CScriptStack stack{kSentinel};
        // Arguments are appended in order, which leaves the last one, p1, on top of the stack.
        stack.insert(stack.end(), c.m_Args.begin(), c.m_Args.end());
        int32 cell = -1;
        ASSERT_TRUE(computer.CallFunction(nullptr, c.m_Id, stack, static_cast<int32>(c.m_Args.size()), &cell));
        EXPECT_EQ(stack, CScriptStack{kSentinel}) << std::hex << c.m_Id;
        EXPECT_EQ(cell, c.m_Result) << std::hex << c.m_Id;
    }
    // The two calls for island 2 add up, 5 + 3 = 8, in a single entry.
    EXPECT_EQ(computer.m_IslandPriority, (std::map<int32, int32>{{2, 8}}));
    EXPECT_EQ(computer.m_IgnorePublicBuilding, std::vector<int32>{17});
    EXPECT_TRUE(computer.m_IsAutomaticBuild);
    EXPECT_EQ(computer.m_FarmBuilder.m_SpecialProducts, std::vector<int32>{12});
    EXPECT_EQ(computer.m_RessourcenManager.m_IgnoreProductionChain, std::vector<int32>{13});
}

// Without a world the player has no profile: every profile row gives its
// default.
TEST(AIComputerTest, ProfileRowsGiveTheirDefaultsWithoutAProfile)
{
    const std::pair<int32, int32> cases[] = {
        {0x1653A53, -1},     {0x169C05B, 100}, {0x16CFA17, 1}, {0x16F9A5A, 1},      {0x162686C, 300000},
        {0x1619D16, 8},      {0x1628C20, 0},   {0x166DCCB, 0}, {0x1AB1743, 0},      {0x163AFDB, 0},
        {0x16C8771, 0},      {0x16D112E, 0},
    };
    // A fresh object without a world or linked components; the rows must cope with both being
    // absent.
    CAIComputer computer(1);
    for (const auto& [id, expected] : cases) {
        CScriptStack stack;
        int32 cell = -1;
        ASSERT_TRUE(computer.CallFunction(nullptr, id, stack, 0, &cell));
        EXPECT_EQ(cell, expected) << std::hex << id;
    }
}

// Writes the object into one element and returns the text. It uses EXPECT because the ASSERT
// macros return without a value and cannot stand in a function that returns a string.
std::string SaveOf(CAIComputer& computer)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("m_AIComputer");
    EXPECT_TRUE(computer.Serialize(out));
    out.EndElement("m_AIComputer");
    return file.Text();
}

// The counterpart of SaveOf; the element name must be the same in both. A failed ASSERT leaves
// only this function, and the caller's own checks run on.
void LoadInto(CAIComputer& computer, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("m_AIComputer"));
    EXPECT_TRUE(computer.Serialize(in));
    in.EndElement("m_AIComputer");
}

// The saved object holds distinctive values, and the loading one is prepared with different ones,
// so that each check shows a real overwrite. Members that describe only the running state are not
// restored but reset.
TEST(AIComputerTest, TheObjectRoundTripsWithItsMembersAndResetsTheTransientState)
{
    CAIComputer computer(3);
    computer.LinkComponents();
    computer.m_ColonizedIslandOrder = {4, 2};
    computer.m_IslandPriority = {{2, 7}, {5, -1}};
    computer.m_GuidIslandMap = {{1000, 2}};
    computer.m_IsAutomaticBuild = false;
    computer.m_AutomaticBuildingList = {101, 102};
    computer.m_Credit[2] = 5000;
    computer.m_IgnoreHIDEraseLst = {9};
    // The same number twice shows that the list keeps its duplicates.
    computer.m_IgnorePublicBuilding = {8, 8};
    computer.m_TakeOverPosition = {CFixedVector3(4096, 0, -8192), CFixedVector3(1, 2, 3)};
    computer.m_Automatic_BuildingCount[4] = 6;
    computer.m_Automatic_BuildingCount[10] = 2;
    computer.m_Automatic_MilitaryBuild = true;
    computer.m_AutomaticStepCount = 55;
    const std::string text = SaveOf(computer);
    // The search text leaves out the closing bracket, so it also matches an element with
    // attributes.
    EXPECT_NE(text.find("<m_ShipGroupManager"), std::string::npos) << text;
    EXPECT_NE(text.find("<m_ShipTaskManager"), std::string::npos);
    EXPECT_NE(text.find("<m_HonourUsage"), std::string::npos);
    EXPECT_EQ(text.find("m_AutomaticStepCount"), std::string::npos);

    // Created for player 0, so the 3 checked below must come from the save.
    CAIComputer loaded(0);
    // These three values are set only to be cleared: after loading the step count is 0, the lock
    // is open and the target island is -1.
    loaded.m_AutomaticStepCount = 12;
    loaded.m_FarmBuilder.m_IsLockedFillFarmFields = true;
    loaded.m_Military.m_Strategic_TargetIsland = 6;
    LoadInto(loaded, text);
    EXPECT_EQ(loaded.m_PlayerID, 3);
    EXPECT_EQ(loaded.m_ColonizedIslandOrder, computer.m_ColonizedIslandOrder);
    EXPECT_EQ(loaded.m_IslandPriority, computer.m_IslandPriority);
    EXPECT_EQ(loaded.m_GuidIslandMap, computer.m_GuidIslandMap);
    EXPECT_FALSE(loaded.m_IsAutomaticBuild);
    EXPECT_EQ(loaded.m_AutomaticBuildingList, computer.m_AutomaticBuildingList);
    EXPECT_EQ(loaded.m_Credit[2], 5000);
    EXPECT_EQ(loaded.m_IgnoreHIDEraseLst, computer.m_IgnoreHIDEraseLst);
    EXPECT_EQ(loaded.m_IgnorePublicBuilding, computer.m_IgnorePublicBuilding);
    ASSERT_EQ(loaded.m_TakeOverPosition.size(), 2u);
    // Compared coordinate by coordinate; the negative z of the first position checks that the sign
    // survives.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.m_TakeOverPosition[i].m_x, computer.m_TakeOverPosition[i].m_x);
        EXPECT_EQ(loaded.m_TakeOverPosition[i].m_y, computer.m_TakeOverPosition[i].m_y);
        EXPECT_EQ(loaded.m_TakeOverPosition[i].m_z, computer.m_TakeOverPosition[i].m_z);
    }
    EXPECT_EQ(loaded.m_Automatic_BuildingCount[4], 6);
    EXPECT_EQ(loaded.m_Automatic_BuildingCount[10], 2);
    EXPECT_TRUE(loaded.m_Automatic_MilitaryBuild);
    EXPECT_EQ(loaded.m_AutomaticStepCount, 0);
    EXPECT_FALSE(loaded.m_FarmBuilder.m_IsLockedFillFarmFields);
    EXPECT_EQ(loaded.m_Military.m_Strategic_TargetIsland, -1);
    // The test never calls LinkComponents on this object, yet its components must name it as their
    // owner and not the saved one.
    EXPECT_EQ(loaded.m_FarmBuilder.GetOwner(), &loaded);
    EXPECT_EQ(loaded.m_HonourUsage.GetOwner(), &loaded);
}

// Cuts one element out of a valid save. Loading must still succeed and leave the member at the
// value it had before, so a save that lacks a member stays readable.
TEST(AIComputerTest, AMissingMemberKeepsItsValue)
{
    CAIComputer computer(3);
    std::string text = SaveOf(computer);
    // The opening tag starts with the bracket directly before the name, so this cannot hit the
    // closing tag.
    const size_t begin = text.find("<m_IsAutomaticBuild");
    ASSERT_NE(begin, std::string::npos) << text;
    const size_t end = text.find("</m_IsAutomaticBuild>", begin);
    ASSERT_NE(end, std::string::npos) << text;
    // The length runs from the opening tag to the end of the closing one; the closing tag's own
    // length has to be added, as find() gives its start.
    text.erase(begin, end + std::string("</m_IsAutomaticBuild>").size() - begin);
    CAIComputer loaded(3);
    loaded.m_IsAutomaticBuild = false;
    LoadInto(loaded, text);
    EXPECT_FALSE(loaded.m_IsAutomaticBuild);
}

// The script interface creates its computer player with the components linked, saves it as a
// nested element and connects the loaded one to itself.
TEST(AIComputerTest, TheScriptInterfaceSavesItsComputerPlayer)
{
    CKIAPI api(4);
    ASSERT_NE(api.GetAIComputer(), nullptr);
    EXPECT_EQ(api.GetAIComputer()->m_FarmBuilder.GetOwner(), api.GetAIComputer());
    api.GetAIComputer()->m_IslandPriority[1] = 9;
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("API");
        ASSERT_TRUE(api.Serialize(out));
        out.EndElement("API");
    }
    EXPECT_NE(file.Text().find("<m_AIComputer"), std::string::npos);
    CTestMemoryFile stored(file.Text());
    // Made without a player number, so the 4 below can only come from the save.
    CKIAPI loaded;
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("API"));
    ASSERT_TRUE(loaded.Serialize(in));
    in.EndElement("API");
    EXPECT_EQ(loaded.GetAIComputer()->m_PlayerID, 4);
    EXPECT_EQ(loaded.GetAIComputer()->m_IslandPriority, (std::map<int32, int32>{{1, 9}}));
    // The owner must be the interface that did the loading; a pointer to the saved one would
    // dangle once that is gone.
    EXPECT_EQ(loaded.GetAIComputer()->GetOwner(), &loaded);
}

} // namespace
