#pragma once
// Builds a model file (GrannyFile.h) from an in-memory description of its
// records. It writes what it is given, so a description the reader would
// refuse gives a file the reader refuses; the inverse world rest matrices
// are computed from the bones' rest transforms.

#include "platform/granny/GrannyRuntime.h"

#include <string>
#include <vector>

struct SGrannyMemberDesc
{
    int32 Type = GrannyReal32Member;
    std::string Name;
    int32 Width = 1;
};

struct SGrannyBoneDesc
{
    std::string Name;
    int32 Parent = -1;
    granny_transform Rest;
};

struct SGrannySkeletonDesc
{
    std::string Name;
    std::vector<SGrannyBoneDesc> Bones;
};

struct SGrannyBoneBindingDesc
{
    std::string BoneName;
    float Min[3] = {0.0f, 0.0f, 0.0f};
    float Max[3] = {0.0f, 0.0f, 0.0f};
};

struct SGrannyMeshDesc
{
    std::string Name;
    std::vector<SGrannyMemberDesc> Layout;
    int32 VertexCount = 0;
    // VertexCount vertices in the layout.
    std::vector<uint8> Vertices;
    int32 BytesPerIndex = 2;
    std::vector<uint32> Indices;
    std::vector<granny_tri_material_group> Groups;
    // Material indices of the file.
    std::vector<int32> MaterialBindings;
    std::vector<SGrannyBoneBindingDesc> BoneBindings;
};

struct SGrannyModelDesc
{
    std::string Name;
    // -1 for none.
    int32 Skeleton = -1;
    std::vector<int32> Meshes;
};

struct SGrannyTrackDesc
{
    std::string BoneName;
    std::vector<granny_position_key> Positions;
    std::vector<granny_orientation_key> Orientations;
    std::vector<granny_scale_key> Scales;
};

struct SGrannyAnimationDesc
{
    std::string Name;
    float Duration = 0.0f;
    std::vector<SGrannyTrackDesc> Tracks;
};

struct SGrannyFileDesc
{
    std::vector<std::string> Materials;
    std::vector<SGrannySkeletonDesc> Skeletons;
    std::vector<SGrannyMeshDesc> Meshes;
    std::vector<SGrannyModelDesc> Models;
    std::vector<SGrannyAnimationDesc> Animations;
};

// The file's bytes; the same description always gives the same bytes.
std::vector<uint8> GrannyWriteFile(const SGrannyFileDesc& description);

// The inverse world rest matrix of every bone of a skeleton (16 floats each).
std::vector<float> GrannyInverseWorldRest(const SGrannySkeletonDesc& skeleton);
