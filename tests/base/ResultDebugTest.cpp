// Result codes, the error hook, the sink table and assertion reports.
#include "base/Debug.h"
#include "base/Result.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PivraResultTest, NamesOfCodes)
{
    EXPECT_STREQ(Pivra::GetResultName(0), "Ok");
    EXPECT_STREQ(Pivra::GetResultName(27), "Unknown");
    EXPECT_STREQ(Pivra::GetResultName(99), "Unknown");
    EXPECT_STREQ(Pivra::GetResultName(26), "SharingViolation");
    // 28 is one past the last code, 27, and asks for the name of the current result, here 7.
    Pivra::SetResult(7);
    EXPECT_STREQ(Pivra::GetResultName(28), "FileNotFound");
    Pivra::SetResult(500); // another numbering: clamped
    EXPECT_EQ(Pivra::GetResult(), 27u);
}

TEST(PivraResultTest, SystemErrorsMapToResults)
{
    // Both numberings go through one function, so a number can have just one meaning. Before
    // adding a pair, check that its number isn't already used by the other numbering.
    const std::pair<uint32, Pivra::Result> cases[] = {
        {ENOENT, 7}, {ENOTDIR, 8}, {EMFILE, 3}, {ENFILE, 3}, {EACCES, 14}, {EPERM, 14}, {EBUSY, 16},
        {ETXTBSY, 26}, {ENOSPC, 15}, {EEXIST, 13}, {EINVAL, 27}, {ENOMEM, 27},
        // The original numbers stay accepted.
        {183, 13}, {80, 13}, {1453, 3}, {32, 26}, {39, 15}, {21, 16}, {5, 14}, {3, 8}, {6, 27},
    };
    for (const auto& [error, result] : cases)
        EXPECT_EQ(Pivra::ResultFromSystemError(error), result) << "error " << error;
}

TEST(PivraResultTest, DefaultHookIsOneWordForAllThreads)
{
    Pivra::SetResult(5);
    // Starting at 0 means that the 5 must come from the reader thread, so the word can't be
    // thread-local. The join has to come before the comparison.
    Pivra::Result seen = 0;
    std::thread reader([&] { seen = Pivra::GetResult(); });
    reader.join();
    EXPECT_EQ(seen, 5u);
}

std::vector<Pivra::Result> g_Recorded;
void RecordingHook(uint32 operation, uint32* code)
{
    // A low byte of 0 means that a code is being set; otherwise the hook is asked for one and
    // answers through the pointer. 42 is above the highest code, 27, so seeing it later proves
    // that the hook's answer is passed on unclamped.
    if ((operation & 0xFF) == 0)
        g_Recorded.push_back(*code);
    else
        *code = 42;
}

TEST(PivraResultTest, SetErrorHookWithNoneReinstallsTheDefault)
{
    Pivra::ErrorHook previous = Pivra::SetErrorHook(&RecordingHook);
    EXPECT_EQ(previous, &Pivra::DefaultErrorHook);
    Pivra::SetResult(9);
    EXPECT_EQ(g_Recorded, std::vector<Pivra::Result>{9});
    EXPECT_EQ(Pivra::GetResult(), 42u);
    // Passing null puts the default hook back, which the other tests rely on, and returns the hook
    // that was replaced.
    EXPECT_EQ(Pivra::SetErrorHook(nullptr), &RecordingHook);
    EXPECT_EQ(Pivra::GetErrorHook(), &Pivra::DefaultErrorHook);
}

std::vector<std::pair<uint32, std::string>> g_Outputs;
void CollectingSink(uint32 mask, const char* text)
{
    g_Outputs.emplace_back(mask, text ? text : "");
}
// Fills places in the sink table without adding to g_Outputs.
void OtherSink(uint32, const char*) {}

// Sinks, probe, break handler and assert handler are process-wide, so TearDown resets each of them
// for the next test.
class PivraDebugTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Outputs.clear();
        ASSERT_TRUE(Pivra::AddDebugFunction(&CollectingSink));
    }
    void TearDown() override
    {
        // One function can be in the table several times and each call removes one entry, so the
        // loop runs until nothing is found.
        while (Pivra::RemoveDebugFunction(&CollectingSink)) {
        }
        while (Pivra::RemoveDebugFunction(&OtherSink)) {
        }
        Platform::SetDebuggerProbe(nullptr);
        Platform::SetBreakHandler(nullptr);
        Pivra::SetAssertHandler(nullptr, false);
    }
};

TEST_F(PivraDebugTest, WriteSplitsInPiecesOf1024)
{
    // The text goes on after the 2500 bytes to be written, so it is passed on in pieces: 1024 +
    // 1024 + 452.
    std::string text(3000, 'x');
    uint32 written = 0;
    EXPECT_TRUE(Pivra::DebugWrite(text.c_str(), 2500, &written));
    EXPECT_EQ(written, 2500u);
    ASSERT_EQ(g_Outputs.size(), 3u);
    EXPECT_EQ(g_Outputs[0].second.size(), 1024u);
    EXPECT_EQ(g_Outputs[1].second.size(), 1024u);
    EXPECT_EQ(g_Outputs[2].second.size(), 452u);
    g_Outputs.clear();
    // Here the string ends exactly at the given length, and it reaches the sink whole, however
    // long it is.
    std::string whole(2500, 'y');
    Pivra::DebugWrite(whole.c_str(), 2500);
    ASSERT_EQ(g_Outputs.size(), 1u);
    EXPECT_EQ(g_Outputs[0].second.size(), 2500u);
}

TEST_F(PivraDebugTest, TextIsNeverAFormat)
{
    // The length of 11 is the whole string. A sink or writer that treated it as a format would
    // change the %d and %s.
    Pivra::DebugWrite("value %d %s", 11);
    ASSERT_EQ(g_Outputs.size(), 1u);
    EXPECT_EQ(g_Outputs[0].second, "value %d %s");
    EXPECT_EQ(g_Outputs[0].first, Pivra::kChannelPlain);
}

TEST_F(PivraDebugTest, PrintChannelFormatsAndCutsAt1023)
{
    Pivra::DebugPrintChannel(4, "%s-%d", "a", 7);
    std::string longText(2000, 'z');
    Pivra::DebugPrint("%s", longText.c_str());
    ASSERT_EQ(g_Outputs.size(), 2u);
    EXPECT_EQ(g_Outputs[0], std::make_pair(4u, std::string("a-7")));
    // 1023 characters and the terminator make 1024; the rest of the 2000 is dropped.
    EXPECT_EQ(g_Outputs[1].second.size(), 1023u);
}

TEST_F(PivraDebugTest, SeventeenthSinkIsRefusedAndRemovalKeepsOrder)
{
    Pivra::EnableDebugOutputLock();
    // Counting up from the current number keeps the test independent of sinks that were registered
    // before. Adding the same function again takes another place.
    while (Pivra::GetDebugSinkCount() < 16) {
        ASSERT_TRUE(Pivra::AddDebugFunction(&OtherSink));
    }
    EXPECT_FALSE(Pivra::AddDebugFunction(&OtherSink));
    EXPECT_EQ(Pivra::GetDebugSinkCount(), 16u);
    // The collecting sink stays before the others and still receives.
    ASSERT_TRUE(Pivra::RemoveDebugFunction(&OtherSink));
    Pivra::DebugOutput(1, "after");
    ASSERT_EQ(g_Outputs.size(), 1u);
    // A removal takes out one entry, not every entry of that function: 16 becomes 15.
    EXPECT_EQ(Pivra::GetDebugSinkCount(), 15u);
}

bool g_Attached = false;
int g_Breaks = 0;
bool FakeProbe()
{
    return g_Attached;
}
void CountBreak()
{
    ++g_Breaks;
}

TEST_F(PivraDebugTest, DebuggerSinkWritesOnlyForLowChannelsAndAnAttachedDebugger)
{
    Platform::SetDebuggerProbe(&FakeProbe);
    testing::internal::CaptureStderr();
    g_Attached = false;
    Pivra::DebuggerSink(16, "not-attached\n");
    g_Attached = true;
    // A debugger is attached at this point, so the channel alone keeps this text out.
    Pivra::DebuggerSink(1u << 24, "high-channel\n");
    Pivra::DebuggerSink(16, "attached\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "attached\n");
}

TEST_F(PivraDebugTest, AssertHandlersBreakOnlyUnderADebugger)
{
    Platform::SetDebuggerProbe(&FakeProbe);
    Platform::SetBreakHandler(&CountBreak);
    // Each handler is run without and with a debugger. The report is the same both times; only the
    // break depends on the probe.
    for (bool attached : {false, true}) {
        g_Attached = attached;
        g_Breaks = 0;
        g_Outputs.clear();
        Pivra::SetAssertHandler(&Pivra::ChannelAssertHandler, false);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Pivra::ReportAssert("x > 0", "why", "file.cpp", 12), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_Breaks, attached ? 1 : 0);
        ASSERT_EQ(g_Outputs.size(), 1u);
        EXPECT_EQ(g_Outputs[0].first, Pivra::kChannelAssert);
        EXPECT_EQ(g_Outputs[0].second, "\n\nfile.cpp(12) : ASSERT FAILURE: x > 0(why)\n");

        g_Breaks = 0;
        // Null selects the default handler, which prints to standard output, whereas the channel
        // handler above goes through the sinks.
        Pivra::SetAssertHandler(nullptr, false);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Pivra::ReportAssert("a", "b", "f.cpp", 3), 0);
        std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "\n\nf.cpp(3) : ASSERT FAILURE: a(b)\n");
        EXPECT_EQ(g_Breaks, attached ? 1 : 0);
    }
    // Disabled assertions neither print nor break.
    Pivra::EnableAsserts(false);
    // g_Attached is still true from the last pass, so an enabled assertion would have been counted
    // as a break here.
    g_Breaks = 0;
    testing::internal::CaptureStdout();
    Pivra::ReportAssert("a", "b", "f.cpp", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_Breaks, 0);
    Pivra::EnableAsserts(true);
}

// Returns 5 because the built-in handlers return 0, so the result of ReportAssert tells which one
// ran.
int32 CustomHandler(const char*, const char*, const char*, uint32)
{
    return 5;
}

TEST_F(PivraDebugTest, CustomAssertHandlerIsKept)
{
    EXPECT_EQ(Pivra::SetAssertHandler(&CustomHandler, false), &Pivra::DefaultAssertHandler);
    // With true, a custom handler stays in place: the call returns it and installs nothing.
    // UseChannelAssertHandler below follows the same rule and replaces only the default.
    EXPECT_EQ(Pivra::SetAssertHandler(&Pivra::DefaultAssertHandler, true), &CustomHandler);
    EXPECT_EQ(Pivra::GetAssertHandler(), &CustomHandler);
    Pivra::UseChannelAssertHandler();
    EXPECT_EQ(Pivra::GetAssertHandler(), &CustomHandler);
    EXPECT_EQ(Pivra::ReportAssert("a", "b", "c", 1), 5);
    Pivra::SetAssertHandler(nullptr, false);
    Pivra::UseChannelAssertHandler();
    EXPECT_EQ(Pivra::GetAssertHandler(), &Pivra::ChannelAssertHandler);
}

} // namespace
