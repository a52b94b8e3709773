// The digest helpers' element cut, against a plain form that searches every
// name again from each cut.

#include "tests/app/SaveDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string PlainCut(const std::string& text, const std::vector<const char*>& names)
{
    std::string kept;
    size_t from = 0;
    for (;;) {
        size_t open = std::string::npos;
        const char* name = nullptr;
        for (const char* candidate : names) {
            const size_t at = text.find(std::string("<") + candidate + ">", from);
            if (at < open) {
                open = at;
                name = candidate;
            }
        }
        if (open == std::string::npos)
            break;
        const std::string closing = std::string("</") + name + ">";
        const size_t close = text.find(closing, open);
        if (close == std::string::npos)
            break;
        kept.append(text, from, open - from);
        from = close + closing.size();
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

TEST(SaveDigestCut, CutsEveryElementOfTheNamesAsTheSearchFromEachCut)
{
    const std::vector<const char*> names {"a", "ab", "b", "c"};
    struct SCase {
        const char* text;
        const char* kept;
    };
    const SCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"x<a>1</a>y", "xy"},
        {"<a>1</a><a>2</a><b>3</b>z", "z"},
        {"<ab>1</ab><a>2</a>", ""},
        // An opening tag inside a cut element: the next search starts after the cut.
        {"<a><b>1</b></a>k<b>2</b>", "k"},
        // One name's tag before the other's close: the element of the first opening is cut.
        {"<b>1<a>2</b>3</a>4", "3</a>4"},
        // No closing tag: the rest stays.
        {"q<a>1</b>r<b>2</b>", "q<a>1</b>r<b>2</b>"},
        {"<c>1</c>m<c>2</c>n<a>3</a>o<c>4</c>", "mno"},
        {"<d>1</d>", "<d>1</d>"},
    };
    for (const SCase& item : cases) {
        EXPECT_EQ(QuorTest::WithoutElements(item.text, names), item.kept) << item.text;
        EXPECT_EQ(PlainCut(item.text, names), item.kept) << item.text;
    }
}

TEST(SaveDigestCut, ALongMixedTextGivesThePlainCutsResult)
{
    const std::vector<const char*> names {"m_FileTime", "m_Tendency", "m_TendencyTick", "m_Rare"};
    const char* pieces[] = {"<m_FileTime>7</m_FileTime>", "<m_Tendency>1</m_Tendency>", "<m_TendencyTick>2</m_TendencyTick>",
                            "<Keep>k</Keep>", "<m_Rare>r</m_Rare>", "<m_Tendency>", "</m_Tendency>", "text"};
    uint32_t state = 12345;
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t pick = (state >> 16) % 8;
        // The rare name only near the start and the end.
        if (pick == 4 && i > 10 && i < 3990)
            continue;
        text += pieces[pick];
    }
    const std::string kept = QuorTest::WithoutElements(text, names);
    EXPECT_EQ(kept, PlainCut(text, names));
    EXPECT_LT(kept.size(), text.size());
}

} // namespace
