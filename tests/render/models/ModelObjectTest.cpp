// Model and animation resources on the Direct3D 9 front: buffers in the
// engine's vertex format, material groups, bounds, the ray test, release and
// reuse, and animation lengths.

#include "tests/render/models/ModelTestSupport.h"

#include "render/models/GrannyFileData.h"
#include "render/models/ModelAnimation.h"
#include "render/models/ModelObject.h"
#include "render/models/VertexFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using QuorTest::ModelEngineFixture;
using QuorTest::QuadMesh;
using QuorTest::RootSkeleton;

// Adds nothing to the base fixture; it gives the tests below a suite name of their own.
class ModelObjectTest : public ModelEngineFixture
{
};

// Mesh 0: "wood" and "stone"; mesh 1: "wood", a material without name and
// "wood" again; model "a" lists both meshes, model "b" only mesh 0.
std::vector<uint8> TwoMeshFile()
{
    // The first number of a group is an index into the mesh's own binding list. In the second mesh
    // the bindings are {0, 2}, so its group {1, 1, 1} means file material 2, the one with the
    // empty name, and not "stone".
    SGrannyFileDesc file;
    file.Materials = {"wood", "stone", ""};
    file.Skeletons.push_back(RootSkeleton());
    file.Meshes.push_back(QuadMesh("first", 0.0f, {0, 1}, {{0, 0, 1}, {1, 1, 1}}));
    // The second quad lies at z = 2, above the first at z = 0. The ray test depends on this
    // distance to tell which quad was hit.
    file.Meshes.push_back(QuadMesh("second", 2.0f, {0, 2}, {{0, 0, 1}, {1, 1, 1}, {0, 0, 1}}));
    file.Models.push_back({"a", 0, {0, 1}});
    file.Models.push_back({"b", 0, {0}});
    return GrannyWriteFile(file);
}

// The load is done step by step here and not through LoadNow, because the file info has to be
// changed after reading and before Finish builds the lists from it.
TEST_F(ModelObjectTest, MeshesShareMaterialListsInMeshOrderAndTakeTheirLastModel)
{
    Write("two.model", TwoMeshFile());
    CModelObject object;
    CModelObject* model = &object;
    model->m_pEngine = m_Engine.get();
    // The object lives on the test's stack, so it gets its engine pointer by hand and goes to the
    // loader directly.
    CResourceRequest* request = Loader()->LoadFileNow("two.model", model, nullptr);
    ASSERT_NE(request, nullptr);
    // The request can go back before Finish: the file data is already with the object, and
    // LoadInfo below works from it.
    Loader()->CancelRequest(request);
    // The reader refuses a binding index out of range, so the test puts one in.
    ASSERT_TRUE(model->m_File.LoadInfo());
    // Mesh 1 has two bindings, so index 5 is past the end. Finish must treat that group as one
    // without material and still accept the file.
    model->m_File.m_pInfo->Meshes[1]->TriangleGroups[2].MaterialIndex = 5;
    ASSERT_EQ(model->Finish(), 1);
    EXPECT_STREQ(model->m_FileName.GetString(), "two.model");
    // The file lists three materials, but the nameless one gets no entry.
    ASSERT_EQ(model->GetMaterialCount(), 2);
    EXPECT_STREQ(model->GetMaterialNames()[0].GetString(), "wood");
    EXPECT_STREQ(model->GetMaterialNames()[1].GetString(), "stone");
    // There is one list for each material. An entry holds the mesh in its low 16 bits and the
    // group in its high 16 bits: "wood" is group 0 of mesh 0 (0x00000) and group 0 of mesh 1
    // (0x00001), "stone" is group 1 of mesh 0 (0x10000).
    EXPECT_EQ(model->m_MaterialGroups[0], (std::vector<uint32> {0x00000u, 0x00001u}));
    EXPECT_EQ(model->m_MaterialGroups[1], (std::vector<uint32> {0x10000u}));
    ASSERT_EQ(model->GetMeshCount(), 2);
    EXPECT_EQ(model->m_Meshes[0].m_GroupMaterials, (std::vector<int32> {0, 1}));
    // Group 1 has the nameless material and group 2 the index out of range; both are marked with
    // -1 and appear in no material's list.
    EXPECT_EQ(model->m_Meshes[1].m_GroupMaterials, (std::vector<int32> {0, -1, -1}));
    // Mesh 0 is listed by model "a" and again by "b", and the later one, index 1, stays. Mesh 1 is
    // listed by "a" alone and keeps 0.
    EXPECT_EQ(model->m_Meshes[0].m_ModelIndex, 1);
    EXPECT_EQ(model->m_Meshes[1].m_ModelIndex, 0);

    // The buffers hold the converted vertices and the file's own indices.
    const std::vector<uint8> vertices = QuorTest::ReadVertexBuffer(model->m_Meshes[1].m_pVertexBuffer);
    // Four vertices of 60 bytes: position, normal, tangent and binormal take 4 * 12 = 48, the
    // packed colour 4 and the texture coordinates 8.
    ASSERT_EQ(vertices.size(), 4u * 60u);
    EXPECT_EQ(model->m_Meshes[1].m_pVertexBuffer->GetStride(), 60);
    float position[3];
    // Vertex 2 starts at byte 120 and is the corner (1, 1) of the quad at z = 2.
    std::memcpy(position, vertices.data() + 2 * 60, 12);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 1.0f);
    EXPECT_EQ(position[2], 2.0f);
    uint32 colour = 0;
    // The colour follows the four vectors, so it is read at offset 48 within the vertex.
    std::memcpy(&colour, vertices.data() + 2 * 60 + 48, 4);
    EXPECT_EQ(colour, 0xFFFF7F00u);
    const std::vector<uint8> indices = QuorTest::ReadIndexBuffer(model->m_Meshes[1].m_pIndexBuffer);
    // The indices are 16-bit words with the low byte first: 0, 1, 2 and 0, 2, 3, the quad's two
    // triangles.
    EXPECT_EQ(indices, (std::vector<uint8> {0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0}));
    CZQString code;
    GetModelVertexFormatCode(model->GetFileInfo(), code);
    EXPECT_STREQ(code.GetString(), "p3n3g3b3c4t2");
}

// The device's own counter shows whether a draw took place, so the refused calls can be checked
// without reading pixels.
TEST_F(ModelObjectTest, AGroupDrawsItsTrianglesAsACountedTriangleList)
{
    CModelObject* model = LoadNow("two.model", TwoMeshFile());
    ASSERT_NE(model, nullptr);
    CDirect3D* device = m_Engine->m_pDevice;
    device->BeginFrame(1);
    // The test binds the vertex and index buffer of mesh 0 itself before it asks for one of the
    // mesh's groups.
    model->m_Meshes[0].m_pVertexBuffer->Bind(0);
    model->m_Meshes[0].m_pIndexBuffer->Bind();
    const uint32 before = device->m_PrimitiveCounters[3];
    model->DrawMeshGroup(0, 1, 0);
    // Group 1 of mesh 0 holds a single triangle, and the counter moves by one.
    EXPECT_EQ(device->m_PrimitiveCounters[3], before + 1);
    // Both calls name the first index past the end: mesh 0 has groups 0 and 1, and the file has
    // meshes 0 and 1. They must answer 0 and leave the counter alone.
    EXPECT_EQ(model->DrawMeshGroup(0, 2, 0), 0);
    EXPECT_EQ(model->DrawMeshGroup(2, 0, 0), 0);
    EXPECT_EQ(device->m_PrimitiveCounters[3], before + 1);
    device->EndFrame(0);
    Manager()->ReleaseModel(model);
}

// A turned and moved bone with an uneven box makes a mix-up of axes, or a missing rest matrix,
// show in the numbers.
TEST_F(ModelObjectTest, BoundsComeFromTheBindingBoxesAroundTheBonesRestMatrices)
{
    SGrannyFileDesc file;
    file.Materials = {"wood"};
    SGrannySkeletonDesc skeleton = RootSkeleton();
    // Turned 90 degrees about z and moved to (1, 2, 3).
    skeleton.Bones[0].Rest.Position[0] = 1.0f;
    skeleton.Bones[0].Rest.Position[1] = 2.0f;
    skeleton.Bones[0].Rest.Position[2] = 3.0f;
    // The quaternion is stored as x, y, z, w. A turn by 90 degrees needs the sine and cosine of 45
    // degrees, and both are the root of 0.5.
    skeleton.Bones[0].Rest.Orientation[2] = std::sqrt(0.5f);
    skeleton.Bones[0].Rest.Orientation[3] = std::sqrt(0.5f);
    file.Skeletons.push_back(skeleton);
    SGrannyMeshDesc mesh = QuadMesh("quad", 0.0f, {0}, {{0, 0, 2}});
    // These values replace part of the box that QuadMesh filled in; the sides not set here keep
    // what it gave them.
    mesh.BoneBindings[0].Min[0] = 0.0f;
    mesh.BoneBindings[0].Max[0] = 2.0f;
    mesh.BoneBindings[0].Max[2] = 1.0f;
    file.Meshes.push_back(mesh);
    file.Models.push_back({"model", 0, {0}});
    CModelObject* model = LoadNow("turned.model", GrannyWriteFile(file));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->IsFinished());
    // The box (0, 0, 0)-(2, 1, 1) turned: x in [-1, 0], y in [0, 2], then moved.
    EXPECT_NEAR(model->m_Center.x, 0.5f, 1e-5f);
    // The turn takes (x, y) to (-y, x). So y runs from 0 to 2 and after the move from 2 to 4, with
    // centre 3 and half extent 1; z runs from 3 to 4, with centre 3.5.
    EXPECT_NEAR(model->m_Center.y, 3.0f, 1e-5f);
    EXPECT_NEAR(model->m_Center.z, 3.5f, 1e-5f);
    EXPECT_NEAR(model->m_HalfExtents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(model->m_HalfExtents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(model->m_HalfExtents.z, 0.5f, 1e-5f);
    // The radius is the length of the half extents: 0.25 + 1 + 0.25 = 1.5 under the root.
    EXPECT_NEAR(model->m_Radius, std::sqrt(1.5f), 1e-5f);
    Manager()->ReleaseModel(model);
}

// The same rays are cast with the file's vertex data kept and with it released, and the answers
// must not differ.
TEST_F(ModelObjectTest, TheRayHitsTheNearerFrontFaceAlsoAfterTheSectionsWereReleased)
{
    for (const int32 release : {0, 1}) {
        // The word must be set before the model is loaded, and each pass loads and releases its
        // own model so that the second one goes through loading with the new value.
        SetWord(CModelManager::kReleaseFileDataWord, release);
        CModelObject* model = LoadNow("two.model", TwoMeshFile());
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->IsFinished());
        // With the word at 1 the mesh no longer offers vertices through the file info, so the ray
        // test cannot depend on them there.
        EXPECT_EQ(GrannyGetMeshVertices(model->GetFileInfo()->Meshes[0]) == nullptr, release == 1);
        D3DXVECTOR3 hit;
        // The ray runs straight down from z = 10 to z = -10 and crosses both quads, at z = 2 and
        // then at z = 0. The mesh at z = 2 comes second in the file, so taking the first hit in
        // file order would give the wrong one.
        ASSERT_TRUE(model->IntersectRay(D3DXVECTOR3(0.75f, 0.25f, 10.0f), D3DXVECTOR3(0.75f, 0.25f, -10.0f), hit))
            << release;
        EXPECT_NEAR(hit.x, 0.75f, 1e-5f);
        EXPECT_NEAR(hit.y, 0.25f, 1e-5f);
        EXPECT_NEAR(hit.z, 2.0f, 1e-5f) << "the nearer of the two quads";
        // From behind both quads only face away.
        EXPECT_FALSE(model->IntersectRay(D3DXVECTOR3(0.75f, 0.25f, -10.0f), D3DXVECTOR3(0.75f, 0.25f, 10.0f), hit));
        // Beside the quads.
        EXPECT_FALSE(model->IntersectRay(D3DXVECTOR3(3.0f, 0.25f, 10.0f), D3DXVECTOR3(3.0f, 0.25f, -10.0f), hit));
        Manager()->ReleaseModel(model);
    }
}

// Finished means that no more loading is to come, not that it succeeded. Callers have to look at
// GetFileInfo or the mesh count to learn whether there is a model.
TEST_F(ModelObjectTest, AFileTheRuntimeRefusesFinishesWithoutFile)
{
    CModelObject* model = LoadNow("broken.model", std::vector<uint8>(64, 0x5A));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsFinished());
    EXPECT_EQ(model->GetFileInfo(), nullptr);
    EXPECT_EQ(model->GetMeshCount(), 0);
    // Calling Finish again on a refused file answers 0 and does not put the object back into an
    // unfinished state.
    EXPECT_EQ(model->Finish(), 0);
    EXPECT_TRUE(model->IsFinished());
    // A file without meshes fails too and is closed.
    SGrannyFileDesc empty;
    // This file is readable and has a skeleton, so it is the missing meshes that make it fail.
    empty.Skeletons.push_back(RootSkeleton());
    CModelObject* meshless = LoadNow("meshless.model", GrannyWriteFile(empty));
    ASSERT_NE(meshless, nullptr);
    EXPECT_TRUE(meshless->IsFinished());
    EXPECT_EQ(meshless->GetFileInfo(), nullptr);
    Manager()->ReleaseModel(model);
    Manager()->ReleaseModel(meshless);
}

// The model goes from a skinned file to a rigid one, so a deformer, a buffer or a name left over
// from the first file would show in the second.
TEST_F(ModelObjectTest, ReleaseThenReuseForAnotherFileLeavesNothingOfTheFirst)
{
    // The counts are taken before any load, and both releases must bring them back to these
    // values.
    const size_t vertexBuffers = Buffers()->GetVertexBufferCount();
    const size_t indexBuffers = Buffers()->GetIndexBufferCount();
    SGrannyFileDesc skinned;
    skinned.Materials = {"wood"};
    skinned.Skeletons.push_back(RootSkeleton(true));
    skinned.Meshes.push_back(QuadMesh("skin", 0.0f, {0}, {{0, 0, 2}}, true));
    skinned.Models.push_back({"model", 0, {0}});
    CModelObject* model = LoadNow("skinned.model", GrannyWriteFile(skinned));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->m_Deforms.size(), 1u);
    // This refers into the model's own list and holds until Release empties it; the checks after
    // the reuse index the list again.
    const MODEL_DEFORM_RECORD& deform = model->m_Deforms[0];
    EXPECT_NE(deform.m_pBinding, nullptr);
    ASSERT_NE(deform.m_pDeformer, nullptr);
    // Positions to binormals (48 bytes) and the packed colour and the coordinates.
    EXPECT_EQ(deform.m_DeformedVertexSize, 48u + 4u + 8u);
    // The kept source vertices are 8 bytes wider than the 60 bytes written out, which makes 4 * 68
    // = 272 bytes for the quad.
    EXPECT_EQ(deform.m_SourceVertices.size(), 4u * (60u + 8u));
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), vertexBuffers + 1);

    // The deformer keeps its own layouts: the shared rigid buffer may change.
    const granny_data_type_definition other[] = {{GrannyReal32Member, "Junk", 1}, {}};
    // The shared layout is overwritten with an unrelated one before the deformer is used. A
    // deformer still reading that layout would give wrong positions below.
    MakeRigidLayout(other);
    const granny_model* source = model->GetFileInfo()->Models[0];
    granny_model_instance* instance = GrannyInstantiateModel(source);
    granny_local_pose* local = GrannyNewLocalPose(2);
    granny_world_pose* world = GrannyNewWorldPose(2);
    // No animation plays on this fresh instance, so the sampled pose is the rest pose and the
    // vertices must come out where the file put them. The null offset leaves them in the model's
    // own space.
    GrannySampleModelAnimationsAccelerated(instance, 2, nullptr, local, world);
    std::vector<uint8> out(4 * 60, 0);
    // The binding's indices tell which of the skeleton's matrices each bone of the mesh uses, so
    // the world pose must be built before this call.
    GrannyDeformVertices(deform.m_pDeformer, GrannyGetMeshBindingToBoneIndices(deform.m_pBinding),
                         GrannyGetWorldPoseComposite4x4Array(world), 4, deform.m_SourceVertices.data(), out.data());
    GrannyFreeWorldPose(world);
    GrannyFreeLocalPose(local);
    GrannyFreeModelInstance(instance);
    float position[3];
    std::memcpy(position, out.data() + 2 * 60, 12);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 1.0f);

    // Given back and taken for the plain file: nothing of the first stays.
    model->Release();
    // Release gives the buffers back but leaves the object itself usable, unlike ReleaseModel at
    // the end, which returns it to the manager.
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), vertexBuffers);
    EXPECT_EQ(Buffers()->GetIndexBufferCount(), indexBuffers);
    EXPECT_FALSE(model->IsFinished());
    EXPECT_TRUE(model->m_Deforms.empty());
    EXPECT_TRUE(model->m_FileName.IsEmpty());
    QuorTest::WriteBytes(m_Folder / "plain.model", QuorTest::SimpleModelFile());
    model->m_pEngine = m_Engine.get();
    CResourceRequest* request = Loader()->LoadFileNow("plain.model", model, nullptr);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(model->Finish(), 1);
    Loader()->CancelRequest(request);
    EXPECT_STREQ(model->m_FileName.GetString(), "plain.model");
    // The rigid mesh still has its record, so records and meshes keep the same indices; what is
    // absent is the deformer.
    ASSERT_EQ(model->m_Deforms.size(), 1u);
    EXPECT_EQ(model->m_Deforms[0].m_pDeformer, nullptr) << "a rigid mesh has no deformer";
    EXPECT_EQ(model->GetMaterialCount(), 1);
    Manager()->ReleaseModel(model);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), vertexBuffers);
    EXPECT_EQ(Buffers()->GetIndexBufferCount(), indexBuffers);
}

// Covers a file with two animations, one with none, and a name without a file.
TEST_F(ModelObjectTest, AnimationLengthsAreTheLongestAnimationOrZero)
{
    SGrannyFileDesc file;
    // The longer animation comes second, so an answer taken from the first one, 1.5, would be
    // noticed.
    file.Animations.push_back({"walk", 1.5f, {}});
    file.Animations.push_back({"run", 2.25f, {}});
    QuorTest::WriteBytes(m_Folder / "walk.anim", GrannyWriteFile(file));
    QuorTest::WriteBytes(m_Folder / "none.anim", GrannyWriteFile(SGrannyFileDesc {}));
    CModelAnimation* walk = Manager()->GetAnimation("Walk.anim");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->IsFinished());
    // Starts at a value no length can have, so the check shows that GetLength wrote to it. For the
    // file without animations it has to change from 2.25 to 0.
    float seconds = -1.0f;
    ASSERT_TRUE(walk->GetLength(seconds));
    EXPECT_EQ(seconds, 2.25f);
    // Names are matched without regard to case, so this is the object already loaded and not a
    // second copy.
    EXPECT_EQ(Manager()->GetAnimation("WALK.ANIM"), walk);
    CModelAnimation* none = Manager()->GetAnimation("none.anim");
    ASSERT_TRUE(none->GetLength(seconds));
    EXPECT_EQ(seconds, 0.0f);
    // A name without a file still gets an object, but GetLength answers false. The object is
    // counted too, which makes three with "walk" and "none".
    CModelAnimation* missing = Manager()->GetAnimation("missing.anim");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->GetLength(seconds));
    EXPECT_EQ(Manager()->GetAnimationCount(), 3);
}

// The animated bounds join the quad's box at sampled times and so must be wider than the rest
// bounds of the same file.
TEST_F(ModelObjectTest, AnimatedBoundsFollowTheBoneAcrossTheDuration)
{
    SGrannyFileDesc modelFile;
    modelFile.Materials = {"wood"};
    modelFile.Skeletons.push_back(RootSkeleton());
    modelFile.Meshes.push_back(QuadMesh("quad", 0.0f, {0}, {{0, 0, 2}}));
    modelFile.Models.push_back({"model", 0, {0}});
    const std::vector<uint8> modelBytes = GrannyWriteFile(modelFile);
    SGrannyFileDesc animationFile;
    SGrannyAnimationDesc slide {"slide", 1.0f, {}};
    SGrannyTrackDesc track;
    // The track finds its bone by name, so this text must match the bone that RootSkeleton makes.
    track.BoneName = "root";
    // Two keys, each a time and a position, move the bone by 5 along x in one second. At 0.9
    // seconds it stands at 4.5, and the quad's far edge at 4.5 + 1 = 5.5.
    track.Positions.push_back({0.0f, {0.0f, 0.0f, 0.0f}});
    track.Positions.push_back({1.0f, {5.0f, 0.0f, 0.0f}});
    slide.Tracks.push_back(track);
    animationFile.Animations.push_back(slide);
    const std::vector<uint8> animationBytes = GrannyWriteFile(animationFile);
    GRANNY_FILE_DATA model;
    GRANNY_FILE_DATA animation;
    ASSERT_TRUE(model.OpenFromMemory(modelBytes.data(), static_cast<uint32>(modelBytes.size())));
    ASSERT_TRUE(animation.OpenFromMemory(animationBytes.data(), static_cast<uint32>(animationBytes.size())));
    CAxisBox box;
    // The box starts out empty, so its final limits come from the samples and not from values it
    // held before.
    MakeEmptyBox(box);
    ComputeAnimatedBounds(box, model, animation);
    ASSERT_TRUE(IsValidBox(box));
    EXPECT_NEAR(box.m_Min.x, 0.0f, 1e-4f);
    // Ten steps of 0.1 in single precision pass 1.0: the last sample is at 0.9.
    EXPECT_NEAR(box.m_Max.x, 5.5f, 1e-3f);
    // The movement is along x alone, so y keeps the quad's own height.
    EXPECT_NEAR(box.m_Max.y, 1.0f, 1e-4f);
    CAxisBox rest;
    // Without the animation the same model reaches x = 1, the plain width of the quad.
    ComputeFileBounds(model, rest);
    EXPECT_NEAR(rest.m_Max.x, 1.0f, 1e-5f);
    EXPECT_NE(GetBoneByName(model, "root"), nullptr);
    EXPECT_EQ(GetBoneByName(model, "nothing"), nullptr);
}

} // namespace
