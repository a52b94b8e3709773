#include "platform/Clipboard.h"

#include "platform/Window.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::u16string kText = u"Gr\u00fc\u00dfe \u2713 line\nnext";

} // namespace

// SDL's dummy video driver needs no display; its window opens the video
// session and with it the system clipboard.
TEST(ClipboardTest, WithAVideoSessionTheTextGoesThroughTheSystemClipboard)
{
    CScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    CScopedEnv display("DISPLAY", ":quor-test");
    CScopedEnv headless("QUOR_HEADLESS", "0");
    Platform::SetHeadlessForced(false);
    std::u16string text;
    Platform::ClearClipboard();
    Platform::SWindowCreateParams params;
    params.m_ClientWidth = 64;
    params.m_ClientHeight = 64;
    std::unique_ptr<Platform::CPlatformWindow> window(Platform::CPlatformWindow::Create(params));
    ASSERT_NE(window, nullptr) << Platform::GetLastWindowError();
    ASSERT_FALSE(window->IsHeadless());
    ASSERT_TRUE(Platform::SetClipboardText(kText));
    ASSERT_TRUE(Platform::GetClipboardText(text));
    EXPECT_EQ(text, kText);
    // The text was the system's, not the process's: it goes with the session.
    window.reset();
    Platform::ClearWindowMessages();
    EXPECT_FALSE(Platform::GetClipboardText(text));
}

TEST(ClipboardTest, WithoutAVideoSessionTheProcessKeepsTheText)
{
    std::u16string text;
    Platform::ClearClipboard();
    EXPECT_FALSE(Platform::GetClipboardText(text));
    ASSERT_TRUE(Platform::SetClipboardText(kText));
    ASSERT_TRUE(Platform::GetClipboardText(text));
    EXPECT_EQ(text, kText);
    Platform::ClearClipboard();
    EXPECT_FALSE(Platform::GetClipboardText(text));
}
