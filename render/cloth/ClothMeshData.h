#pragma once
// One resolution level of a cloth mesh: the render vertices with their
// attribute sets, the triangles and lines, and what the simulation derives
// from them (edges, constraints, the weld map, anchors, pinned particles).
// Records come from the cloth manager's pool and are cleared before they go
// back, so a record taken from the pool is always empty.

#include "platform/PlatformTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The attribute sets, numbered as the record keeps them.
enum EClothAttributeSet : uint32
{
    CLOTH_SET_POSITION = 0,
    CLOTH_SET_VERTEX_FLAGS = 1,
    CLOTH_SET_ANCHOR_INDEX = 2,
    CLOTH_SET_ANCHOR_DISTANCE = 3,
    CLOTH_SET_LEVEL_WEIGHT = 4,
    CLOTH_SET_COLOUR = 5,
    CLOTH_SET_TEXCOORD = 6,
    CLOTH_SET_COUNT = 7
};

// Bits of a vertex's flag word.
constexpr uint32 kClothPinned = 0x1;
constexpr uint32 kClothStitchTarget = 0x2;
constexpr uint32 kClothStitchSource = 0x4;
constexpr uint32 kClothGroupShift = 3;
constexpr uint32 kClothGroupMask = 0xF << kClothGroupShift;
constexpr uint32 kClothTearShift = 7;
constexpr uint32 kClothTearMask = 0xFF << kClothTearShift;

// One array of per-vertex elements.
struct SClothAttributeArray
{
    uint32 m_Set = 0;
    uint32 m_Slot = 0;
    uint32 m_ElementSize = 0;
    std::vector<uint8> m_Data;
};

struct SClothAttributeSet
{
    uint32 m_Set = 0;
    std::vector<SClothAttributeArray> m_Arrays;
};

// Floats on 16-byte boundaries, for the simulation's four-wide loops.
template <class T>
struct SAligned16Allocator
{
    using value_type = T;
    SAligned16Allocator() = default;
    template <class U>
    SAligned16Allocator(const SAligned16Allocator<U>&) noexcept
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(16))); }
    void deallocate(T* items, size_t) noexcept { ::operator delete(items, std::align_val_t(16)); }
    template <class U>
    bool operator==(const SAligned16Allocator<U>&) const noexcept
    {
        return true;
    }
};

struct SClothMidpoint
{
    int32 m_ParentA = 0;
    int32 m_ParentB = 0;
    int32 m_Child = 0;
};

class CClothMeshData
{
public:
    CClothMeshData();
    ~CClothMeshData() { Clear(); }
    CClothMeshData(const CClothMeshData&) = delete;
    CClothMeshData& operator=(const CClothMeshData&) = delete;

    // Frees every array, empties every list, zeroes counts, offsets and the
    // largest rest length; the sets keep their numbers.
    void Clear();

    // The first array of a set; null when the set has none.
    SClothAttributeArray* FirstArray(uint32 set);
    const SClothAttributeArray* FirstArray(uint32 set) const;

    // The steps that prepare a level; each answers 1 on success. A step
    // refuses a level whose arrays are shorter than VertexCount elements or
    // whose indices reach past it, instead of reading past an array.
    int32 BuildEdges();
    int32 Stitch();
    // removed: one entry per vertex, true for those that go.
    int32 CompactVertices(const std::vector<bool>& removed);
    int32 BuildWeldMap();
    int32 BuildParticleTriangles();
    int32 BuildConstraints();
    int32 BuildEdgeKinds();
    int32 BuildRestVectors();
    int32 BuildRestLengths();
    int32 BuildAnchors();
    int32 BuildLevelWeights();
    int32 BuildPinnedList();

    uint32 VertexCount = 0;
    uint32 TriangleIndexCount = 0;
    uint32 LineIndexCount = 0;
    SClothAttributeSet AttributeSets[CLOTH_SET_COUNT];
    std::vector<int32> Lines;
    std::vector<std::array<float, 3>> ConstraintRestVectors;
    std::vector<float, SAligned16Allocator<float>> RestLengthsSquared;
    uint32 ParentVertexCount = 0;
    int32 TriangleIndexOffset = 0;
    int32 LineIndexOffset = 0;
    uint32 EdgeCount = 0;
    std::vector<int32> Triangles;
    std::vector<std::pair<int32, int32>> Edges;
    std::vector<int32> EdgeKinds;
    uint32 ConstraintCount = 0;
    std::vector<int32> ParticleTriangles;
    std::vector<std::pair<int32, int32>> Constraints;
    std::vector<int32> WeldMap;
    int32 MidpointCount = 0;
    std::vector<SClothMidpoint> Midpoints;
    std::vector<int32> PinnedParticles;
    float MaxRestLength = 0.0f;
};
