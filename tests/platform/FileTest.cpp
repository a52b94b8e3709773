/*
 * Checks the file helpers that work on descriptors and native paths, together with path
 * conversion, local calendar time and the recognition of temporary names. The fixture gives each
 * of its tests a new folder under /tmp and deletes it with its content afterwards. Files are
 * mostly prepared and read back with standard streams, so a fault in the helpers cannot hide
 * itself. Failure shows as a negative descriptor, -1 or false, except for the modification time,
 * which gives 0.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

class PlatformFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so it needs a writable array and
        // not a pointer to a literal.
        char templ[] = "/tmp/quor_pfile_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::string Path(const char* name) const { return m_Dir + "/" + name; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts direct entries only, which is enough to reveal a temporary file left beside its
    // target.
    size_t CountEntries() const
    {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(m_Dir))
        {
            (void)e;
            ++n;
        }
        return n;
    }

    std::string m_Dir;
};

TEST(PlatformPathTest, NativePathTable)
{
    // Backslashes turn into slashes, and one leading letter with a colon is dropped.
    // "c:relative\x" loses just that prefix and stays relative, while "a:" leaves nothing.
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"data\\config\\Assets.xml", "data/config/Assets.xml"},
        {"C:\\Windows\\System32", "/Windows/System32"},
        {"c:relative\\x", "relative/x"},
        {"/tmp/a\\b", "/tmp/a/b"},
        {"", ""},
        {"a:", ""},
        {"1:\\x", "1:/x"}, // not a drive letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::ToNativePath(c.in), c.out) << c.in;
    // The cast selects the narrow overload, where null gives an empty path. The UTF-16 overload
    // below returns UTF-8, so U+00E4 becomes the bytes C3 A4.
    EXPECT_EQ(Platform::ToNativePath(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Platform::ToNativePath(u"D:\\Sp\u00e4ter\\x"), "/Sp\xc3\xa4ter/x");
}

TEST_F(PlatformFileTest, DispositionsOnExistingAndMissingFiles)
{
    // Each disposition meets a missing and an existing file. FILE_CREATE_NEW refuses the existing
    // one and keeps "old", while FILE_CREATE_ALWAYS and FILE_TRUNCATE_EXISTING empty it. The
    // values 0 and 9 are refused without touching the file.
    struct Case
    {
        uint32 disposition;
        bool exists;
        bool opens;
        const char* contentAfter; // nullptr: file must not exist
    } cases[] = {
        {Platform::FILE_CREATE_NEW, false, true, ""},
        {Platform::FILE_CREATE_NEW, true, false, "old"},
        {Platform::FILE_CREATE_ALWAYS, false, true, ""},
        {Platform::FILE_CREATE_ALWAYS, true, true, ""},
        {Platform::FILE_OPEN_EXISTING, false, false, nullptr},
        {Platform::FILE_OPEN_EXISTING, true, true, "old"},
        {Platform::FILE_OPEN_ALWAYS, false, true, ""},
        {Platform::FILE_OPEN_ALWAYS, true, true, "old"},
        {Platform::FILE_TRUNCATE_EXISTING, false, false, nullptr},
        {Platform::FILE_TRUNCATE_EXISTING, true, true, ""},
        {0, true, false, "old"},
        {9, true, false, "old"},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        // A name per row (f0, f1 and so on) keeps the file left by one row from changing the start
        // of the next.
        std::string path = Path(("f" + std::to_string(i++)).c_str());
        if (c.exists)
            WriteText(path, "old");
        int fd = Platform::OpenFile(path.c_str(), true, true, c.disposition);
        EXPECT_EQ(fd >= 0, c.opens) << "disposition " << c.disposition << " exists " << c.exists;
        // Also reached after a refused open, so CloseFile has to accept a negative descriptor.
        Platform::CloseFile(fd);
        if (c.contentAfter)
            EXPECT_EQ(ReadText(path), c.contentAfter) << "disposition " << c.disposition;
        else
            EXPECT_FALSE(Platform::IsRegularFile(path));
    }
}

TEST_F(PlatformFileTest, ReadOnlyOpenRefusesCreationAndFolders)
{
    // The same disposition creates a missing file in the table above, where both flags are true;
    // here the false write flag makes it fail, and no file may appear.
    EXPECT_LT(Platform::OpenFile(Path("new").c_str(), true, false, Platform::FILE_CREATE_ALWAYS), 0);
    EXPECT_FALSE(Platform::IsRegularFile(Path("new")));
    EXPECT_LT(Platform::OpenFile(m_Dir.c_str(), true, false, Platform::FILE_OPEN_EXISTING), 0);
    EXPECT_LT(Platform::OpenFile("", true, false, Platform::FILE_OPEN_EXISTING), 0);
}

TEST_F(PlatformFileTest, ReadWriteSeekAndSize)
{
    int fd = Platform::OpenFile(Path("rw").c_str(), true, true, Platform::FILE_CREATE_ALWAYS);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Platform::WriteFile(fd, "hello world", 11), 11);
    EXPECT_EQ(Platform::GetOpenFileSize(fd), 11);
    // The last argument picks the origin: 0 is the start, 1 the current position, 2 the end.
    EXPECT_EQ(Platform::SeekFile(fd, 6, 0), 6);
    char buf[16] = {};
    // Asks for 16 bytes but only 5 remain between position 6 and the end at 11. The zeroed buffer
    // ends the string for the comparison below.
    EXPECT_EQ(Platform::ReadFile(fd, buf, sizeof(buf)), 5);
    EXPECT_STREQ(buf, "world");
    // 11 - 5 = 6 from the end, then 6 - 1 = 5 from the current position.
    EXPECT_EQ(Platform::SeekFile(fd, -5, 2), 6);
    EXPECT_EQ(Platform::SeekFile(fd, -1, 1), 5);
    // A target before the start fails, and so does the unknown origin 3.
    EXPECT_EQ(Platform::SeekFile(fd, -100, 0), -1);
    EXPECT_EQ(Platform::SeekFile(fd, 0, 3), -1);
    Platform::CloseFile(fd);
}

TEST_F(PlatformFileTest, AtomicWriteReplacesAndLeavesNoTemporary)
{
    std::string path = Path("settings.ini");
    WriteText(path, "old content");
    ASSERT_TRUE(Platform::WriteFileAtomically(path, "new", 3));
    EXPECT_EQ(ReadText(path), "new");
    // Only the target may remain; a forgotten temporary file would make it 2.
    EXPECT_EQ(CountEntries(), 1u);
}

TEST_F(PlatformFileTest, AtomicWriteIntoMissingFolderFailsCleanly)
{
    EXPECT_FALSE(Platform::WriteFileAtomically(Path("nofolder/x"), "new", 3));
    EXPECT_EQ(CountEntries(), 0u);
}

TEST_F(PlatformFileTest, TemporaryFileLivesBesideTarget)
{
    std::string temp;
    int fd = Platform::CreateTempFileBeside(Path("target"), temp);
    ASSERT_GE(fd, 0);
    // The same folder keeps both names on one file system, which a rename needs.
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::path(m_Dir));
    EXPECT_EQ(Platform::GetOpenFileSize(fd), 0);
    Platform::CloseFile(fd);
    // Works without an existing target too, and moves the file: the temporary name is gone
    // afterwards.
    EXPECT_TRUE(Platform::ReplaceFile(temp, Path("target")));
    EXPECT_TRUE(Platform::IsRegularFile(Path("target")));
    EXPECT_FALSE(Platform::IsRegularFile(temp));
}

TEST_F(PlatformFileTest, QueriesOnFilesAndFolders)
{
    WriteText(Path("f"), "12345");
    EXPECT_TRUE(Platform::IsRegularFile(Path("f")));
    EXPECT_FALSE(Platform::IsDirectory(Path("f")));
    EXPECT_TRUE(Platform::IsDirectory(m_Dir));
    EXPECT_FALSE(Platform::IsRegularFile(m_Dir));
    EXPECT_EQ(Platform::GetFileSizeByName(Path("f")), 5);
    EXPECT_EQ(Platform::GetFileSizeByName(m_Dir), -1);
    EXPECT_EQ(Platform::GetFileSizeByName(Path("missing")), -1);

    std::filesystem::last_write_time(Path("f"), std::filesystem::file_time_type::clock::now());
    int64 now = static_cast<int64>(std::time(nullptr));
    int64 t = Platform::GetFileModificationTime(Path("f"));
    // Five seconds of slack cover coarse file times and the time passing between the calls.
    EXPECT_LE(std::llabs(t - now), 5);
    EXPECT_EQ(Platform::GetFileModificationTime(Path("missing")), 0);

    EXPECT_TRUE(Platform::DeleteFile(Path("f")));
    EXPECT_FALSE(Platform::DeleteFile(Path("f")));
    EXPECT_FALSE(Platform::DeleteFile(""));
}

TEST_F(PlatformFileTest, MakeDirectoryAcceptsExistingFolderOnly)
{
    EXPECT_TRUE(Platform::MakeDirectory(Path("d")));
    // An existing folder counts as success here, unlike with CreateDirectoryA, which returns false
    // for one.
    EXPECT_TRUE(Platform::MakeDirectory(Path("d")));
    WriteText(Path("file"), "x");
    EXPECT_FALSE(Platform::MakeDirectory(Path("file")));
    // The parent "a" is missing, and parents are not created.
    EXPECT_FALSE(Platform::MakeDirectory(Path("a/b")));
}

TEST(PlatformCalendarTest, LocalFieldsMatchLocalTime)
{
    // The fields count as in struct tm, with years from 1900 and months from 0, so 2009 is 109 and
    // June is 5. Reading the result back through localtime_r makes the check hold in whatever time
    // zone the machine uses.
    int64 t = Platform::LocalCalendarToTime(2009 - 1900, 6 - 1, 15, 13, 45, 30);
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm local = {};
    ASSERT_NE(::localtime_r(&tt, &local), nullptr);
    EXPECT_EQ(local.tm_year, 109);
    EXPECT_EQ(local.tm_mon, 5);
    EXPECT_EQ(local.tm_mday, 15);
    EXPECT_EQ(local.tm_hour, 13);
    EXPECT_EQ(local.tm_min, 45);
    EXPECT_EQ(local.tm_sec, 30);
    // One day later is 86400 s later away from daylight-saving changes.
    EXPECT_EQ(Platform::LocalCalendarToTime(109, 5, 16, 13, 45, 30) - t, 86400);
}

} // namespace

TEST(TempNameBeside, OnlyTheNamesOfTheTemporaryFilesOfTheFile)
{
    struct SCase {
        const char* m_Name;
        bool m_Temp;
    };
    // A temporary name is the file's own name, then ".tmp" and exactly six letters or digits:
    // "Abc12" and "Abc1234" have the wrong length, and "Ab-123" has a wrong character. "xa.sww"
    // shows that the name must match from its first character.
    for (const SCase& c : {SCase {"a.sww.tmpAbc123", true}, SCase {"a.sww.tmp000000", true},
                           SCase {"a.sww.tmpAbc12", false}, SCase {"a.sww.tmpAbc1234", false},
                           SCase {"a.sww.tmpAb-123", false}, SCase {"b.sww.tmpAbc123", false},
                           SCase {"a.sww", false}, SCase {"xa.sww.tmpAbc123", false}})
        EXPECT_EQ(Platform::IsTempNameBeside(c.m_Name, "a.sww"), c.m_Temp) << c.m_Name;
}
