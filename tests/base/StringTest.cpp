// The reference-counted base strings.
#include "base/MemoryTracker.h"
#include "base/StartUp.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Starts and stops the library around each test. TearDown runs after the test body has ended and
// its strings are destroyed, so a buffer that still has an owner at that point was never given
// back, and the live count shows it.
class PivraStringTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override
    {
        Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
        EXPECT_EQ(tracker->GetLiveCount(Pivra::GetDefaultAllocator()), 0u); // every buffer freed
        EXPECT_EQ(tracker->GetRejectedFrees(), 0u);
        Pivra::PivraShutdown();
    }
};

// Takes a non-const reference because CStr can change the string: on an empty one it allocates a
// buffer. A temporary therefore cannot be passed directly.
std::string Text(Pivra::PivraString& s)
{
    return s.CStr();
}

TEST_F(PivraStringTest, CopyOnWrite)
{
    Pivra::PivraString first("abc");
    EXPECT_EQ(first.GetCapacity(), 5u); // length + 1 extra + 1
    Pivra::PivraString second(first);
    EXPECT_EQ(first.GetReferenceCount(), 2);
    EXPECT_EQ(first.Data(), second.Data());
    // The buffer has two owners here, so Append must move second to a buffer of its own before it
    // writes. Both counts then read 1 and first keeps "abc".
    second.Append("de");
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(second.GetReferenceCount(), 1);
    EXPECT_EQ(Text(first), "abc");
    EXPECT_EQ(Text(second), "abcde");
    Pivra::PivraString third;
    // Assignment shares the buffer again. The write through At(0) below has to separate third
    // first, or first would read "Xbc" as well.
    third = first;
    EXPECT_EQ(first.GetReferenceCount(), 2);
    *third.At(0) = 'X';
    EXPECT_EQ(Text(first), "abc");
    EXPECT_EQ(Text(third), "Xbc");
}

TEST_F(PivraStringTest, ExactCapacities)
{
    Pivra::PivraString s("abcd");
    s.MakeUnique(0); // not shared: nothing
    EXPECT_EQ(s.GetCapacity(), 6u);
    // Capacity becomes length + extra + 1, so 4 + 3 + 1 = 8 here and 4 + 1 + 1 = 6 for the next
    // call, which shrinks the buffer.
    s.MakeUnique(3);
    EXPECT_EQ(s.GetCapacity(), 8u);
    s.MakeUnique(1);
    EXPECT_EQ(s.GetCapacity(), 6u); // every extra above 0 reallocates to the exact size
    s.Reserve(4);
    EXPECT_EQ(s.GetCapacity(), 6u);
    // Reserve counts only the terminator on top of the request, 10 + 1 = 11. The request for 4
    // above fitted into 6 and changed nothing.
    s.Reserve(10);
    EXPECT_EQ(s.GetCapacity(), 11u);
    EXPECT_EQ(s.GetLength(), 4u);
    s.SetLength(2);
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.GetCapacity(), 11u);
    // Shortening kept all 11 units, but growing the length goes to an exact 7 + 1 = 8 even though
    // 11 would have been enough. Capacity can thus fall while the length rises.
    s.SetLength(7);
    EXPECT_EQ(s.GetCapacity(), 8u);
    s.Append("x", 1);
    EXPECT_EQ(s.GetCapacity(), 9u);

    Pivra::PivraString reserved;
    reserved.Reserve(5);
    EXPECT_EQ(reserved.GetLength(), 0u);
    EXPECT_EQ(reserved.GetCapacity(), 6u);
    Pivra::PivraString sized;
    sized.SetLength(3);
    EXPECT_EQ(sized.GetCapacity(), 4u);
}

TEST_F(PivraStringTest, ResizeAndCStr)
{
    Pivra::PivraString empty;
    EXPECT_FALSE(empty.HasBuffer());
    // CStr must return a terminated text even without a buffer, so it allocates one of 0 + 1 + 1 =
    // 2 units and leaves the length at 0.
    EXPECT_STREQ(empty.CStr(), "");
    EXPECT_TRUE(empty.HasBuffer());
    EXPECT_EQ(empty.GetCapacity(), 2u);
    EXPECT_EQ(empty.GetLength(), 0u);

    Pivra::PivraString s("ab");
    s.Resize(5, '-');
    EXPECT_EQ(Text(s), "ab---");
    s.Resize(1, '-');
    EXPECT_EQ(Text(s), "a");
    // Resizing to 0 drops the buffer instead of keeping an empty one, and the fill character is
    // not used.
    s.Resize(0, 'c');
    EXPECT_FALSE(s.HasBuffer());
    EXPECT_TRUE(s.IsEmpty());
    Pivra::PivraString filled;
    filled.Resize(3, 'z');
    EXPECT_EQ(Text(filled), "zzz");

    Pivra::PivraString full;
    // Assign allocates exactly 3 + 1 = 4, without the spare unit that the constructor from text
    // adds.
    full.Assign("abc");
    EXPECT_EQ(full.GetCapacity(), 4u);
    full.SetLength(4);
    EXPECT_EQ(full.GetCapacity(), 5u);
    full.SetLength(3);
    full.Resize(3, 'q'); // capacity 5, length 3: a new exact buffer
    EXPECT_EQ(full.GetCapacity(), 4u);
    full.CStr();
    EXPECT_EQ(full.GetCapacity(), 4u);
}

TEST_F(PivraStringTest, AppendingToItself)
{
    Pivra::PivraString s("abc");
    // Source and destination are the same buffer. Growing it may not release or overwrite the old
    // characters before they are copied.
    s.Append(s);
    EXPECT_EQ(Text(s), "abcabc");
    s.Append(s.Data() + 1, 2); // a source inside the own buffer
    EXPECT_EQ(Text(s), "abcabcbc");
    Pivra::PivraString shared(s);
    // The buffer is also owned by s, so this append has to separate from s and read its own old
    // text at once. The second check shows that s was left alone.
    shared += shared;
    EXPECT_EQ(Text(shared), "abcabcbcabcabcbc");
    EXPECT_EQ(Text(s), "abcabcbc");
    Pivra::PivraString sum = Pivra::PivraString("x") + "y" + Pivra::PivraString("z");
    EXPECT_EQ(Text(sum), "xyz");
}

TEST_F(PivraStringTest, SearchPartsAndComparison)
{
    Pivra::PivraString s("abcdef");
    // A length past the end is cut to what is left, "def". The heap object gives Text something it
    // can bind to.
    EXPECT_EQ(Text(*std::make_unique<Pivra::PivraString>(s.Substring(3, 100))), "def");
    // The second argument of Mid is an end position, not a count: (1, 3) takes the characters at 1
    // and 2.
    Pivra::PivraString mid = s.Mid(1, 3);
    EXPECT_EQ(Text(mid), "bc");
    Pivra::PivraString tail = s.Substring(4);
    EXPECT_EQ(Text(tail), "ef");
    Pivra::PivraString abab("abab");
    EXPECT_EQ(abab.Find('b'), 1);
    EXPECT_EQ(abab.Find('b', 2), 3);
    EXPECT_EQ(abab.Find('z'), -1);
    EXPECT_EQ(abab.FindLast('a'), 2);
    // The start index is the lower bound of a backward search. The last 'a' is at 2, below 3, so
    // nothing is found. Results count from the start of the string, not from the start index.
    EXPECT_EQ(abab.FindLast('a', 3), -1);
    EXPECT_EQ(abab.FindLast("ab"), 2);
    EXPECT_EQ(abab.FindLast("ab", 3), -1);
    // Empty text is found at the start index itself, not at the end of the string.
    EXPECT_EQ(abab.FindLast("", 1), 1);
    Pivra::PivraString none;
    EXPECT_EQ(none.FindLast(""), 0);
    EXPECT_EQ(none.FindLast("a"), -1);

    Pivra::PivraString zeroLength;
    zeroLength.SetLength(0);
    EXPECT_TRUE(none.Equals(zeroLength));
    EXPECT_TRUE(Pivra::PivraString("ab") != Pivra::PivraString("abc"));
    EXPECT_EQ(Pivra::Compare("ab", 2, "abc", 3), -1);
    // When one text is a prefix of the other, the shorter one sorts first.
    EXPECT_EQ(Pivra::Compare("abc", 3, "ab", 2), 1);
    EXPECT_EQ(Pivra::Compare("", 0, "", 0), 0);
    EXPECT_EQ(Pivra::Compare("", 0, "a", 1), -1);
    EXPECT_EQ(Pivra::Compare("b", 1, "a", 1), 1);
    const char high[] = {char(0x80), 0};
    EXPECT_LT(Pivra::Compare(high, 1, "a", 1), 0); // narrow characters are signed
    // Wide units compare as unsigned: 0x8000 is 32768 and sorts above 'a', which is 97. As a
    // signed value it would sort below.
    const char16_t wideHigh[] = {0x8000, 0};
    EXPECT_GT(Pivra::Compare(wideHigh, 1, u"a", 1), 0);
}

TEST_F(PivraStringTest, WideStringsAndCopies)
{
    Pivra::PivraWideString wide(u"Hi");
    EXPECT_TRUE(wide.Equals(u"Hi"));
    EXPECT_FALSE(wide.Equals(u"Hit"));
    wide.Append(char16_t(0x20AC));
    EXPECT_EQ(std::u16string(wide.CStr()), u"Hi\u20AC");
    // Format replaces the old text, and %s in a wide format takes a wide string.
    wide.Format(u"%d-%s", 42, u"x");
    EXPECT_EQ(std::u16string(wide.CStr()), u"42-x");
    Pivra::PivraString narrowFormat;
    narrowFormat.Format("%05d|%s", 7, "ok");
    EXPECT_EQ(Text(narrowFormat), "00007|ok");

    Pivra::PivraWideString widened;
    // The byte 0xE9 must widen to 0x00E9. Sign extension would give 0xFFE9.
    EXPECT_EQ(Pivra::CopyNarrowToWide(widened, "a\xE9z"), 3u);
    EXPECT_EQ(std::u16string(widened.CStr()), u"a\u00E9z");
    EXPECT_EQ(Pivra::CopyNarrowToWide(widened, "abcdef", 2), 2u);
    EXPECT_EQ(std::u16string(widened.CStr()), u"ab");
    // An empty source still clears the target, which held "ab".
    EXPECT_EQ(Pivra::CopyNarrowToWide(widened, ""), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(widened.CStr()), "");

    Pivra::PivraString narrowed;
    // Only the low byte of a unit is kept: 0x0142 becomes 0x42, 'B'. 0x0100 would become 0 and end
    // the text early, so the copy stops there and 'b' is not reached.
    const char16_t source[] = {u'a', 0x0142, 0x0100, u'b', 0};
    EXPECT_EQ(Pivra::CopyWideToNarrow(narrowed, source), 2u); // stops before a unit whose low byte is 0
    EXPECT_EQ(Text(narrowed), "aB");
    EXPECT_EQ(Pivra::CopyWideToNarrow(narrowed, u"xyz", 1), 1u);
    EXPECT_EQ(Text(narrowed), "x");
}

TEST_F(PivraStringTest, CountsFromTwoThreads)
{
    Pivra::PivraString shared("shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                // Each pass adds an owner and its destructor removes one. A lost update between
                // the two threads would leave the final count different from 1 or free the buffer
                // too early.
                Pivra::PivraString copy(shared);
                if (copy.GetLength() != 11)
                    ADD_FAILURE();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.GetReferenceCount(), 1);
}

} // namespace
