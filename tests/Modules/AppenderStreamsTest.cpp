/*
 * Checks the text a SimpleLogAppender produces and the memory and file streams. A log call passes
 * through Ov::Logger to the appender and on to its output stream, which is either a real file or a
 * collecting stream that appends to the fixture's string. The tests flush or destroy the logger
 * before they judge the text. Order matters around the library: it is started before its allocator
 * and device manager are used, and the logger is destroyed before the shutdown.
 */
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Utils/Src/Generic/SimpleLogAppender.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/Device.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "base/StartUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Collects what the writer writes, from whichever thread.
class CollectingStream : public Ov::OutputStream {
public:
    // Borrows both pointers. They point into the fixture, whose TearDown destroys the logger while
    // these members still exist.
    CollectingStream(std::string* text, std::mutex* lock) : m_text(text), m_lock(lock) {}
    uint32 write(const void* bytes, uint32 count) override
    {
        // The fixture's text() takes the same lock, so a reader never sees a half-appended block.
        std::lock_guard<std::mutex> guard(*m_lock);
        m_text->append(static_cast<const char*>(bytes), count);
        return count;
    }
    void flush() override {}

private:
    std::string* m_text;
    std::mutex* m_lock;
};

class OvAppenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pivra::PivraStartUp();
        // Drops a logger left from earlier, so that the lines reach just the appenders added by
        // this test.
        Ov::Logger::destroy();
    }
    void TearDown() override
    {
        // Comes before the shutdown because the appender and its stream were made with the
        // library's default allocator.
        Ov::Logger::destroy();
        Pivra::PivraShutdown();
    }
    void addAppender(const char* prefix)
    {
        Ov::Logger::addAppender(Pivra::PivraNewWith<Ov::SimpleLogAppender>(
            Pivra::GetDefaultAllocator(),
            static_cast<Ov::OutputStream*>(
                Pivra::PivraNewWith<CollectingStream>(Pivra::GetDefaultAllocator(), &m_text, &m_lock)),
            prefix));
    }
    std::string text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> found;
        std::string all = text();
        size_t start = 0;
        // Returns finished lines without their break; text after the last CR LF is left out. For
        // example "a\r\n\r\nb" gives "a" and an empty line, but no "b".
        for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
            found.push_back(all.substr(start, end - start));
        return found;
    }

    std::string m_text;
    std::mutex m_lock;
};

// Matches the shape of the time, not its value, so the tests do not depend on the clock.
const char* const kTime = "[0-9]{2}h[0-9]{2}:[0-9]{2}";
const char* const kDate = "[0-9]{4}/[0-9]{2}/[0-9]{2}";

TEST_F(OvAppenderTest, AFileWithoutLinesHoldsHeaderAndTrailer)
{
    char pattern[] = "/tmp/ov-appender-XXXXXX";
    // mkdtemp replaces the X characters in place. The array must therefore be writable, and
    // afterwards it names the new folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/zabrel.log";
    Pivra::DeviceManager* manager = Pivra::GetDeviceManager();
    Pivra::DeviceFile* file =
        manager->Open(path.c_str(), Pivra::OpenModes::Write | Pivra::OpenModes::Create | Pivra::OpenModes::Binary);
    ASSERT_NE(file, nullptr);
    Ov::Logger::addAppender(Pivra::PivraNewWith<Ov::SimpleLogAppender>(
        Pivra::GetDefaultAllocator(),
        static_cast<Ov::OutputStream*>(Pivra::PivraNewWith<Ov::FileOutputStream>(Pivra::GetDefaultAllocator(), file)),
        ""));
    // The trailer is written when the logger goes, so the file has to be open still. The test
    // closes it afterwards.
    Ov::Logger::destroy();
    manager->Close(file);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // Of the three breaks, two follow the header, as the empty second line in the next test shows;
    // the third precedes the trailer. regex_match covers the whole file, so a break after "End"
    // would fail.
    const std::regex expected(std::string(kTime) + "  " + kDate + " - Ov Log File\r\n\r\n\r\n" + kTime + "  " + kDate +
                              " - End");
    EXPECT_TRUE(std::regex_match(written, expected)) << written;
    std::filesystem::remove_all(pattern);
}

TEST_F(OvAppenderTest, LinesCarryContextPathAndStrippedFileName)
{
    // Differs in case from the path logged below, which is still stripped.
    addAppender("/build/Quor4/");
    Ov::Logger::pushContext("A");
    Ov::Logger::pushContext("B");
    Ov::Logger::log("Core", Ov::LOG_INFO, "/BUILD/quor4/Modules/Core/Src/Generic/TaskManager", "Ov::Fn", 347,
                    "Starting task (TaskID=7)");
    Ov::Logger::popContext();
    Ov::Logger::popContext();
    // With both contexts popped, the brackets hold just module and level. The path does not begin
    // with the prefix and stays whole.
    Ov::Logger::log("ZABREL", Ov::LOG_WARN, "elsewhere/File", "f", 9, "plain");
    Ov::Logger::flush();
    const std::vector<std::string> found = lines();
    // Header, empty line and two messages. There is no trailer yet, because the logger is still
    // alive.
    ASSERT_EQ(found.size(), 4u) << text();
    EXPECT_TRUE(std::regex_match(found[0], std::regex(std::string(kTime) + "  " + kDate + " - Ov Log File")));
    EXPECT_EQ(found[1], "");
    EXPECT_TRUE(std::regex_match(found[2], std::regex(std::string(kTime) +
                                                      " \\[Core, INFO, A, B\\] Starting task \\(TaskID=7\\) : "
                                                      "Modules/Core/Src/Generic/TaskManager\\(347\\)")))
        << found[2];
    EXPECT_TRUE(std::regex_match(found[3], std::regex(std::string(kTime) + " \\[ZABREL, WARN\\] plain : elsewhere/File\\(9\\)")))
        << found[3];
}

TEST_F(OvAppenderTest, PrefixStripping)
{
    // Characters are dropped while they match, ignoring case, and the rest is returned from the
    // first difference. A prefix that matches in part is cut too: "abXd" against "abc" leaves
    // "Xd". A null prefix acts like an empty one.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"C:/Src/Modules/Core", "c:/src/", "Modules/Core"},
        {"Modules/Core", "", "Modules/Core"},
        {"Modules/Core", nullptr, "Modules/Core"},
        {"Modules/Core", "Xodules", "Modules/Core"},
        {"abc", "abcdef", ""},
        {"abXd", "abc", "Xd"},
    };
    for (const auto& [file, prefix, rest] : cases)
        EXPECT_STREQ(Ov::stripPrefix(file, prefix), rest) << file;
}

TEST_F(OvAppenderTest, LinesFromTwoThreadsStayWholeAndTooLongPathsAreReported)
{
    addAppender("");
    // Name and number go into every line twice, through separate arguments: the name as module and
    // in the message, the number in the message and as source line. Pieces of two lines mixed
    // together would disagree.
    auto writer = [](const char* name) {
        for (int i = 0; i < 300; ++i)
            Ov::Logger::log(name, Ov::LOG_INFO, "F", "f", i, Ov::formatString("message %d of %s", i, name).CStr());
    };
    std::thread first(writer, "one"), second(writer, "two");
    first.join();
    second.join();
    // 3000 characters exceed the bound of 2048 that the expected report names.
    Ov::Logger::pushContext(std::string(3000, 'x').c_str());
    Ov::Logger::log("Core", Ov::LOG_INFO, "F", "f", 1, "long");
    Ov::Logger::popContext();
    Ov::Logger::flush();
    const std::regex line(std::string(kTime) + " \\[(one|two), INFO\\] message ([0-9]+) of (one|two) : F\\(([0-9]+)\\)");
    int counts[2] = {0, 0};
    bool reported = false, longLine = false;
    for (const std::string& found : lines()) {
        std::smatch match;
        if (std::regex_match(found, match, line)) {
            EXPECT_EQ(match[1], match[3]);
            EXPECT_EQ(match[2], match[4]);
            ++counts[match[1] == "one" ? 0 : 1];
        } else if (found.find("[Assert, ERROR, xxx") != std::string::npos) {
            // The report is itself logged under the long context, hence the x characters right
            // after its level. More than one such line may appear, so one with the condition is
            // enough.
            reported |= found.find("contextIndex < 2048") != std::string::npos;
        } else if (found.find("] long : F(1)") != std::string::npos) {
            // The message must still arrive with its end intact, even though its context was too
            // long.
            longLine = true;
        }
    }
    EXPECT_EQ(counts[0], 300);
    EXPECT_EQ(counts[1], 300);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(longLine);
}

TEST(OvStreamsTest, MemoryAndFileStreams)
{
    const char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Ov::MemoryInputStream memory(data, 10);
    char out[4];
    EXPECT_EQ(memory.read(out, 4), 4u);
    EXPECT_EQ(memory.read(out, 4), 4u);
    EXPECT_FALSE(memory.isEnd());
    // Ten bytes in blocks of four come as 4, 4 and 2. The last read fills out[0] and out[1], so
    // out[1] holds 9.
    EXPECT_EQ(memory.read(out, 4), 2u);
    EXPECT_EQ(out[1], 9);
    EXPECT_TRUE(memory.isEnd());
    EXPECT_EQ(memory.read(out, 4), 0u);
    EXPECT_TRUE(Ov::MemoryInputStream(data, 0).isEnd());

    // Streams over a null file transfer nothing, and the input one is at its end from the start.
    Ov::FileOutputStream noOutput(nullptr);
    EXPECT_EQ(noOutput.write("abc", 3), 0u);
    Ov::FileInputStream noInput(nullptr);
    EXPECT_EQ(noInput.read(out, 4), 0u);
    EXPECT_TRUE(noInput.isEnd());

    Pivra::PivraStartUp();
    char pattern[] = "/tmp/ov-streams-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/data.bin";
    Pivra::DeviceManager* manager = Pivra::GetDeviceManager();
    Pivra::DeviceFile* file =
        manager->Open(path.c_str(), Pivra::OpenModes::Write | Pivra::OpenModes::Create | Pivra::OpenModes::Binary);
    ASSERT_NE(file, nullptr);
    Ov::FileOutputStream output(file);
    EXPECT_EQ(output.write("hello", 5), 5u);
    manager->Close(file);
    // A file that does not answer its position gives nothing.
    file = manager->Open(path.c_str(), Pivra::OpenModes::Read | Pivra::OpenModes::Binary);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Ov::FileInputStream(file).read(out, 4), 0u);
    manager->Close(file);
    // The same file opened with Positioning is readable: the five bytes of "hello" come as 4 and
    // then 1.
    file = manager->Open(path.c_str(), Pivra::OpenModes::Read | Pivra::OpenModes::Positioning | Pivra::OpenModes::Binary);
    ASSERT_NE(file, nullptr);
    Ov::FileInputStream input(file);
    EXPECT_FALSE(input.isEnd());
    EXPECT_EQ(input.read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "hell");
    EXPECT_EQ(input.read(out, 4), 1u);
    EXPECT_TRUE(input.isEnd());
    // Read-only: writes are refused.
    Ov::FileOutputStream readOnly(file);
    EXPECT_EQ(readOnly.write("x", 1), 0u);
    manager->Close(file);
    Pivra::PivraShutdown();
    std::filesystem::remove_all(pattern);
}

} // namespace
