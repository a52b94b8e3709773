// The model file writer: records into section 0, vertices into section 1,
// indices into section 2.

#include "platform/granny/GrannyWriter.h"

#include "platform/D3DXMath.h"
#include "platform/granny/GrannyFile.h"
#include "platform/granny/GrannyInternal.h"

#include <cstring>
#include <map>

using namespace GrannyFormat;

namespace
{

// Every multi-byte value goes in least significant byte first whatever the host's byte order, so
// files match across machines. The four-byte alignment of later values rests on Bytes padding its
// data, as each word adds exactly four bytes.
class CWords
{
public:
    void U32(uint32 v)
    {
        // Low byte first: 0x01020304 is stored as 04 03 02 01.
        for (int32 i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8(v >> (8 * i)));
    }
    void I32(int32 v) { U32(uint32(v)); }
    void F32(float v)
    {
        // Copying the bits keeps the exact float, negative zero and NaN included, and avoids
        // reading it through a pointer of another type.
        uint32 bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Floats(const float* v, int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            F32(v[i]);
    }
    void Bytes(const void* data, size_t size)
    {
        const uint8* p = static_cast<const uint8*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
        // The padding is not part of any size the callers record, so whoever walks the data has to
        // round the size up to four.
        Pad();
    }
    void Pad()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8>& Data() { return m_Bytes; }

private:
    std::vector<uint8> m_Bytes;
};

// Strings in the order they are first used, each once.
class CStrings
{
public:
    // Returns the byte offset of the text in the table, not its ordinal. Starting empty, "ab" gets
    // 0, "cde" gets 3 because the terminator counts, and a second "ab" gets 0 again.
    uint32 Index(const std::string& text)
    {
        auto found = m_Offsets.find(text);
        if (found != m_Offsets.end())
            return found->second;
        const uint32 offset = uint32(m_Table.size());
        m_Table.insert(m_Table.end(), text.begin(), text.end());
        m_Table.push_back('\0');
        m_Offsets.emplace(text, offset);
        return offset;
    }
    const std::vector<char>& Table() const { return m_Table; }

private:
    std::map<std::string, uint32> m_Offsets;
    std::vector<char> m_Table;
};

// Puts the data in a section and its reference (section, offset, byte count) in the records. The
// offset must be taken before the bytes are appended. Six bytes in an empty section give offset 0
// and size 6, and the next array starts at 8 because of the padding.
void Array(CWords& records, CWords& section, uint32 sectionNumber, const void* data, size_t size)
{
    // An empty array is three zero words, with no section number or offset, and adds nothing to
    // the section.
    if (size == 0) {
        records.U32(0), records.U32(0), records.U32(0);
        return;
    }
    records.U32(sectionNumber);
    records.U32(uint32(section.Size()));
    records.U32(uint32(size));
    section.Bytes(data, size);
}

} // namespace

// Accumulates world matrices down the bone list, then inverts each one, giving 16 floats per bone
// in bone order, row by row. It relies on parents standing before their children.
std::vector<float> GrannyInverseWorldRest(const SGrannySkeletonDesc& skeleton)
{
    std::vector<D3DXMATRIX> world(skeleton.Bones.size());
    std::vector<float> inverse(skeleton.Bones.size() * 16, 0.0f);
    for (size_t b = 0; b < skeleton.Bones.size(); ++b) {
        const D3DXMATRIX local = GrannyInternal::TransformMatrix(skeleton.Bones[b].Rest);
        const int32 parent = skeleton.Bones[b].Parent;
        // Row-vector order: the bone's own transform applies first, then its parent's world. A
        // parent index that is negative, or not smaller than b, has no finished world matrix to
        // use, so the bone is treated as a root.
        world[b] = parent >= 0 && size_t(parent) < b ? local * world[size_t(parent)] : local;
        D3DXMATRIX inv;
        // D3DX returns null for a matrix that can't be inverted, such as one with zero scale.
        // Identity then stands in, so no undefined values reach the file.
        if (!D3DXMatrixInverse(&inv, nullptr, &world[b]))
            D3DXMatrixIdentity(&inv);
        std::memcpy(&inverse[b * 16], &inv._11, 16 * sizeof(float));
    }
    return inverse;
}

// The records are built first because writing them fills the string table, which precedes them in
// section 0. The order and width of each word below is the format itself: records carry no tags,
// so a changed field shifts everything after it.
std::vector<uint8> GrannyWriteFile(const SGrannyFileDesc& d)
{
    CStrings strings;
    CWords records;
    CWords vertices;
    CWords indices;
    auto str = [&](const std::string& text) { records.U32(strings.Index(text)); };

    records.U32(uint32(d.Materials.size()));
    for (const std::string& material : d.Materials)
        str(material);

    records.U32(uint32(d.Skeletons.size()));
    for (const SGrannySkeletonDesc& skeleton : d.Skeletons) {
        str(skeleton.Name);
        records.U32(uint32(skeleton.Bones.size()));
        // Computed once per skeleton, since each bone's matrix depends on the bones before it.
        const std::vector<float> inverse = GrannyInverseWorldRest(skeleton);
        for (size_t b = 0; b < skeleton.Bones.size(); ++b) {
            const SGrannyBoneDesc& bone = skeleton.Bones[b];
            str(bone.Name);
            records.I32(bone.Parent);
            records.Floats(bone.Rest.Position, 3);
            records.Floats(bone.Rest.Orientation, 4);
            records.F32(bone.Rest.Scale);
            records.Floats(&inverse[b * 16], 16);
        }
    }

    records.U32(uint32(d.Meshes.size()));
    for (const SGrannyMeshDesc& mesh : d.Meshes) {
        str(mesh.Name);
        records.U32(uint32(mesh.Layout.size()));
        for (const SGrannyMemberDesc& member : mesh.Layout) {
            records.I32(member.Type);
            str(member.Name);
            records.I32(member.Width);
        }
        // The count is written as given and is not compared with the size of the vertex bytes,
        // which Array records separately.
        records.I32(mesh.VertexCount);
        Array(records, vertices, VERTEX_SECTION, mesh.Vertices.data(), mesh.Vertices.size());
        // This counts indices, while Array below records bytes: three indices of two bytes give 3
        // here and 6 there.
        records.U32(uint32(mesh.Indices.size()));
        records.I32(mesh.BytesPerIndex);
        std::vector<uint8> packed;
        // Keeps the low BytesPerIndex bytes of each index, low byte first. With two bytes, index
        // 258 becomes 02 01.
        for (uint32 index : mesh.Indices)
            for (int32 i = 0; i < mesh.BytesPerIndex; ++i)
                packed.push_back(uint8(index >> (8 * i)));
        Array(records, indices, INDEX_SECTION, packed.data(), packed.size());
        records.U32(uint32(mesh.Groups.size()));
        for (const granny_tri_material_group& group : mesh.Groups) {
            records.I32(group.MaterialIndex);
            records.I32(group.TriFirst);
            records.I32(group.TriCount);
        }
        records.U32(uint32(mesh.MaterialBindings.size()));
        for (int32 material : mesh.MaterialBindings)
            records.I32(material);
        records.U32(uint32(mesh.BoneBindings.size()));
        for (const SGrannyBoneBindingDesc& binding : mesh.BoneBindings) {
            str(binding.BoneName);
            records.Floats(binding.Min, 3);
            records.Floats(binding.Max, 3);
        }
    }

    records.U32(uint32(d.Models.size()));
    for (const SGrannyModelDesc& model : d.Models) {
        str(model.Name);
        records.I32(model.Skeleton);
        records.U32(uint32(model.Meshes.size()));
        for (int32 mesh : model.Meshes)
            records.I32(mesh);
    }

    records.U32(uint32(d.Animations.size()));
    for (const SGrannyAnimationDesc& animation : d.Animations) {
        str(animation.Name);
        records.F32(animation.Duration);
        records.U32(uint32(animation.Tracks.size()));
        for (const SGrannyTrackDesc& track : animation.Tracks) {
            str(track.BoneName);
            records.U32(uint32(track.Positions.size()));
            for (const granny_position_key& key : track.Positions) {
                records.F32(key.Time);
                records.Floats(key.Value, 3);
            }
            records.U32(uint32(track.Orientations.size()));
            for (const granny_orientation_key& key : track.Orientations) {
                records.F32(key.Time);
                records.Floats(key.Value, 4);
            }
            records.U32(uint32(track.Scales.size()));
            for (const granny_scale_key& key : track.Scales) {
                records.F32(key.Time);
                records.F32(key.Value);
            }
        }
    }

    CWords section0;
    // The table's exact length comes before its padded bytes. A table of 5 bytes stores 5 and then
    // takes 8, so the records start on a four-byte boundary.
    section0.U32(uint32(strings.Table().size()));
    section0.Bytes(strings.Table().data(), strings.Table().size());
    section0.Bytes(records.Data().data(), records.Size());

    CWords file;
    file.Bytes(MAGIC, 4);
    file.U32(VERSION);
    CWords* sections[SECTIONS] = {&section0, &vertices, &indices};
    // HEADER_BYTES must equal what is written ahead of the section data: the magic, the version
    // and two words per section. Otherwise each offset below points to the wrong place.
    uint32 at = HEADER_BYTES;
    for (int32 s = 0; s < SECTIONS; ++s) {
        const uint32 size = sections[s] ? uint32(sections[s]->Size()) : 0;
        // An empty section gets offset 0 and doesn't move the next one. If section 1 is empty,
        // section 2 starts right where section 0 ends.
        file.U32(size ? at : 0);
        file.U32(size);
        at += size;
    }
    // The same order as the offsets above. Sections are already multiples of four long, so Bytes
    // adds no padding that would shift them.
    for (CWords* section : sections)
        if (section)
            file.Bytes(section->Data().data(), section->Size());
    // Data returns a reference, so without the move the whole file would be copied.
    return std::move(file.Data());
}
