#pragma once
// The answer of one SOAP call: the raw body, its text, a small tag scanner
// over that text (there is no XML parser) and the SOAP fault's fields.
#include "Modules/Core/Src/Generic/LinearBuffer.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/String.h"

namespace Ov {
namespace Zabrel {

class SOAPResponseStream : public OutputStream {
public:
    SOAPResponseStream() : m_buffer(2048, 1.5f) {}
    uint32 write(const void* bytes, uint32 count) override;
    // Empties the buffer and keeps its room.
    void flush() override { m_buffer.reset(); }
    // The body as UTF-16; an empty stream gives an empty text.
    void build(Pivra::PivraWideString& text);
    uint32 getSize() const { return m_buffer.getSize(); }

private:
    LinearBuffer m_buffer;
};

class SOAPResponse : public SharedPointable {
public:
    // Builds the text once the body is complete and empties the stream.
    void prepare();
    const Pivra::PivraWideString& getText();
    bool findText(const char16_t* pattern, bool continueFromCursor);
    bool readElement(const char16_t* name, Pivra::PivraWideString& value, bool continueFromCursor);
    // An index past the element (or its empty form), or -1.
    static int32 extractElement(const Pivra::PivraWideString& text, const char16_t* name,
                                Pivra::PivraWideString& value, int32 startIndex);
    void extractFaultData();

    SOAPResponseStream& getStream() { return m_stream; }
    int32 getCursor() const { return m_cursor; }
    int32 getFaultCode() const { return m_faultCode; }
    const Pivra::PivraString& getFaultString() const { return m_faultString; }
    int32 getErrorNumber() const { return m_errorNumber; }
    const Pivra::PivraString& getDescription() const { return m_description; }

private:
    Pivra::PivraWideString m_text;
    SOAPResponseStream m_stream;
    int32 m_cursor = 0;
    int32 m_faultCode = 0;
    int32 m_errorNumber = 0;
    Pivra::PivraString m_faultString;
    Pivra::PivraString m_description;
};

} // namespace Zabrel
} // namespace Ov
