// The model file format: a description with every record kind writes and
// reads back equal, damaged files are refused as a whole without large
// allocations, and freed sections take only the vertex and index arrays.

#include "GrannyTestFiles.h"

#include "platform/granny/GrannyFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>

namespace
{

// The largest single allocation while a reader runs on the watched thread.
thread_local bool t_Watching = false;
// The peak of single requests in bytes, not their sum. Being per thread, it is not disturbed by
// what other threads allocate, and each measurement must set it back to 0 first.
thread_local size_t t_Largest = 0;

} // namespace

// The sanitizers bring their own allocation functions; their builds leave the
// largest allocation to the fuzz target's malloc limit.
#if !defined(QUOR_SANITIZED)
// These pair malloc with free, which gcc cannot see through where it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the allocation function of the whole test program, and the default array form ends up
// here too. Outside a watched stretch it merely forwards to malloc.
void* operator new(size_t size)
{
    if (t_Watching && size > t_Largest)
        t_Largest = size;
    // malloc may answer a request for 0 bytes with null, which would look like running out of
    // memory here, so at least one byte is asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    // Callers of this form of new do not check for null, so a failure has to be thrown.
    throw std::bad_alloc();
}

// The memory came from malloc above, so both forms of delete must hand it to free. Replacing new
// alone would mix two allocators.
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The compiler may choose this form when it knows the size of the object, so it is replaced along
// with the other.
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#endif

namespace
{

using namespace GrannyTest;

// Copies the bytes because the position need not be aligned for a uint32. The caller makes sure
// that four bytes exist there.
uint32 Word(const std::vector<uint8>& bytes, size_t at)
{
    uint32 v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Overwrites four bytes in place; the length of the file and the position of all else stay as they
// were.
void SetWord(std::vector<uint8>& bytes, size_t at, uint32 v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// Where the material count sits: after the string table at section 0's start.
size_t MaterialCountAt(const std::vector<uint8>& bytes)
{
    // The section table starts at byte 8 with an offset and a size of four bytes each, so section
    // i has its offset at 8 + 8 * i and its size at 12 + 8 * i.
    const size_t section0 = Word(bytes, 8);
    // Section 0 opens with the byte length of the string table, and the strings are padded to a
    // multiple of 4. A length of 10 takes 12 bytes, which puts the count 16 bytes after the
    // section's start.
    return section0 + 4 + ((Word(bytes, section0) + 3) & ~3u);
}

TEST(GrannyFileTest, EveryRecordKindReadsBackEqualAndWritesTheSameBytesAgain)
{
    const SGrannyFileDesc description = EveryRecordKind();
    const std::vector<uint8> bytes = GrannyWriteFile(description);
    // The writer must give the same bytes for the same description, or the byte comparison after
    // the reading below would prove nothing.
    EXPECT_EQ(GrannyWriteFile(description), bytes);

    CFile file = Read(bytes);
    ASSERT_TRUE(file);
    const granny_file_info* info = GrannyGetFileInfo(file.get());
    ASSERT_TRUE(info);
    // Written again from what was read, the file is the same to the byte, so
    // every record, reference, key and vertex came back as it was given.
    EXPECT_EQ(GrannyWriteFile(Describe(*info)), bytes);

    ASSERT_EQ(info->ModelCount, 2);
    EXPECT_STREQ(info->Models[1]->Name, "house");
    // References are stored as indices and come back as pointers to the very records in the file's
    // tables, so addresses are compared here.
    EXPECT_EQ(info->Models[1]->Skeleton, info->Skeletons[1]);
    EXPECT_EQ(info->Models[0]->Meshes[0], info->Meshes[0]);
    EXPECT_EQ(info->Meshes[0]->MaterialBindings[1].Material, info->Materials[1]);
    EXPECT_EQ(GrannyGetMeshBytesPerIndex(info->Meshes[1]), 4);
    EXPECT_FALSE(GrannyMeshIsRigid(info->Meshes[0]));
    EXPECT_TRUE(GrannyMeshIsRigid(info->Meshes[1]));
    // Five members come before the end member, whose name is null. EXPECT_STREQ accepts a null
    // pointer only against another null.
    EXPECT_STREQ(info->Meshes[0]->VertexType[5].Name, nullptr);
    EXPECT_EQ(info->Meshes[0]->VertexType[5].Type, GrannyEndMember);

    // The inverse world rest matrix undoes the bone's rest world matrix.
    const std::vector<float> inverse = GrannyInverseWorldRest(description.Skeletons[0]);
    const granny_bone& arm = info->Skeletons[0]->Bones[1];
    // The helper returns 16 floats per bone, so the matrix of bone 1 starts at 16.
    for (int32 i = 0; i < 16; ++i)
        EXPECT_EQ(arm.InverseWorld4x4[i], inverse[16 + size_t(i)]) << i;
    // Element 13 is the y part of the translation row.
    EXPECT_NEAR(arm.InverseWorld4x4[13], -std::sqrt(0.5f), 1e-5f);
}

TEST(GrannyFileTest, NullAndEmptyInputsAnswerNull)
{
    const std::vector<uint8> bytes = GrannyWriteFile(EveryRecordKind());
    // The bytes are a valid file, so the size of 0, and in the next call the null pointer, is the
    // sole reason for the refusal.
    EXPECT_EQ(GrannyReadEntireFileFromMemory(0, bytes.data()), nullptr);
    EXPECT_EQ(GrannyReadEntireFileFromMemory(int32(bytes.size()), nullptr), nullptr);
    EXPECT_EQ(GrannyGetFileInfo(nullptr), nullptr);
    // Nothing to compare: these two calls pass by returning.
    GrannyFreeFile(nullptr);
    GrannyFreeFileSection(nullptr, 1);
}

// One way to break a file. Describe changes the description before it is written, Patch the
// finished bytes; a case uses one of them and leaves the other empty.
struct SDamage
{
    const char* Name;
    std::function<void(SGrannyFileDesc&)> Describe;
    std::function<void(std::vector<uint8>&)> Patch;
};

TEST(GrannyFileTest, DamagedFilesAreRefusedAsAWholeWithoutLargeAllocations)
{
    const auto none = [](SGrannyFileDesc&) {};
    const auto asWritten = [](std::vector<uint8>&) {};
    // The patches aim at a single rule each. The unaligned section, for one, starts a byte later
    // and is a byte shorter, so its end stays in place and only the alignment is wrong. Cases that
    // move section 3 also give it a size of 4, so that it is not empty. A count of 2^31 turns
    // negative as a signed number.
    const SDamage cases[] = {
        {"truncated header", none, [](std::vector<uint8>& b) { b.resize(40); }},
        {"file cut short", none, [](std::vector<uint8>& b) { b.pop_back(); }},
        {"wrong magic", none, [](std::vector<uint8>& b) { b[0] = 'X'; }},
        {"wrong version", none, [](std::vector<uint8>& b) { SetWord(b, 4, 2); }},
        {"section past the end", none, [](std::vector<uint8>& b) { SetWord(b, 12 + 16, Word(b, 12 + 16) + 4); }},
        {"section offset past the end", none, [](std::vector<uint8>& b) { SetWord(b, 8 + 8 * 3, uint32(b.size() + 4)), SetWord(b, 12 + 8 * 3, 4); }},
        {"section inside the header", none, [](std::vector<uint8>& b) { SetWord(b, 8 + 8 * 3, 8), SetWord(b, 12 + 8 * 3, 4); }},
        {"overlapping sections", none, [](std::vector<uint8>& b) { SetWord(b, 8 + 8 * 2, Word(b, 8 + 8)); }},
        {"unaligned section", none, [](std::vector<uint8>& b) { SetWord(b, 8 + 8 * 2, Word(b, 8 + 8 * 2) + 1), SetWord(b, 12 + 8 * 2, Word(b, 12 + 8 * 2) - 1); }},
        {"no section 0", none, [](std::vector<uint8>& b) { SetWord(b, 12, 0); }},
        {"string index out of range", none, [](std::vector<uint8>& b) { SetWord(b, MaterialCountAt(b) + 4, 0xFFFF); }},
        {"string without terminator", none, [](std::vector<uint8>& b) { b[Word(b, 8) + 4 + Word(b, Word(b, 8)) - 1] = 'x'; }},
        {"count of 2^31", none, [](std::vector<uint8>& b) { SetWord(b, MaterialCountAt(b), 0x80000000u); }},
        {"bone parent at its bone", [](SGrannyFileDesc& d) { d.Skeletons[0].Bones[1].Parent = 1; }, asWritten},
        {"bone parent above its bone", [](SGrannyFileDesc& d) { d.Skeletons[0].Bones[0].Parent = 1; }, asWritten},
        {"bone parent below -1", [](SGrannyFileDesc& d) { d.Skeletons[0].Bones[0].Parent = -2; }, asWritten},
        {"too many bones", [](SGrannyFileDesc& d) { d.Skeletons[1].Bones.resize(4097); }, asWritten},
        {"index at the vertex count", [](SGrannyFileDesc& d) { d.Meshes[0].Indices[4] = 4; }, asWritten},
        {"index count not a multiple of 3", [](SGrannyFileDesc& d) { d.Meshes[0].Indices.pop_back(); }, asWritten},
        {"three bytes per index", [](SGrannyFileDesc& d) { d.Meshes[1].BytesPerIndex = 3; }, asWritten},
        {"triangle group past the index count", [](SGrannyFileDesc& d) { d.Meshes[0].Groups[1] = {1, 1, 2}; }, asWritten},
        {"triangle group of another material", [](SGrannyFileDesc& d) { d.Meshes[0].Groups[1].MaterialIndex = 2; }, asWritten},
        {"vertex bytes that disagree with the layout", [](SGrannyFileDesc& d) { d.Meshes[0].VertexCount = 5; }, asWritten},
        {"unknown member type", [](SGrannyFileDesc& d) { d.Meshes[1].Layout[1].Type = 21; }, asWritten},
        {"member width 0", [](SGrannyFileDesc& d) { d.Meshes[1].Layout[1].Width = 0; }, asWritten},
        {"member width 17", [](SGrannyFileDesc& d) { d.Meshes[1].Layout[1].Width = 17; }, asWritten},
        {"33 members", [](SGrannyFileDesc& d) { d.Meshes[1].Layout.resize(33, {GrannyUInt8Member, "Pad", 1}); }, asWritten},
        {"material out of range", [](SGrannyFileDesc& d) { d.Meshes[1].MaterialBindings[0] = 3; }, asWritten},
        {"skeleton out of range", [](SGrannyFileDesc& d) { d.Models[0].Skeleton = 2; }, asWritten},
        {"mesh out of range", [](SGrannyFileDesc& d) { d.Models[1].Meshes[0] = 2; }, asWritten},
        {"NaN key time", [](SGrannyFileDesc& d) { d.Animations[0].Tracks[0].Orientations[1].Time = std::nanf(""); }, asWritten},
        {"infinite key time", [](SGrannyFileDesc& d) { d.Animations[0].Tracks[0].Scales[1].Time = std::numeric_limits<float>::infinity(); }, asWritten},
        {"decreasing key times", [](SGrannyFileDesc& d) { d.Animations[0].Tracks[0].Positions[1].Time = -1.0f; }, asWritten},
        {"negative duration", [](SGrannyFileDesc& d) { d.Animations[0].Duration = -1.0f; }, asWritten},
    };
    for (const SDamage& damage : cases) {
        // Built anew for each case, so that no damage carries over into the next.
        SGrannyFileDesc description = EveryRecordKind();
        damage.Describe(description);
        // The writer puts down what the description says, wrong values included; refusing them is
        // left to the reader.
        std::vector<uint8> bytes = GrannyWriteFile(description);
        damage.Patch(bytes);
        t_Largest = 0;
        // Watches the reader alone, since writing the file and building messages allocate as well.
        t_Watching = true;
        granny_file* file = GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data());
        t_Watching = false;
        EXPECT_EQ(file, nullptr) << damage.Name;
        // Does nothing when the file was refused as expected, and avoids a leak when it was not.
        GrannyFreeFile(file);
        // The limit grows with the input and not with the counts written in it: a file of 3000
        // bytes allows a single request below 10096 bytes.
        EXPECT_LT(t_Largest, 2 * bytes.size() + 4096) << damage.Name;
    }
}

TEST(GrannyFileTest, FreedSectionsTakeOnlyTheVertexAndIndexArrays)
{
    CFile file = Read(GrannyWriteFile(EveryRecordKind()));
    ASSERT_TRUE(file);
    const granny_file_info* info = GrannyGetFileInfo(file.get());
    // Has to be taken before the sections go, as it keeps its own copies of the vertex and index
    // arrays to compare with afterwards.
    const SGrannyFileDesc before = Describe(*info);

    // Sections outside 1 to 7 do nothing.
    for (int32 section : {-1, 0, 8, 9})
        GrannyFreeFileSection(file.get(), section);
    EXPECT_EQ(GrannyWriteFile(Describe(*info)), GrannyWriteFile(before));

    for (int32 section = 1; section <= 7; ++section)
        GrannyFreeFileSection(file.get(), section);
    // Freeing a section a second time must be harmless.
    GrannyFreeFileSection(file.get(), 1);
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        EXPECT_EQ(GrannyGetMeshVertices(mesh), nullptr);
        EXPECT_EQ(GrannyGetMeshIndices(mesh), nullptr);
        EXPECT_EQ(GrannyGetMeshVertexCount(mesh), before.Meshes[size_t(m)].VertexCount);
        EXPECT_EQ(GrannyGetMeshIndexCount(mesh), int32(before.Meshes[size_t(m)].Indices.size()));
        // The layout outlives the vertices, so the size of the vertex data can still be worked
        // out: bytes per vertex times the count.
        EXPECT_EQ(GrannyGetTotalObjectSize(GrannyGetMeshVertexType(mesh)) * mesh->VertexCount,
                  int32(before.Meshes[size_t(m)].Vertices.size()));
        // Filled with 7 to show that a refused copy leaves the target untouched.
        std::vector<uint32> target(size_t(mesh->IndexCount), 7u);
        EXPECT_FALSE(GrannyCopyMeshIndices(mesh, 4, target.data()));
        EXPECT_EQ(target[0], 7u);
    }
    // Whether a mesh is rigid must still be answered without its vertices, and as before.
    EXPECT_FALSE(GrannyMeshIsRigid(info->Meshes[0]));
    EXPECT_TRUE(GrannyMeshIsRigid(info->Meshes[1]));
    EXPECT_STREQ(info->Meshes[0]->BoneBindings[1].BoneName, "arm");
    EXPECT_STREQ(info->Skeletons[0]->Bones[1].Name, "arm");
    EXPECT_STREQ(info->Materials[2]->Name, "wood");

    // The file's animation still plays: the arm's position key halfway.
    granny_model_instance* instance = GrannyInstantiateModel(info->Models[0]);
    granny_local_pose* local = GrannyNewLocalPose(2);
    granny_control* control = GrannyPlayControlledAnimation(0.0f, info->Animations[0], instance);
    // The clock is set before sampling because the sampling takes its time from the instance.
    GrannySetModelClock(instance, 0.5f);
    GrannySampleModelAnimationsAccelerated(instance, 2, nullptr, local, nullptr);
    EXPECT_NEAR(GrannyGetLocalPoseTransform(local, 1)->Position[1], 1.5f, 1e-6f);
    GrannyFreeControl(control);
    GrannyFreeLocalPose(local);
    GrannyFreeModelInstance(instance);
}

} // namespace
