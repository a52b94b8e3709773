/*
 * Sends lists and single records of world shapes through an archive over an in-memory file and
 * checks what comes back. Write and Read wrap each test's operation in one "Root" element, so a
 * test supplies only a lambda, and the same SerializeShapeListNamed call serves both directions
 * because the archive's opening decides whether it stores or loads. Tests of the text form also
 * search the written bytes for element names. Older layouts are given as hand-made text or built
 * with plain archive calls, then written again to see that the current form comes out.
 */
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"
#include "world/WorldShapeRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes the body through op inside "Root" and answers the archive's bytes.
template <class TOp>
std::string Write(bool binary, TOp&& op)
{
    CTestMemoryFile file;
    {
        // The archive lives in its own block so that it is destroyed before the bytes are taken,
        // while the file it points to is still alive.
        CInOut archive;
        // A non-fatal check, because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Root");
        op(archive);
        archive.EndElement("Root");
    }
    return file.Text();
}

// Reads "Root" of the bytes through op.
template <class TOp>
void Read(const std::string& bytes, bool binary, TOp&& op)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    // A failed ASSERT leaves only this helper, not the test that called it. The operation then
    // never runs, so callers check sizes themselves before indexing into what they read.
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("Root"));
    op(archive);
    archive.EndElement("Root");
}

std::string Text(const std::string& body)
{
    return "<Root>" + body + "</Root>";
}

} // namespace

TEST(WorldShapeRecordsTest, ListsReadOneEntryPerChildBeginningWithIAndReserveNoMoreThanThere)
{
    // The first case announces ten entries but holds three, and the three children count. In the
    // second, <item> is read because its name begins with i, while <x> is passed over, giving 4
    // and 5.
    struct SCase {
        const char* m_Body;
        std::vector<int32> m_IDs;
    } cases[] = {
        {"<arraysize>10</arraysize><i><m_AIPointID>1</m_AIPointID></i><i><m_AIPointID>2</m_AIPointID></i>"
         "<i><m_AIPointID>3</m_AIPointID></i>",
         {1, 2, 3}},
        {"<i><m_AIPointID>4</m_AIPointID></i><item><m_AIPointID>5</m_AIPointID></item>"
         "<x><m_AIPointID>6</m_AIPointID></x>",
         {4, 5}},
        {"<arraysize>2000000000</arraysize><i><m_AIPointID>7</m_AIPointID></i>", {7}},
        {"", {}},
    };
    for (const SCase& test : cases) {
        // The list starts with four stale entries, so a reader that appended instead of replacing
        // would fail each case, even the empty one, which must end at size 0.
        std::vector<CIslandAIPoint> points(4);
        Read(Text(std::string("<AIPoints>") + test.m_Body + "</AIPoints>"), false, [&](CInOut& ar) {
            EXPECT_TRUE(SerializeShapeListNamed(ar, "AIPoints", points));
        });
        ASSERT_EQ(points.size(), test.m_IDs.size()) << test.m_Body;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].m_AIPointID, test.m_IDs[i]) << test.m_Body;
        // Four is the room the vector may already have had. For the case that announces 2000000000
        // entries and holds one, the limit is 4 + 1 = 5, so a reservation taken from the announced
        // count would fail here.
        EXPECT_LE(points.capacity(), 4u + test.m_IDs.size()) << test.m_Body;
    }
}

TEST(WorldShapeRecordsTest, AnAIPointBeingReadStartsAtIdZeroAndTheOrigin)
{
    std::vector<CIslandAIPoint> points;
    Read(Text("<AIPoints><i></i><i><m_AIPointID>2</m_AIPointID><m_RasterPosition><x>3</x><y>4</y>"
              "</m_RasterPosition></i></AIPoints>"),
         false, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "AIPoints", points)); });
    ASSERT_EQ(points.size(), 2u);
    // The first entry is an empty element, so its zeros come from the record's starting state and
    // not from the text.
    EXPECT_EQ(points[0].m_AIPointID, 0);
    EXPECT_EQ(points[0].m_RasterPosition.x, 0);
    EXPECT_EQ(points[1].m_RasterPosition.x, 3);
    EXPECT_EQ(points[1].m_RasterPosition.y, 4);
}

TEST(WorldShapeRecordsTest, AMissingListElementLeavesTheListAndAnEmptyListWritesAnEmptyElement)
{
    std::vector<CFogbank> banks(2);
    Read(Text("<Other/>"), false, [&](CInOut& ar) {
        // With OPTIONAL a missing element counts as success, without it the same call answers
        // false. Neither may touch the list, which is why its two entries are counted only after
        // both calls.
        EXPECT_TRUE(SerializeShapeListNamed(ar, "Fogbanks", banks, CInOut::OPTIONAL));
        EXPECT_FALSE(SerializeShapeListNamed(ar, "Fogbanks", banks));
    });
    EXPECT_EQ(banks.size(), 2u);

    std::vector<CFogbank> empty;
    const std::string text = Write(false, [&](CInOut& ar) { SerializeShapeListNamed(ar, "Fogbanks", empty); });
    // The element itself must be written even for no entries. Without it, reading back would be
    // the missing-element case and would leave old entries in place.
    EXPECT_NE(text.find("Fogbanks"), std::string::npos);
    EXPECT_EQ(text.find("<i>"), std::string::npos);
    EXPECT_EQ(text.find("arraysize"), std::string::npos);
    // Three stale entries tell an empty element from a missing one: the empty element has to clear
    // them.
    std::vector<CFogbank> read(3);
    Read(text, false, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "Fogbanks", read)); });
    EXPECT_TRUE(read.empty());
}

TEST(WorldShapeRecordsTest, AreaShapesAreWrittenAsCircleOrPolygonByTheirPointCount)
{
    // The three shapes cover a true circle, a shape with two points and one with three. Two points
    // are still written as a circle; the polygon form begins with the third point in this table.
    std::vector<CAreaShape> shapes(3);
    shapes[0].SetCircle(CFixedVector2(4096, 8192), 12288);
    shapes[1].SetPoints({CFixedVector2(0, 0), CFixedVector2(4096, 0)});
    shapes[2].SetPoints({CFixedVector2(0, 0), CFixedVector2(4096, 0), CFixedVector2(4096, 4096)});
    for (bool binary : {false, true}) {
        const std::string bytes =
            Write(binary, [&](CInOut& ar) { SerializeShapeListNamed(ar, "BuildBlockerShapes", shapes); });
        if (!binary) {
            // Each search starts one character after the last hit, which cuts the text into one
            // slice per shape. The last slice runs to the end of the text, so nested entries
            // inside the polygon stay within it.
            const size_t first = bytes.find("<i>");
            const size_t second = bytes.find("<i>", first + 1);
            const size_t third = bytes.find("<i>", second + 1);
            ASSERT_NE(third, std::string::npos);
            EXPECT_NE(bytes.substr(first, second - first).find("<Circle>"), std::string::npos);
            EXPECT_EQ(bytes.substr(first, second - first).find("<Polygon>"), std::string::npos);
            EXPECT_NE(bytes.substr(second, third - second).find("<Circle>"), std::string::npos);
            EXPECT_NE(bytes.substr(third).find("<Polygon>"), std::string::npos);
            EXPECT_EQ(bytes.substr(third).find("<Circle>"), std::string::npos);
        }
        std::vector<CAreaShape> read;
        Read(bytes, binary, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "BuildBlockerShapes", read)); });
        ASSERT_EQ(read.size(), 3u);
        EXPECT_TRUE(read[0].IsCircle());
        EXPECT_EQ(read[0].GetRadius(), 12288);
        // The second argument of CFixedVector2 comes back as m_z: the centre was given as (4096,
        // 8192), so 8192 is expected.
        EXPECT_EQ(read[0].GetCentre().m_z, 8192);
        EXPECT_TRUE(read[2].IsPolygon());
        // Bounds are recomputed from the points read.
        EXPECT_EQ(read[2].GetMaxX(), 4096);
        EXPECT_EQ(read[2].GetMaxZ(), 4096);
    }
}

TEST(WorldShapeRecordsTest, AnOldSurfLineWithBarePointsReadsAsPointsOfWidthEightAndIsWrittenInTheNewForm)
{
    // Four raw 12-byte float triples, as the older files hold them.
    std::vector<CIslandFloat3> old(4);
    // Only the first float differs, running from 0 to 3, so the later comparison shows a lost or
    // reordered point.
    for (int32 i = 0; i < 4; ++i)
        old[static_cast<size_t>(i)].m_Values[0] = static_cast<float>(i);
    // The record's own writer no longer produces this layout, so the entry is put together from
    // plain archive calls: a setting string and a bare "Points" list inside one "i" element.
    const std::string bytes = Write(false, [&](CInOut& ar) {
        ar.BeginElement("SurfLines");
        ar.BeginElement("i");
        CZQString setting("calm");
        ar.SerializeString("SurfSetting", setting);
        ar.SerializeMemberList("Points", old);
        ar.EndElement("i");
        ar.EndElement("SurfLines");
    });
    std::vector<CSurfLine> lines;
    Read(bytes, false, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "SurfLines", lines)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_STREQ(lines[0].m_SurfSetting.GetString(), "calm");
    ASSERT_EQ(lines[0].m_SurfLinePoints.size(), 4u);
    for (int32 i = 0; i < 4; ++i) {
        // The old data holds no width at all, so the 8 must be filled in by the reader. Comparing
        // floats exactly is fine here, since 8 and the small whole numbers are represented without
        // rounding.
        EXPECT_EQ(lines[0].m_SurfLinePoints[static_cast<size_t>(i)].m_Width, 8.0f);
        EXPECT_EQ(lines[0].m_SurfLinePoints[static_cast<size_t>(i)].m_Position.m_Values[0], static_cast<float>(i));
    }
    const std::string written = Write(false, [&](CInOut& ar) { SerializeShapeListNamed(ar, "SurfLines", lines); });
    EXPECT_NE(written.find("<SurfLinePoints>"), std::string::npos);
    // The opening bracket is part of the search text, so "<SurfLinePoints>" does not count as a
    // hit for "<Points>".
    EXPECT_EQ(written.find("<Points>"), std::string::npos);
}

TEST(WorldShapeRecordsTest, ASplinePointWithASingleWidthUsesItForBothSides)
{
    std::vector<CTerrainNormalSpline> splines;
    Read(Text("<TerrainNormalSplines><i><Points><i><Height>2.5</Height><Width>3.5</Width></i></Points></i>"
              "</TerrainNormalSplines>"),
         false, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "TerrainNormalSplines", splines)); });
    ASSERT_EQ(splines.size(), 1u);
    ASSERT_EQ(splines[0].m_Points.size(), 1u);
    EXPECT_EQ(splines[0].m_Points[0].m_Height, 2.5f);
    // The entry has one <Width> of 3.5 and no <Widths>, and both sides must receive that value.
    EXPECT_EQ(splines[0].m_Points[0].m_Widths[0], 3.5f);
    EXPECT_EQ(splines[0].m_Points[0].m_Widths[1], 3.5f);
    const std::string written =
        Write(false, [&](CInOut& ar) { SerializeShapeListNamed(ar, "TerrainNormalSplines", splines); });
    EXPECT_NE(written.find("<Widths>"), std::string::npos);
    // The closing bracket matters: "<Width>" is not found inside "<Widths>", so this rejects only
    // the old single-width key.
    EXPECT_EQ(written.find("<Width>"), std::string::npos);
}

TEST(WorldShapeRecordsTest, EveryRecordKindRoundTripsInBothForms)
{
    // These records stay unchanged as the expected values; each pass below writes copies of them.
    // Most fields get distinct values so that swapped fields show up.
    CLake lake;
    lake.m_Setting = "pond";
    lake.m_WaterHeight = -2048;
    lake.m_Points = {CFixedVector2(1, 2), CFixedVector2(3, 4), CFixedVector2(5, 6)};
    CRiver river;
    river.m_Setting = "stream";
    CRiverPoint riverPoint;
    riverPoint.m_Position.m_Values[2] = 9.5f;
    riverPoint.m_Width = 2.0f;
    riverPoint.m_Border = 0.5f;
    riverPoint.m_Depth = 0.25f;
    river.m_Points = {riverPoint};
    river.m_BuildBlocking.SetCircle(CFixedVector2(8192, 8192), 4096);
    river.m_PathBlockings = {CFixedVector2(1024, 3072)};
    CSandbank bank;
    bank.m_Setting = "sand";
    bank.m_Points = {CSandbankPoint {CIslandFloat3 {{1.0f, 0.0f, 2.0f}}, 4.0f}};
    CFogbank fog;
    fog.m_Setting = "mist";
    // RECT holds left, top, right and bottom in that order, so 30 is the right edge and 40 the
    // bottom one.
    fog.m_Rect = RECT {1, 2, 30, 40};
    CNativeSlot slot;
    slot.m_ID = 3;
    slot.m_GUID = 120;
    // Only the building's flag is set. The gate's flag stays at its default and is checked to be
    // false, while m_GateID is set all the same and must survive without the flag.
    slot.m_BuildingSet = true;
    slot.m_BuildingPosition = CFixedVector3(4096, 12, 8192);
    slot.m_BuildingDirection = kFixedDegrees90;
    slot.m_GateID = 17;
    slot.m_StreetPoints = {CFixedVector2(0, 4096), CFixedVector2(4096, 4096)};

    for (bool binary : {false, true}) {
        std::vector<CLake> lakes {lake};
        std::vector<CRiver> rivers {river};
        std::vector<CSandbank> banks {bank};
        std::vector<CFogbank> fogs {fog};
        std::vector<CNativeSlot> slots {slot};
        // Five lists share one Root, so each read must leave its own element properly for the
        // following list to be found.
        const std::string bytes = Write(binary, [&](CInOut& ar) {
            SerializeShapeListNamed(ar, "Lakes", lakes);
            SerializeShapeListNamed(ar, "Rivers", rivers);
            SerializeShapeListNamed(ar, "Sandbanks", banks);
            SerializeShapeListNamed(ar, "Fogbanks", fogs);
            SerializeShapeListNamed(ar, "NativeSlots", slots);
        });
        // Emptied so that whatever the checks find can only have come from the bytes.
        lakes.clear();
        rivers.clear();
        banks.clear();
        fogs.clear();
        slots.clear();
        Read(bytes, binary, [&](CInOut& ar) {
            EXPECT_TRUE(SerializeShapeListNamed(ar, "Lakes", lakes));
            EXPECT_TRUE(SerializeShapeListNamed(ar, "Rivers", rivers));
            EXPECT_TRUE(SerializeShapeListNamed(ar, "Sandbanks", banks));
            EXPECT_TRUE(SerializeShapeListNamed(ar, "Fogbanks", fogs));
            EXPECT_TRUE(SerializeShapeListNamed(ar, "NativeSlots", slots));
        });
        ASSERT_EQ(lakes.size(), 1u);
        EXPECT_STREQ(lakes[0].m_Setting.GetString(), "pond");
        EXPECT_EQ(lakes[0].m_WaterHeight, -2048);
        EXPECT_EQ(lakes[0].m_Points, lake.m_Points);
        ASSERT_EQ(rivers.size(), 1u);
        ASSERT_EQ(rivers[0].m_Points.size(), 1u);
        EXPECT_EQ(rivers[0].m_Points[0].m_Position.m_Values[2], 9.5f);
        EXPECT_EQ(rivers[0].m_Points[0].m_Width, 2.0f);
        EXPECT_EQ(rivers[0].m_Points[0].m_Border, 0.5f);
        EXPECT_EQ(rivers[0].m_Points[0].m_Depth, 0.25f);
        EXPECT_TRUE(rivers[0].m_BuildBlocking.IsCircle());
        EXPECT_EQ(rivers[0].m_PathBlockings, river.m_PathBlockings);
        ASSERT_EQ(banks.size(), 1u);
        EXPECT_EQ(banks[0].m_Points[0].m_Length, 4.0f);
        EXPECT_EQ(banks[0].m_Points[0].m_Position.m_Values[2], 2.0f);
        ASSERT_EQ(fogs.size(), 1u);
        EXPECT_EQ(fogs[0].m_Rect.right, 30);
        EXPECT_EQ(fogs[0].m_Rect.bottom, 40);
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_EQ(slots[0].m_GUID, 120);
        EXPECT_TRUE(slots[0].m_BuildingSet);
        EXPECT_FALSE(slots[0].m_GateSet);
        EXPECT_EQ(slots[0].m_BuildingPosition.m_y, 12);
        EXPECT_EQ(slots[0].m_BuildingDirection, kFixedDegrees90);
        EXPECT_EQ(slots[0].m_GateID, 17);
        EXPECT_EQ(slots[0].m_StreetPoints, slot.m_StreetPoints);
    }
}

TEST(WorldShapeRecordsTest, SettlementSlotKeysAreWrittenInTheirOrder)
{
    std::vector<CNativeSlot> slots(1);
    const std::string text = Write(false, [&](CInOut& ar) { SerializeShapeListNamed(ar, "NativeSlots", slots); });
    // The position moves forward only: each search begins at the previous key's hit, so a key
    // written earlier than its predecessor is not found. "<ID>" cannot match "<BuildingID>"
    // because of its opening bracket.
    size_t at = 0;
    for (const char* key : {"<ID>", "<GUID>", "<BuildingSet>", "<BuildingPosition>", "<BuildingDirection>",
                            "<BuildingID>", "<GateSet>", "<GatePosition>", "<GateDirection>", "<GateID>",
                            "<StreetPoints>"}) {
        at = text.find(key, at);
        ASSERT_NE(at, std::string::npos) << key;
    }
}

TEST(WorldShapeRecordsTest, TerritoryListsRoundTripAndReadWithoutDisplay)
{
    std::vector<CTerritoryRecord> records(1);
    records[0].m_PlayerID = 2;
    records[0].m_ObjectID = 5;
    records[0].m_Display = 9;
    const std::string bytes = Write(true, [&](CInOut& ar) { SerializeShapeListNamed(ar, "Territory", records); });
    // The vector still holds the record with display 9 when the read begins. The 0 expected below
    // therefore shows that the value is neither restored from the bytes nor left over from the old
    // entry.
    Read(bytes, true, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeListNamed(ar, "Territory", records)); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_ObjectID, 5);
    EXPECT_EQ(records[0].m_Display, 0);
}

TEST(WorldShapeRecordsTest, ARecordOperationInsideTheCurrentElement)
{
    CFogbank bank;
    // SerializeShapeRecord opens no element of its own: the fields lie directly under Root. The
    // named form further down first enters the element it is given.
    Read(Text("<Setting>haze</Setting><Rect><left>1</left><top>2</top><right>3</right><bottom>4</bottom></Rect>"),
         false, [&](CInOut& ar) { EXPECT_TRUE(SerializeShapeRecord(ar, bank)); });
    EXPECT_STREQ(bank.m_Setting.GetString(), "haze");
    EXPECT_EQ(bank.m_Rect.bottom, 4);
    CFogbank named;
    Read(Text("<Bank><Setting>dew</Setting></Bank>"), false, [&](CInOut& ar) {
        EXPECT_TRUE(SerializeShapeRecordNamed(ar, "Bank", named));
        // Both calls on a missing element must leave the record alone, so "dew" from the first
        // call is still there at the end. Only the flag decides whether the absence counts as
        // success.
        EXPECT_TRUE(SerializeShapeRecordNamed(ar, "Missing", named, CInOut::OPTIONAL));
        EXPECT_FALSE(SerializeShapeRecordNamed(ar, "Missing", named));
    });
    EXPECT_STREQ(named.m_Setting.GetString(), "dew");
}
