#include "Modules/Zabrel/Src/Generic/SOAP/SOAPResponse.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "base/MemoryInterface.h"

#include <limits>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/SOAP/SOAPResponse";

// The index of pattern in text from start, or -1.
int32 findIn(const Pivra::PivraWideString& text, const Pivra::PivraWideString& pattern, int32 start)
{
    const char16_t* data = text.Data();
    const uint32 length = text.GetLength();
    const uint32 patternLength = pattern.GetLength();
    if (data == nullptr || start < 0 || patternLength == 0 || uint32(start) > length ||
        patternLength > length - uint32(start))
        return -1;
    for (uint32 at = uint32(start); at + patternLength <= length; ++at) {
        uint32 i = 0;
        while (i < patternLength && data[at + i] == pattern.Data()[i])
            ++i;
        if (i == patternLength)
            return int32(at);
    }
    return -1;
}

Pivra::PivraWideString joined(const char16_t* before, const char16_t* name, const char16_t* after)
{
    Pivra::PivraWideString text(before);
    text.Append(name);
    text.Append(after);
    return text;
}

// Leading decimal digits only; none gives 0.
int32 leadingDecimal(const char16_t* text, uint32 length)
{
    int64 value = 0;
    for (uint32 i = 0; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > std::numeric_limits<int32>::max())
            return std::numeric_limits<int32>::max();
    }
    return int32(value);
}

} // namespace

uint32 SOAPResponseStream::write(const void* bytes, uint32 count)
{
    m_buffer.write(bytes, count, false);
    return count;
}

void SOAPResponseStream::build(Pivra::PivraWideString& text)
{
    if (!text.IsEmpty())
        text = Pivra::PivraWideString();
    if (m_buffer.getSize() == 0)
        return;
    const uint8 zeros[2] = {0, 0};
    m_buffer.write(zeros, 2, false);
    char16_t* wide = nullptr;
    if (!utf8ToWide(reinterpret_cast<const char*>(m_buffer.getContent()), wide)) {
        OV_LOG(LOG_ERROR, "ZABREL", "SOAPResponseStream::build",
               "Failed to convert response buffer from UTF8 to UTF16 string");
        if (wide != nullptr)
            Pivra::PivraFree(wide);
    } else {
        text = wide;
        Pivra::PivraFree(wide);
    }
    // The two zero bytes are no part of the body.
    m_buffer.resize(m_buffer.getSize() - 2);
}

void SOAPResponse::prepare()
{
    if (!m_text.IsEmpty())
        return;
    m_stream.build(m_text);
    m_stream.flush();
}

const Pivra::PivraWideString& SOAPResponse::getText()
{
    if (m_text.IsEmpty())
        m_stream.build(m_text);
    return m_text;
}

bool SOAPResponse::findText(const char16_t* pattern, bool continueFromCursor)
{
    m_cursor = findIn(getText(), Pivra::PivraWideString(pattern), continueFromCursor ? m_cursor : 0);
    return m_cursor >= 0;
}

bool SOAPResponse::readElement(const char16_t* name, Pivra::PivraWideString& value, bool continueFromCursor)
{
    const Pivra::PivraWideString& text = getText();
    const Pivra::PivraWideString open = joined(u"<", name, u"");
    const uint32 openLength = open.GetLength();
    int32 at = findIn(text, open, continueFromCursor ? m_cursor : 0);
    while (at >= 0) {
        const uint32 next = uint32(at) + openLength;
        const char16_t c = next < text.GetLength() ? text.Data()[next] : 0;
        int32 contentStart = -1;
        if (c == u'/') {
            m_cursor = int32(next + 1);
            value = Pivra::PivraWideString();
            return true;
        }
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            const int32 close = findIn(text, Pivra::PivraWideString(u">"), int32(next));
            if (close < 0) {
                value = Pivra::PivraWideString();
                return false;
            }
            contentStart = close + 1;
        } else if (c == u'>') {
            contentStart = int32(next + 1);
        } else {
            at = findIn(text, open, int32(next));
            continue;
        }
        m_cursor = continueFromCursor ? contentStart : 0;
        const int32 end = findIn(text, joined(u"</", name, u">"), contentStart);
        if (end > contentStart) {
            value = text.Mid(uint32(contentStart), uint32(end));
            return true;
        }
        value = Pivra::PivraWideString();
        return false;
    }
    value = Pivra::PivraWideString();
    return false;
}

int32 SOAPResponse::extractElement(const Pivra::PivraWideString& text, const char16_t* name,
                                   Pivra::PivraWideString& value, int32 startIndex)
{
    const Pivra::PivraWideString open = joined(u"<", name, u">");
    const int32 at = findIn(text, open, startIndex);
    if (at < 0) {
        const Pivra::PivraWideString empty = joined(u"<", name, u"/>");
        const int32 emptyAt = findIn(text, empty, startIndex);
        value = Pivra::PivraWideString();
        return emptyAt < 0 ? -1 : emptyAt + int32(empty.GetLength());
    }
    const int32 start = at + int32(open.GetLength());
    const int32 end = findIn(text, joined(u"</", name, u">"), start);
    if (end <= start)
        return -1;
    value = text.Mid(uint32(start), uint32(end));
    return start;
}

void SOAPResponse::extractFaultData()
{
    Pivra::PivraWideString value;
    if (readElement(u"faultcode", value, false)) {
        // A namespace prefix ends at the first ':'; a code without one is read whole.
        const char16_t* data = value.Data();
        const uint32 length = value.GetLength();
        uint32 from = 0;
        for (uint32 i = 0; i < length; ++i)
            if (data[i] == u':') {
                from = i + 1;
                break;
            }
        m_faultCode = length < 2 ? 0 : leadingDecimal(data + from, length - from);
    } else {
        OV_LOG(LOG_ERROR, "ZABREL", "SOAPResponse::extractFaultData", "Could not read <faultcode> from fault exception");
    }
    if (readElement(u"faultstring", value, false))
        m_faultString = wideToUtf8String(value);
    else
        OV_LOG(LOG_ERROR, "ZABREL", "SOAPResponse::extractFaultData",
               "Could not read <faultstring> from fault exception");
    if (readElement(u"ErrorNumber", value, false))
        m_errorNumber = leadingDecimal(value.Data(), value.GetLength());
    else
        OV_LOG(LOG_ERROR, "ZABREL", "SOAPResponse::extractFaultData",
               "Could not read <ErrorNumber> from fault exception");
    if (readElement(u"Description", value, false))
        m_description = wideToUtf8String(value);
    else
        OV_LOG(LOG_ERROR, "ZABREL", "SOAPResponse::extractFaultData",
               "Could not read <Description> from fault exception");
}

} // namespace Zabrel
} // namespace Ov
