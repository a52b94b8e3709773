/*
 * Builds model files in memory from plain descriptions and turns parsed files back into such
 * descriptions. A description goes through GrannyWriteFile to bytes, and Read parses these into a
 * handle that frees the file at the end of its scope. EveryRecordKind supplies a fixed sample, and
 * Describe replaces the pointers of a parsed file by list positions, which is the form the
 * descriptions use. Vertices travel as raw bytes, so a layout list and the bytes packed for it
 * must agree in order and size.
 */
#pragma once
// Descriptions of small model files for the runtime's tests, and the
// description of a file as read, so that a round trip can be compared.

#include "platform/granny/GrannyRuntime.h"
#include "platform/granny/GrannyWriter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GrannyTest
{

// Makes the smart pointer release a file through GrannyFreeFile and not through delete. An empty
// unique_ptr does not call its deleter, so a failed read needs no extra care.
struct SFileDeleter
{
    void operator()(granny_file* file) const { GrannyFreeFile(file); }
};
using CFile = std::unique_ptr<granny_file, SFileDeleter>;

// The caller owns the result and has to test it before use. Records reached through
// GrannyGetFileInfo must not be used once this handle is gone. The size is passed as int32, so the
// buffer has to stay below 2 GiB.
inline CFile Read(const std::vector<uint8>& bytes)
{
    return CFile(GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data()));
}

// Appends the bytes of one value.
template <class T>
void Put(std::vector<uint8>& bytes, const T& value)
{
    // Copies the value as it lies in memory, in the machine's byte order and with any padding, so
    // T must be a plain type without pointers.
    const uint8* p = reinterpret_cast<const uint8*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// The vertex the skinned layouts below describe.
struct SSkinnedVertex
{
    // The members leave no padding: 12 + 12 + 4 + 4 + 8 = 40 bytes, the same total as
    // SkinnedLayout. A new member here needs an entry at the same place there, or the later
    // members are read from wrong offsets.
    float Position[3];
    float Normal[3];
    uint8 Weights[4];
    uint8 Indices[4];
    float Uv[2];
};

inline std::vector<SGrannyMemberDesc> SkinnedLayout()
{
    return {{GrannyReal32Member, "Position", 3},
            {GrannyReal32Member, "Normal", 3},
            {GrannyUInt8Member, "BoneWeights", 4},
            {GrannyUInt8Member, "BoneIndices", 4},
            {GrannyReal32Member, "TextureCoordinates0", 2}};
}

inline std::vector<SGrannyMemberDesc> RigidLayout()
{
    return {{GrannyReal32Member, "Position", 3}, {GrannyReal32Member, "Normal", 3}};
}

inline std::vector<uint8> SkinnedVertices(const std::vector<SSkinnedVertex>& vertices)
{
    std::vector<uint8> bytes;
    for (const SSkinnedVertex& v : vertices)
        Put(bytes, v);
    return bytes;
}

inline granny_transform Transform(float x, float y, float z, float qx = 0, float qy = 0, float qz = 0, float qw = 1,
                                  float scale = 1)
{
    granny_transform t;
    t.Position[0] = x, t.Position[1] = y, t.Position[2] = z;
    // The order is x, y, z, w, so the default arguments give no rotation.
    t.Orientation[0] = qx, t.Orientation[1] = qy, t.Orientation[2] = qz, t.Orientation[3] = qw;
    t.Scale = scale;
    return t;
}

// A file with every record kind: two skeletons, a skinned and a rigid mesh
// with groups and bindings, materials, two models and two animations.
inline SGrannyFileDesc EveryRecordKind()
{
    SGrannyFileDesc d;
    d.Materials = {"wall", "roof", "wood"};
    // The last two numbers are the sine and cosine of 22.5 degrees, so the arm is turned by 45
    // degrees about z.
    d.Skeletons.push_back({"chain", {{"root", -1, Transform(0, 0, 0)}, {"arm", 0, Transform(0, 1, 0, 0, 0, 0.3826834f, 0.9238795f)}}});
    d.Skeletons.push_back({"single", {{"base", -1, Transform(1, 2, 3, 0, 0, 0, 1, 2)}}});

    SGrannyMeshDesc skinned;
    skinned.Name = "skin";
    skinned.Layout = SkinnedLayout();
    skinned.VertexCount = 4;
    // Weights pair with indices by slot and sum to 255. The second vertex is split 128 to 127
    // between bones 0 and 1. The last two have their 255 in slot 1, whose index is 0, so they
    // follow bone 0.
    skinned.Vertices = SkinnedVertices({{{0, 0, 0}, {0, 0, 1}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0}},
                                        {{1, 0, 0}, {0, 0, 1}, {128, 127, 0, 0}, {0, 1, 0, 0}, {1, 0}},
                                        {{1, 1, 0}, {0, 0, 1}, {0, 255, 0, 0}, {1, 0, 0, 0}, {1, 1}},
                                        {{0, 1, 0}, {0, 0, 1}, {0, 255, 0, 0}, {1, 0, 0, 0}, {0, 1}}});
    skinned.BytesPerIndex = 2;
    skinned.Indices = {0, 1, 2, 0, 2, 3};
    skinned.Groups = {{0, 0, 1}, {1, 1, 1}};
    skinned.MaterialBindings = {0, 1};
    skinned.BoneBindings = {{"root", {0, 0, 0}, {1, 1, 0}}, {"arm", {-1, -1, 0}, {1, 0, 0}}};
    d.Meshes.push_back(skinned);

    SGrannyMeshDesc rigid;
    rigid.Name = "block";
    rigid.Layout = RigidLayout();
    rigid.VertexCount = 3;
    // Six floats make one vertex, position before normal: the second is at (1, 0, 0) with normal
    // (0, 1, 0).
    for (float v : {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f})
        Put(rigid.Vertices, v);
    rigid.BytesPerIndex = 4;
    rigid.Indices = {0, 1, 2};
    rigid.Groups = {{0, 0, 1}};
    rigid.MaterialBindings = {2};
    rigid.BoneBindings = {{"base", {0, 0, 0}, {1, 1, 0}}};
    d.Meshes.push_back(rigid);

    d.Models.push_back({"creature", 0, {0}});
    d.Models.push_back({"house", 1, {1}});

    SGrannyAnimationDesc wave;
    wave.Name = "wave";
    wave.Duration = 1.0f;
    SGrannyTrackDesc arm;
    arm.BoneName = "arm";
    arm.Positions = {{0.0f, {0, 1, 0}}, {1.0f, {0, 2, 0}}};
    // The keys turn the bone about z by 0, 90 and 180 degrees, the last at the animation's full
    // length.
    arm.Orientations = {{0.0f, {0, 0, 0, 1}}, {0.5f, {0, 0, 0.7071068f, 0.7071068f}}, {1.0f, {0, 0, 1, 0}}};
    arm.Scales = {{0.0f, 1.0f}, {1.0f, 2.0f}};
    wave.Tracks.push_back(arm);
    d.Animations.push_back(wave);
    // An animation of no length and without tracks covers the empty case.
    d.Animations.push_back({"still", 0.0f, {}});
    return d;
}

// The description of a file as read.
inline SGrannyFileDesc Describe(const granny_file_info& info)
{
    SGrannyFileDesc d;
    // Finds a record by its address, not by its content or name, and gives -1 for one that is not
    // in the list.
    auto indexOf = [](auto* const* list, int32 count, const void* record) {
        for (int32 i = 0; i < count; ++i)
            if (list[i] == record)
                return i;
        return -1;
    };
    for (int32 i = 0; i < info.MaterialCount; ++i)
        d.Materials.push_back(info.Materials[i]->Name);
    for (int32 s = 0; s < info.SkeletonCount; ++s) {
        const granny_skeleton& skeleton = *info.Skeletons[s];
        SGrannySkeletonDesc out{skeleton.Name, {}};
        for (int32 b = 0; b < skeleton.BoneCount; ++b)
            out.Bones.push_back({skeleton.Bones[b].Name, skeleton.Bones[b].ParentIndex, skeleton.Bones[b].LocalTransform});
        d.Skeletons.push_back(out);
    }
    for (int32 m = 0; m < info.MeshCount; ++m) {
        const granny_mesh& mesh = *info.Meshes[m];
        SGrannyMeshDesc out;
        out.Name = mesh.Name;
        // The end member closes the list and is not copied, just as the layouts above leave it
        // out.
        for (const granny_data_type_definition* member = mesh.VertexType; member->Type != GrannyEndMember; ++member)
            out.Layout.push_back({member->Type, member->Name, member->ArrayWidth});
        out.VertexCount = mesh.VertexCount;
        const size_t vertexBytes = size_t(mesh.VertexCount) * size_t(GrannyGetTotalObjectSize(mesh.VertexType));
        if (mesh.Vertices)
            out.Vertices.assign(mesh.Vertices, mesh.Vertices + vertexBytes);
        out.BytesPerIndex = mesh.BytesPerIndex;
        // The copy writes through the pointer, so the room must exist first. Asking for four bytes
        // makes meshes of either stored width comparable, while BytesPerIndex keeps the width
        // itself.
        out.Indices.resize(size_t(mesh.IndexCount));
        GrannyCopyMeshIndices(&mesh, 4, out.Indices.data());
        out.Groups.assign(mesh.TriangleGroups, mesh.TriangleGroups + mesh.TriangleGroupCount);
        for (int32 b = 0; b < mesh.MaterialBindingCount; ++b)
            out.MaterialBindings.push_back(indexOf(info.Materials, info.MaterialCount, mesh.MaterialBindings[b].Material));
        for (int32 b = 0; b < mesh.BoneBindingCount; ++b) {
            SGrannyBoneBindingDesc binding;
            binding.BoneName = mesh.BoneBindings[b].BoneName;
            std::memcpy(binding.Min, mesh.BoneBindings[b].OBBMin, sizeof(binding.Min));
            std::memcpy(binding.Max, mesh.BoneBindings[b].OBBMax, sizeof(binding.Max));
            out.BoneBindings.push_back(binding);
        }
        d.Meshes.push_back(out);
    }
    for (int32 i = 0; i < info.ModelCount; ++i) {
        const granny_model& model = *info.Models[i];
        SGrannyModelDesc out{model.Name, indexOf(info.Skeletons, info.SkeletonCount, model.Skeleton), {}};
        for (int32 m = 0; m < model.MeshCount; ++m)
            out.Meshes.push_back(indexOf(info.Meshes, info.MeshCount, model.Meshes[m]));
        d.Models.push_back(out);
    }
    for (int32 i = 0; i < info.AnimationCount; ++i) {
        const granny_animation& animation = *info.Animations[i];
        SGrannyAnimationDesc out{animation.Name, animation.Duration, {}};
        for (int32 t = 0; t < animation.TrackCount; ++t) {
            const granny_track& track = animation.Tracks[t];
            SGrannyTrackDesc tr;
            tr.BoneName = track.BoneName;
            tr.Positions.assign(track.PositionKeys, track.PositionKeys + track.PositionKeyCount);
            tr.Orientations.assign(track.OrientationKeys, track.OrientationKeys + track.OrientationKeyCount);
            tr.Scales.assign(track.ScaleKeys, track.ScaleKeys + track.ScaleKeyCount);
            out.Tracks.push_back(tr);
        }
        d.Animations.push_back(out);
    }
    return d;
}

} // namespace GrannyTest
