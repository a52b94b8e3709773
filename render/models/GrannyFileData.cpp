/*
 * Opens Granny files and computes boxes around their meshes, at rest or over sampled animations,
 * by transforming the box of each bone binding and merging the results. The bounds and bone
 * lookups work from m_pInfo, so the info has to be loaded first; without it they find nothing.
 * ComputeMeshBounds and ComputeFileBounds empty the box they are given, whereas the posed and
 * animated variants only extend it and rely on the caller to prepare it.
 */
#include "render/models/GrannyFileData.h"

#include "render/renderers/SharedRecords.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

bool GRANNY_FILE_DATA::ReadFromMemory(const void* data, uint32 size, bool fetchInfo)
{
    // Runs before the argument checks, so a bad call also leaves the object closed.
    Close();
    if (!data || size == 0 || size > 0x7FFFFFFFu)
        return false;
    m_pFile = GrannyReadEntireFileFromMemory(static_cast<int32>(size), data);
    if (!m_pFile)
        return false;
    return !fetchInfo || LoadInfo();
}

bool GRANNY_FILE_DATA::OpenFile(const char* name)
{
    uint8* data = nullptr;
    uint32 size = 0;
    if (!ReadWholeFileToMemory(name, &data, &size)) {
        Close();
        return false;
    }
    const bool opened = OpenFromMemory(data, size);
    // ReadWholeFileToMemory hands the bytes over to its caller, so they are freed whether or not
    // opening worked.
    std::free(data);
    return opened;
}

bool GRANNY_FILE_DATA::LoadInfo()
{
    if (m_pInfo)
        return true;
    if (!m_pFile)
        return false;
    m_pInfo = GrannyGetFileInfo(m_pFile);
    // A file without info is closed as well, so after a failure both pointers are null.
    if (!m_pInfo)
        Close();
    return m_pInfo != nullptr;
}

void GRANNY_FILE_DATA::Close()
{
    // The info lies inside the file's memory, so it is dropped with the file and not freed by
    // itself.
    m_pInfo = nullptr;
    if (m_pFile)
        GrannyFreeFile(m_pFile);
    m_pFile = nullptr;
}

bool ReadWholeFileToMemory(const char* name, uint8** data, uint32* size)
{
    FileBuffer buffer;
    const bool read = LoadFileToBuffer(buffer, name);
    *data = read ? buffer.Data : nullptr;
    *size = read ? buffer.Size : 0;
    return read;
}

void MakeEmptyBox(CAxisBox& box)
{
    // Minimum above maximum, so the first box merged in replaces both corners.
    box.m_Min = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
    box.m_Max = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool IsValidBox(const CAxisBox& box)
{
    // Tests only the marker that MakeEmptyBox leaves in the minimum.
    return box.m_Min.x != FLT_MAX;
}

namespace
{

// The box (in the space of matrix) around the binding's box, merged in.
void MergeTransformedBox(const granny_bone_binding& binding, const D3DXMATRIX& matrix, CAxisBox& box)
{
    CAxisBox part;
    part.m_Min = D3DXVECTOR3(binding.OBBMin[0], binding.OBBMin[1], binding.OBBMin[2]);
    part.m_Max = D3DXVECTOR3(binding.OBBMax[0], binding.OBBMax[1], binding.OBBMax[2]);
    TransformBox(&matrix, &part.m_Max, &part.m_Min);
    MergeBoxes(&box, &box, &part);
}

D3DXMATRIX MatrixFromFloats(const float* values)
{
    return D3DXMATRIX(values);
}

} // namespace

void ComputeMeshBounds(const GRANNY_FILE_DATA& file, const granny_mesh* mesh, CAxisBox& box)
{
    MakeEmptyBox(box);
    if (!mesh)
        return;
    for (int32 b = 0; b < mesh->BoneBindingCount; ++b) {
        const granny_bone_binding& binding = mesh->BoneBindings[b];
        const granny_bone* bone = GetBoneByName(file, binding.BoneName);
        if (!bone)
            continue;
        // The binding's box is in bone space. The bone stores the inverse of its rest matrix, so
        // inverting that again gives the transform into model space.
        const D3DXMATRIX inverseRest = MatrixFromFloats(bone->InverseWorld4x4);
        D3DXMATRIX rest;
        MatrixInverseOrIdentity(&rest, &inverseRest);
        MergeTransformedBox(binding, rest, box);
    }
}

void ComputeFileBounds(const GRANNY_FILE_DATA& file, CAxisBox& box)
{
    MakeEmptyBox(box);
    if (!file.m_pInfo)
        return;
    for (int32 m = 0; m < file.m_pInfo->MeshCount; ++m) {
        CAxisBox mesh;
        ComputeMeshBounds(file, file.m_pInfo->Meshes[m], mesh);
        if (IsValidBox(mesh))
            MergeBoxes(&box, &box, &mesh);
    }
}

// Extends the box without resetting it, so that several poses can be accumulated in one box.
void ComputePosedMeshBounds(const GRANNY_FILE_DATA& file, const granny_mesh* mesh, const granny_world_pose* pose,
                            CAxisBox& box)
{
    if (!mesh || !pose)
        return;
    const int32 poseBones = GrannyGetWorldPoseBoneCount(pose);
    for (int32 b = 0; b < mesh->BoneBindingCount; ++b) {
        const granny_bone_binding& binding = mesh->BoneBindings[b];
        int32 bone = -1;
        // FindBone takes the first skeleton in the file that has the name, which need not be the
        // one the pose was made for, so the index is checked against the pose.
        if (!FindBone(file, binding.BoneName, nullptr, &bone) || bone < 0 || bone >= poseBones)
            continue;
        const float* world = GrannyGetWorldPose4x4(pose, bone);
        if (world)
            MergeTransformedBox(binding, MatrixFromFloats(world), box);
    }
}

void ComputeAnimationBounds(const GRANNY_FILE_DATA& animation, int32 animationIndex, const GRANNY_FILE_DATA& model,
                            CAxisBox& box)
{
    if (!animation.m_pInfo || !model.m_pInfo || animationIndex < 0 ||
        animationIndex >= animation.m_pInfo->AnimationCount)
        return;
    const granny_animation* played = animation.m_pInfo->Animations[animationIndex];
    if (!played)
        return;
    for (int32 m = 0; m < model.m_pInfo->ModelCount; ++m) {
        const granny_model* source = model.m_pInfo->Models[m];
        if (!source)
            continue;
        const int32 skeletonBones = source->Skeleton ? source->Skeleton->BoneCount : 0;
        granny_model_instance* instance = GrannyInstantiateModel(source);
        granny_local_pose* local = GrannyNewLocalPose(skeletonBones);
        granny_world_pose* world = GrannyNewWorldPoseNoComposite(skeletonBones);
        granny_control* control =
            instance ? GrannyPlayControlledAnimation(0.0f, played, instance) : nullptr;
        if (instance && local && world) {
            const granny_skeleton* skeleton = GrannyGetSourceSkeleton(instance);
            const int32 boneCount = skeleton ? skeleton->BoneCount : 0;
            const D3DXMATRIX* offset = GetIdentityMatrix();
            // Samples every 0.1 seconds from 0: a duration of 0.25 is sampled at 0, 0.1 and 0.2,
            // and a duration of 0 once.
            for (float t = 0.0f; !(t > played->Duration); t += 0.1f) {
                GrannySetModelClock(instance, t);
                GrannySampleModelAnimationsAccelerated(instance, boneCount, &offset->_11, local, world);
                for (int32 mesh = 0; mesh < source->MeshCount; ++mesh)
                    ComputePosedMeshBounds(model, source->Meshes[mesh], world, box);
            }
        }
        // Each part is released on its own because any of the creations may have failed; the
        // control goes before the instance it plays on.
        if (control)
            GrannyFreeControl(control);
        if (world)
            GrannyFreeWorldPose(world);
        if (local)
            GrannyFreeLocalPose(local);
        if (instance)
            GrannyFreeModelInstance(instance);
    }
}

void ComputeAnimatedBounds(CAxisBox& box, const GRANNY_FILE_DATA& model, const GRANNY_FILE_DATA& animation)
{
    if (!animation.m_pInfo)
        return;
    // All animations grow the same box, which is not reset here.
    for (int32 a = 0; a < animation.m_pInfo->AnimationCount; ++a)
        ComputeAnimationBounds(animation, a, model, box);
}

bool FindBoneInSkeleton(const granny_skeleton* skeleton, const char* name, int32* bone)
{
    return skeleton && name && GrannyFindBoneByName(skeleton, name, bone);
}

bool FindBone(const GRANNY_FILE_DATA& file, const char* name, const granny_skeleton** skeleton, int32* bone)
{
    if (!file.m_pInfo)
        return false;
    for (int32 s = 0; s < file.m_pInfo->SkeletonCount; ++s) {
        int32 index = -1;
        // If several skeletons have the name, the first wins. The outputs are written only on
        // success, and either pointer may be null.
        if (FindBoneInSkeleton(file.m_pInfo->Skeletons[s], name, &index)) {
            if (skeleton)
                *skeleton = file.m_pInfo->Skeletons[s];
            if (bone)
                *bone = index;
            return true;
        }
    }
    return false;
}

const granny_bone* GetBoneByName(const GRANNY_FILE_DATA& file, const char* name)
{
    const granny_skeleton* skeleton = nullptr;
    int32 bone = -1;
    if (!FindBone(file, name, &skeleton, &bone))
        return nullptr;
    // Points into the file's data, so it is valid only until Close.
    return &skeleton->Bones[bone];
}
