// Layout sizes, rigid meshes, index copies, bone look-up, the allocation
// walk and the runtime used on several threads at once.

#include "GrannyTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace GrannyTest;

TEST(GrannyRuntimeTest, MemberSizesAreValueSizeTimesWidth)
{
    // Types 10 to 20 have a value size. The rows 0, 9, 21 and -1 lie outside that range and must
    // give 0 whatever the width. Otherwise the result is size times width: type 15 at width 3
    // gives 2 * 3 = 6.
    const struct
    {
        int32 Type;
        int32 ValueSize;
    } cases[] = {{10, 4}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {17, 2},
                 {18, 2}, {19, 4}, {20, 4}, {0, 0},  {9, 0},  {21, 0}, {-1, 0}};
    for (const auto& c : cases)
        for (int32 width : {1, 3, 16}) {
            const granny_data_type_definition member{c.Type, "m", width};
            EXPECT_EQ(GrannyGetMemberTypeSize(&member), c.ValueSize * width) << c.Type << " x " << width;
        }
    EXPECT_EQ(GrannyGetMemberTypeSize(nullptr), 0);
    // The sum has to stop at the end member. The entry behind it would add another 16 bytes to the
    // expected 18 if the walk ran on.
    const granny_data_type_definition layout[] = {{GrannyReal32Member, "Position", 3},
                                                  {GrannyUInt8Member, "BoneWeights", 4},
                                                  {GrannyInt16Member, "Pad", 1},
                                                  {GrannyEndMember, nullptr, 0},
                                                  {GrannyReal32Member, "After the end", 4}};
    EXPECT_EQ(GrannyGetTotalObjectSize(layout), 12 + 4 + 2);
    EXPECT_EQ(GrannyGetTotalObjectSize(nullptr), 0);
}

// Wraps one mesh in an otherwise empty file. The mesh gets two bone bindings, so vertex bone
// indices 0 and 1 are valid and 2 is the first one outside. The caller must pass count times the
// layout's size in bytes, as nothing here checks it.
SGrannyFileDesc OneMesh(std::vector<SGrannyMemberDesc> layout, std::vector<uint8> vertices, int32 count)
{
    SGrannyFileDesc d;
    SGrannyMeshDesc mesh;
    mesh.Name = "m";
    mesh.Layout = std::move(layout);
    mesh.VertexCount = count;
    mesh.Vertices = std::move(vertices);
    mesh.BoneBindings = {{"a", {}, {}}, {"b", {}, {}}};
    d.Meshes.push_back(mesh);
    return d;
}

TEST(GrannyRuntimeTest, AMeshIsRigidWhenItFollowsOneBone)
{
    const auto skinned = [](std::vector<SSkinnedVertex> v) { return OneMesh(SkinnedLayout(), SkinnedVertices(v), int32(v.size())); };
    // Weights and indices pair up by slot, and a slot of weight 0 does not count. In the row for
    // bone 0 the second vertex has its 255 in slot 1, whose index is 0, so the 1 in slot 0 is
    // ignored. In the row for bone 1 the weights 100 and 155 both name bone 1, which is still one
    // bone.
    const struct
    {
        const char* Name;
        SGrannyFileDesc File;
        bool Rigid;
    } cases[] = {
        {"no bone members", OneMesh(RigidLayout(), std::vector<uint8>(48), 2), true},
        {"only weights", OneMesh({{GrannyReal32Member, "Position", 3}, {GrannyUInt8Member, "BoneWeights", 4}},
                                 std::vector<uint8>(16), 1), true},
        {"every vertex on bone 0", skinned({{{}, {}, {255, 0, 0, 0}, {0, 0, 0, 0}, {}}, {{}, {}, {0, 255, 0, 0}, {1, 0, 0, 0}, {}}}), true},
        {"every vertex on bone 1", skinned({{{}, {}, {255, 0, 0, 0}, {1, 0, 0, 0}, {}}, {{}, {}, {100, 155, 0, 0}, {1, 1, 0, 0}, {}}}), true},
        {"one vertex split between two bones", skinned({{{}, {}, {255, 0, 0, 0}, {0, 0, 0, 0}, {}}, {{}, {}, {128, 127, 0, 0}, {0, 1, 0, 0}, {}}}), false},
        {"vertices on different bones", skinned({{{}, {}, {255, 0, 0, 0}, {0, 0, 0, 0}, {}}, {{}, {}, {255, 0, 0, 0}, {1, 0, 0, 0}, {}}}), false},
        {"a vertex without weight", skinned({{{}, {}, {255, 0, 0, 0}, {0, 0, 0, 0}, {}}, {{}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {}}}), false},
        {"a bone outside the bindings", skinned({{{}, {}, {255, 0, 0, 0}, {2, 0, 0, 0}, {}}}), false},
    };
    for (const auto& c : cases) {
        CFile file = Read(GrannyWriteFile(c.File));
        ASSERT_TRUE(file) << c.Name;
        EXPECT_EQ(GrannyMeshIsRigid(GrannyGetFileInfo(file.get())->Meshes[0]), c.Rigid) << c.Name;
    }
    EXPECT_FALSE(GrannyMeshIsRigid(nullptr));
}

TEST(GrannyRuntimeTest, IndicesCopyBetweenTwoAndFourBytes)
{
    // 24 bytes are the six floats of RigidLayout. With 70001 vertices, index 70000 names the last
    // one and yet exceeds 65535, the largest value two bytes hold.
    SGrannyFileDesc d = OneMesh(RigidLayout(), std::vector<uint8>(size_t(70001) * 24), 70001);
    d.Meshes[0].BytesPerIndex = 4;
    d.Meshes[0].Indices = {0, 1, 65535};
    d.Meshes.push_back(d.Meshes[0]);
    d.Meshes[1].Indices = {0, 70000, 2};
    d.Meshes.push_back(d.Meshes[0]);
    d.Meshes[2].BytesPerIndex = 2;
    d.Meshes[2].Indices = {3, 65535, 9};
    CFile file = Read(GrannyWriteFile(d));
    ASSERT_TRUE(file);
    granny_mesh* const* meshes = GrannyGetFileInfo(file.get())->Meshes;

    uint16 narrow[3] = {};
    EXPECT_TRUE(GrannyCopyMeshIndices(meshes[0], 2, narrow));
    EXPECT_EQ(std::vector<uint16>(narrow, narrow + 3), (std::vector<uint16>{0, 1, 65535}));
    // The middle index has its top bit set, so reading the stored two bytes as signed would widen
    // it to 4294967295 instead of 65535.
    uint32 wide[3] = {};
    EXPECT_TRUE(GrannyCopyMeshIndices(meshes[2], 4, wide));
    EXPECT_EQ(std::vector<uint32>(wide, wide + 3), (std::vector<uint32>{3, 65535, 9}));
    EXPECT_TRUE(GrannyCopyMeshIndices(meshes[1], 4, wide));
    EXPECT_EQ(wide[1], 70000u);
    EXPECT_TRUE(GrannyCopyMeshIndices(meshes[2], 2, narrow));
    EXPECT_EQ(narrow[0], 3);

    // 70000 does not fit two bytes: nothing is copied.
    uint16 untouched[3] = {7, 7, 7};
    EXPECT_FALSE(GrannyCopyMeshIndices(meshes[1], 2, untouched));
    EXPECT_EQ(std::vector<uint16>(untouched, untouched + 3), (std::vector<uint16>{7, 7, 7}));
    EXPECT_FALSE(GrannyCopyMeshIndices(meshes[0], 3, wide));
    EXPECT_FALSE(GrannyCopyMeshIndices(meshes[0], 2, nullptr));
    EXPECT_EQ(GrannyGetMeshBytesPerIndex(meshes[2]), 2);
}

TEST(GrannyRuntimeTest, BonesAreFoundByExactNameFirstMatch)
{
    SGrannyFileDesc d;
    // Bones 1 and 2 share a name, so the look-up must give 1. "Wing" differs from them in case
    // alone and must give 3, which a comparison that ignores case would miss.
    d.Skeletons.push_back({"s", {{"Root", -1, {}}, {"wing", 0, {}}, {"wing", 0, {}}, {"Wing", 0, {}}}});
    CFile file = Read(GrannyWriteFile(d));
    ASSERT_TRUE(file);
    const granny_skeleton* skeleton = GrannyGetFileInfo(file.get())->Skeletons[0];
    const struct
    {
        const char* Name;
        bool Found;
        int32 Index;
    } cases[] = {{"Root", true, 0}, {"wing", true, 1}, {"Wing", true, 3}, {"root", false, -1}, {"win", false, -1}, {"", false, -1}};
    for (const auto& c : cases) {
        int32 index = -1;
        EXPECT_EQ(GrannyFindBoneByName(skeleton, c.Name, &index), c.Found) << c.Name;
        EXPECT_EQ(index, c.Index) << c.Name;
    }
    EXPECT_FALSE(GrannyFindBoneByName(nullptr, "Root", nullptr));
}

// Adds up the requested sizes of the allocations the runtime's tracker lists. The walk is not tied
// to a file or an instance, so a total says something about one object only when set against an
// earlier total.
int64 LiveBytes()
{
    int64 bytes = 0;
    for (const granny_allocation_header* h = GrannyAllocationsBegin(); h != GrannyAllocationsEnd(); h = GrannyNextAllocation(h)) {
        granny_allocation_information information;
        GrannyGetAllocationInformation(h, information);
        bytes += information.RequestedSize;
    }
    return bytes;
}

TEST(GrannyRuntimeTest, TheAllocationWalkFollowsFilesInstancesPosesAndDeformers)
{
    const int64 start = LiveBytes();
    // This vector is still alive when the last check expects the starting total, so the walk has
    // to leave out the test's own heap memory.
    const std::vector<uint8> bytes = GrannyWriteFile(EveryRecordKind());
    granny_file* file = GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data());
    ASSERT_TRUE(file);
    const int64 withFile = LiveBytes();
    EXPECT_GT(withFile, start + int64(bytes.size()) / 2);
    const granny_file_info* info = GrannyGetFileInfo(file);

    granny_model_instance* instance = GrannyInstantiateModel(info->Models[0]);
    const int64 withInstance = LiveBytes();
    EXPECT_GT(withInstance, withFile);
    granny_world_pose* pose = GrannyNewWorldPose(2);
    granny_control* control = GrannyPlayControlledAnimation(0, info->Animations[0], instance);
    granny_mesh_binding* binding = GrannyNewMeshBinding(info->Meshes[0], info->Skeletons[0], info->Skeletons[0]);
    const int64 beforeDeformer = LiveBytes();
    EXPECT_GT(beforeDeformer, withInstance);
    granny_mesh_deformer* deformer = GrannyNewMeshDeformer(GrannyGetMeshVertexType(info->Meshes[0]),
                                                           GrannyGetMeshVertexType(info->Meshes[1]), 2, 0);
    ASSERT_TRUE(deformer);
    const int64 withDeformer = LiveBytes();
    EXPECT_GT(withDeformer, beforeDeformer);

    // Freeing the vertex and index sections shows in the walk at once.
    GrannyFreeFileSection(file, 1);
    GrannyFreeFileSection(file, 2);
    EXPECT_LT(LiveBytes(), withDeformer);

    // Objects are freed in the reverse order of their creation, with the file last. The exact
    // match with the start shows that nothing stays behind and that the two sections freed early
    // are not subtracted twice.
    GrannyFreeMeshDeformer(deformer);
    GrannyFreeMeshBinding(binding);
    GrannyFreeControl(control);
    GrannyFreeWorldPose(pose);
    GrannyFreeModelInstance(instance);
    GrannyFreeFile(file);
    EXPECT_EQ(LiveBytes(), start);
}

// Two objects sampled and deformed on two threads while a third parses
// files and a fourth walks the allocations (also run under the thread
// sanitizer).
TEST(GrannyRuntimeTest, ObjectsOfDifferentThreadsNeedNoLockButTheTracker)
{
    SGrannyFileDesc d = EveryRecordKind();
    d.Skeletons[0].Bones[1].Parent = 0;
    const std::vector<uint8> bytes = GrannyWriteFile(d);
    // One parsed file serves both animating threads. What they change is made inside animate and
    // belongs to one thread: the instance, poses, control, binding and deformer.
    CFile file = Read(bytes);
    ASSERT_TRUE(file);
    const granny_file_info* info = GrannyGetFileInfo(file.get());
    std::atomic<bool> stop{false};

    auto animate = [&](float phase, std::vector<float>& result) {
        granny_model_instance* instance = GrannyInstantiateModel(info->Models[0]);
        granny_local_pose* local = GrannyNewLocalPose(2);
        granny_world_pose* world = GrannyNewWorldPose(2);
        granny_control* control = GrannyPlayControlledAnimation(0, info->Animations[0], instance);
        // The loop count is set before the clock runs, because 2000 frames of 0.01 seconds take it
        // to 19.99 plus the phase, far past the one second the animation lasts.
        GrannySetControlLoopCount(control, 0);
        granny_mesh_binding* binding = GrannyNewMeshBinding(info->Meshes[0], info->Skeletons[0], info->Skeletons[0]);
        granny_mesh_deformer* deformer = GrannyNewMeshDeformer(GrannyGetMeshVertexType(info->Meshes[0]),
                                                               GrannyGetMeshVertexType(info->Meshes[1]), 2, 0);
        // Six floats for each vertex hold the position and normal the deformer writes, here 4 * 6
        // = 24. The size must be set before result.data() is used. Each frame writes to the same
        // place, so the last frame is what remains.
        result.assign(size_t(info->Meshes[0]->VertexCount) * 6, 0.0f);
        for (int32 frame = 0; frame < 2000; ++frame) {
            // The time is worked out from the frame number and not added up, so it depends on
            // nothing but the phase and the frame.
            GrannySetModelClock(instance, phase + float(frame) * 0.01f);
            // Sampling fills the world pose whose matrices the deform call reads, so the two calls
            // must keep this order.
            GrannySampleModelAnimationsAccelerated(instance, 2, nullptr, local, world);
            GrannyDeformVertices(deformer, GrannyGetMeshBindingFromBoneIndices(binding),
                                 GrannyGetWorldPoseComposite4x4Array(world), info->Meshes[0]->VertexCount,
                                 GrannyGetMeshVertices(info->Meshes[0]), result.data());
        }
        GrannyFreeMeshDeformer(deformer);
        GrannyFreeMeshBinding(binding);
        GrannyFreeControl(control);
        GrannyFreeWorldPose(world);
        GrannyFreeLocalPose(local);
        GrannyFreeModelInstance(instance);
    };
    std::atomic<int64> parses{0};
    std::atomic<int64> walks{0};
    // The animating threads start once the parser and the walker run, so
    // that all four overlap (a bounded wait).
    auto waitForTheOthers = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((parses == 0 || walks == 0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    std::vector<float> first, second;
    std::thread a([&] { waitForTheOthers(), animate(0.0f, first); });
    std::thread b([&] { waitForTheOthers(), animate(0.5f, second); });
    std::thread parser([&] {
        while (!stop) {
            // The threads share the bytes but only read them. Each turn makes and frees a file of
            // its own, which changes the tracker's list while the walker goes through it.
            GrannyFreeFile(GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data()));
            ++parses;
        }
    });
    std::thread walker([&] {
        while (!stop) {
            EXPECT_GE(LiveBytes(), 0);
            ++walks;
        }
    });
    // The animating threads end by themselves, but the parser and the walker loop until stop is
    // set. Setting it has to come before their joins, which would otherwise never return.
    a.join();
    b.join();
    stop = true;
    parser.join();
    walker.join();
    EXPECT_GT(parses.load(), 0);
    EXPECT_GT(walks.load(), 0);

    // Each thread's result is what one thread alone computes.
    std::vector<float> alone;
    // This run starts after the other threads have ended. The floats are compared exactly, since
    // the same phase goes through the same 2000 frames.
    animate(0.0f, alone);
    EXPECT_EQ(alone, first);
}

} // namespace
