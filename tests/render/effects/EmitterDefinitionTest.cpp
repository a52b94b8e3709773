// The particle and model definitions on the headless engine: their
// elements and defaults, the saver's form read back, the colour-map row
// taken once and given back, the bounds, the shared particle system and
// the parameter ids each kind answers.

#include "render/effects/ModelEffect.h"
#include "render/effects/ParticleEffect.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace QuorTest;

namespace
{
// Loads files with a single particle or model sub-effect and reads the definition made from them:
// defaults, curves, bounds, parameter ids and the text written back by the saver. Most tests need
// neither clock nor frame, as they ask the definition directly. Effects loaded here are left to
// the manager. The render bucket test is the exception: it creates a render object, and as this
// fixture keeps no list of them, that test releases it itself.
class EmitterDefinitionTest : public EffectEngineFixture
{
protected:
    CEffect* Load(const std::string& text)
    {
        // A new name per call lets one test load several different texts without one file
        // replacing another.
        const std::string file = "data/effects/k" + std::to_string(m_Count++) + ".efc";
        WriteText(file, text);
        return Effects()->GetEffect(file.c_str());
    }
    template <class T> T* First(CEffect* effect)
    {
        // Null covers three cases, an effect that did not load, one without sub-effects and a
        // first sub-effect of another kind, so a single check in the test is enough.
        return effect && !effect->GetSubEffects().empty() ? dynamic_cast<T*>(effect->GetSubEffects()[0]) : nullptr;
    }
    static std::string Curve(const std::string& name, float minimum, float maximum, float value)
    {
        // The file holds a knot as its share of the range: value 1 in -2 to 2 is written as (1 +
        // 2) / 4 = 0.75. Minimum and maximum have to differ, since their difference is the
        // divisor.
        return Element(name + "ValueMin", std::to_string(minimum)) + Element(name + "ValueMax", std::to_string(maximum)) +
               Element(name + "Size", "1") + Element(name + "KnotPos_0", "0") +
               Element(name + "KnotX_0", std::to_string((value - minimum) / (maximum - minimum)));
    }
    int32 m_Count = 0;
};

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as the saver wrote them. A file that cannot be opened gives an
    // empty string, which then fails the searches for its elements.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST_F(EmitterDefinitionTest, ParticleEffectDefinitionDefaultsElementsAndSavedForm)
{
    CParticleEffect* bare = First<CParticleEffect>(Load(SubEffect(0, 1)));
    ASSERT_NE(bare, nullptr);
    const float atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(bare->m_Atlas[i], atlas[i]) << "no atlas elements: the default cell";
    EXPECT_EQ(bare->m_Alignment, 0);
    EXPECT_EQ(bare->m_WindDependency, 0.0f);
    ASSERT_EQ(bare->m_KindDataSize, 32u);
    // These are eight floats, matching the size of 32 bytes checked above.
    const float instance[8] = {0, 0, 0, 1, 1, 0, 0, 0};
    for (int32 i = 0; i < 8; ++i)
        EXPECT_EQ(bare->m_pKindData[i], instance[i]) << i;
    // Both corners start at 9, so the zeros found afterwards were really written by GetBounds.
    float low[3] = {9, 9, 9};
    float high[3] = {9, 9, 9};
    bare->GetBounds(low, high);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(low[i], 0.0f);
        EXPECT_EQ(high[i], 0.0f);
    }

    CEffect* effect = Load(SubEffect(0, 1, Element("AtlasTilingU", "0.25") + Element("Alignment", "2") +
                                               Element("WindDependency", "0.5") + Curve("VelocityX", -2, 2, 1.0f) +
                                               Curve("Scale", 0, 1, 0.5f) + Curve("EmitArea", 0, 3, 1.0f) +
                                               Curve("Color", 0, 1, 0.25f)));
    CParticleEffect* particles = First<CParticleEffect>(effect);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->m_Atlas[0], 0.25f);
    EXPECT_EQ(particles->m_Alignment, 2);
    EXPECT_EQ(particles->m_WindDependency, 0.5f);
    EXPECT_EQ(particles->m_Curves[CParticleEffect::VELOCITY_X].GetKnotCount(), 1u);
    // Velocity x 1, area 1, scale 0.5: the area widens x and z, not y.
    particles->GetBounds(low, high);
    EXPECT_NEAR(high[0], 1.0f + 1.0f + 0.5f, 1e-5f);
    // The velocity moves both x faces by 1, so x runs from -0.5 to 2.5. There is no velocity along
    // z, which leaves 0 - 1 - 0.5 = -1.5 for its low face.
    EXPECT_NEAR(low[0], 1.0f - 1.0f - 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(high[1], 0.5f);
    EXPECT_NEAR(low[2], -1.5f, 1e-5f);
    EXPECT_GE(particles->GetColorSlot()[0], 0.0f) << "a colour-map row is taken";

    // Saved and read back, the kind's elements stay.
    ASSERT_EQ(effect->Save("data/effects/saved.efc"), 1);
    const std::string text = ReadFile(m_Folder / "data/effects/saved.efc");
    // The list includes alpha and rotation, which the loaded text never named: the saver writes a
    // size for curves without knots too.
    for (const char* element : {"<AtlasTilingU>", "<Alignment>", "<WindDependency>", "<VelocityXSize>", "<ColorSize>",
                                "<AlphaSize>", "<ScaleSize>", "<EmitAreaSize>", "<RotationSize>"})
        EXPECT_NE(text.find(element), std::string::npos) << element;
    EXPECT_LT(text.find("<ScaleSize>"), text.find("<EmitAreaSize>")) << "the file order puts Scale first";
    // This path has not been loaded before, so the definition comes from the saved text and not
    // from the effect still in memory.
    CParticleEffect* back = First<CParticleEffect>(Effects()->GetEffect("data/effects/saved.efc"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_Alignment, 2);
    // The curve went in with the range 0 to 3 and one knot of value 1. The maximum is that of the
    // knots, 1, and not the upper end of the range.
    EXPECT_NEAR(back->m_Curves[CParticleEffect::EMIT_AREA].GetMaxValue(), 1.0f, 1e-5f);
}

TEST_F(EmitterDefinitionTest, ParticleEffectDefinitionSharesItsSystemOnlyWhenBoundAndLooping)
{
    const struct
    {
        const char* bound;
        const char* loop;
        bool shared;
    } cases[] = {{"0", "0", false}, {"1", "0", false}, {"0", "1", false}, {"1", "1", true}};
    // All four combinations are tried, so neither flag is enough alone. A failure prints the two
    // values side by side, bound first.
    for (const auto& c : cases) {
        CParticleEffect* particles =
            First<CParticleEffect>(Load(SubEffect(0, 1, Element("Loop", c.loop) + Element("Bound", c.bound))));
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->UsesSharedInstance(), c.shared) << c.bound << c.loop;
    }
}

TEST_F(EmitterDefinitionTest, ParticleEffectDefinitionParameterIds)
{
    CParticleEffect* particles = First<CParticleEffect>(Load(SubEffect(0, 1)));
    ASSERT_NE(particles, nullptr);
    const float wind = 0.75f;
    EXPECT_TRUE(particles->SetParameter(207, &wind, 4));
    EXPECT_EQ(particles->m_WindDependency, 0.75f);
    const int32 alignment = 1;
    EXPECT_TRUE(particles->SetParameter(208, &alignment, 4));
    EXPECT_EQ(particles->m_Alignment, 1);
    const float variance = 0.2f;
    EXPECT_TRUE(particles->SetParameter(242, &variance, 4));
    // Id 242 reaches the variance of the emit area's curve and leaves its knots out of it.
    EXPECT_FLOAT_EQ(particles->m_Curves[CParticleEffect::EMIT_AREA].GetVariance(), 0.2f);
    const void* data = nullptr;
    uint32 bytes = 0;
    ASSERT_TRUE(particles->GetParameter(229, data, bytes)) << "Rotation";
    EXPECT_GE(bytes, 16u);
    // Some of these ids belong to the model kind, such as 237 for ScaleY and 245 for the model
    // file, which the model test below gets answered.
    for (const int32 refused : {237, 238, 239, 240, 243, 245})
        EXPECT_FALSE(particles->GetParameter(refused, data, bytes)) << refused;
    // A colour curve set through the editing path takes the row again.
    const float curve[9] = {1, 0, 1, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    EXPECT_TRUE(particles->SetParameter(231, curve, sizeof(curve)));
    EXPECT_GE(particles->GetColorSlot()[0], 0.0f);
    particles->ReleaseColorMapRow();
    // A slot of -1 means that no row is held, which is why the checks above ask for 0 or more.
    EXPECT_EQ(particles->GetColorSlot()[0], -1.0f);
}

TEST_F(EmitterDefinitionTest, ModelEffectDefinitionDefaultsModelFileAndBounds)
{
    CEffect* effect = Load(SubEffect(0, 2, Curve("ScaleY", 0, 2, 1.0f) + Curve("VelocityZ", -1, 1, 1.0f)));
    CModelEffect* model = First<CModelEffect>(effect);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_pModel, nullptr) << "no \"Model\" element";
    ASSERT_EQ(model->m_KindDataSize, 44u);
    // Eleven floats make the 44 bytes checked above, three more than the particle kind has.
    const float instance[11] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int32 i = 0; i < 11; ++i)
        EXPECT_EQ(model->m_pKindData[i], instance[i]) << i;
    float low[3] = {};
    float high[3] = {};
    model->GetBounds(low, high);
    EXPECT_FLOAT_EQ(high[1], 1.0f) << "ScaleY 1 times radius 1";
    EXPECT_FLOAT_EQ(low[1], -1.0f);
    // The velocity along z is 1 and ScaleZ has no knots, so it adds nothing: 1 + 0 = 1.
    EXPECT_FLOAT_EQ(high[2], 1.0f);

    const void* data = nullptr;
    uint32 bytes = 0;
    EXPECT_FALSE(model->GetParameter(244, data, bytes)) << "the particle atlas is no model parameter";
    EXPECT_TRUE(model->GetParameter(237, data, bytes)) << "ScaleY";
    const char name[] = "data\\models\\chip.model";
    // The size counts the terminating zero, 22 characters + 1 = 23 bytes, and the same size comes
    // back. The backslashes are kept in memory too; they turn into slashes only when saving.
    ASSERT_TRUE(model->SetParameter(245, name, sizeof(name)));
    ASSERT_TRUE(model->GetParameter(245, data, bytes));
    EXPECT_EQ(std::string(static_cast<const char*>(data)), name);
    EXPECT_EQ(bytes, sizeof(name));

    ASSERT_EQ(effect->Save("data/effects/model.efc"), 1);
    const std::string text = ReadFile(m_Folder / "data/effects/model.efc");
    EXPECT_NE(text.find("<Model>data/models/chip.model</Model>"), std::string::npos) << "normalised on writing";
    for (const char* element : {"<ScaleYSize>", "<ScaleZSize>", "<RotationZSize>", "<EmitAreaSize>"})
        EXPECT_NE(text.find(element), std::string::npos) << element;
}

TEST_F(EmitterDefinitionTest, EffectHandleRenderBucketFollowsTheTargetPass)
{
    WriteText("data/effects/bucket.efc", SubEffect(0, 3));
    CEffectRenderObject* object = Effects()->CreateRenderObject("data/effects/bucket.efc");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetHandles().size(), 1u);
    CBaseEffectHandle* handle = object->GetHandles()[0];
    const struct
    {
        uint32 target;
        uint32 blending;
        int32 bucket;
    } cases[] = {{0x80, 0, 4},      {0x200, 0, 8},     {0x400, 0, 7},      {0x20000, 2, 2},  {0x40000, 0, 10},
                 {0x80000, 0, 9},   {0x100000, 0, 5},  {0x200000, 0, 6},   {0x20080, 0, -1}, {0x1, 3, -1}};
    for (const auto& c : cases) {
        // The bucket is worked out from the definition at each call, so one handle serves all the
        // cases. Target 0x20000 gives the blending value, 2 here, and 0x20080 gives -1 because a
        // target with two bits matches no single pass.
        handle->m_pDefinition->m_RenderTarget = c.target;
        handle->m_pDefinition->m_Blending = c.blending;
        EXPECT_EQ(handle->GetRenderBucket(), c.bucket) << std::hex << c.target;
    }
    // The fixture of this test has no object list, so the render object has to go back to the
    // manager here.
    Effects()->ReleaseRenderObject(object);
}

TEST_F(EmitterDefinitionTest, KnotCurveSizesFromAFileAreCheckedBeforeAnyKnotIsMade)
{
    const struct
    {
        const char* size;
        size_t knots;
    } cases[] = {{"-3", 0}, {"100000000", 0}, {"4097", 0}, {"2", 2}, {"0", 0}};
    for (const auto& c : cases) {
        // Whatever the size says, the file holds only knot 0. A refused size leaves the curve
        // empty, but the definition itself still loads.
        CParticleEffect* particles = First<CParticleEffect>(Load(SubEffect(
            0, 1, Element("VelocityXSize", c.size) + Element("VelocityXKnotPos_0", "0.5") + Element("VelocityXKnotX_0", "1"))));
        ASSERT_NE(particles, nullptr) << c.size;
        const CEffectCurve& curve = particles->m_Curves[CParticleEffect::VELOCITY_X];
        EXPECT_EQ(curve.GetKnotCount(), c.knots) << c.size;
        // Only this case has knots to index. The size 2 is accepted and the second knot, absent
        // from the file, is made with position 0.
        if (c.knots == 2) {
            EXPECT_EQ(curve.GetKnots()[0].Pos, 0.5f);
            EXPECT_EQ(curve.GetKnots()[1].Pos, 0.0f) << "a knot the file lacks keeps the appended default";
        }
    }
}
