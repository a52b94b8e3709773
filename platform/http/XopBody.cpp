/*
 * Feeds a multipart upload to a transfer piece by piece. The constructor builds the text before
 * and after the content once; Read then walks prefix, content and suffix by m_Phase and asks the
 * reader only in the middle phase. Nothing rewinds, so an object serves one pass over its message.
 * GetTotalLength and Read rest on the same given length, which is why Read refuses content that
 * ends early.
 */
#include "platform/http/XopBody.h"

#include "platform/http/HttpTransfer.h"

#include <algorithm>
#include <cstring>

namespace Platform::Http {

const char* const kXopBoundary = "zabrel-xop-4f1c9e2a";

namespace {

const char* const s_RootID = "<root.message@zabrel>";

} // namespace

CXopBody::CXopBody(const std::string& envelope, const std::string& contentID, ContentReader reader,
                   int64 contentLength)
    : m_Reader(std::move(reader)), m_ContentLength(contentLength)
{
    const std::string delimiter = std::string("--") + kXopBoundary + "\r\n";
    m_Prefix = delimiter + "Content-ID: " + s_RootID +
               "\r\nContent-Type: application/xop+xml; charset=utf-8; type=\"text/xml\"\r\n"
               "Content-Transfer-Encoding: 8bit\r\n\r\n" +
               envelope + "\r\n" + delimiter + "Content-ID: <" + contentID +
               ">\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    m_Suffix = std::string("\r\n--") + kXopBoundary + "--\r\n";
}

bool CXopBody::IsUsableContentID(const std::string& contentID)
{
    return !contentID.empty() && contentID.find_first_of("\r\n<>") == std::string::npos;
}

std::string CXopBody::ContentType()
{
    return std::string("multipart/related; type=\"application/xop+xml\"; start=\"") + s_RootID +
           "\"; start-info=\"text/xml\"; boundary=\"" + kXopBoundary + "\"";
}

int64 CXopBody::GetTotalLength() const
{
    if (m_ContentLength < 0)
        return -1;
    return int64(m_Prefix.size() + m_Suffix.size()) + m_ContentLength;
}

size_t CXopBody::Read(char* buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size && m_Phase != 3) {
        if (m_Phase == 0 || m_Phase == 2) {
            const std::string& text = m_Phase == 0 ? m_Prefix : m_Suffix;
            // A small buffer takes a piece and m_At remembers the place: a 300-byte prefix in
            // 128-byte buffers leaves 44 bytes for the third call, which goes on into the content.
            const size_t count = std::min(size - filled, text.size() - m_At);
            std::memcpy(buffer + filled, text.data() + m_At, count);
            filled += count;
            m_At += count;
            if (m_At == text.size()) {
                m_At = 0;
                ++m_Phase;
            }
            continue;
        }
        size_t room = size - filled;
        // A given length is all that is sent of the content.
        if (m_ContentLength >= 0)
            room = size_t(std::min<uint64>(room, uint64(m_ContentLength) - m_ContentRead));
        // No room left means the given length is used up, so the reader is not asked again.
        const size_t got = room == 0 ? 0 : m_Reader(buffer + filled, room);
        if (got == kReadRefused)
            return kReadRefused;
        if (got == 0) {
            // Content that ends before its given length would leave the peer waiting.
            if (m_ContentLength >= 0 && m_ContentRead < uint64(m_ContentLength))
                return kReadRefused;
            // Looping on lets this call start the suffix; returning 0 here would end the body
            // without its closing delimiter.
            m_Phase = 2;
            continue;
        }
        m_ContentRead += got;
        filled += got;
        // Hand the content over as it comes; the suffix follows on the next call.
        break;
    }
    return filled;
}

uint64 CXopBody::ContentSentOf(uint64 bytesSent) const
{
    if (bytesSent <= m_Prefix.size())
        return 0;
    // Progress also counts suffix bytes: with a prefix of 400 and 1000 content bytes read, 1450
    // sent gives 1050, capped to 1000.
    return std::min<uint64>(bytesSent - m_Prefix.size(), m_ContentRead);
}

} // namespace Platform::Http
