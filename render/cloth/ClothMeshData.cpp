/*
 * Sets up and empties the storage of one cloth level and gives the build steps bounds-checked
 * access to the first array of an attribute set.
 */
#include "render/cloth/ClothMeshData.h"

CClothMeshData::CClothMeshData()
{
    // Numbered once here; Clear leaves m_Set alone, so a record can be emptied and used again
    // without renumbering.
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set)
        AttributeSets[set].m_Set = set;
}

void CClothMeshData::Clear()
{
    // Swapped with empty ones so the memory goes back, not only the sizes.
    for (SClothAttributeSet& set : AttributeSets)
        std::vector<SClothAttributeArray>().swap(set.m_Arrays);
    std::vector<int32>().swap(Lines);
    std::vector<std::array<float, 3>>().swap(ConstraintRestVectors);
    std::vector<float, SAligned16Allocator<float>>().swap(RestLengthsSquared);
    std::vector<int32>().swap(Triangles);
    std::vector<std::pair<int32, int32>>().swap(Edges);
    std::vector<int32>().swap(EdgeKinds);
    std::vector<int32>().swap(ParticleTriangles);
    std::vector<std::pair<int32, int32>>().swap(Constraints);
    std::vector<int32>().swap(WeldMap);
    std::vector<SClothMidpoint>().swap(Midpoints);
    std::vector<int32>().swap(PinnedParticles);
    VertexCount = TriangleIndexCount = LineIndexCount = 0;
    ParentVertexCount = EdgeCount = ConstraintCount = 0;
    TriangleIndexOffset = LineIndexOffset = 0;
    MidpointCount = 0;
    MaxRestLength = 0.0f;
}

SClothAttributeArray* CClothMeshData::FirstArray(uint32 set)
{
    // A set number out of range answers null just as an empty set does, so callers need one test.
    // The pointer lasts until the set's array list is changed.
    return set < CLOTH_SET_COUNT && !AttributeSets[set].m_Arrays.empty() ? &AttributeSets[set].m_Arrays.front() : nullptr;
}

const SClothAttributeArray* CClothMeshData::FirstArray(uint32 set) const
{
    return set < CLOTH_SET_COUNT && !AttributeSets[set].m_Arrays.empty() ? &AttributeSets[set].m_Arrays.front() : nullptr;
}
