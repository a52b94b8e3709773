// libFuzzer target: the model file reader on arbitrary bytes. A file that
// reads must hold together: every mesh's arrays are as long as its counts
// say, its indices copy, its models instantiate, play, sample, bind and
// deform, and after its vertex and index sections are freed its records
// still read and its animations still sample.

#include "platform/granny/GrannyRuntime.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Copies the layout entry by entry up to its GrannyEndMember, leaving out each member whose name
// contains BoneWeights or BoneIndices. Animate passes the result as the deformer's output layout,
// so skinned vertices carry no bone data.
std::vector<granny_data_type_definition> WithoutBoneMembers(const granny_data_type_definition* layout)
{
    std::vector<granny_data_type_definition> out;
    for (const granny_data_type_definition* m = layout; m->Type != GrannyEndMember; ++m)
        if (!std::strstr(m->Name, "BoneWeights") && !std::strstr(m->Name, "BoneIndices"))
            out.push_back(*m);
    // The loop stops before copying the end marker, so a value-initialised entry closes the new
    // list.
    out.push_back(granny_data_type_definition());
    return out;
}

// Plays a few of the file's animations on each of a few models, samples
// them, and skins the models' meshes while their vertices exist.
void Animate(const granny_file_info& info, bool withVertices)
{
    for (int32 i = 0; i < info.ModelCount && i < 4; ++i) {
        const granny_model* model = info.Models[i];
        granny_model_instance* instance = GrannyInstantiateModel(model);
        // An instance must exist exactly when the model has a skeleton, which is why Skeleton can
        // be dereferenced after the null test below.
        Check((instance != nullptr) == (model->Skeleton != nullptr));
        if (!instance)
            continue;
        const int32 bones = model->Skeleton->BoneCount;
        granny_local_pose* local = GrannyNewLocalPose(bones);
        granny_world_pose* world = GrannyNewWorldPose(bones);
        std::vector<granny_control*> controls;
        for (int32 a = 0; a < info.AnimationCount && a < 4; ++a) {
            granny_control* control = GrannyPlayControlledAnimation(0.0f, info.Animations[a], instance);
            // The index varies the settings: animation 0 gets loop count 0 without ease-in,
            // animation 1 loop count 1 with it, and so on up to 3.
            GrannySetControlLoopCount(control, a);
            GrannySetControlEaseIn(control, a % 2 == 1);
            GrannySetControlEaseInCurve(control, 0.0f, 0.5f, 0, 0, 1, 1);
            controls.push_back(control);
        }
        // The ease-in curve runs from 0.0 to 0.5, so these clocks fall at its start, inside it and
        // past it. The world pose left by the last one is what the meshes are deformed with.
        for (float clock : {0.0f, 0.3f, 1.7f}) {
            GrannySetModelClock(instance, clock);
            GrannySampleModelAnimationsAccelerated(instance, bones, nullptr, local, world);
        }
        for (int32 m = 0; withVertices && m < model->MeshCount; ++m) {
            const granny_mesh* mesh = model->Meshes[m];
            granny_mesh_binding* binding = GrannyNewMeshBinding(mesh, model->Skeleton, model->Skeleton);
            const std::vector<granny_data_type_definition> out = WithoutBoneMembers(GrannyGetMeshVertexType(mesh));
            granny_mesh_deformer* deformer = GrannyNewMeshDeformer(GrannyGetMeshVertexType(mesh), out.data(), 4, 0);
            if (binding && deformer && mesh->VertexCount > 0) {
                // The extra byte keeps the buffer non-empty even if no member is left in the
                // output layout: 3 vertices of 32 bytes give 97.
                std::vector<uint8> target(size_t(mesh->VertexCount) * size_t(GrannyGetTotalObjectSize(out.data())) + 1);
                GrannyDeformVertices(deformer, GrannyGetMeshBindingFromBoneIndices(binding),
                                     GrannyGetWorldPoseComposite4x4Array(world), mesh->VertexCount,
                                     GrannyGetMeshVertices(mesh), target.data());
            }
            GrannyFreeMeshDeformer(deformer);
            GrannyFreeMeshBinding(binding);
        }
        // Controls go before the instance they play on.
        for (granny_control* control : controls)
            GrannyFreeControl(control);
        GrannyFreeWorldPose(world);
        GrannyFreeLocalPose(local);
        GrannyFreeModelInstance(instance);
    }
}

void ReadMeshes(const granny_file_info& info)
{
    for (int32 i = 0; i < info.MeshCount; ++i) {
        const granny_mesh* mesh = info.Meshes[i];
        Check(std::strlen(mesh->Name) < 1u << 20);
        // Both factors are widened first so the product is not computed in 32 bits.
        const size_t bytes = size_t(mesh->VertexCount) * size_t(GrannyGetTotalObjectSize(GrannyGetMeshVertexType(mesh)));
        const uint8* vertices = static_cast<const uint8*>(GrannyGetMeshVertices(mesh));
        Check((vertices != nullptr) == (bytes != 0));
        // Touching the first and last byte shows that the whole array is readable; volatile keeps
        // the reads from being dropped.
        volatile uint8 touch = bytes ? uint8(vertices[0] ^ vertices[bytes - 1]) : 0;
        (void)touch;
        std::vector<uint32> wide(size_t(mesh->IndexCount) + 1);
        Check(GrannyCopyMeshIndices(mesh, 4, wide.data()));
        // Since every index must be below VertexCount, a mesh without vertices passes only if it
        // has no indices.
        for (int32 k = 0; k < mesh->IndexCount; ++k)
            Check(wide[size_t(k)] < uint32(mesh->VertexCount));
        std::vector<uint16> narrow(size_t(mesh->IndexCount) + 1);
        // Unlike the 4-byte copy, this one may fail; its result is ignored.
        GrannyCopyMeshIndices(mesh, 2, narrow.data());
        for (int32 g = 0; g < mesh->TriangleGroupCount; ++g)
            Check(mesh->MaterialBindings[mesh->TriangleGroups[g].MaterialIndex].Material != nullptr);
        for (int32 b = 0; b < mesh->BoneBindingCount; ++b)
            Check(mesh->BoneBindings[b].BoneName != nullptr);
        GrannyMeshIsRigid(mesh);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes the size as int32, so larger inputs are skipped before the cast.
    if (size > size_t(INT32_MAX))
        return 0;
    granny_file* file = GrannyReadEntireFileFromMemory(int32(size), data);
    if (!file)
        return 0;
    const granny_file_info& info = *GrannyGetFileInfo(file);
    // Parents must come before their children, so bone 0 can only have a negative parent.
    for (int32 s = 0; s < info.SkeletonCount; ++s)
        for (int32 b = 0; b < info.Skeletons[s]->BoneCount; ++b)
            Check(info.Skeletons[s]->Bones[b].ParentIndex < b);
    ReadMeshes(info);
    Animate(info, true);
    // Section 0 stays, and info is still read afterwards.
    for (int32 section = 1; section <= 7; ++section)
        GrannyFreeFileSection(file, section);
    // The getters must now return null, not stale pointers.
    for (int32 i = 0; i < info.MeshCount; ++i)
        Check(!GrannyGetMeshVertices(info.Meshes[i]) && !GrannyGetMeshIndices(info.Meshes[i]));
    Animate(info, false);
    GrannyFreeFile(file);
    return 0;
}
