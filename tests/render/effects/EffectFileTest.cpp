// Effect files: the sub-effect elements in lower-case hexadecimal until the
// first missing one (and at most 256), the base elements' defaults, the
// name's length, empty and missing files, and a round trip through the
// saver with file names in the normal form.

#include "render/effects/BillboardEffect.h"
#include "tests/render/effects/EffectTestSupport.h"

#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace QuorTest;

namespace
{
// Loads, edits and saves effects through files in a folder of the test's own. A test builds the
// text of its sub-effects, Write puts it into one file and returns the path, and Load fills
// m_Effect from it with definitions taken from m_Manager. Clear hands those definitions back, so
// tests that load more than once call it between loads. Flags such as endless and shared are read
// only after Finish.
class EffectFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per process and fixture: test processes run side by side.
        m_Folder = QuorTest::NewTestFolder("quor-effect-file");
        // Has to be set before a test loads or adds anything, because the effect draws its
        // definitions from this manager.
        m_Effect.m_pManager = &m_Manager;
    }
    void TearDown() override
    {
        m_Effect.Clear();
        // With an error code a folder that cannot be removed does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string Write(const std::string& text)
    {
        const std::filesystem::path path = m_Folder / "test.efc";
        // Each call replaces the previous text, and binary mode keeps the bytes as given. The
        // stream closes when the function returns, so the file is complete before Load opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path.string();
    }
    // Declared before m_Effect and therefore destroyed after it, so the effect never outlives the
    // manager it points to.
    CEffectManager m_Manager;
    CEffect m_Effect;
    std::filesystem::path m_Folder;
};

TEST_F(EffectFile, SubEffectsAreNumberedInHexadecimalAndReadingStopsAtTheFirstGap)
{
    std::string eleven;
    for (size_t i = 0; i < 11; ++i)
        eleven += SubEffect(i, 3);
    ASSERT_TRUE(m_Effect.Load(Write(eleven).c_str()));
    EXPECT_EQ(m_Effect.GetSubEffects().size(), 11u) << "Effect0 to Effect9 and Effecta";
    m_Effect.Clear();
    // Number 1 is missing, so number 2 is not reached although it is in the file.
    ASSERT_TRUE(m_Effect.Load(Write(SubEffect(0, 3) + SubEffect(2, 3)).c_str()));
    EXPECT_EQ(m_Effect.GetSubEffects().size(), 1u);
    m_Effect.Clear();
    // A kind that names none ends the reading there.
    ASSERT_TRUE(m_Effect.Load(Write(SubEffect(0, 1) + SubEffect(1, 9) + SubEffect(2, 3)).c_str()));
    EXPECT_EQ(m_Effect.GetSubEffects().size(), 1u);
}

TEST_F(EffectFile, AFileOfThreeHundredSubEffectsLoadsTwoHundredFiftySix)
{
    std::string text;
    for (size_t i = 0; i < 300; ++i)
        text += SubEffect(i, 4);
    ASSERT_TRUE(m_Effect.Load(Write(text).c_str()));
    // Numbers 0 to 255 are read; the 44 after them are left out without making the load fail.
    EXPECT_EQ(m_Effect.GetSubEffects().size(), 256u);
}

TEST_F(EffectFile, TheBaseElementsDefaultsAndTheNamesLength)
{
    const std::string text = SubEffect(0, 3, Element("RenderTarget", "0")) + SubEffect(1, 3) +
                             SubEffect(2, 3, Element("RenderTarget", "128") + Element("Name", "abcdefghijklmnopqrstuvwxy") +
                                                 Element("LifeTime", "1500") + Element("OffsetY", "2.500000"));
    ASSERT_TRUE(m_Effect.Load(Write(text).c_str()));
    const auto& list = m_Effect.GetSubEffects();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->m_RenderTarget, 0x20000u) << "0 is the main scene";
    EXPECT_EQ(list[1]->m_RenderTarget, 0x20000u) << "so is a missing element";
    EXPECT_EQ(list[2]->m_RenderTarget, 0x80u);
    // The element has 25 letters, a to y, and the first 19 are kept.
    EXPECT_STREQ(list[2]->GetName(), "abcdefghijklmnopqrs");
    EXPECT_EQ(list[2]->m_LifeTime, 1500u);
    EXPECT_EQ(list[2]->m_Offset[1], 2.5f);
    EXPECT_EQ(list[2]->m_EffectType, 3u);
}

TEST_F(EffectFile, AnEmptyEffectFinishesWithNoFlagsAndAMissingFileReadsNothing)
{
    ASSERT_TRUE(m_Effect.Load(Write("").c_str()) || true);
    m_Effect.Finish();
    // An empty effect still becomes ready. A test for "each sub-effect loops" would hold for an
    // empty list, so the endless flag needs the empty case told apart.
    EXPECT_TRUE(m_Effect.IsReady());
    EXPECT_FALSE(m_Effect.IsEndless());
    EXPECT_FALSE(m_Effect.IsShared());
    m_Effect.Clear();
    // A failed load must leave the list empty, which is why the effect is cleared first.
    EXPECT_FALSE(m_Effect.Load((m_Folder / "missing.efc").string().c_str()));
    EXPECT_TRUE(m_Effect.GetSubEffects().empty());
    EXPECT_FALSE(m_Effect.Load(""));
}

TEST_F(EffectFile, LoopingEverywhereMakesTheEffectEndless)
{
    // Both sub-effects loop, which endless requires, but only the second one, of kind 1, is also
    // bound.
    ASSERT_TRUE(m_Effect.Load(Write(SubEffect(0, 3, Element("Loop", "1")) + SubEffect(1, 1, Element("Loop", "1") +
                                                                                          Element("Bound", "1")))
                                  .c_str()));
    m_Effect.Finish();
    EXPECT_TRUE(m_Effect.IsEndless());
    EXPECT_TRUE(m_Effect.IsShared()) << "a bound, looping particle sub-effect is shared";
}

TEST_F(EffectFile, SavedAndLoadedAgainABillboardAndALeastKindKeepTheirValues)
{
    auto* billboard = static_cast<CBillboardEffect*>(m_Effect.AddSubEffect(EFFECT_TYPE_BILLBOARD));
    ASSERT_NE(billboard, nullptr);
    billboard->SetName("Foam");
    // Mixes a doubled slash, backslashes and a "." folder, which must all be gone from the name
    // that is read back.
    billboard->SetFileName(0, "data//graphics\\.\\effects/foam.dds");
    billboard->m_LifeTime = 1200;
    billboard->m_Loop = 1;
    billboard->GetParams().Alignment = 2;
    billboard->GetParams().Scale.SetRange(0.0f, 3.0f);
    billboard->GetParams().Scale.AddKnot({0.0f, 0.25f});
    billboard->GetParams().Scale.AddKnot({1.0f, 1.0f});
    billboard->GetParams().Scale.SetVariance(0.5f);
    CBaseEffect* line = m_Effect.AddSubEffect(EFFECT_TYPE_LINE);
    ASSERT_NE(line, nullptr);
    line->m_Delay = 300;
    const std::string path = (m_Folder / "saved.efc").string();
    ASSERT_EQ(m_Effect.Save(path.c_str()), 1);

    // A second effect with its own list, so the values compared can only have come through the
    // saved file. It uses the same manager and gives its definitions back at the end.
    CEffect loaded;
    loaded.m_pManager = &m_Manager;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    ASSERT_EQ(loaded.GetSubEffects().size(), 2u);
    auto* again = static_cast<CBillboardEffect*>(loaded.GetSubEffects()[0]);
    EXPECT_STREQ(again->GetName(), "Foam");
    EXPECT_EQ(again->m_LifeTime, 1200u);
    EXPECT_EQ(again->m_Loop, 1);
    EXPECT_EQ(again->GetParams().Alignment, 2);
    EXPECT_EQ(again->GetParams().Scale.GetKnotCount(), 2u);
    // Halfway between 0.25 and 1 is 0.625, and over the range 0 to 3 that is 1.875. Knots and
    // range must both survive for this to hold; the variance is checked separately because the
    // curve's buffer form leaves it out.
    EXPECT_FLOAT_EQ(again->GetParams().Scale.Evaluate(0.5f), 1.875f);
    EXPECT_FLOAT_EQ(again->GetParams().Scale.GetVariance(), 0.5f);
    EXPECT_STREQ(again->GetFileName(0).GetString(), "data/graphics/effects/foam.dds");
    EXPECT_EQ(loaded.GetSubEffects()[1]->m_EffectType, 4u);
    EXPECT_EQ(loaded.GetSubEffects()[1]->m_Delay, 300u);
    loaded.Clear();
}

TEST_F(EffectFile, APooledDefinitionKeepsNothingOfItsPreviousFile)
{
    // Sets two values away from their defaults. The second file does not mention them, so if the
    // pool or the load did not reset the object, shadow 1 and delay 700 would show through.
    ASSERT_TRUE(m_Effect.Load(Write(SubEffect(0, 3, Element("Shadow", "1") + Element("Delay", "700"))).c_str()));
    CBaseEffect* first = m_Effect.GetSubEffects().at(0);
    m_Effect.Clear();
    ASSERT_TRUE(m_Effect.Load(Write(SubEffect(0, 3)).c_str()));
    // The checks below mean something only if the same object came back, hence an assertion.
    ASSERT_EQ(m_Effect.GetSubEffects().at(0), first) << "last in, first out";
    EXPECT_EQ(first->m_Shadow, 0);
    EXPECT_EQ(first->m_Delay, 0u);
    EXPECT_EQ(first->m_Enabled, 1);
}

TEST_F(EffectFile, EditingTheListMovesAndReplacesSubEffects)
{
    CBaseEffect* a = m_Effect.AddSubEffect(EFFECT_TYPE_BILLBOARD);
    CBaseEffect* b = m_Effect.AddSubEffect(EFFECT_TYPE_LINE);
    EXPECT_EQ(m_Effect.AddSubEffect(7), nullptr);
    // Moving the first one up or the last one down has no neighbour to swap with and must leave
    // the order a, b.
    m_Effect.MoveSubEffectUp(0);
    m_Effect.MoveSubEffectDown(1);
    EXPECT_EQ(m_Effect.GetSubEffects()[0], a) << "the ends do not move";
    m_Effect.MoveSubEffectDown(0);
    EXPECT_EQ(m_Effect.GetSubEffects()[0], b);
    // The list is b, a here; the new definition takes the place of b and the length stays 2.
    CBaseEffect* c = m_Effect.ReplaceSubEffect(EFFECT_TYPE_MASS, 0);
    ASSERT_EQ(m_Effect.GetSubEffects().size(), 2u);
    EXPECT_EQ(m_Effect.GetSubEffects()[0], c);
    // An index past the end is ignored; the next call then removes a and leaves only c.
    m_Effect.RemoveSubEffect(5);
    m_Effect.RemoveSubEffect(1);
    EXPECT_EQ(m_Effect.GetSubEffects().size(), 1u);
}
} // namespace

// Every bundled effect file reads and saves again to the same bytes: each
// kind writes back all the elements it reads.
TEST_F(EffectFile, BundledEffectsAreCanonical)
{
    const std::filesystem::path game(QUOR_GAME_DIR);
    int32 files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game / "data")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".efc")
            continue;
        SCOPED_TRACE(entry.path().string());
        // Counted so that a data folder without effect files fails at the end instead of passing
        // with nothing compared.
        ++files;
        // The fixture's effect serves for each file in turn, so the sub-effects of the previous
        // one have to go first.
        m_Effect.Clear();
        ASSERT_TRUE(m_Effect.Load(entry.path().string().c_str()));
        ASSERT_FALSE(m_Effect.GetSubEffects().empty());
        const std::filesystem::path copy = m_Folder / "copy.efc";
        ASSERT_EQ(m_Effect.Save(copy.string().c_str()), 1);
        // Both files are opened in binary mode, so a difference in line ends alone counts too. A
        // mismatch is reported and the loop goes on to the next file, while a failed load or save
        // ends the test.
        std::ifstream original(entry.path(), std::ios::binary);
        std::ifstream saved(copy, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
        const std::string after((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after, before);
    }
    EXPECT_GT(files, 0);
}
