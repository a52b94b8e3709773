/*
 * Exercises the registry functions against a real store: two text files, machine.reg and user.reg,
 * in a temporary configuration home. The tests write through a key handle and check the result by
 * reading values back, by comparing the raw file text, or both, so the file format is pinned as
 * well as the behaviour. Open keys outlive a single call, so the fixture closes them before and
 * after each test. The environment has to name the temporary home before a key is first opened.
 */
#include "app/Registry.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

// Binary mode keeps line ends as stored, so comparisons are byte for byte. A file that can't be
// opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test has its own configuration home and opens the keys anew.
class RegistryTest : public ::testing::Test
{
protected:
    RegistryTest() : m_Config("XDG_CONFIG_HOME", m_Home.Path("config")) {}
    // A key left open would still belong to the previous test's home; closing makes the next
    // getter open the store under this one.
    void SetUp() override { CloseRegistryKeys(); }
    void TearDown() override { CloseRegistryKeys(); }

    std::string StoreFile(const char* name) const { return m_Home.Path("config") + "/Tessaly/Quorvessa/" + name; }

    // Must stay declared above m_Config: members are built in declaration order, and m_Config's
    // value is a path inside this folder.
    CTempHome m_Home;
    CScopedEnv m_Config;
};

TEST_F(RegistryTest, KeysAreMadeOnFirstUseAndStayTheSame)
{
    HKEY* user = GetUserRegistryKey();
    HKEY* machine = GetMachineRegistryKey();
    ASSERT_NE(*user, nullptr);
    ASSERT_NE(*machine, nullptr);
    EXPECT_NE(*user, *machine);
    // The getter hands out the address of one shared handle, so both the address and the handle
    // behind it must stay the same.
    EXPECT_EQ(GetUserRegistryKey(), user);
    EXPECT_EQ(*GetUserRegistryKey(), *user);
    // Opening a key is enough to create its file, holding just the section line while no value is
    // set.
    EXPECT_EQ(ReadText(StoreFile("machine.reg")), "[HKEY_LOCAL_MACHINE\\Software\\Tessaly\\Quorvessa]\n");
    EXPECT_EQ(ReadText(StoreFile("user.reg")), "[HKEY_CURRENT_USER\\Software\\Tessaly\\Quorvessa]\n");
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    const HKEY key = *GetUserRegistryKey();
    EXPECT_TRUE(WriteRegistryString(key, u"Path", CZQStringW(u"C:\\Spiele \"neu\"\nzwei \u00fc")));
    EXPECT_TRUE(WriteRegistryDword(u"selectedProfile", key, 7));
    EXPECT_TRUE(WriteRegistryDword(u"Negative", key, -2));
    EXPECT_TRUE(WriteRegistryFlag(u"On", key, true));
    EXPECT_TRUE(WriteRegistryFlag(u"Off", key, false));

    // Read through freshly opened keys: nothing is cached.
    CloseRegistryKeys();
    const HKEY again = *GetUserRegistryKey();
    EXPECT_TRUE(ReadRegistryStringW(again, u"Path", CZQStringW(u"d")) == CZQStringW(u"C:\\Spiele \"neu\"\nzwei \u00fc"));
    EXPECT_EQ(ReadRegistryDword(again, u"selectedProfile", -1), 7);
    // Value names match regardless of case.
    EXPECT_EQ(ReadRegistryDword(again, u"SELECTEDPROFILE", -1), 7);
    EXPECT_EQ(ReadRegistryDword(again, u"Negative", 0), -2);
    EXPECT_TRUE(ReadRegistryFlag(again, u"On", false));
    // The default is the opposite of the stored flag, so a value that was not found would fail
    // here.
    EXPECT_FALSE(ReadRegistryFlag(again, u"Off", true));
    // Values stand in the order they were written. Flags are dwords of 1 or 0, and -2 is stored as
    // its 32-bit pattern fffffffe.
    EXPECT_EQ(ReadText(StoreFile("user.reg")),
              "[HKEY_CURRENT_USER\\Software\\Tessaly\\Quorvessa]\n"
              "\"Path\"=\"C:\\\\Spiele \\\"neu\\\"\\nzwei \xC3\xBC\"\n"
              "\"selectedProfile\"=dword:00000007\n"
              "\"Negative\"=dword:fffffffe\n"
              "\"On\"=dword:00000001\n"
              "\"Off\"=dword:00000000\n");
}

TEST_F(RegistryTest, MissingOrMistypedValuesGiveTheDefault)
{
    const HKEY key = *GetUserRegistryKey();
    WriteRegistryString(key, u"Text", CZQStringW(u"12"));
    WriteRegistryDword(u"Number", key, 12);
    EXPECT_EQ(ReadRegistryDword(key, u"Missing", 42), 42);
    // The stored text "12" is not converted to a number; a type mismatch counts as missing.
    EXPECT_EQ(ReadRegistryDword(key, u"Text", 42), 42);
    EXPECT_TRUE(ReadRegistryFlag(key, u"Text", true));
    EXPECT_EQ(ReadRegistryString(key, u"Missing", u"dflt"), u"dflt");
    EXPECT_EQ(ReadRegistryString(key, u"Number", u"dflt"), u"dflt");
    EXPECT_EQ(ReadRegistryString(key, u"Text", u"dflt"), u"12");
    // An empty text is a value, not a missing one.
    WriteRegistryString(key, u"Empty", CZQStringW());
    EXPECT_EQ(ReadRegistryString(key, u"Empty", u"dflt"), u"");
}

TEST_F(RegistryTest, WritingAgainReplacesTheValueInPlace)
{
    const HKEY key = *GetUserRegistryKey();
    WriteRegistryDword(u"selectedProfile", key, 1);
    WriteRegistryDword(u"other", key, 2);
    // Differs from the first name only in case, so it replaces 1 with 3 while the entry keeps its
    // first spelling and its place before "other".
    WriteRegistryDword(u"SelectedProfile", key, 3);
    EXPECT_EQ(ReadRegistryDword(key, u"selectedProfile", 0), 3);
    EXPECT_EQ(ReadText(StoreFile("user.reg")),
              "[HKEY_CURRENT_USER\\Software\\Tessaly\\Quorvessa]\n"
              "\"selectedProfile\"=dword:00000003\n"
              "\"other\"=dword:00000002\n");
}

TEST_F(RegistryTest, LanguageIsReadNarrowFromTheMachineKey)
{
    const HKEY key = *GetMachineRegistryKey();
    EXPECT_STREQ(ReadRegistryStringA(key, CZQString("eng")).GetString(), "eng");
    EXPECT_TRUE(WriteRegistryStringA(key, u"LANGUAGE", CZQString("POL")));
    EXPECT_STREQ(ReadRegistryStringA(key, CZQString("eng")).GetString(), "POL");
    // Each character keeps its low byte.
    WriteRegistryString(key, u"LANGUAGE", CZQStringW(u"d\u0165e"));
    EXPECT_STREQ(ReadRegistryStringA(key, CZQString("eng")).GetString(), "d\x65" "e");
}

TEST_F(RegistryTest, HandEditedStoreIsRead)
{
    std::filesystem::create_directories(m_Home.Path("config") + "/Tessaly/Quorvessa");
    {
        std::ofstream out(StoreFile("machine.reg"), std::ios::binary);
        // CRLF line ends, a note and a malformed dword must not stop the lines after them from
        // being read; 0000000A is hexadecimal, hence 10.
        out << "[HKEY_LOCAL_MACHINE\\Software\\Tessaly\\Quorvessa]\r\n"
               "; a note\r\n"
               "\"LANGUAGE\"=\"fra\"\r\n"
               "\"broken\"=dword:xyz\r\n"
               "\"Count\"=dword:0000000A\r\n";
    }
    const HKEY key = *GetMachineRegistryKey();
    EXPECT_STREQ(ReadRegistryStringA(key, CZQString("eng")).GetString(), "fra");
    EXPECT_EQ(ReadRegistryDword(key, u"Count", 0), 10);
    EXPECT_EQ(ReadRegistryDword(key, u"broken", -1), -1);
}

TEST_F(RegistryTest, UnwritableStoreHasANullHandleAndDefaults)
{
    // A file where the store's folder should be: the key can not be created.
    std::filesystem::create_directories(m_Home.Path("config"));
    {
        std::ofstream block(m_Home.Path("config") + "/Tessaly");
        block << "in the way";
    }
    const HKEY key = *GetMachineRegistryKey();
    EXPECT_EQ(key, nullptr);
    EXPECT_STREQ(ReadRegistryStringA(key, CZQString("eng")).GetString(), "eng");
    EXPECT_EQ(ReadRegistryDword(key, u"x", 5), 5);
    EXPECT_FALSE(ReadRegistryFlag(key, u"x", false));
    EXPECT_FALSE(WriteRegistryDword(u"x", key, 1));
    EXPECT_FALSE(WriteRegistryString(key, u"x", CZQStringW(u"y")));
    // The failure is remembered: no second attempt until the keys are closed.
    EXPECT_EQ(*GetMachineRegistryKey(), nullptr);
}

TEST_F(RegistryTest, UninstallPathsAreRegisteredOnce)
{
    const CZQStringW settings(u"/home/a/.local/share\\Tessaly\\Quorvessa");
    const CZQStringW shots(u"/home/a/Documents\\Q\\Screenshots");
    RegisterUninstallPaths(settings, shots);
    const std::string once = ReadText(StoreFile("machine.reg"));
    EXPECT_EQ(once,
              "[HKEY_LOCAL_MACHINE\\Software\\Tessaly\\Quorvessa]\n"
              "\"UninstallDataPath0\"=\"/home/a/.local/share\\\\Tessaly\\\\Quorvessa\"\n"
              "\"UninstallScreenshotsPath0\"=\"/home/a/Documents\\\\Q\\\\Screenshots\"\n");
    // A second run finds its folders and writes nothing.
    RegisterUninstallPaths(settings, shots);
    EXPECT_EQ(ReadText(StoreFile("machine.reg")), once);

    // Other folders take the next free index; an emptied slot is reused.
    const HKEY key = *GetMachineRegistryKey();
    RegisterUninstallPaths(CZQStringW(u"/home/b/data"), shots);
    // Slot 0 holds a different data folder, so this one goes to slot 1; the screenshots folder is
    // already listed and gets no second entry.
    EXPECT_TRUE(ReadRegistryStringW(key, u"UninstallDataPath1", CZQStringW()) == CZQStringW(u"/home/b/data"));
    EXPECT_TRUE(ReadRegistryStringW(key, u"UninstallScreenshotsPath1", CZQStringW(u"none")) == CZQStringW(u"none"));
    WriteRegistryString(key, u"UninstallDataPath0", CZQStringW());
    RegisterUninstallPaths(CZQStringW(u"/home/c/data"), shots);
    // The search starts from the lowest index: emptied slot 0 is filled although slot 1 is in use,
    // and no slot 2 appears.
    EXPECT_TRUE(ReadRegistryStringW(key, u"UninstallDataPath0", CZQStringW()) == CZQStringW(u"/home/c/data"));
    EXPECT_TRUE(ReadRegistryStringW(key, u"UninstallDataPath2", CZQStringW(u"none")) == CZQStringW(u"none"));
}

} // namespace
