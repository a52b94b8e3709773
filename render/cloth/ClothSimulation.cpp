/*
 * Moves one cloth a step at a time and turns the result into vertex data. Initialise prepares
 * level 0 and runs a step of zero seconds; after that Step takes the particles through
 * integration, tethers, constraints, pins and colliders, rebuilds normals and tangents, and packs
 * two byte streams for the upload methods. The stages share Positions, PreviousPositions, Normals
 * and PinWeights, indexed by particle, while the streams are indexed by render vertex and reach a
 * particle through WeldMap. EnsureLevelBuffers must prepare a level before Step can run on it, and
 * LastCorrection carries the solver's outcome into the next step.
 */
#include "render/cloth/ClothSimulation.h"

#include "render/cloth/ClothMesh.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Compared with LastCorrection, the sum of the constraint factors divided by the vertex count. One
// factor is at most 0.25 in size, so passing 0.4 takes more than 1.6 badly stretched or squashed
// constraints a vertex.
constexpr float kDivergence = 0.4f;
// A tether acts beyond 1.2 times its stored distance: with a distance of 10, a particle may drift
// 12 away before it is pulled back.
constexpr float kTetherSlack = 1.2f;
// Start value of the normal sums. A particle that no triangle touches ends with about (0.577,
// 0.577, 0.577) instead of a zero normal.
constexpr float kNormalSeed = 0.00001f;
constexpr uint32 kPositionStride = 16;
constexpr uint32 kTangentStride = 8;

CBufferManager* BuffersOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// The level's first array of a set when it holds count elements of at least size bytes.
const SClothAttributeArray* ArrayOf(const CClothMeshData& level, uint32 set, uint32 size)
{
    const SClothAttributeArray* array = level.FirstArray(set);
    // The data must cover all vertices at the array's own stride, which may be larger than size,
    // so ElementOf can index by vertex without a check of its own.
    if (!array || array->m_ElementSize < size || array->m_Data.size() < size_t(level.VertexCount) * array->m_ElementSize)
        return nullptr;
    return array;
}

// Copies bytes instead of casting the pointer, as the raw data promises no alignment for T. The
// offset plus sizeof(T) must stay within the size that was asked of ArrayOf.
template <class T>
T ElementOf(const SClothAttributeArray& array, uint32 v, uint32 offset = 0)
{
    T value {};
    std::memcpy(&value, array.m_Data.data() + size_t(v) * array.m_ElementSize + offset, sizeof(T));
    return value;
}

D3DXVECTOR3 RestPosition(const SClothAttributeArray& positions, uint32 v)
{
    return D3DXVECTOR3(ElementOf<float>(positions, v, 0), ElementOf<float>(positions, v, 4),
                       ElementOf<float>(positions, v, 8));
}

D3DXVECTOR3 Load3(const float* p) { return D3DXVECTOR3(p[0], p[1], p[2]); }
void Store3(float* p, const D3DXVECTOR3& v)
{
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// A zero vector stays zero.
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}
// The rotation part of a row-vector matrix applied to v.
D3DXVECTOR3 Rotate(const float* v, const D3DXMATRIX& m)
{
    return D3DXVECTOR3(v[0] * m._11 + v[1] * m._21 + v[2] * m._31, v[0] * m._12 + v[1] * m._22 + v[2] * m._32,
                       v[0] * m._13 + v[1] * m._23 + v[2] * m._33);
}
// Adds the translation row and does not divide by w, so the matrix has to be affine.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    return D3DXVECTOR3(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                       p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}
uint32 TriangleCount(const CClothMeshData& level)
{
    return uint32(level.ParticleTriangles.size() / 3);
}
// A triangle whose particles lie outside the level is left out.
bool Inside(const CClothMeshData& level, uint32 triangle)
{
    for (uint32 corner = 0; corner < 3; ++corner) {
        const int32 v = level.ParticleTriangles[triangle * 3 + corner];
        if (v < 0 || uint32(v) >= level.VertexCount)
            return false;
    }
    return true;
}
// The weld map needs one entry for each render vertex, and each entry must name a particle of the
// level. The packing and bounds loops index Positions with the entries unchecked and rely on this
// test.
bool WeldsInside(const CClothMeshData& level)
{
    if (level.WeldMap.size() < level.VertexCount)
        return false;
    for (uint32 r = 0; r < level.VertexCount; ++r)
        if (level.WeldMap[r] < 0 || uint32(level.WeldMap[r]) >= level.VertexCount)
            return false;
    return true;
}
} // namespace

CClothSimulation::CClothSimulation()
{
    Defaults();
}

// Resets the plain members only; the arrays and vertex buffers are left to Release. The capacity
// becomes 0 here, so the arrays have to be empty whenever this runs.
void CClothSimulation::Defaults()
{
    Engine = nullptr;
    Mesh = nullptr;
    UserCount = 0;
    Flags = 0;
    std::fill(std::begin(BoundsMin), std::end(BoundsMin), 0.0f);
    std::fill(std::begin(BoundsMax), std::end(BoundsMax), 0.0f);
    D3DXMatrixIdentity(&WorldToLocal);
    D3DXMatrixIdentity(&PinTransform);
    PreviousLevel = 0;
    Level = 0;
    TearThreshold = 0;
    LastCorrection = 0.0f;
    Transform = SCollisionTransform();
    std::fill(std::begin(Wind), std::end(Wind), 0.0f);
    std::fill(std::begin(Gravity), std::end(Gravity), 0.0f);
    m_VertexCapacity = 0;
}

// Finer levels get more solver passes: level 0 gives 3 - 1 = 2, level 3 gives 3 x 2.197 - 1 =
// 5.59, cut to 5. Negative levels divide by the power and end at the minimum of 2.
int32 CClothSimulation::ClothIterationCount(int32 level)
{
    float power = 1.0f;
    for (int32 i = 0; i < std::abs(level); ++i)
        power *= 1.3f;
    if (level < 0)
        power = 1.0f / power;
    return std::max(2, int32(3.0f * power - 1.0f));
}

float CClothSimulation::CollisionRadius(float longestRestLength, int32 level)
{
    float power = 1.0f;
    for (int32 i = 0; i < std::abs(level - 1); ++i)
        power *= 1.3f;
    // Below level 1 the exponent is negative, so the cap grows: 0.325 at level 0, 0.25 at level 1,
    // about 0.148 at level 3. A longest rest length of 0.4 therefore gives 0.2 at level 0 but
    // 0.148 at level 3.
    const float cap = level - 1 < 0 ? 0.25f * power : 0.25f / power;
    return std::min(0.5f * longestRestLength, cap);
}

uint32 CClothSimulation::PackVector(const float* v)
{
    auto byte = [](float c) {
        // A non-finite component packs as 0.
        const float clamped = std::isfinite(c) ? std::clamp(c, -1.0f, 1.0f) : 0.0f;
        // Maps -1 to 0 and 1 to 255; 0 becomes 127.5 and is cut to 127. The vector (0, 0, 1) packs
        // as 0x7F7FFF.
        return uint32((clamped * 0.5f + 0.5f) * 255.0f);
    };
    return (byte(v[0]) << 16) | (byte(v[1]) << 8) | byte(v[2]);
}

const CClothMeshData* CClothSimulation::CurrentLevel() const
{
    if (!Mesh)
        return nullptr;
    // A negative Level reads level 0. Level itself is not changed here; Step is what writes a
    // clamped value back.
    const int32 level = std::min({std::max(Level, 0), kMaxLevel, int32(Mesh->GetMaxLevel())});
    const CClothMeshData* data = Mesh->GetLevel(uint32(level));
    // A level the arrays were not prepared for is not read.
    return data && data->VertexCount <= m_VertexCapacity ? data : nullptr;
}

int32 CClothSimulation::EnsureLevelBuffers(int32 level)
{
    // Level k needs k + 1 buffers: level 10 or above asks for 11, a negative level for 1. If that
    // many exist, nothing is touched, not even the stale flags.
    const size_t wanted = size_t(std::clamp(level + 1, 1, kMaxLevel + 1));
    if (LevelBuffers.size() >= wanted)
        return 1;
    // Levels are added from coarse to fine without gaps, so the index in LevelBuffers is the mesh
    // level. The first level the mesh cannot supply ends the loop.
    while (Mesh && LevelBuffers.size() < wanted) {
        const uint32 k = uint32(LevelBuffers.size());
        if (k > Mesh->GetMaxLevel())
            break;
        const CClothMeshData* data = Mesh->GetLevel(k);
        if (!data)
            break;
        SLevelBuffer buffer;
        buffer.Corrections.assign(size_t(data->VertexCount) * 4, 0.0f);
        buffer.FaceNormals.assign(size_t(TriangleCount(*data)) * 3, 0.0f);
        LevelBuffers.push_back(std::move(buffer));
        // Finer levels extend the coarser ones: their first vertices stay.
        m_VertexCapacity = std::max(m_VertexCapacity, data->VertexCount);
        // Resizing keeps the particles already simulated. The new ones are zero until Refine
        // places them between their parents.
        PinWeights.resize(m_VertexCapacity, 0.0f);
        Positions.resize(size_t(m_VertexCapacity) * 4, 0.0f);
        PreviousPositions.resize(size_t(m_VertexCapacity) * 4, 0.0f);
        Normals.resize(size_t(m_VertexCapacity) * 4, 0.0f);
        // The tangents and packed streams are emptied because their old size no longer fits.
        // ComputeTangents and the packers size them again in the next step, and Upload returns 0
        // until then.
        Tangents = {};
        Binormals = {};
        PositionStreamData = {};
        TangentStreamData = {};
    }
    // Makes the next upload of each stream create a new vertex buffer. This also happens when the
    // loop stopped without adding a level.
    Flags |= kPositionStreamStale | kTangentStreamStale;
    return 1;
}

int32 CClothSimulation::Initialise()
{
    if (!Mesh || !Mesh->Loaded)
        return 0;
    EnsureLevelBuffers(0);
    // EnsureLevelBuffers returns 1 even when it prepared nothing, so success is judged by whether
    // a buffer exists.
    const CClothMeshData* level = LevelBuffers.empty() ? nullptr : Mesh->GetLevel(0);
    const SClothAttributeArray* rest = level ? ArrayOf(*level, CLOTH_SET_POSITION, 12) : nullptr;
    const SClothAttributeArray* flags = level ? ArrayOf(*level, CLOTH_SET_VERTEX_FLAGS, 4) : nullptr;
    if (!level || !rest || !flags)
        return 0;
    for (uint32 v = 0; v < level->VertexCount; ++v) {
        // Pinned particles start fully held and the others fully free; values in between come from
        // Refine and RampPinWeights.
        PinWeights[v] = (ElementOf<uint32>(*flags, v) & kClothPinned) ? 1.0f : 0.0f;
        const D3DXVECTOR3 p = RestPosition(*rest, v);
        for (FloatArray* array : {&Positions, &PreviousPositions}) {
            // Equal current and previous positions mean zero velocity. They are the untransformed
            // rest positions; PinTransform first acts through ApplyPins in the step below.
            Store3(array->data() + size_t(v) * 4, p);
            (*array)[size_t(v) * 4 + 3] = 0.0f;
        }
    }
    Level = 0;
    PreviousLevel = 0;
    std::fill(Normals.begin(), Normals.end(), 0.0f);
    // Integrate reads the normals for the wind, so they must exist before the first step.
    ComputeNormals(*level, LevelBuffers[0]);
    Flags |= kPinRamp | kBoundsStale;
    // Measured before the step, so the box describes the rest positions.
    ComputeBounds(*level);
    // With zero seconds gravity and wind add nothing, but tethers, constraints, pins and colliders
    // still act and the streams get their first contents.
    Step(0.0f);
    Flags |= kInitialised;
    return 1;
}

// Fills one level from the level below it. The parents must already hold current values, which is
// why Step calls this in ascending order.
void CClothSimulation::Refine(int32 level)
{
    const CClothMeshData* data = Mesh ? Mesh->GetLevel(uint32(level)) : nullptr;
    if (!data)
        return;
    for (const SClothMidpoint& m : data->Midpoints) {
        // A negative index turns into a huge unsigned one, so the single comparison below rejects
        // it too.
        const uint32 a = uint32(m.m_ParentA), b = uint32(m.m_ParentB), child = uint32(m.m_Child);
        if (a >= m_VertexCapacity || b >= m_VertexCapacity || child >= m_VertexCapacity)
            continue;
        // A child between a pinned and a free parent is half held: (1 + 0) / 2 = 0.5.
        PinWeights[child] = (PinWeights[a] + PinWeights[b]) / 2.0f;
        for (uint32 c = 0; c < 4; ++c) {
            const float mid = (Positions[a * 4 + c] + Positions[b * 4 + c]) / 2.0f;
            Positions[child * 4 + c] = mid;
            // The child starts without velocity, even if its parents are moving.
            PreviousPositions[child * 4 + c] = mid;
        }
    }
}

// Puts the particles at the rest pose as moved by PinTransform, where the pins expect them.
// Writing both position arrays also removes the velocity that built up; without rest data the
// positions stay as they are.
void CClothSimulation::ResetToRestPose(const CClothMeshData& level)
{
    const SClothAttributeArray* rest = ArrayOf(level, CLOTH_SET_POSITION, 12);
    if (!rest)
        return;
    for (uint32 v = 0; v < level.VertexCount; ++v) {
        const D3DXVECTOR3 p = TransformPoint(RestPosition(*rest, v), PinTransform);
        Store3(Positions.data() + size_t(v) * 4, p);
        Store3(PreviousPositions.data() + size_t(v) * 4, p);
    }
}

// Uses one unit normal per triangle, so a small triangle counts as much as a large one in a
// particle's sum. Step needs this both before Integrate, after a reset or refinement, and after
// the last movement.
void CClothSimulation::ComputeNormals(const CClothMeshData& level, SLevelBuffer& buffer)
{
    const uint32 triangles = TriangleCount(level);
    buffer.FaceNormals.resize(size_t(triangles) * 3, 0.0f);
    const std::vector<int32>& t = level.ParticleTriangles;
    for (uint32 i = 0; i < triangles; ++i) {
        if (!Inside(level, i))
            continue;
        const D3DXVECTOR3 p0 = Load3(Positions.data() + size_t(t[i * 3]) * 4);
        const D3DXVECTOR3 p1 = Load3(Positions.data() + size_t(t[i * 3 + 1]) * 4);
        const D3DXVECTOR3 p2 = Load3(Positions.data() + size_t(t[i * 3 + 2]) * 4);
        // For corners (0,0,0), (1,0,0), (0,1,0) this gives (0,0,1). A triangle without area yields
        // zero and adds nothing to its particles.
        Store3(buffer.FaceNormals.data() + size_t(i) * 3, Normalised(Cross(p2 - p0, p2 - p1)));
    }
    for (uint32 v = 0; v < level.VertexCount; ++v)
        for (uint32 c = 0; c < 3; ++c)
            Normals[size_t(v) * 4 + c] = kNormalSeed;
    // The condition tests Inside again, because a skipped triangle may still hold an older face
    // normal that must not be added.
    for (uint32 i = 0; i < triangles; ++i)
        for (uint32 corner = 0; Inside(level, i) && corner < 3; ++corner)
            for (uint32 c = 0; c < 3; ++c)
                Normals[size_t(t[i * 3 + corner]) * 4 + c] += buffer.FaceNormals[size_t(i) * 3 + c];
    for (uint32 v = 0; v < level.VertexCount; ++v)
        Store3(Normals.data() + size_t(v) * 4, Normalised(Load3(Normals.data() + size_t(v) * 4)));
}

void CClothSimulation::ComputeBounds(const CClothMeshData& level)
{
    // Works once per request: without the flag the old box stands, and the flag is cleared even
    // when the level gives no usable vertices.
    if (!(Flags & kBoundsStale))
        return;
    Flags &= ~kBoundsStale;
    if (level.VertexCount == 0 || !WeldsInside(level)) {
        std::fill(std::begin(BoundsMin), std::end(BoundsMin), 0.0f);
        std::fill(std::begin(BoundsMax), std::end(BoundsMax), 0.0f);
        return;
    }
    // The box starts inside out, so the first vertex sets both its minimum and its maximum.
    std::fill(std::begin(BoundsMin), std::end(BoundsMin), kFarAway);
    std::fill(std::begin(BoundsMax), std::end(BoundsMax), -kFarAway);
    for (uint32 r = 0; r < level.VertexCount; ++r) {
        const float* p = Positions.data() + size_t(level.WeldMap[r]) * 4;
        for (uint32 c = 0; c < 3; ++c) {
            BoundsMin[c] = std::min(BoundsMin[c], p[c]);
            BoundsMax[c] = std::max(BoundsMax[c], p[c]);
        }
    }
}

// Lets pins tear off or take hold gradually. It does nothing until the flag is raised by
// Initialise, by a changed tear threshold, or by its own last run.
void CClothSimulation::RampPinWeights(const CClothMeshData& level)
{
    if (!(Flags & kPinRamp))
        return;
    // Cleared first and raised again below while some pin is still under full weight, so the ramp
    // ends by itself.
    Flags &= ~kPinRamp;
    const SClothAttributeArray* flags = ArrayOf(level, CLOTH_SET_VERTEX_FLAGS, 4);
    if (!flags)
        return;
    for (const int32 v : level.PinnedParticles) {
        if (uint32(v) >= level.VertexCount)
            continue;
        const uint32 tear = (ElementOf<uint32>(*flags, uint32(v)) & kClothTearMask) >> kClothTearShift;
        float& weight = PinWeights[size_t(v)];
        // A pin whose tear value lies below the threshold lets go at once: value 3 is released at
        // threshold 5. It does not keep the ramp running.
        if (tear < TearThreshold) {
            weight = 0.0f;
            continue;
        }
        // From 0 the weight goes 0.001, 0.00201, 0.00303 and so on, reaching 1 after about 240
        // steps. The growth is per step and does not depend on the step's seconds.
        weight = std::min(1.0f, weight * 1.01f + 0.001f);
        if (weight < 1.0f)
            Flags |= kPinRamp;
    }
}

void CClothSimulation::Integrate(const CClothMeshData& level, float seconds)
{
    // The particles live in the cloth's own space while these two vectors are given in world
    // space, so both are rotated first. Translation must not affect a direction, hence Rotate.
    const D3DXVECTOR3 gravity = Rotate(Gravity, WorldToLocal) * seconds;
    const D3DXVECTOR3 wind = Rotate(Wind, WorldToLocal) * seconds;
    for (uint32 v = 0; v < level.VertexCount; ++v) {
        float* p = Positions.data() + size_t(v) * 4;
        float* previous = PreviousPositions.data() + size_t(v) * 4;
        const D3DXVECTOR3 n = Load3(Normals.data() + size_t(v) * 4);
        // The wind pushes only along the normal: with normal (0,0,1), wind (3,0,2) acts as
        // (0,0,2). The normal's sign cancels out. A particle of weight 1 gets no push but keeps
        // its velocity until ApplyPins places it.
        const D3DXVECTOR3 push = (gravity + n * Dot(n, wind)) * (1.0f - PinWeights[v]);
        for (uint32 c = 0; c < 3; ++c) {
            // The last movement is repeated and the push added: at 5, coming from 4, with a push
            // of 0.5, the particle goes to 6.5. The old position has to be saved before it is
            // overwritten.
            const float next = p[c] + (p[c] - previous[c]) + (&push.x)[c];
            previous[c] = p[c];
            p[c] = next;
        }
    }
}

void CClothSimulation::ApplyTethers(const CClothMeshData& level)
{
    const SClothAttributeArray* anchors = ArrayOf(level, CLOTH_SET_ANCHOR_INDEX, 4);
    const SClothAttributeArray* distances = ArrayOf(level, CLOTH_SET_ANCHOR_DISTANCE, 4);
    if (!anchors || !distances)
        return;
    for (uint32 v = 0; v < level.VertexCount; ++v) {
        const int32 anchor = ElementOf<int32>(*anchors, v);
        const float distance = ElementOf<float>(*distances, v);
        // Skips a particle without an anchor, one anchored to itself, and a distance that is
        // unlimited. The negated comparison also catches NaN.
        if (anchor < 0 || uint32(anchor) >= level.VertexCount || uint32(anchor) == v || !(distance < kFarAway))
            continue;
        float* p = Positions.data() + size_t(v) * 4;
        const D3DXVECTOR3 toAnchor = Load3(Positions.data() + size_t(anchor) * 4) - Load3(p);
        const float length = std::sqrt(Dot(toAnchor, toAnchor));
        // With a distance of 10 and a length of 15 the excess is 3, so the particle moves 3/15 of
        // the way and ends 12 from its anchor. PreviousPositions stays, so the pull also counts as
        // velocity in the next step.
        const float excess = length - kTetherSlack * distance;
        if (excess > 0.0f)
            Store3(p, Load3(p) + toAnchor * (excess / length));
    }
}

// Pulls the two ends of each constraint toward its rest length, over a number of passes set by the
// level. Pin weights play no part here, so pinned particles drift too and ApplyPins must follow.
void CClothSimulation::SolveConstraints(const CClothMeshData& level, SLevelBuffer& buffer)
{
    // The shortest of the three counts limits the loop, so each constraint read has both its pair
    // and its rest length.
    const uint32 count = std::min<uint32>({level.ConstraintCount, uint32(level.Constraints.size()),
                                           uint32(level.RestLengthsSquared.size())});
    const int32 passes = ClothIterationCount(Level);
    buffer.Corrections.resize(size_t(level.VertexCount) * 4, 0.0f);
    for (int32 pass = 0; pass < passes; ++pass) {
        std::fill(buffer.Corrections.begin(), buffer.Corrections.begin() + size_t(level.VertexCount) * 4, 0.0f);
        // Restarted in each pass, so what remains for Step to judge is the last pass alone.
        LastCorrection = 0.0f;
        // Accumulated, then applied once: the order of the constraints does not matter.
        for (uint32 i = 0; i < count; ++i) {
            const uint32 a = uint32(level.Constraints[i].first), b = uint32(level.Constraints[i].second);
            if (a >= level.VertexCount || b >= level.VertexCount)
                continue;
            const float r2 = level.RestLengthsSquared[i];
            const D3DXVECTOR3 d = Load3(Positions.data() + size_t(b) * 4) - Load3(Positions.data() + size_t(a) * 4);
            // Zero at rest length, positive when stretched, negative when squashed, and found
            // without a square root. With rest length 1 and a distance of 2 it is (0.5 - 1/5) x
            // 0.5 = 0.15; each end moves 0.3 and the distance falls to 1.4.
            const float f = (0.5f - r2 / (Dot(d, d) + r2)) * 0.5f;
            for (uint32 c = 0; c < 3; ++c) {
                buffer.Corrections[size_t(a) * 4 + c] += f * (&d.x)[c];
                buffer.Corrections[size_t(b) * 4 + c] -= f * (&d.x)[c];
            }
            LastCorrection += std::fabs(f);
        }
        if (level.VertexCount > 0)
            LastCorrection /= float(level.VertexCount);
        // The fourth float is added as well, but its correction stays 0.
        if (count > 0)
            for (size_t i = 0; i < size_t(level.VertexCount) * 4; ++i)
                Positions[i] += buffer.Corrections[i];
    }
}

void CClothSimulation::ApplyPins(const CClothMeshData& level)
{
    const SClothAttributeArray* rest = ArrayOf(level, CLOTH_SET_POSITION, 12);
    if (!rest)
        return;
    for (const int32 v : level.PinnedParticles) {
        if (uint32(v) >= level.VertexCount)
            continue;
        float* p = Positions.data() + size_t(v) * 4;
        const D3DXVECTOR3 target = TransformPoint(RestPosition(*rest, uint32(v)), PinTransform);
        // Moves the particle by its weight's share of the way: 4 units off at weight 0.25 moves it
        // 1 unit, and weight 1 puts it on the target.
        Store3(p, Load3(p) + (target - Load3(p)) * PinWeights[size_t(v)]);
    }
}

void CClothSimulation::Collide(const CClothMeshData& level)
{
    if (Positions.empty())
        return;
    // Finer levels have closer particles, so the radius follows both the level's longest rest
    // length and the level number.
    const float radius = CollisionRadius(level.MaxRestLength, Level);
    for (const CCollisionObjectBase* collider : Colliders)
        if (collider)
            collider->Collide(Transform, Positions.data(), kPositionStride, PreviousPositions.data(), kPositionStride,
                              level.VertexCount, radius);
}

void CClothSimulation::ComputeTangents(const CClothMeshData& level, SLevelBuffer& buffer)
{
    const uint32 triangles = TriangleCount(level);
    const SClothAttributeArray* uv = ArrayOf(level, CLOTH_SET_TEXCOORD, 8);
    // Without texture coordinates Tangents stays empty if it was never filled. PackTangentStream
    // then reports 0, and so does Step.
    if (triangles == 0 || !uv)
        return;
    buffer.FaceTangents.resize(size_t(triangles) * 3, 0.0f);
    buffer.FaceBinormals.resize(size_t(triangles) * 3, 0.0f);
    const std::vector<int32>& t = level.ParticleTriangles;
    for (uint32 i = 0; i < triangles; ++i) {
        if (!Inside(level, i))
            continue;
        const uint32 v0 = uint32(t[i * 3]), v1 = uint32(t[i * 3 + 1]), v2 = uint32(t[i * 3 + 2]);
        const D3DXVECTOR3 e1 = Load3(Positions.data() + size_t(v1) * 4) - Load3(Positions.data() + size_t(v0) * 4);
        const D3DXVECTOR3 e2 = Load3(Positions.data() + size_t(v2) * 4) - Load3(Positions.data() + size_t(v0) * 4);
        const float s0 = ElementOf<float>(*uv, v0), t0 = ElementOf<float>(*uv, v0, 4);
        const float s1 = ElementOf<float>(*uv, v1) - s0, t1 = ElementOf<float>(*uv, v1, 4) - t0;
        const float s2 = ElementOf<float>(*uv, v2) - s0, t2 = ElementOf<float>(*uv, v2, 4) - t0;
        // Twice the signed area of the triangle in texture space; negative for mirrored
        // coordinates, and dividing by it keeps the directions right for those.
        const float det = t2 * s1 - s2 * t1;
        D3DXVECTOR3 tangent(0.0f, 0.0f, 0.0f), binormal(0.0f, 0.0f, 0.0f);
        // Texture coordinates spanning no area give no direction (and must not divide by zero).
        if (det != 0.0f && std::isfinite(det)) {
            // Solves e1 = s1 T + t1 B and e2 = s2 T + t2 B for the two directions. Edges (1,0,0)
            // and (0,1,0) with coordinates (1,0) and (0,1) give exactly those edges as tangent and
            // binormal.
            tangent = Normalised((e1 * t2 - e2 * t1) / det);
            binormal = Normalised((e1 * s2 - e2 * s1) / -det);
        }
        // Stored even when zero, so that a direction from an earlier step is not summed again.
        Store3(buffer.FaceTangents.data() + size_t(i) * 3, tangent);
        Store3(buffer.FaceBinormals.data() + size_t(i) * 3, binormal);
    }
    // Zeroes the sums and restores the size after EnsureLevelBuffers emptied the arrays.
    Tangents.assign(size_t(m_VertexCapacity) * 3, 0.0f);
    Binormals.assign(size_t(m_VertexCapacity) * 3, 0.0f);
    for (uint32 i = 0; i < triangles; ++i)
        for (uint32 corner = 0; Inside(level, i) && corner < 3; ++corner)
            for (uint32 c = 0; c < 3; ++c) {
                Tangents[size_t(t[i * 3 + corner]) * 3 + c] += buffer.FaceTangents[size_t(i) * 3 + c];
                Binormals[size_t(t[i * 3 + corner]) * 3 + c] += buffer.FaceBinormals[size_t(i) * 3 + c];
            }
    for (uint32 v = 0; v < level.VertexCount; ++v) {
        Store3(Tangents.data() + size_t(v) * 3, Normalised(Load3(Tangents.data() + size_t(v) * 3)));
        Store3(Binormals.data() + size_t(v) * 3, Normalised(Load3(Binormals.data() + size_t(v) * 3)));
    }
}

void CClothSimulation::PackPositionStream(const CClothMeshData& level)
{
    if (Positions.empty() || Normals.empty() || level.ParticleTriangles.empty() || !WeldsInside(level))
        return;
    // Sized for the largest prepared level, though only the current level's vertices are written
    // below and later uploaded.
    PositionStreamData.resize(size_t(m_VertexCapacity) * kPositionStride);
    uint8* out = PositionStreamData.data();
    for (uint32 r = 0; r < level.VertexCount; ++r, out += kPositionStride) {
        // Render vertices welded to one particle get the same position and normal, which keeps the
        // surface closed along texture seams.
        const size_t p = size_t(level.WeldMap[r]);
        std::memcpy(out, Positions.data() + p * 4, 12);
        const uint32 normal = PackVector(Normals.data() + p * 4);
        std::memcpy(out + 12, &normal, 4);
    }
}

int32 CClothSimulation::PackTangentStream(const CClothMeshData& level)
{
    if (Tangents.empty() || Binormals.empty() || level.ParticleTriangles.empty() || !WeldsInside(level))
        return 0;
    TangentStreamData.resize(size_t(m_VertexCapacity) * kTangentStride);
    uint8* out = TangentStreamData.data();
    for (uint32 r = 0; r < level.VertexCount; ++r, out += kTangentStride) {
        const size_t p = size_t(level.WeldMap[r]);
        const uint32 tangent = PackVector(Tangents.data() + p * 3);
        const uint32 binormal = PackVector(Binormals.data() + p * 3);
        std::memcpy(out, &tangent, 4);
        std::memcpy(out + 4, &binormal, 4);
    }
    return 1;
}

int32 CClothSimulation::Step(float seconds)
{
    if (!Mesh)
        return 0;
    // 1. Finer levels start from the midpoints of their parents.
    bool refined = false;
    const int32 reachable = std::min({Level, int32(LevelBuffers.size()) - 1, int32(Mesh->GetMaxLevel())});
    // Going from level 1 to 3 refines 2 and then 3. Going down refines nothing; coming back up
    // places the finer particles anew.
    for (int32 k = PreviousLevel + 1; k <= reachable; ++k) {
        Refine(k);
        refined = true;
    }
    // 2.
    if (LevelBuffers.empty())
        return 0;
    // Level is lowered for good to what is prepared, so a caller that wants a finer level has to
    // call EnsureLevelBuffers first.
    if (Level >= int32(LevelBuffers.size()))
        Level = int32(LevelBuffers.size()) - 1;
    if (Level < 0)
        Level = 0;
    const CClothMeshData* level = CurrentLevel();
    if (!level)
        return 0;
    SLevelBuffer& buffer = LevelBuffers[size_t(Level)];
    // 3. A diverged step starts again from the rest pose.
    if (LastCorrection > kDivergence || !std::isfinite(LastCorrection)) {
        // LastCorrection still comes from the previous step here. The normals are rebuilt with the
        // positions, since Integrate would otherwise apply the wind along the old surface.
        ResetToRestPose(*level);
        std::fill(Normals.begin(), Normals.end(), 0.0f);
        ComputeNormals(*level, buffer);
    } else if (refined) {
        std::fill(Normals.begin(), Normals.end(), 0.0f);
        ComputeNormals(*level, buffer);
    }
    // The order matters: weights come before the integration that reads them, pins after the
    // solver that shifts pinned particles, colliders after everything else that moves particles,
    // and normals and tangents after the last movement and before packing.
    RampPinWeights(*level);        // 4.
    Integrate(*level, seconds);    // 5.
    ApplyTethers(*level);          // 6.
    SolveConstraints(*level, buffer); // 7.
    ApplyPins(*level);             // 8.
    Collide(*level);               // 9.
    ComputeNormals(*level, buffer);   // 10.
    ComputeTangents(*level, buffer);  // 11.
    PackPositionStream(*level);    // 12.
    const int32 result = PackTangentStream(*level); // 13.
    Flags &= ~kListed;             // 14.
    // Recorded only by a step that ran to its end, so after an early return the refinement is done
    // again.
    PreviousLevel = Level;
    return result;
}

void CClothSimulation::SetWorldMatrix(const D3DXMATRIX& world)
{
    if (UserCount >= 2)
        return;
    // A matrix that cannot be inverted leaves the identity, and gravity and wind are then used as
    // if given in the cloth's space.
    if (!D3DXMatrixInverse(&WorldToLocal, nullptr, &world))
        D3DXMatrixIdentity(&WorldToLocal);
}

void CClothSimulation::SetTearThreshold(uint8 threshold)
{
    // RampPinWeights ignores the new threshold unless the flag is up. Raising the threshold frees
    // pins; lowering it lets freed ones climb back.
    if (threshold != TearThreshold)
        Flags |= kPinRamp;
    TearThreshold = threshold;
}

int32 CClothSimulation::Upload(CVertexBuffer*& stream, const std::vector<uint8>& data, uint32 stride,
                               uint32 staleFlag)
{
    const CClothMeshData* level = CurrentLevel();
    if (data.empty() || !level)
        return 0;
    const uint32 bytes = level->VertexCount * stride;
    // The packed data may be shorter than the level needs, for instance when Level was changed
    // after the last packing.
    if (bytes == 0 || data.size() < bytes)
        return 0;
    CBufferManager* buffers = BuffersOf(Engine);
    // A buffer that is larger than needed is kept; a missing, short or stale one is replaced.
    if (!stream || uint32(stream->GetSize()) < bytes || (Flags & staleFlag)) {
        if (stream && buffers)
            buffers->DestroyVertexBuffer(stream);
        // Cleared before creating, so a failure leaves no pointer to a destroyed buffer. The stale
        // flag drops only after success, and a failed attempt is repeated by the next upload.
        stream = nullptr;
        if (!buffers)
            return 0;
        BUFFER_DESC description;
        description.Size = int32(bytes);
        description.ElementSize = int32(stride);
        description.Flags = kBufferDynamic;
        stream = buffers->CreateVertexBuffer(description, nullptr);
        if (!stream)
            return 0;
        Flags &= ~staleFlag;
    }
    void* target = stream->Lock(0, 0);
    if (!target)
        return 0;
    std::memcpy(target, data.data(), bytes);
    stream->Unlock();
    return 1;
}

int32 CClothSimulation::UploadPositionStream()
{
    return Upload(PositionStream, PositionStreamData, kPositionStride, kPositionStreamStale);
}

int32 CClothSimulation::UploadTangentStream()
{
    return Upload(TangentStream, TangentStreamData, kTangentStride, kTangentStreamStale);
}

int32 CClothSimulation::BuildLineSegments()
{
    const CClothMeshData* level = CurrentLevel();
    if (!Mesh || !level)
        return 0;
    const std::vector<int32>& lines = Mesh->GetLineIndices();
    // Starts at index 0 and not at the level's own offset, so coarser levels' lines are included:
    // offset 100 and count 60 give 160 indices, or 80 segments.
    const int64 count = int64(level->LineIndexOffset) + level->LineIndexCount;
    if (count < 0 || int64(lines.size()) < count)
        return 0;
    // Filled with zeros, which is what an end keeps when its index is out of range.
    LineSegments.assign(size_t(count / 2), SLineSegment {});
    for (size_t k = 0; k < LineSegments.size(); ++k) {
        const int32 ends[2] = {lines[2 * k], lines[2 * k + 1]};
        float* out[2] = {LineSegments[k].m_From, LineSegments[k].m_To};
        for (int32 e = 0; e < 2; ++e) {
            if (ends[e] < 0 || uint32(ends[e]) >= level->VertexCount || level->WeldMap.size() <= size_t(ends[e]))
                continue;
            const size_t p = size_t(level->WeldMap[size_t(ends[e])]);
            // Copies all four floats of the particle, matching the four of a segment end.
            std::memcpy(out[e], Positions.data() + p * 4, 16);
        }
    }
    return 1;
}

int32 CClothSimulation::Release()
{
    // Must come before Defaults, which clears the Engine that leads to the buffer manager. A
    // second call, such as the destructor's, finds null streams and has nothing to destroy.
    if (CBufferManager* buffers = BuffersOf(Engine)) {
        if (PositionStream)
            buffers->DestroyVertexBuffer(PositionStream);
        if (TangentStream)
            buffers->DestroyVertexBuffer(TangentStream);
    }
    PositionStream = nullptr;
    TangentStream = nullptr;
    PinWeights = {};
    Positions = {};
    PreviousPositions = {};
    Normals = {};
    Tangents = {};
    Binormals = {};
    PositionStreamData = {};
    TangentStreamData = {};
    // The lists keep their storage for the pool's next use.
    LevelBuffers.clear();
    // Only the pointers are dropped; the colliders are not freed here.
    Colliders.clear();
    LineSegments.clear();
    Defaults();
    return 1;
}

uint32 CClothSimulation::GetMemoryUsage() const
{
    size_t bytes = 332 + Colliders.capacity() * sizeof(CCollisionObjectBase*) +
                   LevelBuffers.capacity() * sizeof(SLevelBuffer) + LineSegments.capacity() * sizeof(SLineSegment);
    // The per-vertex arrays together: 4 for the pin weight, 3 x 16 for positions, previous
    // positions and normals, 2 x 12 for tangents and binormals, 16 + 8 for the streams. They are
    // counted in full even while some are empty.
    bytes += size_t(m_VertexCapacity) * 100;
    // For each level, 16 bytes of corrections a vertex and three face vectors of 12 bytes a
    // triangle.
    for (size_t k = 0; k < LevelBuffers.size(); ++k)
        if (const CClothMeshData* data = Mesh ? Mesh->GetLevel(uint32(k)) : nullptr)
            bytes += size_t(data->VertexCount) * 16 + size_t(TriangleCount(*data)) * 36;
    return uint32(bytes);
}
