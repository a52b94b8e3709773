// The collision manager's pools, its deferred release, and the collision
// nodes and data that use it.

#include "tests/render/CollisionTestSupport.h"

#include "tests/render/ConfigTestSupport.h"
#include "render/core/RenderObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using QuorTest::SCollisionWorld;

namespace
{

// The valid kinds run from 0 to 3, so 4 and -1 probe both sides of the range. The rest fills a
// record, frees it and takes it again, which shows that reuse leaves no old parameter behind.
TEST(CollisionManager, DescriptionsComeWithZeroParameters)
{
    SCollisionWorld world;
    EXPECT_EQ(world.collision->CreateDescription(4), nullptr);
    EXPECT_EQ(world.collision->CreateDescription(-1), nullptr);
    for (int32 kind = 0; kind < 4; ++kind) {
        COLLISION_DESC* record = world.collision->CreateDescription(kind);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_Type, static_cast<uint32>(kind));
        world.collision->ReleaseDescription(record);
    }
    // The cast relies on the common COLLISION_DESC standing at the start of the larger record.
    // That is also why the record goes back through the address of m_Desc.
    auto* cylinder = reinterpret_cast<COLLISION_CYLINDER_DESC*>(world.collision->CreateDescription(1));
    // Values other than zero are needed here: if creation did not clear a recycled record, it
    // would still show 4.0 and 0.25 below.
    cylinder->m_Length = 4.0f;
    cylinder->m_Radius = 0.25f;
    world.collision->ReleaseDescription(&cylinder->m_Desc);
    auto* recycled = reinterpret_cast<COLLISION_CYLINDER_DESC*>(world.collision->CreateDescription(1));
    EXPECT_EQ(recycled, cylinder) << "the pool hands out the record freed last";
    EXPECT_EQ(recycled->m_Length, 0.0f);
    EXPECT_EQ(recycled->m_Radius, 0.0f);
    auto* box = reinterpret_cast<COLLISION_BOX_DESC*>(world.collision->CreateDescription(3));
    box->m_HalfExtents[1] = 9.0f;
    world.collision->ReleaseDescription(&box->m_Desc);
    box = reinterpret_cast<COLLISION_BOX_DESC*>(world.collision->CreateDescription(3));
    EXPECT_EQ(box->m_HalfExtents[1], 0.0f);
    // Releasing null is accepted and must not disturb the pools.
    world.collision->ReleaseDescription(nullptr);
}

TEST(CollisionManager, PrimitiveOfTheDescriptionType)
{
    SCollisionWorld world;
    // A record is a list of 32-bit words and starts with the type: 0 plane, 1 cylinder, 2 sphere,
    // 3 box. For a plane or a sphere the type word is the whole record.
    const struct
    {
        std::vector<uint32> record;
        int32 type;
    } cases[] = {{{0u}, 0}, {SCollisionWorld::Cylinder(2, 1), 1}, {{2u}, 2}, {SCollisionWorld::Box(1, 1, 1), 3}};
    for (const auto& c : cases) {
        CCollisionConfig* node = world.Node(c.record);
        CCollisionObjectBase* primitive = world.collision->CreatePrimitive(node);
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->GetType(), c.type);
        // The primitive points back to both the engine and its node. Attaching fails without an
        // engine, so creation has to set the engine before it attaches the node.
        EXPECT_EQ(primitive->m_pEngine, &world.engine);
        EXPECT_EQ(primitive->m_pOwner, node);
    }
    // Three incomplete inputs end in null: no node, a node whose data holds no description, and a
    // node without data.
    EXPECT_EQ(world.collision->CreatePrimitive(nullptr), nullptr);
    EXPECT_EQ(world.collision->CreatePrimitive(world.Node({})), nullptr) << "no description";
    CCollisionConfig bare;
    EXPECT_EQ(world.collision->CreatePrimitive(&bare), nullptr) << "no data";
}

TEST(CollisionManager, RefusedPrimitiveIsBackInItsPoolAfterTheFrame)
{
    SCollisionWorld world;
    CCollisionConfig* node = world.Node({2u});
    // The block is added by hand so that the free count is settled before it is read. Otherwise
    // creating the first sphere could add a block itself and hide the one sphere that was taken.
    world.collision->Spheres().AllocateBlock(128);
    const uint32 freeSpheres = world.collision->Spheres().GetFreeCount();
    // Without an engine to hand over, the sphere taken for the node refuses it.
    world.collision->engine = nullptr;
    // The caller gets null although a sphere has left the pool. That sphere goes into the pending
    // queue instead of straight back, so the pool stays one short until PostRender.
    EXPECT_EQ(world.collision->CreatePrimitive(node), nullptr);
    world.collision->engine = &world.engine;
    EXPECT_EQ(world.collision->Spheres().GetFreeCount(), freeSpheres - 1) << "queued, not yet back";
    ASSERT_EQ(world.collision->PendingReleases().size(), 1u);
    EXPECT_EQ(world.collision->PendingReleases()[0]->GetType(), kCollisionSphere);
    world.collision->PostRender();
    EXPECT_EQ(world.collision->Spheres().GetFreeCount(), freeSpheres);
    EXPECT_TRUE(world.collision->PendingReleases().empty());
}

TEST(CollisionManager, ReleasedPrimitiveStaysValidUntilPostRender)
{
    SCollisionWorld world;
    CCollisionConfig* node = world.Node(SCollisionWorld::Cylinder(2, 0.5f));
    CCollisionObjectBase* cylinder = world.collision->CreatePrimitive(node);
    cylinder->Transform.m_Position[1] = 5.0f;
    // Read after the creation, since taking a primitive can allocate a block. From here the count
    // must stay the same at the release and rise by one at PostRender.
    const uint32 freeBefore = world.collision->Cylinders().GetFreeCount();
    world.collision->ReleasePrimitive(cylinder);
    world.collision->ReleasePrimitive(nullptr);
    EXPECT_EQ(cylinder->m_pOwner, node);
    EXPECT_EQ(cylinder->Transform.m_Position[1], 5.0f);
    // The queued cylinder still collides. Radius 0.5 plus margin 0.1 gives a contact distance of
    // 0.6 from the axis. The point is 0.55 away at the cylinder's own height, so it ends at 0.6
    // plus a thousandth of 0.55, which is 0.60055.
    float point[4] = {0.55f, 5.0f, 0.0f, 0.0f};
    float previous[4] = {};
    EXPECT_EQ(cylinder->Collide(SCollisionTransform(), point, 16, previous, 16, 1, 0.1f), 1);
    EXPECT_NEAR(point[0], 0.60055f, 1e-5f);
    EXPECT_EQ(world.collision->Cylinders().GetFreeCount(), freeBefore);
    world.collision->PostRender();
    EXPECT_EQ(world.collision->Cylinders().GetFreeCount(), freeBefore + 1);
    // The pointer can still be read because the pool keeps the memory of a returned object. It now
    // shows the reset state: no owner, no engine, height 0 and a rotation whose last element is 1.
    EXPECT_EQ(cylinder->m_pOwner, nullptr) << "reset on its way back";
    EXPECT_EQ(cylinder->m_pEngine, nullptr);
    EXPECT_EQ(cylinder->Transform.m_Position[1], 0.0f);
    EXPECT_EQ(cylinder->Transform.m_Rotation[3], 1.0f);
    // Release also empties the queue.
    world.collision->ReleasePrimitive(world.collision->CreatePrimitive(node));
    // One primitive is waiting when Release is called, so the empty queue is the work of Release
    // and not of an earlier PostRender.
    EXPECT_EQ(world.collision->Release(), 1);
    EXPECT_TRUE(world.collision->PendingReleases().empty());
}

TEST(CollisionManager, The129thPrimitiveTakesASecondBlock)
{
    SCollisionWorld world;
    CCollisionConfig* node = world.Node({2u});
    // The primitives are held, not released, so the first block runs dry exactly here. The next
    // request adds another 128, which leaves 256 - 129 = 127 free.
    for (int32 i = 0; i < 128; ++i)
        ASSERT_NE(world.collision->CreatePrimitive(node), nullptr);
    EXPECT_EQ(world.collision->Spheres().GetBlockCount(), 1u);
    EXPECT_EQ(world.collision->Spheres().GetFreeCount(), 0u);
    ASSERT_NE(world.collision->CreatePrimitive(node), nullptr);
    EXPECT_EQ(world.collision->Spheres().GetBlockCount(), 2u);
    EXPECT_EQ(world.collision->Spheres().GetFreeCount(), 127u);
}

// The nodes.

TEST(CollisionManager, NodeOwnsItsPrimitiveFromCreateToReset)
{
    // Follows one node through creation, update, properties, drawing, a new description and reset.
    // The steps build on each other: the expected display bits and queue sizes hold for this
    // order.
    SCollisionWorld world;
    CCollisionConfig* node = world.Node(SCollisionWorld::Cylinder(3, 0.25f));
    node->Create();
    ASSERT_NE(node->m_pPrimitive, nullptr);
    auto* cylinder = static_cast<CCollisionCylinder*>(node->m_pPrimitive);
    EXPECT_EQ(cylinder->m_Length, 3.0f);
    EXPECT_EQ(cylinder->m_Radius, 0.25f);

    CRenderObjectState state;
    // Puts the node at (10, 0, -4) with scale 2. Update has to carry this into the primitive's
    // transform, and the bounds read further down must reflect it.
    state.m_Position[0] = 10.0f;
    state.m_Position[2] = -4.0f;
    state.m_Scale = 2.0f;
    EXPECT_EQ(node->Update(state), 1);
    EXPECT_EQ(cylinder->Transform.m_Position[0], 10.0f);
    EXPECT_EQ(cylinder->Transform.m_Position[2], -4.0f);
    EXPECT_EQ(cylinder->Transform.m_Scale, 2.0f);
    EXPECT_EQ(node->m_DisplayState & CCollisionConfig::kUpdated, 1u);

    uint32 length = 0;
    const uint8* data = nullptr;
    // Properties 6 and 7 each return three floats, the centre and the half extents. Along the
    // cylinder's axis the half extent is half the length times the scale: 3 / 2 * 2 = 3.
    ASSERT_TRUE(node->GetProperty(6, length, data));
    ASSERT_EQ(length, 12u);
    float centre[3];
    std::memcpy(centre, data, 12);
    EXPECT_EQ(centre[0], 10.0f);
    ASSERT_TRUE(node->GetProperty(7, length, data));
    float half[3];
    std::memcpy(half, data, 12);
    EXPECT_NEAR(half[1], 3.0f, 1e-5f);

    // Property 151 keeps exactly bits 1 to 3; drawing happens only with one of them.
    const uint32 all = 0xFF;
    // 0xFF is cut to 0xE, and the bit that Update set earlier makes the stored state 0xF. Reading
    // the property masks that bit out again, so the caller sees 0xE.
    EXPECT_TRUE(node->SetProperty(151, reinterpret_cast<const uint8*>(&all), 4));
    EXPECT_EQ(node->m_DisplayState, 0xFu) << "the update bit stays";
    ASSERT_TRUE(node->GetProperty(151, length, data));
    uint32 bits = 0;
    std::memcpy(&bits, data, 4);
    EXPECT_EQ(bits, 0xEu);
    const uint32 none = 0;
    node->SetProperty(151, reinterpret_cast<const uint8*>(&none), 4);
    // The list is emptied first, so a shape found afterwards can only come from the Render call
    // that follows.
    world.debug->ReleaseFrameShapes();
    node->Render(state);
    EXPECT_TRUE(world.debug->GetFrameShapeObjects().empty());
    // The value 4 selects yellow, which has no blue. A blue channel of 0 therefore tells it from
    // grey with 0.3 and from blue with 1.
    const uint32 yellow = 4;
    node->SetProperty(151, reinterpret_cast<const uint8*>(&yellow), 4);
    node->Render(state);
    ASSERT_EQ(world.debug->GetFrameShapeObjects().size(), 1u);
    EXPECT_EQ(world.debug->GetFrameShapeObjects()[0]->m_Colour[2], 0.0f);

    // A new description through 150 replaces the primitive at once.
    const std::vector<uint32> box = SCollisionWorld::Box(1, 2, 3);
    // The 16 bytes are the type word and three half extents. Setting them on a node that already
    // has a primitive queues the old one and makes its successor in the same call, without another
    // Create.
    EXPECT_TRUE(node->SetProperty(150, reinterpret_cast<const uint8*>(box.data()), 16));
    ASSERT_NE(node->m_pPrimitive, nullptr);
    EXPECT_EQ(node->m_pPrimitive->GetType(), kCollisionBox);
    EXPECT_EQ(world.collision->PendingReleases().size(), 1u) << "the cylinder is queued";

    node->Reset();
    EXPECT_EQ(node->m_pPrimitive, nullptr);
    EXPECT_EQ(node->m_DisplayState, 0u);
    // The replaced cylinder and now the box are both waiting, because PostRender has not run in
    // between.
    EXPECT_EQ(world.collision->PendingReleases().size(), 2u);
    EXPECT_EQ(node->Update(state), 0) << "no primitive";
}

TEST(CollisionManager, DataPropertyOfTheDescription)
{
    SCollisionWorld world;
    CCollisionConfig* node = world.Node({});
    auto* data = static_cast<CCollisionConfigData*>(node->m_pData);
    // Starts at 7 so that the 0 checked below must have been written by GetProperty. A missing
    // description reads as an empty value, not as a failure.
    uint32 size = 7;
    const uint8* value = nullptr;
    ASSERT_TRUE(data->GetProperty(150, size, value));
    EXPECT_EQ(size, 0u);
    // Type 4 lies outside the known range, so the record is refused although it is as long as a
    // box record, and the data still has no description.
    const uint32 unknown[4] = {4, 0, 0, 0};
    EXPECT_FALSE(data->SetProperty(150, reinterpret_cast<const uint8*>(unknown), 16));
    EXPECT_EQ(data->m_pDescription, nullptr);
    const std::vector<uint32> shortBox = {3u, SCollisionWorld::Bits(1.0f)};
    EXPECT_FALSE(data->SetProperty(150, reinterpret_cast<const uint8*>(shortBox.data()), 8))
        << "a record shorter than its type is refused";
    const std::vector<uint32> box = SCollisionWorld::Box(1, 2, 3);
    ASSERT_TRUE(data->SetProperty(150, reinterpret_cast<const uint8*>(box.data()), 16));
    ASSERT_TRUE(data->GetProperty(150, size, value));
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(value, box.data(), 16), 0);
    const char name[] = "pole";
    // sizeof counts the terminator, 5 bytes here, so the value read back can be compared as a C
    // string.
    EXPECT_TRUE(data->SetProperty(149, reinterpret_cast<const uint8*>(name), sizeof(name)));
    ASSERT_TRUE(data->GetProperty(149, size, value));
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "pole");
    // Descriptions return to their pool at once, unlike primitives, which wait for PostRender. The
    // count therefore rises by one directly after Reset.
    const uint32 boxesFree = world.collision->BoxDescriptions().GetFreeCount();
    data->Reset();
    EXPECT_EQ(data->m_pDescription, nullptr);
    EXPECT_EQ(world.collision->BoxDescriptions().GetFreeCount(), boxesFree + 1);
}

TEST(CollisionManager, NodesReadFromAFileInBothForms)
{
    using namespace QuorTest;
    // Pairs the members written into the file with the record that the loaded data must hold. An
    // empty record stands for no description and no primitive.
    struct SReadCase
    {
        const char* members;
        std::vector<uint32> record;
    };
    const SReadCase cases[] = {
        {"<m_CollisionType>Box</m_CollisionType><Extents.x>1</Extents.x><Extents.y>2</Extents.y><Extents.z>3</Extents.z>",
         SCollisionWorld::Box(1, 2, 3)},
        {"<m_CollisionType>Cylinder</m_CollisionType><Length>2.5</Length><Radius>0.125</Radius>",
         SCollisionWorld::Cylinder(2.5f, 0.125f)},
        {"<m_CollisionType>Sphere</m_CollisionType>", {2u}},
        {"<m_CollisionType>Plane</m_CollisionType>", {0u}},
        // Names are matched exactly; without a known type there is no primitive.
        {"<m_CollisionType>box</m_CollisionType>", {}},
        {"", {}},
    };
    for (bool binary : {false, true}) {
        for (const SReadCase& c : cases) {
            // A new world and manager for each case let the queue size at the end count this root
            // alone. The manager must be in its engine slot before the file is read, because the
            // primitive is made while the root is created.
            SConfigWorld world;
            auto* collision = new CCollisionManager;
            collision->engine = &world.engine;
            world.engine.m_Managers[MANAGER_COLLISION] = collision;
            const std::string members = std::string("<m_Name>mast</m_Name>") + c.members;
            CRootConfig* root =
                ReadInForm(world, "pole", RootFile(List("m_Collisions", ConfigChild("COLLISION", members))), binary);
            ASSERT_TRUE(root) << c.members;
            ASSERT_EQ(root->GetChildCount(CONFIG_COLLISION), 1u);
            auto* node = dynamic_cast<CCollisionConfig*>(root->GetChild(0, CONFIG_COLLISION));
            ASSERT_NE(node, nullptr);
            auto* data = static_cast<CCollisionConfigData*>(node->m_pData);
            uint32 size = 0;
            const uint8* value = nullptr;
            ASSERT_TRUE(data->GetProperty(150, size, value));
            // The size is in bytes, four for each word: 16 for the box, 4 for the sphere, and 0
            // where the type name is not recognised.
            ASSERT_EQ(size, c.record.size() * 4) << c.members << (binary ? " binary" : " text");
            if (c.record.empty()) {
                EXPECT_EQ(node->m_pPrimitive, nullptr);
            } else {
                EXPECT_EQ(std::memcmp(value, c.record.data(), size), 0) << c.members;
                EXPECT_STREQ(data->m_Name.GetString(), "mast");
                ASSERT_NE(node->m_pPrimitive, nullptr) << "made when the root is created";
                EXPECT_EQ(node->m_pPrimitive->GetType(), static_cast<int32>(c.record[0]));
                EXPECT_EQ(node->m_pPrimitive->m_pOwner, node);
            }
            world.manager->ReleaseConfig(root);
            if (!c.record.empty()) {
                EXPECT_EQ(collision->PendingReleases().size(), 1u) << "the released root gives its primitive back";
            }
            collision->PostRender();
        }
    }
}

} // namespace
