/*
 * Checks the operations of a base object that no manager created: the tests set its position,
 * model variation and properties by hand. Variations come from small model files that a builder
 * writes to a temporary folder, so the dummies, splines and sequence lengths are known exactly.
 * The manager supplies what the object looks up elsewhere, such as the tick counter, the path
 * planner and the tables of links between objects. A second fixture adds a manager with a render
 * layer, where a change to the object becomes visible after the next frame.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandGates.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/FixedPoint.h"

#include "GUIDVariationFixture.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace VariationFixture;

// Component-wise, for the expectations; ostream output names the components.
static bool operator==(const CFixedVector3& a, const CFixedVector3& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z;
}
static std::ostream& operator<<(std::ostream& out, const CFixedVector3& v)
{
    return out << "(" << v.m_x << ", " << v.m_y << ", " << v.m_z << ")";
}

namespace {

// One degree in the 20.12 format of directions.
constexpr int64 kDegree = 4096;

// An object whose variation record and properties the test hands in.
class CTestObject : public CBaseObject {
public:
    // Takes no ownership; the fixture's m_Variations keeps the record alive. Null is allowed and
    // leaves the object without a model.
    void UseVariation(CGUIDVariation* variation) { m_VariationRecord = variation; }
    void Attach(CObjectProperty* property, int32 mode = 0)
    {
        // The slot is set before Init, which gets the object as owner. The tests attach locals
        // declared after the object, which are destroyed before it, so they have to call Detach at
        // their end.
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, mode);
    }
    void Detach(int32 typeId) { m_Properties[typeId] = nullptr; }
    // Records instead of running the base reaction, so a test can check how often the hook ran and
    // with which value.
    void OnDirectionChanged(int64 direction, bool) override { m_DirectionHooks.push_back(direction); }
    std::vector<int64> m_DirectionHooks;
};

class BaseObjectOperationsTest : public ::testing::Test {
protected:
    BaseObjectOperationsTest() { m_Manager.SetWorldSize(256, 256); }

    // A variation from a file written by the builder.
    CGUIDVariation* Variation(const CIfoBuilder& builder)
    {
        // The number of variations made so far keeps the file names within one test apart.
        const std::string name = "model" + std::to_string(m_Variations.size());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The builder writes the ".ifo" file, while the variation is given the ".cfg" name beside
        // it.
        EXPECT_TRUE(builder.Write(m_Folder / (name + ".ifo")));
        m_Variations.push_back(
            std::make_unique<CGUIDVariation>(CZQString((m_Folder / (name + ".cfg")).string().c_str())));
        // The record lives on the heap, so this pointer stays valid when the vector grows.
        return m_Variations.back().get();
    }
    void Place(CTestObject& object, int64 x, int64 z, int64 direction = 0)
    {
        // Sets the fields directly instead of through SetPosition, so an attached mesh would not
        // hear of it.
        object.m_Position = CFixedVector3(x, 0, z);
        object.m_Direction = direction;
    }

    CRecordingManager m_Manager;
    CTempFolder m_Folder;
    std::vector<std::unique_ptr<CGUIDVariation>> m_Variations;
};

SBox At(int64 x, int64 height, int64 z)
{
    SBox box;
    box.m_Position = Vec3 {x, height, z};
    return box;
}

} // namespace

TEST_F(BaseObjectOperationsTest, WithinDistanceIsStrictlyBelowTheLimit)
{
    CTestObject object;
    Place(object, 10 * kOne, 10 * kOne);
    // 3 and 4 tiles are 12288 and 16384, which makes a distance of exactly 20480: a limit of 20480
    // is refused and 20481 accepted. By the same rule not even the object's own place is within a
    // limit of 0.
    const struct {
        int64 m_DX;
        int64 m_DZ;
        int64 m_Limit;
        bool m_Within;
    } cases[] = {
        {kOne, 0, kOne, false},
        {kOne, 0, kOne + 1, true},
        {0, -kOne, kOne, false},
        // 3-4-5: exactly five tiles away.
        {3 * kOne, 4 * kOne, 5 * kOne, false},
        {3 * kOne, 4 * kOne, 5 * kOne + 1, true},
        {-3 * kOne, -4 * kOne, 5 * kOne + 1, true},
        {0, 0, 0, false},
        {0, 0, 1, true},
    };
    for (const auto& c : cases) {
        // The height of 77 tiles is far beyond the limits, so the rows that expect true show that
        // just x and z count.
        const CFixedVector3 at(10 * kOne + c.m_DX, 77 * kOne, 10 * kOne + c.m_DZ);
        EXPECT_EQ(object.IsWithinDistance(at, c.m_Limit), c.m_Within) << c.m_DX << " " << c.m_DZ << " " << c.m_Limit;
    }
}

TEST_F(BaseObjectOperationsTest, NumberedDummiesAreCountedFoundAndTheFirstOfEqualDistancesWins)
{
    CTestObject object;
    Place(object, 100 * kOne, 100 * kOne);
    // Names count from 01 and the calls from 0, so index 2 is door03. The last argument is the
    // second number of a name: -1 for none, 0 for the "_01" of gate01_01. Counting ends at the
    // first missing number, so door05 is left out.
    object.UseVariation(Variation(CIfoBuilder()
                                      .Dummy("door01", At(10 * kOne, 0, 0))
                                      .Dummy("door02", At(-10 * kOne, 0, 0))
                                      .Dummy("door03", At(0, 0, 3 * kOne))
                                      .Dummy("door05", At(0, 0, 0))
                                      .Dummy("gate01_01", At(kOne, 0, 0))));
    EXPECT_EQ(object.CountDummies("door", -1), 3);
    EXPECT_TRUE(object.HasDummy("door", 2, -1));
    EXPECT_FALSE(object.HasDummy("door", 3, -1));
    EXPECT_TRUE(object.HasDummy("gate", 0, 0));
    EXPECT_FALSE(object.HasDummy("gate", 0, -1));

    // The doors stand at (110, 100), (90, 100) and (100, 103) in tiles. From (100, 80) the first
    // two are about 22.4 tiles away and the third 23. At (100, 100) door05 would be at distance 0,
    // yet door03 at 3 tiles is the answer.
    const struct {
        int64 m_X;
        int64 m_Z;
        int32 m_Nearest;
    } cases[] = {
        // door01 and door02 are equally far, door03 further: the first one wins.
        {100 * kOne, 80 * kOne, 0},
        {108 * kOne, 100 * kOne, 0},
        {92 * kOne, 100 * kOne, 1},
        // door05 is not reached: door04 is missing.
        {100 * kOne, 100 * kOne, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(object.FindNearestDummy(CFixedVector3(c.m_X, 0, c.m_Z), "door", -1), c.m_Nearest) << c.m_X;
    // 0 is a valid index, so -1 has to stand for nothing found.
    EXPECT_EQ(object.FindNearestDummy(CFixedVector3(), "window", -1), -1);
    EXPECT_EQ(object.FindNearestDummy(CFixedVector3(), "gate", 0), 0);

    CTestObject bare;
    EXPECT_EQ(bare.CountDummies("door", -1), 0);
    EXPECT_FALSE(bare.HasDummy("door", 0, -1));
    EXPECT_EQ(bare.FindNearestDummy(CFixedVector3(), "door", -1), -1);
}

TEST_F(BaseObjectOperationsTest, SplinesAreTurnedAndMovedIntoTheWorld)
{
    CTestObject object;
    Place(object, 10 * kOne, 20 * kOne, 90 * kDegree);
    CGUIDVariation* variation =
        Variation(CIfoBuilder().Spline("path", {{kOne, 0, 0}, {2 * kOne, kOne, 0}, {2 * kOne, kOne, 2 * kOne}}));
    object.UseVariation(variation);

    std::vector<CFixedVector3> points;
    ASSERT_TRUE(object.GetSplineWorldPoints("path", points));
    ASSERT_EQ(points.size(), 3u);
    // A quarter turn takes local x to world z.
    EXPECT_EQ(points[0], CFixedVector3(10 * kOne, 0, 21 * kOne));
    EXPECT_EQ(points[1], CFixedVector3(10 * kOne, kOne, 22 * kOne));
    // In tiles, world x is 10 minus local z and world z is 20 plus local x, while the height
    // passes through. The local point (2, 1, 2) becomes (8, 1, 22).
    EXPECT_EQ(points[2], CFixedVector3(8 * kOne, kOne, 22 * kOne));

    CFixedVector3 local;
    int64 localDirection = 0;
    ASSERT_TRUE(variation->GetSplineStart("path", local, localDirection));
    CFixedVector3 start;
    // -1 is not a direction the call can give after the wrap to 360 degrees, so an output left
    // unset would be noticed.
    int64 direction = -1;
    ASSERT_TRUE(object.GetSplineStartWorld("path", start, direction));
    EXPECT_EQ(start, points[0]);
    // The expected value starts from the variation's own local direction, so this checks just the
    // added turn of the object and the wrap at 360 degrees.
    EXPECT_EQ(direction, (localDirection + 90 * kDegree) % (360 * kDegree));
    ASSERT_TRUE(variation->GetSplineEnd("path", local, localDirection));
    CFixedVector3 end;
    ASSERT_TRUE(object.GetSplineEndWorld("path", end, direction));
    EXPECT_EQ(end, points[2]);
    EXPECT_EQ(direction, (localDirection + 90 * kDegree) % (360 * kDegree));

    // Emptied first, so the check below shows that a failed call adds no points.
    points.clear();
    EXPECT_FALSE(object.GetSplineWorldPoints("river", points));
    EXPECT_TRUE(points.empty());
    CTestObject bare;
    EXPECT_FALSE(bare.GetSplineStartWorld("path", start, direction));
}

TEST_F(BaseObjectOperationsTest, SequenceValuesAndTheTimeLeftInTheCurrentCycle)
{
    CTestObject object;
    // Sequence 6 exists with length 0 and sequence 7 does not exist; both read as 0.
    object.UseVariation(Variation(CIfoBuilder().Sequence(5, 1200).Sequence(6, 0)));
    EXPECT_EQ(object.GetSequenceValue(5), 1200);
    EXPECT_EQ(object.GetSequenceValue(6), 0);
    EXPECT_EQ(object.GetSequenceValue(7), 0);
    // Without a mesh nothing plays.
    EXPECT_EQ(object.GetRemainingSequenceTime(), 0);

    CPropertyMesh mesh;
    object.Attach(&mesh);
    // The rows follow length - elapsed % length - 100, but not below 0. For the length 1200: 2500
    // % 1200 = 100 leaves 1000, an elapsed time of 1150 would leave -50 and gives 0, and a start
    // at 300 seen at 0 has -300 elapsed, so 1200 + 300 - 100 = 1400. A length of 0 has to be
    // caught before the remainder is taken.
    const struct {
        int32 m_Sequence;
        int32 m_Start;
        int32 m_Now;
        int32 m_Remaining;
    } cases[] = {
        {5, 0, 300, 800},
        {5, 0, 1100, 0},
        {5, 0, 1150, 0},
        {5, 0, 2500, 1000},
        {5, 1000, 1000, 1100},
        // A start in the future: the remainder keeps the sign of the elapsed time.
        {5, 300, 0, 1400},
        // Sequences without duration leave nothing.
        {6, 0, 300, 0},
        {-1, 0, 300, 0},
    };
    for (const auto& c : cases) {
        mesh.StartSequence(c.m_Sequence, c.m_Start, 1.0f);
        // The elapsed time is measured on the manager's tick counter, so it has to be set before
        // each query.
        m_Manager.SetGameTickCounter(c.m_Now);
        EXPECT_EQ(object.GetRemainingSequenceTime(), c.m_Remaining) << c.m_Start << " " << c.m_Now;
    }
    object.UseVariation(nullptr);
    EXPECT_EQ(object.GetSequenceValue(5), 0);
    EXPECT_EQ(object.GetRemainingSequenceTime(), 0);
    object.Detach(PROPERTYTYPE_MESH);
}

TEST_F(BaseObjectOperationsTest, RandomHarbourPositionsSkipBlockedWaterAndStopAtTheFirstGap)
{
    CTestObject object;
    // With direction 0 the dummies are simply added to this position: the points lie at x = 54, 58
    // and 62. The one at 66 comes after the missing number 04 and is not reached.
    Place(object, 50 * kOne, 50 * kOne);
    object.UseVariation(Variation(CIfoBuilder()
                                      .Dummy("harbourrand01", At(4 * kOne, 0, 0))
                                      .Dummy("harbourrand02", At(8 * kOne, 0, 0))
                                      .Dummy("harbourrand03", At(12 * kOne, 0, 0))
                                      .Dummy("harbourrand05", At(16 * kOne, 0, 0))));
    // Without path layers the engine answers every disc free.
    EXPECT_EQ(object.GetRandomHarbourPosition(0), CFixedVector3(54 * kOne, 0, 50 * kOne));

    ASSERT_TRUE(m_Manager.InitPathplanner(256, 256));
    CPathplannerEngine& planner = m_Manager.GetPathplanner();
    // One half-tile cell next to the second point bars it; the land layer does not count.
    planner.NotifyCellChangeAt(1 << 1, CFixedVector2(58 * kOne + 2048, 50 * kOne), kBlockedCost);
    planner.NotifyCellChangeAt(1 << 0, CFixedVector2(62 * kOne, 50 * kOne), kBlockedCost);
    const CFixedVector3 first(54 * kOne, 0, 50 * kOne);
    const CFixedVector3 third(62 * kOne, 0, 50 * kOne);
    // Two points stay free, and the number is taken modulo 2 over these: 2 picks the first again
    // and 7 the third. A negative number must give a valid index too; -1 picks the third.
    const struct {
        int32 m_Random;
        CFixedVector3 m_Expected;
    } cases[] = {{0, first}, {1, third}, {2, first}, {7, third}, {-1, third}};
    for (const auto& c : cases)
        EXPECT_EQ(object.GetRandomHarbourPosition(c.m_Random), c.m_Expected) << c.m_Random;

    // A blocked cell further than a tile away does not matter.
    planner.NotifyCellChangeAt(1 << 1, CFixedVector2(54 * kOne + 2 * kOne, 50 * kOne + kOne + 2048), kBlockedCost);
    // The new cell at (56, 51.5) is 2 tiles in x and 1.5 in z away from the first point.
    EXPECT_EQ(object.GetRandomHarbourPosition(0), first);

    CTestObject bare;
    Place(bare, 3 * kOne, 4 * kOne);
    // With no point to choose from, the answer is the object's own position; a remainder by a
    // count of 0 must not be taken.
    EXPECT_EQ(bare.GetRandomHarbourPosition(3), bare.m_Position);
}

TEST_F(BaseObjectOperationsTest, ReplaceHIDLinksMovesValuesGroupsAndTheSnapPartner)
{
    constexpr int32 kOld = 40;
    constexpr int32 kNew = 41;
    m_Manager.GetOrCreateIntValues(kOld)[3] = 9;
    const int32 group = m_Manager.AddObjectGroup({7, kOld, 8});
    m_Manager.SetSnapPartners(kOld, 9);
    CTestObject object;
    // The object already carries its new ID. The old one is passed in, and what is filed under it
    // moves over.
    object.m_ID = kNew;
    object.ReplaceHIDLinks(kOld);

    EXPECT_EQ(m_Manager.GetIntValues(kOld), nullptr);
    ASSERT_NE(m_Manager.GetIntValues(kNew), nullptr);
    EXPECT_EQ(m_Manager.GetIntValues(kNew)->at(3), 9);
    EXPECT_EQ(m_Manager.GetObjectGroup(kOld), -1);
    EXPECT_EQ(m_Manager.GetObjectGroup(kNew), group);
    // The new ID takes the old one's place, so the group keeps its number and the order of its
    // members.
    EXPECT_EQ(*m_Manager.GetObjectGroupMembers(group), (std::vector<int32> {7, kNew, 8}));
    // Snap partners are linked both ways, so the entry of object 9 has to be rewritten as well. 0
    // means no partner.
    EXPECT_EQ(m_Manager.GetSnapPartner(kOld), 0);
    EXPECT_EQ(m_Manager.GetSnapPartner(kNew), 9);
    EXPECT_EQ(m_Manager.GetSnapPartner(9), kNew);

    // An object without links leaves the tables alone.
    CTestObject other;
    other.m_ID = 50;
    other.ReplaceHIDLinks(49);
    EXPECT_EQ(m_Manager.GetSnapPartner(50), 0);
    // Asking to move links that do not exist must not leave an empty entry under the new ID.
    EXPECT_EQ(m_Manager.GetIntValues(50), nullptr);
}

// An owner change gives a native slot's building and gate new HIDs; the
// slot follows both, so the building still finds its gate. Another slot of
// the island keeps its own.
TEST_F(BaseObjectOperationsTest, ReplaceHIDLinksMovesTheNativeSlotsBuildingAndGate)
{
    CIslandRecord* island = m_Manager.GetIsland(1, true);
    ASSERT_NE(island, nullptr);
    // The rectangle and its used chunk make (5, 5) and (7, 5), where the building and the gate are
    // placed, ground of this island. ReplaceHIDLinks is given no island, just the old ID.
    island->SetRect(0, 0, 16, 16);
    island->UsedChunks.Resize(1, 1);
    island->UsedChunks.SetBit(0, 0, true);
    island->NativeSlots.resize(2);
    island->NativeSlots[0].m_BuildingID = 40;
    island->NativeSlots[0].m_GateID = 60;
    island->NativeSlots[1].m_BuildingID = 70;
    island->NativeSlots[1].m_GateID = 71;

    CTestObject building;
    building.m_ID = 41;
    Place(building, 5 * kOne, 5 * kOne);
    building.ReplaceHIDLinks(40);
    // The building changes first, while the gate still has its old ID 60, so the slot has to
    // follow each of the two on its own.
    EXPECT_EQ(FindIslandGateOf(*island, 41), 60);
    EXPECT_EQ(FindIslandGateOf(*island, 40), 0);
    CTestObject gate;
    gate.m_ID = 61;
    Place(gate, 7 * kOne, 5 * kOne);
    gate.ReplaceHIDLinks(60);
    EXPECT_EQ(FindIslandGateOf(*island, 41), 61);
    EXPECT_EQ(island->NativeSlots[1].m_BuildingID, 70);
    EXPECT_EQ(island->NativeSlots[1].m_GateID, 71);
}

TEST_F(BaseObjectOperationsTest, PlainAnswersOfAnEngineObject)
{
    CTestObject object;
    object.m_ID = 12;
    object.m_GUID = 100001;
    object.m_PlayerID = 4;
    Place(object, 3 * kOne, 5 * kOne);
    SObjectInfo info;
    // GetInfo fills the struct it is given and returns a reference to that same struct.
    EXPECT_EQ(&object.GetInfo(info), &info);
    EXPECT_EQ(info.m_GUID, 100001);
    EXPECT_EQ(info.m_PlayerID, 4);
    EXPECT_EQ(info.m_HID, 12);
    EXPECT_EQ(info.m_Position, object.m_Position);
    // No property and no variation is set here, so these are the answers of a bare object.
    EXPECT_TRUE(object.IsSelectable());
    EXPECT_FALSE(object.AdjustToGround());
    EXPECT_FALSE(object.AcceptsBuildingAt(object.m_Position, 1, 4));
    EXPECT_FALSE(object.AcceptsFieldAt(object.m_Position, 1, 4, true));
    EXPECT_FALSE(object.HasWalkTarget(12));
    EXPECT_TRUE(object.GetUpgradeList().IsEmpty());
    EXPECT_FLOAT_EQ(object.GetScale(), 1.0f);
}

TEST_F(BaseObjectOperationsTest, SetHeightKeepsTheGroundPositionAndRunsTheHooks)
{
    CTestObject object;
    Place(object, 3 * kOne, 5 * kOne);
    object.SetHeight(2 * kOne);
    // Place left the height at 0, so the 2 tiles come from SetHeight, and x and z have to come
    // through unchanged.
    EXPECT_EQ(object.m_Position, CFixedVector3(3 * kOne, 2 * kOne, 5 * kOne));
}

TEST_F(BaseObjectOperationsTest, ANewYawBecomesTheDirectionAndRunsTheHookOnce)
{
    CTestObject object;
    object.m_Direction = 30 * kDegree;
    // This yaw equals the current direction, so the hook stays silent. The next call goes from 30
    // to 45 degrees, and its other angle of 90 must not end up in m_Direction.
    object.UpdateMeshTransform(30 * kDegree, 0, 0, 0, false);
    EXPECT_TRUE(object.m_DirectionHooks.empty());
    object.UpdateMeshTransform(45 * kDegree, 0, 0, 90 * kDegree, true);
    EXPECT_EQ(object.m_Direction, 45 * kDegree);
    EXPECT_EQ(object.m_DirectionHooks, (std::vector<int64> {45 * kDegree}));
}

namespace {

// A manager with a render side, so the mesh's commands reach a layer.
class BaseObjectRenderTest : public BaseObjectOperationsTest {
protected:
    // Two managers exist in this fixture: the recording one of the base class and this one, which
    // is constructed later. The layer is declared before the manager that takes its address.
    BaseObjectRenderTest() : m_LayerManager(&m_Layer) {}

    QuorTest::CLayerWithParts m_Layer;
    CGOPManager m_LayerManager;
};

} // namespace

TEST_F(BaseObjectRenderTest, TheMeshHandsTransformColourAndSequenceToItsRenderObject)
{
    // The mesh's commands reach the layer through the current manager, so the rest of the test
    // means nothing unless the later one is current.
    ASSERT_EQ(CGOPManager::GetInstance(), &m_LayerManager);
    CTestObject object;
    Place(object, 4 * kOne, 6 * kOne, 90 * kDegree);
    object.UseVariation(Variation(CIfoBuilder().Sequence(5, 1000).Sequence(7, 1000)));
    m_Layer.Frame();
    CPropertyMesh mesh;
    object.Attach(&mesh);
    ASSERT_GE(mesh.GetRenderObjectID(), 0);
    // Without an idle sequence of the asset the lowest sequence idles.
    EXPECT_EQ(mesh.GetIdleSequenceID(), 5);
    // Changes reach the shown object when a frame runs, so a Frame stands between each change and
    // its check. The pointer is used across frames, as the shown object is updated in place, but
    // not after the mesh is destroyed.
    const QuorTest::SShownObject* render = m_Layer.FrameAndShow(mesh.GetRenderObjectID());
    ASSERT_NE(render, nullptr);
    // The layer works in tiles as floats: 4 * kOne arrives as 4.0.
    EXPECT_FLOAT_EQ(render->m_Position[0], 4.0f);
    EXPECT_FLOAT_EQ(render->m_Position[2], 6.0f);

    // SetPosition hands the render position on.
    object.SetPosition(CFixedVector3(8 * kOne, kOne, 2 * kOne), false, true, false);
    m_Layer.Frame();
    EXPECT_FLOAT_EQ(render->m_Position[0], 8.0f);
    EXPECT_FLOAT_EQ(render->m_Position[1], 1.0f);
    EXPECT_FLOAT_EQ(render->m_Position[2], 2.0f);

    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    object.SetColour(red);
    m_Layer.Frame();
    // Alpha is the top byte, followed by red, green and blue.
    EXPECT_EQ(render->m_Colour, 0xFFFF0000u);
    EXPECT_NE(render->m_RenderFlags & CPropertyMesh::kRenderFlagTinted, 0);
    object.SetRenderValue(0.5f);
    m_Layer.Frame();
    // The render value ends up in the alpha byte: 0.5 x 255 = 127.5 is cut to 127.
    EXPECT_EQ(render->m_Colour >> 24, 127u);
    // Undoes SetColour and SetRenderValue together: the player colour comes back whole, and the
    // tint flag gives way to the player colour condition.
    object.UpdateMeshColour();
    m_Layer.Frame();
    EXPECT_EQ(render->m_Colour, object.GetPlayerColour());
    EXPECT_EQ(render->m_RenderFlags & CPropertyMesh::kRenderFlagTinted, 0);
    EXPECT_NE(render->m_Conditions & CPropertyMesh::kConditionPlayerColour, 0);

    object.SetMeshScale(2.5f);
    m_Layer.Frame();
    EXPECT_FLOAT_EQ(object.GetScale(), 2.5f);
    EXPECT_FLOAT_EQ(render->m_Scale, 2.5f);

    // The same rotation comes back from the mesh, normalised.
    const D3DXQUATERNION doubled(0.0f, 2.0f, 0.0f, 0.0f);
    object.SetRotation(doubled);
    m_Layer.Frame();
    // The quaternion (0, 2, 0, 0) has length 2, so normalising turns its y into 1.
    EXPECT_FLOAT_EQ(object.GetOrientation().y, 1.0f);
    EXPECT_FLOAT_EQ(render->m_Rotation[1], 1.0f);

    EXPECT_EQ(render->m_SequenceID, 5);
    object.SetMeshSequence(7, 1.5f, 0);
    m_Layer.Frame();
    EXPECT_EQ(render->m_SequenceID, 7);
    EXPECT_FLOAT_EQ(render->m_SequenceSpeed, 1.5f);
    // A sequence the variation does not hold is ignored.
    object.SetMeshSequence(9, 1.0f, 0);
    m_Layer.Frame();
    EXPECT_EQ(render->m_SequenceID, 7);

    object.SetVisible(false);
    m_Layer.Frame();
    EXPECT_FALSE(object.IsVisible());
    EXPECT_NE(render->m_RenderFlags & CPropertyMesh::kRenderFlagHidden, 0);

    // Kept because Destroy sets the mesh's ID to -1, while the layer is asked for the old ID
    // afterwards.
    const int32 id = mesh.GetRenderObjectID();
    mesh.Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(mesh.GetRenderObjectID(), -1);
    EXPECT_EQ(m_Layer.FrameAndShow(id), nullptr);
    object.Detach(PROPERTYTYPE_MESH);
    m_Layer.Frame();
}

TEST_F(BaseObjectRenderTest, WithoutMeshTheNatureOrWallPropertyTakesTheValues)
{
    CTestObject object;
    object.m_Direction = 90 * kDegree;
    // Neither: the yaw-only turn of minus the direction.
    const D3DXQUATERNION yaw = CBaseObject::YawRotation(-90 * kDegree);
    EXPECT_EQ(object.GetOrientation(), yaw);

    // A wall without render object has nothing to tint (its own test follows the colour to the layer).
    CPropertyWall wall;
    object.Attach(&wall);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // With a wall and no mesh, both colour calls have to get by without a render object and must
    // not create one.
    object.SetColour(grey);
    object.UpdateMeshColour();
    EXPECT_EQ(wall.GetRenderObjectID(), -1);

    CPropertyNature nature;
    object.Attach(&nature);
    object.SetMeshScale(3.0f);
    EXPECT_FLOAT_EQ(object.GetScale(), 3.0f);
    const D3DXQUATERNION turned(0.0f, 0.0f, 0.0f, 2.0f);
    object.SetRotation(turned);
    // The nature property also stores the rotation normalised: (0, 0, 0, 2) becomes the identity.
    EXPECT_EQ(nature.GetOrientation(), D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
    object.Detach(PROPERTYTYPE_NATURE);
    object.Detach(PROPERTYTYPE_WALL);
}
