/*
 * Turns the bytes of a Granny file into cloth data the level builder can refine. ImportClothLevel
 * opens the file, sets the vertex count that sizes every array, copies the first mesh's attributes
 * and indices, and then lets DeriveVertexFlags turn the first colour array into flag words. Arrays
 * are appended to the level, so it has to start empty, and a failure part way leaves it partly
 * filled. Nothing in the level points back into the Granny file, which is freed on return.
 */
#include "render/cloth/ClothImport.h"

#include "platform/D3DXMath.h"
#include "platform/granny/GrannyRuntime.h"
#include "render/cloth/ClothMeshData.h"
#include "render/models/VertexFormat.h"

#include <cstring>
#include <limits>

namespace
{
// The array kind the record gives arrays read from a file.
constexpr uint32 kFileArrayKind = 6;
// Bit 6 of the packed colour, so part of blue: 0x40 marks a vertex without pinning it, 0xC0 does
// both.
constexpr uint32 kFurlMarker = 0x40;

// Frees the file on every way out of ImportClothLevel, so info and mesh must not be used beyond
// that scope.
struct SFileCloser
{
    granny_file* m_File;
    ~SFileCloser()
    {
        if (m_File)
            GrannyFreeFile(m_File);
    }
};

// The position, texture-coordinate and colour arrays of the first mesh.
bool ReadAttributeArrays(const granny_file_info* info, const granny_mesh* mesh, CClothMeshData& level)
{
    VERTEX_FORMAT format;
    BuildVertexFormat(format, GrannyGetMeshVertexType(mesh));
    for (VERTEX_ELEMENT element : format) {
        uint32 set = 0;
        switch (element.m_Kind) {
        case VERTEX_POSITION:
            // Three floats make 12 bytes, the stride at which DeriveVertexFlags steps through the
            // positions.
            element.m_Count = 3;
            set = CLOTH_SET_POSITION;
            break;
        case VERTEX_TEXCOORD:
            set = CLOTH_SET_TEXCOORD;
            break;
        case VERTEX_DIFFUSE:
        case VERTEX_SPECULAR:
            element.m_Count = 4;
            set = CLOTH_SET_COLOUR;
            break;
        default:
            continue;
        }
        SClothAttributeArray array;
        // The set is given by the place in AttributeSets; m_Set holds the file kind here.
        array.m_Set = kFileArrayKind;
        array.m_Slot = element.m_Index;
        array.m_ElementSize = GetVertexElementSize(element);
        array.m_Data.assign(static_cast<size_t>(level.VertexCount) * array.m_ElementSize, 0);
        // A format of this one element makes the conversion write a packed array with nothing
        // between the vertices.
        const VERTEX_FORMAT single = {element};
        if (level.VertexCount > 0 && ConvertMeshVertices(0, info, single, array.m_Data.data()) != 1)
            return false;
        level.AttributeSets[set].m_Arrays.push_back(std::move(array));
    }
    return true;
}

bool ReadTriangles(const granny_mesh* mesh, CClothMeshData& level)
{
    const int32 count = GrannyGetMeshIndexCount(mesh);
    if (count < 0)
        return false;
    level.TriangleIndexCount = static_cast<uint32>(count);
    level.Triangles.assign(static_cast<size_t>(count), 0);
    // The 4 is the bytes per index, matching the int32 elements of Triangles; a mesh without
    // indices succeeds with an empty list.
    return count == 0 || GrannyCopyMeshIndices(mesh, 4, level.Triangles.data());
}

void DeriveVertexFlags(CClothMeshData& level, float furlAxis[3])
{
    furlAxis[0] = furlAxis[1] = furlAxis[2] = 0.0f;
    if (level.VertexCount == 0)
        return;
    SClothAttributeArray flags;
    flags.m_Set = CLOTH_SET_VERTEX_FLAGS;
    flags.m_Slot = 0;
    flags.m_ElementSize = 4;
    flags.m_Data.assign(static_cast<size_t>(level.VertexCount) * 4, 0);
    std::vector<SClothAttributeArray>& colours = level.AttributeSets[CLOTH_SET_COLOUR].m_Arrays;
    if (colours.empty()) {
        // Without colours every vertex is pinned.
        const uint32 pinned = kClothPinned;
        for (uint32 v = 0; v < level.VertexCount; ++v)
            std::memcpy(flags.m_Data.data() + size_t(v) * 4, &pinned, 4);
        level.AttributeSets[CLOTH_SET_VERTEX_FLAGS].m_Arrays.push_back(std::move(flags));
        return;
    }
    const SClothAttributeArray* positions = level.FirstArray(CLOTH_SET_POSITION);
    D3DXVECTOR3 furl[2];
    int32 markers = 0;
    for (uint32 v = 0; v < level.VertexCount; ++v) {
        uint32 colour = 0;
        std::memcpy(&colour, colours.front().m_Data.data() + size_t(v) * 4, 4);
        const uint32 word = ClothFlagsOfColour(colour);
        std::memcpy(flags.m_Data.data() + size_t(v) * 4, &word, 4);
        // The first two marked vertices in index order count and later ones are ignored; with
        // fewer than two the axis stays zero.
        if ((colour & kFurlMarker) && markers < 2 && positions)
            furl[markers++] = D3DXVECTOR3(reinterpret_cast<const float*>(positions->m_Data.data() + size_t(v) * 12));
    }
    // The first colour array carried the flags; a second one stays a colour.
    colours.erase(colours.begin());
    level.AttributeSets[CLOTH_SET_VERTEX_FLAGS].m_Arrays.push_back(std::move(flags));
    if (markers == 2) {
        D3DXVECTOR3 axis = furl[1] - furl[0];
        D3DXVec3Normalize(&axis, &axis);
        furlAxis[0] = axis.x;
        furlAxis[1] = axis.y;
        furlAxis[2] = axis.z;
    }
}
} // namespace

// Example: 0x80FF3000 has a = 128, r = 255, g = 0x30, b = 0, which gives stitch source, group 3
// and tear value 128. Pure white gives pinned and tear value from alpha, but no stitch source and
// no group.
uint32 ClothFlagsOfColour(uint32 colour)
{
    const uint32 a = colour >> 24;
    const uint32 r = (colour >> 16) & 0xFF;
    const uint32 g = (colour >> 8) & 0xFF;
    const uint32 b = colour & 0xFF;
    const bool white = r == 255 && g == 255 && b == 255;
    uint32 word = 0;
    if (b & 0x80)
        word |= kClothPinned;
    if (r >= 126 && r <= 129)
        word |= kClothStitchTarget;
    if (r == 255 && !white)
        word |= kClothStitchSource;
    if (!white)
        word |= (g >> 4) << kClothGroupShift;
    word |= a << kClothTearShift;
    return word;
}

int32 ImportClothLevel(const char* fileName, CZQString& meshName, const void* bytes, uint32 byteCount,
                       CClothMeshData* level, float furlAxis[3])
{
    meshName = CZQString(fileName ? fileName : "");
    // Granny takes a signed size, so a larger count would turn negative in the cast.
    if (!level || !bytes || byteCount > static_cast<uint32>(std::numeric_limits<int32>::max()))
        return 0;
    SFileCloser file {GrannyReadEntireFileFromMemory(static_cast<int32>(byteCount), bytes)};
    const granny_file_info* info = file.m_File ? GrannyGetFileInfo(file.m_File) : nullptr;
    if (!info || info->MeshCount < 1 || !info->Meshes || !info->Meshes[0])
        return 0;
    const granny_mesh* mesh = info->Meshes[0];
    const int32 vertices = GrannyGetMeshVertexCount(mesh);
    if (vertices < 0)
        return 0;
    level->VertexCount = static_cast<uint32>(vertices);
    if (!ReadAttributeArrays(info, mesh, *level) || !ReadTriangles(mesh, *level))
        return 0;
    // A local axis keeps the caller's furlAxis untouched when the import fails.
    float axis[3];
    DeriveVertexFlags(*level, axis);
    // A mesh with no vertices ends here, because DeriveVertexFlags adds no flag array for it.
    if (!level->FirstArray(CLOTH_SET_POSITION) || !level->FirstArray(CLOTH_SET_VERTEX_FLAGS))
        return 0;
    std::memcpy(furlAxis, axis, sizeof(axis));
    return 1;
}
