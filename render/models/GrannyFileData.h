#pragma once
// A model runtime file with its information, and the bounds and bone
// look-ups the model objects and render objects run on such a file.

#include "engine/base/Geometry3D.h"
#include "platform/PlatformTypes.h"
#include "platform/granny/GrannyRuntime.h"

struct GRANNY_FILE_DATA
{
    GRANNY_FILE_DATA() = default;
    ~GRANNY_FILE_DATA() { Close(); }
    GRANNY_FILE_DATA(const GRANNY_FILE_DATA&) = delete;
    GRANNY_FILE_DATA& operator=(const GRANNY_FILE_DATA&) = delete;

    // Closes what is held, then reads the block (not needed afterwards).
    bool ReadFromMemory(const void* data, uint32 size, bool fetchInfo);
    bool OpenFromMemory(const void* data, uint32 size) { return ReadFromMemory(data, size, true); }
    // The whole file by name, opened with its information.
    bool OpenFile(const char* name);
    // Fetches the information once; without any the file is closed.
    bool LoadInfo();
    void Close();

    granny_file* m_pFile = nullptr;
    granny_file_info* m_pInfo = nullptr;
};

// The whole file into a new block (freed by the caller with std::free);
// false for a missing or empty file, a short read frees the block.
bool ReadWholeFileToMemory(const char* name, uint8** data, uint32* size);

// An empty box: minimum +FLT_MAX, maximum -FLT_MAX; valid once its minimum x moved.
void MakeEmptyBox(CAxisBox& box);
bool IsValidBox(const CAxisBox& box);

// The union of every mesh's rest box.
void ComputeFileBounds(const GRANNY_FILE_DATA& file, CAxisBox& box);
// The rest boxes of the mesh's bone bindings, each around its bone's rest
// matrix; no valid box without bone bindings.
void ComputeMeshBounds(const GRANNY_FILE_DATA& file, const granny_mesh* mesh, CAxisBox& box);
// The union over every animation of the animation file.
void ComputeAnimatedBounds(CAxisBox& box, const GRANNY_FILE_DATA& model, const GRANNY_FILE_DATA& animation);
// Sampled every 0.1 s over the animation, for every model of the model file.
void ComputeAnimationBounds(const GRANNY_FILE_DATA& animation, int32 animationIndex, const GRANNY_FILE_DATA& model,
                            CAxisBox& box);
// Merges the mesh's binding boxes around the posed bones.
void ComputePosedMeshBounds(const GRANNY_FILE_DATA& file, const granny_mesh* mesh, const granny_world_pose* pose,
                            CAxisBox& box);

// The first skeleton holding the name: the skeleton and the bone index.
bool FindBone(const GRANNY_FILE_DATA& file, const char* name, const granny_skeleton** skeleton, int32* bone);
bool FindBoneInSkeleton(const granny_skeleton* skeleton, const char* name, int32* bone);
const granny_bone* GetBoneByName(const GRANNY_FILE_DATA& file, const char* name);
