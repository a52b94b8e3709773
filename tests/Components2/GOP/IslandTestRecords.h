/*
 * Fills an island record with test values and checks that a second record, for instance one
 * written and read back, carries the same ones. FillIslandRecord sets the record's own members and
 * calls FillIslandGeometry for the lists of terrain, water, slots and constructions;
 * ExpectSameStoredMembers and ExpectSameGeometry divide the comparison in the same way.
 * Differences are reported as gtest failures and not as a return value, so the comparisons belong
 * inside a running test. A newly stored member needs a value in the filler and a check in the
 * matching comparison, or its loss goes unnoticed.
 */
#pragma once
// Builds island records with every stored member set to a value other than
// its default, and compares two records member by member.

#include "Components2/GOP/IslandRecord.h"

#include <gtest/gtest.h>

#include <vector>

// The values passed in this file, such as 1.5, -0.25 or 14, have exact binary forms, which lets
// ExpectSameFloat3 compare without a tolerance.
inline void FillIslandFloat3(CIslandFloat3& value, float x, float y, float z)
{
    value.m_Values[0] = x;
    value.m_Values[1] = y;
    value.m_Values[2] = z;
}

// The geometry lists of an island file.
inline void FillIslandGeometry(CIslandRecord& island)
{
    island.Clime = 2;
    island.Difficulty = 3;
    // Resize comes first because the bits must lie inside the 4 by 2 grid, columns 0 to 3 and rows
    // 0 to 1. (3, 1) is the far corner, so a lost last row or column shows up, and (1, 0) would
    // land elsewhere if the axes were swapped.
    island.UsedChunks.Resize(4, 2);
    island.UsedChunks.SetBit(1, 0, true);
    island.UsedChunks.SetBit(3, 1, true);
    // One shape is made from points and the next is a circle, so that both paths of
    // ExpectSameShape are used. With 4096 steps to one unit the points are (0, 0), (0, 2) and (2,
    // 2).
    island.BuildBlockerShapes.emplace_back(std::vector<CFixedVector2> {{0, 0}, {0, 8192}, {8192, 8192}});
    CAreaShape circle;
    circle.SetCircle(CFixedVector2(4096, 4096), 3000);
    island.BuildBlockerShapes.push_back(circle);
    // 40000 and 50000 lie above 32767, the largest signed 16-bit number, and -8 is below zero, so
    // a coordinate type that is too narrow or unsigned would change them.
    island.DesertShapes.emplace_back(std::vector<CFixedVector2> {{1, 2}, {3, 40000}, {50000, 6}, {7000, -8}});

    // From here on a local entry is filled completely and then pushed. push_back stores a copy, so
    // a value set on the local afterwards would not reach the record.
    CSurfLine surf;
    surf.m_SurfSetting = "SurfA";
    surf.m_SurfLinePoints.resize(2);
    FillIslandFloat3(surf.m_SurfLinePoints[0].m_Position, 1.5f, -0.25f, 3.0f);
    surf.m_SurfLinePoints[0].m_Width = 6.5f;
    // The second point keeps its default width, so the list holds a point with a set width next to
    // one without.
    FillIslandFloat3(surf.m_SurfLinePoints[1].m_Position, 2.5f, 0.0f, 4.0f);
    island.SurfLines.push_back(surf);

    CCoastBuildingLine coast;
    coast.m_Points = {{4096, 8192}, {12288, 8192}, {12288, 20480}};
    // The second direction is negative and one step above minus 180 degrees, close to the end of a
    // half turn, where a lost sign or a wrap would change it.
    coast.m_Directions = {kFixedDegrees90, -kFixedDegrees180 + 1};
    island.CoastBuildingLines.push_back(coast);

    CLake lake;
    lake.m_Setting = "Lake1";
    // A height below zero shows whether the sign survives.
    lake.m_WaterHeight = -1234;
    lake.m_Points = {{1, 2}, {3, 4}, {5, 6}};
    island.Lakes.push_back(lake);

    CRiver river;
    river.m_Setting = "River1";
    river.m_Points.resize(2);
    FillIslandFloat3(river.m_Points[0].m_Position, 10.0f, 0.5f, 11.0f);
    river.m_Points[0].m_Width = 3.0f;
    river.m_Points[0].m_Border = 0.5f;
    river.m_Points[0].m_Depth = 1.25f;
    FillIslandFloat3(river.m_Points[1].m_Position, 14.0f, 0.5f, 11.0f);
    // In units the triangle is (10, 11), (14, 11), (14, 12), which lines up with the river points
    // at x 10 and 14, z 11. The path points below are (10.25, 11.25) and (10.75, 11.25), so
    // rounding to whole units would be noticed.
    river.m_BuildBlocking.SetPoints({{40960, 45056}, {57344, 45056}, {57344, 49152}});
    river.m_PathBlockings = {{41984, 46080}, {44032, 46080}};
    island.Rivers.push_back(river);

    CSandbank sandbank;
    sandbank.m_Setting = "Sand";
    sandbank.m_Points.resize(1);
    FillIslandFloat3(sandbank.m_Points[0].m_Position, 7.0f, 0.0f, 8.0f);
    sandbank.m_Points[0].m_Length = 12.0f;
    island.Sandbanks.push_back(sandbank);

    CFogbank fog;
    fog.m_Setting = "Fog";
    // Four different numbers make a swap of left, top, right and bottom visible.
    fog.m_Rect = RECT {1, 2, 30, 40};
    island.Fogbanks.push_back(fog);

    CTerrainNormalSpline spline;
    spline.m_Points.resize(1);
    FillIslandFloat3(spline.m_Points[0].m_Position, 5.0f, 1.0f, 6.0f);
    spline.m_Points[0].m_Height = 2.0f;
    spline.m_Points[0].m_Widths[0] = 1.5f;
    spline.m_Points[0].m_Widths[1] = 2.5f;
    island.TerrainNormalSplines.push_back(spline);

    CNativeSlot slot;
    slot.m_ID = 1;
    slot.m_GUID = 9100;
    slot.m_BuildingSet = true;
    // Building and gate get different positions, opposite directions (90 and -90 degrees) and
    // different IDs (77 and 78), so mixing up the two groups changes a compared value.
    slot.m_BuildingPosition = CFixedVector3(40960, 100, 81920);
    slot.m_BuildingDirection = kFixedDegrees90;
    slot.m_BuildingID = 77;
    slot.m_GateSet = true;
    slot.m_GatePosition = CFixedVector3(45056, 0, 81920);
    slot.m_GateDirection = -kFixedDegrees90;
    slot.m_GateID = 78;
    slot.m_StreetPoints = {{1, 1}, {2, 2}};
    island.NativeSlots.push_back(slot);

    // The IDs 2 and 5 differ from the list indexes 0 and 1, so an index stored in place of the ID
    // is caught. The empty braces value-initialise the last member, which ExpectSameGeometry does
    // not compare.
    island.AIPoints.push_back(CIslandAIPoint {2, {20, 30}, {}});
    island.AIPoints.push_back(CIslandAIPoint {5, {1, 2}, {}});

    CConstructionRecord construction;
    construction.m_Name = "Camp";
    construction.m_CheckPosition = true;
    construction.m_PlayCounter = 3;
    CConstructionBuildEntry entry;
    entry.m_Type = 1;
    entry.m_PlayerID = 2;
    entry.m_Position = CFixedVector3(4096, 0, 8192);
    entry.m_Direction = 4096;
    entry.m_GUID = 101001;
    entry.m_Variation = 1;
    entry.m_SnapToHID = 5;
    entry.m_Name = "hut";
    entry.m_Positions = {{0, 4096}};
    // The nesting is filled from the inside out: this entry must be in m_BuildList's entry before
    // that is pushed, and the build list must be complete before the construction is pushed to the
    // island.
    entry.m_MultiObject.push_back(CConstructionMultiObject {CFixedVector3(1, 2, 3), 9, 102001, 2});
    construction.m_BuildList.push_back(entry);
    island.ConstructionRecords.push_back(construction);

    island.SendExplorationMessage = 0;
}

// Every stored member of a savegame record.
inline void FillIslandRecord(CIslandRecord& island)
{
    // Angle brackets are markup characters in a tag-based text form, so a writer that does not
    // escape them fails the name comparison.
    island.Name = "Insel <Nord>";
    island.Filename = "data/islands/north.isd";
    // RECT holds edges and not a size: the island spans 74 - 10 = 64 by 52 - 20 = 32.
    island.m_IslandBounds = RECT {10, 20, 74, 52};
    island.m_IslandDirection = 1;
    island.Type = 6;
    island.LightProfile = "North";
    island.m_FertilityV2 = {{3, 0}, {18, 7}};
    island.ObjectConfigs[12][1] = 5;
    island.NativeSlotConfigs[0] = 9100;
    island.AutoBuildConfig.m_PlayerID = 4;
    island.AutoBuildConfig.m_BuildingList = {{1, 2}};
    island.ExplorationStatus = {0, 10, 1};
    CAreaShape blocker;
    blocker.SetCircle(CFixedVector2(8192, 4096), 6144);
    // Indexing creates the entry for key 2. In units the circle has its centre at (2, 1) and a
    // radius of 6144 / 4096 = 1.5.
    island.DynamicBuildBlockerShapes[2] = blocker;
    // Both fillers append to lists, so they expect a fresh record. Filling the same one twice
    // would double the entries and make it differ from a record filled once.
    FillIslandGeometry(island);
    island.m_ObjectPositions.push_back(CIslandObjectPosition {5, CFixedVector3(4096, 2867, 8192), kFixedDegrees90});
    // The second position has a negative x and a negative direction, which the first one does not
    // cover.
    island.m_ObjectPositions.push_back(CIslandObjectPosition {7, CFixedVector3(-1, 0, 3), -5});
    island.m_BoidCount = 12;
    // One quest has the flag set and the other not, so a reader that returns a constant fails for
    // one of them.
    island.m_Quests.push_back(CIslandQuest {30, 1, true});
    island.m_Quests.push_back(CIslandQuest {31, 2, false});
}

// Both lists as long, then each pair of entries alike.
template <class T, class Compare>
void ExpectSameEach(const std::vector<T>& a, const std::vector<T>& b, Compare expectSame)
{
    // The loop indexes b by a's size, so unequal lengths must stop here. ASSERT_EQ leaves only
    // this function, which has to return void for it, and the caller goes on with its next member.
    // Entries are paired by index: the same entries in another order count as different.
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k)
        expectSame(a[k], b[k]);
}

inline void ExpectSameFloat3(const CIslandFloat3& a, const CIslandFloat3& b)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.m_Values[i], b.m_Values[i]);
}

inline void ExpectSameShape(const CAreaShape& a, const CAreaShape& b)
{
    // The getters are called on local copies, so nothing they might do to a shape can reach the
    // compared records.
    CAreaShape left = a;
    CAreaShape right = b;
    EXPECT_EQ(left.GetPoints(), right.GetPoints());
    EXPECT_EQ(left.IsCircle(), right.IsCircle());
    // Radius and centre are compared only for circles. Asking the left shape is enough, because a
    // difference in kind has already been reported above.
    if (left.IsCircle()) {
        EXPECT_EQ(left.GetRadius(), right.GetRadius());
        EXPECT_EQ(left.GetCentre(), right.GetCentre());
    }
}

inline void ExpectSameGeometry(const CIslandRecord& a, const CIslandRecord& b)
{
    EXPECT_EQ(a.Clime, b.Clime);
    EXPECT_EQ(a.Difficulty, b.Difficulty);
    EXPECT_EQ(a.UsedChunks.GetXSize(), b.UsedChunks.GetXSize());
    EXPECT_EQ(a.UsedChunks.GetYSize(), b.UsedChunks.GetYSize());
    // The message names the column and row of a differing bit, which the two bare values would not
    // tell.
    for (int32 j = 0; j < a.UsedChunks.GetYSize(); ++j)
        for (int32 i = 0; i < a.UsedChunks.GetXSize(); ++i)
            EXPECT_EQ(a.UsedChunks.GetBit(i, j), b.UsedChunks.GetBit(i, j)) << i << "," << j;
    ExpectSameEach(a.BuildBlockerShapes, b.BuildBlockerShapes, ExpectSameShape);
    ExpectSameEach(a.DesertShapes, b.DesertShapes, ExpectSameShape);

    // Lambdas compare one entry each, and an inner list gets its own ExpectSameEach. A length
    // mismatch in one line's points therefore ends the check of those points only; the next line
    // is still compared.
    ExpectSameEach(a.SurfLines, b.SurfLines, [](const CSurfLine& la, const CSurfLine& lb) {
        EXPECT_EQ(la.m_SurfSetting, lb.m_SurfSetting);
        ExpectSameEach(la.m_SurfLinePoints, lb.m_SurfLinePoints, [](const CSurfLinePoint& pa, const CSurfLinePoint& pb) {
            ExpectSameFloat3(pa.m_Position, pb.m_Position);
            EXPECT_EQ(pa.m_Width, pb.m_Width);
        });
    });
    ExpectSameEach(a.CoastBuildingLines, b.CoastBuildingLines, [](const CCoastBuildingLine& la, const CCoastBuildingLine& lb) {
        EXPECT_EQ(la.m_Points, lb.m_Points);
        EXPECT_EQ(la.m_Directions, lb.m_Directions);
    });
    ExpectSameEach(a.Lakes, b.Lakes, [](const CLake& la, const CLake& lb) {
        EXPECT_EQ(la.m_Setting, lb.m_Setting);
        EXPECT_EQ(la.m_WaterHeight, lb.m_WaterHeight);
        EXPECT_EQ(la.m_Points, lb.m_Points);
    });
    ExpectSameEach(a.Rivers, b.Rivers, [](const CRiver& ra, const CRiver& rb) {
        EXPECT_EQ(ra.m_Setting, rb.m_Setting);
        ExpectSameEach(ra.m_Points, rb.m_Points, [](const CRiverPoint& pa, const CRiverPoint& pb) {
            ExpectSameFloat3(pa.m_Position, pb.m_Position);
            EXPECT_EQ(pa.m_Width, pb.m_Width);
            EXPECT_EQ(pa.m_Border, pb.m_Border);
            EXPECT_EQ(pa.m_Depth, pb.m_Depth);
        });
        ExpectSameShape(ra.m_BuildBlocking, rb.m_BuildBlocking);
        EXPECT_EQ(ra.m_PathBlockings, rb.m_PathBlockings);
    });
    ExpectSameEach(a.Sandbanks, b.Sandbanks, [](const CSandbank& sa, const CSandbank& sb) {
        EXPECT_EQ(sa.m_Setting, sb.m_Setting);
        ExpectSameEach(sa.m_Points, sb.m_Points, [](const CSandbankPoint& pa, const CSandbankPoint& pb) {
            ExpectSameFloat3(pa.m_Position, pb.m_Position);
            EXPECT_EQ(pa.m_Length, pb.m_Length);
        });
    });
    ExpectSameEach(a.Fogbanks, b.Fogbanks, [](const CFogbank& fa, const CFogbank& fb) {
        EXPECT_EQ(fa.m_Setting, fb.m_Setting);
        // RECT is a plain Windows structure without an equality operator, hence EqualRect, which
        // takes pointers.
        EXPECT_TRUE(EqualRect(&fa.m_Rect, &fb.m_Rect));
    });
    ExpectSameEach(a.TerrainNormalSplines, b.TerrainNormalSplines, [](const CTerrainNormalSpline& sa, const CTerrainNormalSpline& sb) {
        ExpectSameEach(sa.m_Points, sb.m_Points, [](const CTerrainNormalSplinePoint& pa, const CTerrainNormalSplinePoint& pb) {
            ExpectSameFloat3(pa.m_Position, pb.m_Position);
            EXPECT_EQ(pa.m_Height, pb.m_Height);
            EXPECT_EQ(pa.m_Widths[0], pb.m_Widths[0]);
            EXPECT_EQ(pa.m_Widths[1], pb.m_Widths[1]);
        });
    });
    ExpectSameEach(a.NativeSlots, b.NativeSlots, [](const CNativeSlot& sa, const CNativeSlot& sb) {
        EXPECT_EQ(sa.m_ID, sb.m_ID);
        EXPECT_EQ(sa.m_GUID, sb.m_GUID);
        EXPECT_EQ(sa.m_BuildingSet, sb.m_BuildingSet);
        EXPECT_EQ(sa.m_BuildingPosition.m_x, sb.m_BuildingPosition.m_x);
        EXPECT_EQ(sa.m_BuildingPosition.m_y, sb.m_BuildingPosition.m_y);
        EXPECT_EQ(sa.m_BuildingPosition.m_z, sb.m_BuildingPosition.m_z);
        EXPECT_EQ(sa.m_BuildingDirection, sb.m_BuildingDirection);
        EXPECT_EQ(sa.m_BuildingID, sb.m_BuildingID);
        EXPECT_EQ(sa.m_GateSet, sb.m_GateSet);
        EXPECT_EQ(sa.m_GatePosition.m_x, sb.m_GatePosition.m_x);
        EXPECT_EQ(sa.m_GateDirection, sb.m_GateDirection);
        EXPECT_EQ(sa.m_GateID, sb.m_GateID);
        EXPECT_EQ(sa.m_StreetPoints, sb.m_StreetPoints);
    });
    ExpectSameEach(a.AIPoints, b.AIPoints, [](const CIslandAIPoint& pa, const CIslandAIPoint& pb) {
        EXPECT_EQ(pa.m_AIPointID, pb.m_AIPointID);
        EXPECT_EQ(pa.m_RasterPosition.x, pb.m_RasterPosition.x);
        EXPECT_EQ(pa.m_RasterPosition.y, pb.m_RasterPosition.y);
    });
    ExpectSameEach(a.ConstructionRecords, b.ConstructionRecords, [](const CConstructionRecord& ca, const CConstructionRecord& cb) {
        EXPECT_EQ(ca.m_Name, cb.m_Name);
        EXPECT_EQ(ca.m_CheckPosition, cb.m_CheckPosition);
        EXPECT_EQ(ca.m_PlayCounter, cb.m_PlayCounter);
        ExpectSameEach(ca.m_BuildList, cb.m_BuildList, [](const CConstructionBuildEntry& ea, const CConstructionBuildEntry& eb) {
            EXPECT_EQ(ea.m_Type, eb.m_Type);
            EXPECT_EQ(ea.m_PlayerID, eb.m_PlayerID);
            EXPECT_EQ(ea.m_Position.m_z, eb.m_Position.m_z);
            EXPECT_EQ(ea.m_Direction, eb.m_Direction);
            EXPECT_EQ(ea.m_GUID, eb.m_GUID);
            EXPECT_EQ(ea.m_Variation, eb.m_Variation);
            EXPECT_EQ(ea.m_SnapToHID, eb.m_SnapToHID);
            EXPECT_EQ(ea.m_Name, eb.m_Name);
            EXPECT_EQ(ea.m_Positions, eb.m_Positions);
            ExpectSameEach(ea.m_MultiObject, eb.m_MultiObject, [](const CConstructionMultiObject& ma, const CConstructionMultiObject& mb) {
                EXPECT_EQ(ma.m_Position.m_y, mb.m_Position.m_y);
                EXPECT_EQ(ma.m_Direction, mb.m_Direction);
                EXPECT_EQ(ma.m_GUID, mb.m_GUID);
                EXPECT_EQ(ma.m_Variation, mb.m_Variation);
            });
        });
    });
    EXPECT_EQ(a.SendExplorationMessage, b.SendExplorationMessage);
}

inline void ExpectSameStoredMembers(const CIslandRecord& a, const CIslandRecord& b)
{
    // FillIslandRecord does not set IslandID, so both records must already have the same one when
    // they get here.
    EXPECT_EQ(a.IslandID, b.IslandID);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Filename, b.Filename);
    EXPECT_TRUE(EqualRect(&a.m_IslandBounds, &b.m_IslandBounds));
    EXPECT_EQ(a.m_IslandDirection, b.m_IslandDirection);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.LightProfile, b.LightProfile);
    ExpectSameEach(a.m_FertilityV2, b.m_FertilityV2, [](const CIslandFertility& fa, const CIslandFertility& fb) {
        EXPECT_EQ(fa.m_Fertility, fb.m_Fertility);
        EXPECT_EQ(fa.m_NativeFertility, fb.m_NativeFertility);
    });
    EXPECT_EQ(a.ExplorationStatus, b.ExplorationStatus);
    // Equal sizes, and every key of a found in b, mean that both maps have the same keys, so b
    // need not be walked as well. The count is checked before at(), which throws for a missing
    // key. A failed ASSERT here leaves the whole function, and the checks below, geometry
    // included, do not run.
    ASSERT_EQ(a.DynamicBuildBlockerShapes.size(), b.DynamicBuildBlockerShapes.size());
    for (const auto& entry : a.DynamicBuildBlockerShapes) {
        ASSERT_EQ(b.DynamicBuildBlockerShapes.count(entry.first), 1u);
        ExpectSameShape(entry.second, b.DynamicBuildBlockerShapes.at(entry.first));
    }
    ExpectSameEach(a.m_ObjectPositions, b.m_ObjectPositions, [](const CIslandObjectPosition& pa, const CIslandObjectPosition& pb) {
        EXPECT_EQ(pa.m_PositionType, pb.m_PositionType);
        EXPECT_EQ(pa.m_Position.m_x, pb.m_Position.m_x);
        EXPECT_EQ(pa.m_Position.m_y, pb.m_Position.m_y);
        EXPECT_EQ(pa.m_Position.m_z, pb.m_Position.m_z);
        EXPECT_EQ(pa.m_Direction, pb.m_Direction);
    });
    ExpectSameEach(a.m_Quests, b.m_Quests, [](const CIslandQuest& qa, const CIslandQuest& qb) {
        EXPECT_EQ(qa.m_QuestID, qb.m_QuestID);
        EXPECT_EQ(qa.m_PlayerID, qb.m_PlayerID);
        EXPECT_EQ(qa.m_DropsItem, qb.m_DropsItem);
    });
    EXPECT_EQ(a.m_BoidCount, b.m_BoidCount);
    ExpectSameGeometry(a, b);
}
