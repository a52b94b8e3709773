#pragma once
// The moving state of one simulated cloth: one particle per welded vertex of
// the shared cloth mesh, integrated with Verlet steps, held together by
// distance constraints, tethered to its pinned particles, pushed out of
// collision primitives, and shaded with normals and tangent frames that every
// step packs into two vertex streams. A plain value without virtual
// operations; the cloth manager's pool makes and frees it.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/cloth/ClothMeshData.h"
#include "render/collision/CollisionPrimitives.h"

#include <vector>

class CClothMesh;
class CRenderEngine;
class CVertexBuffer;

class CClothSimulation
{
public:
    static constexpr uint32 kPositionStreamStale = 0x1;
    static constexpr uint32 kTangentStreamStale = 0x2;
    // Set by the manager when a shared simulation is left with one user.
    static constexpr uint32 kSingleUser = 0x4;
    static constexpr uint32 kBoundsStale = 0x8;
    static constexpr uint32 kPinRamp = 0x10;
    // Set by the renderer for the frame; the step clears it.
    static constexpr uint32 kListed = 0x20;
    static constexpr uint32 kInitialised = 0x40;
    static constexpr int32 kMaxLevel = 10;
    static constexpr float kFarAway = 3.4028235e38f;

    using FloatArray = std::vector<float, SAligned16Allocator<float>>;

    struct SLevelBuffer
    {
        // Four floats a vertex.
        FloatArray Corrections;
        // Three floats a particle triangle; the tangent arrays are made on first use.
        std::vector<float> FaceNormals;
        std::vector<float> FaceTangents;
        std::vector<float> FaceBinormals;
    };
    struct SLineSegment
    {
        float m_From[4];
        float m_To[4];
    };

    CClothSimulation();
    ~CClothSimulation() { Release(); }
    // Owns its vertex buffers: not copied.
    CClothSimulation(const CClothSimulation&) = delete;
    CClothSimulation& operator=(const CClothSimulation&) = delete;

    // The first step of a loaded mesh: 0 without a mesh, before it loaded,
    // or when level 0 cannot be prepared.
    int32 Initialise();
    // Prepares the buffers of levels 0 to min(level, 10) as far as the mesh
    // built them; 1 whatever was reached.
    int32 EnsureLevelBuffers(int32 level);
    // One step of seconds; the result is that of packing the tangent stream.
    int32 Step(float seconds);
    // The inverse of the cloth's world matrix, only while fewer than two
    // render objects share the simulation.
    void SetWorldMatrix(const D3DXMATRIX& world);
    void SetTearThreshold(uint8 threshold);
    int32 UploadPositionStream();
    int32 UploadTangentStream();
    // The end points of the mesh's line pairs of every level up to the current one.
    int32 BuildLineSegments();
    // Frees everything and restores the defaults; 1.
    int32 Release();
    uint32 GetMemoryUsage() const;

    // trunc(3 x 1.3^level - 1), at least 2; the power by repeated
    // single-precision multiplication.
    static int32 ClothIterationCount(int32 level);
    // The particles' collision radius: half the longest rest length, at most
    // 0.25 / 1.3^(level - 1).
    static float CollisionRadius(float longestRestLength, int32 level);
    // A component of -1..1 as a byte; x, y, z in bits 16-23, 8-15, 0-7.
    static uint32 PackVector(const float* v);

    // The mesh level the simulation reads: min(Level, 10, the mesh's last built one).
    const CClothMeshData* CurrentLevel() const;
    uint32 PreparedVertexCount() const { return m_VertexCapacity; }

    CRenderEngine* Engine = nullptr;
    CClothMesh* Mesh = nullptr;
    uint32 UserCount = 0;
    uint32 Flags = 0;
    float BoundsMin[3] = {0.0f, 0.0f, 0.0f};
    float BoundsMax[3] = {0.0f, 0.0f, 0.0f};
    D3DXMATRIX WorldToLocal;
    D3DXMATRIX PinTransform;
    int32 PreviousLevel = 0;
    int32 Level = 0;
    uint8 TearThreshold = 0;
    float LastCorrection = 0.0f;
    SCollisionTransform Transform;
    std::vector<CCollisionObjectBase*> Colliders;
    float Wind[3] = {0.0f, 0.0f, 0.0f};
    float Gravity[3] = {0.0f, 0.0f, 0.0f};
    std::vector<float> PinWeights;
    FloatArray Positions;
    FloatArray PreviousPositions;
    FloatArray Normals;
    std::vector<float> Tangents;
    std::vector<float> Binormals;
    // 16 bytes a render vertex: position and packed normal.
    std::vector<uint8> PositionStreamData;
    // 8 bytes a render vertex: packed tangent and binormal.
    std::vector<uint8> TangentStreamData;
    std::vector<SLevelBuffer> LevelBuffers;
    CVertexBuffer* PositionStream = nullptr;
    CVertexBuffer* TangentStream = nullptr;
    std::vector<SLineSegment> LineSegments;

private:
    void Defaults();
    void Refine(int32 level);
    void ResetToRestPose(const CClothMeshData& level);
    void ComputeNormals(const CClothMeshData& level, SLevelBuffer& buffer);
    void ComputeBounds(const CClothMeshData& level);
    void RampPinWeights(const CClothMeshData& level);
    void Integrate(const CClothMeshData& level, float seconds);
    void ApplyTethers(const CClothMeshData& level);
    void SolveConstraints(const CClothMeshData& level, SLevelBuffer& buffer);
    void ApplyPins(const CClothMeshData& level);
    void Collide(const CClothMeshData& level);
    void ComputeTangents(const CClothMeshData& level, SLevelBuffer& buffer);
    void PackPositionStream(const CClothMeshData& level);
    int32 PackTangentStream(const CClothMeshData& level);
    int32 Upload(CVertexBuffer*& stream, const std::vector<uint8>& data, uint32 stride, uint32 staleFlag);

    // The vertex count the per-vertex arrays hold (the largest prepared level's).
    uint32 m_VertexCapacity = 0;
};
