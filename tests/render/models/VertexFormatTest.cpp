// Vertex formats: codes to elements and back, member look-up, the vertex
// conversion of model files written by the runtime's writer, and the layout
// operations of skinned meshes.

#include "platform/granny/GrannyWriter.h"
#include "render/models/VertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Takes vertex formats through their whole use: text codes are parsed to elements and written
// back, member names are mapped to kinds and indices, and layouts yield formats and byte offsets.
// The conversion tests then build a one-mesh file in memory with the writer, read it back through
// SReadFile and convert its vertex into a target buffer whose bytes are compared. An element is a
// triple of kind, index and count, and this order is used in the expected values throughout. The
// last test reshapes skinned layouts and measures the result.
struct SCodeCase
{
    const char* m_Code;
    std::vector<VERTEX_ELEMENT> m_Elements;
    // Bytes of one vertex. A count is worth four bytes per value, except for bone and colour
    // kinds: p3n3g3b3c4t2 gives 4 * 12 + 4 + 8 = 60.
    uint32 m_Size;
    // Expected text without indices. A letter given without a count has come back as 4, so pnt is
    // written as p4n4t4.
    const char* m_Plain;
    // Expected text with the index as first digit and the count as second.
    const char* m_Indexed;
};

TEST(VertexFormatTest, CodesParseToElementsAndWriteBack)
{
    // A repeated letter with one digit takes the next index: p3t3t1t2 gives texture coordinates 0,
    // 1 and 2. One unknown letter empties the whole format, even the p3 already read in p3x2.
    const std::vector<SCodeCase> cases = {
        {"p3n3g3b3c4t2", {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {7, 0, 4}, {4, 0, 2}}, 60, "p3n3g3b3c4t2",
         "p03n03g03b03c04t02"},
        {"pnt", {{0, 0, 4}, {1, 0, 4}, {4, 0, 4}}, 48, "p4n4t4", "p04n04t04"},
        {"p3t3t1t2", {{0, 0, 3}, {4, 0, 3}, {4, 1, 1}, {4, 2, 2}}, 36, "p3t3t1t2", "p03t03t11t22"},
        {"t03t12", {{4, 0, 3}, {4, 1, 2}}, 20, "t3t2", "t03t12"},
        // Two digits do not move the letter's counter.
        {"t13t2", {{4, 1, 3}, {4, 0, 2}}, 20, "t3t2", "t13t02"},
        // Bone and colour elements take four bytes whatever their count.
        {"w4i2c1s", {{5, 0, 4}, {6, 0, 2}, {7, 0, 1}, {8, 0, 4}}, 16, "w4i2c1s4", "w04i02c01s04"},
        {"p3x2", {}, 0, "", ""},
        {"x", {}, 0, "", ""},
        {"", {}, 0, "", ""},
    };
    for (const SCodeCase& test : cases) {
        VERTEX_FORMAT format;
        // The leftover element shows that parsing replaces the format; without clearing, the rows
        // that expect no elements would fail.
        format.push_back({1, 1, 1});
        ParseVertexFormat(format, test.m_Code);
        EXPECT_EQ(format, test.m_Elements) << test.m_Code;
        EXPECT_EQ(GetVertexFormatSize(format), test.m_Size) << test.m_Code;
        CZQString code("stale");
        WriteVertexFormat(code, format, false);
        EXPECT_STREQ(code.GetString(), test.m_Plain) << test.m_Code;
        // The indexed form is the one that keeps indices. The elements of t13t2 have indices 1 and
        // 0, but their plain text t3t2 would parse back as 0 and 1.
        WriteVertexFormat(code, format, true);
        EXPECT_STREQ(code.GetString(), test.m_Indexed) << test.m_Code;
    }
    VERTEX_FORMAT format;
    ParseVertexFormat(format, nullptr);
    EXPECT_TRUE(format.empty());
}

TEST(VertexFormatTest, MemberNamesGiveTheFirstWordOfTheTableAndTheirLastDigit)
{
    // Matching respects case, as the row for position shows. That also keeps Binormal from being
    // taken as Normal, since it holds the word with a small n.
    const struct
    {
        const char* m_Name;
        uint8 m_Kind;
        uint8 m_Index;
    } cases[] = {
        {"Position", 0, 0},
        {"Normal", 1, 0},
        {"Tangent1", 2, 1},
        {"Binormal", 3, 0},
        {"TextureCoordinates3", 4, 3},
        {"BoneWeights", 5, 0},
        {"BoneIndices", 6, 0},
        {"DiffuseColor0", 7, 0},
        {"SpecularColor2", 8, 2},
        // A name holding two words takes the table's earlier one.
        {"NormalPosition", 0, 0},
        {"BinormalTangent", 2, 0},
        // None of the words: texture coordinates.
        {"VertexId7", 4, 7},
        {"position", 4, 0},
        {"", 4, 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(GetVertexComponentKind(test.m_Name), test.m_Kind) << test.m_Name;
        EXPECT_EQ(GetVertexMemberIndex(test.m_Name), test.m_Index) << test.m_Name;
    }
    EXPECT_EQ(GetVertexComponentKind(nullptr), VERTEX_TEXCOORD);
    // A letter's place in the table is its kind, so reordering the letters would change the
    // meaning of stored element kinds.
    for (uint8 kind = 0; kind < 9; ++kind)
        EXPECT_EQ(GetVertexComponentForLetter(kVertexComponentLetters[kind]), kind);
    EXPECT_EQ(GetVertexComponentForLetter('x'), VERTEX_NONE);
    EXPECT_EQ(GetVertexComponentForLetter('P'), VERTEX_NONE);
}

TEST(VertexFormatTest, LayoutsBuildFormatsAndFeedElementsByIndexThenByLastOfKind)
{
    // Offsets follow from the widths: Position takes 12 bytes, BoneWeights 4 and both coordinate
    // pairs 8, which puts the later members at 16, 24 and 32.
    const granny_data_type_definition layout[] = {
        {GrannyReal32Member, "Position", 3},
        {GrannyUInt8Member, "BoneWeights", 4},
        {GrannyReal32Member, "TextureCoordinates0", 2},
        {GrannyReal32Member, "TextureCoordinates1", 2},
        {GrannyReal32Member, "VertexId", 1},
        {GrannyEndMember, nullptr, 0},
    };
    VERTEX_FORMAT format;
    BuildVertexFormat(format, layout);
    // VertexId holds no known word and no digit, so it becomes a second texture coordinate element
    // with index 0 and count 1.
    const VERTEX_FORMAT expected = {{0, 0, 3}, {5, 0, 4}, {4, 0, 2}, {4, 1, 2}, {4, 0, 1}};
    EXPECT_EQ(format, expected);
    BuildVertexFormat(format, nullptr);
    EXPECT_TRUE(format.empty());

    const granny_data_type_definition* member = nullptr;
    // VertexId also reads as kind 4 with index 0, so the answer 16 instead of 32 pins the earlier
    // member.
    EXPECT_EQ(FindVertexMember(layout, {4, 0, 2}, &member), 16);
    EXPECT_STREQ(member->Name, "TextureCoordinates0");
    EXPECT_EQ(FindVertexMember(layout, {4, 1, 2}, &member), 24);
    EXPECT_STREQ(member->Name, "TextureCoordinates1");
    // No member of index 3: the last texture coordinate member, the identifier.
    EXPECT_EQ(FindVertexMember(layout, {4, 3, 2}, &member), 32);
    EXPECT_STREQ(member->Name, "VertexId");
    // The pointer still holds VertexId from the look-up before, so a null afterwards shows that a
    // failed search resets it.
    EXPECT_EQ(FindVertexMember(layout, {1, 0, 3}, &member), -1);
    EXPECT_EQ(member, nullptr);
}

// One mesh of the given layout and raw vertex bytes in a file of the writer.
std::vector<uint8> OneMeshFile(const std::vector<SGrannyMemberDesc>& layout, int32 vertexCount,
                               const std::vector<uint8>& vertices)
{
    SGrannyFileDesc file;
    SGrannyMeshDesc mesh;
    mesh.Name = "mesh";
    mesh.Layout = layout;
    mesh.VertexCount = vertexCount;
    mesh.Vertices = vertices;
    // One triangle on vertex 0 three times, which stays in range for any vertex count from 1 up.
    mesh.Indices = {0, 0, 0};
    file.Meshes.push_back(mesh);
    return GrannyWriteFile(file);
}

// The type of the argument decides how many bytes are added, so callers fix it through their loop
// variable: a plain 255 would add an int's four bytes instead of one.
template <class T> void Append(std::vector<uint8>& bytes, T value)
{
    const auto* raw = reinterpret_cast<const uint8*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Holds a file read from memory for the length of a test and frees it at the end. The info belongs
// to that file and must not be used after this object is gone.
struct SReadFile
{
    explicit SReadFile(const std::vector<uint8>& bytes)
        : m_File(GrannyReadEntireFileFromMemory(static_cast<int32>(bytes.size()), bytes.data())),
          m_Info(m_File ? GrannyGetFileInfo(m_File) : nullptr)
    {
    }
    ~SReadFile()
    {
        if (m_File)
            GrannyFreeFile(m_File);
    }
    // Must stay declared before m_Info: members are initialised in declaration order, and the info
    // is fetched from this pointer.
    granny_file* m_File;
    granny_file_info* m_Info;
};

TEST(VertexFormatTest, VerticesConvertByValueAndColoursPackTruncated)
{
    // The source vertex takes 44 bytes: position at 0, diffuse colour at 12, texture coordinates
    // at 28, bone indices at 32 and specular colour at 36. The comparison with offset 32 further
    // down relies on this order.
    std::vector<uint8> vertices;
    for (float value : {1.0f, 2.0f, 3.0f})
        Append(vertices, value);
    for (float value : {1.0f, 0.5f, 0.0f, 1.0f})
        Append(vertices, value);
    for (uint8 value : {255, 7, 0, 1})
        Append(vertices, value);
    for (uint16_t value : {513, 2})
        Append(vertices, value);
    for (float value : {0.25f, 1.0f})
        Append(vertices, value);
    const std::vector<SGrannyMemberDesc> layout = {{GrannyReal32Member, "Position", 3},
                                                   {GrannyReal32Member, "DiffuseColor0", 4},
                                                   {GrannyUInt8Member, "TextureCoordinates0", 4},
                                                   {GrannyUInt16Member, "BoneIndices", 2},
                                                   {GrannyReal32Member, "SpecularColor0", 2}};
    SReadFile file(OneMeshFile(layout, 1, vertices));
    ASSERT_NE(file.m_Info, nullptr);

    // Normals have no member; t2 takes two of the four bytes; t3 with index 1
    // takes the last texture coordinate member again.
    VERTEX_FORMAT format;
    // In the target the elements start at 0, 12, 24, 28, 36, 40 and 44, and one vertex takes 56
    // bytes. The offsets in the checks below come from this code, so a change to it moves them
    // all.
    ParseVertexFormat(format, "p3n3c4t2i4s4t13");
    ASSERT_EQ(GetVertexFormatSize(format), 12u + 12u + 4u + 8u + 4u + 4u + 12u);
    std::vector<uint8> target(GetVertexFormatSize(format), 0);
    ASSERT_EQ(ConvertMeshVertices(0, file.m_Info, format, target.data()), 1);
    float floats[3];
    std::memcpy(floats, target.data(), 12);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[2], 3.0f);
    for (size_t i = 12; i < 24; ++i)
        EXPECT_EQ(target[i], 0) << "a format element without member stays zero";
    uint32 packed = 0;
    std::memcpy(&packed, target.data() + 24, 4);
    // Alpha is the top byte, then red, green and blue. Green 0.5 * 255 = 127.5 is cut to 127,
    // 0x7F; rounding would give 0x80.
    EXPECT_EQ(packed, 0xFFFF7F00u);
    std::memcpy(floats, target.data() + 28, 8);
    EXPECT_EQ(floats[0], 255.0f) << "no normalisation";
    EXPECT_EQ(floats[1], 7.0f);
    // A 4-byte bone element fed by a 4-byte member: copied as it is.
    EXPECT_EQ(std::memcmp(target.data() + 36, vertices.data() + 32, 4), 0);
    // Two colour values: blue 0, alpha 1.
    std::memcpy(&packed, target.data() + 40, 4);
    // Red 0.25 * 255 = 63.75 is cut to 63, 0x3F, and green 1 gives 0xFF. The missing blue and
    // alpha take their defaults.
    EXPECT_EQ(packed, 0xFF3FFF00u);
    std::memcpy(floats, target.data() + 44, 12);
    EXPECT_EQ(floats[0], 255.0f);
    EXPECT_EQ(floats[1], 7.0f) << "the last texture coordinate member feeds index 1";

    // A mesh index past the end or below zero, a missing info and a missing target all answer 0
    // instead of failing.
    EXPECT_EQ(ConvertMeshVertices(1, file.m_Info, format, target.data()), 0);
    EXPECT_EQ(ConvertMeshVertices(-1, file.m_Info, format, target.data()), 0);
    EXPECT_EQ(ConvertMeshVertices(0, nullptr, format, target.data()), 0);
    EXPECT_EQ(ConvertMeshVertices(0, file.m_Info, format, nullptr), 0);
}

TEST(VertexFormatTest, ABoneMemberOfAnotherSizeFillsFourBytesAndZeroesTheRest)
{
    std::vector<uint8> vertices;
    for (uint8 value : {9, 8})
        Append(vertices, value);
    // These are 32-bit values, so the bone index member is eight bytes long while its target
    // element has room for four.
    for (uint32 value : {0x11223344u, 0x55667788u})
        Append(vertices, value);
    SReadFile file(OneMeshFile({{GrannyUInt8Member, "BoneWeights", 2}, {GrannyUInt32Member, "BoneIndices", 2}}, 1,
                               vertices));
    ASSERT_NE(file.m_Info, nullptr);
    VERTEX_FORMAT format;
    ParseVertexFormat(format, "w4i4");
    // The filler is not zero, so the two zero bytes after the weights 9 and 8 must have been
    // written by the conversion.
    std::vector<uint8> target(8, 0xAB);
    ASSERT_EQ(ConvertMeshVertices(0, file.m_Info, format, target.data()), 1);
    // The index bytes are copied raw, not converted by value: the first number's four bytes appear
    // in little-endian order and the second number is dropped.
    EXPECT_EQ(target, (std::vector<uint8> {9, 8, 0, 0, 0x44, 0x33, 0x22, 0x11}));
}

TEST(VertexFormatTest, MemberTypesConvertByValue)
{
    // One buffer serves all types. Its first two bytes read as 0x80FF, which is 33023 unsigned and
    // 33023 - 65536 = -32513 signed.
    const uint8 bytes[8] = {0xFF, 0x80, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F};
    const struct
    {
        int32 m_Type;
        // The answer is the size of one component, not of the two converted: type 19 reads eight
        // bytes here and answers 4.
        uint32 m_Size;
        float m_First;
        float m_Second;
    } cases[] = {
        {10, 4, 0.0f, 0.0f},
        {11, 1, -1.0f, -128.0f},
        {12, 1, 255.0f, 128.0f},
        {13, 1, -1.0f, -128.0f},
        {14, 1, 255.0f, 128.0f},
        {15, 2, -32513.0f, 1.0f},
        {16, 2, 33023.0f, 1.0f},
        {17, 2, -32513.0f, 1.0f},
        {18, 2, 33023.0f, 1.0f},
        {19, 4, 98559.0f, 1065353216.0f},
        {20, 4, 98559.0f, 1065353216.0f},
    };
    for (const auto& test : cases) {
        float out[2] = {-7.0f, -7.0f};
        EXPECT_EQ(ConvertMemberToFloats(bytes, out, test.m_Type, 2), test.m_Size) << test.m_Type;
        // The zeros in this type's row are not compared; its first value is taken from the same
        // bytes as a float instead.
        if (test.m_Type == 10) {
            float first;
            std::memcpy(&first, bytes, 4);
            EXPECT_EQ(out[0], first);
            EXPECT_EQ(out[1], 1.0f);
            continue;
        }
        EXPECT_EQ(out[0], test.m_First) << test.m_Type;
        EXPECT_EQ(out[1], test.m_Second) << test.m_Type;
    }
    // Fresh marker values show that an unknown type or a null source leaves the output alone as
    // well as answering 0.
    float out[2] = {-7.0f, -7.0f};
    EXPECT_EQ(ConvertMemberToFloats(bytes, out, 21, 2), 0u);
    EXPECT_EQ(ConvertMemberToFloats(bytes, out, 0, 2), 0u);
    EXPECT_EQ(ConvertMemberToFloats(nullptr, out, 10, 2), 0u);
    EXPECT_EQ(out[0], -7.0f) << "nothing written";
}

TEST(VertexFormatTest, DeformationKindsAndRigidLayouts)
{
    // The empty braces end the layout, because a zeroed entry has the end type. Without one, a
    // walk over the members would run past the array.
    const granny_data_type_definition p[] = {{10, "Position", 3}, {20, "BoneIndices", 1}, {}};
    const granny_data_type_definition pn[] = {{10, "Position", 3}, {10, "Normal", 3}, {}};
    const granny_data_type_definition pnt[] = {{10, "Position", 3}, {10, "Normal", 3}, {10, "Tangent", 3}, {}};
    const granny_data_type_definition pntb[] = {
        {10, "Position", 3}, {10, "Normal", 3}, {10, "Tangent", 3}, {10, "Binormal", 3}, {}};
    // The kind rises with normal, tangent and binormal. Bone indices do not count, so the first
    // layout stays at 1.
    EXPECT_EQ(SelectDeformationKind(p), 1);
    EXPECT_EQ(SelectDeformationKind(pn), 2);
    EXPECT_EQ(SelectDeformationKind(pnt), 3);
    EXPECT_EQ(SelectDeformationKind(pntb), 4);

    const granny_data_type_definition skinned[] = {{10, "Position", 3},   {12, "BoneWeights", 4},
                                                   {12, "BoneIndices", 4}, {10, "DiffuseColor0", 4},
                                                   {10, "TextureCoordinates0", 2}, {}};
    // Both bone members are left out and the rest keep their order, which leaves three members and
    // the end entry at index 3.
    const granny_data_type_definition* rigid = MakeRigidLayout(skinned);
    ASSERT_NE(rigid, nullptr);
    VERTEX_FORMAT format;
    BuildVertexFormat(format, rigid);
    CZQString code;
    WriteVertexFormat(code, format, false);
    EXPECT_STREQ(code.GetString(), "p3c4t2");
    EXPECT_EQ(rigid[3].Type, GrannyEndMember);
    EXPECT_EQ(MakeRigidLayout(nullptr), nullptr);

    std::vector<granny_data_type_definition> copy = CopyVertexLayout(skinned);
    // Five members and the end entry, which the copy must keep for later walks.
    ASSERT_EQ(copy.size(), 6u);
    // Four float components become one packed 32-bit value, so the colour shrinks from 16 bytes to
    // 4 and the vertex from 44 to 32.
    RetypeColourMembers(copy);
    EXPECT_EQ(copy[3].Type, GrannyUInt32Member);
    EXPECT_EQ(copy[3].ArrayWidth, 1);
    EXPECT_EQ(copy[0].Type, GrannyReal32Member);
    EXPECT_EQ(GrannyGetTotalObjectSize(copy.data()), 12 + 4 + 4 + 4 + 8);
    // Part of a member's name is enough: Weights is found in BoneWeights.
    EXPECT_TRUE(LayoutHasMember(skinned, "Weights"));
    EXPECT_FALSE(LayoutHasMember(rigid, "Bone"));
}

} // namespace
