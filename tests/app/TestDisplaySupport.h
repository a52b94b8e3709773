#pragma once
// The display of a case whose program runs in a threadsafe death-test child:
// the child runs the case again from its start, so it finds the parent's
// private Xvfb server in QUOR_TEST_DISPLAY instead of starting its own.
// While the object lives, DISPLAY names that server, the program opens a real
// window and the video library picks its own driver.

#include "AppTestSupport.h"

#include "tests/XDisplay.h"

#include <optional>
#include <string>

namespace QuorTest
{

class CTestDisplay
{
public:
    enum class EOpened
    {
        Yes,
        NoXvfb,
        Failed
    };
    // The server of the parent, or a new one of the size; with Failed the
    // reason is in error.
    EOpened Open(int width, int height, std::string& error)
    {
        std::string display;
        if (const char* inherited = std::getenv("QUOR_TEST_DISPLAY")) {
            display = inherited;
        } else {
            if (!FindOnPath("Xvfb"))
                return EOpened::NoXvfb;
            m_Server.emplace();
            if (!m_Server->Start(width, height, error))
                return EOpened::Failed;
            display = m_Server->Display();
        }
        m_Marker.emplace("QUOR_TEST_DISPLAY", display);
        m_Display.emplace("DISPLAY", display);
        m_Headless.emplace("QUOR_HEADLESS", "0");
        m_Driver.emplace("SDL_VIDEODRIVER", std::nullopt);
        return EOpened::Yes;
    }

private:
    // The variables go back before the server ends.
    std::optional<CXvfb> m_Server;
    std::optional<CScopedEnv> m_Marker;
    std::optional<CScopedEnv> m_Display;
    std::optional<CScopedEnv> m_Headless;
    std::optional<CScopedEnv> m_Driver;
};

} // namespace QuorTest

// In a test body: the display opened, the case skipped without Xvfb, failed
// when the server does not start.
#define QUOR_OPEN_TEST_DISPLAY(display, width, height, why)                                            \
    do {                                                                                               \
        std::string displayError;                                                                      \
        const auto opened = (display).Open((width), (height), displayError);                           \
        if (opened == QuorTest::CTestDisplay::EOpened::NoXvfb)                                         \
            GTEST_SKIP() << "Xvfb is not installed; " << (why);                                        \
        ASSERT_EQ(opened, QuorTest::CTestDisplay::EOpened::Yes) << displayError;                       \
    } while (false)
