#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/GUIDVariationRay.h"
#include "al/ALCameraHandle.h"
#include "tests/al/LayerWithParts.h"
#include "data/AssetDefinitions.h"

#include "GUIDVariationFixture.h"
#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace VariationFixture;

namespace {

constexpr int32 kRock = 100001; // its variations name no ".cfg", so they have no hit boxes

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
const float kAlongX[3] = {1.0f, 0.0f, 0.0f};
const int64 kAtOrigin[3] = {0, 0, 0};

// A box flat on x at the given distance along x, 1.0 wide on the other axes.
SBox WallAt(int64 x)
{
    SBox box;
    box.m_Position = Vec3{x * kOne, 0, 0};
    box.m_Extents = Vec3{0, kOne, kOne};
    return box;
}

class GUIDVariationRayTest : public ::testing::Test {
protected:
    std::unique_ptr<CGUIDVariation> Variation(const CIfoBuilder& builder)
    {
        EXPECT_TRUE(builder.Write(m_Folder / "boxes.ifo"));
        return std::make_unique<CGUIDVariation>(CZQString((m_Folder / "boxes.cfg").string().c_str()));
    }

    CTempFolder m_Folder;
};

} // namespace

TEST_F(GUIDVariationRayTest, TheClosestBoxBelowTheMaximumWins)
{
    for (bool nearFirst : {false, true}) {
        CIfoBuilder builder;
        if (nearFirst)
            builder.IntersectBox(WallAt(8)).IntersectBox(WallAt(12));
        else
            builder.IntersectBox(WallAt(12)).IntersectBox(WallAt(8));
        auto variation = Variation(builder);
        float distance = -1.0f;
        EXPECT_TRUE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 10.0f, false));
        EXPECT_FLOAT_EQ(distance, 8.0f) << nearFirst;
        EXPECT_TRUE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 100.0f, false));
        EXPECT_FLOAT_EQ(distance, 8.0f) << nearFirst;
        distance = -1.0f;
        EXPECT_FALSE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 5.0f, false));
        EXPECT_FLOAT_EQ(distance, -1.0f);
        // The maximum itself is not below the maximum.
        EXPECT_FALSE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 8.0f, false));
    }
}

TEST_F(GUIDVariationRayTest, TheObjectPositionMovesTheBoxesInWorldOrder)
{
    auto variation = Variation(CIfoBuilder().IntersectBox(WallAt(0)));
    // x 10, z 0, height 3: the wall stands at x 10 around height 3.
    const int64 position[3] = {10 * kOne, 0, 3 * kOne};
    const float level[3] = {0.0f, 3.0f, 0.0f};
    float distance = 0.0f;
    ASSERT_TRUE(RayHitsVariationBoxes(variation.get(), level, kAlongX, 1.0f, position, distance, 100.0f, false));
    EXPECT_FLOAT_EQ(distance, 10.0f);
    EXPECT_FALSE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, position, distance, 100.0f, false));
    // Twice the size reaches down to height 1.
    const float low[3] = {0.0f, 1.5f, 0.0f};
    EXPECT_TRUE(RayHitsVariationBoxes(variation.get(), low, kAlongX, 2.0f, position, distance, 100.0f, false));
}

TEST_F(GUIDVariationRayTest, DistancesFromTheCamera)
{
    auto variation = Variation(CIfoBuilder().IntersectBox(WallAt(12)).IntersectBox(WallAt(8)));
    float distance = -1.0f;
    {
        // The camera of the object manager's layer.
        QuorTest::CLayerWithParts layer;
        layer.SetCameraFile("");
        layer.CreateCameraAndLighting();
        CRecordingManager manager(&layer);
        const float eye[3] = {8.0f, 6.0f, 0.0f};
        const float target[3] = {8.0f, 0.0f, 0.0f};
        layer.GetCameraHandle()->SetEyeAndTarget(eye, target);
        ASSERT_TRUE(RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 10.0f, true));
        EXPECT_FLOAT_EQ(distance, 6.0f);
    }
    // Without a camera every hit counts as 1000000 away, which is never
    // closer than the starting best, whatever the maximum.
    QuorTest::CLayerWithParts cameraless;
    CRecordingManager manager(&cameraless);
    ASSERT_EQ(cameraless.GetCameraHandle(), nullptr);
    for (float maximum : {10.0f, 2000000.0f}) {
        distance = -1.0f;
        EXPECT_FALSE(
            RayHitsVariationBoxes(variation.get(), kOrigin, kAlongX, 1.0f, kAtOrigin, distance, maximum, true));
        EXPECT_FLOAT_EQ(distance, -1.0f);
    }
}

TEST_F(GUIDVariationRayTest, WithoutVariationNothingIsHit)
{
    float distance = -1.0f;
    EXPECT_FALSE(RayHitsVariationBoxes(nullptr, kOrigin, kAlongX, 1.0f, kAtOrigin, distance, 1e9f, false));

    const std::filesystem::path oldFolder = std::filesystem::current_path();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    CRecordingManager manager;
    const float start[3] = {-5.0f, 0.0f, 0.0f};
    // Unknown GUID and a variation index beyond the list; the bundled rock
    // itself is hit, but not by a ray passing beside it.
    EXPECT_FALSE(manager.RayHitsVariation(999999, 0, start, kAlongX, 1.0f, kAtOrigin, distance, 1e9f, false));
    EXPECT_FALSE(manager.RayHitsVariation(kRock, 5, start, kAlongX, 1.0f, kAtOrigin, distance, 1e9f, false));
    const float beside[3] = {-5.0f, 0.0f, 10.0f};
    EXPECT_FALSE(manager.RayHitsVariation(kRock, 0, beside, kAlongX, 1.0f, kAtOrigin, distance, 1e9f, false));
    EXPECT_FLOAT_EQ(distance, -1.0f);
    EXPECT_TRUE(manager.RayHitsVariation(kRock, 0, start, kAlongX, 1.0f, kAtOrigin, distance, 1e9f, false));
    std::filesystem::current_path(oldFolder);
}
