// The frame rate in a running game: with "EnableFPS" on in the settings the
// frames of the bundled map draw the rate in the top left corner of the
// view; with it off they draw no rate.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "al/ALImplementation.h"
#include "al/ALScreenText.h"
#include "app/InitFile.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

// The text the last frame drew ending in " fps" at the corner, empty when none.
std::u16string ShownRate()
{
    CALImplementation* layer = g_MainControl ? g_MainControl->m_AL : nullptr;
    if (!layer)
        return {};
    const std::u16string suffix = u" fps";
    for (const CALScreenText::SText& text : layer->GetScreenText().GetTexts()) {
        const std::u16string shown(text.m_Text.GetString());
        if (text.m_X == 2 && text.m_Y == 2 && shown.size() > suffix.size() &&
            shown.compare(shown.size() - suffix.size(), suffix.size(), suffix) == 0)
            return shown;
    }
    return {};
}

int32 RunAndLookForTheRate(const std::string& commandLine, bool expected)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    bool seen = false;
    program.FramesUntil(20, [&] {
        seen = seen || !ShownRate().empty();
        return seen;
    });
    if (seen != expected) {
        std::fprintf(stderr, "the rate is %s\n", seen ? "shown" : "not shown");
        return 5;
    }
    return 0;
}

int32 RunWithTheRate(const std::string& commandLine)
{
    return RunAndLookForTheRate(commandLine, true);
}

int32 RunWithoutTheRate(const std::string& commandLine)
{
    return RunAndLookForTheRate(commandLine, false);
}

class FrameRateShownPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(FrameRateShownPathTest, TheGamesFramesShowTheRateWithEnableFpsOn)
{
    SaveSettings([](CInitFile& settings) { settings.m_EnableFPS = 1; });
    ExpectBundledMapRunEndsWell(RunWithTheRate, 120);
}

TEST_F(FrameRateShownPathTest, TheGamesFramesShowNoRateWithEnableFpsOff)
{
    SaveSettings([](CInitFile& settings) { settings.m_EnableFPS = 0; });
    ExpectBundledMapRunEndsWell(RunWithoutTheRate, 120);
}
