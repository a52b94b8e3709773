// The instancing manager and the bases: records shared by key and owner
// type, built once in the frame step, released at the last reference; the
// wind, the grass fade and the pending count.

#include "tests/render/instancing/InstancingTestSupport.h"

#include <cmath>

using namespace QuorTest;

namespace
{
// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class InstancingManagerTest : public InstancingFixture
{
};

// A billboard on the x axis with the default rectangle, so tests vary only what the bounds and the
// record key depend on.
INSTANCING_BILLBOARD Billboard(float x, float size = 1.0f)
{
    return {{x, 0.0f, 0.0f}, size, {0.0f, 0.0f, 1.0f, 1.0f}};
}

// A cluster node wired to its data by hand, without a configuration file. The node points at the
// neighbouring member, so an SCluster must not be copied or moved: the copy's node would still use
// the first one's data.
struct SCluster
{
    explicit SCluster(CRenderEngine* engine, std::vector<INSTANCING_BILLBOARD> billboards)
    {
        data.m_pEngine = engine;
        data.m_Billboards = std::move(billboards);
        node.m_pData = &data;
    }
    // Declared before the node, so it is destroyed after it and the node's pointer stays valid for
    // the node's whole life.
    CInstancingBBClusterConfigData data;
    CInstancingBBClusterConfig node;
};
} // namespace

TEST_F(InstancingManagerTest, TwoDataNodesOfOneFileShareOneRecordBuiltByTheFirst)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& first = Model("data/tree.model");
    SInstancedModel& second = Model("data/tree.model");
    Place(first, 2);
    Place(second, 1);
    CInstancingBase* a = first.data.m_pInstancingBase;
    CInstancingBase* b = second.data.m_pInstancingBase;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ASSERT_NE(a->m_pBuffer, nullptr);
    EXPECT_EQ(a->m_pBuffer, b->m_pBuffer);
    // The record counts the bases that use it and not the placed instances: two bases, although
    // three instances exist.
    EXPECT_EQ(a->m_pBuffer->m_ReferenceCount, 2);
    EXPECT_EQ(a->m_InstanceCount, 2);
    EXPECT_EQ(Instancing()->GetBufferCount(), 1u);
    // Only the base that created the record waits for a build; the second found the record in
    // place and has nothing to load.
    ASSERT_EQ(Instancing()->GetPendingBases().size(), 1u);
    EXPECT_EQ(*Instancing()->GetPendingBases().begin(), a);
    EXPECT_EQ(Instancing()->GetResourceCount(), 1);

    // Geometry is built here and not when an instance is added. Until this step the buffers of a
    // new record cannot be relied on.
    Instancing()->PreRender();
    EXPECT_EQ(Instancing()->GetResourceCount(), 0);
    const INSTANCING_BUFFER& record = *a->m_pBuffer;
    EXPECT_NE(record.m_pVertexBuffer, nullptr);
    EXPECT_NE(record.m_pIndexBuffer, nullptr);
    // One copy outside the replicating mode.
    EXPECT_EQ(record.m_VerticesWritten, 4u);
    EXPECT_EQ(record.m_IndicesWritten, 6u);
    EXPECT_EQ(record.m_VerticesPerInstance, 4u);
    EXPECT_EQ(record.m_IndicesPerInstance, 6u);
    EXPECT_EQ(record.m_OwnerType, CONFIG_INSTANCING_MODEL);
    // The rest box of the quad: (0, 0, 0) to (1, 1, 0).
    EXPECT_FLOAT_EQ(record.m_Center[0], 0.5f);
    EXPECT_FLOAT_EQ(record.m_HalfExtents[1], 0.5f);
    EXPECT_EQ(a->m_InstancesPerDraw, 68u);
    const std::vector<uint8> vertices = ReadVertexBuffer(record.m_pVertexBuffer);
    // Four vertices of 64 bytes each. The last four bytes of a vertex, at offset 60, are read
    // below as the number of its copy, 0 for the only one.
    ASSERT_EQ(vertices.size(), 4u * 64u);
    float copy = -1.0f;
    std::memcpy(&copy, vertices.data() + 60, 4);
    EXPECT_EQ(copy, 0.0f);
}

TEST_F(InstancingManagerTest, RecordsAreSharedByKeyAndOwnerType)
{
    SCluster one(m_Engine.get(), {Billboard(0), Billboard(2)});
    SCluster same(m_Engine.get(), {Billboard(0), Billboard(2)});
    // The literal rounds to the next float above 1, so the key has to tell apart lists that differ
    // in the last bit of one size.
    SCluster other(m_Engine.get(), {Billboard(0), Billboard(2, 1.0000001f)});
    for (SCluster* cluster : {&one, &same, &other})
        ASSERT_NE(Instancing()->AddInstance(&cluster->node, &cluster->data.m_Billboards), nullptr);
    EXPECT_EQ(one.data.m_pInstancingBase->m_pBuffer, same.data.m_pInstancingBase->m_pBuffer);
    EXPECT_NE(one.data.m_pInstancingBase->m_pBuffer, other.data.m_pInstancingBase->m_pBuffer);
    // A model's record is never a cluster's, whatever the keys say.
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& model = Model("data/tree.model");
    Place(model, 1);
    // Three records for four users: one shared by the two equal clusters, one for the differing
    // cluster and one for the model.
    EXPECT_EQ(Instancing()->GetBufferCount(), 3u);
    EXPECT_EQ(model.data.m_pInstancingBase->m_pBuffer->m_OwnerType, CONFIG_INSTANCING_MODEL);
    EXPECT_EQ(one.data.m_pInstancingBase->m_pBuffer->m_OwnerType, CONFIG_INSTANCING_BBCLUSTER);

    Instancing()->PreRender();
    const INSTANCING_BUFFER& record = *one.data.m_pInstancingBase->m_pBuffer;
    // Each billboard is a quad of four vertices and six indices, so two give 8 and 12.
    EXPECT_EQ(record.m_VerticesWritten, 8u);
    EXPECT_EQ(record.m_IndicesWritten, 12u);
    // Bounds from the positions, widened by the largest size.
    EXPECT_FLOAT_EQ(record.m_Center[0], 1.0f);
    // The positions span 0 to 2, a half extent of 1, and the largest size adds 1.
    EXPECT_FLOAT_EQ(record.m_HalfExtents[0], 2.0f);
    const auto* cluster = static_cast<CInstancingBBCluster*>(one.data.m_pInstancingBase);
    EXPECT_FLOAT_EQ(cluster->m_ClusterCenter[0], 1.0f);
    const std::vector<uint8> indices = ReadIndexBuffer(record.m_pIndexBuffer);
    ASSERT_EQ(indices.size(), 24u);
    // The second quad repeats the pattern of the first with 4 added, the number of vertices before
    // it. Twelve 16-bit indices make the 24 bytes checked above.
    const uint16 expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(std::memcmp(indices.data(), expected, sizeof(expected)), 0);
}

TEST_F(InstancingManagerTest, WindAngleWrapsAtTwoPiAndAFrameAdvancesItTwice)
{
    CInstancingManager& manager = *Instancing();
    manager.SetWindAngle(6.2f);
    // The frame time is in milliseconds and the angle grows by one radian a second: 100 adds 0.1,
    // and 6.2 + 0.1 = 6.3 passes two pi and wraps to about 0.0168.
    m_Engine->m_FrameTime = 100;
    manager.Update();
    EXPECT_NEAR(manager.GetWindAngle(), 6.3f - 6.2831855f, 1e-5f);
    // The rotation holds the sine, the cosine and the angle itself, taken after the wrap; the
    // fourth value stays 0.
    EXPECT_NEAR(manager.GetWindRotation()[0], std::sin(0.0168145f), 1e-5f);
    EXPECT_NEAR(manager.GetWindRotation()[1], std::cos(0.0168145f), 1e-5f);
    EXPECT_NEAR(manager.GetWindRotation()[2], 0.0168145f, 1e-5f);
    EXPECT_EQ(manager.GetWindRotation()[3], 0.0f);

    // The engine's manager step and the renderer's update step.
    manager.SetWindAngle(1.0f);
    manager.Update();
    // PrepareObjects advances the wind as well, so one frame adds 0.1 twice and 1.0 becomes 1.2.
    // Dropping either call would halve the wind's speed.
    Instanced()->PrepareObjects();
    EXPECT_NEAR(manager.GetWindAngle(), 1.2f, 1e-5f);

    m_Engine->m_FrameTime = 0;
    // Copied value by value before the update, so the comparison below is with the old rotation
    // and not with the updated one.
    const float rotation[3] = {manager.GetWindRotation()[0], manager.GetWindRotation()[1], manager.GetWindRotation()[2]};
    // With a frame time of 0 the angle and the rotation must stay exactly as they were, hence the
    // comparisons without tolerance.
    manager.Update();
    EXPECT_EQ(manager.GetWindAngle(), 1.2f);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(manager.GetWindRotation()[i], rotation[i]);
}

TEST_F(InstancingManagerTest, GrassFadesWithTheCameraHeight)
{
    // The fade is 1 up to a height of 20 and falls in a straight line to 0 at 50; at 35 it is (50
    // - 35) / 30 = 0.5.
    const float heights[] = {10, 20, 35, 50, 80};
    const float fades[] = {1, 1, 0.5f, 0, 0};
    for (int32 i = 0; i < 5; ++i) {
        LookDown(0.0f, 0.0f, heights[i]);
        Instancing()->BeginFrame();
        EXPECT_FLOAT_EQ(Instancing()->GetGrassFade(), fades[i]) << heights[i];
    }
    // Brings the fade back to 1 first. After the last height it was already 0, and the check
    // without cameras would then prove nothing.
    LookDown(0.0f, 0.0f, 10.0f);
    Instancing()->BeginFrame();
    EXPECT_EQ(Instancing()->GetGrassFade(), 1.0f);
    // Both pointers are cleared so that no camera is left to take a height from.
    Cameras()->m_pCurrentCamera = nullptr;
    Cameras()->m_pSceneCamera = nullptr;
    Instancing()->BeginFrame();
    EXPECT_EQ(Instancing()->GetGrassFade(), 0.0f);

    // A node asking for the fade is not drawn at 0 and is drawn again above it.
    Write("data/grass.model", SimpleModelFile());
    SInstancedModel& grass = Model("data/grass.model");
    // This flag makes the node follow the grass fade.
    grass.data.m_bObjectAlphaRef = 1;
    grass.node.m_pObject = Instancing()->AddInstance(&grass.node, "data/grass.model");
    RENDERENGINE::SStateRecord state;
    // Update still returns 1 at a fade of 0; only the missing pending flag keeps the node from
    // being drawn.
    EXPECT_EQ(grass.node.Update(state), 1);
    EXPECT_EQ(grass.node.m_InstancingFlags & CInstancingConfig::kRenderPending, 0u);
    // The camera still stands at height 10, so the next BeginFrame gives a fade of 1 and the same
    // Update marks the node for drawing.
    Cameras()->m_pCurrentCamera = m_Camera;
    Instancing()->BeginFrame();
    EXPECT_EQ(grass.node.Update(state), 1);
    EXPECT_NE(grass.node.m_InstancingFlags & CInstancingConfig::kRenderPending, 0u);
}

TEST_F(InstancingManagerTest, PendingUntilTheBackgroundLoadIsBuilt)
{
    // Must be set before the model is placed, because placing it starts the load.
    SetWord(CModelManager::kBackgroundLoadingWord, 1);
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    Place(tree, 3);
    auto* model = static_cast<CInstancingModel*>(tree.data.m_pInstancingBase);
    // The open request shows that the load was handed to the background; the pending count stays
    // at 1 until its result has been built.
    ASSERT_NE(model->m_pRequest, nullptr);
    EXPECT_EQ(Instancing()->GetResourceCount(), 1);
    // The shader manager takes its finished background compiles as a frame
    // does, so they do not hold the loader's buffers the model load needs.
    ASSERT_TRUE(WaitUntil([&] {
        if (auto* shaders = dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)))
            shaders->PreRender();
        // Each round acts as a frame: PreRender takes the loaded data once it is there and builds
        // the buffers. The count reaching 0 is the signal that nothing is outstanding.
        Instancing()->PreRender();
        return Instancing()->GetResourceCount() == 0;
    }));
    EXPECT_EQ(model->m_pRequest, nullptr);
    EXPECT_EQ(model->m_pBuffer->m_VerticesWritten, 4u);
}

TEST_F(InstancingManagerTest, ARebindDropsTheOldRecordAndASameKeyRebindKeepsTheCount)
{
    Write("data/a.model", SimpleModelFile());
    Write("data/b.model", QuadStripModelFile(2));
    SInstancedModel& tree = Model("data/a.model");
    Place(tree, 1);
    Instancing()->PreRender();
    CInstancingBase* base = tree.data.m_pInstancingBase;
    INSTANCING_BUFFER* old = base->m_pBuffer;
    // Taken before the rebinds, so a record lost or returned twice would show as a changed number.
    const uint32 free = Instancing()->GetFreeBufferCount();

    // The file name is unchanged, so the base ends on the same record with one reference. Letting
    // go of it must not leave it released, and taking it again must not count it twice.
    Instancing()->RebindInstance(&tree.node);
    EXPECT_EQ(base->m_pBuffer, old);
    EXPECT_EQ(old->m_ReferenceCount, 1);
    EXPECT_EQ(Instancing()->GetFreeBufferCount(), free);

    // The model node's new file name reaches the base first.
    static_cast<CInstancingModel*>(base)->m_FileName = CZQString("data/b.model");
    // The key now differs: the old record loses its last reference and goes back, and another is
    // taken. The free count is therefore unchanged and one record remains in use.
    Instancing()->RebindInstance(&tree.node);
    ASSERT_NE(base->m_pBuffer, nullptr);
    EXPECT_EQ(base->m_pBuffer->m_ReferenceCount, 1);
    EXPECT_EQ(Instancing()->GetFreeBufferCount(), free);
    EXPECT_EQ(Instancing()->GetBufferCount(), 1u);
    // The new record gets its geometry only in this step: a strip of two quads has 2 x 4 = 8
    // vertices.
    Instancing()->PreRender();
    EXPECT_EQ(base->m_pBuffer->m_VerticesPerInstance, 8u);
}

TEST_F(InstancingManagerTest, AFileChangeRebuildsTheRecordInPlace)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    std::vector<CInstancingRenderObject*> objects = Place(tree, 1);
    Instancing()->PreRender();
    auto* model = static_cast<CInstancingModel*>(tree.data.m_pInstancingBase);
    INSTANCING_BUFFER* record = model->m_pBuffer;
    EXPECT_TRUE(model->IsWatching("data/tree.model"));
    Write("data/tree.model", QuadStripModelFile(3));
    // Called directly, so the test does not depend on when a change on disk is noticed. The
    // rebuild is finished on return, with no PreRender in between.
    model->OnFileChanged(CZQString("data/tree.model"), 0);
    // The record stays at its address and only its contents are replaced, so other bases sharing
    // it see the new geometry without a rebind.
    EXPECT_EQ(model->m_pBuffer, record);
    // Three quads give 12 vertices and 18 indices, and a width of 3 gives the half extent 1.5.
    EXPECT_EQ(record->m_VerticesPerInstance, 12u);
    EXPECT_EQ(record->m_IndicesWritten, 18u);
    EXPECT_FLOAT_EQ(record->m_HalfExtents[0], 1.5f);

    // The object's bounds follow the record, turned and scaled.
    objects[0]->m_Position[0] = 10.0f;
    // Scale applies to the record's box before the position is added: the centre is 10 + 2 x 1.5 =
    // 13 and the half extent 2 x 1.5 = 3.
    objects[0]->m_Scale = 2.0f;
    D3DXVECTOR3 centre;
    D3DXVECTOR3 extent;
    objects[0]->GetCenter(centre);
    objects[0]->GetHalfExtent(extent);
    EXPECT_FLOAT_EQ(centre.x, 13.0f);
    EXPECT_FLOAT_EQ(extent.x, 3.0f);
    const float half = std::sqrt(0.5f);
    // A quarter turn about y, with sine and cosine of the half angle both the root of 0.5. The
    // width moves from x to z, and x takes the depth of the flat strip, 0.
    objects[0]->SetRotation(D3DXQUATERNION(0.0f, half, 0.0f, half));
    objects[0]->GetHalfExtent(extent);
    EXPECT_NEAR(extent.z, 3.0f, 1e-5f);
    EXPECT_NEAR(extent.x, 0.0f, 1e-5f);
}

TEST_F(InstancingManagerTest, AMeshWithoutIndicesOrAMissingFileBuildsNothing)
{
    // This file is never written, so the load has to fail.
    SInstancedModel& missing = Model("data/none.model");
    Place(missing, 1);
    Instancing()->PreRender();
    // The base keeps its record even though nothing was built, so code that draws must check the
    // vertex buffer and not just the record.
    EXPECT_EQ(missing.data.m_pInstancingBase->m_pBuffer->m_pVertexBuffer, nullptr);
    // A failed build leaves the pending count too; if it stayed, anything waiting for the count to
    // reach 0 would wait forever.
    EXPECT_EQ(Instancing()->GetResourceCount(), 0);

    // An object without geometry reports its position and no extent.
    CInstancingRenderObject* object = Place(missing, 1).front();
    object->m_Position[1] = 4.0f;
    D3DXVECTOR3 centre;
    // Starts at 1 so that the zeros below must have been written by GetHalfExtent.
    D3DXVECTOR3 extent(1, 1, 1);
    object->GetCenter(centre);
    object->GetHalfExtent(extent);
    EXPECT_EQ(centre.y, 4.0f);
    EXPECT_EQ(extent.x, 0.0f);
    EXPECT_EQ(extent.y, 0.0f);
}

TEST_F(InstancingManagerTest, AZeroAlphaHidesTheNodeAndUpdatesFillTheObject)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    tree.node.m_pObject = Instancing()->AddInstance(&tree.node, "data/tree.model");
    RENDERENGINE::SStateRecord state;
    // The top byte is the alpha, 0 here with the other three full; Update then returns 0.
    state.m_Colour = 0x00FFFFFFu;
    EXPECT_EQ(tree.node.Update(state), 0);
    // Alpha 255 and red 0x80, which is 128, so the object's red is 128 / 255.
    state.m_Colour = 0xFF804020u;
    state.m_Position[0] = 3.0f;
    // Bytes are mapped to 0..1 by dividing by 255: 51 becomes the damage factor 0.2, and 255 below
    // becomes the selector 1.0.
    state.m_StateByte = 51;
    state.m_RandomByte = 255;
    // The colour counts only once a transform wrote it.
    state.m_RenderFlags = 0x20000 | 0x80000000u;
    EXPECT_EQ(tree.node.Update(state), 1);
    const CInstancingRenderObject& object = *tree.node.m_pObject;
    EXPECT_EQ(object.m_Position[0], 3.0f);
    EXPECT_FLOAT_EQ(object.m_Color[0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(object.m_DamageFactor, 0.2f);
    EXPECT_FLOAT_EQ(object.m_VariationSelector, 1.0f);
    EXPECT_EQ(object.m_GeneralPath, 1);
    EXPECT_EQ(object.m_Transparent, 0);
    // The render flags reach the object unchanged.
    EXPECT_EQ(object.m_Word3, 0x20000u | 0x80000000u);
    const size_t before = Instanced()->GetObjects().size();
    tree.node.Render(state);
    EXPECT_EQ(Instanced()->GetObjects().size(), before + 1);
    // Update marks the node for one drawing, and the first Render uses that up. A second Render
    // without an Update in between must not queue the object twice.
    tree.node.Render(state);
    EXPECT_EQ(Instanced()->GetObjects().size(), before + 1);
}

// The instancing configuration nodes' edits on the instancing manager.
class InstancingNodesOnTheManager : public InstancingFixture
{
};

// An edited billboard list rebuilds the shared cluster's geometry at once;
// the node's own edit rebinds its instance to it.
TEST_F(InstancingNodesOnTheManager, AnEditedClusterRebuildsItsSharedGeometry)
{
    SCluster cluster(m_Engine.get(), {Billboard(0), Billboard(2)});
    CInstancingRenderObject* object = Instancing()->AddInstance(&cluster.node, &cluster.data.m_Billboards);
    ASSERT_NE(object, nullptr);
    Instancing()->PreRender();
    const INSTANCING_BUFFER* record = cluster.data.m_pInstancingBase->m_pBuffer;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_VerticesPerInstance, 8u);

    const float at[3] = {6.0f, 0.0f, 0.0f};
    // The node appends a third billboard at x = 6 and the record follows without a PreRender: 3 x
    // 4 = 12 vertices, 3 x 6 = 18 indices, and a centre halfway between 0 and 6.
    ASSERT_TRUE(cluster.node.SetProperty(140, reinterpret_cast<const uint8*>(at), sizeof(at)));
    ASSERT_EQ(cluster.data.m_Billboards.size(), 3u);
    EXPECT_EQ(cluster.data.m_pInstancingBase->m_pBuffer, record) << "the same record, built again";
    EXPECT_EQ(record->m_VerticesPerInstance, 12u);
    EXPECT_EQ(record->m_IndicesPerInstance, 18u);
    EXPECT_FLOAT_EQ(record->m_Center[0], 3.0f);

    const float size = 4.0f;
    // This edit goes to the data node directly, and the shared geometry is rebuilt all the same.
    // Index 2 is the billboard just added.
    ASSERT_TRUE(cluster.data.SetProperty(144 | (2 << 16), reinterpret_cast<const uint8*>(&size), sizeof(size)));
    EXPECT_FLOAT_EQ(record->m_HalfExtents[0], 3.0f + 4.0f) << "widened by the largest size";
    // Given back while the cluster's node and data still exist; both are locals of this test.
    Instancing()->RemoveInstance(object);
}

// A node given another model file takes that file's record; the old file's
// record stays with its other users and is still found by its name, though
// the node whose name made it now names the other file.
TEST_F(InstancingNodesOnTheManager, ANewModelFileMovesTheNodeToThatFilesRecord)
{
    Write("data/tree.model", SimpleModelFile());
    Write("data/row.model", QuadStripModelFile(3));
    SInstancedModel& first = Model("data/tree.model");
    SInstancedModel& second = Model("data/tree.model");
    // Create makes the node hold its own render object, which the property edit below has to move
    // to the other record.
    first.node.Create();
    Place(second, 1);
    Instancing()->PreRender();
    ASSERT_NE(first.node.m_pObject, nullptr);
    // Kept to compare against after the move. The second node's reference is what keeps this
    // record in use once the first node leaves it.
    const INSTANCING_BUFFER* tree = first.data.m_pInstancingBase->m_pBuffer;
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(second.data.m_pInstancingBase->m_pBuffer, tree);

    // An array and not a pointer, so that sizeof counts the text with its terminating zero, 15
    // bytes.
    const char row[] = "data/row.model";
    // Property 136 stores the new name and rebinds the node in the same call; the geometry of the
    // new record follows in the next PreRender.
    ASSERT_TRUE(first.node.SetProperty(136, reinterpret_cast<const uint8*>(row), sizeof(row)));
    EXPECT_STREQ(first.data.m_InstancingModel.GetString(), row);
    ASSERT_NE(first.node.m_pObject, nullptr);
    const INSTANCING_BUFFER* moved = first.data.m_pInstancingBase->m_pBuffer;
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, tree);
    Instancing()->PreRender();
    EXPECT_EQ(moved->m_VerticesPerInstance, 12u);
    EXPECT_EQ(tree->m_VerticesPerInstance, 4u) << "the other user's geometry is untouched";
    // Only the second node is left on the old record, so the move gave back exactly one reference.
    EXPECT_EQ(tree->m_ReferenceCount, 1);

    SInstancedModel& third = Model("data/tree.model");
    Place(third, 1);
    // The lookup must go by the key the record was made with. Taking the name from the node that
    // created it would now give the row file, and this node would get a third record.
    EXPECT_EQ(third.data.m_pInstancingBase->m_pBuffer, tree);
    EXPECT_EQ(Instancing()->GetBufferCount(), 2u);
    // Pairs with Create above.
    first.node.Destroy();
}
