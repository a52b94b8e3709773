#include "platform/Clipboard.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string kText = u"Gr\u00fc\u00dfe \u2713 line\nnext";

} // namespace

TEST(ClipboardTest, WithAVideoSessionTheTextGoesThroughTheSystemClipboard)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(Platform::SetClipboardText(kText));
    // Another program reads it as UTF-8 from the system clipboard.
    char* utf8 = SDL_GetClipboardText();
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(std::string(utf8), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 line\nnext");
    SDL_free(utf8);
    // And what another program put there is read back.
    ASSERT_EQ(SDL_SetClipboardText("\xe2\x82\xac 5"), 0);
    std::u16string text;
    ASSERT_TRUE(Platform::GetClipboardText(text));
    EXPECT_EQ(text, u"\u20ac 5");
    Platform::ClearClipboard();
    EXPECT_FALSE(Platform::GetClipboardText(text));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ClipboardTest, WithoutAVideoSessionTheProcessKeepsTheText)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::u16string text;
    Platform::ClearClipboard();
    EXPECT_FALSE(Platform::GetClipboardText(text));
    ASSERT_TRUE(Platform::SetClipboardText(kText));
    ASSERT_TRUE(Platform::GetClipboardText(text));
    EXPECT_EQ(text, kText);
    Platform::ClearClipboard();
    EXPECT_FALSE(Platform::GetClipboardText(text));
}
