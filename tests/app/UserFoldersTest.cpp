/*
 * Checks how the per-user folder paths are composed from the environment, and then how folders are
 * created on disk. The path tests take a temporary home, override single variables within a scope
 * and compare the composed text exactly, so a changed separator or letter case fails. The expected
 * strings are mixed on purpose: the system's root uses "/", while what the program appends uses
 * "\". The CreateFolderTest cases work below a temporary root and check the returned value against
 * what is then on disk.
 */
#include "app/UserFolders.h"

#include "AppTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

// Comparing as UTF-8 lets the expectations be plain std::string, joined directly with the
// temporary home's path.
std::string Utf8(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

CZQStringW Wide(const std::string& text)
{
    const std::u16string wide = Platform::Utf8ToUtf16(text.c_str());
    return CZQStringW(wide.c_str());
}

const CZQStringW kName(u"Quorvessa Spiele");

TEST(UserFolders, SettingsRootFollowsTheDataHome)
{
    CTempHome home;
    const std::string data = home.Home() + "/.local/share";
    // The functions share one signature, so a table of pointers runs them all against the same
    // root. The first row is the bare data root; the others add their part with backslashes.
    const struct
    {
        CZQStringW (*m_Function)();
        std::string m_Expected;
    } cases[] = {
        {&GetAppDataFolder, data},
        {&GetUserSettingsFolder, data + "\\Tessaly\\Quorvessa"},
        {&GetConfigFolder, data + "\\Tessaly\\Quorvessa\\Config"},
        {&GetProfilesFolder, data + "\\Tessaly\\Quorvessa\\Profiles"},
        {&GetLogsFolder, data + "\\Tessaly\\Quorvessa\\Logs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(c.m_Function()), c.m_Expected);
    }
    // Composing the paths creates nothing.
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(UserFolders, DataHomeVariableWinsWhenAbsolute)
{
    CTempHome home;
    {
        // The value ends in a slash on purpose: the expected path goes straight from "xdg-data" to
        // a backslash, so the trailing slash must be dropped before joining.
        CScopedEnv data("XDG_DATA_HOME", home.Path("xdg-data/"));
        EXPECT_EQ(Utf8(GetConfigFolder()), home.Path("xdg-data") + "\\Tessaly\\Quorvessa\\Config");
    }
    {
        // A relative value is not a valid XDG folder.
        CScopedEnv data("XDG_DATA_HOME", std::string("relative/data"));
        EXPECT_EQ(Utf8(GetAppDataFolder()), home.Home() + "/.local/share");
    }
}

TEST(UserFolders, WithoutAnyHomeTheRootsFallBack)
{
    CTempHome home;
    // With no HOME there is nothing to build a root from, and the data folder shrinks to a single
    // backslash. The folders below it still start with one backslash and not two, so joining must
    // not double the separator.
    CScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(Utf8(GetAppDataFolder()), "\\");
    EXPECT_EQ(Utf8(GetUserSettingsFolder()), "\\Tessaly\\Quorvessa");
    EXPECT_EQ(Utf8(GetConfigFolder()), "\\Tessaly\\Quorvessa\\Config");
    // The documents root falls back to the settings root, without the name.
    EXPECT_EQ(Utf8(GetSavegamesFolder(kName)), "\\Tessaly\\Quorvessa\\Savegames");
}

TEST(UserFolders, DocumentsRootCarriesTheCallersName)
{
    CTempHome home;
    const std::string docs = home.Home() + "/Documents\\Quorvessa Spiele";
    // The scenario rows differ only in the case of their last part: "Scenarios" is fixed, while
    // "scenarios" is the current value of g_UserScenarioFolderName.
    const struct
    {
        CZQStringW (*m_Function)(const CZQStringW&);
        std::string m_Expected;
    } cases[] = {
        {&GetUserDocumentsFolder, docs},
        {&GetScreenshotsFolder, docs + "\\Screenshots"},
        {&GetSavegamesFolder, docs + "\\Savegames"},
        {&GetScenariosFolder, docs + "\\Scenarios"},
        {&GetBenchmarkFolder, docs + "\\Benchmark"},
        {&GetUserScenarioFolder, docs + "\\scenarios"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(c.m_Function(kName)), c.m_Expected);
    }
}

TEST(UserFolders, DocumentsNameStaysOneFolder)
{
    CTempHome home;
    CScopedEnv docs("XDG_DOCUMENTS_DIR", home.Path("docs"));
    // The name has to stay a single path component. Each separator of either kind becomes "_", so
    // "..\..\etc" turns into ".._.._etc", whose dots no longer climb. A name that is "." or ".."
    // as a whole becomes "_", while "..." is an ordinary name and stays.
    const struct
    {
        const char16_t* m_Name;
        std::string m_Folder;
    } cases[] = {
        {u"..", "_"},
        {u".", "_"},
        {u"..\\..\\etc", ".._.._etc"},
        {u"../x", ".._x"},
        {u"a/b", "a_b"},
        {u"...", "..."},
        {u"Quorvessa \u00e9", "Quorvessa \xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(GetSavegamesFolder(CZQStringW(c.m_Name))), home.Path("docs") + "\\" + c.m_Folder + "\\Savegames");
    }
}

TEST(UserFolders, UserScenarioFolderUsesTheProcessWideName)
{
    CTempHome home;
    CScopedEnv docs("XDG_DOCUMENTS_DIR", home.Path("docs"));
    // The name is a global that other tests in this process read, so it is put back at the end.
    // The check in between is an EXPECT, which lets the restore run even on a mismatch.
    const CZQStringW saved = g_UserScenarioFolderName;
    g_UserScenarioFolderName = u"maps";
    EXPECT_EQ(Utf8(GetUserScenarioFolder(CZQStringW(u"X"))), home.Path("docs") + "\\X\\maps");
    g_UserScenarioFolderName = saved;
}

TEST(UserFolders, DocumentsFolderFromTheUserDirsFile)
{
    CTempHome home;
    CScopedEnv config("XDG_CONFIG_HOME", home.Path("cfg"));
    std::filesystem::create_directories(home.Path("cfg"));
    {
        // The inner block closes the stream, so the text is on disk before the lookup reads it.
        std::ofstream out(home.Path("cfg/user-dirs.dirs"));
        out << "# written by xdg-user-dirs-update\n"
               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Eigene Dateien\"\n";
    }
    // $HOME is replaced by the temporary home, the quotes go, the space stays, and the comment and
    // desktop lines are passed over.
    EXPECT_EQ(Utf8(GetSavegamesFolder(CZQStringW(u"X"))), home.Home() + "/Eigene Dateien\\X\\Savegames");
}

class CreateFolderTest : public ::testing::Test
{
protected:
    CAppTempFolder m_Root;
};

TEST_F(CreateFolderTest, CreatesEveryMissingParent)
{
    // The system part of the path uses "/", the game's part "\".
    const std::string path = m_Root.Path("share") + "\\Tessaly\\Quorvessa\\Config";
    EXPECT_TRUE(CreateFolder(Wide(path)));
    // Looking with "/" proves that the backslashes became real folder levels and not characters
    // within one long name.
    EXPECT_TRUE(std::filesystem::is_directory(m_Root.Path("share/Tessaly/Quorvessa/Config")));
}

TEST_F(CreateFolderTest, CreatesBelowAMissingSystemFolder)
{
    // None of "new", ".local" and "share" exists yet, so the search for an existing parent must go
    // on from the backslash part into the slash part.
    const std::string path = m_Root.Path("new/.local/share") + "\\Tessaly";
    EXPECT_TRUE(CreateFolder(Wide(path)));
    EXPECT_TRUE(std::filesystem::is_directory(m_Root.Path("new/.local/share/Tessaly")));
}

// False covers both "already there" and "could not be created", so a caller can't tell the two
// apart by the result alone.
TEST_F(CreateFolderTest, ExistingFolderGivesFalseAndStaysAsItIs)
{
    std::filesystem::create_directories(m_Root.Path("a/b"));
    {
        std::ofstream keep(m_Root.Path("a/b/keep.txt"));
        keep << "kept";
    }
    EXPECT_FALSE(CreateFolder(Wide(m_Root.Path("a/b"))));
    // The existing folder is "b"; asking for "B" gives false as well, so an existing name is
    // matched without regard to case.
    EXPECT_FALSE(CreateFolder(Wide(m_Root.Path("a") + "\\B")));
    EXPECT_TRUE(std::filesystem::exists(m_Root.Path("a/b/keep.txt")));
}

TEST_F(CreateFolderTest, ExistingParentCreatesOnlyTheChild)
{
    std::filesystem::create_directories(m_Root.Path("a"));
    EXPECT_TRUE(CreateFolder(Wide(m_Root.Path("a") + "\\b")));
    EXPECT_TRUE(std::filesystem::is_directory(m_Root.Path("a/b")));
}

TEST_F(CreateFolderTest, FileInTheWayFails)
{
    {
        std::ofstream file(m_Root.Path("file"));
        file << "x";
    }
    // A plain file blocks the path as a parent here and as the target itself in the next check;
    // the empty path is refused too.
    EXPECT_FALSE(CreateFolder(Wide(m_Root.Path("file") + "\\sub")));
    EXPECT_FALSE(CreateFolder(Wide(m_Root.Path("file"))));
    EXPECT_FALSE(CreateFolder(CZQStringW()));
}

TEST_F(CreateFolderTest, NameWithoutSeparatorWhoseParentIsGoneFails)
{
    // The current folder is removed under the process: the single name has a
    // missing parent and no separator to climb at.
    const std::string saved = Platform::GetCurrentDirectoryString();
    const std::string gone = m_Root.Path("gone");
    std::filesystem::create_directories(gone);
    // The process must enter the folder before it is removed, as only then does its current folder
    // no longer exist.
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    std::filesystem::remove(gone);
    // The result is kept and checked only after the way back, so that later tests don't run in a
    // removed folder.
    const bool created = CreateFolder(CZQStringW(u"child"));
    ASSERT_EQ(::chdir(saved.c_str()), 0);
    EXPECT_FALSE(created);
}

} // namespace
