#include "platform/UserFolders.h"

#include "platform/FileSystem.h"
#include "platform/WideString.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace
{

using namespace Platform;

// The length is passed along, so the whole string is converted, and failures print as readable
// text.
std::string Utf8(const std::u16string& text)
{
    return Utf16ToUtf8(text.c_str(), static_cast<ptrdiff_t>(text.size()));
}

// The three lookups share one signature and the same rules, so a table drives them: the default
// under HOME first, then a usable variable, ignored values and an unusable HOME.
TEST(PlatformUserFolders, XdgVariablesAndHomeDefaults)
{
    CTempHome home;
    const struct
    {
        bool (*m_Function)(std::u16string&);
        const char* m_Variable;
        std::string m_Default;
    } cases[] = {
        {&GetUserDataHome, "XDG_DATA_HOME", home.Home() + "/.local/share"},
        {&GetUserConfigHome, "XDG_CONFIG_HOME", home.Home() + "/.config"},
        {&GetUserDocumentsDir, "XDG_DOCUMENTS_DIR", home.Home() + "/Documents"},
    };
    for (const auto& c : cases) {
        std::u16string folder;
        ASSERT_TRUE(c.m_Function(folder)) << c.m_Variable;
        EXPECT_EQ(Utf8(folder), c.m_Default) << c.m_Variable;
        {
            // A usable value loses its trailing slashes: "/custom/place//" comes back as
            // "/custom/place".
            CScopedEnv set(c.m_Variable, std::string("/custom/place//"));
            ASSERT_TRUE(c.m_Function(folder));
            EXPECT_EQ(Utf8(folder), "/custom/place") << c.m_Variable;
        }
        // An empty or relative value counts as unset, so the default returns and the call still
        // succeeds.
        for (const char* ignored : {"", "relative"}) {
            CScopedEnv set(c.m_Variable, std::string(ignored));
            ASSERT_TRUE(c.m_Function(folder));
            EXPECT_EQ(Utf8(folder), c.m_Default) << c.m_Variable << "=" << ignored;
        }
        {
            // The variable's own override has ended by now, so the folder can only come from HOME;
            // without one the lookup has to fail and not give a path such as "/.config".
            CScopedEnv noHome("HOME", std::nullopt);
            EXPECT_FALSE(c.m_Function(folder)) << c.m_Variable;
            // Laid over the first override and destroyed before it, so HOME is put back in the
            // reverse order.
            CScopedEnv relativeHome("HOME", std::string("home"));
            EXPECT_FALSE(c.m_Function(folder)) << c.m_Variable;
        }
    }
}

// Plain joining of "/" and "/.local/share" would give "//.local/share".
TEST(PlatformUserFolders, HomeAtTheRootGivesNoDoubleSlash)
{
    CTempHome home;
    CScopedEnv rootHome("HOME", std::string("/"));
    std::u16string folder;
    ASSERT_TRUE(GetUserDataHome(folder));
    EXPECT_EQ(Utf8(folder), "/.local/share");
}

TEST(PlatformUserFolders, DocumentsEntryOfUserDirs)
{
    CTempHome home;
    CScopedEnv config("XDG_CONFIG_HOME", home.Path("cfg"));
    // An ofstream does not create folders, so this one must exist before the loop writes
    // user-dirs.dirs into it.
    std::filesystem::create_directories(home.Path("cfg"));
    // Accepted are leading blanks, a trailing slash, escaped quotes and $HOME as a whole name;
    // $HOMEX must not be read as $HOME followed by X. The key has to match in full as well: the
    // line for XDG_DOCUMENTS_DIR_OLD is passed over and "/new" from the next one is used.
    const struct
    {
        const char* m_Content;
        std::string m_Expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home.Home() + "/Docs"},
        {"  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home.Home() + "/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR_OLD=\"/old\"\nXDG_DOCUMENTS_DIR=\"/new\"\n", "/new"},
        // Unusable entries fall back to the default.
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home.Home() + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", home.Home() + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"/unclosed\n", home.Home() + "/Documents"},
        {"XDG_DOCUMENTS_DIR=/bare\n", home.Home() + "/Documents"},
        {"# XDG_DOCUMENTS_DIR=\"/comment\"\n", home.Home() + "/Documents"},
        {"", home.Home() + "/Documents"},
    };
    for (const auto& c : cases) {
        {
            // The block closes the stream, so the text is on disk before the lookup reads it;
            // trunc drops the previous case's text.
            std::ofstream out(home.Path("cfg/user-dirs.dirs"), std::ios::trunc);
            out << c.m_Content;
        }
        std::u16string folder;
        ASSERT_TRUE(GetUserDocumentsDir(folder));
        EXPECT_EQ(Utf8(folder), c.m_Expected) << c.m_Content;
    }
    // The variable wins over the file.
    CScopedEnv docs("XDG_DOCUMENTS_DIR", std::string("/from/env"));
    std::u16string folder;
    ASSERT_TRUE(GetUserDocumentsDir(folder));
    EXPECT_EQ(Utf8(folder), "/from/env");
}

TEST(PlatformUserFolders, RuntimeFolder)
{
    CTempHome home;
    std::string folder;
    ASSERT_TRUE(GetUserRuntimeDir(folder));
    EXPECT_EQ(folder, home.Path("run"));

    // Without the variable: a private folder of this user.
    CScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(GetUserRuntimeDir(folder));
    struct stat info;
    // lstat does not follow a symbolic link, so a link standing in the folder's place fails the
    // directory check even if it points to a directory.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    // The mask drops the file type bits and leaves the permissions: 0700 gives access to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Every lock probe asks for the folder; the missing variable is said once per
// process (a freshly started child: a forked one would inherit what earlier
// tests of this process said).
TEST(PlatformUserFolders, AMissingRuntimeVariableIsSaidOnce)
{
    CScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    // This style starts the test program anew for the child, which runs this test from its top, so
    // the override above is in force there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string line = "XDG_RUNTIME_DIR is not set; using /tmp/runtime-" + std::to_string(::getuid());
    // The anchors span all the child wrote to stderr, so a second copy of the line from the second
    // or third call would break the match. One failed lookup leaves found false and makes the exit
    // code 1.
    EXPECT_EXIT(
        {
            std::string folder;
            bool found = true;
            for (int i = 0; i < 3; ++i)
                found = GetUserRuntimeDir(folder) && found;
            std::fflush(stderr);
            ::_exit(found ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^" + line + "\n$");
}

// The steps build on each other. The first creates "a"; the next two name the same folder with a
// backslash and with another case, so Failed shows that both spellings reach it. Then "b" is
// created inside it, while "x\y" reports the missing "x" and does not create it.
TEST(PlatformUserFolders, MakeFolderTellsAMissingParent)
{
    CAppTempFolder root;
    const std::u16string base = NativeNameToWide(root.Path());
    EXPECT_EQ(MakeFolder((base + u"/a").c_str()), EMakeFolderResult::Created);
    EXPECT_EQ(MakeFolder((base + u"\\a").c_str()), EMakeFolderResult::Failed);
    EXPECT_EQ(MakeFolder((base + u"\\A").c_str()), EMakeFolderResult::Failed);
    EXPECT_EQ(MakeFolder((base + u"\\a\\b").c_str()), EMakeFolderResult::Created);
    EXPECT_EQ(MakeFolder((base + u"\\x\\y").c_str()), EMakeFolderResult::ParentMissing);
    EXPECT_EQ(MakeFolder(u""), EMakeFolderResult::Failed);
    EXPECT_EQ(MakeFolder(nullptr), EMakeFolderResult::Failed);
    // Looks through the native path, which proves that the backslashes were taken as separators
    // and not as part of a name.
    EXPECT_TRUE(std::filesystem::is_directory(root.Path("a/b")));
}

} // namespace
