#pragma once
// The model runtime: model, animation and cloth files read from memory,
// model instances with local and world poses, animation controls with ease
// curves, mesh bindings and deformers that skin vertices on the processor.
//
// CPU only and without file access: files come in as bytes (GrannyFile.h
// describes their format). The tracker of live allocations is the only
// shared mutable state and has the only lock, so instances, poses, controls,
// bindings and deformers of different objects can be used on different
// threads at once. Matrices are the layer's row-vector matrices (p x M,
// translation in the fourth row), 16 floats row by row.

#include "platform/PlatformTypes.h"

// Member type codes of a vertex layout; a layout ends with an end member.
enum granny_member_type : int32
{
    GrannyEndMember = 0,
    GrannyReal32Member = 10,
    GrannyInt8Member = 11,
    GrannyUInt8Member = 12,
    GrannyBinormalInt8Member = 13,
    GrannyNormalUInt8Member = 14,
    GrannyInt16Member = 15,
    GrannyUInt16Member = 16,
    GrannyBinormalInt16Member = 17,
    GrannyNormalUInt16Member = 18,
    GrannyInt32Member = 19,
    GrannyUInt32Member = 20,
};

// One member of a vertex layout.
struct granny_data_type_definition
{
    int32 Type = GrannyEndMember;
    const char* Name = nullptr;
    int32 ArrayWidth = 0;
};

// Position, orientation quaternion (x, y, z, w) and uniform scale.
struct granny_transform
{
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float Orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Scale = 1.0f;
};

struct granny_bone
{
    const char* Name = nullptr;
    // -1 for a root; always below the bone's own index.
    int32 ParentIndex = -1;
    granny_transform LocalTransform;
    float InverseWorld4x4[16] = {};
};

struct granny_skeleton
{
    const char* Name = nullptr;
    int32 BoneCount = 0;
    granny_bone* Bones = nullptr;
};

struct granny_material
{
    const char* Name = nullptr;
};

struct granny_material_binding
{
    granny_material* Material = nullptr;
};

// Triangles [TriFirst, TriFirst + TriCount) drawn with material binding
// MaterialIndex of the mesh.
struct granny_tri_material_group
{
    int32 MaterialIndex = 0;
    int32 TriFirst = 0;
    int32 TriCount = 0;
};

// A bone the mesh follows, with the box of its vertices in bone space.
struct granny_bone_binding
{
    const char* BoneName = nullptr;
    float OBBMin[3] = {0.0f, 0.0f, 0.0f};
    float OBBMax[3] = {0.0f, 0.0f, 0.0f};
};

struct granny_mesh
{
    const char* Name = nullptr;
    granny_data_type_definition* VertexType = nullptr;
    int32 VertexCount = 0;
    int32 IndexCount = 0;
    int32 BytesPerIndex = 2;
    int32 TriangleGroupCount = 0;
    granny_tri_material_group* TriangleGroups = nullptr;
    int32 MaterialBindingCount = 0;
    granny_material_binding* MaterialBindings = nullptr;
    int32 BoneBindingCount = 0;
    granny_bone_binding* BoneBindings = nullptr;
    // Null once their file section is freed; read them through the accessors.
    const uint8* Vertices = nullptr;
    const uint8* Indices = nullptr;
    // Decided when the file is read, so it holds after the vertices go.
    bool Rigid = true;
};

struct granny_model
{
    const char* Name = nullptr;
    granny_skeleton* Skeleton = nullptr;
    int32 MeshCount = 0;
    granny_mesh** Meshes = nullptr;
};

struct granny_position_key
{
    float Time = 0.0f;
    float Value[3] = {0.0f, 0.0f, 0.0f};
};

struct granny_orientation_key
{
    float Time = 0.0f;
    float Value[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct granny_scale_key
{
    float Time = 0.0f;
    float Value = 1.0f;
};

// The keys of one bone, found by name when the animation is played. A
// channel without keys keeps the bone's rest value.
struct granny_track
{
    const char* BoneName = nullptr;
    int32 PositionKeyCount = 0;
    granny_position_key* PositionKeys = nullptr;
    int32 OrientationKeyCount = 0;
    granny_orientation_key* OrientationKeys = nullptr;
    int32 ScaleKeyCount = 0;
    granny_scale_key* ScaleKeys = nullptr;
};

struct granny_animation
{
    const char* Name = nullptr;
    // Seconds.
    float Duration = 0.0f;
    int32 TrackCount = 0;
    granny_track* Tracks = nullptr;
};

struct granny_file_info
{
    int32 SkeletonCount = 0;
    granny_skeleton** Skeletons = nullptr;
    int32 MeshCount = 0;
    granny_mesh** Meshes = nullptr;
    int32 ModelCount = 0;
    granny_model** Models = nullptr;
    int32 MaterialCount = 0;
    granny_material** Materials = nullptr;
    int32 AnimationCount = 0;
    granny_animation** Animations = nullptr;
};

struct granny_file;
struct granny_model_instance;
struct granny_control;
struct granny_local_pose;
struct granny_world_pose;
struct granny_mesh_binding;
struct granny_mesh_deformer;

// Deformation kinds: which members the deformer transforms.
enum granny_deformation_kind : int32
{
    GrannyDeformPosition = 1,
    GrannyDeformPositionNormal = 2,
    GrannyDeformPositionNormalTangent = 3,
    GrannyDeformPositionNormalTangentBinormal = 4,
};

// Files. The reader parses a copy of the bytes and answers null for a file
// its checks refuse; sections 1 to 7 hold only vertex and index arrays.
granny_file* GrannyReadEntireFileFromMemory(int32 byteCount, const void* bytes);
granny_file_info* GrannyGetFileInfo(granny_file* file);
void GrannyFreeFileSection(granny_file* file, int32 section);
void GrannyFreeFile(granny_file* file);

// Vertex layouts.
int32 GrannyGetMemberTypeSize(const granny_data_type_definition* member);
int32 GrannyGetTotalObjectSize(const granny_data_type_definition* layout);

// Meshes. Vertices and indices answer null once their section was freed.
granny_data_type_definition* GrannyGetMeshVertexType(const granny_mesh* mesh);
int32 GrannyGetMeshVertexCount(const granny_mesh* mesh);
const void* GrannyGetMeshVertices(const granny_mesh* mesh);
int32 GrannyGetMeshIndexCount(const granny_mesh* mesh);
int32 GrannyGetMeshBytesPerIndex(const granny_mesh* mesh);
const void* GrannyGetMeshIndices(const granny_mesh* mesh);
// Copies every index at bytesPerIndex (2 or 4) into target; false (nothing
// copied) when an index does not fit or the indices are gone.
bool GrannyCopyMeshIndices(const granny_mesh* mesh, int32 bytesPerIndex, void* target);
bool GrannyMeshIsRigid(const granny_mesh* mesh);

// Exact, case-sensitive, first match.
bool GrannyFindBoneByName(const granny_skeleton* skeleton, const char* name, int32* boneIndex);

// Instances and poses.
granny_model_instance* GrannyInstantiateModel(const granny_model* model);
void GrannyFreeModelInstance(granny_model_instance* instance);
const granny_skeleton* GrannyGetSourceSkeleton(const granny_model_instance* instance);
granny_local_pose* GrannyNewLocalPose(int32 boneCount);
void GrannyFreeLocalPose(granny_local_pose* pose);
int32 GrannyGetLocalPoseBoneCount(const granny_local_pose* pose);
const granny_transform* GrannyGetLocalPoseTransform(const granny_local_pose* pose, int32 bone);
granny_world_pose* GrannyNewWorldPose(int32 boneCount);
granny_world_pose* GrannyNewWorldPoseNoComposite(int32 boneCount);
void GrannyFreeWorldPose(granny_world_pose* pose);
int32 GrannyGetWorldPoseBoneCount(const granny_world_pose* pose);
const float* GrannyGetWorldPose4x4(const granny_world_pose* pose, int32 bone);
const float* GrannyGetWorldPoseComposite4x4(const granny_world_pose* pose, int32 bone);
// bone count x 16 floats; null for a pose made without composites.
const float* GrannyGetWorldPoseComposite4x4Array(const granny_world_pose* pose);

// Controls. Times are model-clock seconds.
granny_control* GrannyPlayControlledAnimation(float startSeconds, const granny_animation* animation,
                                              granny_model_instance* instance);
void GrannySetControlLoopCount(granny_control* control, int32 loopCount);
void GrannySetControlSpeed(granny_control* control, float speed);
void GrannySetControlEaseIn(granny_control* control, bool on);
void GrannySetControlEaseOut(granny_control* control, bool on);
void GrannySetControlEaseInCurve(granny_control* control, float startSeconds, float endSeconds, float v0,
                                 float v1, float v2, float v3);
void GrannySetControlEaseOutCurve(granny_control* control, float startSeconds, float endSeconds, float v0,
                                  float v1, float v2, float v3);
float GrannyGetControlEaseCurveMultiplier(const granny_control* control);
void GrannyCompleteControlAt(granny_control* control, float seconds);
void GrannyFreeControl(granny_control* control);

// Sampling: poses the first min(boneCount, skeleton's bone count) bones at
// the instance's clock; the roots' parent is offset4x4 (identity when null).
void GrannySetModelClock(granny_model_instance* instance, float seconds);
void GrannySampleModelAnimationsAccelerated(granny_model_instance* instance, int32 boneCount,
                                            const float* offset4x4, granny_local_pose* localPose,
                                            granny_world_pose* worldPose);

// Skinning. The index arrays and the composite array must be the runtime's
// own (a binding's and a world pose's): the deformer reads their lengths.
granny_mesh_binding* GrannyNewMeshBinding(const granny_mesh* mesh, const granny_skeleton* fromSkeleton,
                                          const granny_skeleton* toSkeleton);
void GrannyFreeMeshBinding(granny_mesh_binding* binding);
int32 GrannyGetMeshBindingBoneCount(const granny_mesh_binding* binding);
const int32* GrannyGetMeshBindingFromBoneIndices(const granny_mesh_binding* binding);
const int32* GrannyGetMeshBindingToBoneIndices(const granny_mesh_binding* binding);
granny_mesh_deformer* GrannyNewMeshDeformer(const granny_data_type_definition* inLayout,
                                            const granny_data_type_definition* outLayout, int32 kind,
                                            int32 buffering);
void GrannyFreeMeshDeformer(granny_mesh_deformer* deformer);
void GrannyDeformVertices(const granny_mesh_deformer* deformer, const int32* boneIndices,
                          const float* composite4x4Array, int32 vertexCount, const void* sourceVertices,
                          void* targetVertices);

// The allocation walk over the runtime's live allocations (files and their
// sections, instances, poses, controls, bindings, deformers). Begin takes a
// snapshot for the calling thread; Next and End move over that snapshot.
struct granny_allocation_header;

struct granny_allocation_information
{
    int32 RequestedSize = 0;
};

const granny_allocation_header* GrannyAllocationsBegin();
const granny_allocation_header* GrannyAllocationsEnd();
const granny_allocation_header* GrannyNextAllocation(const granny_allocation_header* current);
void GrannyGetAllocationInformation(const granny_allocation_header* header,
                                    granny_allocation_information& information);
