#pragma once
// Makes the next, finer level of a cloth mesh: every edge longer than the
// maximum length is split at its midpoint, the longest first, and the new
// level's triangles, edges, weld map, constraints, lines and midpoints are
// written. One builder serves one Build call and is never shared.

#include "platform/PlatformTypes.h"

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CClothMeshData;

class ClothLevelBuilder
{
public:
    // A level stops growing here: an endless or huge edge of a damaged file
    // would otherwise be split for ever or without bound.
    static constexpr uint32 kMaxVertexCount = 65536;

    // 1 when target (empty) was filled from source; 0 also when the new
    // level would need more than kMaxVertexCount vertices.
    int32 Build(const CClothMeshData* source, CClothMeshData* target, float maxEdgeLength);

    // The source holds what a build reads, every array and index it holds
    // lies within its vertex count, and every position is finite.
    static bool IsBuildable(const CClothMeshData* source, const CClothMeshData* target);

    // The tear value of a midpoint: twice the first end's, at most 255.
    static uint32 MidpointTearValue(uint32 firstEndFlags);

private:
    using Pair = std::pair<uint32, uint32>;
    using Triangle = std::array<uint32, 3>;
    struct SEdge
    {
        uint32 m_P = 0;
        uint32 m_Q = 0;
        uint32 m_Kind = 0;
    };

    void CollectEdges();
    void SplitLongEdges();
    void SplitEdge(const SEdge& edge);
    void GrowArrays();
    void SplitTriangles(uint32 a, uint32 b, uint32 m);
    void SplitLine(uint32 a, uint32 b, uint32 m);
    void InterpolateMidpoint(uint32 a, uint32 b, uint32 m, uint32 kind);
    // Accepted when at most the maximum long, else queued.
    void AcceptOrQueue(const SEdge& edge);
    float Length(const CClothMeshData& level, uint32 p, uint32 q) const;

    void WriteTriangles();
    void WriteEdges();
    void ExtendWeldMap();
    void WriteConstraints();
    void WriteParticleTriangles();
    void WriteLines();
    void WriteMidpoints();

    const CClothMeshData* m_Source = nullptr;
    CClothMeshData* m_Target = nullptr;
    float m_MaxEdgeLength = 0.0f;
    uint32 m_VertexCapacity = 0;
    bool m_TooLarge = false;
    std::vector<SEdge> m_Accepted;
    // Equal lengths keep their order of insertion; the last one is split first.
    std::multimap<float, SEdge> m_SplitQueue;
    std::map<Pair, std::vector<Triangle>> m_Adjacency;
    std::set<Pair> m_Lines;
    std::vector<std::array<uint32, 3>> m_Splits;
    std::map<Pair, uint32> m_SplitMap;
};
