/*
 * Checks how a CGUIFont makes, keeps and gives back its glyph pages, using an engine whose device
 * counts the resources it deletes. A page is made when it is first asked for, except page 0, which
 * Create makes itself, and its record comes out of a pool that grows by blocks of 128. Freeing,
 * destroying or creating a font again must delete each page's textures once, so the tests read the
 * device's count before and after and compare the difference. Fonts are either locals created
 * against the manager or records of the manager's own font pool.
 */
#include "render/output/GUIFont.h"

#include "render/core/RenderSettingsRecord.h"
#include "render/output/GUIManager.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The description is filled by byte offset. The zero initialisation matters: the copied face name
// is 11 characters, 22 bytes, without its terminator, and the zeros behind it end the string.
SFontDescription Description(int32 height, bool outlined)
{
    SFontDescription description{};
    const std::u16string face = u"DejaVu Sans";
    std::memcpy(&description, face.c_str(), face.size() * sizeof(char16_t));
    auto field = [&description](size_t offset, int32 value) {
        std::memcpy(reinterpret_cast<uint8*>(&description) + offset, &value, sizeof(value));
    };
    field(68, height);
    field(72, 400);
    field(84, outlined ? 1 : 0);
    return description;
}

// An engine of the test back end whose device makes recording textures and
// counts the resources it deletes.
class GlyphPageFontTest : public ::testing::Test
{
protected:
    // The texture settings go in before Initialize, so they are in place when the engine starts
    // up. A failed ASSERT here keeps the test body from running, so the tests use m_GUI without
    // checking it.
    void SetUp() override
    {
        m_Engine.m_WithTextures = true;
        m_Engine.m_BytesPerPixel = 1.0f;
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(m_Engine.Initialize(words.data(), DeviceSettings(), m_Record), 1);
        m_GUI = dynamic_cast<CGUIManager*>(m_Engine.GetManager(MANAGER_GUI));
        ASSERT_NE(m_GUI, nullptr);
    }
    // A running total that is not reset, so a test takes it first and expects a difference.
    int32 Deleted() const { return m_Engine.m_Device->m_Deleted; }

    // Must stay declared before m_Engine, which is constructed with it: members are built in this
    // order and destroyed in reverse, so the log outlives the engine.
    RenderLog m_Log;
    CTestBackEnd m_Engine{m_Log};
    RenderSettingsRecord m_Record;
    // Borrowed from the engine; the fixture does not delete it.
    CGUIManager* m_GUI = nullptr;
};

TEST(GlyphPageFontLifeTest, AFontNeverCreatedIsEmptyAndOwnsNothing)
{
    CGlyphPageFont font;
    EXPECT_EQ(font.GetDC(), 0u);
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_TRUE(font.GetPages().empty());
    EXPECT_EQ(font.GetPage0(), nullptr);
    EXPECT_EQ(font.GetDevice(), nullptr);
    EXPECT_EQ(font.GetEngine(), nullptr);
    EXPECT_EQ(font.GetManager(), nullptr);
    EXPECT_EQ(font.GetShader(), nullptr);
    // The block size is known before there is a block: an unused font holds the number 128 but no
    // memory for pages.
    EXPECT_EQ(font.GetPagePool().GetItemsPerBlock(), 128u);
    EXPECT_EQ(font.GetPagePool().GetBlockCount(), 0u);
    // Without a device context no page is made.
    EXPECT_EQ(font.GetPage(3), nullptr);
    // The refusal came before a record was taken, otherwise the pool would have had to make its
    // first block.
    EXPECT_EQ(font.GetPagePool().GetBlockCount(), 0u);
}

TEST_F(GlyphPageFontTest, PagesComeFromBlocksOf128AndFreeKeepsTheBlocks)
{
    CGUIFont font;
    ASSERT_EQ(font.Create(m_GUI, Description(20, false)), 1);
    EXPECT_NE(font.GetDC(), 0u);
    EXPECT_GT(font.GetLineHeight(), 0);
    EXPECT_EQ(font.GetDevice(), m_Engine.m_pDevice);
    EXPECT_EQ(font.GetEngine(), &m_Engine);
    EXPECT_EQ(font.GetManager(), m_GUI);
    ASSERT_NE(font.GetPage(1), nullptr);
    ASSERT_NE(font.GetPage(2), nullptr);
    // Asked again, a page is the one made.
    EXPECT_EQ(font.GetPage(1), font.GetPages().at(1));
    // Pages 1 and 2 were asked for; the third is page 0 from Create.
    ASSERT_EQ(font.GetPages().size(), 3u);
    EXPECT_EQ(font.GetPage0(), font.GetPages().at(0));
    EXPECT_EQ(font.GetPagePool().GetBlockCount(), 1u);
    // Three records of the one block are in use: 128 - 3 = 125.
    EXPECT_EQ(font.GetPagePool().GetFreeCount(), 125u);
    for (const auto& [number, page] : font.GetPages()) {
        EXPECT_NE(page->m_GlyphTexture, nullptr) << number;
        EXPECT_EQ(page->m_OutlineTexture, nullptr) << number;
    }

    const int32 before = Deleted();
    EXPECT_EQ(font.Free(), 1);
    // Without an outline each page owns one texture, so three pages give three deletions.
    EXPECT_EQ(Deleted(), before + 3);
    EXPECT_EQ(font.GetPagePool().GetBlockCount(), 1u);
    // The records return to the pool but the block is not released, so the next Create can fill
    // pages without a new block.
    EXPECT_EQ(font.GetPagePool().GetFreeCount(), 128u);
    EXPECT_TRUE(font.GetPages().empty());
    EXPECT_EQ(font.GetDC(), 0u);
    EXPECT_EQ(font.GetLineHeight(), 0);
    // The borrowed pointers stay.
    EXPECT_EQ(font.GetDevice(), m_Engine.m_pDevice);
    EXPECT_EQ(font.GetManager(), m_GUI);
    // A second release has nothing left to delete.
    font.Free();
    EXPECT_EQ(Deleted(), before + 3);
}

TEST_F(GlyphPageFontTest, DestructionDeletesEveryPageTextureOnce)
{
    const int32 before = Deleted();
    {
        // The inner scope ends the font's life without a call to Free, so the deletions counted
        // after it come from the destructor.
        CGUIFont font;
        ASSERT_EQ(font.Create(m_GUI, Description(16, true)), 1);
        ASSERT_NE(font.GetPage(1), nullptr);
        ASSERT_NE(font.GetPage(0x4E), nullptr);
        for (const auto& [number, page] : font.GetPages())
            EXPECT_NE(page->m_OutlineTexture, nullptr) << number;
    }
    // Three pages of a glyph and an outline texture each.
    EXPECT_EQ(Deleted(), before + 6);
}

TEST_F(GlyphPageFontTest, CreatingAgainFreesFirst)
{
    CGUIFont font;
    ASSERT_EQ(font.Create(m_GUI, Description(20, false)), 1);
    ASSERT_NE(font.GetPage(7), nullptr);
    const int32 before = Deleted();
    ASSERT_EQ(font.Create(m_GUI, Description(24, false)), 1);
    // Pages 0 and 7 of the first creation go, one texture each. Page 7 is not made again, which
    // leaves only the new page 0.
    EXPECT_EQ(Deleted(), before + 2);
    EXPECT_EQ(font.GetPages().size(), 1u);
    // The new page 0 is a record of the kept block.
    EXPECT_EQ(font.GetPagePool().GetBlockCount(), 1u);
}

TEST_F(GlyphPageFontTest, TheManagersPoolMakesFontsAHundredAndTwentyEightAtATime)
{
    EXPECT_EQ(m_GUI->GetFontPool().GetBlockCount(), 0u);
    CGUIFont* first = m_GUI->CreateFont(Description(20, false));
    CGUIFont* second = m_GUI->CreateFont(Description(12, false));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_GUI->GetFontPool().GetBlockCount(), 1u);
    EXPECT_EQ(m_GUI->GetFontPool().GetFreeCount(), 126u);
    const int32 before = Deleted();
    m_GUI->ReleaseFont(first);
    // A font that has drawn nothing has page 0 alone, hence a single texture.
    EXPECT_EQ(Deleted(), before + 1);
    EXPECT_EQ(m_GUI->GetFontPool().GetFreeCount(), 127u);
    // A page too large for a texture fails the font, which goes back at once.
    EXPECT_EQ(m_GUI->CreateFont(Description(200, false)), nullptr);
    EXPECT_EQ(m_GUI->GetFontPool().GetFreeCount(), 127u);
    // The second font is destroyed with the manager, before the device.
}
} // namespace

namespace
{
TEST_F(GlyphPageFontTest, APageWithoutItsTextureTakesRoomButDrawsNothing)
{
    CGUIFont* font = m_GUI->CreateFont(Description(20, false));
    ASSERT_NE(font, nullptr);
    // Switched off only after CreateFont, so page 0 already has its texture and just the pages
    // made from here on lack one.
    m_Engine.m_Device->m_WithTextures = false;
    const uint32 before = m_GUI->GetStoreCount();
    EXPECT_EQ(font->DrawTextAt(u"\u4E2D\u4E2D", 0, 0, 0xFFFFFFFFu, 1, 1), 1);
    // The page number is the high byte of the character: 0x4E2D gives page 0x4E. The page is kept
    // in the map even though its texture failed.
    ASSERT_EQ(font->GetPages().count(0x4E), 1u);
    EXPECT_EQ(font->GetPages().at(0x4E)->m_GlyphTexture, nullptr);
    EXPECT_EQ(m_GUI->GetStoreCount(), before) << "no quad of a page without texture";
    // Page 0 still has its texture and draws.
    EXPECT_EQ(font->DrawTextAt(u"W", 0, 0, 0xFFFFFFFFu, 1, 1), 1);
    // One character is one quad, which adds 4 to the store count.
    EXPECT_EQ(m_GUI->GetStoreCount(), before + 4);
    m_GUI->EndFrame();
    m_Engine.m_Device->m_WithTextures = true;
}
} // namespace
