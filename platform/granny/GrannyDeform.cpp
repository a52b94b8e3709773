// Mesh bindings and deformers: linear blend skinning of 4 bones per vertex
// into an output layout, reading nothing outside the arrays it is given.

#include "platform/granny/GrannyInternal.h"

#include <cmath>
#include <cstring>
#include <string>

using GrannyInternal::CTracked;

// Ties a mesh's bone bindings to skeleton bones by name, and skins vertices on the CPU. A binding
// holds the skeleton index of each of its bones; a deformer holds a plan, worked out once from the
// two vertex layouts, that says where each output member comes from. GrannyDeformVertices runs the
// plan per vertex: it blends one matrix from the weights, then copies, transforms or zeroes each
// member. A bone index in a vertex picks an entry of the binding, and that entry picks the
// composite matrix.
struct granny_mesh_binding
{
    CTracked Tracked;
    // [bone count, indices...]: the deformer reads the count in front of the
    // array it is handed.
    std::vector<int32> From;
    // Left empty when both skeletons are the same object; the getter then hands out From instead.
    std::vector<int32> To;
};

namespace
{

enum class ERole
{
    Copy,
    Position,
    Direction,
    Zero,
};

// What one output member gets from the input vertex.
struct SMemberPlan
{
    ERole Role = ERole::Zero;
    int32 InOffset = 0;
    int32 InBytes = 0;
    int32 OutOffset = 0;
    int32 OutBytes = 0;
};

bool Contains(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

} // namespace

struct granny_mesh_deformer
{
    CTracked Tracked;
    int32 Kind = 0;
    // Copies of both layouts, with their names, so that the caller may reuse
    // what it passed at once.
    std::vector<std::string> InNames;
    std::vector<std::string> OutNames;
    // The Name pointers in here point into InNames, so neither vector may change once filled, nor
    // may the struct be copied. OutLayout and OutNames are tied the same way.
    std::vector<granny_data_type_definition> InLayout;
    std::vector<granny_data_type_definition> OutLayout;
    int32 InStride = 0;
    int32 OutStride = 0;
    int32 PositionOffset = 0;
    int32 WeightsOffset = 0;
    int32 WeightsWidth = 0;
    int32 IndicesOffset = 0;
    int32 IndicesWidth = 0;
    std::vector<SMemberPlan> Plan;
};

namespace
{

void CopyLayout(const granny_data_type_definition* layout, std::vector<std::string>& names,
                std::vector<granny_data_type_definition>& copy)
{
    for (const granny_data_type_definition* m = layout; m->Type != GrannyEndMember; ++m)
        names.emplace_back(m->Name ? m->Name : "");
    // The pointers are taken only after every name is stored: a growing vector moves its strings,
    // and a short string's characters move with it.
    for (size_t i = 0; i < names.size(); ++i)
        copy.push_back({layout[i].Type, names[i].c_str(), layout[i].ArrayWidth});
    copy.push_back(granny_data_type_definition());
}

// Whether the deformation kind transforms a member of this name.
bool Transforms(int32 kind, const std::string& name)
{
    // The case matters: Binormal holds no capital-N Normal, so at kind 2 a member of that name is
    // copied, and it is transformed only from kind 4 on.
    return (kind >= 2 && Contains(name, "Normal")) || (kind >= 3 && Contains(name, "Tangent")) ||
           (kind >= 4 && Contains(name, "Binormal"));
}

// A width above 3 passes too; only its first three floats are transformed, and the rest are
// copied.
bool IsFloat3(const granny_data_type_definition& m)
{
    return m.Type == GrannyReal32Member && m.ArrayWidth >= 3;
}

// The blended matrix of a vertex: false when it has no weight or a bone
// index outside the binding or the composite array, so it stays its source.
bool BlendMatrix(const granny_mesh_deformer& d, const int32* boneIndices, int32 bindingBones,
                 const float* composites, int32 compositeBones, const uint8* vertex, float (&m)[16])
{
    std::memset(m, 0, sizeof(m));
    bool weighted = false;
    for (int32 k = 0; k < 4; ++k) {
        const int32 weight = k < d.WeightsWidth ? vertex[d.WeightsOffset + k] : 0;
        const int32 index = k < d.IndicesWidth ? vertex[d.IndicesOffset + k] : 0;
        // Checked before the weight, so an index outside the binding keeps the vertex at its
        // source even in a lane of weight 0. Without a bone index array the count is 0 and each
        // vertex stops here, before the array is read.
        if (index >= bindingBones)
            return false;
        if (weight == 0)
            continue;
        const int32 bone = boneIndices[index];
        if (bone < 0 || bone >= compositeBones)
            return false;
        // Weights are bytes with 255 as one: 128 and 127 give about 0.502 and 0.498, which sum to
        // 1. Nothing renormalises them, so another sum scales the blended matrix.
        const float w = float(weight) / 255.0f;
        const float* c = composites + size_t(bone) * 16;
        for (int32 i = 0; i < 16; ++i)
            m[i] += c[i] * w;
        weighted = true;
    }
    return weighted;
}

void TransformPoint(const float (&m)[16], const float* in, float* out)
{
    // The inputs are read out first because the caller passes the same array as in and out.
    // Vectors are rows and the translation sits in m[12] to m[14]: with no rotation and a
    // translation of (5, 0, 0), (1, 2, 3) becomes (6, 2, 3).
    const float x = in[0], y = in[1], z = in[2];
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// Leaves out the translation and brings the result back to length 1, since a blend of rotations
// can shorten it. A zero vector stays zero rather than being divided by 0.
void TransformDirection(const float (&m)[16], const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    float v[3] = {x * m[0] + y * m[4] + z * m[8], x * m[1] + y * m[5] + z * m[9], x * m[2] + y * m[6] + z * m[10]};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (float& c : v)
            c /= length;
    std::memcpy(out, v, sizeof(v));
}

} // namespace

granny_mesh_binding* GrannyNewMeshBinding(const granny_mesh* mesh, const granny_skeleton* fromSkeleton,
                                          const granny_skeleton* toSkeleton)
{
    if (!mesh || !fromSkeleton || !toSkeleton)
        return nullptr;
    auto* binding = new granny_mesh_binding();
    const bool same = fromSkeleton == toSkeleton;
    binding->From.push_back(mesh->BoneBindingCount);
    if (!same)
        binding->To.push_back(mesh->BoneBindingCount);
    for (int32 b = 0; b < mesh->BoneBindingCount; ++b) {
        int32 from = -1;
        int32 to = -1;
        // A bone the skeleton lacks leaves the mesh without a binding.
        if (!GrannyFindBoneByName(fromSkeleton, mesh->BoneBindings[b].BoneName, &from) ||
            !GrannyFindBoneByName(toSkeleton, mesh->BoneBindings[b].BoneName, &to)) {
            delete binding;
            return nullptr;
        }
        binding->From.push_back(from);
        if (!same)
            binding->To.push_back(to);
    }
    binding->Tracked.SetSize(sizeof(granny_mesh_binding) + (binding->From.size() + binding->To.size()) * 4);
    return binding;
}

void GrannyFreeMeshBinding(granny_mesh_binding* binding)
{
    delete binding;
}

int32 GrannyGetMeshBindingBoneCount(const granny_mesh_binding* binding)
{
    return binding ? binding->From[0] : 0;
}

const int32* GrannyGetMeshBindingFromBoneIndices(const granny_mesh_binding* binding)
{
    return binding ? binding->From.data() + 1 : nullptr;
}

const int32* GrannyGetMeshBindingToBoneIndices(const granny_mesh_binding* binding)
{
    if (!binding)
        return nullptr;
    return binding->To.empty() ? binding->From.data() + 1 : binding->To.data() + 1;
}

granny_mesh_deformer* GrannyNewMeshDeformer(const granny_data_type_definition* inLayout,
                                            const granny_data_type_definition* outLayout, int32 kind,
                                            int32 buffering)
{
    (void)buffering;
    if (!inLayout || !outLayout || kind < GrannyDeformPosition || kind > GrannyDeformPositionNormalTangentBinormal)
        return nullptr;
    auto deformer = std::make_unique<granny_mesh_deformer>();
    deformer->Kind = kind;
    CopyLayout(inLayout, deformer->InNames, deformer->InLayout);
    CopyLayout(outLayout, deformer->OutNames, deformer->OutLayout);

    std::vector<int32> inOffsets;
    bool position = false;
    for (size_t i = 0; i + 1 < deformer->InLayout.size(); ++i) {
        const granny_data_type_definition& m = deformer->InLayout[i];
        const std::string& name = deformer->InNames[i];
        const int32 size = GrannyGetMemberTypeSize(&m);
        inOffsets.push_back(deformer->InStride);
        // A total size equal to the width means one byte per element: 4 unsigned bytes give 4 ==
        // 4, while 4 floats give 16 and are passed over.
        const bool oneByte = size > 0 && size == m.ArrayWidth;
        if (!position && Contains(name, "Position") && IsFloat3(m)) {
            position = true;
            deformer->PositionOffset = deformer->InStride;
        } else if (!deformer->WeightsWidth && Contains(name, "BoneWeights") && oneByte) {
            deformer->WeightsOffset = deformer->InStride;
            deformer->WeightsWidth = m.ArrayWidth < 4 ? m.ArrayWidth : 4;
        } else if (!deformer->IndicesWidth && Contains(name, "BoneIndices") && oneByte) {
            deformer->IndicesOffset = deformer->InStride;
            deformer->IndicesWidth = m.ArrayWidth < 4 ? m.ArrayWidth : 4;
        }
        deformer->InStride += size;
    }
    if (!position || !deformer->WeightsWidth || !deformer->IndicesWidth)
        return nullptr;

    for (size_t o = 0; o + 1 < deformer->OutLayout.size(); ++o) {
        const granny_data_type_definition& out = deformer->OutLayout[o];
        // The role starts as Zero, so an output member with no input of the same name is filled
        // with zero bytes.
        SMemberPlan plan;
        plan.OutOffset = deformer->OutStride;
        plan.OutBytes = GrannyGetMemberTypeSize(&out);
        deformer->OutStride += plan.OutBytes;
        for (size_t i = 0; i + 1 < deformer->InLayout.size(); ++i) {
            if (deformer->InNames[i] != deformer->OutNames[o])
                continue;
            const granny_data_type_definition& in = deformer->InLayout[i];
            plan.InOffset = inOffsets[i];
            plan.InBytes = GrannyGetMemberTypeSize(&in);
            plan.Role = ERole::Copy;
            if (IsFloat3(in) && IsFloat3(out)) {
                // The offset, not the name, identifies the position, so just the member chosen
                // above is moved as a point; a second one with Position in its name is not.
                if (plan.InOffset == deformer->PositionOffset)
                    plan.Role = ERole::Position;
                else if (Transforms(kind, deformer->InNames[i]))
                    plan.Role = ERole::Direction;
            }
            break;
        }
        deformer->Plan.push_back(plan);
    }
    deformer->Tracked.SetSize(sizeof(granny_mesh_deformer) +
                              (deformer->InLayout.size() + deformer->OutLayout.size()) *
                                  sizeof(granny_data_type_definition) +
                              deformer->Plan.size() * sizeof(SMemberPlan));
    return deformer.release();
}

void GrannyFreeMeshDeformer(granny_mesh_deformer* deformer)
{
    delete deformer;
}

// The index and matrix arrays, when not null, must carry their length in front, because the reads
// at -1 and -4 fall outside an array that has none. The buffers must hold vertexCount vertices,
// packed at the strides summed from the two layouts.
void GrannyDeformVertices(const granny_mesh_deformer* deformer, const int32* boneIndices,
                          const float* composite4x4Array, int32 vertexCount, const void* sourceVertices,
                          void* targetVertices)
{
    if (!deformer || !sourceVertices || !targetVertices || vertexCount <= 0)
        return;
    // The lengths stand in front of the runtime's own arrays.
    const int32 bindingBones = boneIndices ? boneIndices[-1] : 0;
    // The composite count is a float at the start of a four-float block in front of the matrices.
    // A null array counts 0 bones, so no vertex is moved.
    const int32 compositeBones = composite4x4Array ? int32(composite4x4Array[-4]) : 0;
    const uint8* source = static_cast<const uint8*>(sourceVertices);
    uint8* target = static_cast<uint8*>(targetVertices);
    float m[16];
    for (int32 v = 0; v < vertexCount; ++v) {
        const uint8* in = source + size_t(v) * size_t(deformer->InStride);
        uint8* out = target + size_t(v) * size_t(deformer->OutStride);
        const bool moved =
            BlendMatrix(*deformer, boneIndices, bindingBones, composite4x4Array, compositeBones, in, m);
        for (const SMemberPlan& plan : deformer->Plan) {
            uint8* to = out + plan.OutOffset;
            const uint8* from = in + plan.InOffset;
            if (plan.Role == ERole::Zero) {
                std::memset(to, 0, size_t(plan.OutBytes));
                continue;
            }
            // The common part is copied and the rest zeroed: three floats into a four-float output
            // copy 12 bytes and clear 4. For a vertex that is not moved this is already the final
            // result.
            const int32 bytes = plan.InBytes < plan.OutBytes ? plan.InBytes : plan.OutBytes;
            std::memcpy(to, from, size_t(bytes));
            std::memset(to + bytes, 0, size_t(plan.OutBytes - bytes));
            if (!moved || plan.Role == ERole::Copy)
                continue;
            // Goes through a local array because vertex bytes need not be aligned for float. It
            // overwrites just the first 12 bytes; a fourth float keeps its copied value.
            float value[3];
            std::memcpy(value, from, sizeof(value));
            if (plan.Role == ERole::Position)
                TransformPoint(m, value, value);
            else
                TransformDirection(m, value, value);
            std::memcpy(to, value, sizeof(value));
        }
    }
}
