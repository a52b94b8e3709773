/*
 * Checks how a text container turns UTF-16LE files of number=text lines into entries found by
 * GUID. Each test writes its files to a temporary folder, loads the first through the constructor
 * and looks entries up. Further loads go through Load or OnFileChanged on the same object, so what
 * survives an earlier load is pinned too.
 */
#include "gui/definitions/TextContainer.h"

#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// UTF-16LE bytes of an ASCII text, with the byte-order mark when asked.
std::string Utf16(const std::string& text, bool mark = true)
{
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

TEST(TextContainerTest, LinesAndTheirGUIDs)
{
    GUITempDir files;
    const std::string path =
        files.Write("texts.txt", Utf16("100=Hello = world\r\n\r\n12=\nabc=skipped\nno equals\n-5=minus\n100=again"));
    CTextContainer texts(path.c_str(), "", 0, 1000);
    // Three entries: the second 100 replaces the first, and 12 counts although its text is empty.
    // The -5 is kept even though the container was given 0 and 1000.
    ASSERT_EQ(texts.GetTexts().size(), 3u);
    EXPECT_EQ(*texts.Find(100), u"again");
    EXPECT_EQ(*texts.Find(12), u"");
    EXPECT_EQ(*texts.Find(-5), u"minus");
    EXPECT_EQ(texts.Find(7), nullptr);
}

TEST(TextContainerTest, TheByteOrderMarkIsRequired)
{
    GUITempDir files;
    const std::string path = files.Write("texts.txt", Utf16("1=one"));
    CTextContainer texts(path.c_str(), "", 0, 10);
    EXPECT_FALSE(texts.Load(files.Write("plain.txt", Utf16("2=two", false)).c_str()));
    EXPECT_FALSE(texts.Load(files.Write("short.txt", "\xFF").c_str()));
    EXPECT_EQ(texts.GetTexts().size(), 1u);
}

TEST(TextContainerTest, AVariantOverridesAndAReloadKeepsRemovedEntries)
{
    GUITempDir files;
    const std::string path = files.Write("loca/texts.txt", Utf16("1=one\n2=two"));
    files.Write("loca/ger/texts.txt", Utf16("2=zwei"));
    CTextContainer texts(path.c_str(), "ger", 0, 10);
    EXPECT_EQ(*texts.Find(1), u"one");
    EXPECT_EQ(*texts.Find(2), u"zwei");
    // The new base file holds 3 alone; entry 1 must stay, so a reload merges instead of clearing.
    files.Write("loca/texts.txt", Utf16("3=three"));
    texts.OnFileChanged(CZQString(path.c_str()), 0);
    EXPECT_EQ(*texts.Find(1), u"one");
    EXPECT_EQ(*texts.Find(3), u"three");
}

TEST(TextContainerTest, LongLinesAreSplit)
{
    GUITempDir files;
    std::string line = "7=" + std::string(CTextContainer::kMaxLineLength, 'a') + "8=eight";
    const std::string path = files.Write("long.txt", Utf16(line));
    CTextContainer texts(path.c_str(), "", 0, 10);
    ASSERT_NE(texts.Find(7), nullptr);
    // The key and equals sign use two characters of the limit, and "aa8=eight" is left over.
    EXPECT_EQ(texts.Find(7)->size(), CTextContainer::kMaxLineLength - 2);
}
} // namespace
