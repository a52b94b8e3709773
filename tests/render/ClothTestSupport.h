/*
 * Turns a small cloth description into the bytes of a mesh file held in memory. The caller fills
 * an SClothFile with vertices, indices and flags, and WriteCloth derives both the vertex layout
 * and the matching vertex bytes from the same flags. The result depends on the argument alone, so
 * calls share no state.
 */
#pragma once
// Cloth files written in memory by the runtime's writer: vertices with a
// position, texture coordinates and a colour (bytes written as
// (b + 0.5) / 255), and 16-bit triangle indices.

#include "platform/PlatformTypes.h"
#include "platform/granny/GrannyWriter.h"

#include <vector>

namespace ClothTest
{

struct SClothVertex
{
    float m_Position[3];
    float m_TexCoord[2];
    // Red, green, blue, alpha as 0..255 bytes; written as (b + 0.5) / 255.
    uint8 m_Colour[4];
};

struct SClothFile
{
    bool m_Colours = true;
    bool m_SecondColours = false;
    bool m_Position = true;
    std::vector<SClothVertex> m_Vertices;
    std::vector<uint32> m_Indices;
};

inline float Channel(uint8 value)
{
    // The added half keeps the value between two byte steps, so scaling by 255 and truncating
    // gives the byte back: 10 becomes 10.5 / 255, about 0.0412.
    return (static_cast<float>(value) + 0.5f) / 255.0f;
}

inline std::vector<uint8> WriteCloth(const SClothFile& cloth)
{
    SGrannyMeshDesc mesh;
    mesh.Name = "cloth";
    if (cloth.m_Position)
        mesh.Layout.push_back({GrannyReal32Member, "Position", 3});
    mesh.Layout.push_back({GrannyReal32Member, "TextureCoordinates0", 2});
    if (cloth.m_Colours)
        mesh.Layout.push_back({GrannyReal32Member, "DiffuseColor0", 4});
    if (cloth.m_SecondColours)
        mesh.Layout.push_back({GrannyReal32Member, "DiffuseColor1", 4});
    mesh.VertexCount = static_cast<int32>(cloth.m_Vertices.size());
    auto put = [&](float value) {
        const uint8* p = reinterpret_cast<const uint8*>(&value);
        mesh.Vertices.insert(mesh.Vertices.end(), p, p + 4);
    };
    // Floats must follow the order of the layout above, or later members would be read from the
    // wrong offset. The default flags give 9 floats, 36 bytes, per vertex.
    for (const SClothVertex& v : cloth.m_Vertices) {
        if (cloth.m_Position)
            for (float f : v.m_Position)
                put(f);
        for (float f : v.m_TexCoord)
            put(f);
        if (cloth.m_Colours)
            for (uint8 c : v.m_Colour)
                put(Channel(c));
        if (cloth.m_SecondColours)
            for (int32 i = 0; i < 4; ++i)
                put(Channel(10));
    }
    mesh.BytesPerIndex = 2;
    mesh.Indices = cloth.m_Indices;
    SGrannyFileDesc file;
    file.Meshes.push_back(mesh);
    return GrannyWriteFile(file);
}

} // namespace ClothTest
