// The cloth simulation on meshes read from cloth files written in memory:
// free fall, pins torn and ramped back, the divergence reset, refinement to
// finer levels, the collision radius handed to colliders, welded twins,
// texture coordinates without area, and a cloth draped over a sphere.

#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"
#include "render/cloth/ClothSimulation.h"
#include "render/collision/CollisionPrimitives.h"
#include "tests/render/ClothTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using namespace ClothTest;

// A grid of nx x nz vertices spaced s apart in the plane y, texture
// coordinates across it; the row z = 0 is pinned when asked, with the tear value.
SClothFile Grid(int32 nx, int32 nz, float s, float y, bool pinnedRow, uint8 tear = 0, bool flatTexture = false)
{
    // Vertices are stored row by row, so vertex (i, j) has the index j * nx + i and the pinned row
    // is always the first nx vertices. Both counts must be at least 2, as the texture coordinates
    // divide by the count less one.
    SClothFile cloth;
    for (int32 j = 0; j < nz; ++j)
        for (int32 i = 0; i < nx; ++i) {
            const bool pinned = pinnedRow && j == 0;
            // The flat variant puts all texture coordinates at (0.5, 0.5), which leaves the
            // triangles without any texture area. In the byte quadruple, the third byte pins and
            // the fourth is the tear value.
            SClothVertex v {{float(i) * s, y, float(j) * s},
                            {flatTexture ? 0.5f : float(i) / float(nx - 1), flatTexture ? 0.5f : float(j) / float(nz - 1)},
                            {0, 0, uint8(pinned ? 128 : 0), uint8(pinned ? tear : 0)}};
            cloth.m_Vertices.push_back(v);
        }
    for (int32 j = 0; j + 1 < nz; ++j)
        for (int32 i = 0; i + 1 < nx; ++i) {
            // Two triangles per cell that share the edge b-c. In a grid three wide the first cell
            // has a = 0, b = 1, c = 3, d = 4 and yields 0, 1, 3 and 3, 1, 4.
            const uint32 a = uint32(j * nx + i), b = a + 1, c = a + uint32(nx), d = c + 1;
            cloth.m_Indices.insert(cloth.m_Indices.end(), {a, b, c, c, b, d});
        }
    return cloth;
}

// Level 0 comes from the file itself; levels counts the finer ones built on top, so 2 gives a mesh
// whose highest level is 2.
bool Load(CClothMesh& mesh, const SClothFile& cloth, uint32 levels = 0)
{
    const std::vector<uint8> bytes = WriteCloth(cloth);
    mesh.FileName = CZQString("test.cloth");
    if (mesh.LoadFromFile(bytes.data(), uint32(bytes.size())) != 1)
        return false;
    for (uint32 k = 0; k < levels; ++k)
        if (mesh.BuildNextLevel() != 1)
            return false;
    return true;
}

// Particles take four floats each. The pointer leads into the vector and is only good until
// Positions is resized.
const float* At(const CClothSimulation& sim, uint32 v)
{
    return sim.Positions.data() + size_t(v) * 4;
}

// Rest positions are packed as three floats, 12 bytes, unlike the 16 of the simulation; the extra
// 4 skips x.
float RestY(const CClothMesh& mesh, uint32 v)
{
    float y = 0.0f;
    std::memcpy(&y, mesh.GetLevel(0)->FirstArray(CLOTH_SET_POSITION)->m_Data.data() + size_t(v) * 12 + 4, 4);
    return y;
}

// Notes what the simulation hands it and moves nothing.
class CRecordingCollider : public CCollisionObjectBase
{
public:
    int32 GetType() const override { return kCollisionSphere; }
    // The interface makes this const, which is why the list of calls is mutable.
    int32 Collide(const SCollisionTransform&, float* positions, uint32 positionStride, float* previous,
                  uint32 previousStride, uint32 count, float particleRadius) const override
    {
        m_Calls.push_back({positions != nullptr && previous != nullptr, positionStride, previousStride, count,
                           particleRadius});
        return 1;
    }
    void GetPosition(float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }
    void GetHalfExtents(float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }

    struct SCall
    {
        bool m_Arrays;
        uint32 m_Stride;
        uint32 m_PreviousStride;
        uint32 m_Count;
        float m_Radius;
    };
    mutable std::vector<SCall> m_Calls;
};

} // namespace

TEST(ClothSimulation, IterationCountsAndCollisionRadiiFollowThePowersOfOnePointThree)
{
    // The numbers fit 3 x 1.3^level cut to a whole number, less one: level 3 gives 6.59, so 6 - 1
    // = 5. At level 0 that is 3 - 1 = 2.
    const int32 passes[] = {2, 2, 4, 5, 7, 10, 13, 17, 23, 30, 40};
    for (int32 level = 0; level <= 10; ++level)
        EXPECT_EQ(CClothSimulation::ClothIterationCount(level), passes[level]) << level;
    struct SCase {
        float m_Longest;
        int32 m_Level;
        float m_Radius;
    };
    // The radius is the smaller of half the longest edge and 0.325 / 1.3^level. For 2.0 at level 3
    // that is 0.325 / 2.197 = 0.1479; for 0.1 at the same level half the edge, 0.05, wins.
    const SCase cases[] = {{2.0f, 3, 0.1479f}, {0.1f, 3, 0.05f}, {2.0f, 0, 0.325f},
                           {2.0f, 1, 0.25f},   {2.0f, 2, 0.1923f}, {2.0f, 10, 0.0236f}};
    for (const SCase& c : cases)
        EXPECT_NEAR(CClothSimulation::CollisionRadius(c.m_Longest, c.m_Level), c.m_Radius, 1e-4f)
            << c.m_Longest << " at level " << c.m_Level;
}

TEST(ClothSimulation, InitialiseNeedsALoadedMeshAndStartsAtRest)
{
    // Two ways to be unready: no mesh at all, and a mesh that has read no file. Neither may set
    // the initialised flag.
    CClothSimulation empty;
    EXPECT_EQ(empty.Initialise(), 0);
    CClothMesh unloaded;
    empty.Mesh = &unloaded;
    EXPECT_EQ(empty.Initialise(), 0);
    EXPECT_FALSE(empty.Flags & CClothSimulation::kInitialised);

    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, Grid(3, 3, 1.0f, 2.0f, true)));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    ASSERT_EQ(sim.Initialise(), 1);
    EXPECT_TRUE(sim.Flags & CClothSimulation::kInitialised);
    const uint32 count = mesh.GetLevel(0)->VertexCount;
    // Step(0) leaves the rest pose where it is; pinned particles weigh 1.
    for (uint32 v = 0; v < count; ++v) {
        EXPECT_NEAR(At(sim, v)[1], RestY(mesh, v), 1e-6f) << v;
        // The pinned row is the grid's first, which is vertices 0 to 2.
        EXPECT_EQ(sim.PinWeights[v], v < 3 ? 1.0f : 0.0f) << v;
    }
    EXPECT_EQ(sim.BoundsMin[1], 2.0f);
    EXPECT_EQ(sim.BoundsMax[0], 2.0f);
    EXPECT_EQ(sim.BoundsMax[2], 2.0f);
    // The normals of the flat cloth stand on its plane.
    for (uint32 v = 0; v < count; ++v)
        EXPECT_NEAR(std::fabs(sim.Normals[size_t(v) * 4 + 1]), 1.0f, 1e-4f) << v;
    // Release lets go of the mesh without destroying it; the mesh is a local of this test.
    sim.Release();
    EXPECT_EQ(sim.Mesh, nullptr);
    EXPECT_EQ(sim.Flags, 0u);
    EXPECT_TRUE(sim.Positions.empty());
}

TEST(ClothSimulation, AClothWithoutPinsFallsFreelyAndItsTethersNeverAct)
{
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, Grid(3, 3, 1.0f, 0.0f, false)));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    ASSERT_EQ(sim.Initialise(), 1);
    // Set after Initialise, so the starting step has not moved anything yet.
    sim.Gravity[1] = -10.0f;
    // Each step adds gravity x seconds to the velocity: -1, -3, -6.
    const float fallen[] = {-1.0f, -3.0f, -6.0f};
    for (float y : fallen) {
        // The velocity is a distance per step and is not multiplied by the time again: 10 x 0.1
        // adds 1 each time, so the steps fall by 1, 2 and 3.
        sim.Step(0.1f);
        for (uint32 v = 0; v < mesh.GetLevel(0)->VertexCount; ++v)
            ASSERT_NEAR(At(sim, v)[1], y, 1e-4f) << v;
    }
}

TEST(ClothSimulation, ATornPinSwingsFreeAndRampsBackOnceTheThresholdFalls)
{
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, Grid(3, 3, 1.0f, 0.0f, true, 5)));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    ASSERT_EQ(sim.Initialise(), 1);
    ASSERT_EQ(sim.PinWeights[0], 1.0f);
    // A pin holds while its tear value is not below the threshold. The value is 5, so 6 tears it
    // and 5 lets it hold again.
    sim.SetTearThreshold(6);
    sim.Step(0.02f);
    EXPECT_EQ(sim.PinWeights[0], 0.0f) << "a tear value below the threshold lets go";
    sim.Step(0.02f);
    EXPECT_EQ(sim.PinWeights[0], 0.0f) << "a released pin keeps no ramp running";
    sim.SetTearThreshold(5);
    float expected = 0.0f;
    for (int32 step = 0; step < 4; ++step) {
        sim.Step(0.02f);
        // Starting from 0, the weight runs 0.001, 0.00201, 0.00303, 0.00406. The added constant is
        // needed, since a pure factor would never leave zero; the minimum stops it at a full pin.
        expected = std::min(1.0f, expected * 1.01f + 0.001f);
        EXPECT_FLOAT_EQ(sim.PinWeights[0], expected) << step;
    }
    EXPECT_NEAR(sim.PinWeights[0], 0.00406f, 1e-5f);
    // The flag stays up because the weight is still far from 1.
    EXPECT_TRUE(sim.Flags & CClothSimulation::kPinRamp);
}

TEST(ClothSimulation, AMeanCorrectionAboveFourTenthsOrNotFiniteResetsToTheRestPose)
{
    struct SCase {
        float m_Correction;
        bool m_Reset;
    };
    // The limit is strict: exactly 0.4 passes and 0.41 resets. NaN needs care because an ordinary
    // "greater than" is false for it.
    const SCase cases[] = {{0.4f, false}, {0.41f, true}, {std::numeric_limits<float>::quiet_NaN(), true},
                           {std::numeric_limits<float>::infinity(), true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Correction);
        CClothMesh mesh;
        ASSERT_TRUE(Load(mesh, Grid(3, 3, 1.0f, 0.0f, false)));
        CClothSimulation sim;
        sim.Mesh = &mesh;
        ASSERT_EQ(sim.Initialise(), 1);
        // The whole cloth moved up by 5 and rests there (no constraint is stretched).
        for (size_t v = 0; v < mesh.GetLevel(0)->VertexCount; ++v) {
            sim.Positions[v * 4 + 1] += 5.0f;
            // Moving the previous positions by the same amount keeps the velocity at zero;
            // otherwise the shift of 5 would count as motion in the next step.
            sim.PreviousPositions[v * 4 + 1] += 5.0f;
        }
        // Planted by hand in place of the value the last step would have left, so that the next
        // step finds it.
        sim.LastCorrection = c.m_Correction;
        sim.Step(0.0f);
        for (uint32 v = 0; v < mesh.GetLevel(0)->VertexCount; ++v)
            ASSERT_NEAR(At(sim, v)[1], c.m_Reset ? 0.0f : 5.0f, 1e-5f) << v;
        // The bad value must not survive the step, or the cloth would be reset again and again.
        EXPECT_TRUE(std::isfinite(sim.LastCorrection));
    }
}

TEST(ClothSimulation, RaisingTheLevelRefinesEveryLevelBetweenAndALevelBeyondTheBuffersIsLowered)
{
    CClothMesh mesh;
    // Long edges, so that both finer levels split them.
    ASSERT_TRUE(Load(mesh, Grid(2, 2, 2.0f, 0.0f, true), 2));
    ASSERT_EQ(mesh.GetMaxLevel(), 2u);
    CClothSimulation sim;
    sim.Mesh = &mesh;
    ASSERT_EQ(sim.Initialise(), 1);
    // Cleared so that the check below can tell that preparing the buffers sets the position flag
    // anew.
    sim.Flags &= ~(CClothSimulation::kPositionStreamStale | CClothSimulation::kTangentStreamStale);
    EXPECT_EQ(sim.EnsureLevelBuffers(2), 1);
    // One buffer set per level, 0 to 2.
    EXPECT_EQ(sim.LevelBuffers.size(), 3u);
    EXPECT_TRUE(sim.Flags & CClothSimulation::kPositionStreamStale);
    EXPECT_EQ(sim.PreparedVertexCount(), mesh.GetLevel(2)->VertexCount);
    // A level past what the mesh built prepares nothing more.
    EXPECT_EQ(sim.EnsureLevelBuffers(7), 1);
    EXPECT_EQ(sim.LevelBuffers.size(), 3u);

    // The level is a plain member; the step notices the change against PreviousLevel and fills the
    // finer levels before it goes on.
    sim.Level = 2;
    sim.Step(0.0f);
    EXPECT_EQ(sim.PreviousLevel, 2);
    const CClothMeshData* one = mesh.GetLevel(1);
    ASSERT_FALSE(one->Midpoints.empty());
    // Level 1's children were made from level 0 before level 2's from them:
    // a child between a pinned and a free parent weighs a half.
    bool half = false;
    for (const SClothMidpoint& m : one->Midpoints) {
        bool pinned = false;
        // A child that is pinned itself keeps its own weight and not the mean of its parents, so
        // it is left out of the comparison.
        for (int32 p : mesh.GetLevel(2)->PinnedParticles)
            pinned = pinned || p == m.m_Child;
        if (pinned)
            continue;
        EXPECT_FLOAT_EQ(sim.PinWeights[size_t(m.m_Child)],
                        (sim.PinWeights[size_t(m.m_ParentA)] + sim.PinWeights[size_t(m.m_ParentB)]) / 2.0f);
        // Records that at least one child has a pinned and a free parent. Without it the loop
        // could pass on children whose parents weigh the same.
        half = half || sim.PinWeights[size_t(m.m_Child)] == 0.5f;
    }
    EXPECT_TRUE(half);
    // The streams cover level 2's render vertices.
    EXPECT_GE(sim.PositionStreamData.size(), size_t(mesh.GetLevel(2)->VertexCount) * 16);

    // This simulation uses the same mesh with its three levels but never prepares more than
    // Initialise does, so it is the buffers and not the mesh that limit the level.
    CClothSimulation coarse;
    coarse.Mesh = &mesh;
    ASSERT_EQ(coarse.Initialise(), 1);
    coarse.Level = 5;
    coarse.Step(0.0f);
    EXPECT_EQ(coarse.Level, 0) << "lowered to the only prepared level";
}

TEST(ClothSimulation, CollidersGetThePositionsWithTheLevelsRadius)
{
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, Grid(3, 3, 0.1f, 0.0f, true)));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    CRecordingCollider collider;
    // The null entry has to be skipped. The list is filled before Initialise because that already
    // takes a step, the one counted below.
    sim.Colliders = {nullptr, &collider};
    ASSERT_EQ(sim.Initialise(), 1);
    ASSERT_EQ(collider.m_Calls.size(), 1u) << "the initial step collides too";
    const CRecordingCollider::SCall& call = collider.m_Calls[0];
    EXPECT_TRUE(call.m_Arrays);
    // Four floats per particle, in the current and in the previous positions alike.
    EXPECT_EQ(call.m_Stride, 16u);
    EXPECT_EQ(call.m_PreviousStride, 16u);
    EXPECT_EQ(call.m_Count, mesh.GetLevel(0)->VertexCount);
    EXPECT_FLOAT_EQ(call.m_Radius, CClothSimulation::CollisionRadius(mesh.GetLevel(0)->MaxRestLength, 0));
    EXPECT_LT(call.m_Radius, 0.325f) << "half the longest rest length of a fine cloth";
}

TEST(ClothSimulation, WeldedTwinsShowOneParticleAndAreaLessTexturesGiveAZeroFrame)
{
    // 1 and 4 stand at the same place (a texture seam).
    SClothFile cloth;
    // The last argument is the byte that pins at 128, so vertices 0, 1 and 4 are held and 2 and 3
    // are free.
    auto vertex = [](float x, float z, float u, float v, uint8 blue) {
        return SClothVertex {{x, 0.0f, z}, {u, v}, {0, 0, blue, 0}};
    };
    cloth.m_Vertices = {vertex(0, 0, 0, 0, 128), vertex(1, 0, 1, 0, 128), vertex(0, 1, 0, 1, 0),
                        vertex(1, 1, 1, 1, 0),   vertex(1, 0, 0, 0, 128)};
    // The first triangle uses vertex 1 and the second its twin 4, so the two are joined only
    // through the weld map.
    cloth.m_Indices = {0, 1, 2, 2, 4, 3};
    CClothMesh mesh;
    ASSERT_TRUE(Load(mesh, cloth));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    sim.Gravity[1] = -10.0f;
    ASSERT_EQ(sim.Initialise(), 1);
    for (int32 step = 0; step < 5; ++step)
        sim.Step(0.05f);
    const CClothMeshData* level = mesh.GetLevel(0);
    ASSERT_EQ(level->WeldMap[4], level->WeldMap[1]);
    ASSERT_GE(sim.PositionStreamData.size(), size_t(level->VertexCount) * 16);
    // Compared byte by byte: position entries are 16 bytes and tangent entries 8. Twins that
    // differed in a single bit could open a crack along the seam.
    EXPECT_EQ(std::memcmp(sim.PositionStreamData.data() + 1 * 16, sim.PositionStreamData.data() + 4 * 16, 16), 0);
    EXPECT_EQ(std::memcmp(sim.TangentStreamData.data() + 1 * 8, sim.TangentStreamData.data() + 4 * 8, 8), 0);

    // Every texture coordinate at one point: no tangent direction anywhere.
    CClothMesh flat;
    ASSERT_TRUE(Load(flat, Grid(3, 3, 1.0f, 0.0f, true, 0, true)));
    CClothSimulation still;
    still.Mesh = &flat;
    still.Gravity[1] = -10.0f;
    ASSERT_EQ(still.Initialise(), 1);
    EXPECT_EQ(still.Step(0.05f), 1);
    // Scaling a direction of zero length to one would divide by zero and leave NaN here.
    for (float value : still.Tangents)
        ASSERT_TRUE(std::isfinite(value));
    for (size_t r = 0; r < flat.GetLevel(0)->VertexCount; ++r) {
        uint32 tangent = 0, binormal = 0;
        // An entry holds the packed tangent in its first four bytes and the binormal in the next
        // four.
        std::memcpy(&tangent, still.TangentStreamData.data() + r * 8, 4);
        std::memcpy(&binormal, still.TangentStreamData.data() + r * 8 + 4, 4);
        // A zero component is packed as 127, the middle of a byte's range, so a zero vector reads
        // 7F three times with an empty top byte.
        EXPECT_EQ(tangent, 0x7F7F7Fu) << r;
        EXPECT_EQ(binormal, 0x7F7F7Fu) << r;
        float position[3];
        std::memcpy(position, still.PositionStreamData.data() + r * 16, 12);
        for (float value : position)
            ASSERT_TRUE(std::isfinite(value));
    }
}

TEST(ClothSimulation, AClothDrapedOverASphereStaysOutsideIt)
{
    CClothMesh mesh;
    // The sheet runs from 0 to 2 in x and z, so its middle vertex, 12, starts at (1, 1.3, 1), just
    // above the sphere's top at height 1.
    ASSERT_TRUE(Load(mesh, Grid(5, 5, 0.5f, 1.3f, false)));
    CClothSimulation sim;
    sim.Mesh = &mesh;
    CCollisionSphere sphere;
    // The cloth's centre lies above the sphere's.
    sphere.Transform.m_Position[0] = 1.0f;
    sphere.Transform.m_Position[2] = 1.0f;
    sphere.Transform.m_Scale = 1.0f;
    sim.Colliders = {&sphere};
    sim.Gravity[1] = -1.0f;
    ASSERT_EQ(sim.Initialise(), 1);
    for (int32 step = 0; step < 40; ++step) {
        sim.Step(0.03f);
        for (uint32 v = 0; v < mesh.GetLevel(0)->VertexCount; ++v) {
            const float dx = At(sim, v)[0] - 1.0f, dy = At(sim, v)[1], dz = At(sim, v)[2] - 1.0f;
            // No tolerance is needed, because colliders keep particles off the surface by the
            // collision radius. Checking inside the loop also catches a particle that sinks in and
            // comes out again later.
            ASSERT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f) << "particle " << v << " at step " << step;
        }
    }
    // The centre rests on the sphere's top; the corners hang below it.
    EXPECT_NEAR(At(sim, 12)[1], 1.0f + CClothSimulation::CollisionRadius(mesh.GetLevel(0)->MaxRestLength, 0), 0.05f);
    // Corner 0 is about 1.41 away from the sphere's vertical axis, beyond its radius of 1, so
    // nothing supports it from below.
    EXPECT_LT(At(sim, 0)[1], At(sim, 12)[1] - 0.3f);
}
