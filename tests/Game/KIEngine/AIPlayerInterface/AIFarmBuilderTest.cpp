// The farm builder's rules on their own: the noria search table and the
// water test, the farm offset table, the surplus demolition count, the stop
// limit, the building level targets, the rebuild delay without profile,
// the fill lock, the resource ratings, the node release and the savegame.

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "tests/Game/KIEngine/AIPlayerInterface/AIFarmSaveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace
{

// Four parts are pinned: entry 0 at (8, 8), the first loops in full, the borders of the later
// loops, and the 32 cells after the last loop. A changed entry fails one of them, or leaves the
// set of distinct cells short.
TEST(AIFarmBuilderTest, TheNoriaTableHoldsItsGivenEntriesAndEveryCellOfTheSquareOnce)
{
    const NoriaSearchTable& table = GetNoriaSearchTable();
    const std::vector<std::pair<int32, int32>> first30 = {
        {8, 8}, {8, 9}, {8, 7}, {7, 7}, {7, 8}, {8, 10}, {9, 9}, {9, 8}, {9, 7}, {9, 6},
        {8, 6}, {7, 6}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {7, 9}, {8, 11}, {9, 10}, {10, 10},
        {10, 9}, {10, 8}, {10, 7}, {10, 6}, {10, 5}, {9, 5}, {8, 5}, {7, 5}, {6, 5}, {5, 5}};
    for (size_t i = 0; i < first30.size(); ++i) {
        EXPECT_EQ(table[i].x, first30[i].first) << i;
        EXPECT_EQ(table[i].y, first30[i].second) << i;
    }
    // Loop k starts at (8, 8 + k) and ends beside it at (7, 7 + k).
    const int32 starts[] = {1, 5, 17, 37, 61, 89, 133, 173, 224};
    for (int32 k = 1; k <= 7; ++k) {
        // Loop k fills the entries from starts[k - 1] up to, but not including, starts[k]. For k =
        // 1 these are entries 1 to 4: it begins at (8, 9) and ends at (7, 8).
        const POINT start = table[static_cast<size_t>(starts[k - 1])];
        const POINT end = table[static_cast<size_t>(starts[k] - 1)];
        EXPECT_EQ(start.x, 8) << k;
        EXPECT_EQ(start.y, 8 + k) << k;
        EXPECT_EQ(end.x, 7) << k;
        EXPECT_EQ(end.y, 7 + k) << k;
    }
    // Loop 8 is left out of the loop above because its start would be (8, 16), outside the square.
    // It begins one cell further on at (9, 15) instead, and still ends at (7, 15) like the others.
    EXPECT_EQ(table[173].x, 9);
    EXPECT_EQ(table[173].y, 15);
    EXPECT_EQ(table[223].x, 7);
    EXPECT_EQ(table[223].y, 15);
    const std::vector<std::pair<int32, int32>> corners = {
        {12, 15}, {13, 15}, {14, 14}, {15, 13}, {15, 12}, {15, 3}, {15, 2}, {14, 1}, {13, 0}, {12, 0}, {3, 0},
        {2, 0}, {1, 1}, {0, 2}, {0, 3}, {0, 12}, {0, 13}, {1, 14}, {2, 15}, {3, 15}, {14, 15}, {15, 15},
        {15, 14}, {15, 1}, {15, 0}, {14, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 14}, {0, 15}, {1, 15}};
    for (size_t i = 0; i < corners.size(); ++i) {
        // The 32 remaining cells fill entries 224 to 255. The addition binds tighter than the
        // stream operator, so the message shows the table index.
        EXPECT_EQ(table[224 + i].x, corners[i].first) << 224 + i;
        EXPECT_EQ(table[224 + i].y, corners[i].second) << 224 + i;
    }
    std::set<std::pair<int32, int32>> cells;
    for (const POINT& cell : table) {
        EXPECT_TRUE(cell.x >= 0 && cell.x < 16 && cell.y >= 0 && cell.y < 16);
        cells.insert({cell.x, cell.y});
    }
    // The square has 16 * 16 = 256 cells. As a set drops duplicates and the range was checked
    // above, 256 distinct cells mean that none is absent.
    EXPECT_EQ(cells.size(), 256u);
}

TEST(AIFarmBuilderTest, EachLoopOfTheNoriaTableRunsOnceAroundInOneTurningSense)
{
    // Angles around (7.5, 7.5) from +z toward +x: each loop's cells come in
    // rising order, so every participant searches the same way round.
    const NoriaSearchTable& table = GetNoriaSearchTable();
    const int32 starts[] = {1, 5, 17, 37, 61, 89, 133, 173, 224};
    for (int32 loop = 0; loop < 8; ++loop) {
        // Below every angle that can occur, so the first cell of each loop passes.
        double last = -1.0;
        for (int32 i = starts[loop]; i < starts[loop + 1]; ++i) {
            const POINT cell = table[static_cast<size_t>(i)];
            // Passing x before y puts angle 0 at +z. The centre 7.5 lies between cells, so neither
            // difference is ever 0. Loop 1 gives 0.32 for (8, 9), 2.36 for (8, 7), 3.93 for (7, 7)
            // and 5.50 for (7, 8).
            double angle = std::atan2(cell.x - 7.5, cell.y - 7.5);
            // The half with x below 7.5 comes out negative; a full turn is added so that it
            // follows the other half instead of falling before it.
            if (angle < 0)
                angle += 2 * 3.14159265358979;
            // Strictly greater, so two cells of one loop in the same direction would fail as well.
            EXPECT_GT(angle, last) << "loop " << loop + 1 << " entry " << i;
            last = angle;
        }
    }
}

TEST(AIFarmBuilderTest, TheNoriaIsTriedOnlyOnCellsCloserThanTheFarmsReachInTableOrder)
{
    // Offsets in tiles from the farm.
    using Cells = std::vector<std::pair<int64, int64>>;
    // Turns the candidates from world units, 4096 to a tile, into whole tiles and keeps their
    // order, which the comparisons below depend on.
    const auto cells = [](int32 radius) {
        Cells found;
        for (const CFixedVector2& offset : CAIFarmBuilder::NoriaCandidates(radius)) {
            // The division below truncates, so an offset that is not a whole number of tiles must
            // be caught here.
            EXPECT_EQ(offset.m_x % 4096, 0);
            EXPECT_EQ(offset.m_z % 4096, 0);
            found.emplace_back(offset.m_x / 4096, offset.m_z / 4096);
        }
        return found;
    };
    EXPECT_TRUE(cells(0).empty()) << "no reach: nothing is tried";
    // A negative reach has to be refused by itself: if only squares were compared, -3 would act
    // like 3.
    EXPECT_TRUE(cells(-3).empty());
    // The limit is strict: the neighbours at length 1 are not closer than 1.
    EXPECT_EQ(cells(1), (Cells {{0, 0}})) << "only the farm's own place";
    // Lengths 1 and the diagonals (1.41) pass, 2 does not.
    EXPECT_EQ(cells(2), (Cells {{0, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 0}, {1, 1}, {1, 0}, {1, -1}, {-1, 1}}));
    // The whole square lies within 12 tiles; the corner (-8, -8) is 11.3 away.
    EXPECT_EQ(cells(12).size(), 256u);
    // Only (-8, -8) drops out. The next farthest cells, such as (-8, -7), are 10.6 away and stay.
    EXPECT_EQ(cells(11).size(), 255u);
    // With a reach of 12 nothing is filtered out, so candidate i must be table entry i. Taking 8
    // from each coordinate makes entry 0 the farm's own place and lets the offsets run from -8 to
    // 7.
    const Cells all = cells(12);
    const NoriaSearchTable& table = GetNoriaSearchTable();
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].first, table[i].x - 8) << i;
        EXPECT_EQ(all[i].second, table[i].y - 8) << i;
    }
}

TEST(AIFarmBuilderTest, TheFarmIsWateredFromACornerSumOf750WithEachCornerCappedAt255)
{
    // The first two rows sit on either side of the limit with 749 and 750. 400, 400, 200 adds up
    // to 1000 but counts as 255 + 255 + 200 = 710. A negative corner counts as 0: with -50 the
    // last row would reach only 715, yet it is watered with 765.
    struct SCase {
        int32 corners[4];
        bool watered;
    };
    const SCase cases[] = {
        {{255, 255, 239, 0}, false},
        {{255, 255, 240, 0}, true},
        {{400, 255, 240, 0}, true},
        {{400, 400, 200, 0}, false},
        {{0, 0, 0, 0}, false},
        {{-50, 255, 255, 255}, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CAIFarmBuilder::IsWatered(c.corners), c.watered)
            << c.corners[0] << " " << c.corners[1] << " " << c.corners[2] << " " << c.corners[3];
}

TEST(AIFarmBuilderTest, TheFarmOffsetFollowsTheFieldSizeTheStreetDirectionAndTheNearRule)
{
    // For 4 by 4 fields the direction alone moves the farm one tile, and 45 gives no move. The
    // near rule turns an x of 0 into -1, so 90 goes from (0, -1) to (-1, -1), while 180 keeps its
    // 1. It also acts on 3 by 4 and 4 by 3, but not on the other sizes listed.
    struct SCase {
        int32 w, h, direction;
        bool near;
        int32 x, z;
    };
    const SCase cases[] = {
        {3, 3, 0, true, 0, 0},    {3, 4, 0, false, 0, 0},  {3, 4, 0, true, -1, 0},  {4, 3, 90, true, -1, 0},
        {4, 3, 90, false, 0, 0},  {4, 4, 0, false, -1, 0}, {4, 4, 90, false, 0, -1}, {4, 4, 180, false, 1, 0},
        {4, 4, 270, false, 0, 1}, {4, 4, 45, false, 0, 0}, {4, 4, 90, true, -1, -1}, {4, 4, 180, true, 1, 0},
        {4, 4, 45, true, -1, 0},  {4, 5, 0, true, 0, 0},   {5, 4, 0, true, 0, 0},    {2, 2, 90, true, 0, 0},
    };
    for (const SCase& c : cases) {
        // The y of the POINT carries the z offset.
        const POINT offset = CAIFarmBuilder::GetFarmOffset(c.w, c.h, c.direction, c.near);
        EXPECT_EQ(offset.x, c.x) << c.w << "x" << c.h << " " << c.direction << " " << c.near;
        EXPECT_EQ(offset.y, c.z) << c.w << "x" << c.h << " " << c.direction << " " << c.near;
    }
}

TEST(AIFarmBuilderTest, TheSurplusDemolitionCountIsClampedAndAMissingRateCountsOne)
{
    // The rows fit the amount divided by the rate, less 2, held between 1 and 6: 5000 / 1000 - 2 =
    // 3, and 10000 gives 8, cut to 6. A time of 60000001 makes the whole-number rate 0, which must
    // count as missing and not be divided by.
    struct SCase {
        int32 amount, time, count;
    };
    // The rate of 60000 ms is 1000 a building.
    const SCase cases[] = {
        {10000, 60000, 6}, {8000, 60000, 6}, {5000, 60000, 3}, {3000, 60000, 1}, {0, 60000, 1},
        {-4000, 60000, 1}, {5000, 0, 1},     {5000, -10, 1},   {5000, 60000001, 1}, {2000000000, 1, 6},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CAIFarmBuilder::PipelineDemolitionCount(c.amount, c.time), c.count) << c.amount << " " << c.time;
}

TEST(AIFarmBuilderTest, ProductionPausesWhenTheStockPassesTheLimitsShareOfTheCapacity)
{
    // Stock and limit are compared in whole thousands: 15999 counts as 15, and 50 percent of 30 is
    // 15 too. One unit more makes it 16. A limit of 100 therefore never pauses a stock that is
    // just full.
    EXPECT_FALSE(CAIFarmBuilder::IsStockAboveLimit(50, 15999, 30000)) << "15 < 15 is false";
    EXPECT_TRUE(CAIFarmBuilder::IsStockAboveLimit(50, 16000, 30000));
    EXPECT_FALSE(CAIFarmBuilder::IsStockAboveLimit(100, 30000, 30000));
    EXPECT_TRUE(CAIFarmBuilder::IsStockAboveLimit(0, 1000, 30000));
}

TEST(AIFarmBuilderTest, TheCentralBuildingsLevelTargetGrowsWithTheChainAndTheResidents)
{
    // Both values must reach a step: 8 needs chain 6 and level 8, 9 needs 9 and 9, 10 needs 11 and
    // 10. The lower one decides, so chain 10 with level 10 stays at 9, and chain 1 falls back to 7
    // even at level 10.
    struct SCase {
        int32 chain, level, target;
    };
    const SCase cases[] = {{6, 7, 7}, {6, 8, 8}, {5, 8, 7}, {9, 9, 9}, {8, 9, 8}, {9, 8, 8},
                           {11, 10, 10}, {11, 9, 9}, {10, 10, 9}, {1, 10, 7}};
    for (const SCase& c : cases)
        EXPECT_EQ(CAIFarmBuilder::BuildingLevelTarget(c.chain, c.level), c.target) << c.chain << " " << c.level;
}

TEST(AIFarmBuilderTest, TheFillLockIsTakenOnceAndTheRebuildIsDueWithoutAProfile)
{
    CAIComputer computer(3);
    EXPECT_TRUE(computer.m_FarmBuilder.LockFillFarmFields());
    // A second taker is refused and the lock stays held; asking again does not release it.
    EXPECT_FALSE(computer.m_FarmBuilder.LockFillFarmFields());
    computer.LinkComponents();
    EXPECT_FALSE(computer.m_FarmBuilder.m_IsLockedFillFarmFields) << "the owner link frees the lock";
    // No player object: always due, nothing stored.
    EXPECT_TRUE(computer.m_FarmBuilder.IsRebuildDue());
    EXPECT_TRUE(computer.m_FarmBuilder.IsRebuildDue());
    // Two positive answers have left the time untouched. With a time stored, the second call in
    // the same tick could not be due.
    EXPECT_EQ(computer.m_FarmBuilder.m_LastRebuildTime, -1);
}

TEST(AIFarmBuilderTest, AResourceRatingRisesBy50AtEachEvaluationUntilItReachesZero)
{
    CAIComputer computer(1);
    CAIFarmBuilder& builder = computer.m_FarmBuilder;
    builder.AddResourceRating(10, -120);
    builder.AddResourceRating(11, -30);
    builder.AddResourceRating(12, 40);
    // Taking a rating also changes it: 50 is added, the result is capped at 0, stored and
    // returned. Entry 10 runs -120, -70, -20 and then 0, since -20 + 50 would be 30.
    EXPECT_EQ(builder.TakeResourceRating(10), -70);
    EXPECT_EQ(builder.TakeResourceRating(11), 0);
    EXPECT_EQ(builder.TakeResourceRating(12), 0) << "a positive entry is set to 0";
    EXPECT_EQ(builder.TakeResourceRating(13), 0) << "a missing entry is entered with 0";
    // Asking for an unknown resource adds it to the map, so a read is not free of side effects.
    EXPECT_EQ(builder.m_ResourceRatings.count(13), 1u);
    EXPECT_EQ(builder.TakeResourceRating(10), -20);
    EXPECT_EQ(builder.TakeResourceRating(10), 0);
}

// A farm pattern: main -> a -> b -> c, and main -> d.
struct SFarmTree {
    SFarmTree()
    {
        m_Pattern.m_Type = 1;
        m_Pattern.m_Size = 16;
        m_Pattern.m_MainPattern = Add(nullptr, 0);
        m_A = Add(m_Pattern.m_MainPattern, 4);
        m_B = Add(m_A, 2);
        m_C = Add(m_B, 4);
        m_D = Add(m_Pattern.m_MainPattern, 2);
    }
    CAIPatternNode* Add(CAIPatternNode* parent, int32 childType)
    {
        // Not deleted here: a node is freed through the pattern, so it must be either the main
        // node or the child of a node already in the tree.
        auto* node = new CAIPatternNode;
        node->m_ChildType = childType;
        node->m_Parent = parent;
        if (parent)
            parent->m_Childs.push_back(node);
        return node;
    }
    // Owns the tree through its main node.
    CAIPattern m_Pattern;
    // Shortcuts into the tree without ownership, valid as long as m_Pattern lives.
    CAIPatternNode* m_A = nullptr;
    CAIPatternNode* m_B = nullptr;
    CAIPatternNode* m_C = nullptr;
    CAIPatternNode* m_D = nullptr;
};

TEST(AIFarmBuilderTest, ReleasingTheCurrentNodeMovesUpPastReleasedParentsAndOtherNodesWaitAsAlternatives)
{
    // Declared before the area, so the nodes the area points to outlive it.
    SFarmTree tree;
    CAIComputer computer(1);
    computer.LinkComponents();
    CAIFarmBuilder& builder = computer.m_FarmBuilder;
    CAIFarmPositions area(CFixedVector3(), 2);
    area.m_Pattern = &tree.m_Pattern;
    area.m_CurrentNode = tree.m_C;
    // A node off the current one goes to the alternatives, unless kept.
    builder.ReleaseAreaNode(area, tree.m_D, true);
    EXPECT_TRUE(area.m_AlternativePatternChilds.empty());
    builder.ReleaseAreaNode(area, tree.m_A, false);
    ASSERT_EQ(area.m_AlternativePatternChilds.size(), 1u);
    EXPECT_EQ(area.m_AlternativePatternChilds[0], tree.m_A);
    // Releasing a, an ancestor of the current node, does not move the area: c is still in use
    // below it.
    EXPECT_EQ(area.m_CurrentNode, tree.m_C);
    // The current node goes up to b, which is no alternative: it stops there.
    builder.ReleaseAreaNode(area, tree.m_C, false);
    EXPECT_EQ(area.m_CurrentNode, tree.m_B);
    // b goes: its parent a is an alternative, so it moves on to the main node
    // and a leaves the alternatives.
    builder.ReleaseAreaNode(area, tree.m_B, false);
    EXPECT_EQ(area.m_CurrentNode, tree.m_Pattern.m_MainPattern);
    // A released parent must leave the list when the area moves past it, or it would be there
    // twice after its next release.
    EXPECT_TRUE(area.m_AlternativePatternChilds.empty());
    const std::vector<CAIPatternNode*> chain = area.GetNodeChain();
    ASSERT_EQ(chain.size(), 1u);
}

TEST(AIFarmBuilderTest, TheSavegameHoldsTheSixMembersInOrderAndTheRatingsStartEmpty)
{
    CAIComputer computer(1);
    CAIFarmBuilder& builder = computer.m_FarmBuilder;
    builder.m_FarmAreas.emplace_back(CFixedVector3(4096 * 40, 0, 4096 * 50), 2);
    builder.m_FarmAreas.emplace_back(CFixedVector3(4096 * 60, 0, 4096 * 70), 3);
    builder.m_FarmAreas[1].m_ID = 7;
    builder.m_UnefficientFarmBuilding = {5, 6};
    builder.m_IsLockedFillFarmFields = true;
    builder.m_SpecialFactory = {9};
    builder.m_IgnoreClime = {103001, 103002};
    builder.m_LastRebuildTime = 120000;
    // Gives the search for "Rating" below something to find if the ratings were ever written.
    builder.AddResourceRating(4, -10);
    const std::string text = SaveFarmBuilder(builder);
    const char* order[] = {"m_FarmAreas", "m_UnefficientFarmBuilding", "m_IsLockedFillFarmFields", "m_SpecialFactory",
                           "m_IgnoreClime", "m_LastRebuildTime"};
    size_t at = 0;
    for (const char* name : order) {
        // Each search starts where the last name was found, so a member written too early is not
        // found and the order is tested along with the presence.
        const size_t found = text.find(std::string("<") + name + ">", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    EXPECT_EQ(text.find("Rating"), std::string::npos);

    CAIComputer other(1);
    // A leftover area that loading has to remove; if it were kept, the list would hold three.
    other.m_FarmBuilder.m_FarmAreas.emplace_back(CFixedVector3(), 9);
    LoadFarmBuilder(other.m_FarmBuilder, text);
    const CAIFarmBuilder& loaded = other.m_FarmBuilder;
    ASSERT_EQ(loaded.m_FarmAreas.size(), 2u) << "the list is emptied before reading";
    EXPECT_EQ(loaded.m_FarmAreas[0].m_IslandID, 2);
    EXPECT_EQ(loaded.m_FarmAreas[0].m_loc.m_x, 4096 * 40);
    EXPECT_EQ(loaded.m_FarmAreas[1].m_IslandID, 3);
    EXPECT_EQ(loaded.m_FarmAreas[1].m_ID, 7);
    EXPECT_EQ(loaded.m_UnefficientFarmBuilding, (std::vector<int32> {5, 6}));
    // The lock is part of the savegame, but LinkComponents frees it, so linking after loading
    // would lose this value.
    EXPECT_TRUE(loaded.m_IsLockedFillFarmFields);
    EXPECT_EQ(loaded.m_SpecialFactory, (std::vector<int32> {9}));
    EXPECT_EQ(loaded.m_IgnoreClime, (std::vector<int32> {103001, 103002}));
    EXPECT_EQ(loaded.m_LastRebuildTime, 120000);
    EXPECT_TRUE(loaded.m_ResourceRatings.empty());
}

} // namespace
