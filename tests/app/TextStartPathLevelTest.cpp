// Level texts through the program's level start: a level whose container
// holds "txt/usercontent.txt" answers its texts in the level range, and the
// next level without one takes them away.

#include "LevelStartTestSupport.h"

#include "engine/files/EngineFile.h"
#include "engine/files/LooseData.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/File.h"

namespace
{
constexpr uint32 kLevelText = 100000001;

class TextStartPathLevelTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        // A savegame changed after its signature is taken as developers' data.
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = true;
        ASSERT_TRUE(CreateGUICore());
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString("data/loca/eng"));
        m_Texts = CGUICore::GetInstance()->GetTextEngine();
        ASSERT_TRUE(m_Texts->ReadConfiguration("localisation.xml", ""));
    }
    void TearDown() override
    {
        EndControl();
        DeleteGUICore();
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    std::u16string Text(uint32 guid) const
    {
        const CZQStringW text = m_Texts->GetText(guid);
        return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }
    // The entry as the text files hold it: UTF-16 little-endian after its mark.
    static bool WriteEntry(const std::string& name, const std::u16string& text)
    {
        std::string bytes("\xFF\xFE", 2);
        for (const char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        CEngineFile file;
        if (!file.OpenA(name.c_str(), ENGINEFILE_WRITE))
            return false;
        const bool written = file.Write(bytes.data(), static_cast<uint32>(bytes.size())) == bytes.size();
        file.Close();
        return written;
    }

    CTempHome m_Home;
    CTextEngine* m_Texts = nullptr;
    bool m_OldLoose = false;
};

TEST_F(TextStartPathLevelTest, ALevelBringsItsOwnTextsAndTheNextOneTakesThemAway)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    EXPECT_FALSE(m_Texts->HasText(kLevelText));
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"own texts")), 0);
    const std::string path =
        Platform::ToNativePath(m_Control->GetSavegameFolder().GetString()) + "/own texts.sww";
    ASSERT_TRUE(WriteEntry(path + "|txt/usercontent.txt", u"100000001=The isle of the test\r\n"));
    End();

    ASSERT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())));
    ASSERT_TRUE(FramesUntilLoaded());
    EXPECT_EQ(Text(kLevelText), u"The isle of the test");
    // The bundled texts stay.
    EXPECT_EQ(Text(11002), u"Quit");
    End();

    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    EXPECT_FALSE(m_Texts->HasText(kLevelText));
    EXPECT_EQ(Text(kLevelText), u"");
}
} // namespace
