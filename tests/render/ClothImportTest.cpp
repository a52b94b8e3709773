// Level 0 of a cloth from a cloth file written in memory: the arrays, the
// triangles, the flags painted into the first colour array and the furl axis.

#include "platform/granny/GrannyWriter.h"
#include "render/cloth/ClothImport.h"
#include "render/cloth/ClothMeshData.h"
#include "tests/render/ClothTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace ClothTest;


// A quad of four vertices with the colours given, two triangles.
SClothFile Quad(const uint8 colours[4][4])
{
    // The corners lie in the xy plane, with vertices 0 and 1 at y 0 and 2 and 3 at y 1. Each
    // vertex uses its x and y as texture coordinates too.
    SClothFile cloth;
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (int32 v = 0; v < 4; ++v) {
        SClothVertex vertex {};
        std::memcpy(vertex.m_Position, corners[v], sizeof(vertex.m_Position));
        vertex.m_TexCoord[0] = corners[v][0];
        vertex.m_TexCoord[1] = corners[v][1];
        std::memcpy(vertex.m_Colour, colours[v], 4);
        cloth.m_Vertices.push_back(vertex);
    }
    // Both triangles turn the same way and share the edge between 1 and 2, which they run through
    // in opposite directions.
    cloth.m_Indices = {0, 1, 2, 2, 1, 3};
    return cloth;
}

// Reads the four-byte word of vertex v from the first flag array. That array must exist, so tests
// call this only after a successful import. Copying the bytes avoids reading a uint32 through a
// byte pointer.
uint32 FlagOf(const CClothMeshData& level, uint32 v)
{
    uint32 word = 0;
    std::memcpy(&word, level.FirstArray(CLOTH_SET_VERTEX_FLAGS)->m_Data.data() + v * 4, 4);
    return word;
}

// Red from 126 to 129 marks a stitch target and 255 a stitch source. The high four bits of green
// give the group in bits 3 to 6, blue from 128 up pins, and alpha goes whole into the bits from 7
// on. Green 0xA0, blue 128 and alpha 200 give 1 + (10 << 3) + (200 << 7) = 25681.
TEST(ClothImport, FlagWordOfTheColourAtItsBoundaries)
{
    // Colours as R, G, B, A bytes.
    struct SCase
    {
        uint8 r, g, b, a;
        uint32 flags;
    };
    const SCase cases[] = {
        {125, 0, 0, 0, 0},
        {126, 0, 0, 0, kClothStitchTarget},
        {129, 0, 0, 0, kClothStitchTarget},
        {130, 0, 0, 0, 0},
        {255, 0x30, 0x7F, 0, kClothStitchSource | (3u << 3)},
        {255, 255, 0, 0, kClothStitchSource | (15u << 3)},
        {255, 0, 255, 0, kClothStitchSource | kClothPinned},
        // Pure white: no stitch bit and group 0, but pinned by its blue.
        {255, 255, 255, 7, kClothPinned | (7u << 7)},
        {0, 0xA0, 128, 200, kClothPinned | (10u << 3) | (200u << 7)},
        {0, 0, 127, 255, 255u << 7},
    };
    for (const SCase& c : cases) {
        // The word has alpha in the top byte, then red, green and blue, while the file stores the
        // bytes as R, G, B, A. Both routes must end in the same flags.
        const uint32 colour = (uint32(c.a) << 24) | (uint32(c.r) << 16) | (uint32(c.g) << 8) | c.b;
        EXPECT_EQ(ClothFlagsOfColour(colour), c.flags) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        // The same through a file, in vertex 1 of a quad.
        const uint8 colours[4][4] = {{0, 0, 0, 0}, {c.r, c.g, c.b, c.a}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        const std::vector<uint8> bytes = WriteCloth(Quad(colours));
        CClothMeshData level;
        CZQString name;
        float axis[3] = {9, 9, 9};
        ASSERT_EQ(ImportClothLevel("flag.cloth", name, bytes.data(), uint32(bytes.size()), &level, axis), 1);
        EXPECT_EQ(FlagOf(level, 1), c.flags) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

TEST(ClothImport, ArraysTrianglesAndTheConsumedColours)
{
    // Only two vertices carry anything: the first is pinned by its blue and the second has alpha
    // 9, which comes out as 9 << 7.
    const uint8 colours[4][4] = {{0, 0, 255, 0}, {0, 0, 0, 9}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    SClothFile cloth = Quad(colours);
    cloth.m_SecondColours = true;
    const std::vector<uint8> bytes = WriteCloth(cloth);
    CClothMeshData level;
    CZQString name;
    float axis[3];
    ASSERT_EQ(ImportClothLevel("data/flag.cloth", name, bytes.data(), uint32(bytes.size()), &level, axis), 1);
    EXPECT_STREQ(name.GetString(), "data/flag.cloth");
    EXPECT_EQ(level.VertexCount, 4u);
    EXPECT_EQ(level.TriangleIndexCount, 6u);
    EXPECT_EQ(level.Triangles, (std::vector<int32> {0, 1, 2, 2, 1, 3}));
    const SClothAttributeArray* positions = level.FirstArray(CLOTH_SET_POSITION);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->m_ElementSize, 12u);
    float p[3];
    // Vertex 3 starts at byte 36, and its x and y of 1 show that the positions kept their order.
    std::memcpy(p, positions->m_Data.data() + 3 * 12, 12);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 1.0f);
    const SClothAttributeArray* uv = level.FirstArray(CLOTH_SET_TEXCOORD);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->m_ElementSize, 8u);
    // The first colour array has been turned into the flag array and removed. The other moves to
    // index 0 but keeps slot 1, so the slot and not the index tells which one it was.
    ASSERT_EQ(level.AttributeSets[CLOTH_SET_COLOUR].m_Arrays.size(), 1u) << "the second colour array stays";
    const SClothAttributeArray& kept = level.AttributeSets[CLOTH_SET_COLOUR].m_Arrays[0];
    EXPECT_EQ(kept.m_Slot, 1u);
    uint32 colour = 0;
    std::memcpy(&colour, kept.m_Data.data(), 4);
    // Four equal bytes read the same in either byte order, so this check does not depend on how
    // the colour is packed.
    EXPECT_EQ(colour, 0x0A0A0A0Au);
    ASSERT_EQ(level.AttributeSets[CLOTH_SET_VERTEX_FLAGS].m_Arrays.size(), 1u);
    const SClothAttributeArray& flags = level.AttributeSets[CLOTH_SET_VERTEX_FLAGS].m_Arrays[0];
    EXPECT_EQ(flags.m_Set, 1u);
    EXPECT_EQ(flags.m_Slot, 0u);
    EXPECT_EQ(flags.m_ElementSize, 4u);
    EXPECT_EQ(FlagOf(level, 0), kClothPinned);
    EXPECT_EQ(FlagOf(level, 1), 9u << 7);
}

TEST(ClothImport, WithoutColoursEveryVertexIsPinned)
{
    const uint8 colours[4][4] = {};
    SClothFile cloth = Quad(colours);
    // The colours are switched off in the file, not just zero. Black colours would give flag word
    // 0, so the 1 expected for each vertex can only come from the missing array.
    cloth.m_Colours = false;
    const std::vector<uint8> bytes = WriteCloth(cloth);
    CClothMeshData level;
    CZQString name;
    float axis[3];
    ASSERT_EQ(ImportClothLevel("a", name, bytes.data(), uint32(bytes.size()), &level, axis), 1);
    for (uint32 v = 0; v < 4; ++v)
        EXPECT_EQ(FlagOf(level, v), 1u);
    EXPECT_TRUE(level.AttributeSets[CLOTH_SET_COLOUR].m_Arrays.empty());
}

TEST(ClothImport, FurlAxisFromExactlyTheFirstTwoMarkers)
{
    struct SCase
    {
        int32 markers;
        float axis[3];
    };
    // Markers (blue bit 0x40) on vertices 0, 2 and then 3, in vertex order.
    const SCase cases[] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {2, {0, 1, 0}}, {3, {0, 1, 0}}};
    for (const SCase& c : cases) {
        uint8 colours[4][4] = {};
        const int32 marked[3] = {0, 2, 3};
        for (int32 i = 0; i < c.markers; ++i)
            colours[marked[i]][2] = 0x40;
        const std::vector<uint8> bytes = WriteCloth(Quad(colours));
        CClothMeshData level;
        CZQString name;
        // The nines show that the import really writes the axis, even when the result is zero.
        float axis[3] = {9, 9, 9};
        ASSERT_EQ(ImportClothLevel("a", name, bytes.data(), uint32(bytes.size()), &level, axis), 1) << c.markers;
        for (int32 i = 0; i < 3; ++i)
            EXPECT_NEAR(axis[i], c.axis[i], 1e-6f) << c.markers;
    }
}

TEST(ClothImport, RefusedFiles)
{
    const uint8 colours[4][4] = {};
    SClothFile empty = Quad(colours);
    empty.m_Vertices.clear();
    empty.m_Indices.clear();
    SClothFile noPosition = Quad(colours);
    noPosition.m_Position = false;
    const std::vector<uint8> garbage(64, 0x5A);
    // The cases fail at different stages: the garbage is no readable file, the empty description
    // gives a file without a mesh, and the other two have a mesh that lacks vertices or positions.
    const struct
    {
        const char* name;
        std::vector<uint8> bytes;
    } cases[] = {{"no vertices", WriteCloth(empty)},
                 {"no position", WriteCloth(noPosition)},
                 {"no cloth file", garbage},
                 {"no mesh", GrannyWriteFile(SGrannyFileDesc())}};
    for (const auto& c : cases) {
        CClothMeshData level;
        CZQString name;
        float axis[3] = {9, 9, 9};
        EXPECT_EQ(ImportClothLevel("x", name, c.bytes.data(), uint32(c.bytes.size()), &level, axis), 0) << c.name;
        // The axis is written only on success, whereas the name is already set when the import
        // gives up, as the next check shows.
        EXPECT_EQ(axis[0], 9.0f) << "no furl axis on failure: " << c.name;
        EXPECT_STREQ(name.GetString(), "x");
    }
}

} // namespace
