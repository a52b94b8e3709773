// The four collision primitives: pushing points out, their boxes and their
// debug shapes.

#include "tests/render/CollisionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using QuorTest::SCollisionWorld;

namespace
{
// Four floats make an element of 16 bytes, which is the stride handed to Collide. w follows the
// three position floats as a marker that must survive the call.
struct SPoint
{
    float x, y, z, w;
};

// The rotation stays as the default constructor leaves it, so a test that needs a turn has to set
// it afterwards.
SCollisionTransform Placed(float x, float y, float z, float scale)
{
    SCollisionTransform t;
    t.m_Position[0] = x;
    t.m_Position[1] = y;
    t.m_Position[2] = z;
    t.m_Scale = scale;
    return t;
}

// A quarter turn about Y.
void TurnAboutY(SCollisionTransform& t)
{
    // A quaternion holds the sine and cosine of half the angle. For 90 degrees both are sqrt(0.5),
    // about 0.7071, with the sine on Y and the cosine in the last element.
    const float half = std::sqrt(0.5f);
    t.m_Rotation[0] = 0.0f;
    t.m_Rotation[1] = half;
    t.m_Rotation[2] = 0.0f;
    t.m_Rotation[3] = half;
}

// One row of the table below. Rows are initialised by position, so a field that is added or moved
// here has to be added or moved in the rows too.
struct SCollideCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold nothing but
    // letters, digits and underscores.
    const char* name;
    std::vector<uint32> description;
    SCollisionTransform primitive;
    SCollisionTransform reference;
    SPoint point;
    // When false, Collide receives null for the previous positions. The plane still lifts the
    // point, while sphere, cylinder and box return 0 and leave it where it is.
    bool withPrevious;
    // 1 does not mean that a point moved: PlaneAbove and SphereAtContactIsStrict expect 1 with the
    // point unchanged.
    int32 result;
    // Its x, y and z are the expected end position. Its w is not used, because the marker is
    // compared with the start instead.
    SPoint moved;
    // Where the previous position ends: the start (unchanged), the new
    // position, or the position before the push.
    enum EPrevious { kUnchanged, kMoved, kBefore } previous;
};

class CollisionPrimitiveCollide : public ::testing::TestWithParam<SCollideCase>
{
};

TEST_P(CollisionPrimitiveCollide, PushesPointsOutOfTheShape)
{
    const SCollideCase& c = GetParam();
    SCollisionWorld world;
    CCollisionConfig* node = world.Node(c.description);
    CCollisionObjectBase* primitive = world.collision->CreatePrimitive(node);
    ASSERT_NE(primitive, nullptr);
    // The transform is written directly, without a node update, so the row alone decides where the
    // shape stands and how large it is.
    primitive->Transform = c.primitive;

    const SPoint start = c.point;
    // Differs from the positions in the table, so an untouched previous position can't be mistaken
    // for one that was overwritten.
    const SPoint before {-7.0f, -8.0f, -9.0f, 0.0f};
    SPoint positions[2] = {start, start};
    SPoint previous[2] = {before, before};
    // Two points at a stride of 16 bytes: both move alike.
    EXPECT_EQ(primitive->Collide(c.reference, &positions[0].x, sizeof(SPoint), c.withPrevious ? &previous[0].x : nullptr,
                                 sizeof(SPoint), 2, 0.1f),
              c.result);
    for (const SPoint& p : positions) {
        EXPECT_NEAR(p.x, c.moved.x, 1e-5f);
        EXPECT_NEAR(p.y, c.moved.y, 1e-5f);
        EXPECT_NEAR(p.z, c.moved.z, 1e-5f);
        EXPECT_EQ(p.w, start.w) << "only three floats of each element are written";
    }
    for (const SPoint& q : previous) {
        // kMoved expects the previous position to equal the new one, and kBefore expects it to
        // hold the point as it stood before the push. Rows that pass no previous positions use
        // kUnchanged, since the array was not handed over and must keep its first value.
        const SPoint expected = c.previous == SCollideCase::kUnchanged ? before
                                : c.previous == SCollideCase::kMoved   ? c.moved
                                                                       : start;
        EXPECT_NEAR(q.x, expected.x, 1e-5f);
        EXPECT_NEAR(q.y, expected.y, 1e-5f);
        EXPECT_NEAR(q.z, expected.z, 1e-5f);
    }
}

// Used both as the reference and as the primitive's transform where a row needs no placement.
const SCollisionTransform kIdentity;

// A pushed point ends at the contact distance plus a thousandth of its old offset from the closest
// shape point. SphereInside: radius 2 plus margin 0.1 plus 0.001 * 1 gives 2.101.
// CylinderBeyondEnd: the axis ends at 1 and the offset is 0.3, so 1 + 0.6 + 0.0003 = 1.6003.
// BoxFace: 1 + 0.1 + 0.00005 = 1.10005. In the scaled reference the offset is 0.5, so -2 + 1.1 +
// 0.0005 = -0.8995. The plane instead lifts to 0.1 - 0.001 = 0.099.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionPrimitiveCollide,
    ::testing::Values(
        SCollideCase {"SphereInside", {2u}, Placed(0, 0, 0, 2), kIdentity, {1, 0, 0, 5}, true, 1, {2.101f, 0, 0, 0},
                      SCollideCase::kMoved},
        SCollideCase {"SphereAtContactIsStrict", {2u}, Placed(0, 0, 0, 2), kIdentity, {2.1f, 0, 0, 5}, true, 1,
                      {2.1f, 0, 0, 0}, SCollideCase::kUnchanged},
        // Seen from a reference of scale 2 at (4, 0, 0) the sphere has radius 1 about (-2, 0, 0).
        SCollideCase {"SphereFromScaledMovedReference", {2u}, Placed(0, 0, 0, 2), Placed(4, 0, 0, 2), {-1.5f, 0, 0, 5},
                      true, 1, {-0.8995f, 0, 0, 0}, SCollideCase::kMoved},
        SCollideCase {"SphereFromReferenceOutside", {2u}, Placed(0, 0, 0, 2), Placed(4, 0, 0, 2), {-0.85f, 0, 0, 5},
                      true, 1, {-0.85f, 0, 0, 0}, SCollideCase::kUnchanged},
        SCollideCase {"BoxFace", SCollisionWorld::Box(1, 1, 1), kIdentity, kIdentity, {1.05f, 0, 0, 5}, true, 1,
                      {1.10005f, 0, 0, 0}, SCollideCase::kBefore},
        SCollideCase {"CylinderBeyondEnd", SCollisionWorld::Cylinder(2, 0.5f), kIdentity, kIdentity, {0, 1.3f, 0, 5},
                      true, 1, {0, 1.6003f, 0, 0}, SCollideCase::kMoved},
        SCollideCase {"CylinderSide", SCollisionWorld::Cylinder(2, 0.5f), kIdentity, kIdentity, {0.55f, 0, 0, 5}, true,
                      1, {0.60055f, 0, 0, 0}, SCollideCase::kMoved},
        SCollideCase {"PlaneLiftsDeepPoint", {0u}, kIdentity, kIdentity, {5, -3, 2, 5}, true, 1, {5, 0.099f, 2, 0},
                      SCollideCase::kUnchanged},
        SCollideCase {"PlaneWithoutPrevious", {0u}, kIdentity, kIdentity, {5, -3, 2, 5}, false, 1, {5, 0.099f, 2, 0},
                      SCollideCase::kUnchanged},
        SCollideCase {"PlaneAbove", {0u}, kIdentity, kIdentity, {5, 0.2f, 2, 5}, true, 1, {5, 0.2f, 2, 0},
                      SCollideCase::kUnchanged},
        SCollideCase {"SphereWithoutPrevious", {2u}, Placed(0, 0, 0, 2), kIdentity, {1, 0, 0, 5}, false, 0,
                      {1, 0, 0, 0}, SCollideCase::kUnchanged},
        SCollideCase {"CylinderWithoutPrevious", SCollisionWorld::Cylinder(2, 0.5f), kIdentity, kIdentity,
                      {0.55f, 0, 0, 5}, false, 0, {0.55f, 0, 0, 0}, SCollideCase::kUnchanged},
        SCollideCase {"BoxWithoutPrevious", SCollisionWorld::Box(1, 1, 1), kIdentity, kIdentity, {1.05f, 0, 0, 5},
                      false, 0, {1.05f, 0, 0, 0}, SCollideCase::kUnchanged},
        // A point on the closest shape point itself has no push direction and stays finite where it is.
        SCollideCase {"SphereCentre", {2u}, Placed(0, 0, 0, 2), kIdentity, {0, 0, 0, 5}, true, 1, {0, 0, 0, 0},
                      SCollideCase::kUnchanged},
        SCollideCase {"CylinderAxis", SCollisionWorld::Cylinder(2, 0.5f), kIdentity, kIdentity, {0, 0.5f, 0, 5}, true,
                      1, {0, 0.5f, 0, 0}, SCollideCase::kUnchanged},
        SCollideCase {"InsideBox", SCollisionWorld::Box(1, 1, 1), kIdentity, kIdentity, {0.5f, 0.25f, 0, 5}, true, 1,
                      {0.5f, 0.25f, 0, 0}, SCollideCase::kUnchanged}),
    [](const ::testing::TestParamInfo<SCollideCase>& info) { return std::string(info.param.name); });

TEST(CollisionPrimitive, NullPositionsDoNothing)
{
    SCollisionWorld world;
    for (const std::vector<uint32>& record :
         {std::vector<uint32> {0u}, SCollisionWorld::Cylinder(2, 0.5f), std::vector<uint32> {2u},
          SCollisionWorld::Box(1, 1, 1)}) {
        CCollisionObjectBase* primitive = world.collision->CreatePrimitive(world.Node(record));
        ASSERT_NE(primitive, nullptr);
        // A previous position is supplied, so the result 0 must come from the missing positions.
        // For the last three shapes a null here would give 0 as well and prove nothing.
        SPoint previous {0, 0, 0, 0};
        EXPECT_EQ(primitive->Collide(kIdentity, nullptr, 16, &previous.x, 16, 1, 0.1f), 0) << record[0];
    }
}

// The order of the checks matters. Without an engine Attach fails before it stores the owner, but
// with one it stores the owner first and then compares types. A refused primitive can therefore
// still point to a node.
TEST(CollisionPrimitive, AttachRefusesAnotherTypeButKeepsTheOwner)
{
    SCollisionWorld world;
    CCollisionConfig* boxNode = world.Node(SCollisionWorld::Box(1, 2, 3));
    CCollisionSphere sphere;
    EXPECT_EQ(sphere.Attach(boxNode), 0) << "no engine";
    EXPECT_EQ(sphere.m_pOwner, nullptr);
    sphere.m_pEngine = &world.engine;
    EXPECT_EQ(sphere.Attach(nullptr), 0);
    EXPECT_EQ(sphere.Attach(boxNode), 0);
    EXPECT_EQ(sphere.m_pOwner, boxNode);

    CCollisionBox box;
    box.m_pEngine = &world.engine;
    // A successful Attach copies the half extents out of the node's description into the
    // primitive.
    EXPECT_EQ(box.Attach(boxNode), 1);
    EXPECT_EQ(box.m_HalfExtents[0], 1.0f);
    EXPECT_EQ(box.m_HalfExtents[1], 2.0f);
    EXPECT_EQ(box.m_HalfExtents[2], 3.0f);
    EXPECT_EQ(box.Attach(world.Node({})), 0) << "no description";
}

TEST(CollisionPrimitive, HalfExtentsFollowRotationAndScale)
{
    SCollisionWorld world;
    float out[3];
    // Captures out by reference, so each call checks whatever the last getter wrote.
    auto expectNear = [&](float x, float y, float z) {
        EXPECT_NEAR(out[0], x, 1e-5f);
        EXPECT_NEAR(out[1], y, 1e-5f);
        EXPECT_NEAR(out[2], z, 1e-5f);
    };
    CCollisionObjectBase* box = world.collision->CreatePrimitive(world.Node(SCollisionWorld::Box(1, 2, 3)));
    // The turn swaps the X and Z axes of the box, so half extents of (1, 2, 3) become (3, 2, 1).
    TurnAboutY(box->Transform);
    box->GetHalfExtents(out);
    expectNear(3, 2, 1);

    CCollisionObjectBase* cylinder = world.collision->CreatePrimitive(world.Node(SCollisionWorld::Cylinder(4, 0.5f)));
    // Across the axis the radius counts, 0.5 * 2 = 1, and along Y half the length, 4 / 2 * 2 = 4.
    cylinder->Transform.m_Scale = 2.0f;
    cylinder->GetHalfExtents(out);
    expectNear(1, 4, 1);

    CCollisionObjectBase* plane = world.collision->CreatePrimitive(world.Node({0u}));
    plane->GetHalfExtents(out);
    // A plane has bounds of 1 to each side in X and Z at scale 1, and no height.
    expectNear(1, 0, 1);

    CCollisionObjectBase* sphere = world.collision->CreatePrimitive(world.Node({2u}));
    // The description gives a sphere no radius. The scale does that: a unit sphere at scale 3
    // reaches 3 in each direction, wherever it is placed.
    sphere->Transform = Placed(5, 6, 7, 3);
    sphere->GetHalfExtents(out);
    expectNear(3, 3, 3);
    sphere->GetPosition(out);
    expectNear(5, 6, 7);
}

TEST(CollisionPrimitive, DebugDrawColoursByDisplayState)
{
    SCollisionWorld world;
    CCollisionConfig* node = world.Node(SCollisionWorld::Cylinder(2, 0.5f));
    CCollisionObjectBase* cylinder = world.collision->CreatePrimitive(node);
    cylinder->Transform = Placed(1, 2, 3, 2);
    struct SColourCase
    {
        uint32 state;
        float colour[4];
    };
    // The states 2, 4 and 8 stand for grey, yellow and blue. 6 sets two of these bits and matches
    // none of the colours, so the shape is still drawn but with all four channels at 0.
    const SColourCase cases[] = {{2, {0.3f, 0.3f, 0.3f, 1}}, {4, {1, 1, 0, 1}}, {8, {0, 0, 1, 1}}, {6, {0, 0, 0, 0}}};
    for (const SColourCase& c : cases) {
        // Shapes stay in the list until they are released, so without this the count of 1 would
        // fail from the second case on.
        world.debug->ReleaseFrameShapes();
        node->m_DisplayState = c.state;
        EXPECT_EQ(cylinder->DebugDraw(), 1);
        ASSERT_EQ(world.debug->GetFrameShapeObjects().size(), 1u);
        const CDebugRenderObject& shape = *world.debug->GetFrameShapeObjects()[0];
        EXPECT_EQ(shape.m_Kind, CDebugRenderObject::kCylinder);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(shape.m_Colour[i], c.colour[i]) << c.state;
        // Six segments: the bottom ring's first point at the radius, the top ring the length above it.
        ASSERT_EQ(shape.m_Vertices.size(), 12u);
        EXPECT_FLOAT_EQ(shape.m_Vertices[0].x, 0.5f);
        // The vertices keep the unscaled size, length 2 and radius 0.5. The scale of 2 travels
        // separately in m_Scale, and applying it to the vertices as well would enlarge the shape
        // twice.
        EXPECT_FLOAT_EQ(shape.m_Vertices[6].y - shape.m_Vertices[0].y, 2.0f);
        EXPECT_EQ(shape.m_Position[2], 3.0f);
        EXPECT_EQ(shape.m_Scale[1], 2.0f);
    }
    // This cylinder was not attached to a node, so there is no display state to take a colour
    // from, and DebugDraw returns 0.
    CCollisionCylinder orphan;
    EXPECT_EQ(orphan.DebugDraw(), 0);
}

TEST(CollisionPrimitive, DebugShapesOfTheOtherKinds)
{
    SCollisionWorld world;
    CCollisionConfig* planeNode = world.Node({0u});
    planeNode->m_DisplayState = 4;
    CCollisionObjectBase* plane = world.collision->CreatePrimitive(planeNode);
    CCollisionConfig* sphereNode = world.Node({2u});
    sphereNode->m_DisplayState = 8;
    CCollisionObjectBase* sphere = world.collision->CreatePrimitive(sphereNode);
    CCollisionConfig* boxNode = world.Node(SCollisionWorld::Box(1, 2, 3));
    boxNode->m_DisplayState = 2;
    CCollisionObjectBase* box = world.collision->CreatePrimitive(boxNode);
    // Starting from an empty list makes the indices below follow the draw order: plane, sphere,
    // box.
    world.debug->ReleaseFrameShapes();
    EXPECT_EQ(plane->DebugDraw(), 1);
    EXPECT_EQ(sphere->DebugDraw(), 1);
    EXPECT_EQ(box->DebugDraw(), 1);
    const std::vector<CDebugRenderObject*>& shapes = world.debug->GetFrameShapeObjects();
    ASSERT_EQ(shapes.size(), 3u);
    // The plane: 7 segments, the normal first, in the colour, kept for the frame.
    EXPECT_EQ(shapes[0]->m_Kind, CDebugRenderObject::kLines);
    // Each segment has two vertices of its own, 7 * 2 = 14. Vertex 1 is therefore the tip of the
    // normal at height 1, and vertices 12 and 13 are the ends of the last segment, from x = -1 to
    // x = 1.
    ASSERT_EQ(shapes[0]->m_Vertices.size(), 14u);
    EXPECT_EQ(shapes[0]->m_Vertices[1].y, 1.0f);
    EXPECT_EQ(shapes[0]->m_Vertices[13].x, 1.0f);
    EXPECT_EQ(shapes[0]->m_Vertices[13].z, 1.0f);
    EXPECT_EQ(shapes[0]->m_Vertices[12].x, -1.0f);
    EXPECT_EQ(shapes[0]->m_Vertices[0].g, 1.0f) << "yellow";
    // The sphere of radius 1 and 16 segments.
    EXPECT_EQ(shapes[1]->m_Kind, CDebugRenderObject::kSphere);
    EXPECT_EQ(shapes[1]->m_Vertices.size(), 120u);
    // The first vertex is the top of the sphere, one radius above the centre.
    EXPECT_EQ(shapes[1]->m_Vertices[0].y, 1.0f);
    // The box: its first edge runs at z = -half extent.
    EXPECT_EQ(shapes[2]->m_Kind, CDebugRenderObject::kBox);
    EXPECT_EQ(shapes[2]->m_Vertices[0].z, -3.0f);
    // Releasing the frame's shapes must also take them out of the general object list, or that
    // list would keep shapes that are gone.
    world.debug->ReleaseFrameShapes();
    EXPECT_TRUE(world.debug->GetFrameShapeObjects().empty());
    EXPECT_TRUE(world.debug->GetObjects().empty());
}

} // namespace
