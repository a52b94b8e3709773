/*
 * Checks the wrapping of long lines and the reading and writing of the world's descriptive record.
 * WrapLongLines is first tested directly on texts, then through CWorldInfo, which applies it to
 * the description while reading. The record is written to text and compared in full, and hand-made
 * documents cover long names, absent elements and an absent record.
 */
#include "world/WorldInfo.h"

#include "engine/base/InOut.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace WorldFixtures;

namespace {

CZQStringW Text(const std::u16string& text)
{
    return CZQStringW(text.c_str(), static_cast<int32>(text.size()));
}

// Copies by length, so the whole content is compared, line breaks included.
std::u16string Units(const CZQStringW& text)
{
    return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::u16string Repeat(char16_t c, size_t n)
{
    return std::u16string(n, c);
}

} // namespace

// A line that reaches 256 characters without a line feed gets a carriage return and line feed
// after its last space, or before the 256th character if it has none. With a space at index 100
// the break goes in at 101, and 300 letters without a space split into 255 and 45.
TEST(WrapLongLinesTest, BreaksLinesOf256CharactersAfterTheLastSpaceOrAtTheLimit)
{
    const std::u16string a300 = Repeat(u'a', 300);
    std::u16string spaced = Repeat(u'a', 300);
    spaced[100] = u' ';
    std::u16string withLineFeed = Repeat(u'a', 300);
    withLineFeed[100] = u'\n';
    // The line feed at 100 starts a new line at 101, and the space at 50 belongs to the line
    // before it. The break therefore falls at 101 + 255 = 356.
    std::u16string lineFeedAndSpace = Repeat(u'a', 400);
    lineFeedAndSpace[50] = u' ';
    lineFeedAndSpace[100] = u'\n';
    struct SCase {
        const char* m_What;
        std::u16string m_Text;
        std::u16string m_Wrapped;
    } cases[] = {
        {"short", u"short text", u"short text"},
        {"255 characters", Repeat(u'a', 255), Repeat(u'a', 255)},
        {"256 characters", Repeat(u'a', 256), Repeat(u'a', 255) + u"\r\n" + u"a"},
        {"300 without spaces: before the 256th", a300, Repeat(u'a', 255) + u"\r\n" + Repeat(u'a', 45)},
        {"a space at 100: after it", spaced, spaced.substr(0, 101) + u"\r\n" + spaced.substr(101)},
        {"a line feed restarts the count", withLineFeed, withLineFeed},
        {"a space before the last line feed does not count", lineFeedAndSpace,
         lineFeedAndSpace.substr(0, 356) + u"\r\n" + lineFeedAndSpace.substr(356)},
        // Several insertions, the kept space position not moved: the second
        // break goes after that same space again.
        {"several insertions", spaced + Repeat(u'b', 300),
         spaced.substr(0, 101) + u"\r\n" + u"\r\n" + spaced.substr(101) +
             Repeat(u'b', 300)},
    };
    for (const SCase& c : cases) {
        CZQStringW text = Text(c.m_Text);
        // Changes the text in place.
        WrapLongLines(text);
        EXPECT_TRUE(Units(text) == c.m_Wrapped) << c.m_What << ": length " << text.GetLength();
    }
}

TEST(WorldInfoTest, WritesItsFourElementsAndReadsThemBackWithTheNameCut)
{
    CWorldInfo info;
    EXPECT_EQ(info.Difficulty, 1);
    info.Name = Text(u"Inseln");
    info.Description = Text(u"Zwei Inseln");
    info.Difficulty = 3;
    const std::string text = WriteText([&](CInOut& ar) { EXPECT_TRUE(info.Serialize(ar)); });
    // Comparing the whole text fixes the order of the elements as well, and shows that an empty
    // image is still written as an empty element.
    EXPECT_EQ(text, El("WorldInfo", El("Name", Wide(u"Inseln")) + El("Description", Wide(u"Zwei Inseln")) +
                                        El("UserImage", "") + El("Difficulty", "3")));

    // The lengths lie around the limit of 128: 127 and 128 are kept whole, 129 and 200 are cut to
    // 128.
    for (size_t length : {127u, 128u, 129u, 200u}) {
        CWorldInfo read;
        // Set before reading to show that an absent element leaves its member alone. Difficulty
        // likewise stays at its default of 1.
        read.UserImage = Text(u"kept.jpg");
        ReadText(El("WorldInfo", El("Name", Wide(Repeat(u'n', length)))),
                 [&](CInOut& ar) { EXPECT_TRUE(read.Serialize(ar)); });
        EXPECT_EQ(read.Name.GetLength(), static_cast<int32>(std::min<size_t>(length, 128))) << length;
        EXPECT_TRUE(Units(read.UserImage) == u"kept.jpg");
        EXPECT_EQ(read.Difficulty, 1);
    }
}

TEST(WorldInfoTest, TheDescriptionIsWrappedWhenReadAndAMissingRecordAnswersFalse)
{
    CWorldInfo read;
    ReadText(El("WorldInfo", El("Description", Wide(Repeat(u'd', 300)))),
             [&](CInOut& ar) { EXPECT_TRUE(read.Serialize(ar)); });
    // 300 characters plus one inserted pair make 302. Without a space the pair goes before the
    // 256th character, so the carriage return sits at index 255.
    EXPECT_EQ(read.Description.GetLength(), 302);
    EXPECT_EQ(read.Description.GetAt(255), u'\r');

    CWorldInfo missing;
    // The name lies in an element other than WorldInfo, so it must not be picked up, and the
    // object stays as constructed.
    ReadText(El("Other", El("Name", Wide(u"x"))), [&](CInOut& ar) { EXPECT_FALSE(missing.Serialize(ar)); });
    EXPECT_TRUE(missing.Name.IsEmpty());
}
