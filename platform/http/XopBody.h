#pragma once
// The body of an upload: one multipart/related XOP message holding the SOAP
// envelope and the content as its binary part.
//
// The framing, byte for byte (CRLF line ends; B is kXopBoundary, ID the
// content id):
//
//   Content-Type: multipart/related; type="application/xop+xml";
//                 start="<root.message@zabrel>"; start-info="text/xml";
//                 boundary="B"                      (one header line)
//
//   --B
//   Content-ID: <root.message@zabrel>
//   Content-Type: application/xop+xml; charset=utf-8; type="text/xml"
//   Content-Transfer-Encoding: 8bit
//
//   <the envelope, UTF-8, whose xop:Include names "cid:ID">
//   --B
//   Content-ID: <ID>
//   Content-Type: application/octet-stream
//   Content-Transfer-Encoding: binary
//
//   <the content bytes>
//   --B--
//
// Every part ends with CRLF before the next delimiter; nothing follows the
// closing delimiter's CRLF.
#include "platform/PlatformTypes.h"

#include <functional>
#include <string>

namespace Platform::Http {

extern const char* const kXopBoundary;

class CXopBody {
public:
    // Reads content into the buffer: the count read, 0 at its end, or kReadRefused.
    using ContentReader = std::function<size_t(char* buffer, size_t size)>;

    // contentLength -1: not known (the message then goes chunked).
    CXopBody(const std::string& envelope, const std::string& contentID, ContentReader reader, int64 contentLength);

    // False for a content id that cannot stand in a header (line breaks, angle brackets, empty).
    static bool IsUsableContentID(const std::string& contentID);
    static std::string ContentType();
    // The whole message's size, -1 without a content length.
    int64 GetTotalLength() const;
    // The body source of the transfer.
    size_t Read(char* buffer, size_t size);
    // The framing bytes before the first content byte.
    uint64 GetPrefixSize() const { return m_Prefix.size(); }
    uint64 GetContentRead() const { return m_ContentRead; }
    // Content bytes on the wire, from the transfer's upload progress: never below 0, never above what was read.
    uint64 ContentSentOf(uint64 bytesSent) const;

private:
    std::string m_Prefix;
    std::string m_Suffix;
    ContentReader m_Reader;
    int64 m_ContentLength;
    size_t m_At = 0;
    int m_Phase = 0; // 0 prefix, 1 content, 2 suffix, 3 done
    uint64 m_ContentRead = 0;
};

} // namespace Platform::Http
