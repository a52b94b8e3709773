// The model file reader: every count, offset and size is checked against the
// bytes that carry it before use, and any failed check refuses the whole file.

#include "platform/granny/GrannyFile.h"
#include "platform/granny/GrannyInternal.h"

#include <cmath>
#include <cstring>

using namespace GrannyFormat;
using GrannyInternal::CArena;

namespace
{

// Turns the bytes of a model file into a granny_file whose records point at one another. The
// section table is checked first, the sections after 0 are copied into the file object, and
// section 0 is then walked once from front to back as little-endian 32-bit words. Strings come
// first because later records hold names as offsets into them; meshes follow materials, and models
// follow skeletons and meshes, because they refer to them by index. A failure in the record reader
// sticks, so the loops stop and the half-built file is dropped.
uint32 Load32(const uint8* p)
{
    return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
}

// Reads section 0 word by word; every read past its end fails the reader.
class CRecordReader
{
public:
    CRecordReader(const uint8* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    bool Ok() const { return m_Ok; }
    bool Fail() { return m_Ok = false; }

    uint32 U32()
    {
        // m_At never passes m_Size, so the subtraction cannot wrap. After a failure each read
        // gives 0, so a caller may read several fields and test Ok() once.
        if (!m_Ok || m_Size - m_At < 4)
            return Fail(), 0;
        const uint32 v = Load32(m_Bytes + m_At);
        m_At += 4;
        return v;
    }
    int32 I32() { return int32(U32()); }
    float F32()
    {
        const uint32 bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    void Floats(float* out, int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            out[i] = F32();
    }

    // A count of records of at least recordBytes each, all of which must fit
    // into what is left of the section.
    int32 Count(uint32 recordBytes, int32 limit = INT32_MAX)
    {
        const uint32 count = U32();
        // This bounds the allocation that follows by the size of the input: with 100 bytes left
        // and records of 12, a count of 9 needs 108 and fails. The 64-bit product cannot wrap.
        if (!m_Ok || count > uint32(limit) || uint64(count) * recordBytes > m_Size - m_At)
            return Fail(), 0;
        return int32(count);
    }

    const uint8* Take(size_t bytes)
    {
        if (!m_Ok || m_Size - m_At < bytes)
            return Fail(), nullptr;
        const uint8* p = m_Bytes + m_At;
        // The position moves on by the size rounded up to a multiple of 4, so 5 bytes advance it
        // by 8. The last block may lack its padding, hence the clamp that keeps m_At within
        // m_Size.
        m_At += (bytes + 3) & ~size_t(3);
        if (m_At > m_Size)
            m_At = m_Size;
        return p;
    }

private:
    const uint8* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Ok = true;
};

struct SSectionRange
{
    uint32 Offset = 0;
    uint32 Size = 0;
};

// Fills the granny_file it is given; the records live in the file's arena and so last as long as
// the file. After a false from Read the file may be partly filled and must be discarded.
class CFileReader
{
public:
    CFileReader(granny_file& file, const uint8* section0, size_t size0) : m_File(file), m_In(section0, size0) {}

    bool Read()
    {
        return ReadStrings() && ReadMaterials() && ReadSkeletons() && ReadMeshes() && ReadModels() &&
               ReadAnimations() && m_In.Ok();
    }

private:
    CArena& Arena() { return m_File.Arena; }

    bool ReadStrings()
    {
        const uint32 size = m_In.U32();
        const uint8* bytes = m_In.Take(size);
        if (!m_In.Ok())
            return false;
        // This counts the bytes of the table, not its strings. The table is copied into the arena
        // because names point into it after the caller's bytes are gone.
        m_StringCount = size;
        m_Strings = Arena().Make<char>(size);
        if (size)
            std::memcpy(m_Strings, bytes, size);
        return true;
    }

    // A string offset: inside the table, its terminator inside too.
    const char* String()
    {
        // An offset may land inside a longer string and then names its tail. An empty table
        // refuses each offset, even 0.
        const uint32 at = m_In.U32();
        if (!m_In.Ok() || at >= m_StringCount ||
            !std::memchr(m_Strings + at, 0, m_StringCount - at))
            return m_In.Fail(), nullptr;
        return m_Strings + at;
    }

    bool ReadMaterials()
    {
        granny_file_info& info = m_File.Info;
        info.MaterialCount = m_In.Count(4);
        if (!m_In.Ok())
            return false;
        m_Materials = Arena().Make<granny_material>(size_t(info.MaterialCount));
        info.Materials = Arena().Make<granny_material*>(size_t(info.MaterialCount));
        for (int32 i = 0; i < info.MaterialCount && m_In.Ok(); ++i) {
            m_Materials[i].Name = String();
            info.Materials[i] = &m_Materials[i];
        }
        return m_In.Ok();
    }

    bool ReadSkeletons()
    {
        granny_file_info& info = m_File.Info;
        info.SkeletonCount = m_In.Count(8);
        if (!m_In.Ok())
            return false;
        m_Skeletons = Arena().Make<granny_skeleton>(size_t(info.SkeletonCount));
        info.Skeletons = Arena().Make<granny_skeleton*>(size_t(info.SkeletonCount));
        for (int32 s = 0; s < info.SkeletonCount && m_In.Ok(); ++s) {
            granny_skeleton& skeleton = m_Skeletons[s];
            info.Skeletons[s] = &skeleton;
            skeleton.Name = String();
            // A bone takes 26 words: name, parent, 3 for the position, 4 for the orientation, 1
            // for the scale and 16 for the inverse world matrix.
            skeleton.BoneCount = m_In.Count(26 * 4, MAX_BONES);
            if (!m_In.Ok())
                return false;
            skeleton.Bones = Arena().Make<granny_bone>(size_t(skeleton.BoneCount));
            for (int32 b = 0; b < skeleton.BoneCount && m_In.Ok(); ++b) {
                granny_bone& bone = skeleton.Bones[b];
                bone.Name = String();
                bone.ParentIndex = m_In.I32();
                // Parents must come before their children and -1 marks a root, so one pass in
                // array order meets each parent first and no cycle can form.
                if (bone.ParentIndex < -1 || bone.ParentIndex >= b)
                    return m_In.Fail();
                m_In.Floats(bone.LocalTransform.Position, 3);
                m_In.Floats(bone.LocalTransform.Orientation, 4);
                bone.LocalTransform.Scale = m_In.F32();
                m_In.Floats(bone.InverseWorld4x4, 16);
            }
        }
        return m_In.Ok();
    }

    // An array reference into sections 1 to 7, exactly `bytes` long and
    // aligned to 4 (the vertices hold floats).
    const uint8* Array(uint64 bytes, int32& section)
    {
        section = int32(m_In.U32());
        const uint32 offset = m_In.U32();
        const uint32 size = m_In.U32();
        // The expected length is 64-bit, so a product of count and stride is not cut down before
        // it is compared with the 32-bit size.
        if (!m_In.Ok() || size != bytes)
            return m_In.Fail(), nullptr;
        // An empty array gives null and section 0, whatever section and offset the file names.
        if (size == 0) {
            section = 0;
            return nullptr;
        }
        if (section < 1 || section >= SECTIONS || offset % 4 != 0)
            return m_In.Fail(), nullptr;
        const std::vector<uint8>& data = m_File.Sections[section].Bytes;
        // Compared by subtraction, since offset + size could wrap in 32 bits.
        if (offset > data.size() || size > data.size() - offset)
            return m_In.Fail(), nullptr;
        return data.data() + offset;
    }

    bool ReadLayout(granny_mesh& mesh, int32& vertexBytes)
    {
        const int32 count = m_In.Count(12, MAX_MEMBERS);
        if (!m_In.Ok())
            return false;
        mesh.VertexType = Arena().Make<granny_data_type_definition>(size_t(count) + 1);
        vertexBytes = 0;
        for (int32 m = 0; m < count && m_In.Ok(); ++m) {
            granny_data_type_definition& member = mesh.VertexType[m];
            member.Type = m_In.I32();
            member.Name = String();
            member.ArrayWidth = m_In.I32();
            if (member.Type < GrannyReal32Member || member.Type > GrannyUInt32Member || member.ArrayWidth < 1 ||
                member.ArrayWidth > MAX_MEMBER_WIDTH)
                return m_In.Fail();
            vertexBytes += GrannyGetMemberTypeSize(&member);
        }
        mesh.VertexType[count] = granny_data_type_definition();
        return m_In.Ok();
    }

    bool ReadIndices(granny_mesh& mesh, int32& section)
    {
        mesh.IndexCount = m_In.I32();
        mesh.BytesPerIndex = m_In.I32();
        if (!m_In.Ok() || mesh.IndexCount < 0 || mesh.IndexCount % 3 != 0 ||
            (mesh.BytesPerIndex != 2 && mesh.BytesPerIndex != 4))
            return m_In.Fail();
        mesh.Indices = Array(uint64(mesh.IndexCount) * uint64(mesh.BytesPerIndex), section);
        if (!m_In.Ok())
            return false;
        for (int32 i = 0; i < mesh.IndexCount; ++i) {
            const uint8* p = mesh.Indices + size_t(i) * size_t(mesh.BytesPerIndex);
            const uint32 index = mesh.BytesPerIndex == 2 ? uint32(p[0] | p[1] << 8) : Load32(p);
            // ReadMesh must have set VertexCount before this runs. An index equal to VertexCount
            // is already outside.
            if (index >= uint32(mesh.VertexCount))
                return m_In.Fail();
        }
        return true;
    }

    bool ReadMesh(granny_mesh& mesh, int32& vertexSection, int32& indexSection)
    {
        mesh.Name = String();
        int32 vertexBytes = 0;
        if (!ReadLayout(mesh, vertexBytes))
            return false;
        mesh.VertexCount = m_In.I32();
        if (!m_In.Ok() || mesh.VertexCount < 0)
            return m_In.Fail();
        mesh.Vertices = Array(uint64(mesh.VertexCount) * uint64(vertexBytes), vertexSection);
        if (!m_In.Ok() || !ReadIndices(mesh, indexSection))
            return false;

        mesh.TriangleGroupCount = m_In.Count(12);
        mesh.TriangleGroups = Arena().Make<granny_tri_material_group>(size_t(mesh.TriangleGroupCount));
        for (int32 g = 0; g < mesh.TriangleGroupCount && m_In.Ok(); ++g) {
            granny_tri_material_group& group = mesh.TriangleGroups[g];
            group.MaterialIndex = m_In.I32();
            group.TriFirst = m_In.I32();
            group.TriCount = m_In.I32();
            // The sum is 64-bit so that it cannot overflow. With 12 indices there are 4 triangles,
            // so a group of 2 triangles from triangle 3 ends at 5 and is refused.
            if (group.TriFirst < 0 || group.TriCount < 0 ||
                int64(group.TriFirst) + group.TriCount > mesh.IndexCount / 3)
                return m_In.Fail();
        }
        mesh.MaterialBindingCount = m_In.Count(4);
        mesh.MaterialBindings = Arena().Make<granny_material_binding>(size_t(mesh.MaterialBindingCount));
        for (int32 m = 0; m < mesh.MaterialBindingCount && m_In.Ok(); ++m) {
            const int32 material = m_In.I32();
            if (material < 0 || material >= m_File.Info.MaterialCount)
                return m_In.Fail();
            mesh.MaterialBindings[m].Material = m_File.Info.Materials[material];
        }
        // MaterialIndex picks one of this mesh's material bindings, not a material of the file,
        // and the bindings are read after the groups, so the check has to wait for this second
        // pass.
        for (int32 g = 0; g < mesh.TriangleGroupCount && m_In.Ok(); ++g) {
            const int32 material = mesh.TriangleGroups[g].MaterialIndex;
            if (material < 0 || material >= mesh.MaterialBindingCount)
                return m_In.Fail();
        }
        // A bone binding takes 28 bytes: a name and two corners of 3 floats.
        mesh.BoneBindingCount = m_In.Count(28);
        mesh.BoneBindings = Arena().Make<granny_bone_binding>(size_t(mesh.BoneBindingCount));
        for (int32 b = 0; b < mesh.BoneBindingCount && m_In.Ok(); ++b) {
            granny_bone_binding& binding = mesh.BoneBindings[b];
            binding.BoneName = String();
            m_In.Floats(binding.OBBMin, 3);
            m_In.Floats(binding.OBBMax, 3);
        }
        // Comes last because FollowsOneBone reads the layout, the vertices and BoneBindingCount.
        if (m_In.Ok())
            mesh.Rigid = FollowsOneBone(mesh);
        return m_In.Ok();
    }

    // Rigid: no bone members, or every vertex puts all of its weight on one
    // and the same binding bone. Decided here, while the vertices exist.
    static bool FollowsOneBone(const granny_mesh& mesh)
    {
        // For both offsets, -1 stands for a member that is absent, -2 for one whose elements are
        // not single bytes, and 0 or more for its byte offset in the vertex.
        int32 weights = -1;
        int32 indices = -1;
        int32 offset = 0;
        for (const granny_data_type_definition* m = mesh.VertexType; m->Type != GrannyEndMember; ++m) {
            const bool oneByte = GrannyGetMemberTypeSize(m) == m->ArrayWidth;
            if (std::strstr(m->Name, "BoneWeights"))
                weights = oneByte ? offset : -2;
            else if (std::strstr(m->Name, "BoneIndices"))
                indices = oneByte ? offset : -2;
            offset += GrannyGetMemberTypeSize(m);
        }
        // Absence is tested first: a mesh that lacks either member has nothing to skin by and is
        // rigid, while a member with wider elements cannot be judged here and counts as not rigid.
        if (weights == -1 || indices == -1)
            return true;
        if (weights < 0 || indices < 0)
            return false;
        const int32 stride = GrannyGetTotalObjectSize(mesh.VertexType);
        const int32 widthW = MemberWidth(mesh, "BoneWeights");
        const int32 widthI = MemberWidth(mesh, "BoneIndices");
        const int32 lanes = widthW < widthI ? widthW : widthI;
        int32 bone = -1;
        for (int32 v = 0; v < mesh.VertexCount; ++v) {
            const uint8* vertex = mesh.Vertices + size_t(v) * size_t(stride);
            int32 vertexBone = -1;
            // Lanes of weight 0 are skipped, index and all: weights 255, 0 with indices 3, 7
            // follow bone 3, and so do 128, 127 with 3, 3; but 128, 127 with 3, 7 make the mesh
            // not rigid.
            for (int32 k = 0; k < widthW; ++k) {
                if (vertex[weights + k] == 0)
                    continue;
                const int32 index = k < lanes ? vertex[indices + k] : -1;
                if (index < 0 || (vertexBone >= 0 && index != vertexBone))
                    return false;
                vertexBone = index;
            }
            // A vertex without any weight also fails here, as the deformer would leave it at its
            // source while the others move. With no vertices the loop is skipped and the answer is
            // true.
            if (vertexBone < 0 || vertexBone >= mesh.BoneBindingCount || (bone >= 0 && vertexBone != bone))
                return false;
            bone = vertexBone;
        }
        return true;
    }

    static int32 MemberWidth(const granny_mesh& mesh, const char* word)
    {
        for (const granny_data_type_definition* m = mesh.VertexType; m->Type != GrannyEndMember; ++m)
            if (std::strstr(m->Name, word))
                return m->ArrayWidth;
        return 0;
    }

    bool ReadMeshes()
    {
        granny_file_info& info = m_File.Info;
        info.MeshCount = m_In.Count(4 * 13);
        if (!m_In.Ok())
            return false;
        m_Meshes = Arena().Make<granny_mesh>(size_t(info.MeshCount));
        info.Meshes = Arena().Make<granny_mesh*>(size_t(info.MeshCount));
        // Both lists are sized in full before the loop, which hands out references to their
        // elements. An entry of 0 stands for an empty array.
        m_File.VertexSections.assign(size_t(info.MeshCount), 0);
        m_File.IndexSections.assign(size_t(info.MeshCount), 0);
        for (int32 i = 0; i < info.MeshCount; ++i) {
            info.Meshes[i] = &m_Meshes[i];
            if (!ReadMesh(m_Meshes[i], m_File.VertexSections[size_t(i)], m_File.IndexSections[size_t(i)]))
                return false;
        }
        return true;
    }

    bool ReadModels()
    {
        granny_file_info& info = m_File.Info;
        info.ModelCount = m_In.Count(12);
        if (!m_In.Ok())
            return false;
        granny_model* models = Arena().Make<granny_model>(size_t(info.ModelCount));
        info.Models = Arena().Make<granny_model*>(size_t(info.ModelCount));
        for (int32 i = 0; i < info.ModelCount && m_In.Ok(); ++i) {
            granny_model& model = models[i];
            info.Models[i] = &model;
            model.Name = String();
            const int32 skeleton = m_In.I32();
            if (skeleton < -1 || skeleton >= info.SkeletonCount)
                return m_In.Fail();
            // An index of -1 stands for a model without a skeleton. Skeletons and meshes are
            // shared by pointer, so two models may refer to the same mesh.
            model.Skeleton = skeleton < 0 ? nullptr : info.Skeletons[skeleton];
            model.MeshCount = m_In.Count(4);
            model.Meshes = Arena().Make<granny_mesh*>(size_t(model.MeshCount));
            for (int32 m = 0; m < model.MeshCount && m_In.Ok(); ++m) {
                const int32 mesh = m_In.I32();
                if (mesh < 0 || mesh >= info.MeshCount)
                    return m_In.Fail();
                model.Meshes[m] = info.Meshes[mesh];
            }
        }
        return m_In.Ok();
    }

    // Reads one list of keys, each a time followed by VALUES floats: 16 bytes for a position key,
    // 20 for an orientation key and 8 for a scale key. Count has made sure that all of them fit,
    // so the loop needs no test of Ok().
    template <class TKey, int32 VALUES>
    bool ReadKeys(int32& count, TKey*& keys)
    {
        count = m_In.Count(4 * (1 + VALUES));
        if (!m_In.Ok())
            return false;
        keys = Arena().Make<TKey>(size_t(count));
        for (int32 k = 0; k < count; ++k) {
            keys[k].Time = m_In.F32();
            if constexpr (VALUES == 1)
                keys[k].Value = m_In.F32();
            else
                m_In.Floats(keys[k].Value, VALUES);
            // The finite test is needed besides the order test, since a less-than comparison with
            // NaN is false and would let it through. Equal times pass: 0, 0.5, 0.5, 1 is accepted.
            if (!std::isfinite(keys[k].Time) || (k > 0 && keys[k].Time < keys[k - 1].Time))
                return m_In.Fail();
        }
        return m_In.Ok();
    }

    bool ReadAnimations()
    {
        granny_file_info& info = m_File.Info;
        info.AnimationCount = m_In.Count(12);
        if (!m_In.Ok())
            return false;
        granny_animation* animations = Arena().Make<granny_animation>(size_t(info.AnimationCount));
        info.Animations = Arena().Make<granny_animation*>(size_t(info.AnimationCount));
        for (int32 i = 0; i < info.AnimationCount && m_In.Ok(); ++i) {
            granny_animation& animation = animations[i];
            info.Animations[i] = &animation;
            animation.Name = String();
            animation.Duration = m_In.F32();
            if (!std::isfinite(animation.Duration) || animation.Duration < 0.0f)
                return m_In.Fail();
            animation.TrackCount = m_In.Count(16);
            if (!m_In.Ok())
                return false;
            animation.Tracks = Arena().Make<granny_track>(size_t(animation.TrackCount));
            for (int32 t = 0; t < animation.TrackCount && m_In.Ok(); ++t) {
                granny_track& track = animation.Tracks[t];
                track.BoneName = String();
                if (!ReadKeys<granny_position_key, 3>(track.PositionKeyCount, track.PositionKeys) ||
                    !ReadKeys<granny_orientation_key, 4>(track.OrientationKeyCount, track.OrientationKeys) ||
                    !ReadKeys<granny_scale_key, 1>(track.ScaleKeyCount, track.ScaleKeys))
                    return false;
            }
        }
        return m_In.Ok();
    }

    granny_file& m_File;
    CRecordReader m_In;
    char* m_Strings = nullptr;
    uint32 m_StringCount = 0;
    granny_material* m_Materials = nullptr;
    granny_skeleton* m_Skeletons = nullptr;
    granny_mesh* m_Meshes = nullptr;
};

// The section table: aligned, inside the file after the header, no two
// non-empty sections overlapping, section 0 present.
bool ReadSectionTable(const uint8* bytes, size_t size, SSectionRange (&sections)[SECTIONS])
{
    if (size < HEADER_BYTES || std::memcmp(bytes, MAGIC, 4) != 0 || Load32(bytes + 4) != VERSION)
        return false;
    for (int32 s = 0; s < SECTIONS; ++s) {
        // The table starts at byte 8, after the magic and the version, with 8 bytes a section:
        // section 2 has its offset at byte 24 and its size at byte 28.
        sections[s].Offset = Load32(bytes + 8 + s * 8);
        sections[s].Size = Load32(bytes + 12 + s * 8);
        const SSectionRange& range = sections[s];
        // An empty section is not checked further, so its offset may hold anything.
        if (range.Size == 0)
            continue;
        if (range.Offset % 4 != 0 || range.Offset < HEADER_BYTES || range.Offset > size ||
            range.Size > size - range.Offset)
            return false;
        for (int32 other = 0; other < s; ++other) {
            const SSectionRange& o = sections[other];
            // The ranges are half-open: a section of 16 bytes at 128 and one at 144 touch but do
            // not overlap, as 144 < 144 is false. The ends are 64-bit so that they cannot wrap.
            if (o.Size != 0 && range.Offset < uint64(o.Offset) + o.Size && o.Offset < uint64(range.Offset) + range.Size)
                return false;
        }
    }
    return sections[0].Size != 0;
}

} // namespace

// The caller may release the bytes after the call: section 0 is parsed in place and what is kept
// from it is copied. Null, empty or malformed input gives null; otherwise the caller owns the
// returned file.
granny_file* GrannyReadEntireFileFromMemory(int32 byteCount, const void* bytes)
{
    if (byteCount <= 0 || !bytes)
        return nullptr;
    const uint8* data = static_cast<const uint8*>(bytes);
    SSectionRange sections[SECTIONS];
    if (!ReadSectionTable(data, size_t(byteCount), sections))
        return nullptr;

    auto file = std::make_unique<granny_file>();
    // The copies must be made before the reader runs, because its Array method hands out pointers
    // into them.
    for (int32 s = 1; s < SECTIONS; ++s) {
        if (sections[s].Size == 0)
            continue;
        file->Sections[s].Bytes.assign(data + sections[s].Offset, data + sections[s].Offset + sections[s].Size);
        file->Sections[s].Tracked = std::make_unique<GrannyInternal::CTracked>(sections[s].Size);
    }
    CFileReader reader(*file, data + sections[0].Offset, sections[0].Size);
    if (!reader.Read())
        return nullptr;
    // Set after reading, when the arena has its final size. The factor 2 covers the two section
    // lists, each with one int32 per mesh; the section bytes are counted by their own trackers.
    file->Tracked.SetSize(sizeof(granny_file) + file->Arena.Bytes() +
                          file->VertexSections.size() * 2 * sizeof(int32));
    return file.release();
}
