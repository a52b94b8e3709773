/*
 * Exercises the engine's file class over the sources it can work on: disk files, container
 * entries, mounted archive members, attached memory, growing memory streams and a caller's stream.
 * The disk tests hold it to one central rule: a replacing write reaches its target on a successful
 * Close, and until then, or after a failure, the old content stays. Tests therefore look at the
 * disk before and after Close. The cipher, the version control hooks and the mounted archives are
 * shared by the process, so tests that set them also reset them.
 */
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/ZQString.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

namespace
{

class EngineFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/quor_efile_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // when the call returns. Binary mode keeps "\r\n" as written.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sorted, since directory_iterator promises no order. Tests compare the whole list to show
    // that a commit or a failure leaves no extra file behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(m_Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string ReadAll(CEngineFile& file)
    {
        std::string text;
        // Seven bytes split longer texts over several calls: "old text" arrives as 7 bytes and
        // then 1. A return of 0 ends the loop, so a file that can't be read gives an empty string.
        char buf[7];
        while (uint32 n = file.Read(buf, sizeof(buf)))
            text.append(buf, n);
        return text;
    }

    std::string m_Dir;
};

TEST_F(EngineFileTest, OpenModesOnExistingAndMissingFiles)
{
    // The rows differ in what happens to old content. UPDATE keeps what isn't overwritten, so
    // "NEW" over "old text" leaves "NEW text", while WRITE and READWRITE start from nothing and
    // leave "new". In the first row the file is open for reading, so the "zz" must vanish without
    // harm.
    struct Case
    {
        uint32 flags;
        bool exists;
        bool opens;
        const char* write;        // written after opening
        const char* contentAfter; // after Close; nullptr: no file
        const char* readBack;     // read after Seek(0), nullptr: reading yields nothing
    } cases[] = {
        {ENGINEFILE_READ, true, true, "zz", "old text", "old text"},
        {ENGINEFILE_READ, false, false, nullptr, nullptr, nullptr},
        {ENGINEFILE_WRITE, true, true, "new", "new", nullptr},
        {ENGINEFILE_WRITE, false, true, "new", "new", nullptr},
        {ENGINEFILE_READWRITE, true, true, "new", "new", "new"},
        {ENGINEFILE_READWRITE, false, true, "new", "new", "new"},
        {ENGINEFILE_UPDATE, true, true, "NEW", "NEW text", nullptr},
        {ENGINEFILE_UPDATE, false, true, "NEW", "NEW", nullptr},
        {ENGINEFILE_ACCESS_WRITE | ENGINEFILE_CREATE_NEW, true, false, nullptr, "old text", nullptr},
        {ENGINEFILE_ACCESS_WRITE | ENGINEFILE_OPEN_EXISTING, false, false, nullptr, nullptr, nullptr},
        {ENGINEFILE_ACCESS_WRITE | ENGINEFILE_TRUNCATE_EXISTING, true, true, "t", "t", nullptr},
        {ENGINEFILE_VC_CHECKOUT | ENGINEFILE_UPDATE, true, true, "NEW", "NEW text", nullptr},
        {0x258003, true, true, nullptr, "old text", "old text"},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "case " << i << " flags 0x" << std::hex << c.flags);
        // Each case gets its own name, so a file left by one row can't satisfy the exists or
        // missing condition of the next.
        std::string path = Path("f" + std::to_string(i++));
        if (c.exists)
            WriteText(path, "old text");
        CEngineFile file;
        ASSERT_EQ(file.OpenA(path.c_str(), c.flags), c.opens);
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (c.opens)
        {
            if (c.write)
                file.WriteString(c.write);
            // Also moves from writing to reading; without it ReadAll would start after the written
            // text and find nothing to compare.
            file.Seek(0, ENGINEFILE_SEEK_SET);
            std::string back = ReadAll(file);
            EXPECT_EQ(back, c.readBack ? c.readBack : "");
            EXPECT_TRUE(file.Close());
        }
        EXPECT_FALSE(file.IsOpen());
        if (c.contentAfter)
            EXPECT_EQ(ReadText(path), c.contentAfter);
        else
            EXPECT_FALSE(std::filesystem::exists(path));
    }
    // No temporary file survives any of the opens.
    for (const std::string& name : Entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(EngineFileTest, WideNameAndEmptyNames)
{
    // The bytes C3 A4 are one letter in UTF-8. The file is made through the narrow name and must
    // be found again through the UTF-16 one.
    std::string path = Path("Sp\xc3\xa4ter.txt");
    WriteText(path, "x");
    std::u16string wide = Platform::Utf8ToUtf16(path.c_str());
    CEngineFile file;
    EXPECT_TRUE(file.Open(wide.c_str(), ENGINEFILE_READ));
    EXPECT_EQ(file.GetSize(), 1u);
    EXPECT_FALSE(file.OpenA("", ENGINEFILE_READ));
    // A failed open doesn't keep the earlier file: the one opened above is closed as well.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.OpenA(nullptr, ENGINEFILE_READ));
    EXPECT_FALSE(file.Open(static_cast<const WCHAR*>(nullptr), ENGINEFILE_READ));
    EXPECT_FALSE(file.OpenA(m_Dir.c_str(), ENGINEFILE_READ)); // a folder
}

TEST_F(EngineFileTest, LooseNamesResolveWithoutCaseAndWithBackslashes)
{
    std::filesystem::create_directories(Path("data/config/game"));
    WriteText(Path("data/config/game/Assets.xml"), "<a/>");
    CEngineFile file;
    // Case and separators differ from the names on disk below m_Dir, so the open works only if the
    // path is matched part by part against what exists.
    ASSERT_TRUE(file.OpenA((m_Dir + "\\DATA\\Config\\game\\assets.XML").c_str(), ENGINEFILE_READ));
    EXPECT_EQ(ReadAll(file), "<a/>");
    // Writing under another spelling replaces the same file.
    ASSERT_TRUE(file.OpenA((m_Dir + "/Data/CONFIG/game/ASSETS.xml").c_str(), ENGINEFILE_WRITE));
    file.WriteString("<b/>");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText(Path("data/config/game/Assets.xml")), "<b/>");
    // A count of one shows that no second file, differing just in case, was made beside
    // Assets.xml, which a case-sensitive file system would allow.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("data/config/game")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(EngineFileTest, ReadLeavesRestOfBufferAndStopsAtEnd)
{
    WriteText(Path("r"), "abcde");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("r").c_str(), ENGINEFILE_READ));
    char buf[8];
    // The '#' filling shows which bytes a read touched: after reading 3 of 8, the last five must
    // still be '#'.
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 8), "abc#####");
    std::memset(buf, '#', sizeof(buf));
    // Two bytes are left, so a request for 8 returns 2. The short count, not an error, tells the
    // caller that the end is near.
    EXPECT_EQ(file.Read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 8), "de######");
    EXPECT_EQ(file.Read(buf, 8), 0u);
    EXPECT_EQ(file.Read(nullptr, 8), 0u);
    EXPECT_EQ(file.Write("x", 1), 0u); // opened for reading
}

// ReadLine behaves the same on a disk file and on attached memory.
TEST_F(EngineFileTest, ReadLineTable)
{
    // Long enough to show that a line isn't cut or split at a small fixed size.
    std::string longLine(1000, 'L');
    struct Case
    {
        // A final line feed ends the last line without starting an empty one, so "a\nb\n" gives
        // two lines, while text after the last line feed still counts as a line. A carriage return
        // is dropped even inside a line: "x\ry\n" gives "xy".
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\r\nb\n\nlast", {"a", "b", "", "last"}},
        {"a\nb\n", {"a", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"x\ry\n", {"xy"}},
        {longLine + "\r\n" + "tail", {longLine, "tail"}},
    };
    for (const Case& c : cases)
    {
        WriteText(Path("lines"), c.text);
        CEngineFile disk;
        ASSERT_TRUE(disk.OpenA(Path("lines").c_str(), ENGINEFILE_READ));
        CEngineFile memory;
        // AttachMemory refuses a size of 0, so for the empty text the memory file stays closed.
        // ReadLine must then return false, just as it does on an empty disk file.
        if (!c.text.empty())
        {
            ASSERT_EQ(memory.AttachMemory(c.text.data(), static_cast<uint32>(c.text.size())), c.text.size());
        }
        for (CEngineFile* file : {&disk, &memory})
        {
            SCOPED_TRACE(c.text.substr(0, 20) + (file == &disk ? " (disk)" : " (memory)"));
            std::vector<std::string> got;
            // One string serves for all lines, so a ReadLine that appended instead of replacing
            // would show from the second line on.
            CZQString line;
            while (file->ReadLine(line))
                got.push_back(line.GetString());
            EXPECT_EQ(got, c.lines);
            // Asking again after the end must go on failing and not return the last line a second
            // time.
            EXPECT_FALSE(file->ReadLine(line));
        }
    }
}

TEST_F(EngineFileTest, ReadLineLeavesPositionAfterLineFeed)
{
    WriteText(Path("mixed"), "head\nBINARY");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("mixed").c_str(), ENGINEFILE_READ));
    CZQString line;
    ASSERT_TRUE(file.ReadLine(line));
    // "head" and its line feed make 5 bytes. If ReadLine looks ahead for the line end, the
    // position must not show it, or the binary data behind a text header would be lost.
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(ReadAll(file), "BINARY");
}

TEST_F(EngineFileTest, SeekOriginsOnDiskAndMemory)
{
    const std::string text = "0123456789";
    WriteText(Path("s"), text);
    CEngineFile disk;
    ASSERT_TRUE(disk.OpenA(Path("s").c_str(), ENGINEFILE_READ));
    CEngineFile memory;
    memory.AttachMemory(text.data(), 10);
    // The rows run in order on the same file and depend on one another, as each successful
    // one-byte read moves the position on. Adding or moving a row changes the results of the
    // SEEK_CUR and failure rows after it. A failed Seek returns 0, just like a successful one to
    // the start, so the byte read next tells them apart: '0' after a real rewind, '1' when the
    // position stayed at 1.
    struct Case
    {
        int32 offset;
        int32 origin;
        uint32 result;
        char next; // the byte read next, 0 for none
    } cases[] = {
        {4, ENGINEFILE_SEEK_SET, 4, '4'},
        {2, ENGINEFILE_SEEK_CUR, 7, '7'},  // after reading '4' the position is 5
        {-3, ENGINEFILE_SEEK_END, 7, '7'},
        {0, ENGINEFILE_SEEK_END, 10, 0},
        {-2, ENGINEFILE_SEEK_CUR, 8, '8'}, // position 10 after the previous case
        {0, ENGINEFILE_SEEK_SET, 0, '0'},
        {-1, ENGINEFILE_SEEK_SET, 0, '1'}, // failure: position stays at 1
        {0, 7, 0, '2'},                    // unknown origin: failure
    };
    for (CEngineFile* file : {&disk, &memory})
    {
        file->Seek(0, ENGINEFILE_SEEK_SET);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << (file == &disk ? "disk " : "memory ") << c.offset << "/" << c.origin);
            EXPECT_EQ(file->Seek(c.offset, c.origin), c.result);
            // Set to 0 so that a read at the end, which stores nothing, matches the 0 in the
            // table.
            char b = 0;
            EXPECT_EQ(file->Read(&b, 1), c.next ? 1u : 0u);
            EXPECT_EQ(b, c.next);
        }
    }
}

TEST_F(EngineFileTest, SkipUnicodeBOM)
{
    struct Case
    {
        // A std::string built with a length, because the zero byte of a UTF-16 "a" would end a C
        // string. The literal in the first row is split because 'a' is a hex digit and would
        // otherwise be taken into the \xFE escape.
        std::string bytes;
        bool skipped;
        std::string rest;
    } cases[] = {
        {std::string("\xFF\xFE" "a\0", 4), true, std::string("a\0", 2)},
        {"ab", false, "ab"},
        {"\xFE\xFF", false, "\xFE\xFF"}, // big-endian mark is not ours
        {"\xFF", false, "\xFF"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        WriteText(Path("bom"), c.bytes);
        CEngineFile file;
        ASSERT_TRUE(file.OpenA(Path("bom").c_str(), ENGINEFILE_READ));
        EXPECT_EQ(file.SkipUnicodeBOM(), c.skipped);
        EXPECT_EQ(ReadAll(file), c.rest);
    }
    // Only at the start of the file.
    WriteText(Path("bom"), "x\xFF\xFE");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("bom").c_str(), ENGINEFILE_READ));
    char b;
    file.Read(&b, 1);
    // A mark does follow at position 1, yet it counts as data there; the call must neither skip it
    // nor move the position.
    EXPECT_FALSE(file.SkipUnicodeBOM());
    EXPECT_EQ(file.GetPosition(), 1u);
    CEngineFile closed;
    EXPECT_FALSE(closed.SkipUnicodeBOM());
}

TEST_F(EngineFileTest, AttachMemoryReadsWithoutCopy)
{
    char block[] = "abc";
    CEngineFile file;
    // A null block or a size of 0 is refused with a return of 0, and the file stays closed.
    EXPECT_EQ(file.AttachMemory(nullptr, 3), 0u);
    EXPECT_EQ(file.AttachMemory(block, 0), 0u);
    EXPECT_FALSE(file.IsOpen());
    // The block remains the caller's and has to outlive its use by the file; here it is a local
    // array declared before the file.
    EXPECT_EQ(file.AttachMemory(block, 3), 3u);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 3u);
    block[0] = 'X'; // the file reads the caller's block itself
    EXPECT_EQ(ReadAll(file), "Xbc");
    // Attached memory is for reading: the write returns 0 and the caller's bytes stay untouched.
    EXPECT_EQ(file.Write("z", 1), 0u);
    EXPECT_EQ(block[0], 'X');
    // A failed attach leaves the attached block in place.
    file.Seek(0, ENGINEFILE_SEEK_SET);
    EXPECT_EQ(file.AttachMemory(nullptr, 0), 0u);
    EXPECT_EQ(ReadAll(file), "Xbc");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(EngineFileTest, ReplacingWriteKeepsOldContentUntilClose)
{
    std::string path = Path("savegame.sww");
    WriteText(path, "old savegame");
    {
        CEngineFile writer;
        ASSERT_TRUE(writer.OpenA(path.c_str(), ENGINEFILE_WRITE));
        writer.WriteString("half of a new sav");
        // Flush reports success but doesn't publish anything. The new text becomes visible under
        // the real name with Close, so flushing half a file is harmless to the old one.
        EXPECT_TRUE(writer.Flush());
        // A crash now would leave exactly what is on disk: the old file intact.
        EXPECT_EQ(ReadText(path), "old savegame");
        // A second file object opened in the middle of the write gets the old content too, not a
        // mixture.
        CEngineFile reader;
        ASSERT_TRUE(reader.OpenA(path.c_str(), ENGINEFILE_READ));
        EXPECT_EQ(ReadAll(reader), "old savegame");
        writer.WriteString("egame");
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadText(path), "half of a new savegame");
    // After the commit the target is alone in its folder, so nothing used for the unfinished
    // content remains.
    EXPECT_EQ(Entries(), std::vector<std::string>{"savegame.sww"});
}

// A commit needs no explicit Close: opening another name on the same object or leaving the scope
// does it as well. A destructor can't report a failure, though, so code that must know whether the
// data arrived calls Close and tests the result.
TEST_F(EngineFileTest, DestructorAndReopenCommitWrites)
{
    {
        CEngineFile file;
        ASSERT_TRUE(file.OpenA(Path("a").c_str(), ENGINEFILE_WRITE));
        file.WriteString("first");
        ASSERT_TRUE(file.OpenA(Path("b").c_str(), ENGINEFILE_WRITE)); // closes "a"
        EXPECT_EQ(ReadText(Path("a")), "first");
        file.WriteString("second");
    }
    EXPECT_EQ(ReadText(Path("b")), "second");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(EngineFileTest, CloseReportsFailedCommit)
{
    std::filesystem::create_directories(Path("gone"));
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("gone/x").c_str(), ENGINEFILE_WRITE));
    file.WriteString("data");
    // Without its folder the target can't be created, so the commit is bound to fail. Close must
    // say so and still leave the object closed, not half open.
    std::filesystem::remove_all(Path("gone"));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
}

// A write that comes up short (here: the process's file-size limit, as a full
// disk would) must not replace the old file with a cut one.
TEST_F(EngineFileTest, ShortWriteKeepsTheOldFile)
{
    const std::string path = Path("engine.ini");
    WriteText(path, "old settings");
    // EXPECT_EXIT runs this in a child process, so the limit and the ignored signal don't reach
    // the other tests.
    auto writeBeyondLimit = [&path] {
        // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, the write
        // fails with an error instead, which the file class can then handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CEngineFile file;
        if (!file.OpenA(path.c_str(), ENGINEFILE_WRITE))
            std::_Exit(2);
        const std::string big(1000, 'x');
        // The result isn't tested here because written data may be collected first, so the failure
        // may come to light only in Close.
        file.Write(big.data(), static_cast<uint32>(big.size()));
        // The exit code carries the result to the parent: 0 when Close reported the failure, 3
        // when it claimed success, 2 when the file didn't open. _Exit runs no destructors, so what
        // the folder holds afterwards is the work of Close alone.
        std::_Exit(file.Close() ? 3 : 0);
    };
    EXPECT_EXIT(writeBeyondLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(path), "old settings");
    // The failed commit cleaned up after itself: no partial file is left beside the old one.
    EXPECT_EQ(Entries(), std::vector<std::string>{"engine.ini"});
}

TEST_F(EngineFileTest, WriteStringAndPrintf)
{
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("p").c_str(), ENGINEFILE_WRITE));
    // Returns the number of characters written. An empty or null string writes nothing and returns
    // 0, so neither disturbs the text around it.
    EXPECT_EQ(file.WriteString("id="), 3u);
    EXPECT_EQ(file.WriteString(""), 0u);
    EXPECT_EQ(file.WriteString(nullptr), 0u);
    EXPECT_EQ(file.Printf("%d,%s\n", 42, "x"), 5u);
    std::string big(3000, 'b');
    // Output beyond the 2048-byte buffer is cut.
    EXPECT_EQ(file.Printf("%s", big.c_str()), ENGINEFILE_PRINTF_BUFFER - 1);
    ASSERT_TRUE(file.Close());
    // The buffer keeps one byte for the terminating zero, so 2047 of the 3000 characters arrive.
    // The cut shows in the return value and not as an error.
    EXPECT_EQ(ReadText(Path("p")), "id=42,x\n" + std::string(ENGINEFILE_PRINTF_BUFFER - 1, 'b'));
}

TEST_F(EngineFileTest, ContainerEntryWriteThenRead)
{
    std::string container = Path("game.sww");
    // The first step has to create the container, the second adds an entry beside the first, and
    // the third replaces game2.xml with a longer text while stats.xml must survive.
    struct Step
    {
        const char* entry;
        const char* text;
    } steps[] = {{"game2.xml", "<Game/>"}, {"stats.xml", "<Stats/>"}, {"game2.xml", "<Game v=\"2\"/>"}};
    for (const Step& s : steps)
    {
        CEngineFile file;
        ASSERT_TRUE(file.OpenA((container + "|" + s.entry).c_str(), ENGINEFILE_WRITE)) << s.entry;
        file.WriteString(s.text);
        ASSERT_TRUE(file.Close()) << s.entry;
    }
    EXPECT_TRUE(IsResourceArchiveA(container.c_str()));
    // The last row asks for the first entry in capitals: entry names are matched without regard to
    // case.
    struct Expect
    {
        const char* entry;
        const char* text;
    } expects[] = {{"game2.xml", "<Game v=\"2\"/>"}, {"stats.xml", "<Stats/>"}, {"GAME2.XML", "<Game v=\"2\"/>"}};
    for (const Expect& e : expects)
    {
        CEngineFile file;
        ASSERT_TRUE(file.OpenA((container + "|" + e.entry).c_str(), ENGINEFILE_READ)) << e.entry;
        EXPECT_EQ(ReadAll(file), e.text);
        // The physical path is the container's own, without the "|" and the entry name.
        EXPECT_EQ(file.GetPhysicalPath(), container);
    }
    CEngineFile file;
    // Three names that can't work: an entry that isn't there, a container that isn't there, and an
    // empty entry name even for writing.
    EXPECT_FALSE(file.OpenA((container + "|missing.xml").c_str(), ENGINEFILE_READ));
    EXPECT_FALSE(file.OpenA((Path("nocontainer") + "|game2.xml").c_str(), ENGINEFILE_READ));
    EXPECT_FALSE(file.OpenA((container + "|").c_str(), ENGINEFILE_WRITE));
    // The failed opens created nothing, in particular no file named nocontainer.
    EXPECT_EQ(Entries(), std::vector<std::string>{"game.sww"});
}

TEST_F(EngineFileTest, SignedContainerEntryVerifies)
{
    std::string container = Path("signed.sww");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA((container + "|save").c_str(), ENGINEFILE_SIGN | ENGINEFILE_READWRITE));
    file.WriteString("payload");
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.OpenA((container + "|save").c_str(), ENGINEFILE_VERIFY | ENGINEFILE_READ));
    EXPECT_EQ(ReadAll(file), "payload");
    file.Close();
    // A flipped byte of the stored member fails verification.
    std::string bytes = ReadText(container);
    // Works because the text lies uncompressed in the container; the assertion below stops the
    // test if that ever changes, before a wrong offset is used.
    size_t at = bytes.find("payload");
    ASSERT_NE(at, std::string::npos);
    // Replaces one byte by another, so the container keeps its size and layout and just the
    // content of the member is wrong.
    bytes[at] = 'P';
    WriteText(container, bytes);
    // The damage is noticed because ENGINEFILE_VERIFY asks for the check. The same file opens
    // without that flag, so a caller that needs the check has to request it.
    EXPECT_FALSE(file.OpenA((container + "|save").c_str(), ENGINEFILE_VERIFY | ENGINEFILE_READ));
    EXPECT_TRUE(file.OpenA((container + "|save").c_str(), ENGINEFILE_READ));
}

// Applying XOR with the same value twice gives back the original, so one function serves both
// directions: 's' is 0x73, becomes 0x29 and turns into 0x73 again.
bool XorCipher(std::vector<BYTE>& data)
{
    for (BYTE& b : data)
        b ^= 0x5A;
    return true;
}

// Models a cipher that can't handle its input; installed for decryption, its false must make the
// open fail.
bool FailingCipher(std::vector<BYTE>&)
{
    return false;
}

TEST_F(EngineFileTest, EncryptedFilesGoThroughTheInstalledCipher)
{
    // A default-made cipher structure means none is installed, so the test starts from that state
    // whatever ran before it.
    CEngineFile::SetCipher(SEngineFileCipher());
    CEngineFile file;
    // Without a cipher nothing is written in clear by mistake.
    WriteText(Path("plain"), "abc");
    EXPECT_FALSE(file.OpenA(Path("plain").c_str(), ENGINEFILE_ENCRYPTED | ENGINEFILE_READ));
    // The open still succeeds without a cipher; the lack shows in Close, which returns false and
    // creates no file. A caller that ignores the result of Close would lose the text unnoticed.
    ASSERT_TRUE(file.OpenA(Path("enc").c_str(), ENGINEFILE_ENCRYPTED | ENGINEFILE_WRITE));
    file.WriteString("secret");
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(std::filesystem::exists(Path("enc")));

    SEngineFileCipher cipher;
    cipher.m_Decrypt = &XorCipher;
    cipher.m_Encrypt = &XorCipher;
    CEngineFile::SetCipher(cipher);
    ASSERT_TRUE(file.OpenA(Path("enc").c_str(), ENGINEFILE_ENCRYPTED | ENGINEFILE_WRITE));
    file.WriteString("secret");
    EXPECT_TRUE(file.Close());
    std::string stored = ReadText(Path("enc"));
    // The cipher here works byte by byte, so the stored size equals the text's size and just the
    // content differs.
    EXPECT_EQ(stored.size(), 6u);
    EXPECT_NE(stored, "secret");
    ASSERT_TRUE(file.OpenA(Path("enc").c_str(), ENGINEFILE_ENCRYPTED | ENGINEFILE_READ));
    EXPECT_EQ(file.GetSize(), 6u);
    EXPECT_EQ(ReadAll(file), "secret");

    cipher.m_Decrypt = &FailingCipher;
    CEngineFile::SetCipher(cipher);
    EXPECT_FALSE(file.OpenA(Path("enc").c_str(), ENGINEFILE_ENCRYPTED | ENGINEFILE_READ));
    CEngineFile::SetCipher(SEngineFileCipher());
}

// The two hook functions below note here the paths they are given. The test empties both lists
// before each case, so the counts belong to a single open and close.
std::vector<std::string> s_CheckedOut;
std::vector<std::string> s_Added;

bool RecordCheckOut(const std::string& path)
{
    s_CheckedOut.push_back(path);
    return true;
}

bool RecordAdd(const std::string& path)
{
    s_Added.push_back(path);
    return true;
}

TEST_F(EngineFileTest, VersionControlHooksFollowTheirBits)
{
    SEngineFileVersionControl hooks;
    hooks.m_CheckOut = &RecordCheckOut;
    hooks.m_Add = &RecordAdd;
    CEngineFile::SetVersionControl(hooks);
    s_CheckedOut.clear();
    s_Added.clear();
    // The two flags tell which hooks must run, once each, for the row's open flags. The last row
    // asks for an add but opens for reading, so the bit alone isn't enough.
    struct Case
    {
        uint32 flags;
        bool checkOut;
        bool add;
    } cases[] = {
        {ENGINEFILE_WRITE, false, false},
        {0x44004, true, false},
        {0xC4002, true, true},
        {0x244002, true, true},
        {ENGINEFILE_READ | ENGINEFILE_VC_ADD, false, false}, // nothing written, nothing added
    };
    WriteText(Path("vc"), "x");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags);
        s_CheckedOut.clear();
        s_Added.clear();
        CEngineFile file;
        ASSERT_TRUE(file.OpenA(Path("vc").c_str(), c.flags));
        file.Close();
        // Counted after Close, so a hook counts whether it runs on opening or on closing.
        EXPECT_EQ(s_CheckedOut.size(), c.checkOut ? 1u : 0u);
        EXPECT_EQ(s_Added.size(), c.add ? 1u : 0u);
        if (c.add)
        {
            EXPECT_EQ(s_Added[0], Path("vc"));
        }
    }
    CEngineFile::SetVersionControl(SEngineFileVersionControl());
}

// Adds a mounted archive and a changed working folder to the base fixture. The tests use relative
// names such as "data/config/a.xml", which work for archive members and loose files alike only
// while the temporary folder is the working folder.
class EngineFileArchiveTest : public EngineFileTest
{
protected:
    void SetUp() override
    {
        EngineFileTest::SetUp();
        m_OldDir = Platform::GetCurrentDirectoryString();
        ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Dir.c_str()));
        // The instance is shared by the whole process, so mounts left by an earlier test would
        // otherwise answer lookups in this one.
        CResFile::GetInstance()->UnmountAll();
    }
    void TearDown() override
    {
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        // Has to come before the base TearDown, which deletes the folder that is still the working
        // folder here.
        Platform::SetCurrentDirectoryA(m_OldDir.c_str());
        EngineFileTest::TearDown();
    }
    void MountArchive(const std::vector<std::pair<std::u16string, std::string>>& members, bool compress)
    {
        CResourceArchiveWriter writer;
        for (const auto& m : members)
            ASSERT_TRUE(writer.AddMember(m.first, reinterpret_cast<const BYTE*>(m.second.data()),
                                         static_cast<uint32>(m.second.size()), 1000000000, compress));
        std::filesystem::create_directories(Path("maindata"));
        // Saved under its full path and mounted below under a relative one; both name the same
        // file because SetUp changed the working folder.
        ASSERT_TRUE(writer.Save(Path("maindata/data0.zqa"), true));
        ASSERT_TRUE(CResFile::GetInstance()->Mount("maindata/data0.zqa"));
    }
    std::string m_OldDir;
};

TEST_F(EngineFileArchiveTest, MembersAndLooseFilesByPreferSwitch)
{
    // a.xml exists in the archive and, after the next lines, on disk with another text, so the
    // text read shows which one was chosen. only.txt has no loose twin and must come from the
    // archive even when loose files are preferred.
    MountArchive({{u"data/config/a.xml", "archived"}, {u"data/only.txt", std::string(5000, 'z')}}, true);
    std::filesystem::create_directories(Path("data/config"));
    WriteText(Path("data/config/a.xml"), "loose");
    struct Case
    {
        bool preferLoose;
        const char* name;
        const char* expect;
    } cases[] = {
        {false, "data/config/a.xml", "archived"},
        {false, "Data\\Config\\A.xml", "archived"},
        {true, "data/config/a.xml", "loose"},
        {true, "data\\config\\A.XML", "loose"},
    };
    for (const Case& c : cases)
    {
        CResFile::GetInstance()->SetPreferLooseFiles(c.preferLoose);
        CEngineFile file;
        ASSERT_TRUE(file.OpenA(c.name, ENGINEFILE_READ)) << c.name;
        EXPECT_EQ(ReadAll(file), c.expect) << c.name << " prefer loose " << c.preferLoose;
    }
    for (bool prefer : {false, true})
    {
        CResFile::GetInstance()->SetPreferLooseFiles(prefer);
        CEngineFile file;
        // A compressed member comes unpacked, whichever switch.
        ASSERT_TRUE(file.OpenA("data/only.txt", ENGINEFILE_READ));
        EXPECT_EQ(file.GetSize(), 5000u);
        // Positions count unpacked bytes: 5000 - 2 = 4998, from where the last two can be read.
        EXPECT_EQ(file.Seek(-2, ENGINEFILE_SEEK_END), 4998u);
        EXPECT_EQ(ReadAll(file), "zz");
        EXPECT_EQ(file.Write("x", 1), 0u);
        // A member has no file of its own, so its physical path leads to the archive that holds
        // it.
        EXPECT_TRUE(IsResourceArchiveA(file.GetPhysicalPath().c_str()));
    }
}

TEST(EngineMemoryFileTest, MemoryStreamRoundTrip)
{
    CMemoryStreamFile stream;
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.Write("hello", 5), 5u);
    EXPECT_EQ(stream.Seek(1, ENGINEFILE_SEEK_SET), 1u);
    // Position 1 lies inside the data, so the write replaces the 'e' and the size stays 5.
    EXPECT_EQ(stream.Write("E", 1), 1u);
    EXPECT_EQ(stream.Seek(0, ENGINEFILE_SEEK_SET), 0u);
    char buf[8] = {};
    EXPECT_EQ(stream.Read(buf, 8), 5u);
    EXPECT_STREQ(buf, "hEllo");
    EXPECT_EQ(stream.GetSize(), 5u);
    // Seeking past the end and writing fills the gap with zeros.
    EXPECT_EQ(stream.Seek(2, ENGINEFILE_SEEK_END), 7u);
    stream.Write("!", 1);
    // The seek went to 7, two past the five letters, so the file is now 5 + 2 + 1 = 8 bytes long.
    // The length is given because the zeros would end the literal early.
    EXPECT_EQ(std::string(stream.GetData().begin(), stream.GetData().end()), std::string("hEllo\0\0!", 8));
    // A write from inside across the end overwrites and extends; appends follow it.
    EXPECT_EQ(stream.Seek(6, ENGINEFILE_SEEK_SET), 6u);
    // Of 8 bytes, 6 and 7 are overwritten and one is added, giving 9; the next write continues
    // there and ends at 11.
    EXPECT_EQ(stream.Write("xyz", 3), 3u);
    EXPECT_EQ(stream.Write("12", 2), 2u);
    EXPECT_EQ(std::string(stream.GetData().begin(), stream.GetData().end()), std::string("hEllo\0xyz12", 11));

    // A stream made with content starts at position 0, ready to be read without a Seek.
    CMemoryStreamFile given("abc", 3);
    char b[4] = {};
    EXPECT_EQ(given.Read(b, 4), 3u);
    EXPECT_STREQ(b, "abc");
}

// A streamed memory file grows in large steps: the bytes stay those written,
// across several steps and with writes from inside in between.
TEST(EngineMemoryFileTest, GrowingPastSeveralStepsKeepsTheBytes)
{
    CMemoryStreamFile stream;
    std::string expected;
    // A fixed start value gives the same sequence in each run, so a failure can be repeated.
    uint32 x = 11;
    // Goes on until at least 5 MiB are written, in pieces of 1 to 70000 bytes, so that growth
    // happens at many different fill levels.
    while (expected.size() < (size_t(5) << 20)) {
        x = x * 1664525u + 1013904223u;
        const std::string piece(1 + (x >> 8) % 70000, static_cast<char>('a' + x % 26));
        // When x is a multiple of 7, the piece goes inside the existing data. The expected string
        // does the same by removing what the piece covers and inserting it whole: with 100 bytes,
        // a piece of 30 at 90 removes 10 and inserts 30, giving 120.
        if (x % 7 == 0 && expected.size() > 10) {
            const uint32 at = static_cast<uint32>((x >> 4) % expected.size());
            ASSERT_EQ(stream.Seek(static_cast<int32>(at), ENGINEFILE_SEEK_SET), at);
            // Overwrites, and extends the file past its end.
            expected.replace(at, std::min(piece.size(), expected.size() - at), piece);
            ASSERT_EQ(stream.Write(piece.data(), static_cast<uint32>(piece.size())), piece.size());
            // Later appends rely on the position being at the end again; the returned position
            // also checks the file's size after the overwrite.
            ASSERT_EQ(stream.Seek(0, ENGINEFILE_SEEK_END), expected.size());
            continue;
        }
        ASSERT_EQ(stream.Write(piece.data(), static_cast<uint32>(piece.size())), piece.size());
        expected += piece;
    }
    ASSERT_EQ(stream.GetSize(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of text.
    EXPECT_TRUE(std::string(stream.GetData().begin(), stream.GetData().end()) == expected);
}

// A file in memory shows its unread bytes in place; reads and seeks move past them.
TEST(EngineMemoryFileTest, UnreadBytesInPlace)
{
    const char bytes[] = "abcdef";
    CEngineFile attached;
    attached.AttachMemory(bytes, 6);
    // A value that can't be right, so the test notices if PeekUnread doesn't set it.
    uint32 size = 99;
    // The same address, not just equal bytes, shows that nothing was copied. The pointer is
    // therefore good no longer than the caller's block.
    EXPECT_EQ(attached.PeekUnread(size), reinterpret_cast<const BYTE*>(bytes));
    EXPECT_EQ(size, 6u);
    char got[2];
    attached.Read(got, 2);
    EXPECT_EQ(attached.PeekUnread(size), reinterpret_cast<const BYTE*>(bytes) + 2);
    EXPECT_EQ(size, 4u);
    // Two bytes were read and four are skipped, which reaches the end at 6. With nothing unread
    // the pointer is null and the size 0, the same answer a closed file gives.
    attached.Seek(4, ENGINEFILE_SEEK_CUR);
    EXPECT_EQ(attached.PeekUnread(size), nullptr);
    EXPECT_EQ(size, 0u);

    CMemoryStreamFile own("xyz", 3);
    ASSERT_NE(own.PeekUnread(size), nullptr);
    // The order in which the two arguments are evaluated isn't fixed, but the assertion above has
    // already set size to 3, so the string gets the right length either way.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(own.PeekUnread(size)), size), "xyz");

    CEngineFile closed;
    EXPECT_EQ(closed.PeekUnread(size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(EngineMemoryFileTest, FileDirectOverCallerStream)
{
    std::stringstream text;
    // Made with new and given up through Release, not delete. The stream is declared first and is
    // still needed after that for the last check.
    CFileDirect* file = new CFileDirect(text);
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(file->WriteString("<MapInfo/>"), 10u);
    EXPECT_EQ(file->GetSize(), 10u);
    EXPECT_EQ(file->Seek(0, ENGINEFILE_SEEK_SET), 0u);
    char buf[16] = {};
    EXPECT_EQ(file->Read(buf, sizeof(buf)), 10u);
    EXPECT_STREQ(buf, "<MapInfo/>");
    EXPECT_EQ(file->Read(buf, sizeof(buf)), 0u);
    // Reading to the end can put a standard stream into a failed state in which tellg returns -1;
    // the size must still come out as 10.
    EXPECT_EQ(file->GetSize(), 10u);
    file->Release();
    EXPECT_EQ(text.str(), "<MapInfo/>"); // the stream stays the caller's
}

} // namespace

namespace
{

// Disk writes are collected before they go out: every way of looking at the
// file in between (read, seek, size, position) must see them, in order.
TEST_F(EngineFileTest, CollectedDiskWritesAreSeenByReadSeekSizeAndPosition)
{
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("rw").c_str(), ENGINEFILE_READWRITE));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.GetSize(), 5u);
    EXPECT_EQ(file.Seek(1, ENGINEFILE_SEEK_SET), 1u);
    EXPECT_EQ(file.Write("E", 1), 1u);
    EXPECT_EQ(file.GetPosition(), 2u);
    char rest[8] = {};
    // Reads straight after a write without a Seek between them. The 'E' may still be waiting to go
    // out, yet the read has to continue at 2 and find "llo", and the next write has to land at 5.
    EXPECT_EQ(file.Read(rest, sizeof(rest)), 3u);
    EXPECT_EQ(std::string(rest, 3), "llo");
    // A write larger than the collecting block goes straight out, after what was collected.
    EXPECT_EQ(file.Write("!", 1), 1u);
    const std::string big(200000, 'b');
    EXPECT_EQ(file.Write(big.data(), static_cast<uint32>(big.size())), big.size());
    EXPECT_EQ(file.Write("end", 3), 3u);
    // Six bytes of "hEllo!", 200000 of big and 3 of "end". Part of this may not be on disk yet, so
    // the position has to count collected bytes as well.
    EXPECT_EQ(file.GetPosition(), 6u + big.size() + 3u);
    EXPECT_EQ(file.Seek(0, ENGINEFILE_SEEK_SET), 0u);
    char head[6] = {};
    EXPECT_EQ(file.Read(head, 6), 6u);
    EXPECT_EQ(std::string(head, 6), "hEllo!");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadText(Path("rw")), "hEllo!" + big + "end");
}

// Many small writes, as the serialiser makes them, reach the file whole on
// Close, and nothing of them reaches the target before.
TEST_F(EngineFileTest, ManySmallDiskWritesArriveWholeOnClose)
{
    WriteText(Path("many"), "old");
    std::string expected;
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Path("many").c_str(), ENGINEFILE_WRITE));
    // The pieces are numbered, so a lost, doubled or swapped one changes the text. Together they
    // make 338890 bytes, 238890 digits and 100000 brackets, more than the collecting block holds,
    // so it has to be emptied along the way and not just in Close.
    for (int32 i = 0; i < 50000; ++i)
    {
        const std::string piece = "<" + std::to_string(i) + ">";
        ASSERT_EQ(file.WriteString(piece.c_str()), piece.size());
        expected += piece;
    }
    EXPECT_EQ(ReadText(Path("many")), "old");
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadText(Path("many")), expected);
}

} // namespace
