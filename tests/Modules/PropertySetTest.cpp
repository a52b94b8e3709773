#include "Modules/Core/Src/Generic/MarovanePropertySet.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "OvTestSupport.h"

#include <string>
#include <vector>

namespace {

class OvConfigurationTest : public OvTest::OvFixture {};

std::u16string wide(const Pivra::PivraWideString& s)
{
    return std::u16string(s.Data() ? s.Data() : u"", s.GetLength());
}

const char16_t* const kReply = u"<?xml version=\"1.0\"?>\r\n<RESPONSE>"
                               u"<A><VALUE>x</VALUE></A>"
                               u"<N><VALUE> -12</VALUE></N>"
                               u"<B><VALUE>true</VALUE></B>"
                               u"<T><VALUE>True</VALUE></T>"
                               u"<L><VALUE>p</VALUE><VALUE>q</VALUE></L>"
                               u"</RESPONSE>";

TEST_F(OvConfigurationTest, PropertiesByKind)
{
    Ov::MarovanePropertySet set;
    ASSERT_TRUE(set.setData(kReply));
    Pivra::PivraWideString text;
    ASSERT_TRUE(set.getStringProperty(u"A", text));
    EXPECT_EQ(wide(text), u"x");
    int32 number = 0;
    ASSERT_TRUE(set.getIntegerProperty(u"N", number));
    EXPECT_EQ(number, -12);
    bool flag = false;
    ASSERT_TRUE(set.getBooleanProperty(u"B", flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(set.getBooleanProperty(u"T", flag));
    EXPECT_FALSE(flag);
    Pivra::Vector<Pivra::PivraWideString> list;
    ASSERT_TRUE(set.getStringVectorProperty(u"L", list));
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(wide(list[0]), u"p");
    EXPECT_EQ(wide(list[1]), u"q");
    // Reading again starts from the document each time.
    ASSERT_TRUE(set.getStringProperty(u"A", text));
    EXPECT_EQ(wide(text), u"x");
    EXPECT_FALSE(set.getStringProperty(u"C", text));
    EXPECT_FALSE(set.getStringVectorProperty(u"C", list));
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(OvConfigurationTest, NotInitializedAndReplacedDocuments)
{
    Ov::MarovanePropertySet set;
    Pivra::PivraWideString text;
    EXPECT_FALSE(set.getStringProperty(u"A", text));
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].message, "Failed reading marovane property set not initialized");
    EXPECT_EQ(m_lines[0].level, Ov::LOG_ERROR);
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Generic/MarovanePropertySet");

    EXPECT_FALSE(set.setData(u"<OTHER><A><VALUE>x</VALUE></A></OTHER>"));
    EXPECT_FALSE(set.isValid());
    ASSERT_TRUE(set.setData(kReply));
    ASSERT_TRUE(set.setData(u"<RESPONSE><A><VALUE>second</VALUE></A></RESPONSE>"));
    ASSERT_TRUE(set.getStringProperty(u"A", text));
    EXPECT_EQ(wide(text), u"second");
    int32 number = 0;
    EXPECT_FALSE(set.getIntegerProperty(u"N", number));
}

TEST_F(OvConfigurationTest, Utf8CopiesReplaceIllFormedSequences)
{
    char16_t* out = nullptr;
    ASSERT_TRUE(Ov::utf8ToWide("h\xC3\xA9!", out));
    EXPECT_EQ(std::u16string(out), u"h\x00E9!");
    Pivra::PivraFree(out);
    ASSERT_TRUE(Ov::utf8ToWide("a\xFF" "b", out));
    EXPECT_EQ(std::u16string(out), u"a\xFFFD" u"b");
    Pivra::PivraFree(out);
    EXPECT_FALSE(Ov::utf8ToWide("", out));
    EXPECT_EQ(out, nullptr);

    char* narrow = nullptr;
    ASSERT_TRUE(Ov::wideToUtf8(u"h\x00E9", narrow));
    EXPECT_EQ(std::string(narrow), "h\xC3\xA9");
    Pivra::PivraFree(narrow);
    ASSERT_TRUE(Ov::wideToUtf8(u"", narrow));
    EXPECT_EQ(std::string(narrow), "");
    Pivra::PivraFree(narrow);
}

} // namespace
