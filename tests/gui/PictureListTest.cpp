// Picture lists: the list file's lines, textures on first use, the
// placeholder rectangle and the textures given back.

#include "gui/definitions/PictureListContainer.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Fails the first load of each file, as a texture not yet on disk would.
class CFlakyRenderer : public CRecordingRenderer
{
public:
    // Inserting a name succeeds just the first time, so the set itself tells a first load from a
    // repeat. The failure is recorded in the usual line form, so CallsOf counts it too, but it
    // uses up no handle.
    uint32 LoadTexture(const char* fileName) override
    {
        if (m_Failed.insert(fileName).second) {
            m_Calls.push_back(std::string("LoadTexture(") + fileName + " -> 0)");
            return 0;
        }
        return CRecordingRenderer::LoadTexture(fileName);
    }
    std::set<std::string> m_Failed;
};

class PictureListTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGUIRenderer(&m_Renderer); }
    // The tests' lists are locals and are gone by now, so their textures were released while the
    // renderer was still set. Unsetting it here keeps a pointer to the dying member from staying
    // behind.
    void TearDown() override { SetGUIRenderer(nullptr); }

    CFlakyRenderer m_Renderer;
    GUITempDir m_Files;
};

TEST_F(PictureListTest, FirstLineForANumberWinsAndUnusableLinesAreSkipped)
{
    // Three numbers survive: 12, -4 and 5. The second 12 is a repeat, 7 has no second \"=\",
    // 99999999999 does not fit in 32 bits, and the others have no number at all. Spaces around 5
    // are accepted, as is a last line without a line end.
    m_Files.Write("list.txt", "12=ignored=pics/first.png\r\n"
                              "12=again=pics/second.png\n"
                              "7=only one equals\n"
                              "no equals at all\n"
                              "abc=x=pics/word.png\n"
                              "=x=pics/empty.png\n"
                              "99999999999=x=pics/overflow.png\n"
                              "-4=a=b=pics/more.png\n"
                              " 5 =x=pics/five.png");
    CPictureListContainer list(m_Files.Path("list.txt").c_str());
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.GetPictureCount(), 3u);
    // This line ended in \"\\r\\n\", so the match also shows that the carriage return is not part
    // of the name.
    EXPECT_EQ(list.GetFileName(12), "pics/first.png");
    EXPECT_EQ(list.GetFileName(7), "");
    // Everything after the second "=" is the name.
    EXPECT_EQ(list.GetFileName(-4), "b=pics/more.png");
    EXPECT_EQ(list.GetFileName(5), "pics/five.png");
    // Also shows that \"abc\" and the empty number were not read as 0.
    EXPECT_EQ(list.GetFileName(0), "");
}

TEST_F(PictureListTest, ListThatDoesNotOpenFails)
{
    CPictureListContainer list(m_Files.Path("missing.txt").c_str());
    EXPECT_FALSE(list.Load());
}

TEST_F(PictureListTest, TextureLoadsOnFirstUseIsRetriedAfterAFailureAndGoesBackWithTheList)
{
    m_Files.Write("list.txt", "1=a=pics/one.png\n2=b=pics/two.png\n");
    // Declared outside the block so the handle can be compared after the list, and with it the
    // texture, is gone.
    uint32 texture = 0;
    {
        CPictureListContainer list(m_Files.Path("list.txt").c_str());
        ASSERT_TRUE(list.Load());
        EXPECT_TRUE(m_Renderer.CallsOf("LoadTexture").empty());
        EXPECT_EQ(list.GetPicture(3), 0u);
        EXPECT_TRUE(m_Renderer.CallsOf("LoadTexture").empty());
        // The first request fails and gives 0, the second tries again and succeeds, and the third
        // reuses the handle. That makes two load calls for three requests.
        EXPECT_EQ(list.GetPicture(1), 0u);
        texture = list.GetPicture(1);
        EXPECT_NE(texture, 0u);
        EXPECT_EQ(list.GetPicture(1), texture);
        EXPECT_EQ(m_Renderer.CallsOf("LoadTexture").size(), 2u);
    }
    const std::vector<std::string> released = m_Renderer.CallsOf("ReleaseTexture");
    // One release is expected: neither the failed load nor picture 2, which nobody asked for, has
    // anything to give back.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], "ReleaseTexture(" + std::to_string(texture) + ")");
}

TEST_F(PictureListTest, UnlistedPictureDrawsThePlaceholderInItsColour)
{
    m_Files.Write("list.txt", "1=a=pics/one.png\n");
    CPictureListContainer list(m_Files.Path("list.txt").c_str());
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.GetPictureOrPlaceholder(8, SGUIRectF{1, 2, 30, 40}, 0xFF123456u), 0u);
    // DrawRectF is the recorder's name for the overload with float coordinates.
    const std::vector<std::string> drawn = m_Renderer.CallsOf("DrawRectF");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find("tex=0"), std::string::npos) << drawn[0];
    EXPECT_NE(drawn[0].find("ff123456"), std::string::npos) << drawn[0];
    EXPECT_TRUE(m_Renderer.CallsOf("LoadTexture").empty());
}
} // namespace
