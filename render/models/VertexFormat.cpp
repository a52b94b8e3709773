/*
 * Describes vertex layouts in three forms, Granny member lists, VERTEX_FORMAT lists and short text
 * codes, and converts mesh vertices into the packed form. A component's kind number ties them
 * together: it indexes both the letter and the word table, and its order separates float
 * components from four-byte ones. Granny layouts are walked until GrannyEndMember, so every layout
 * built here gets such an end entry. The last functions look up meshes and gather material names,
 * whose place in the list serves as their index.
 */
#include "render/models/VertexFormat.h"

#include <cstring>

// Letter n stands for kind n and must stay in step with kComponentWords; the tenth char is the
// terminator.
const char kVertexComponentLetters[10] = "pngbtwics";

namespace
{

// Tried in this order; the first one found anywhere in a name decides.
const char* const kComponentWords[9] = {"Position",    "Normal",      "Tangent",      "Binormal",     "TextureCoordinates",
                                        "BoneWeights", "BoneIndices", "DiffuseColor", "SpecularColor"};

bool IsBoneMember(const char* name)
{
    return name && (std::strstr(name, "BoneIndices") || std::strstr(name, "BoneWeights"));
}

// Values go through memcpy because a member may lie at an unaligned address. Normalised types are
// not scaled: a byte of 255 reads as 255.0.
float ReadValue(const uint8* source, int32 memberType)
{
    switch (memberType) {
    case GrannyReal32Member: {
        float value;
        std::memcpy(&value, source, 4);
        return value;
    }
    case GrannyInt8Member:
    case GrannyBinormalInt8Member:
        return static_cast<float>(static_cast<int8_t>(*source));
    case GrannyUInt8Member:
    case GrannyNormalUInt8Member:
        return static_cast<float>(*source);
    case GrannyInt16Member:
    case GrannyBinormalInt16Member: {
        int16_t value;
        std::memcpy(&value, source, 2);
        return static_cast<float>(value);
    }
    case GrannyUInt16Member:
    case GrannyNormalUInt16Member: {
        uint16_t value;
        std::memcpy(&value, source, 2);
        return static_cast<float>(value);
    }
    case GrannyInt32Member: {
        int32 value;
        std::memcpy(&value, source, 4);
        return static_cast<float>(value);
    }
    case GrannyUInt32Member: {
        uint32 value;
        std::memcpy(&value, source, 4);
        return static_cast<float>(value);
    }
    default:
        return 0.0f;
    }
}

// Has to list the same types as ReadValue. Size 0 marks an unsupported type and makes
// ConvertMemberToFloats refuse it.
uint32 MemberValueSize(int32 memberType)
{
    switch (memberType) {
    case GrannyReal32Member:
    case GrannyInt32Member:
    case GrannyUInt32Member:
        return 4;
    case GrannyInt8Member:
    case GrannyUInt8Member:
    case GrannyBinormalInt8Member:
    case GrannyNormalUInt8Member:
        return 1;
    case GrannyInt16Member:
    case GrannyUInt16Member:
    case GrannyBinormalInt16Member:
    case GrannyNormalUInt16Member:
        return 2;
    default:
        return 0;
    }
}

// 255 x value truncated toward zero, kept in a byte.
uint32 ColourByte(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32>(scaled);
}

} // namespace

// The search is case-sensitive, so "Binormal" does not match "Normal". A null or unknown name
// counts as a texture coordinate, which means a layout member is never dropped for its name.
uint8 GetVertexComponentKind(const char* name)
{
    if (name)
        for (uint8 kind = 0; kind < 9; ++kind)
            if (std::strstr(name, kComponentWords[kind]))
                return kind;
    return VERTEX_TEXCOORD;
}

uint8 GetVertexComponentForLetter(char letter)
{
    for (uint8 kind = 0; kind < 9; ++kind)
        if (kVertexComponentLetters[kind] == letter)
            return kind;
    return VERTEX_NONE;
}

// Only the last character counts: "TextureCoordinates1" gives 1, a name ending in 12 gives 2, and
// one without a digit gives 0.
uint8 GetVertexMemberIndex(const char* name)
{
    if (!name || !*name)
        return 0;
    const char last = name[std::strlen(name) - 1];
    return last >= '0' && last <= '9' ? static_cast<uint8>(last - '0') : 0;
}

// Kinds up to the texture coordinate are stored as floats, four bytes per value. Bone weights,
// bone indices and colours take four bytes whatever their count.
uint32 GetVertexElementSize(const VERTEX_ELEMENT& element)
{
    if (element.m_Kind <= VERTEX_TEXCOORD)
        return 4u * element.m_Count;
    if (element.m_Kind <= VERTEX_SPECULAR)
        return 4;
    return 0;
}

// This is also the target stride of ConvertMeshVertices: p3n3t2 gives 12 + 12 + 8 = 32 bytes.
uint32 GetVertexFormatSize(const VERTEX_FORMAT& format)
{
    uint32 size = 0;
    for (const VERTEX_ELEMENT& element : format)
        size += GetVertexElementSize(element);
    return size;
}

void BuildVertexFormat(VERTEX_FORMAT& format, const granny_data_type_definition* layout)
{
    format.clear();
    for (const granny_data_type_definition* member = layout; member && member->Type != GrannyEndMember; ++member) {
        VERTEX_ELEMENT element;
        element.m_Kind = GetVertexComponentKind(member->Name);
        element.m_Index = GetVertexMemberIndex(member->Name);
        // Masked to a byte, so a count built here is at most 255 and fits the 256 floats that
        // ConvertMeshVertices keeps on the stack.
        element.m_Count = static_cast<uint8>(member->ArrayWidth & 0xFF);
        if (element.m_Kind < VERTEX_NONE)
            format.push_back(element);
    }
}

// Reads a letter followed by up to two digits. Two digits are index and count, one digit is the
// count alone, none means four values: "t12" is index 1 with 2 values, while "t2t2" gives indices
// 0 and 1 with 2 values each. An unknown character, including a third digit, empties the whole
// format.
void ParseVertexFormat(VERTEX_FORMAT& format, const char* code)
{
    format.clear();
    if (!code)
        return;
    uint8 counters[9] = {};
    const char* at = code;
    while (*at) {
        const uint8 kind = GetVertexComponentForLetter(*at);
        if (kind == VERTEX_NONE) {
            format.clear();
            return;
        }
        ++at;
        VERTEX_ELEMENT element;
        element.m_Kind = kind;
        const bool firstDigit = *at >= '0' && *at <= '9';
        // Reading at[1] stays inside the string, because it happens only when at[0] is a digit and
        // so not the terminator.
        const bool secondDigit = firstDigit && at[1] >= '0' && at[1] <= '9';
        if (secondDigit) {
            element.m_Index = static_cast<uint8>(at[0] - '0');
            element.m_Count = static_cast<uint8>(at[1] - '0');
            at += 2;
        } else {
            // The counter of a kind advances only for elements without a written index.
            element.m_Index = counters[kind]++;
            element.m_Count = firstDigit ? static_cast<uint8>(*at++ - '0') : 4;
        }
        format.push_back(element);
    }
}

// The reverse of ParseVertexFormat, for example "p3n3t2", or "p03n03t02" with indices. Index and
// count keep one decimal digit each, so an index of 12 is written as 2.
void WriteVertexFormat(CZQString& code, const VERTEX_FORMAT& format, bool withIndices)
{
    code.Empty();
    for (const VERTEX_ELEMENT& element : format) {
        if (element.m_Kind > VERTEX_SPECULAR)
            continue;
        code += kVertexComponentLetters[element.m_Kind];
        if (withIndices)
            code += static_cast<char>('0' + element.m_Index % 10);
        code += static_cast<char>('0' + element.m_Count % 10);
    }
}

// Returns the member's byte offset in a source vertex, or -1 with a null member when the kind is
// absent. The exact index wins, otherwise the last member of that kind is taken: with coordinates
// 0 and 1 at offsets 24 and 32, asking for index 2 gives 32.
int32 FindVertexMember(const granny_data_type_definition* layout, const VERTEX_ELEMENT& element,
                       const granny_data_type_definition** member)
{
    int32 offset = 0;
    int32 candidate = -1;
    const granny_data_type_definition* candidateMember = nullptr;
    for (const granny_data_type_definition* at = layout; at && at->Type != GrannyEndMember; ++at) {
        if (GetVertexComponentKind(at->Name) == element.m_Kind) {
            candidate = offset;
            candidateMember = at;
            if (GetVertexMemberIndex(at->Name) == element.m_Index)
                break;
        }
        offset += GrannyGetMemberTypeSize(at);
    }
    if (member)
        *member = candidateMember;
    return candidate;
}

// The result is the size of one source value, not the bytes written, and 0 means target was left
// untouched. The target needs room for count floats.
uint32 ConvertMemberToFloats(const void* source, float* target, int32 memberType, int32 count)
{
    const uint32 size = MemberValueSize(memberType);
    if (!source || size == 0)
        return 0;
    const auto* bytes = static_cast<const uint8*>(source);
    for (int32 i = 0; i < count; ++i)
        target[i] = ReadValue(bytes + size_t(i) * size, memberType);
    return size;
}

// Works one element at a time over all vertices. The target must hold the vertex count times
// GetVertexFormatSize bytes. The result is 1 even when the mesh lacks some elements; their bytes
// then keep what the caller put there.
int32 ConvertMeshVertices(int32 meshIndex, const granny_file_info* info, const VERTEX_FORMAT& format, void* target)
{
    if (!target || !info || meshIndex < 0 || meshIndex >= info->MeshCount)
        return 0;
    const granny_mesh* mesh = info->Meshes[meshIndex];
    const auto* vertices = static_cast<const uint8*>(GrannyGetMeshVertices(mesh));
    const granny_data_type_definition* layout = GrannyGetMeshVertexType(mesh);
    const int32 vertexCount = GrannyGetMeshVertexCount(mesh);
    if (!mesh || !vertices || !layout || vertexCount <= 0)
        return 0;
    const size_t sourceStride = static_cast<size_t>(GrannyGetTotalObjectSize(layout));
    const size_t targetStride = GetVertexFormatSize(format);
    auto* out = static_cast<uint8*>(target);
    size_t targetOffset = 0;
    for (const VERTEX_ELEMENT& element : format) {
        const granny_data_type_definition* member = nullptr;
        const int32 sourceOffset = FindVertexMember(layout, element, &member);
        if (sourceOffset >= 0) {
            const int32 width = member->ArrayWidth;
            for (int32 v = 0; v < vertexCount; ++v) {
                const uint8* from = vertices + size_t(v) * sourceStride + size_t(sourceOffset);
                uint8* to = out + size_t(v) * targetStride + targetOffset;
                if (element.m_Kind <= VERTEX_TEXCOORD) {
                    float values[256];
                    // The smaller width is copied: for a three-value element and a two-value
                    // member the third float is not written.
                    const int32 count = width < element.m_Count ? width : element.m_Count;
                    if (count > 0 && ConvertMemberToFloats(from, values, member->Type, count))
                        std::memcpy(to, values, size_t(count) * 4);
                } else if (element.m_Kind <= VERTEX_BONEINDICES) {
                    // Another size than the element's four bytes: the first
                    // four at most, the rest of the element zero.
                    const uint32 size = static_cast<uint32>(GrannyGetMemberTypeSize(member));
                    const uint32 copied = size < 4 ? size : 4;
                    std::memset(to, 0, 4);
                    // Bone bytes are copied raw, without a conversion through floats.
                    std::memcpy(to, from, copied);
                } else {
                    // A colour of fewer than four values: missing channels
                    // 0, alpha 1.
                    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                    const int32 count = width < 4 ? width : 4;
                    if (count > 0)
                        ConvertMemberToFloats(from, rgba, member->Type, count);
                    // Packed as alpha, red, green, blue from the top byte down: 1.0, 0.5, 0.0 with
                    // alpha 1.0 becomes 0xFFFF7F00.
                    const uint32 packed = (ColourByte(rgba[3]) << 24) | (ColourByte(rgba[0]) << 16) |
                                          (ColourByte(rgba[1]) << 8) | ColourByte(rgba[2]);
                    std::memcpy(to, &packed, 4);
                }
            }
        }
        // Advances for a missing member too, so the following elements keep their places.
        targetOffset += GetVertexElementSize(element);
    }
    return 1;
}

// Copies the entries including an end entry, a zeroed definition whose type ends the walk. The
// copy is shallow: names still point to the strings of the source layout.
std::vector<granny_data_type_definition> CopyVertexLayout(const granny_data_type_definition* layout)
{
    std::vector<granny_data_type_definition> copy;
    for (const granny_data_type_definition* at = layout; at && at->Type != GrannyEndMember; ++at)
        copy.push_back(*at);
    copy.push_back(granny_data_type_definition {});
    return copy;
}

// Fits the layout to colours packed as ConvertMeshVertices writes them, one 32-bit value each.
// Only the description changes, not any vertex data.
void RetypeColourMembers(std::vector<granny_data_type_definition>& layout)
{
    for (granny_data_type_definition& member : layout) {
        if (member.Type == GrannyEndMember)
            break;
        const uint8 kind = GetVertexComponentKind(member.Name);
        if (kind == VERTEX_DIFFUSE || kind == VERTEX_SPECULAR) {
            member.Type = GrannyUInt32Member;
            member.ArrayWidth = 1;
        }
    }
}

// The output must not be the storage of the given layout, since it is cleared before the layout is
// read. Members behind a removed one get smaller offsets, so the result does not describe the
// original vertices.
void RemoveBoneMembers(const granny_data_type_definition* layout, std::vector<granny_data_type_definition>& out)
{
    out.clear();
    for (const granny_data_type_definition* at = layout; at && at->Type != GrannyEndMember; ++at)
        if (!IsBoneMember(at->Name))
            out.push_back(*at);
    out.push_back(granny_data_type_definition {});
}

// The returned pointer leads into one static vector that the next call refills, so a caller must
// use or copy it before then and not share it between threads.
const granny_data_type_definition* MakeRigidLayout(const granny_data_type_definition* layout)
{
    static std::vector<granny_data_type_definition> s_Rigid;
    if (!layout)
        return nullptr;
    RemoveBoneMembers(layout, s_Rigid);
    return s_Rigid.data();
}

bool LayoutHasMember(const granny_data_type_definition* layout, const char* text)
{
    for (const granny_data_type_definition* at = layout; at && at->Type != GrannyEndMember; ++at)
        if (at->Name && text && std::strstr(at->Name, text))
            return true;
    return false;
}

// Stops at the first component missing in the order normal, tangent, binormal. A layout with a
// normal and a binormal but no tangent is therefore deformed with position and normal only.
int32 SelectDeformationKind(const granny_data_type_definition* layout)
{
    if (!LayoutHasMember(layout, "Normal"))
        return GrannyDeformPosition;
    if (!LayoutHasMember(layout, "Tangent"))
        return GrannyDeformPositionNormal;
    if (!LayoutHasMember(layout, "Binormal"))
        return GrannyDeformPositionNormalTangent;
    return GrannyDeformPositionNormalTangentBinormal;
}

// The binding index counts within the model's own mesh list, unlike the file-wide mesh index of
// ConvertMeshVertices.
granny_mesh* GetModelMesh(const granny_file_info* info, int32 modelIndex, int32 bindingIndex)
{
    if (!info || modelIndex < 0 || modelIndex >= info->ModelCount || !info->Models[modelIndex])
        return nullptr;
    const granny_model* model = info->Models[modelIndex];
    if (bindingIndex < 0 || bindingIndex >= model->MeshCount)
        return nullptr;
    return model->Meshes[bindingIndex];
}

// An empty name is treated like a missing one, so callers need to test for null only.
const char* GetGroupMaterialName(const granny_mesh* mesh, int32 group)
{
    if (!mesh || group < 0 || group >= mesh->TriangleGroupCount)
        return nullptr;
    const int32 material = mesh->TriangleGroups[group].MaterialIndex;
    if (material < 0 || material >= mesh->MaterialBindingCount)
        return nullptr;
    const granny_material* binding = mesh->MaterialBindings[material].Material;
    return binding && binding->Name && *binding->Name ? binding->Name : nullptr;
}

// Gives the position of the group's material in names, or -1 when the group has no named material
// or the list lacks it.
int32 FindGroupMaterial(const granny_mesh* mesh, int32 group, const std::vector<CZQString>& names)
{
    const char* name = GetGroupMaterialName(mesh, group);
    if (!name)
        return -1;
    for (size_t n = 0; n < names.size(); ++n)
        if (names[n] == name)
            return static_cast<int32>(n);
    return -1;
}

// Appends to the list without clearing it, so a name found in an earlier mesh is not added twice.
void CollectMeshMaterialNames(const granny_mesh* mesh, std::vector<CZQString>& names)
{
    if (!mesh)
        return;
    for (int32 g = 0; g < mesh->TriangleGroupCount; ++g) {
        const char* name = GetGroupMaterialName(mesh, g);
        if (name && FindGroupMaterial(mesh, g, names) < 0)
            names.emplace_back(name);
    }
}

// Names stand in the order of first appearance: groups using stone, wood, stone give stone index 0
// and wood index 1.
void CollectMaterialNames(const granny_file_info* info, std::vector<CZQString>& names)
{
    names.clear();
    if (!info)
        return;
    for (int32 m = 0; m < info->MeshCount; ++m)
        CollectMeshMaterialNames(info->Meshes[m], names);
}

// The first mesh alone decides the code, without bone members and indices: position, bone weights,
// bone indices, normal and a two-value coordinate give "p3n3t2". Without a first mesh the code is
// empty.
void GetModelVertexFormatCode(const granny_file_info* info, CZQString& code)
{
    code.Empty();
    if (!info || info->MeshCount <= 0 || !info->Meshes[0])
        return;
    VERTEX_FORMAT format;
    // BuildVertexFormat reads the static rigid layout at once, before another call can replace it.
    BuildVertexFormat(format, MakeRigidLayout(GrannyGetMeshVertexType(info->Meshes[0])));
    WriteVertexFormat(code, format, false);
}
