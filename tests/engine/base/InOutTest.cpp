/*
 * Drives CInOut through memory streams and checks the exact bytes it writes in text form, what it
 * reads back in both forms, and how it treats damaged or missing input. One Serialize call serves
 * both directions, chosen by the flag given to Open, so a lambda passed to Write or WriteText
 * describes output while a Reader over a byte string drives input. Raw values are spelled as
 * "CDATA[", a 32-bit length from LE32, the bytes and "]". Read targets usually start with a value
 * unlike the expected one, so a test can tell "assigned" from "left alone".
 */
#include "engine/base/InOut.h"

#include "InOutTestStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace
{

// Writes through a fresh archive and returns the bytes once it is destroyed.
std::string Write(bool binary, bool fullEndTags, const std::function<void(CInOut&)>& body)
{
    // Declared outside the inner block so that it outlives the archive. Text() is taken after the
    // archive's destructor has run, so bytes written out only at that point are counted too.
    CTestMemoryFile file;
    {
        CInOut archive;
        // A failed open is reported but does not stop the body, because EXPECT is used in a
        // function that returns a value and ASSERT would not compile here.
        EXPECT_TRUE(archive.Open(&file, false, fullEndTags, binary));
        body(archive);
    }
    return file.Text();
}

// Text form with full end tags unless told otherwise; a test that needs the binary form calls
// Write directly.
std::string WriteText(const std::function<void(CInOut&)>& body, bool fullEndTags = true)
{
    return Write(false, fullEndTags, body);
}

// Input side of the tests. The member order matters: file is built before archive and destroyed
// after it, so the stream exists for the archive's whole life.
struct Reader {
    CTestMemoryFile file;
    CInOut archive;
    bool opened = false;
    // The result is kept in opened instead of being checked here, since a constructor cannot use
    // ASSERT. The full end tag flag stays true even for input with "</>", which the reader accepts
    // all the same.
    Reader(const std::string& bytes, bool binary) : file(bytes) { opened = archive.Open(&file, true, true, binary); }
};

} // namespace

// ---------------------------------------------------------------------------
// Text form: exact writer bytes

TEST(InOutTextTest, MemberBytesWithBothEndTagModes)
{
    // SerializeInt and SerializeIntMember must agree on layout. The end tag mode changes just the
    // closing tag, from "</m_Count>" to "</>", and the line break follows in both.
    auto body = [](CInOut& a) {
        int32 count = 42;
        a.SerializeInt("m_Count", count);
    };
    EXPECT_EQ(WriteText(body, true), "<m_Count>42</m_Count>\r\n");
    EXPECT_EQ(WriteText(body, false), "<m_Count>42</>\r\n");
    auto viaText = [](CInOut& a) {
        int32 count = -42;
        a.SerializeIntMember("m_Count", count);
    };
    EXPECT_EQ(WriteText(viaText, true), "<m_Count>-42</m_Count>\r\n");
    EXPECT_EQ(WriteText(viaText, false), "<m_Count>-42</>\r\n");
}

// Writes gathered in the block leave the same bytes as writes made one by
// one, in both end tag modes, across many block ends (a tag and a number
// member of a long name among them).
TEST(InOutTextTest, GatheredWritesLeaveTheSameBytes)
{
    // Used in 8 of the 2000 rounds (i = 0, 250, ... 1750), as an element and as a number member
    // inside it, so one tag alone takes about 3000 bytes of a block.
    const std::string longName(3000, 'n');
    auto body = [&](CInOut& a) {
        for (int32 i = 0; i < 2000; ++i) {
            a.BeginElement("Object");
            // Runs from -1000000 upwards and changes sign between i = 126 (-2206) and i = 127
            // (5713), so the digit count and the sign both vary along the output.
            int32 count = i * 7919 - 1000000;
            a.SerializeInt("m_Count", count);
            // Every third round uses the lowest int32, whose magnitude has no positive int32
            // counterpart; the other rounds write zero or a small negative number.
            int32 viaText = i % 3 == 0 ? std::numeric_limits<int32>::min() : -i;
            a.SerializeIntMember("m_ViaText", viaText);
            int64 wide = std::numeric_limits<int64>::min() + i;
            a.SerializeInt64("m_Wide", wide);
            // Odd rounds need escaping and even rounds do not, so both kinds of text fall at
            // shifting places in the block.
            CZQString text(i % 2 ? "a<b>c" : "plain");
            a.SerializeString("m_Text", text);
            CFixedVector2 position(i, -i);
            a.SerializeVector2Member("m_Pos", position);
            if (i % 250 == 0) {
                a.BeginElement(longName.c_str());
                a.SerializeInt(longName.c_str(), count);
                a.EndElement(longName.c_str());
            }
            a.EndElement("Object");
        }
    };
    for (const bool fullEndTags : {true, false}) {
        SCOPED_TRACE(fullEndTags);
        const std::string plain = Write(false, fullEndTags, body);
        // Gathering is switched on before the first write, so the whole body passes through the
        // block. The ungathered run above is the reference, and its size is checked to prove that
        // block ends were really crossed.
        const std::string gathered = Write(false, fullEndTags, [&](CInOut& a) {
            a.GatherTextWrites();
            body(a);
        });
        // Several times the block of 64 KiB.
        EXPECT_GT(plain.size(), 4u * 0x10000);
        EXPECT_EQ(gathered, plain);
    }
}

TEST(InOutTextTest, CompoundAndRawBytes)
{
    // The container's start tag has no line break after it, while each member and the container's
    // end tag do. The position is raw: two 8-byte little-endian numbers, 1 and 2, hence the length
    // 16. The expected string needs its explicit size because it holds NUL bytes.
    const std::string written = WriteText([](CInOut& a) {
        a.BeginElement("Island");
        int32 count = 42;
        a.SerializeInt("m_Count", count);
        CFixedVector2 position(1, 2);
        a.SerializeVector2Member("m_Pos", position);
        a.EndElement("Island");
    });
    EXPECT_EQ(written.substr(0, 8), "<Island>");
    EXPECT_EQ(written, "<Island><m_Count>42</m_Count>\r\n<m_Pos>CDATA[" + LE32(16) +
                           std::string("\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 16) + "]</m_Pos>\r\n</Island>\r\n");
}

TEST(InOutTextTest, EmptyWideStringWritesAnElementWithoutValue)
{
    // An empty string is still written as an element, unlike a defaulted member that equals its
    // default, which leaves no bytes at all.
    CZQStringW empty;
    EXPECT_EQ(WriteText([&](CInOut& a) { a.SerializeStringW("m_Name", empty); }), "<m_Name></m_Name>\r\n");
}

TEST(InOutTextTest, WriteXMLNodeRules)
{
    CXMLNode root;
    root.SetName("r");
    CXMLNode empty;
    empty.SetName("e");
    CXMLNode text;
    text.SetName("t");
    text.SetText("v");
    CXMLNode raw;
    raw.SetName("b");
    raw.SetData("xy", 2);
    root.AddChild(&empty);
    root.AddChild(&text);
    root.AddChild(&raw);
    // Text on a node that has children is not written: neither expected string below contains it.
    root.SetText("ignored because of the children");
    const std::string full = WriteText([&](CInOut& a) { a.WriteXMLNode(&root); }, true);
    EXPECT_EQ(full, "<r><e></e>\r\n<t>v</t>\r\n<b>CDATA[" + LE32(2) + "xy]</b>\r\n</r>\r\n");
    // An element without a value keeps its full end tag even in the short mode: "<e></e>" stays,
    // while the text, raw and parent nodes end in "</>".
    const std::string shortTags = WriteText([&](CInOut& a) { a.WriteXMLNode(&root); }, false);
    EXPECT_EQ(shortTags, "<r><e></e>\r\n<t>v</>\r\n<b>CDATA[" + LE32(2) + "xy]</>\r\n</>\r\n");
}

TEST(InOutTextTest, EscapingOnlyLessAndGreater)
{
    // The ampersand passes through as it is, so "&amp;" is written and read back unchanged. Only
    // "<" and ">" become "&lt;" and "&gt;".
    CZQString name("a<b>&amp;");
    const std::string written = WriteText([&](CInOut& a) { a.SerializeString("m_Name", name); });
    EXPECT_EQ(written, "<m_Name>a&lt;b&gt;&amp;</m_Name>\r\n");
    Reader reader(written, false);
    CZQString back;
    ASSERT_TRUE(reader.archive.SerializeString("m_Name", back));
    EXPECT_EQ(back, CZQString("a<b>&amp;"));
}

// Texts with and without anything to escape, in both forms: what is read
// back is the text with "&lt;" and "&gt;" turned back, whatever wrote them.
TEST(InOutTextTest, TextMembersReadBackInBothForms)
{
    // The pair "&lt;&gt;" and "<>" shows the cost of leaving "&" alone: a text that already holds
    // those sequences comes back with the characters they stand for. The other entries come back
    // equal.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"", ""}, {"Warehouse number 12345", "Warehouse number 12345"}, {"a>b", "a>b"}, {"<", "<"},
        {"x&y", "x&y"}, {"&lt;&gt;", "<>"}, {"&amp;", "&amp;"}, {"1234567", "1234567"}, {"12345678", "12345678"},
        {"a text that runs on past the first thirty-two bytes", "a text that runs on past the first thirty-two bytes"},
    };
    for (const bool binary : {false, true}) {
        for (const auto& c : cases) {
            CZQString text(c.written);
            const std::string bytes = Write(binary, true, [&](CInOut& a) { a.SerializeString("m_Name", text); });
            Reader reader(bytes, binary);
            // Starts non-empty so that the first case, an empty text, proves that reading an empty
            // element clears the string instead of leaving it.
            CZQString back("unchanged");
            ASSERT_TRUE(reader.archive.SerializeString("m_Name", back));
            EXPECT_EQ(back, CZQString(c.read)) << c.written << (binary ? " binary" : " text");
        }
    }
    // A raw value read as a text gives its description.
    const std::string raw = Write(true, true, [](CInOut& a) {
        // Builds the element by hand, start tag, raw bytes, end tag, because SerializeString would
        // store a text value and not a raw one.
        a.WriteStartElement("m_Name");
        a.WriteRawData("xyz", 3);
        a.WriteEndElement("m_Name");
    });
    Reader reader(raw, true);
    CZQString back;
    ASSERT_TRUE(reader.archive.SerializeString("m_Name", back));
    EXPECT_EQ(back, CZQString("(Binary Data) 3 Bytes"));
}

// ---------------------------------------------------------------------------
// Text form: the reader's subset

TEST(InOutTextTest, ReaderSubsetRules)
{
    // Each piece checks one rule. Whitespace before a text is dropped and whitespace after it
    // kept, so "c" gives "x y " plus the line break. "<d/>" closes itself. "<e />" keeps the blank
    // in its name. The name in an end tag is not compared, so "</g>" closes "f", and "</>" closes
    // whatever is open.
    Reader reader("<a><b>1</b><b>2</b></a>"
                  "<c>\r\n  x y \r\n</c>"
                  "<d/><e /><!-- note -->"
                  "<f>1</g>"
                  "<h><i>x</></>"
                  "<!DOCTYPE x>",
                  false);
    ASSERT_TRUE(reader.opened);
    CXMLNode* root = reader.archive.GetRoot();
    ASSERT_NE(root, nullptr);
    CXMLNode* a = root->FindChild("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetChildCount(), 2);
    EXPECT_STREQ(a->GetChildAt(0)->GetValueText(), "1");
    EXPECT_STREQ(a->GetChildAt(1)->GetValueText(), "2");
    EXPECT_STREQ(root->FindChild("c")->GetValueText(), "x y \r\n");
    CXMLNode* d = root->FindChild("d");
    ASSERT_NE(d, nullptr);
    // A self-closed element exists as a node but has no data, not even an empty text.
    EXPECT_EQ(d->GetData(), nullptr);
    EXPECT_EQ(root->FindChild("e"), nullptr);
    EXPECT_NE(root->FindChild("e "), nullptr);
    EXPECT_NE(root->FindChild("!DOCTYPE x"), nullptr);
    EXPECT_STREQ(root->FindChild("f")->GetValueText(), "1");
    // "h" and "i" are both closed by "</>", so finding "i" below "h" shows that each such tag
    // closes one level. The seven top-level nodes are a, c, d, "e ", f, h and "!DOCTYPE x".
    CXMLNode* h = root->FindChild("h");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->FindChild("i")->GetValueText(), "x");
    // The comment leaves no node; the declaration opens an element.
    EXPECT_EQ(root->GetChildCount(), 7);

    reader.archive.EnterNode(root->FindChild("a"));
    EXPECT_TRUE(reader.archive.HasElement("b"));
    // Back to the root, which the next two lookups need. HasElement compares the exact name and
    // misses "e " when asked for "e"; HasElementTolerant finds it.
    reader.archive.LeaveNode();
    EXPECT_FALSE(reader.archive.HasElement("e"));
    EXPECT_TRUE(reader.archive.HasElementTolerant("e"));
}

TEST(InOutTextTest, MixedContentKeepsTheLastTextAndRawBlockMayHoldTags)
{
    // A later text replaces an earlier one in the same node, so "two" wins over "one", and text
    // outside any element lands on the root. The raw block is taken by its length of 5, so the tag
    // and the extra ">" inside it are data and not markup.
    Reader reader("lead<a>one<b/>two</a><r>CDATA[" + LE32(5) + "<x/>>]</r>", false);
    CXMLNode* root = reader.archive.GetRoot();
    EXPECT_STREQ(root->GetValueText(), "lead");
    EXPECT_STREQ(root->FindChild("a")->GetValueText(), "two");
    CXMLNode* r = root->FindChild("r");
    ASSERT_EQ(r->GetDataSize(), 5);
    EXPECT_EQ(std::string(static_cast<const char*>(r->GetData()), 5), "<x/>>");
    EXPECT_FALSE(r->HasChildren());
}

TEST(InOutTextTest, DamagedTextNeverFailsTheRead)
{
    // The rule for all of these: Open succeeds and there is a root, however little could be read.
    // The raw length 0xFFFFFFF0 is followed by three bytes, so it must not be trusted for reading
    // or allocating.
    const std::string cases[] = {
        "<a><b>1</b",                                        // ends inside a tag
        "<a>CDATA[" + LE32(0xFFFFFFF0u) + "xyz",             // crafted raw length
        "<a>CDATA[\x05",                                      // length cut short
        "</></></><a>1</a>",                                 // end tags with nothing open
        std::string(5000, '<'),                               // a tag without end
        std::string("<a>\0\0\0</a>", 10),                     // NULs in text
    };
    for (const std::string& input : cases) {
        Reader reader(input, false);
        EXPECT_TRUE(reader.opened);
        EXPECT_NE(reader.archive.GetRoot(), nullptr);
    }
    // Two elements are still open when the input ends, "a" and "c"; what was gathered up to there
    // is kept.
    Reader truncated("<a><b>1</b><c>2</c", false);
    CXMLNode* a = truncated.archive.GetRoot()->FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->FindChild("b")->GetValueText(), "1");
    // The cut-off tag is dropped; "c" was opened and holds its text.
    EXPECT_STREQ(a->FindChild("c")->GetValueText(), "2");
}

TEST(InOutTextTest, NestingBeyondTheLimitIsDropped)
{
    std::string input;
    // 500 levels more than the reader keeps. There are as many end tags as start tags, so the
    // reader should stand at the root again when "after" comes.
    const int32 depth = CInOut::MAX_DEPTH + 500;
    for (int32 i = 0; i < depth; ++i) {
        input += "<n>";
    }
    input += "deep";
    for (int32 i = 0; i < depth; ++i) {
        input += "</>";
    }
    input += "<after>1</after>";
    Reader reader(input, false);
    ASSERT_TRUE(reader.opened);
    CXMLNode* node = reader.archive.GetRoot();
    int32 levels = 0;
    // Walks down the single chain of "n" nodes; the count must stop at exactly MAX_DEPTH, with the
    // deeper start tags leaving no node.
    while (node->FindChild("n") != nullptr) {
        node = node->FindChild("n");
        ++levels;
    }
    EXPECT_EQ(levels, CInOut::MAX_DEPTH);
    // The end tags of the dropped levels still close them: "after" is top level.
    EXPECT_NE(reader.archive.GetRoot()->FindChild("after"), nullptr);
}

// ---------------------------------------------------------------------------
// Member rules

TEST(InOutMemberTest, MissingRequiredOptionalAndDefaulted)
{
    Reader reader("<present>7</present>", false);
    CInOut& a = reader.archive;
    // The value is carried from call to call. A missing required member returns false and leaves
    // 5; with -1 as third argument it returns true and still leaves 5; the Default form assigns 9.
    // A present member then gives 7, whatever its default.
    int32 value = 5;
    EXPECT_FALSE(a.SerializeInt("missing", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(a.SerializeInt("missing", value, -1));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(a.SerializeIntDefault("missing", value, 9));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(a.SerializeIntDefault("present", value, 9));
    EXPECT_EQ(value, 7);
    // The same missing element counts as success with -1 and as failure with 0.
    EXPECT_TRUE(a.BeginElement("missing", -1));
    EXPECT_FALSE(a.BeginElement("missing", 0));
}

TEST(InOutMemberTest, DefaultedMembersEqualToTheirDefaultAreNotWritten)
{
    // Each variable holds the default passed for it below. The wide string call takes no default,
    // and the empty string plays that part. Changing i from 3 to 4 is enough to make its element
    // appear.
    int32 i = 3;
    int64 l = 4;
    bool b = true;
    float f = 1.5f;
    CZQString s("x");
    CZQStringW w;
    EXPECT_EQ(WriteText([&](CInOut& a) {
                  a.SerializeIntDefault("i", i, 3);
                  a.SerializeInt64Default("l", l, 4);
                  a.SerializeByteDefault("b", b, true);
                  a.SerializeFloatDefault("f", f, 1.5f);
                  a.SerializeStringDefault("s", s, "x");
                  a.SerializeWideStringDefault("w", w);
              }),
              "");
    i = 4;
    EXPECT_EQ(WriteText([&](CInOut& a) { a.SerializeIntDefault("i", i, 3); }), "<i>4</i>\r\n");
}

TEST(InOutMemberTest, ScalarTextReadingRules)
{
    struct Case {
        const char* text;
        int32 asInt;
        bool asBool;
    };
    // A number is read from the leading part of the text: " -12abc" gives -12 and "yes" gives 0.
    // Values outside int32 are clamped, so 99999999999 becomes 2147483647. For a bool just the
    // exact text "0" is false; "00" and even "false" are true.
    const Case cases[] = {
        {"0", 0, false},     {"00", 0, true},  {"1", 1, true},       {"yes", 0, true},  {"false", 0, true},
        {" -12abc", -12, true}, {"+7", 7, true}, {"-2147483648", std::numeric_limits<int32>::min(), true},
        {"99999999999", std::numeric_limits<int32>::max(), true},
    };
    for (const Case& c : cases) {
        Reader reader(std::string("<v>") + c.text + "</v>", false);
        int32 value = 1234;
        // Starts as the opposite of the expected result, so the check fails if the call leaves the
        // flag alone.
        bool flag = !c.asBool;
        EXPECT_TRUE(reader.archive.SerializeInt("v", value));
        EXPECT_TRUE(reader.archive.SerializeBool("v", flag));
        EXPECT_EQ(value, c.asInt) << c.text;
        EXPECT_EQ(flag, c.asBool) << c.text;
    }
    // Around nine digits, the most that cannot leave the range, and past 64 bits.
    const std::pair<const char*, int32> numbers[] = {
        {"123456789", 123456789},
        {"-123456789", -123456789},
        {"1234567890", 1234567890},
        {"-1234567890", -1234567890},
        {"2147483647", std::numeric_limits<int32>::max()},
        {"2147483648", std::numeric_limits<int32>::max()},
        {"-2147483649", std::numeric_limits<int32>::min()},
        {"000000000123", 123},
        {"99999999999999999999", std::numeric_limits<int32>::max()},
        {"-99999999999999999999", std::numeric_limits<int32>::min()},
        {"12a", 12},
        {"-0", 0},
        {"-", 0},
        {"--5", 0},
        {"-x", 0},
    };
    for (const auto& [text, expected] : numbers) {
        // Length alone does not decide clamping: "000000000123" has twelve digits and gives 123.
        // Text without a usable number, such as "-" or "--5", assigns 0 and does not leave the
        // 1234 set below.
        Reader reader(std::string("<v>") + text + "</v>", false);
        int32 value = 1234;
        EXPECT_TRUE(reader.archive.SerializeInt("v", value));
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(InOutMemberTest, EmptyElementKeepsPlainIntButViaTextGivesZero)
{
    // An empty element counts as present, so all three calls return true, yet the results differ:
    // SerializeInt leaves 5, while SerializeIntViaText stores 0. A raw value read as an int is
    // assigned 0 as well, and read as a string it gives the description.
    Reader reader("<v></v><raw>CDATA[" + LE32(16) + std::string(16, 'z') + "]</raw>", false);
    int32 plain = 5;
    int32 viaText = 5;
    bool flag = true;
    EXPECT_TRUE(reader.archive.SerializeInt("v", plain));
    EXPECT_TRUE(reader.archive.SerializeIntViaText("v", viaText));
    EXPECT_TRUE(reader.archive.SerializeBool("v", flag));
    EXPECT_EQ(plain, 5);
    EXPECT_EQ(viaText, 0);
    EXPECT_TRUE(flag);
    CZQString text;
    int32 fromRaw = 5;
    EXPECT_TRUE(reader.archive.SerializeString("raw", text));
    EXPECT_TRUE(reader.archive.SerializeInt("raw", fromRaw));
    EXPECT_EQ(text, CZQString("(Binary Data) 16 Bytes"));
    EXPECT_EQ(fromRaw, 0);
}

TEST(InOutMemberTest, UnsignedWritesNegativeAndReadsBack)
{
    // The text form is signed: 0xFFFFFFFF goes out as -1 and must come back with the same 32 bits.
    uint32 value = 0xFFFFFFFFu;
    const std::string written = WriteText([&](CInOut& a) { a.SerializeUIntMember("u", value); });
    EXPECT_EQ(written, "<u>-1</u>\r\n");
    Reader reader(written, false);
    uint32 back = 0;
    EXPECT_TRUE(reader.archive.SerializeUIntMember("u", back));
    EXPECT_EQ(back, 0xFFFFFFFFu);
    // Unlike SerializeInt, which stores 0 for such text, the unsigned member keeps its old value
    // when the text is not a number.
    Reader notNumber("<u>abc</u>", false);
    uint32 kept = 77;
    notNumber.archive.SerializeUIntMember("u", kept);
    EXPECT_EQ(kept, 77u);
}

TEST(InOutMemberTest, FloatUsesSixDecimals)
{
    // 1.5 has an exact float form, so the expected text is not affected by rounding.
    float value = 1.5f;
    EXPECT_EQ(WriteText([&](CInOut& a) { a.SerializeFloat("f", value); }), "<f>1.500000</f>\r\n");
}

TEST(InOutMemberTest, ArrayRawAndLegacyFormsReadEqual)
{
    // Three spellings of the same list. The legacy form takes children whose names start with "i",
    // so "i0" and "i1" count and "x" is passed over. The "data" child holds 8 raw bytes, two
    // int32, with -6 stored as 0xFFFFFFFA.
    std::vector<int32> values = {5, -6};
    const std::string raw = WriteText([&](CInOut& a) { a.SerializeArrayMember("m_List", values); });
    const std::string legacy = "<m_List><arraysize>2</arraysize><i0>5</i0><x>99</x><i1>-6</i1></m_List>";
    const std::string dataChild = "<m_List><data>CDATA[" + LE32(8) + LE32(5) + LE32(static_cast<uint32>(-6)) +
                                  "]</data></m_List>";
    for (const std::string& input : {raw, legacy, dataChild}) {
        Reader reader(input, false);
        // Starts with three other values: the read must replace the content, not append to it.
        std::vector<int32> back = {1, 2, 3};
        EXPECT_TRUE(reader.archive.SerializeArrayMember("m_List", back));
        EXPECT_EQ(back, values) << input;
    }
    // A crafted count hint does not reserve beyond the children.
    Reader crafted("<m_List><arraysize>2000000000</arraysize><i>1</i></m_List>", false);
    std::vector<int32> back;
    EXPECT_TRUE(crafted.archive.SerializeArrayMember("m_List", back));
    EXPECT_EQ(back, std::vector<int32>{1});
}

// Every list operation reads its raw value, a child "data" holding it and
// the legacy items (children named with the list's prefix; others are
// skipped) alike; a "data" child or a node without bytes reads empty.
TEST(InOutMemberTest, ListFormsReadAlikeForEveryListKind)
{
    auto raw = [](const std::string& bytes) {
        return "CDATA[" + LE32(static_cast<uint32>(bytes.size())) + bytes + "]";
    };
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::pair<int32, int32>> pairs;
        std::set<int32> set;
        std::vector<BYTE> flags;
    };
    // A pair list is stored flat, first and second in turn, so two pairs take four words. The
    // set's words below are in ascending order, and the flags take one byte each.
    const std::string pairBytes = LE32(5) + LE32(static_cast<uint32>(-6)) + LE32(7) + LE32(8);
    const std::string setBytes = LE32(static_cast<uint32>(-6)) + LE32(5);
    const std::string flagBytes("\x01\x00\x01", 3);
    const std::vector<std::pair<int32, int32>> pairs = {{5, -6}, {7, 8}};
    const std::set<int32> set = {-6, 5};
    const std::vector<BYTE> flags = {1, 0, 1};
    // Legacy item names differ by list kind: "i" for pairs and flags, "k" for the set, so the
    // stray "<i>9</i>" and "<k>1</k>" must not show up. An arraysize of 1 does not stop the second
    // pair. In the empty data case the "data" child decides, and the items beside it are ignored.
    const Case cases[] = {
        {"raw", "<p>" + raw(pairBytes) + "</p><s>" + raw(setBytes) + "</s><f>" + raw(flagBytes) + "</f>", pairs, set,
         flags},
        {"data child",
         "<p><data>" + raw(pairBytes) + "</data></p><s><data>" + raw(setBytes) + "</data></s><f><data>" +
             raw(flagBytes) + "</data></f>",
         pairs, set, flags},
        {"legacy",
         "<p><arraysize>1</arraysize><i><pair1>5</pair1><pair2>-6</pair2></i><x>1</x><i><pair1>7</pair1>"
         "<pair2>8</pair2></i></p><s><k>5</k><i>9</i><k>-6</k></s><f><i>1</i><k>1</k><i>0</i><i>1</i></f>",
         pairs, set, flags},
        {"empty data child", "<p><data></data><i>1</i></p><s><data></data><k>1</k></s><f><data></data><i>1</i></f>",
         {}, {}, {}},
        {"no bytes", "<p></p><s></s><f></f>", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Reader reader(c.input, false);
        // Each target holds an entry beforehand; the last two cases expect empty lists, which
        // proves that a read without bytes clears them.
        std::vector<std::pair<int32, int32>> backPairs = {{1, 1}};
        std::set<int32> backSet = {1};
        std::vector<BYTE> backFlags = {0};
        EXPECT_TRUE(reader.archive.SerializePairArrayMember("p", backPairs)) << c.what;
        EXPECT_TRUE(reader.archive.SerializeIntSetMember("s", backSet)) << c.what;
        EXPECT_TRUE(reader.archive.SerializeBoolListMember("f", backFlags)) << c.what;
        EXPECT_EQ(backPairs, c.pairs) << c.what;
        EXPECT_EQ(backSet, c.set) << c.what;
        EXPECT_EQ(backFlags, c.flags) << c.what;
    }
}

TEST(InOutMemberTest, KeyValueMapOrderAndMerge)
{
    // Output follows the map's key order, a, ab, b, and not the order given here, so equal maps
    // give equal bytes.
    std::map<CZQString, int32> map = {{CZQString("b"), 2}, {CZQString("a"), 1}, {CZQString("ab"), 3}};
    const std::string written = WriteText([&](CInOut& a) { a.SerializeKeyValueMap("m_Map", map); });
    EXPECT_EQ(written, "<m_Map><k>a</k>\r\n<v>1</v>\r\n<k>ab</k>\r\n<v>3</v>\r\n<k>b</k>\r\n<v>2</v>\r\n</m_Map>\r\n");
    // Each "v" is stored under the last "k" seen. The first "v" has none before it and goes under
    // the empty key, and "z" is skipped. The entry "keep" survives, because a map is merged into,
    // whereas a list is replaced.
    Reader reader("<m_Map><v>9</v><k>a</k><v>10</v><z>1</z></m_Map>", false);
    std::map<CZQString, int32> back = {{CZQString("keep"), 4}};
    EXPECT_TRUE(reader.archive.SerializeKeyValueMap("m_Map", back));
    EXPECT_EQ(back, (std::map<CZQString, int32>{{CZQString(""), 9}, {CZQString("a"), 10}, {CZQString("keep"), 4}}));
}

TEST(InOutMemberTest, FixedArraysNeedTheirExactCount)
{
    int32 eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 28 bytes are seven int32, one short of the eight asked for, so the call fails and leaves the
    // array untouched.
    const std::string shortRaw = "<f>CDATA[" + LE32(28) + std::string(28, '\x01') + "]</f>";
    Reader reader(shortRaw, false);
    EXPECT_FALSE(reader.archive.SerializeFixedArrayMember("f", eight, 8));
    EXPECT_EQ(eight[0], 1);
    // Child elements serve as items whatever their name, here "x", as long as the count fits: the
    // last one holds 10 + 7 = 17.
    std::string children = "<f>";
    for (int i = 0; i < 8; ++i) {
        children += "<x>" + std::to_string(10 + i) + "</x>";
    }
    Reader childReader(children + "</f>", false);
    EXPECT_TRUE(childReader.archive.SerializeFixedArrayMember("f", eight, 8));
    EXPECT_EQ(eight[7], 17);
    BYTE three[3] = {0, 0, 0};
    // Four items for three places. The call returns false, but the first three have already been
    // stored, so a failed read can still change the array.
    Reader tooMany("<f><i>1</i><i>0</i><i>1</i><i>1</i></f>", false);
    EXPECT_FALSE(tooMany.archive.SerializeFixedArrayMember("f", three, 3));
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[2], 1);
}

TEST(InOutMemberTest, CountedBlockNeedsMatchingSize)
{
    // Builds the layout the reader expects: a kind, a count, then count words. The words argument
    // is separate so that the count can disagree with the data. The stored words are 100, 101 and
    // so on.
    auto blockBytes = [](int32 kind, int32 count, int32 words) {
        std::string bytes = LE32(static_cast<uint32>(kind)) + LE32(static_cast<uint32>(count));
        for (int32 i = 0; i < words; ++i) {
            bytes += LE32(static_cast<uint32>(100 + i));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string raw;
        bool ok;
    };
    const Case cases[] = {
        {"match", blockBytes(7, 2, 2), true},
        {"count larger than data", blockBytes(7, 1000000, 2), false},
        {"negative count", blockBytes(7, -1, 2), false},
        {"shorter than its header", std::string("\x01\x02\x03", 3), false},
    };
    for (const Case& c : cases) {
        Reader reader("<b>CDATA[" + LE32(static_cast<uint32>(c.raw.size())) + c.raw + "]</b>", false);
        // The pointer starts at a local array so that a failure can be seen to leave it alone and
        // a success to replace it.
        int32 sentinel[2] = {0, 0};
        int32* block = sentinel;
        EXPECT_EQ(reader.archive.SerializeCountedBlockMember("b", block), c.ok) << c.name;
        if (c.ok) {
            // On success the caller owns a new block that includes the header: index 0 is the
            // kind, 1 the count, and 2 and 3 the words, so block[3] is 101. It is released with
            // std::free, not delete.
            ASSERT_NE(block, sentinel);
            EXPECT_EQ(block[0], 7);
            EXPECT_EQ(block[3], 101);
            std::free(block);
        } else {
            EXPECT_EQ(block, sentinel) << c.name;
        }
    }
    Reader empty("<b></b>", false);
    int32 dummy = 0;
    // An element without bytes is a success that sets the pointer to null, so callers must check
    // for null even when the call returns true.
    int32* block = &dummy;
    EXPECT_TRUE(empty.archive.SerializeCountedBlockMember("b", block));
    EXPECT_EQ(block, nullptr);
}

TEST(InOutMemberTest, RawReadersLeaveMembersWhenTooShort)
{
    // 16 bytes are too few for the three 8-byte parts of v3, and 8 too few for the two of v2. A
    // short block must not be copied in part, so the old values stay.
    Reader reader("<v3>CDATA[" + LE32(16) + std::string(16, '\x01') + "]</v3><v2>CDATA[" + LE32(8) +
                      std::string(8, '\x01') + "]</v2>",
                  false);
    CFixedVector3 v3(1, 2, 3);
    CFixedVector2 v2(4, 5);
    reader.archive.SerializePosition("v3", v3);
    reader.archive.SerializeVector2Member("v2", v2);
    EXPECT_EQ(v3.m_x, 1);
    EXPECT_EQ(v3.m_y, 2);
    EXPECT_EQ(v3.m_z, 3);
    EXPECT_EQ(v2.m_x, 4);
    EXPECT_EQ(v2.m_z, 5);
}

TEST(InOutMemberTest, Vector2FromItsMembersAndVector3FromAChild)
{
    // Every component takes 8 bytes with the low word first, so LE32(10) + LE32(0) is 10. The
    // whole is 24 bytes.
    std::string xyz = LE32(10) + LE32(0) + LE32(20) + LE32(0) + LE32(30) + LE32(0);
    Reader reader("<v2><m_x>7</m_x><m_z>-8</m_z></v2><v3><data>CDATA[" + LE32(24) + xyz + "]</data></v3>", false);
    // A vector can also come from child elements named after its fields; the second component of
    // the 2D vector is m_z, not m_y.
    CFixedVector2 v2;
    CFixedVector3 v3;
    EXPECT_TRUE(reader.archive.SerializeVector2Member("v2", v2));
    EXPECT_TRUE(reader.archive.SerializePosition("v3", v3));
    EXPECT_EQ(v2.m_x, 7);
    EXPECT_EQ(v2.m_z, -8);
    // The child holds x, y, z.
    EXPECT_EQ(v3.m_x, 10);
    EXPECT_EQ(v3.m_y, 20);
    EXPECT_EQ(v3.m_z, 30);
}

TEST(InOutMemberTest, CharBufferIsCutToItsCapacity)
{
    Reader reader("<n>abcdef</n>", false);
    // Filled without a terminator, so the string checks below rely on the reader writing one. The
    // capacity of 4 includes it, which leaves room for "abc". A missing element returns false but
    // still empties the buffer.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(reader.archive.SerializeCharBuffer("n", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(reader.archive.SerializeCharBuffer("missing", buffer, 4));
    EXPECT_STREQ(buffer, "");
}

TEST(InOutMemberTest, ByteStreams)
{
    CByteStream out;
    out.Write("\x00\x01\x02", 3);
    CByteStream none;
    const std::string written = WriteText([&](CInOut& a) {
        // The result is the number of bytes written. An empty stream returns 0 and leaves no
        // element, which is why "e" is absent from the expected text.
        EXPECT_EQ(a.WriteByteStream("s", out), 3);
        EXPECT_EQ(a.WriteByteStream("e", none), 0);
    });
    EXPECT_EQ(written, "<s>CDATA[" + LE32(3) + std::string("\x00\x01\x02", 3) + "]</s>\r\n");
    Reader reader(written + "<t>text</t>", false);
    CByteStream in;
    // Returns the number of raw bytes read. An element that holds text gives 0, just as a missing
    // one does, so the result cannot tell the two apart.
    EXPECT_EQ(reader.archive.ReadByteStream("s", in), 3);
    EXPECT_EQ(in.GetSize(), 3);
    EXPECT_EQ(reader.archive.ReadByteStream("t", in), 0);
    EXPECT_EQ(reader.archive.ReadByteStream("missing", in), 0);
}

TEST(InOutMemberTest, EnterChildWithTextWalksTheChildren)
{
    Reader reader("<a>1</a><b>2</b>", false);
    std::vector<std::string> names;
    // The position is a cursor: 1 starts the walk, the call moves it on, and it is 0 once the last
    // child has been entered. The loop therefore handles that child before it stops.
    int32 position = reader.archive.CurrentHasChildren() ? 1 : 0;
    while (position != 0) {
        CZQString name;
        reader.archive.EnterChildWithText(position, name);
        int32 value = 0;
        reader.archive.SerializeIntText(reader.archive.GetCurrentNode(), value);
        names.push_back(std::string(name.GetString()) + "=" + std::to_string(value));
        // Every EnterChildWithText is matched by one LeaveNode, after the value has been read;
        // without it the next call would look below the child instead of beside it.
        reader.archive.LeaveNode();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(reader.archive.GetCurrentNode(), reader.archive.GetRoot());
    // A cursor of 0 makes the call return false, and LeaveNode is still called to keep the
    // pairing; the current node must end up at the root.
    position = 0;
    CZQString name;
    EXPECT_FALSE(reader.archive.EnterChildWithText(position, name));
    reader.archive.LeaveNode();
    EXPECT_EQ(reader.archive.GetCurrentNode(), reader.archive.GetRoot());
}

TEST(InOutTest, NullStreamFailsToOpen)
{
    // After a failed Open the archive can still be called: members return false in both the
    // reading and the writing direction.
    CInOut archive;
    EXPECT_FALSE(archive.Open(nullptr, true, true, false));
    int32 value = 3;
    EXPECT_FALSE(archive.SerializeInt("x", value));
    CInOut writer;
    EXPECT_FALSE(writer.Open(nullptr, false, true, true));
    EXPECT_FALSE(writer.SerializeInt("x", value));
}

TEST(FindNameIndexTest, FoldsCaseAndUmlauts)
{
    // In Latin-1, \xC4 and \xE4 are the upper and lower case of one umlaut, which a comparison
    // limited to ASCII would not fold. The last argument is the result when nothing matches:
    // "Vill" is just a prefix, and "Village" lies outside a table size of 1.
    const char* const table[] = {"Camp", "Village", "\xC4rger"};
    EXPECT_EQ(FindNameIndex("camp", table, 3, -1), 0);
    EXPECT_EQ(FindNameIndex("VILLAGE", table, 3, -1), 1);
    EXPECT_EQ(FindNameIndex("\xE4rger", table, 3, -1), 2);
    EXPECT_EQ(FindNameIndex("Vill", table, 3, 7), 7);
    EXPECT_EQ(FindNameIndex("Village", table, 1, 7), 7);
}

TEST(InOutMemberTest, BitsetAndPair)
{
    // Bits 0 and 2 give "00101", because the highest bit is written first. A bitset with no bit
    // set writes no string, leaving its element empty.
    std::bitset<5> bits;
    bits[0] = true;
    bits[2] = true;
    std::pair<int32, int32> pair(-1, 2);
    const std::string written = WriteText([&](CInOut& a) {
        a.BeginElement("m_Bits");
        a.SerializeBitset(bits);
        a.EndElement("m_Bits");
        a.BeginElement("m_Pair");
        a.SerializePair(pair);
        a.EndElement("m_Pair");
        std::bitset<5> none;
        a.BeginElement("m_None");
        a.SerializeBitset(none);
        a.EndElement("m_None");
    });
    EXPECT_EQ(written, "<m_Bits><bitsetString>00101</bitsetString>\r\n</m_Bits>\r\n"
                       "<m_Pair><pair1>-1</pair1>\r\n<pair2>2</pair2>\r\n</m_Pair>\r\n<m_None></m_None>\r\n");
    Reader reader(written + "<m_Bad><bitsetString>1x1</bitsetString></m_Bad>", false);
    CInOut& a = reader.archive;
    std::bitset<5> back;
    // All bits are set before reading, so the zeros in the text must clear bits and not merely
    // leave them.
    back.set();
    ASSERT_TRUE(a.BeginElement("m_Bits"));
    a.SerializeBitset(back);
    a.EndElement("m_Bits");
    EXPECT_EQ(back, bits);
    ASSERT_TRUE(a.BeginElement("m_None"));
    // Set again, since an element without the string must clear every bit. Elements are found by
    // name here: m_None is read before m_Pair although it was written after it.
    back.set();
    a.SerializeBitset(back);
    a.EndElement("m_None");
    EXPECT_TRUE(back.none());
    ASSERT_TRUE(a.BeginElement("m_Bad"));
    // "1x1" is shorter than five bits and holds a foreign character. It is aligned to the low end,
    // "x" counts as 0 and the missing high bits are 0, which gives 101.
    a.SerializeBitset(back);
    a.EndElement("m_Bad");
    EXPECT_EQ(back, std::bitset<5>(0b101));
    std::pair<int32, int32> pairBack(0, 0);
    ASSERT_TRUE(a.BeginElement("m_Pair"));
    EXPECT_TRUE(a.SerializePair(pairBack));
    a.EndElement("m_Pair");
    EXPECT_EQ(pairBack, pair);
}

TEST(InOutMemberTest, PositionArrayRoundTrip)
{
    std::vector<CFixedVector3> positions = {CFixedVector3(1, 2, 3), CFixedVector3(-4, 5, -6)};
    Reader reader(WriteText([&](CInOut& a) { a.SerializePositionArray("m_Points", positions); }), false);
    // Starts with seven entries, more than were written, so the read has to shrink the vector to
    // two.
    std::vector<CFixedVector3> back(7);
    EXPECT_TRUE(reader.archive.SerializePositionArray("m_Points", back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_x, -4);
    EXPECT_EQ(back[1].m_y, 5);
    EXPECT_EQ(back[1].m_z, -6);
}
