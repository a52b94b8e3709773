/*
 * Checks how disaster objects are made, kept and released, how the environment values are clamped
 * and recomputed, and what the renderer draws in which pass. Objects come from the manager, which
 * keeps them in a set; the renderer handles only those submitted to it with AddObject since
 * NewFrame. Environment values arrive by a command or by a direct SetEnvironment call, and
 * processing a frame then replaces some of them from the camera and the weather objects. Some
 * tests therefore run whole frames, while others call Update or Render directly to see one step
 * alone.
 */
#include "tests/render/disaster/DisasterTestSupport.h"

#include "render/core/GameInterface.h"

#include <cmath>

using namespace QuorTest;

namespace
{

TEST_F(DisasterEngine, DisasterManagerMakesTheFourTypesAndNothingElse)
{
    ASSERT_TRUE(Start());
    CDisasterManager* manager = Disasters();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(Renderer(), nullptr);
    // Types 1 to 4 are valid; -1, 0 and 5 probe just outside both ends.
    struct
    {
        int32 type;
        bool made;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        const size_t before = manager->GetObjects().size();
        CDisasterRenderObject* object = manager->CreateRenderObject(c.type);
        ASSERT_EQ(object != nullptr, c.made) << c.type;
        // A refused type must leave the set as it was, with no null entry added.
        EXPECT_EQ(manager->GetObjects().size(), before + (c.made ? 1u : 0u)) << c.type;
        if (!object)
            continue;
        EXPECT_EQ(object->m_Type, c.type);
        EXPECT_EQ(object->engine, Engine());
        manager->ReleaseRenderObject(object);
        EXPECT_EQ(manager->GetObjects().size(), before) << c.type;
    }
    // An object that is not in the set is deleted all the same.
    auto* stray = new CDisasterStormRenderObject;
    stray->Create();
    manager->ReleaseRenderObject(stray);
    manager->ReleaseRenderObject(nullptr);
    EXPECT_TRUE(manager->GetObjects().empty());
}

TEST_F(DisasterEngine, DisasterManagerGivesAReleasedFlashRecordToTheNextFlash)
{
    ASSERT_TRUE(Start());
    CDisasterFlashes* flashes = Renderer()->GetFlashes();
    ASSERT_NE(flashes, nullptr);
    auto* first = static_cast<CDisasterFlashRenderObject*>(Disasters()->CreateRenderObject(DISASTER_FLASH_TYPE));
    ASSERT_NE(first->m_pFlash, nullptr);
    // Kept only to compare addresses: the record belongs to the flashes' pool and outlives the
    // object that used it.
    DISASTER_FLASH* record = first->m_pFlash;
    EXPECT_EQ(flashes->GetLiveCount(), 1u);
    Disasters()->ReleaseRenderObject(first);
    EXPECT_EQ(flashes->GetLiveCount(), 0u);
    auto* second = static_cast<CDisasterFlashRenderObject*>(Disasters()->CreateRenderObject(DISASTER_FLASH_TYPE));
    EXPECT_EQ(second->m_pFlash, record);
    // Release gives it back too, once.
    second->Release();
    EXPECT_EQ(second->m_pFlash, nullptr);
    EXPECT_EQ(second->m_Type, DISASTER_FLASH_TYPE) << "the flash keeps its type";
    EXPECT_EQ(flashes->GetLiveCount(), 0u);
    Disasters()->ReleaseRenderObject(second);
    // One block was enough for both flashes. A record returned twice would push the free count
    // above the block size.
    EXPECT_EQ(flashes->GetFreeCount(), uint32(CDisasterFlashes::kRecordsPerBlock));
}

TEST_F(DisasterEngine, DisasterManagerClampsTheEnvironmentOfCommand222)
{
    ASSERT_TRUE(Start());
    // In the order rain, second amount, cloud height, darkness, cloud scale. The first, second and
    // fourth lie outside 0 to 1; height and scale have no such limits.
    const float values[5] = {1.7f, -3.0f, 500.0f, -0.2f, 9.0f};
    CCommand(Writer(), RC_SET_DISASTER_PARAMETERS).Bytes(values, sizeof(values));
    Frame();
    // A reference to the live values, so the checks below see each later SetEnvironment without
    // fetching it again.
    const DisasterEnvironment& environment = Disasters()->GetEnvironment();
    EXPECT_EQ(environment.m_SecondAmount, 0.0f) << "clamped by the command";
    // The frame's update starts rain and darkness again at 0 and, with the
    // scene camera (field of view 1), puts the clouds at 41.
    EXPECT_EQ(environment.m_RainAmount, 0.0f);
    EXPECT_EQ(environment.m_StormDarkness, 0.0f);
    EXPECT_FLOAT_EQ(environment.m_CloudHeight, 41.0f);
    EXPECT_FLOAT_EQ(environment.m_CloudScale, 1.0f);
    // Called directly with no frame after it, so the clamped rain and darkness can be read before
    // an update resets them.
    Disasters()->SetEnvironment(values);
    EXPECT_EQ(environment.m_RainAmount, 1.0f);
    EXPECT_EQ(environment.m_StormDarkness, 0.0f);
    EXPECT_EQ(environment.m_CloudHeight, 500.0f) << "stored unchanged";
    EXPECT_EQ(environment.m_CloudScale, 9.0f);
    // NaN compares false with both bounds, so a clamp made of plain comparisons can let it
    // through. It has to come out as 0, while the valid 0.5 beside it is kept.
    const float nan = std::nanf("");
    const float broken[5] = {nan, 0.5f, 40.0f, nan, 1.0f};
    Disasters()->SetEnvironment(broken);
    EXPECT_EQ(environment.m_RainAmount, 0.0f);
    EXPECT_EQ(environment.m_SecondAmount, 0.5f);
    EXPECT_EQ(environment.m_StormDarkness, 0.0f);
}

TEST_F(DisasterEngine, DisasterManagerTakesTheCloudHeightFromTheFieldOfView)
{
    ASSERT_TRUE(Start());
    // Narrow views hold the clouds at 75, wide ones at 41, with a blend between them. At 0.55 the
    // height is 75 - 34 x 0.4871795 = 58.436, which makes the scale 58.436 / 41 = 1.425.
    struct
    {
        float fov;
        float height;
    } cases[] = {{0.2f, 75.0f}, {0.36f, 75.0f}, {0.8f, 41.0f}, {1.2f, 41.0f}, {0.55f, 75.0f - 34.0f * 0.4871795f}};
    int32 id = 10;
    for (const auto& c : cases) {
        // A new id each time, so every case creates its own camera rather than reusing an earlier
        // one.
        Camera(++id, 0.0f, 0.0f, 40.0f, c.fov);
        Frame();
        const DisasterEnvironment& environment = Disasters()->GetEnvironment();
        EXPECT_NEAR(environment.m_CloudHeight, c.height, 1e-3f) << c.fov;
        EXPECT_NEAR(environment.m_CloudScale, c.height / 41.0f, 1e-4f) << c.fov;
    }
}

TEST_F(DisasterEngine, DisasterRendererUpdatesOnlySubmittedTornadoes)
{
    ASSERT_TRUE(Start());
    auto* shown = static_cast<CDisasterTornadoRenderObject*>(Disasters()->CreateRenderObject(DISASTER_TORNADO));
    auto* hidden = static_cast<CDisasterTornadoRenderObject*>(Disasters()->CreateRenderObject(DISASTER_TORNADO));
    ASSERT_TRUE(shown->m_pEffect && hidden->m_pEffect);
    Renderer()->NewFrame();
    Renderer()->AddObject(shown);
    // Called directly rather than through a frame, so exactly one update is counted.
    Disasters()->Update();
    EXPECT_EQ(shown->m_pEffect->m_Updates, 1);
    EXPECT_EQ(hidden->m_pEffect->m_Updates, 0) << "made, never submitted";
    Disasters()->ReleaseRenderObject(shown);
    Disasters()->ReleaseRenderObject(hidden);
    Renderer()->NewFrame();
}

TEST_F(DisasterEngine, DisasterRendererDrawsThePartsInThePassOrder)
{
    ASSERT_TRUE(Start());
    Camera(20, 0.0f, 0.0f);
    Frame();
    CDisasterRenderObject* tornado = Disasters()->CreateRenderObject(DISASTER_TORNADO);
    CDisasterRenderObject* storm = Disasters()->CreateRenderObject(DISASTER_STORM);
    CDisasterRenderObject* sand = Disasters()->CreateRenderObject(DISASTER_SANDSTORM);
    Renderer()->NewFrame();
    for (CDisasterRenderObject* object : {tornado, storm, sand})
        Renderer()->AddObject(object);
    // The test overwrites the engine's pass flags and has to put them back before it ends.
    const uint32 saved = Engine()->GetPassFlags();
    // The expected orders contain the cloud deck, so its resources have to be there first.
    ASSERT_TRUE(Renderer()->GetCloudLayer()->HasResources());
    // The camera at 40 sits below the clouds at 41: the deck comes first.
    struct
    {
        uint32 pass;
        const char* order;
    } cases[] = {{0x200u, "L"}, {0x1u, "DC13FH"}, {0x201u, "LDC13FH"}, {0x2u, ""}};
    for (const auto& c : cases) {
        Engine()->SetPassFlags(c.pass);
        Renderer()->Render();
        EXPECT_EQ(Renderer()->GetLastDrawOrder(), c.order) << c.pass;
    }
    // Exactly at the cloud height and above it: the deck comes last.
    for (float height : {Disasters()->GetEnvironment().m_CloudHeight, 90.0f}) {
        // Set on the camera itself with no frame afterwards, so the cloud height it is compared
        // with stays the same.
        ActiveCamera()->m_Position.y = height;
        Engine()->SetPassFlags(0x1u);
        Renderer()->Render();
        EXPECT_EQ(Renderer()->GetLastDrawOrder(), "D13FHc") << height;
    }
    Engine()->SetPassFlags(saved);
    Renderer()->NewFrame();
    for (CDisasterRenderObject* object : {tornado, storm, sand})
        Disasters()->ReleaseRenderObject(object);
}

TEST_F(DisasterEngine, DisasterRendererKeepsItsPartsAndClearsTheRipplesFlagOnADeviceLoss)
{
    ASSERT_TRUE(Start());
    CDisasterRenderer* renderer = Renderer();
    ASSERT_TRUE(renderer->GetCloudLayer() && renderer->GetFlashes() && renderer->GetRainDrops() &&
                renderer->GetRainLines() && renderer->GetRainRipples());
    EXPECT_EQ(renderer->GetRainRipples()->m_Lifetime, 2.5f);
    // Raised by hand, so that the check after the device loss can see it being cleared.
    renderer->GetRainRipples()->m_Cleared = true;
    renderer->OnLostDevice();
    EXPECT_FALSE(renderer->GetRainRipples()->m_Cleared);
    // The address is compared after ApplySettings, which must keep an existing cloud layer and not
    // build a second one.
    CDisasterCloudLayer* clouds = renderer->GetCloudLayer();
    int32 flags = 0;
    renderer->ApplySettings(&flags);
    EXPECT_EQ(renderer->GetCloudLayer(), clouds) << "made only when missing";
    EXPECT_EQ(renderer->GetRippleMap(), nullptr);
}

} // namespace
