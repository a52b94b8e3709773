/*
 * Feeds hand-written response bodies to SOAPResponse and checks how it turns them into text, finds
 * elements and reads a fault. make() writes the raw bytes into the response's stream and calls
 * prepare(), which has to come before any read because the search works on the converted text.
 * Reads share one cursor inside the response, which a continued read starts from and a fresh read
 * ignores. extractElement() does the same kind of search on a given string and takes its start
 * position as an argument.
 */
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPResponse.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "OvTestSupport.h"

#include <cstring>
#include <string>

namespace {

using namespace Ov::Zabrel;

class SOAPResponseTest : public OvTest::OvFixture {
protected:
    Ov::SharedPointer<SOAPResponse> make(const std::string& body)
    {
        Ov::SharedPointer<SOAPResponse> response(Pivra::PivraNewWith<SOAPResponse>(Pivra::GetDefaultAllocator()));
        // The size is passed explicitly, so a body with a zero byte in it reaches the stream
        // whole.
        response->getStream().write(body.data(), uint32(body.size()));
        response->prepare();
        return response;
    }
};

std::u16string text(const Pivra::PivraWideString& s)
{
    // Data() may be null for an empty string; the empty literal keeps the constructor valid.
    return std::u16string(s.Data() ? s.Data() : u"", s.GetLength());
}

std::string narrow(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

TEST_F(SOAPResponseTest, PrepareBuildsTheTextOnceAndEmptiesTheStream)
{
    // Each \xC3\xA9 is one character in two UTF-8 bytes and becomes the single unit 00E9.
    auto response = make("<a>\xC3\xA9t\xC3\xA9</a>");
    EXPECT_EQ(text(response->getText()), u"<a>\u00e9t\u00e9</a>");
    EXPECT_EQ(response->getStream().getSize(), 0u);
    // Bytes that arrive after the first prepare() do not change the text: the second call leaves
    // the finished one alone.
    response->getStream().write("<b/>", 4);
    response->prepare();
    EXPECT_EQ(text(response->getText()), u"<a>\u00e9t\u00e9</a>");
    EXPECT_TRUE(make("")->getText().IsEmpty());
    // Nothing to convert before the first zero byte.
    EXPECT_TRUE(make(std::string("\0<a/>", 5))->getText().IsEmpty());
    // One line in total: of the two bodies that gave no text, just one counts as a failed
    // conversion.
    EXPECT_EQ(linesAt("ZABREL").size(), 1u);
    EXPECT_EQ(linesAt("ZABREL")[0].message, "Failed to convert response buffer from UTF8 to UTF16 string");
}

TEST_F(SOAPResponseTest, ReadElementTable)
{
    struct Case {
        const char* body;
        const char16_t* name;
        bool found;
        const char16_t* value;
    };
    // The name must match in full: "Tit" does not find <Title>, and "Title" passes over <Titles>.
    // Attributes are skipped. <Title/> counts as found with an empty value, but <Title></Title>
    // counts as not found. Entities stay as they are, so &amp; is not decoded here.
    const Case cases[] = {
        {"<x><Title>abc</Title></x>", u"Title", true, u"abc"},
        {"<x><Title>abc</Title></x>", u"Tit", false, u""},
        {"<Titles>no</Titles><Title>yes</Title>", u"Title", true, u"yes"},
        {"<Title lang=\"en\">abc</Title>", u"Title", true, u"abc"},
        {"<Title lang=\"en\"", u"Title", false, u""},
        {"<Title/><Title>later</Title>", u"Title", true, u""},
        {"<Title></Title>", u"Title", false, u""},
        {"<Title>open", u"Title", false, u""},
        {"<Other>1</Other>", u"Title", false, u""},
        {"<T>a &amp; b</T>", u"T", true, u"a &amp; b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto response = make(c.body);
        // Starts with old content to show that a failed read empties the value too.
        Pivra::PivraWideString value(u"stale");
        EXPECT_EQ(response->readElement(c.name, value, false), c.found);
        EXPECT_EQ(text(value), c.value);
    }
}

TEST_F(SOAPResponseTest, ContinuedReadsWalkRepeatedElementsAndAnEmptyOneMovesTheCursor)
{
    auto response = make("<r><Id>1</Id><Id/><Id>3</Id></r>");
    Pivra::PivraWideString value;
    // With true the search goes on from the cursor. The second read meets <Id/> and must step past
    // it, or the third would find the same element again instead of the 3.
    ASSERT_TRUE(response->readElement(u"Id", value, true));
    EXPECT_EQ(text(value), u"1");
    ASSERT_TRUE(response->readElement(u"Id", value, true));
    EXPECT_EQ(text(value), u"");
    ASSERT_TRUE(response->readElement(u"Id", value, true));
    EXPECT_EQ(text(value), u"3");
    EXPECT_FALSE(response->readElement(u"Id", value, true));
    // Without the flag, an empty element still moves the cursor past its slash.
    auto empty = make("ab<Id/>");
    EXPECT_TRUE(empty->readElement(u"Id", value, false));
    // In "ab<Id/>" the slash is at index 5, so the cursor stands at 6. The search with false then
    // starts from the beginning again and finds "b<" at 1.
    EXPECT_EQ(empty->getCursor(), 6);
    EXPECT_TRUE(empty->findText(u"b<", false));
    EXPECT_EQ(empty->getCursor(), 1);
    EXPECT_FALSE(empty->findText(u"b<", true) && empty->getCursor() != 1);
    EXPECT_FALSE(empty->findText(u"zz", false));
    // A search without a hit leaves the cursor at -1.
    EXPECT_EQ(empty->getCursor(), -1);
}

TEST_F(SOAPResponseTest, ExtractElement)
{
    const Pivra::PivraWideString source(u"<a><V>12</V><E/><N></N></a>");
    Pivra::PivraWideString value(u"stale");
    // Returns a position to go on from: 6 is where the value "12" begins, after <a><V>. A search
    // from 7 is already past that tag and fails. For <E/>, at 12 to 15, the result is 16, the
    // index behind it.
    EXPECT_EQ(SOAPResponse::extractElement(source, u"V", value, 0), 6);
    EXPECT_EQ(text(value), u"12");
    EXPECT_EQ(SOAPResponse::extractElement(source, u"V", value, 7), -1);
    EXPECT_EQ(text(value), u"");
    value = u"stale";
    EXPECT_EQ(SOAPResponse::extractElement(source, u"E", value, 0), 16);
    EXPECT_EQ(text(value), u"");
    value = u"stale";
    // An element that is open and closed but empty also gives -1, and here the value keeps its old
    // content, unlike the miss above. After -1 the value must not be relied on.
    EXPECT_EQ(SOAPResponse::extractElement(source, u"N", value, 0), -1);
    EXPECT_EQ(text(value), u"stale");
}

TEST_F(SOAPResponseTest, FaultExtractionAndItsMapping)
{
    struct Case {
        const char* faultcode; // null: no element
        int32 code;
        Ov::Result mapped;
    };
    // A two-character prefix such as "s:" is dropped before the number is read. "7" and "s:Client"
    // both give code 0, as does a missing element, and 0 maps to the internal failure.
    const Case cases[] = {
        {"s:65547", 65547, ZabrelResult::EXPIRED_TOKEN},
        {"a:65536", 65536, ZabrelResult::KEY_DECRYPTION_FAILED},
        // Read whole without a prefix (dropping two characters would make it 547).
        {"65547", 65547, ZabrelResult::EXPIRED_TOKEN},
        {"7", 0, ZabrelResult::SERVICE_INTERNAL_FAILURE},
        {"s:Client", 0, ZabrelResult::SERVICE_INTERNAL_FAILURE},
        {nullptr, 0, ZabrelResult::SERVICE_INTERNAL_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faultcode ? c.faultcode : "none");
        // Cleared for each case, because the number of log lines is checked at the end of the
        // loop.
        m_lines.clear();
        std::string body = "<s:Envelope><s:Body><s:Fault>";
        if (c.faultcode)
            body += std::string("<faultcode>") + c.faultcode + "</faultcode>";
        body += "<faultstring xml:lang=\"en\">Token expired \xC3\xA9</faultstring><detail><ErrorNumber>42x</ErrorNumber>"
                "<Description>Log in again</Description></detail></s:Fault></s:Body></s:Envelope>";
        auto response = make(body);
        response->extractFaultData();
        EXPECT_EQ(response->getFaultCode(), c.code);
        EXPECT_EQ(mapFaultCode(response->getFaultCode()), c.mapped);
        // The fault string goes from UTF-8 to UTF-16 and back, so the accented character has to
        // come out as the same two bytes.
        EXPECT_EQ(narrow(response->getFaultString()), "Token expired \xC3\xA9");
        // The number is read up to the first character that is not a digit: "42x" gives 42.
        EXPECT_EQ(response->getErrorNumber(), 42);
        EXPECT_EQ(narrow(response->getDescription()), "Log in again");
        // Only the missing faultcode is logged; the codes that read as 0 are not.
        EXPECT_EQ(linesAt("ZABREL").size(), c.faultcode ? 0u : 1u);
    }
    m_lines.clear();
    // A missing element does not stop the extraction: the four are tried in turn, each logs its
    // own error, and the fault code stays 0.
    auto bare = make("<s:Fault></s:Fault>");
    bare->extractFaultData();
    const auto lines = linesAt("ZABREL");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].message, "Could not read <faultcode> from fault exception");
    EXPECT_EQ(lines[1].message, "Could not read <faultstring> from fault exception");
    EXPECT_EQ(lines[2].message, "Could not read <ErrorNumber> from fault exception");
    EXPECT_EQ(lines[3].message, "Could not read <Description> from fault exception");
    EXPECT_EQ(lines[0].level, Ov::LOG_ERROR);
    EXPECT_EQ(bare->getFaultCode(), 0);
}

} // namespace
