/*
 * Checks 16-bit text helpers, maps keyed by strings and buffers shared by reference count. The
 * text tests call free functions on local arrays and need no library, while the map and buffer
 * tests run between start-up and shutdown. Expected values are written out, so a change in
 * ordering, case mapping or counting shows up directly.
 */
#include "base/Containers.h"
#include "base/StartUp.h"
#include "base/String.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

TEST(PivraTextTest, WideComparisonsSearchesAndCopies)
{
    const std::tuple<const char16_t*, const char16_t*, int32> cases[] = {
        {u"abc", u"abc", 0}, {u"abc", u"abd", -1}, {u"b", u"a", 1}, {u"ab", u"abc", -1},
        // Code units compare unsigned: a high unit is larger.
        {u"\xE9", u"e", 1}, {u"\xFFFF", u"\x0001", 1},
    };
    for (const auto& [left, right, answer] : cases)
        EXPECT_EQ(Pivra::CompareText(left, right), answer);
    EXPECT_EQ(Pivra::CompareText(u"abcX", u"abcY", 3), 0);
    // Only the range has a length; the text runs to its terminator. Equal beginnings are therefore
    // not enough: "abc" against "abcd" gives -1.
    EXPECT_EQ(Pivra::CompareRangeWithText(u"abcdef", 3, u"abc"), 0);
    EXPECT_EQ(Pivra::CompareRangeWithText(u"abcdef", 3, u"abcd"), -1);
    EXPECT_EQ(Pivra::CompareRangeWithText(u"abd", 3, u"abc"), 1);
    const char16_t text[] = u"path\\name";
    EXPECT_EQ(Pivra::FindUnit(text, text + 9, u'\\'), text + 4);
    // The end is exclusive, so the backslash at index 4 is not found here.
    EXPECT_EQ(Pivra::FindUnit(text, text + 4, u'\\'), nullptr);
    char16_t copy[16];
    // The count leaves out the terminator, though it is copied as well.
    EXPECT_EQ(Pivra::CopyWholeText(copy, text), 9u);
    EXPECT_EQ(std::u16string(copy), text);
    char narrow[8];
    EXPECT_EQ(Pivra::CopyWholeText(narrow, "abc"), 3u);
    EXPECT_STREQ(narrow, "abc");
}

TEST(PivraTextTest, WideUpperCaseFollowsUnicodeWhateverTheLocale)
{
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string previous = saved ? saved : "C";
    for (const char* locale : {"C", "de_DE.utf8"}) {
        std::setlocale(LC_ALL, locale);
        char16_t text[] = u"straße ÿ é ж ω 1a\xD800";
        char16_t upper[32];
        Pivra::CopyTextUpper(upper, text);
        // ß has no single upper-case unit and stays; ÿ becomes U+0178.
        EXPECT_EQ(std::u16string(upper), u"STRAßE Ÿ É Ж Ω 1A\xD800") << locale;
        // Source and target may be the same buffer, as each unit maps to exactly one unit.
        Pivra::CopyTextUpper(text, text);
        EXPECT_EQ(std::u16string(text), std::u16string(upper)) << locale;
    }
    std::setlocale(LC_ALL, previous.c_str());
}

class PivraContainersStringMapTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }
};

TEST_F(PivraContainersStringMapTest, StringKeysOrderByTheirCharacters)
{
    Pivra::Map<int, Pivra::PivraString> map;
    const char* keys[] = {"mem", "game", "Dvd", "host", "gam", "game"};
    for (int i = 0; i < 6; ++i) {
        bool inserted = false;
        map.Insert(Pivra::PivraString(keys[i]), i, &inserted);
        // Only the sixth key repeats an earlier one, so it alone is not inserted.
        EXPECT_EQ(inserted, i != 5) << keys[i];
    }
    EXPECT_EQ(map.GetCount(), 5u);
    std::vector<std::string> order;
    for (auto* node = map.Begin(); node && !map.IsEnd(node); node = decltype(map)::Next(node))
        order.push_back(node->m_Key.CStr());
    // Capitals sort before small letters, and a prefix before the longer text.
    EXPECT_EQ(order, (std::vector<std::string>{"Dvd", "gam", "game", "host", "mem"}));
    Pivra::MapNode* found = map.Find(Pivra::PivraString("host"));
    ASSERT_FALSE(map.IsEnd(found));
    // The value is the key's position in the array, where "host" is at index 3.
    EXPECT_EQ(static_cast<decltype(map)::Node*>(found)->m_Value, 3);
    EXPECT_TRUE(map.IsEnd(map.Find(Pivra::PivraString("ho"))));
    map.Erase(found);
    EXPECT_TRUE(map.IsEnd(map.Find(Pivra::PivraString("host"))));
    Pivra::Map<int, Pivra::PivraWideString> wide;
    wide.Insert(Pivra::PivraWideString(u"\xE9"), 1, nullptr);
    wide.Insert(Pivra::PivraWideString(u"z"), 2, nullptr);
    EXPECT_EQ(wide.Begin()->m_Value, 2); // 'z' is below U+00E9
}

TEST_F(PivraContainersStringMapTest, SharedBuffersCountTheirHolders)
{
    Pivra::SharedBuffer first;
    EXPECT_TRUE(first.IsEmpty());
    ASSERT_TRUE(first.Allocate(64));
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first.GetData()) % 16, 0u);
    static_cast<char*>(first.GetData())[0] = 'q';
    {
        Pivra::SharedBuffer second(first);
        Pivra::SharedBuffer third;
        third = second;
        // The copy and the assignment each add a holder to the same memory; leaving the scope
        // takes both away again.
        EXPECT_EQ(first.GetReferenceCount(), 3);
        EXPECT_EQ(static_cast<char*>(third.GetData())[0], 'q');
    }
    EXPECT_EQ(first.GetReferenceCount(), 1);
    // The last holder lets go, so the buffer is empty and the count reads 0.
    first.Release();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(first.GetReferenceCount(), 0);
}

} // namespace
