#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

std::mutex g_Lock;
std::condition_variable g_Never;

// A thread that hangs where the report must find it.
__attribute__((noinline)) void WaitForAnAnswerThatNeverComes()
{
    std::unique_lock<std::mutex> lock(g_Lock);
    g_Never.wait(lock, [] { return false; });
}

} // namespace

// A run that hangs ends with its code after its bound, and the error output
// names each waiting thread and the function it hangs in.
TEST(HangReportTest, AHungRunEndsWithItsCodeAndWritesWhereItsThreadsHang)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread(WaitForAnAnswerThatNeverComes).detach();
            QuorTest::ArmHangBound(1, 9, "The hanging run");
            WaitForAnAnswerThatNeverComes();
        },
        ::testing::ExitedWithCode(9),
        "The hanging run did not end within [0-9]+ s \\(a hang\\)(.|\n)*thread [0-9]+ "
        "(.|\n)*WaitForAnAnswerThatNeverComes(.|\n)*thread [0-9]+ (.|\n)*WaitForAnAnswerThatNeverComes");
}
