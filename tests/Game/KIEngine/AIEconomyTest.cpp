// The computer player's economy ledger on its own: the building list and
// its priority sort, the chain priority formula, the queue operations that
// need no world, and the savegame forms of the records and the manager.

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The defaults matter to callers: kind 3 is the value a take returns for such an entry, GUID 1
// keeps the list non-empty, and chain -1 means no chain. Island, started flag and chain link keep
// the defaults of the record.
BuildingListEntry Entry(int32 priority, int32 chain = -1, std::vector<int32> guids = {1}, int32 kind = 3)
{
    BuildingListEntry entry;
    entry.m_Kind = kind;
    entry.m_GUIDs = std::move(guids);
    entry.m_Priority = priority;
    entry.m_ChainID = chain;
    return entry;
}

// Reduces a list to its priorities, so that one vector comparison checks both the values and their
// order.
std::vector<int32> Priorities(const std::vector<BuildingListEntry>& entries)
{
    std::vector<int32> values;
    for (const BuildingListEntry& entry : entries)
        values.push_back(entry.m_Priority);
    return values;
}

// Priorities can't show in which order equal entries ended up. Tests give such entries different
// chain ids and compare those.
std::vector<int32> Chains(const std::vector<BuildingListEntry>& entries)
{
    std::vector<int32> values;
    for (const BuildingListEntry& entry : entries)
        values.push_back(entry.m_ChainID);
    return values;
}

// Serialize works in both directions, so the object is taken by non-const reference. The checks
// are EXPECT because the ASSERT macros need a function returning void, and this one returns the
// text.
template <typename T>
std::string Write(const char* element, T& object)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement(element);
    EXPECT_TRUE(object.Serialize(out));
    out.EndElement(element);
    return file.Text();
}

// Reads into an object the caller may have filled beforehand, which is how the tests show that old
// content is replaced. A failing ASSERT leaves only this helper; the calling test runs on.
template <typename T>
void Read(const char* element, T& object, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    // The first flag is what differs from Write: true here for reading, false there for writing.
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement(element));
    EXPECT_TRUE(object.Serialize(in));
    in.EndElement(element);
}

// Kinds 7 and 8 lie between named kinds and still answer NONE, like 0, 15 and negative values. A
// lookup must therefore handle gaps as well as both ends.
TEST(AIEconomyTest, KindsHaveTheirDebugNames)
{
    const std::pair<int32, const char*> cases[] = {
        {1, "PRODUCTIONRES"},    {2, "PRODUCTION2X1"},      {3, "PRODUCTION1F"},    {4, "PRODUCTION1P"},
        {5, "PRODUCTIONPB"},     {6, "PRODUCTIONCOAST"},    {9, "SHIP"},            {10, "SPECIAL BUILDING!"},
        {11, "MILITARY UNIT!"},  {12, "HARBOUR BUILDING"},  {13, "OPTIMIZE PRODUCTION CHAIN"},
        {14, "Nomaden"},         {0, "NONE"},               {7, "NONE"},            {8, "NONE"},
        {15, "NONE"},            {-1, "NONE"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_STREQ(GetBuildingListKindName(kind), name) << kind;
}

TEST(AIEconomyTest, TheSortIsByDescendingPriorityAndKeepsThePendingOrderOfEqualOnes)
{
    CAIBuildingList list;
    list.SortByPriority();
    EXPECT_TRUE(list.m_Sorted.empty());
    // The two entries of priority 900 have chains 1 and 3 and pend in that order, so a stable sort
    // gives chains 4, 2, 1, 3. An unstable one could swap the last two.
    list.m_Pending = {Entry(900, 1), Entry(1000, 2), Entry(900, 3), Entry(1111, 4)};
    list.SortByPriority();
    EXPECT_EQ(Priorities(list.m_Sorted), (std::vector<int32>{1111, 1000, 900, 900}));
    EXPECT_EQ(Chains(list.m_Sorted), (std::vector<int32>{4, 2, 1, 3}));
    // A second sort starts from an empty sorted list.
    list.m_Pending.pop_back();
    // Three entries are pending now. If the sort appended to the old result, the sorted list would
    // hold seven.
    list.SortByPriority();
    EXPECT_EQ(Chains(list.m_Sorted), (std::vector<int32>{2, 1, 3}));
    // Copies own their GUID lists.
    list.m_Pending[0].m_GUIDs.push_back(7);
    // Sorted entry 1 is the copy of pending entry 0 (chain 1). The 7 added after the sort must not
    // show up in it.
    EXPECT_EQ(list.m_Sorted[1].m_GUIDs, std::vector<int32>{1});
}

// The rows pin (|100 - stock| + 200) * 3 - net / 20, plus 50 when the gross production is 0,
// clamped to 100..1050. The bonus comes before the clamp: for stock 0 and net -4000 the sum is 900
// + 200 + 50 = 1150, which gives 1050 and not 1100.
TEST(AIEconomyTest, TheChainPriorityFollowsItsFormulaAndClamp)
{
    struct SCase {
        int32 m_Stock;
        int32 m_Net;
        int32 m_Gross;
        int32 m_Priority;
    };
    const SCase cases[] = {
        {100, 0, 0, 650},      // (0 + 200) * 3 + 50
        {0, -2000, 0, 1050},   // 900 + 100 + 50 = 1050
        {0, -4000, 0, 1050},   // 1150 clamped
        {100, 0, 500, 600},    // with production: no +50
        {100, 30000, 500, 100},  // 600 - 1500 clamped up
        {250, 0, 500, 1050},   // |100 - 250| = 150: 1050
        {120, 39, 1, 659},     // 39 / 20 truncates to 1
        {120, -39, 1, 661},    // -39 / 20 truncates to -1
        {100, 10000, 0, 150},  // 600 - 500 + 50
    };
    // The function is static and works on plain numbers, so no computer player is needed. The
    // streamed inputs tell which row failed.
    for (const SCase& c : cases)
        EXPECT_EQ(CAIRessourcenManager::ComputeChainPriority(c.m_Stock, c.m_Net, c.m_Gross), c.m_Priority)
            << c.m_Stock << " " << c.m_Net << " " << c.m_Gross;
}

// SortPendingList adds the value stored for an entry's GUID to the entry's priority, lifts results
// below 100 to 100 and moves a negative stored value 30 towards zero. Only then does it sort, so
// the order follows the adjusted priorities.
TEST(AIEconomyTest, TheBaseProductionBonusAndTheFadingMalusApplyWhenSorting)
{
    CAIComputer computer(1);
    computer.LinkComponents();
    CAIRessourcenManager& manager = computer.m_RessourcenManager;
    manager.m_BaseProductionValue = {{10, -100}, {20, 250}, {30, -2000}};
    // Traced: 1000 - 100 = 900, 1000 + 250 = 1250, 500 - 2000 lifted to 100. The entry without
    // GUIDs keeps its 700, and 50 rises to 100 although GUID 40 has no stored value. The 1250
    // shows that the cap of 1050 from the chain formula does not apply here.
    manager.m_CurrentBuildingList.m_Pending = {Entry(1000, 1, {10}), Entry(1000, 2, {20}), Entry(500, 3, {30}),
                                               Entry(700, 4, {}), Entry(50, 5, {40})};
    manager.SortPendingList();
    // A reference, so the checks below see the priorities that later sorts change in place.
    std::vector<BuildingListEntry>& pending = manager.m_CurrentBuildingList.m_Pending;
    EXPECT_EQ(Priorities(pending), (std::vector<int32>{900, 1250, 100, 700, 100}));
    EXPECT_EQ(manager.m_BaseProductionValue, (std::map<int32, int32>{{10, -70}, {20, 250}, {30, -1970}}));
    // Chains 3 and 5 both ended at 100 and keep their pending order at the tail.
    EXPECT_EQ(Chains(manager.m_CurrentBuildingList.m_Sorted), (std::vector<int32>{2, 1, 4, 3, 5}));
    // The malus fades by 30 per sort; the bonus stays.
    manager.SortPendingList();
    manager.SortPendingList();
    // The stored malus went from -100 over -70 and -40 to -10, one step of 30 for each of the
    // three sorts.
    EXPECT_EQ(manager.m_BaseProductionValue.at(10), -10);
    // Adjustments accumulate, because each sort starts from the priority the previous one left:
    // 900 - 70 - 40 = 790 here, and 1000 + 3 * 250 = 1750 for the bonus.
    EXPECT_EQ(pending[0].m_Priority, 900 - 70 - 40);
    EXPECT_EQ(pending[1].m_Priority, 1000 + 3 * 250);
    // Two entries of one GUID each fade the stored value.
    manager.m_BaseProductionValue = {{10, -100}};
    pending = {Entry(1000, 1, {10}), Entry(1000, 2, {10})};
    manager.SortPendingList();
    // The fading happens per entry and not per sort. The first entry gets -100, the second the
    // already faded -70, and -40 stays stored.
    EXPECT_EQ(Priorities(pending), (std::vector<int32>{900, 930}));
    EXPECT_EQ(manager.m_BaseProductionValue.at(10), -40);
}

// With m_IsAutomaticBuild set, a take removes the head of the sorted list whatever it costs and
// returns its kind. The return value 0 means that nothing was taken.
TEST(AIEconomyTest, TheAutomaticPlayerTakesTheFirstEntryAndTheCurrentEntryAnswers)
{
    CAIComputer computer(1);
    computer.LinkComponents();
    CAIRessourcenManager& manager = computer.m_RessourcenManager;
    ASSERT_TRUE(computer.m_IsAutomaticBuild);
    EXPECT_EQ(manager.TakeNextBuilding(), 0);
    // On this path the index is 0 even when the list was empty, so the index alone does not tell
    // whether an entry was taken.
    EXPECT_EQ(manager.m_CurBuildIndex, 0);
    manager.m_CurrentBuildingList.m_Pending = {Entry(900, 1, {101, 102}, 4), Entry(1000, 2, {103}, 9)};
    manager.SortPendingList();
    EXPECT_EQ(manager.TakeNextBuilding(), 9);
    EXPECT_EQ(manager.GetCurrentGUIDCount(), 1);
    EXPECT_EQ(manager.GetCurrentGUID(0), 103);
    // An index past either end of the GUID list answers -1.
    EXPECT_EQ(manager.GetCurrentGUID(1), -1);
    EXPECT_EQ(manager.GetCurrentGUID(-1), -1);
    EXPECT_EQ(manager.GetSortedCount(), 1);
    EXPECT_EQ(manager.TakeNextBuilding(), 4);
    EXPECT_EQ(manager.GetCurrentGUID(1), 102);
    EXPECT_EQ(manager.GetSortedCount(), 0);
    // This failed take leaves the current entry alone; the debug text below still describes the
    // entry of kind 4.
    EXPECT_EQ(manager.TakeNextBuilding(), 0);
    // The debug text of the current entry and the bounds.
    EXPECT_EQ(manager.GetEntryDebugText(0), "");
    // Index -1 selects the current entry, and other negative indexes give an empty text.
    EXPECT_EQ(manager.GetEntryDebugText(-2), "");
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(manager.GetEntryDebugText(-1).rfind("PRODUCTION1P GUID: ", 0), 0u);
}

// A take removes the entry, so the build index then points at whatever followed it. The removal
// has to go by the chain id of the current entry, or it would drop the wrong chain.
TEST(AIEconomyTest, RemovingTheChainAfterTakingDropsTheTakenEntrysChainOnly)
{
    CAIComputer computer(1);
    computer.LinkComponents();
    CAIRessourcenManager& manager = computer.m_RessourcenManager;
    // Chain A's last entry comes first; chain B follows at the same index.
    manager.m_CurrentBuildingList.m_Pending = {Entry(1000, 1), Entry(900, 2), Entry(900, 2), Entry(800, 1)};
    manager.SortPendingList();
    // The sorted chains were 1, 2, 2, 1. After the take they are 2, 2, 1 and index 0 names chain
    // 2.
    EXPECT_EQ(manager.TakeNextBuilding(), 3);
    EXPECT_EQ(manager.m_CurrentEntry.m_ChainID, 1);
    manager.RemoveChainAtBuildIndex();
    // Chain B, now at the build index, is intact; the rest of chain A went.
    EXPECT_EQ(Chains(manager.m_CurrentBuildingList.m_Sorted), (std::vector<int32>{2, 2}));
    // Nothing taken: nothing removed.
    manager.m_CurBuildIndex = -1;
    // The current entry carries the chain of both remaining entries, so only the build index of -1
    // can keep them from being removed.
    manager.m_CurrentEntry = Entry(1000, 2);
    manager.RemoveChainAtBuildIndex();
    EXPECT_EQ(manager.GetSortedCount(), 2);
}

// Valid slots run from 0 to 67. Writes outside that range are dropped and reads outside it give 0,
// so callers may pass an unchecked product number.
TEST(AIEconomyTest, DeadListSlotsAreBoundedAndAddUp)
{
    CAIDeadList list;
    EXPECT_EQ(list.GetSlots().size(), 68u);
    list.AddToSlot(7, 500, 600);
    list.AddToSlot(67, -3, 0);
    // 68 is the first number past the end. Neither this write nor the one to -1 may reach a
    // neighbouring slot or grow the list.
    list.AddToSlot(68, 9, 9);
    list.AddToSlot(-1, 9, 9);
    EXPECT_EQ(list.GetBalance(7), 500);
    EXPECT_EQ(list.GetProduction(7), 600);
    EXPECT_EQ(list.GetBalance(67), -3);
    EXPECT_EQ(list.GetBalance(68), 0);
    EXPECT_EQ(list.GetProduction(68), 0);
    EXPECT_EQ(list.GetBalance(-1), 0);
    CAIDeadList sum;
    // Adding works slot by slot on balance and production, so the same list added twice gives 500
    // + 500 and 600 + 600.
    sum.Add(list);
    sum.Add(list);
    EXPECT_EQ(sum.GetBalance(7), 1000);
    EXPECT_EQ(sum.GetProduction(7), 1200);
    CAIDeadList copy;
    copy.AddToSlot(3, 5, 5);
    copy.Assign(list);
    // Assign replaces instead of merging: the 5 put into slot 3 is gone because the source has 0
    // there.
    EXPECT_EQ(copy.GetBalance(3), 0);
    EXPECT_EQ(copy.GetBalance(7), 500);
    copy.ResetBalance();
    EXPECT_EQ(copy.GetBalance(7), 0);
    // The reset clears values and keeps the slots, so indexes stay valid afterwards.
    EXPECT_EQ(copy.GetSlots().size(), 68u);
}

TEST(AIEconomyTest, RecordsRoundTripTheirMembers)
{
    AICityReservedZone zone(4);
    zone.m_Rec = RECT {1, 2, 7, 9};
    const std::string zoneText = Write("Zone", zone);
    EXPECT_NE(zoneText.find("<m_IslandID>4</m_IslandID>"), std::string::npos) << zoneText;
    AICityReservedZone zoneRead;
    // A default zone has type 0 and one built with an island has type 3. The 3 found after reading
    // must therefore come from the text.
    EXPECT_EQ(zoneRead.m_Type, 0);
    Read("Zone", zoneRead, zoneText);
    EXPECT_EQ(zoneRead.m_IslandID, 4);
    EXPECT_EQ(zoneRead.m_Type, 3);
    EXPECT_EQ(zoneRead.m_Rec.left, 1);
    EXPECT_EQ(zoneRead.m_Rec.bottom, 9);

    // Without loaded patterns a name reads as no definition.
    AICityPattern pattern(nullptr, 2, 5);
    pattern.m_Completed = true;
    pattern.m_bSpecialPattern = true;
    // An unsorted order on purpose: the list must come back in sequence, not just with the same
    // members.
    pattern.m_UsedIndexListe = {0, 2, 1};
    const std::string patternText = Write("Pattern", pattern);
    // A null pattern writes no element at all, and reading a text without that element leaves the
    // pointer null.
    EXPECT_EQ(patternText.find("m_Pattern"), std::string::npos) << patternText;
    AICityPattern patternRead;
    Read("Pattern", patternRead, patternText);
    EXPECT_TRUE(patternRead.m_Completed);
    EXPECT_TRUE(patternRead.m_bSpecialPattern);
    EXPECT_EQ(patternRead.m_IslandID, 2);
    EXPECT_EQ(patternRead.m_ZoneIndex, 5);
    EXPECT_EQ(patternRead.m_UsedIndexListe, (std::vector<int32>{0, 2, 1}));
    EXPECT_EQ(patternRead.m_Pattern, nullptr);
    AICityPattern named;
    Read("Pattern", named, "<Pattern><m_Pattern>NoSuchPattern</m_Pattern><m_ZoneIndex>1</m_ZoneIndex></Pattern>");
    EXPECT_EQ(named.m_Pattern, nullptr);

    // The 17 beyond a whole multiple of 4096 and the negative height show that the position is
    // saved exactly, without rounding to a tile or losing the sign.
    CAIFarmPositions area(CFixedVector3(4096 * 3 + 17, -5, 4096 * 9), 3);
    area.m_ID = 12;
    const std::string areaText = Write("Area", area);
    CAIFarmPositions areaRead;
    Read("Area", areaRead, areaText);
    EXPECT_EQ(areaRead.m_loc.m_x, 4096 * 3 + 17);
    EXPECT_EQ(areaRead.m_loc.m_y, -5);
    EXPECT_EQ(areaRead.m_loc.m_z, 4096 * 9);
    EXPECT_EQ(areaRead.m_IslandID, 3);
    EXPECT_EQ(areaRead.m_ID, 12);
    EXPECT_EQ(areaRead.m_CurrentNode, nullptr);
    // Indexes without a definition find no node.
    CAIFarmPositions stale;
    // No definition is loaded under this name, so child index 2 has nothing to index. Reading has
    // to leave the pointers null and must not follow the index.
    Read("Area", stale, "<Area><m_Pattern>City20</m_Pattern><m_ChildIndex>2</m_ChildIndex></Area>");
    EXPECT_EQ(stale.m_Pattern, nullptr);
    EXPECT_EQ(stale.m_CurrentNode, nullptr);
    EXPECT_TRUE(stale.m_AlternativePatternChilds.empty());
}

TEST(AIEconomyTest, TheBuildingListKeepsBothSequencesAndAnEmptyElementReadsBackEmpty)
{
    // A savegame can fall between a cycle's sort and its take, and a take
    // leaves the sorted list shorter than the pending one: both are kept.
    CAIBuildingList list;
    list.m_Pending = {Entry(500, 2, {102001}, 1), Entry(900, -1, {109703, 103001}, 8)};
    list.m_Pending[0].m_IslandID = 3;
    list.m_Pending[0].m_Started = true;
    list.SortByPriority();
    // This entry exists in the sorted list only, giving 2 pending and 3 sorted. Rebuilding one
    // list from the other while reading would lose it.
    list.m_Sorted.push_back(Entry(100, 7));
    const std::string text = Write("List", list);
    CAIBuildingList read;
    // Leftovers that reading must replace, not extend.
    read.m_Pending = {Entry(5)};
    read.m_Sorted = {Entry(6)};
    Read("List", read, text);
    // The link is a pointer and is not part of the saved form, so it is not compared between the
    // lists: it must simply be null in the first argument, the list read back.
    auto same = [](const std::vector<BuildingListEntry>& a, const std::vector<BuildingListEntry>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].m_Kind != b[i].m_Kind || a[i].m_GUIDs != b[i].m_GUIDs || a[i].m_IslandID != b[i].m_IslandID ||
                a[i].m_Priority != b[i].m_Priority || a[i].m_Started != b[i].m_Started ||
                a[i].m_ChainID != b[i].m_ChainID || a[i].m_ChainLink != nullptr)
                return false;
        return true;
    };
    EXPECT_TRUE(same(read.m_Pending, list.m_Pending)) << text;
    EXPECT_TRUE(same(read.m_Sorted, list.m_Sorted)) << text;
    ASSERT_EQ(read.m_Sorted.size(), 3u);
    EXPECT_EQ(read.m_Sorted[0].m_GUIDs, (std::vector<int32>{109703, 103001}));
    // An older savegame wrote the element empty.
    Read("List", read, "<List></List>");
    // The lists held 2 and 3 entries before this read, so an empty element must clear them and not
    // be taken as nothing to do.
    EXPECT_TRUE(read.m_Pending.empty());
    EXPECT_TRUE(read.m_Sorted.empty());
}

// Of a dead list only the demand flags are saved, and a flag set to false is kept as well as a
// true one. Balances are not.
TEST(AIEconomyTest, DeadListAndProductionLineKeepTheirSavedMembers)
{
    CAIDeadList list;
    list.SetDemandFlag(7, true);
    list.SetDemandFlag(1, false);
    list.AddToSlot(7, 100, 100);
    const std::string text = Write("List", list);
    // The keys of the flag map are written as product names, not as numbers.
    EXPECT_NE(text.find("<k>Wood</k>"), std::string::npos) << text;
    CAIDeadList read;
    read.AddToSlot(7, 9, 9);
    Read("List", read, text);
    EXPECT_EQ(read.GetDemandFlags(), (std::map<int32, bool>{{1, false}, {7, true}}));
    // Reading also resets the slots: neither the 9 set before reading nor the 100 of the saved
    // list remains.
    EXPECT_EQ(read.GetBalance(7), 0);

    CAIDemandProductionLine line;
    line.m_SpecialProductID = {7, 12};
    const std::string lineText = Write("Line", line);
    CAIDemandProductionLine lineRead;
    Read("Line", lineRead, lineText);
    EXPECT_EQ(lineRead.m_SpecialProductID, (std::vector<int32>{7, 12}));
}

TEST(AIEconomyTest, TheManagerWritesItsFifteenElementsInOrderAndReadsThemBack)
{
    CAIComputer computer(1);
    computer.LinkComponents();
    CAIRessourcenManager& manager = computer.m_RessourcenManager;
    manager.m_TempHNDList = {11, 12};
    manager.GetIslandDeadList(3).SetDemandFlag(7, true);
    manager.GetIslandDeadList(3).AddToSlot(7, 50, 50);
    // Called for its side effect: asking for an island's list creates it, so the map has two
    // entries to save.
    manager.GetIslandDeadList(1);
    manager.m_GlobalDeadList.SetDemandFlag(2, true);
    // Two buildings give two entries with chains 1 and 2, which leaves the chain counter at 2.
    manager.RequestBuildings(102001, 2, 900, 2, 1);
    manager.SortPendingList();
    manager.m_ProductionLine.m_SpecialProductID = {9};
    manager.Lock();
    manager.m_CurBuildIndex = 4;
    manager.m_BaseProductionValue = {{5, -40}};
    manager.SetProovePublicBuilding(107002, true);
    manager.m_IgnoreOptimizeHIDList = {77};
    manager.m_PassiveTradeList = {{3, 4}};
    manager.m_bIsUnderCalculation = true;
    manager.m_IgnoreProductionChain = {13};
    manager.m_SetHarbourMasterFlag = true;
    const std::string text = Write("Manager", manager);
    const char* order[] = {"m_TempHNDList",         "m_DeadListMap",         "m_GlobalDeadList",
                           "m_CurrentBuildingList", "m_ProductionLine",      "m_IsLocked",
                           "m_UniqueChainID",       "m_CurBuildIndex",       "m_BaseProductionValue",
                           "m_ProovePublicBuilding", "m_IgnoreOptimizeHIDList", "m_PassiveTradeList",
                           "m_bIsUnderCalculation", "m_IgnoreProductionChain", "m_SetHarbourMasterFlag"};
    // Each search starts where the previous element was found, so an element that occurs only
    // earlier counts as missing. Elements between the listed ones are tolerated.
    size_t at = 0;
    for (const char* name : order) {
        const size_t found = text.find(std::string("<") + name, at);
        ASSERT_NE(found, std::string::npos) << name << "\n" << text;
        at = found;
    }
    EXPECT_NE(text.find("<m_UniqueChainID>2</m_UniqueChainID>"), std::string::npos);

    CAIComputer other(1);
    other.LinkComponents();
    CAIRessourcenManager& read = other.m_RessourcenManager;
    Read("Manager", read, text);
    EXPECT_EQ(read.m_TempHNDList, (std::vector<int32>{11, 12}));
    ASSERT_EQ(read.m_DeadListMap.size(), 2u);
    EXPECT_EQ(read.m_DeadListMap.at(3).GetDemandFlags(), (std::map<int32, bool>{{7, true}}));
    EXPECT_EQ(read.m_DeadListMap.at(3).GetBalance(7), 0);
    // The owner is a pointer and can't come from the text. Reading has to set it to the computer
    // player that is being loaded.
    EXPECT_EQ(read.m_DeadListMap.at(3).GetOwner(), &other);
    EXPECT_EQ(read.m_GlobalDeadList.GetDemandFlags(), (std::map<int32, bool>{{2, true}}));
    ASSERT_EQ(read.m_CurrentBuildingList.m_Pending.size(), 2u);
    EXPECT_EQ(read.m_CurrentBuildingList.m_Pending[1].m_ChainID, 2);
    ASSERT_EQ(read.m_CurrentBuildingList.m_Sorted.size(), 2u);
    EXPECT_EQ(read.m_CurrentBuildingList.m_Sorted[0].m_GUIDs, std::vector<int32>{102001});
    EXPECT_EQ(read.m_ProductionLine.m_SpecialProductID, std::vector<int32>{9});
    EXPECT_TRUE(read.IsLocked());
    EXPECT_EQ(read.m_UniqueChainID, 2);
    EXPECT_EQ(read.m_CurBuildIndex, 4);
    EXPECT_EQ(read.m_BaseProductionValue, (std::map<int32, int32>{{5, -40}}));
    EXPECT_EQ(read.m_ProovePublicBuilding, (std::map<int32, bool>{{107002, true}}));
    EXPECT_EQ(read.m_IgnoreOptimizeHIDList, std::vector<int32>{77});
    EXPECT_EQ(read.m_PassiveTradeList, (std::map<int32, int32>{{3, 4}}));
    EXPECT_TRUE(read.m_bIsUnderCalculation);
    EXPECT_EQ(read.m_IgnoreProductionChain, std::vector<int32>{13});
    EXPECT_TRUE(read.m_SetHarbourMasterFlag);
    // The next request continues the saved chain counter.
    read.CollectOwnObjects();
    // The collection just before drops the pending requests but not the counter, so the single new
    // entry gets chain 3.
    read.RequestBuildings(102001, 1, 900, 2, 1);
    ASSERT_EQ(read.m_CurrentBuildingList.m_Pending.size(), 1u);
    EXPECT_EQ(read.m_CurrentBuildingList.m_Pending[0].m_ChainID, 3);
}

TEST(AIEconomyTest, TheComputerPlayerSavesItsEconomyAndItsGroundLists)
{
    CAIComputer computer(2);
    computer.LinkComponents();
    computer.m_RessourcenManager.RequestBuildings(102001, 3, 900, 2, 1);
    computer.m_RessourcenManager.GetIslandDeadList(2).SetDemandFlag(1, true);
    computer.m_IgnoreHIDEraseLst = {5, 6};
    computer.m_TakeOverPosition = {CFixedVector3(4096, 0, 8192)};
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("m_AIComputer");
        ASSERT_TRUE(computer.Serialize(out));
        out.EndElement("m_AIComputer");
    }
    // Built with another player id, so the 2 checked below must come from the savegame.
    CAIComputer loaded(0);
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("m_AIComputer"));
    ASSERT_TRUE(loaded.Serialize(in));
    in.EndElement("m_AIComputer");
    EXPECT_EQ(loaded.m_PlayerID, 2);
    EXPECT_EQ(loaded.m_RessourcenManager.m_UniqueChainID, 3);
    // LinkComponents is not called on this object, yet the manager and its island lists must point
    // at it and not at the computer player that was saved.
    EXPECT_EQ(loaded.m_RessourcenManager.GetOwner(), &loaded);
    EXPECT_EQ(loaded.m_RessourcenManager.m_DeadListMap.at(2).GetDemandFlags(), (std::map<int32, bool>{{1, true}}));
    EXPECT_EQ(loaded.m_RessourcenManager.m_DeadListMap.at(2).GetOwner(), &loaded);
    ASSERT_EQ(loaded.m_RessourcenManager.m_CurrentBuildingList.m_Pending.size(), 3u);
    EXPECT_EQ(loaded.m_RessourcenManager.m_CurrentBuildingList.m_Pending[2].m_ChainID, 3);
    EXPECT_EQ(loaded.m_IgnoreHIDEraseLst, (std::vector<int32>{5, 6}));
    ASSERT_EQ(loaded.m_TakeOverPosition.size(), 1u);
    EXPECT_EQ(loaded.m_TakeOverPosition[0].m_z, 8192);
}

} // namespace

TEST(AIEconomyTest, TheEntryHandedOutLastComesBackFromTheSavegame)
{
    // It stays current while nothing new is taken, so a loaded game must
    // answer for it as the running one does.
    CAIComputer computer(1);
    computer.LinkComponents();
    // The entry is filled directly, without a take, so the lists stay empty and the values can
    // only return through the saved current entry.
    BuildingListEntry& entry = computer.m_RessourcenManager.m_CurrentEntry;
    entry.m_Kind = 3;
    entry.m_GUIDs = {109703, 103001};
    entry.m_IslandID = 2;
    entry.m_Priority = 950;
    entry.m_Started = true;
    entry.m_ChainID = 4;
    const std::string text = Write("Manager", computer.m_RessourcenManager);
    CAIComputer other(1);
    other.LinkComponents();
    Read("Manager", other.m_RessourcenManager, text);
    const BuildingListEntry& read = other.m_RessourcenManager.m_CurrentEntry;
    EXPECT_EQ(read.m_Kind, 3);
    EXPECT_EQ(read.m_GUIDs, (std::vector<int32> {109703, 103001}));
    EXPECT_EQ(read.m_IslandID, 2);
    EXPECT_EQ(read.m_Priority, 950);
    EXPECT_TRUE(read.m_Started);
    EXPECT_EQ(read.m_ChainID, 4);
    EXPECT_EQ(other.m_RessourcenManager.GetCurrentGUID(0), 109703);
    // An older savegame without it leaves the default entry.
    std::string old = text;
    // Cuts the element with both its tags: 17 is the length of the closing tag, so the count runs
    // from the start of the opening tag to just behind the closing one.
    old.erase(old.find("<m_CurrentEntry>"), old.find("</m_CurrentEntry>") + 17 - old.find("<m_CurrentEntry>"));
    CAIComputer older(1);
    older.LinkComponents();
    Read("Manager", older.m_RessourcenManager, old);
    // A default entry has no GUIDs, so the answer is the -1 of an index out of range.
    EXPECT_EQ(older.m_RessourcenManager.GetCurrentGUID(0), -1);
}
