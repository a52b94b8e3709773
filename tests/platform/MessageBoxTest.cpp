/*
 * Checks the message box functions in forced headless mode: a message box becomes one line on
 * standard error and answers IDOK, while a notice prints nothing and reports FALSE. Each test
 * forces the mode first, captures standard error around the calls and ends by lifting the mode
 * again for the tests after it.
 */
#include "platform/MessageBox.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Platform;

namespace
{

TEST(MessageBox, HeadlessWritesCaptionAndTextToStandardErrorWithoutWaiting)
{
    SetHeadlessForced(true);
    EXPECT_FALSE(MessageBoxShowsDialog());
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA("Wrong working directory! Could not load DLLs!", "ERROR", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxW(u"Ger\u00e4t fehlt", u"Error", MB_ICONERROR), IDOK);
    // Latin-1 narrow text arrives as UTF-8.
    EXPECT_EQ(MessageBoxA("Stra\xdf" "e", nullptr, MB_OK), IDOK);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A null caption leaves an empty prefix, so the third line starts with its colon. The literal
    // is split after \x9f because the e behind it would be read as another hex digit.
    EXPECT_EQ(output, "ERROR: Wrong working directory! Could not load DLLs!\n"
                      "Error: Ger\xc3\xa4t fehlt\n"
                      ": Stra\xc3\x9f" "e\n");
    SetHeadlessForced(false);
}

TEST(MessageBox, AHeadlessNoticeShowsNothingAndReturnsAtOnce)
{
    SetHeadlessForced(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ShowNoticeA("Fehler in Balancingdaten", "ERROR", MB_ICONERROR));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetHeadlessForced(false);
}

} // namespace
