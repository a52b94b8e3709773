#pragma once
// The model of a square of side 2 lying flat at height 0, centred on the
// origin, facing up, with the one material "wood".

#include "tests/render/models/ModelsOnScreenSupport.h"

#include <cstdint>
#include <vector>

namespace QuorTest
{

inline std::vector<uint8_t> FlatSquareModel()
{
    SGrannyMeshDesc mesh = QuadMesh("square", 0.0f, {0}, {{0, 0, 2}});
    mesh.Vertices.clear();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        AppendFloats(mesh.Vertices, {c[0], 0, c[1], 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0.5f + c[0] * 0.5f,
                                     0.5f + c[1] * 0.5f});
    mesh.BoneBindings[0].Min[0] = mesh.BoneBindings[0].Min[2] = -1.0f;
    mesh.BoneBindings[0].Max[0] = mesh.BoneBindings[0].Max[2] = 1.0f;
    mesh.BoneBindings[0].Max[1] = mesh.BoneBindings[0].Min[1] = 0.0f;
    SGrannyFileDesc file;
    file.Materials = {"wood"};
    file.Skeletons.push_back(RootSkeleton());
    file.Meshes.push_back(mesh);
    file.Models.push_back({"square", 0, {0}});
    return GrannyWriteFile(file);
}

} // namespace QuorTest
