// The effect manager on the headless engine: its constants, the per-frame
// values, the pools of definitions, and the colour map with its rows.

#include "render/effects/BillboardEffect.h"
#include "render/resources/Constant.h"
#include "platform/image/Image.h"
#include "render/resources/Texture.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace QuorTest;

namespace
{
// Exercises the manager's shared state on a running headless engine: constants, settings, pooled
// definitions and the colour map. Tests change an input through the manager or the engine's
// settings and then read the result back from the constant, the renderer or the texture itself.
// Settings reach the manager only through a further call, Update for the emission factor and
// ApplySettings for the textures. Definitions and map rows are lent out, and what is given back is
// handed out again first.
class EffectManagerTest : public EffectEngineFixture
{
protected:
    CConstant* Constant(int32 index) const { return Effects()->GetConstantCache()->GetConstant(index); }
};

TEST_F(EffectManagerTest, TheConstantsAreRegisteredAndTheDefineIsSet)
{
    CEffectManager* effects = Effects();
    ASSERT_NE(effects, nullptr);
    // A negative index would mean that the constant was not registered.
    for (int32 i = 0; i < EFFECT_CONSTANT_COUNT; ++i)
        EXPECT_GE(effects->GetConstantIndex(i), 0) << i;
    EXPECT_EQ(Constant(effects->GetColorMapConstant())->m_Name, "tColorMap");
    EXPECT_EQ(Constant(effects->GetConstantIndex(EFFECT_CONSTANT_MASS_EFFECT_CONFIG))->m_Count, 5);
    EXPECT_TRUE(m_Engine->m_pDevice->GetShaderDefines()->HasDefine("EFFECT_PARTICLE_ATTRIBUTE_COUNT"));
    EXPECT_NE(effects->GetColorMapTexture(), nullptr);
    EXPECT_EQ(effects->GetColorMapRowCount(), 256);
}

TEST_F(EffectManagerTest, TheEmissionIntervalFactorFollowsTheEffectsLevel)
{
    for (int32 level = 0; level <= 2; ++level) {
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[5] = level;
        m_Engine->m_pSettings->Apply(record);
        // Read back after Apply, so the expectation follows the level that the settings really
        // hold and not the one asked for.
        const int32 held = m_Engine->m_pSettings->GetRecord().m_Settings[5];
        Effects()->Update();
        // Levels 0, 1 and 2 give 3, 2 and 1. Level 3 would give 0 by the same sum, so it counts as
        // 1 and the factor never reaches zero.
        EXPECT_EQ(Effects()->GetEmissionIntervalFactor(), static_cast<uint32>(held == 3 ? 1 : 3 - held))
            << "level " << level;
    }
}

TEST_F(EffectManagerTest, AnEqualColourIsWrittenOnceAndANaNCountsAsDifferent)
{
    CConstant* colour = Constant(Effects()->GetColorConstant());
    ASSERT_NE(colour, nullptr);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    Effects()->SetColorConstant(red);
    // Taken after the first write, so only the writes that follow are counted.
    const int32 changes = colour->m_ChangeCount;
    Effects()->SetColorConstant(red);
    EXPECT_EQ(colour->m_ChangeCount, changes);
    const float nan[4] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f};
    Effects()->SetColorConstant(nan);
    // NaN is not equal even to itself, so the same array is written a second time and the count
    // rises by two.
    Effects()->SetColorConstant(nan);
    EXPECT_EQ(colour->m_ChangeCount, changes + 2);
}

TEST_F(EffectManagerTest, DefinitionsComeLastInFirstOutAndOnlyForTheSixKinds)
{
    EXPECT_EQ(Effects()->CreateDefinition(0), nullptr);
    EXPECT_EQ(Effects()->CreateDefinition(7), nullptr);
    CBaseEffect* first = Effects()->CreateDefinition(EFFECT_TYPE_BILLBOARD);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_EffectType, 3u);
    EXPECT_EQ(first->m_pEngine, m_Engine.get());
    // Values that a reset must clear, in the base part as well as in the billboard's own
    // parameters.
    first->m_Duration = 900;
    first->m_Refract = 5;
    static_cast<CBillboardEffect*>(first)->GetParams().Alignment = 1;
    Effects()->ReleaseDefinition(first);
    CBaseEffect* second = Effects()->CreateDefinition(EFFECT_TYPE_BILLBOARD);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->m_Duration, 0u) << "a value of the first use is gone";
    EXPECT_EQ(second->m_Refract, 0);
    EXPECT_EQ(static_cast<CBillboardEffect*>(second)->GetParams().Alignment, 0);
    Effects()->ReleaseDefinition(second);
}

TEST_F(EffectManagerTest, ReleasingAMassDefinitionRemovesItsBatchOnly)
{
    auto* kept = static_cast<CMassEffect*>(Effects()->CreateDefinition(EFFECT_TYPE_MASS));
    auto* released = static_cast<CMassEffect*>(Effects()->CreateDefinition(EFFECT_TYPE_MASS));
    // Not the address of a real shader. It serves only as a value to group by, so nothing on this
    // path may read through it.
    CShader* shader = reinterpret_cast<CShader*>(0x10);
    const float data[8] = {};
    SPRITE_CHUNK chunk {1, data};
    SPRITE_BATCH request;
    request.Shader = shader;
    request.Chunks = &chunk;
    request.ChunkCount = 1;
    request.FloatsPerSprite = 8;
    request.Mode = 1;
    EffectRenderer()->AddMassInstance(&request, kept);
    EffectRenderer()->AddMassInstance(&request, released);
    // Same definition and same request as the line before, so it becomes a second range of that
    // batch and not a third batch.
    EffectRenderer()->AddMassInstance(&request, released);
    ASSERT_EQ(EffectRenderer()->GetMassBatches().size(), 2u);
    EXPECT_EQ(EffectRenderer()->GetMassBatches()[1]->Ranges.size(), 2u);
    // The definition goes back to the pool, so a batch left behind would point to an object that
    // may soon serve another effect.
    Effects()->ReleaseDefinition(released);
    ASSERT_EQ(EffectRenderer()->GetMassBatches().size(), 1u);
    EXPECT_EQ(EffectRenderer()->GetMassBatches()[0]->Definition, kept);
    Effects()->ReleaseDefinition(kept);
    EXPECT_TRUE(EffectRenderer()->GetMassBatches().empty());
}

// The colour map.
class EffectColorMapTest : public EffectEngineFixture
{
protected:
    // Equal knots at both ends make each column of the row the same colour, so a test can look at
    // any texel.
    static void Flat(CEffectCurve& curve, float r, float g, float b)
    {
        curve.AddKnot({0.0f, r, g, b, 0.0f});
        curve.AddKnot({1.0f, r, g, b, 0.0f});
    }
    // The texel of a row as the managed texture holds it.
    uint32 Texel(int32 row, int32 column) const
    {
        CTexture* map = Effects()->GetColorMapTexture();
        TEXTURE_LOCK locked;
        TEXTURE_BOX box;
        // Locks just the one row, which makes the column a plain index into the locked data.
        box.Top = static_cast<uint32>(row);
        box.Bottom = static_cast<uint32>(row + 1);
        box.Right = 256;
        if (map->Lock(0, 0, locked, &box) != 1 || !locked.Data)
            return 0xDEADBEEFu;
        // Copied out before Unlock, because the pointer is valid only while the texture is locked.
        const uint32 texel = static_cast<const uint32*>(locked.Data)[column];
        map->Unlock(0, 0);
        return texel;
    }
};

TEST_F(EffectColorMapTest, RowsHoldTheCurvesAtJOverTwoHundredFiftySix)
{
    CEffectCurve gradient;
    gradient.AddKnot({0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    gradient.AddKnot({1.0f, 0.0f, 0.0f, 1.0f, 0.0f});
    // A row of -1 asks for a free one; a row already held is passed in to have it rewritten.
    const int32 row = Effects()->AllocateColorMapRow(&gradient, nullptr, -1);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(Texel(row, 0), 0xFFFF0000u) << "t = 0, alpha 255 without an alpha curve";
    // The last column stands for 255/256 and not for 1, so it still has a trace of the first
    // knot's red.
    EXPECT_EQ(Texel(row, 255), CEffectCurve::EvaluateARGB(&gradient, 255.0f / 256.0f, 1.0f));
    // An alpha curve without a gradient: white with the curve's alpha, and
    // the row counts as free.
    CEffectCurve alpha;
    alpha.AddKnot({0.0f, 0.5f});
    EXPECT_EQ(Effects()->AllocateColorMapRow(nullptr, &alpha, row), row);
    // The alpha is 0.5 x 255, cut to 127 or 0x7F, over white.
    EXPECT_EQ(Texel(row, 10), 0x7FFFFFFFu);
    // The same row comes back although nobody freed it, because a row without a gradient does not
    // count as taken.
    EXPECT_EQ(Effects()->AllocateColorMapRow(&gradient, nullptr, -1), row);
}

TEST_F(EffectColorMapTest, AHeldRowIsRewrittenInPlaceAndAFreedRowIsReused)
{
    CEffectCurve red, green, blue;
    Flat(red, 1, 0, 0);
    Flat(green, 0, 1, 0);
    Flat(blue, 0, 0, 1);
    ASSERT_EQ(Effects()->AllocateColorMapRow(&red, nullptr, -1), 0);
    ASSERT_EQ(Effects()->AllocateColorMapRow(&green, nullptr, -1), 1);
    ASSERT_EQ(Effects()->AllocateColorMapRow(&blue, nullptr, -1), 2);
    // The same curve again gets a row of its own; equal contents are not shared.
    ASSERT_EQ(Effects()->AllocateColorMapRow(&blue, nullptr, -1), 3);
    EXPECT_EQ(Effects()->AllocateColorMapRow(&blue, nullptr, 1), 1);
    EXPECT_EQ(Texel(1, 100), 0xFF0000FFu);
    // Rows outside the map are ignored. The next two lines would otherwise not lead to row 3 as
    // the first free one.
    Effects()->FreeColorMapRow(-1);
    Effects()->FreeColorMapRow(256);
    Effects()->FreeColorMapRow(3);
    EXPECT_EQ(Effects()->AllocateColorMapRow(&green, nullptr, -1), 3);
    // With 256 rows the last valid index is 255, so rewriting row 256 is refused with -1.
    EXPECT_EQ(Effects()->AllocateColorMapRow(&green, nullptr, 256), -1) << "a row at the row count";
}

TEST_F(EffectColorMapTest, TheTwoHundredFiftySeventhRowDoublesTheMapAndKeepsTheRows)
{
    // One curve more than the map's first 256 rows. Even rows are blue and odd rows are magenta,
    // so a row that moved by one while the map grew would have the wrong colour.
    std::vector<CEffectCurve> curves(257);
    for (size_t i = 0; i < curves.size(); ++i)
        Flat(curves[i], static_cast<float>(i % 2), 0.0f, 1.0f);
    for (int32 i = 0; i < 256; ++i)
        ASSERT_EQ(Effects()->AllocateColorMapRow(&curves[static_cast<size_t>(i)], nullptr, -1), i);
    CTexture* before = Effects()->GetColorMapTexture();
    EXPECT_EQ(Effects()->AllocateColorMapRow(&curves[256], nullptr, -1), 256);
    EXPECT_EQ(Effects()->GetColorMapRowCount(), 512);
    EXPECT_NE(Effects()->GetColorMapTexture(), nullptr);
    (void)before;
    // Read after the growth: rows 0 and 255 must have been carried over, and row 256 is the first
    // one in the new half.
    EXPECT_EQ(Texel(0, 5), 0xFF0000FFu);
    EXPECT_EQ(Texel(255, 5), 0xFFFF00FFu);
    EXPECT_EQ(Texel(256, 5), 0xFF0000FFu);
    EXPECT_EQ(Effects()->AllocateColorMapRow(&curves[0], nullptr, 512), -1);
}

TEST_F(EffectColorMapTest, TheMapGrowsNoTallerThanTheDevicesTextures)
{
    const int32 limit = Effects()->GetColorMapLimit();
    ASSERT_GE(limit, 256);
    // One curve more than the device allows rows, kept for the request that has to fail.
    std::vector<CEffectCurve> curves(static_cast<size_t>(limit) + 1);
    for (CEffectCurve& curve : curves)
        Flat(curve, 1, 1, 1);
    for (int32 i = 0; i < limit; ++i)
        ASSERT_EQ(Effects()->AllocateColorMapRow(&curves[static_cast<size_t>(i)], nullptr, -1), i);
    // However often the map doubled on the way, it ends at the limit exactly.
    EXPECT_EQ(Effects()->GetColorMapRowCount(), limit);
    // A full map answers -1 and keeps its size, so callers have to be ready to get no row.
    EXPECT_EQ(Effects()->AllocateColorMapRow(&curves.back(), nullptr, -1), -1);
    EXPECT_EQ(Effects()->GetColorMapRowCount(), limit);
}
} // namespace

namespace
{
TEST_F(EffectManagerTest, NormalMappingSwitchedOnLoadsTheSecondTextureOfEveryEffect)
{
    // A white, opaque image of 4 x 4 texels with four bytes each. It is encoded as a real PNG so
    // that the texture can load.
    std::vector<uint8> texels(4 * 4 * 4, 255);
    std::vector<uint8> png;
    ASSERT_TRUE(Platform::Image::EncodePNG(texels.data(), 4, 4, Platform::Image::EChannelOrder::RGBA, true, png));
    std::filesystem::create_directories(m_Folder / "data/effects");
    // The temporary stream closes at the end of the statement, so the image is on disk before the
    // effect asks for it.
    std::ofstream(m_Folder / "data/effects/second.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    WriteText("data/effects/two.efc", SubEffect(0, 3, Element("Texture1", "data\\effects\\second.png")));
    RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
    // Normal mapping has to be off before the effect loads, or the second texture would come with
    // the load and the later step would prove nothing.
    record.m_Settings[12] = 0;
    m_Engine->m_pSettings->Apply(record);
    CEffect* effect = Effects()->GetEffect("data/effects/two.efc");
    ASSERT_EQ(effect->GetSubEffects().size(), 1u);
    EXPECT_EQ(effect->GetSubEffects()[0]->m_pTextures[1], nullptr) << "not loaded without normal mapping";
    record.m_Settings[12] = 1;
    m_Engine->m_pSettings->Apply(record);
    // Makes sure that the settings report the change before ApplySettings is called to act on it.
    ASSERT_NE(m_Engine->m_pSettings->GetChangeFlags() & ENGINESETTINGS_GLOBAL_NORMAL, 0u);
    int32 flag = 0;
    Effects()->ApplySettings(&flag);
    EXPECT_EQ(flag, 0) << "the flag is not written";
    // The effect was not loaded again; its existing sub-effect received the texture in place.
    EXPECT_NE(effect->GetSubEffects()[0]->m_pTextures[1], nullptr);
    Effects()->ReleaseEffect(effect);
}
} // namespace
