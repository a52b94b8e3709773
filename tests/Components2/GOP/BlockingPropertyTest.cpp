/*
 * Checks the parts of the blocking code that work on plain values, such as street scores,
 * fixed-point lengths, the tile-centre frame and the harbour record, and then the blocking
 * property of a house without a harbour. Write and Read wrap a serializing body in the same
 * "Blocking" element, so a test can send a record through text and binary form and compare the
 * result. Tests of the property need a placed object and use the world fixture; the others run
 * without one.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GridFrame.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace placementtest;

namespace {

// Returns the bytes that the body writes inside the element. It uses EXPECT_TRUE because the fatal
// ASSERT macros only work in functions that return void.
std::string Write(bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        // The archive is destroyed at the end of this block, before the file's text is returned.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Blocking");
        body(archive);
        archive.EndElement("Blocking");
    }
    return file.Text();
}

// Returns false if the archive does not open or the element is missing, and otherwise the body's
// own result. The element is closed even when the body fails.
bool Read(const std::string& bytes, bool binary, const std::function<bool(CInOut&)>& body)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("Blocking"))
        return false;
    const bool ok = body(archive);
    archive.EndElement("Blocking");
    return ok;
}

class BlockingPropertyTest : public CPlacementWorld {};

} // namespace

TEST(BlockingScoreTest, StreetSidesScoreByKindAndState)
{
    // Rows: side kind; columns: neither, blocked, street (blocked wins over street).
    const int32 expected[4][3] = {{0, 0, 0}, {-1, 1, -1}, {0, 0, 1}, {1, 0, 2}};
    for (int32 kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(ScoreStreetSide(kind, false, false), expected[kind][0]) << kind;
        EXPECT_EQ(ScoreStreetSide(kind, true, false), expected[kind][1]) << kind;
        EXPECT_EQ(ScoreStreetSide(kind, false, true), expected[kind][2]) << kind;
        // With both flags set the blocked column applies: kind 3 gives 0, not 2.
        EXPECT_EQ(ScoreStreetSide(kind, true, true), expected[kind][1]) << kind;
    }
    // Kinds 4 and -1 lie just outside the table and score 0 instead of failing.
    EXPECT_EQ(ScoreStreetSide(4, false, true), 0);
    EXPECT_EQ(ScoreStreetSide(-1, false, true), 0);
}

TEST(BlockingScoreTest, LengthsAndTheTileCentreFrame)
{
    // The squared length is scaled back to fixed point: 9 + 16 = 25 tiles, stored as 25 * 4096 and
    // not as 25 * 4096 * 4096.
    EXPECT_EQ(FixedLengthSquared2D(CFixedVector2(3 * 4096, 4 * 4096)), 25 * 4096);
    EXPECT_EQ(FixedLength2D(CFixedVector2(3 * 4096, 4 * 4096)), 5 * 4096);
    EXPECT_EQ(FixedLength2D(CFixedVector2(-3 * 4096, 0)), 3 * 4096);

    CGridFrame frame;
    InitTileCentreFrame(frame);
    EXPECT_EQ(frame.m_Origin, CFixedVector2(2048, 2048));
    // The first grid index runs along the world's second coordinate and the second index along its
    // first, so callers pass the pair in swapped order. The axes are 64 tiles long, yet one index
    // step is one tile.
    EXPECT_EQ(frame.m_AxisU, CFixedVector2(0, 64 * 4096));
    EXPECT_EQ(frame.m_AxisV, CFixedVector2(64 * 4096, 0));
    EXPECT_EQ(frame.GridToWorld(0, 0), CFixedVector2(2048, 2048));
    // Index (2, 1) goes 1 tile along the first coordinate and 2 along the second, plus half a tile
    // to reach the centre. WorldToLocal below undoes this and answers in fixed point.
    EXPECT_EQ(frame.GridToWorld(2, 1), CFixedVector2(4096 + 2048, 2 * 4096 + 2048));
    EXPECT_EQ(frame.WorldToLocal(CFixedVector2(4096 + 2048, 2 * 4096 + 2048)), CFixedVector2(2 * 4096, 4096));
}

TEST(HarbourRecordTest, DocksShipsAndTheReservationSurviveBothForms)
{
    for (bool binary : {false, true}) {
        CHarbourRecord record;
        CHarbourDock dock;
        dock.m_bEnabled = true;
        // The odd 17 units and the negative values show that neither form rounds to whole tiles or
        // loses the sign.
        dock.m_ptPosition = CFixedVector2(5 * 4096 + 17, -3 * 4096);
        dock.m_Direction = 90 * 4096;
        record.GetDocks().push_back(dock);
        // The list holds a copy, so the same variable can be refilled for the second dock. A
        // disabled dock must be stored too.
        dock.m_bEnabled = false;
        dock.m_ptPosition = CFixedVector2(6 * 4096, 7 * 4096);
        dock.m_Direction = -45 * 4096;
        record.GetDocks().push_back(dock);
        record.GetRegisteredShips() = {5, 9};
        record.SetReservedShip(9);
        const std::string bytes = Write(binary, [&](CInOut& ar) { EXPECT_TRUE(record.Serialize(ar)); });

        CHarbourRecord read;
        // The target starts with more docks than were stored, so reading has to replace the list:
        // 2 docks are expected, neither 5 nor 7.
        read.GetDocks().resize(5);
        ASSERT_TRUE(Read(bytes, binary, [&](CInOut& ar) { return read.Serialize(ar); })) << binary;
        ASSERT_EQ(read.GetDocks().size(), 2u) << binary;
        EXPECT_TRUE(read.GetDock(0).m_bEnabled);
        EXPECT_EQ(read.GetDock(0).m_ptPosition, CFixedVector2(5 * 4096 + 17, -3 * 4096));
        EXPECT_EQ(read.GetDock(0).m_Direction, 90 * 4096);
        EXPECT_FALSE(read.GetDock(1).m_bEnabled);
        EXPECT_EQ(read.GetDock(1).m_Direction, -45 * 4096);
        EXPECT_EQ(read.GetRegisteredShips(), (std::vector<int32> {5, 9}));
        EXPECT_EQ(read.GetReservedShip(), 9);
    }
}

TEST(HarbourRecordTest, OutOfRangeLookupsAnswerEmptyElements)
{
    CHarbourRecord record;
    // The upper bounds are exclusive: 10 to 16 and 20 to 26 make 6 x 6 cells, with (15, 25) as the
    // last one.
    record.SetMoleRect(10, 20, 16, 26);
    CMoleCell cell;
    cell.m_Active = 1;
    cell.m_DockMask = 3;
    record.SetMoleCell(15, 25, cell);
    record.SetMoleCell(16, 25, cell); // outside: ignored
    EXPECT_EQ(record.GetMoleCell(15, 25).m_DockMask, 3);
    EXPECT_EQ(record.GetMoleCell(16, 25).m_DockMask, 0);
    EXPECT_EQ(record.GetMoleCell(9, 20).m_Active, 0);
    // The cell was stored with its default render ID, so -1 means that none has been assigned.
    EXPECT_EQ(record.GetMoleCell(15, 25).m_RenderID, -1);
    // The record has no docks, so even index 0 is out of range and gives a disabled default dock.
    EXPECT_FALSE(record.GetDock(0).m_bEnabled);
    EXPECT_EQ(record.GetDock(-1).m_Direction, 0);
}

TEST_F(BlockingPropertyTest, ABuildingWithoutHarbourStoresNothing)
{
    const CFixedVector3 at = At(12 * 4096, 12 * 4096);
    CBaseObject* house = m_Manager.CreateObject(0, kPeasantHouse, 0, &at, 0, 0);
    ASSERT_NE(house, nullptr);
    auto* blocking = static_cast<CPropertyBlocking*>(house->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->GetNameString(), "Blocking");
    EXPECT_EQ(blocking->GetTypeID(), PROPERTYTYPE_BLOCKING);
    EXPECT_FALSE(blocking->NeedsUpdate());
    EXPECT_FALSE(blocking->HasHarbour());
    // Only a lower bound, since the size may also count memory held outside the object.
    EXPECT_GE(blocking->GetSize(), static_cast<int32>(sizeof(CPropertyBlocking)));
    for (bool binary : {false, true}) {
        // Writing succeeds without a harbour and leaves the element out. Reading must accept its
        // absence as a valid state.
        const std::string bytes = Write(binary, [&](CInOut& ar) { EXPECT_TRUE(blocking->Serialize(ar, true)); });
        EXPECT_TRUE(Read(bytes, binary, [&](CInOut& ar) {
            EXPECT_FALSE(ar.HasElement("m_pHarbor"));
            return blocking->Serialize(ar, true);
        }));
    }
    // Reading back must not create an empty harbour.
    EXPECT_FALSE(blocking->HasHarbour());
    m_Manager.RemoveObject(house);
}

TEST_F(BlockingPropertyTest, WalkingHeightsNeedTwoSamples)
{
    const CFixedVector3 at = At(12 * 4096, 12 * 4096, 4096);
    CBaseObject* house = m_Manager.CreateObject(0, kPeasantHouse, 0, &at, 0, 0);
    ASSERT_NE(house, nullptr);
    auto* blocking = static_cast<CPropertyBlocking*>(house->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(blocking, nullptr);
    // The height 123 is a marker: a failed interpolation must return false and leave the point
    // untouched.
    CFixedVector3 point = At(12 * 4096, 12 * 4096, 123);
    EXPECT_FALSE(blocking->InterpolateWalkingHeight(point));
    EXPECT_EQ(point.m_y, 123);
    // Without the dummy "unitwalkingheight" the owner's height plus the asset's offset.
    EXPECT_EQ(blocking->GetWalkingUnitHeight(), house->m_Position.m_y);
    m_Manager.RemoveObject(house);
}
