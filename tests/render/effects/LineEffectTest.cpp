// Line trails on the headless engine with the engine clock set by hand:
// the point test on the positions themselves, expiry by LifeTime with the
// two newest expired points kept, the restart's time line, the signed
// emission time during the delay, and a trail on screen.

#include "platform/image/Image.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/LineEffect.h"
#include "render/resources/Shader.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace QuorTest;

namespace
{
class LineEffectTest : public EffectObjectsFixture
{
protected:
    CEffectRenderObject* Make(const std::string& inner)
    {
        const std::string file = "data/effects/l" + std::to_string(m_Count++) + ".efc";
        WriteText(file, SubEffect(0, 4, inner));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    static CLineEffectHandle* Handle(CEffectRenderObject* object)
    {
        return object ? dynamic_cast<CLineEffectHandle*>(object->GetHandles().at(0)) : nullptr;
    }
    static void MoveTo(CEffectRenderObject* object, float x, float y, float z)
    {
        EFFECT_TRANSFORM placement = object->GetTransform();
        placement.Position[0] = x;
        placement.Position[1] = y;
        placement.Position[2] = z;
        object->SetTransform(&placement);
    }
    static void Add(CLineEffectHandle* handle, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        handle->AddPoint(p);
    }
    int32 m_Count = 0;
};

TEST_F(LineEffectTest, ThePointTestUsesThePositionsThemselves)
{
    CLineEffectHandle* handle = Handle(Make(Element("LifeTime", "1000")));
    ASSERT_NE(handle, nullptr);
    SetTime(0);
    handle->Start(0);
    Add(handle, 0, 0, 0);
    Add(handle, 1, 0, 0);
    Add(handle, 2, 0, 0);
    EXPECT_EQ(handle->GetPoints().size(), 3u) << "L.P = 0 and L.p = 2: a third point";

    CLineEffectHandle* other = Handle(Make(Element("LifeTime", "1000")));
    other->Start(0);
    Add(other, 1, 0, 0);
    Add(other, 0, 0, 0);
    Add(other, 5, 0, 0);
    ASSERT_EQ(other->GetPoints().size(), 2u) << "the newest point at the origin moves";
    EXPECT_FLOAT_EQ(other->GetPoints().back().Position[0], 5.0f);
    Add(other, 5.001f, 5.0f, 0.0f);
    EXPECT_EQ(other->GetPoints().size(), 3u);
    Add(other, 5.001f, 5.002f, 0.0f);
    EXPECT_EQ(other->GetPoints().size(), 3u) << "less than 0.005 from the last position";
}

TEST_F(LineEffectTest, PointsExpireAtTheirLifeTimeAndTheTwoNewestExpiredStay)
{
    CEffectRenderObject* object = Make(Element("LifeTime", "2000"));
    CLineEffectHandle* handle = Handle(object);
    MoveTo(object, 0, 0, 0);
    SetTime(0);
    object->StartAll(0);
    for (int32 i = 1; i <= 4; ++i) {
        SetTime(i * 500);
        MoveTo(object, static_cast<float>(i), 0.0f, static_cast<float>(i * i));
        ASSERT_EQ(handle->Update(0), 1);
    }
    ASSERT_EQ(handle->GetPoints().size(), 4u);
    EXPECT_FLOAT_EQ(handle->GetPoints()[1].Time, 3.0f) << "emitted at age 1000 with LifeTime 2000";
    SetTime(2999);
    handle->Update(0);
    EXPECT_EQ(handle->GetPoints().size(), 4u);
    SetTime(3000);
    handle->Update(0);
    EXPECT_FLOAT_EQ(handle->GetPoints().front().Time, 2.5f) << "two expired points, the first one kept";
    object->StopAll();
    SetTime(9000);
    handle->Update(0);
    ASSERT_EQ(handle->GetPoints().size(), 2u) << "the two newest expired points stay";
    EXPECT_FLOAT_EQ(handle->GetPoints()[0].Time, 3.5f);
    EXPECT_FLOAT_EQ(handle->GetPoints()[1].Time, 4.0f);
}

TEST_F(LineEffectTest, ARestartKeepsTheTimeLineUnlessItComesRightAfterStop)
{
    CEffectRenderObject* object = Make(Element("LifeTime", "5000"));
    CLineEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(1500);
    handle->Update(0);
    EXPECT_FLOAT_EQ(handle->GetLineParams().AgeSeconds, 1.5f);
    handle->Start(100);
    EXPECT_EQ(handle->m_Age, 1600);
    handle->Stop();
    EXPECT_EQ(handle->GetLineParams().StopRequest, 1);
    handle->Start(100);
    EXPECT_EQ(handle->m_Age, 100);
    EXPECT_EQ(handle->GetLineParams().StopRequest, 0);
}

TEST_F(LineEffectTest, APointDuringTheDelayTakesTimeZeroAndOnePointDrawsNothing)
{
    CEffectRenderObject* object = Make(Element("LifeTime", "100") + Element("Delay", "500"));
    CLineEffectHandle* handle = Handle(object);
    MoveTo(object, 1, 0, 0);
    SetTime(0);
    object->StartAll(0);
    SetTime(200);
    ASSERT_EQ(handle->Update(0), 1);
    ASSERT_EQ(handle->GetPoints().size(), 1u);
    EXPECT_EQ(handle->m_Age, -300);
    EXPECT_FLOAT_EQ(handle->GetPoints()[0].Time, 0.0f) << "LifeTime + age is -200: clamped, not wrapped";
    EXPECT_EQ(handle->Draw(0x20000), 0) << "one point";
    MoveTo(object, 2, 0, 0);
    SetTime(300);
    handle->Update(0);
    ASSERT_EQ(handle->GetPoints().size(), 2u);
    EXPECT_EQ(handle->Draw(0x20000), 1);
    EXPECT_FLOAT_EQ(handle->GetLineParams().PointCount, 2.0f);
}

// Looking down from 1: the 64 columns see 0.51 units; the trail of width
// 0.02 covers two or three rows along its path.
class LineEffectOnScreen : public LineEffectTest, public ::testing::WithParamInterface<int32>
{
protected:
    void SetUp() override
    {
        m_DeviceType = GetParam();
        LineEffectTest::SetUp();
        LookDown(0.0f, 0.0f, 1.0f);
    }
    std::vector<uint8> Frame(CEffectRenderObject* object)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        EffectRenderer()->AddObject(object);
        m_Engine->RenderFrame(1);
        return ReadBackBufferRGB(m_Engine->m_pDevice);
    }
    static bool IsRed(const std::vector<uint8>& rgb, int32 x, int32 y)
    {
        const uint8* p = rgb.data() + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3;
        return p[0] > 150 && p[1] < 80 && p[2] < 80;
    }
};

TEST_P(LineEffectOnScreen, ATrailBehindAnOwnerMovedAlongXLightsItsPath)
{
    std::vector<uint8> texels(8 * 8 * 4, 255);
    std::vector<uint8> png;
    ASSERT_TRUE(Platform::Image::EncodePNG(texels.data(), 8, 8, Platform::Image::EChannelOrder::RGBA, true, png));
    std::filesystem::create_directories(m_Folder / "data/effects");
    std::ofstream(m_Folder / "data/effects/white.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    CEffectRenderObject* object =
        Make(Element("Texture0", "data\\effects\\white.png") +
             Element("Shader", "data\\system\\shaders\\fx\\effect_line.fx") + Element("LifeTime", "100000") +
             Element("AtlasTilingU", "1") + Element("AtlasTilingV", "1") + Element("AtlasOffsetU", "0") +
             Element("AtlasOffsetV", "0") + Element("ColorSize", "1") + Element("ColorKnotX_0", "1") +
             Element("ColorKnotY_0", "0") + Element("ColorKnotZ_0", "0") + Element("AlphaValueDef", "1"));
    CLineEffectHandle* handle = Handle(object);
    for (int32 frame = 0; frame < 50 && (!handle->m_pDefinition->m_pShader || !handle->m_pDefinition->m_pTextures[0]);
         ++frame)
        Frame(object);
    ASSERT_NE(handle->m_pDefinition->m_pShader, nullptr);
    MoveTo(object, -0.3f, 0.0f, 0.0f);
    SetTime(0);
    object->StartAll(0);
    std::vector<uint8> pixels;
    for (int32 frame = 1; frame <= 12; ++frame) {
        SetTime(frame * 33);
        MoveTo(object, -0.3f + 0.05f * static_cast<float>(frame), 0.0f, 0.0f);
        pixels = Frame(object);
    }
    ASSERT_GE(handle->GetPoints().size(), 10u);
    int32 along = 0;
    int32 away = 0;
    for (int32 x = 4; x < 60; ++x) {
        bool lit = false;
        for (int32 y = 28; y < 36; ++y)
            lit = lit || IsRed(pixels, x, y);
        along += lit ? 1 : 0;
        away += IsRed(pixels, x, 5) || IsRed(pixels, x, 58) ? 1 : 0;
    }
    EXPECT_GT(along, 40);
    EXPECT_EQ(away, 0);
}

// The ninth interface version's front: the tenth draws no volume line in
// this set-up yet.
INSTANTIATE_TEST_SUITE_P(Direct3D9, LineEffectOnScreen, ::testing::Values(2));
} // namespace
