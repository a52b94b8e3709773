/*
 * Checks the byte stream of a multipart body that wraps one XML text and one binary part, against
 * framing spelled out in full. Source hands out the content through a callback, ReadAll drains a
 * body through Read until it returns 0 or the refusal value, and the tests compare the outcome
 * with prefix, content and suffix. A body is read once from front to back, so each check builds a
 * new one with its own source.
 */
#include "platform/http/HttpTransfer.h"
#include "platform/http/XopBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Platform::Http;

namespace {

// A content source over a string; refuses once when asked to.
CXopBody::ContentReader Source(const std::string& content, bool refuse = false)
{
    // The position sits behind a shared_ptr so that the non-mutable lambda can advance it, and so
    // that copies of the reader go on from the same place.
    auto at = std::make_shared<size_t>(0);
    return [content, at, refuse](char* buffer, size_t size) -> size_t {
        if (refuse)
            return kReadRefused;
        // Once the content is used up this is 0, which is how a source reports its end.
        const size_t count = std::min(size, content.size() - *at);
        std::memcpy(buffer, content.data() + *at, count);
        *at += count;
        return count;
    };
}

// Reads the whole body in steps of at most step bytes; "<refused>" when the source refused.
std::string ReadAll(CXopBody& body, size_t step)
{
    std::string out;
    std::string buffer(step, '\0');
    for (;;) {
        const size_t got = body.Read(buffer.data(), step);
        // The refusal value is a marker in the same type as a byte count, so it has to be tested
        // before got is used as a length.
        if (got == kReadRefused)
            return "<refused>";
        if (got == 0)
            return out;
        out.append(buffer.data(), got);
    }
}

const char* const kPrefix = "--zabrel-xop-4f1c9e2a\r\n"
                            "Content-ID: <root.message@zabrel>\r\n"
                            "Content-Type: application/xop+xml; charset=utf-8; type=\"text/xml\"\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\n"
                            "<e/>\r\n"
                            "--zabrel-xop-4f1c9e2a\r\n"
                            "Content-ID: <4711>\r\n"
                            "Content-Type: application/octet-stream\r\n"
                            "Content-Transfer-Encoding: binary\r\n"
                            "\r\n";
// The leading line break belongs to the delimiter and not to the content, so the binary part keeps
// its exact bytes.
const char* const kSuffix = "\r\n--zabrel-xop-4f1c9e2a--\r\n";

} // namespace

TEST(OvHttpXopBody, ExactFramingInAnyReadSize)
{
    const std::string expected = std::string(kPrefix) + "ABCDE" + kSuffix;
    // A step of 1 puts a read border at every seam between prefix, content and suffix, while 4096
    // has room for the whole message in one call.
    for (size_t step : {size_t(1), size_t(3), size_t(64), size_t(4096)}) {
        SCOPED_TRACE(step);
        CXopBody withLength("<e/>", "4711", Source("ABCDE"), 5);
        EXPECT_EQ(withLength.GetTotalLength(), int64(expected.size()));
        EXPECT_EQ(ReadAll(withLength, step), expected);
        EXPECT_EQ(withLength.GetContentRead(), 5u);
        CXopBody chunked("<e/>", "4711", Source("ABCDE"), -1);
        // Without a length the total is unknown and reported as -1, yet the bytes must be the
        // same.
        EXPECT_EQ(chunked.GetTotalLength(), -1);
        EXPECT_EQ(ReadAll(chunked, step), expected);
    }
    EXPECT_EQ(CXopBody::ContentType(), "multipart/related; type=\"application/xop+xml\"; "
                                       "start=\"<root.message@zabrel>\"; start-info=\"text/xml\"; "
                                       "boundary=\"zabrel-xop-4f1c9e2a\"");
}

TEST(OvHttpXopBody, LengthsAndRefusals)
{
    // A given length is all that is taken of a longer source.
    CXopBody longer("<e/>", "4711", Source("ABCDEFGH"), 3);
    EXPECT_EQ(ReadAll(longer, 7), std::string(kPrefix) + "ABC" + kSuffix);
    // A source that ends before its given length, or refuses, ends the body as refused.
    CXopBody shorter("<e/>", "4711", Source("AB"), 3);
    EXPECT_EQ(ReadAll(shorter, 7), "<refused>");
    CXopBody refusing("<e/>", "4711", Source("AB", true), -1);
    EXPECT_EQ(ReadAll(refusing, 7), "<refused>");
    // An empty content without a length is a message with an empty binary part.
    CXopBody empty("<e/>", "4711", Source(""), -1);
    EXPECT_EQ(ReadAll(empty, 16), std::string(kPrefix) + kSuffix);

    for (const char* id : {"", "47\r\n11", "a<b", "a>b"})
        EXPECT_FALSE(CXopBody::IsUsableContentID(id)) << id;
    EXPECT_TRUE(CXopBody::IsUsableContentID("4711"));
}

TEST(OvHttpXopBody, ContentSentCountsOnlyContentThatWasRead)
{
    CXopBody body("<e/>", "4711", Source("ABCDEFGHIJ"), 10);
    const uint64 prefix = body.GetPrefixSize();
    EXPECT_EQ(prefix, std::strlen(kPrefix));
    std::string buffer(prefix + 4, '\0');
    ASSERT_EQ(body.Read(buffer.data(), prefix), prefix);
    ASSERT_EQ(body.Read(buffer.data(), 4), 4u);
    struct Case {
        uint64 sent;
        uint64 content;
    };
    // Only 4 content bytes were read, so 4 is the ceiling: prefix + 9 bytes sent still count as 4,
    // and a count that ends inside the prefix gives 0 instead of wrapping below zero.
    const Case cases[] = {{0, 0}, {prefix - 1, 0}, {prefix, 0}, {prefix + 1, 1}, {prefix + 4, 4}, {prefix + 9, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(body.ContentSentOf(c.sent), c.content) << c.sent;
}
