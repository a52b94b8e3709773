// A save that was killed leaves its partial file and the temporary files of
// its writes: the next save of the same name removes them, and leaves those of
// other names alone.

#include "LevelStartTestSupport.h"

#include "app/UserFolders.h"
#include "platform/File.h"

namespace
{

class SaveLeftoversTest : public CLevelStartFixture
{
protected:
    CTempHome m_Home;
};

} // namespace

TEST_F(SaveLeftoversTest, TheNextSaveOfANameRemovesTheTemporaryFilesOfItsKilledSaves)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const std::filesystem::path folder = Platform::ToNativePath(m_Control->GetSavegameFolder().GetString());
    std::filesystem::create_directories(folder);
    const char* const own[] = {"kept.sww.partial", "kept.sww.partial.tmpAb12Cd", "kept.sww.partial.tmp000000"};
    const char* const others[] = {"other.sww.partial.tmpAb12Cd", "kept.sww.tmpAb12Cd", "kept.sww.partial.tmpAb1"};
    for (const char* name : own)
        std::ofstream(folder / name) << "cut";
    for (const char* name : others)
        std::ofstream(folder / name) << "cut";
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"kept")), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "kept.sww"));
    for (const char* name : own)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

