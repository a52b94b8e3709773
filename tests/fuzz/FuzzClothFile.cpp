// libFuzzer target: a cloth file's level 0 and two finer levels built from
// arbitrary bytes. A mesh that loads must refine without reading past its
// arrays, and every level's triangles and lines index its own vertices.

#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"

#include <cstdlib>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckLevel(const CClothMeshData& level)
{
    for (int32 index : level.Triangles)
        Check(index >= 0 && uint32(index) < level.VertexCount);
    for (int32 index : level.Lines)
        Check(index >= 0 && uint32(index) < level.VertexCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(UINT32_MAX))
        return 0;
    CClothMesh mesh;
    if (!mesh.LoadFromFile(data, uint32(size)))
        return 0;
    for (int32 i = 0; i < 2 && mesh.BuildNextLevel(); ++i) {
    }
    for (uint32 level = 0; level < mesh.GetLevelCount(); ++level)
        CheckLevel(*mesh.GetLevel(level));
    return 0;
}
