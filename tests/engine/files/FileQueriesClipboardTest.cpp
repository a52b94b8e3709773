/*
 * Writes text to the clipboard and reads it back as UTF-16 and as 8-bit text, including the empty
 * and the cleared clipboard. Both tests share the platform's clipboard, so each clears it before
 * doing anything else.
 */
#include "engine/files/Clipboard.h"

#include <gtest/gtest.h>

#include "engine/base/ZQString.h"
#include "platform/Clipboard.h"

namespace
{

TEST(ClipboardTest, EmptyClipboardReadsFail)
{
    Platform::ClearClipboard();
    CZQStringW wide(u"unchanged");
    CZQString narrow("unchanged");
    // A failed read must leave the caller's string alone, hence the marker text in both.
    EXPECT_FALSE(ReadClipboardText(wide));
    EXPECT_FALSE(ReadClipboardTextA(narrow));
    EXPECT_EQ(std::u16string(wide.GetString()), u"unchanged");
    EXPECT_STREQ(narrow.GetString(), "unchanged");
}

TEST(ClipboardTest, WriteReplacesAndReadsBackBothWidths)
{
    Platform::ClearClipboard();
    ASSERT_TRUE(WriteClipboardText(CZQStringW(u"first")));
    ASSERT_TRUE(WriteClipboardText(CZQStringW(u"Stra\u00dfe \u20ac")));
    CZQStringW wide;
    ASSERT_TRUE(ReadClipboardText(wide));
    EXPECT_EQ(std::u16string(wide.GetString()), u"Stra\u00dfe \u20ac");
    CZQString narrow;
    ASSERT_TRUE(ReadClipboardTextA(narrow));
    // 8-bit text is Latin-1: U+00DF stays, U+20AC has no Latin-1 form and becomes "?".
    EXPECT_EQ(std::string(narrow.GetString()), "Stra\xdf" "e ?");
    // An empty text is still text on the clipboard.
    ASSERT_TRUE(WriteClipboardText(CZQStringW(u"")));
    EXPECT_TRUE(ReadClipboardText(wide));
    // The string still held the earlier text, so length 0 shows the read really replaced it.
    EXPECT_EQ(wide.GetLength(), 0);
    Platform::ClearClipboard();
}

} // namespace
