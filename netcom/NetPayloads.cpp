/*
 * Flattens two kinds of record into int32 vectors, reads them back and prints them as text. Encode
 * and Decode of a record walk the fields in the same order and leave strings to CEventMessage, so
 * a change on one side needs the same change on the other. Decoding moves one position through the
 * payload, fills a temporary record and assigns it to the object once everything has been read.
 */
#include "netcom/NetPayloads.h"

#include "netcom/EventMessage.h"

using ZQ::NetComEngine2::CEventMessage;

namespace {

// At the end of the payload pos and value stay as they were, so calls can be chained with || and
// stop at the first missing integer.
bool ReadInt(const std::vector<int32>& data, size_t& pos, int32& value)
{
    if (pos >= data.size())
        return false;
    value = data[pos++];
    return true;
}

CZQStringW Number(int32 value)
{
    CZQString text;
    text.Format("%d", value);
    return CZQStringW(text);
}

} // namespace

// The profile GUID comes before the symbol GUID here and in the payload, but ToText prints the
// symbol first. Both are plain int32, so a swapped pair would still compile.
CLobbySlotRecord::CLobbySlotRecord(const CZQStringW& name, int32 slot, int32 colorIndex, int32 profileGUID,
                                   int32 symbolGUID)
    : m_Slot(slot), m_Name(name), m_ColorIndex(colorIndex), m_SymbolGUID(symbolGUID), m_ProfileGUID(profileGUID)
{
}

std::vector<int32> CLobbySlotRecord::Encode() const
{
    std::vector<int32> data;
    data.push_back(m_Slot);
    CEventMessage::WriteWideString(data, m_Name);
    data.push_back(m_ColorIndex);
    data.push_back(m_ProfileGUID);
    data.push_back(m_SymbolGUID);
    return data;
}

bool CLobbySlotRecord::Decode(const std::vector<int32>& data)
{
    size_t pos = 0;
    CLobbySlotRecord read;
    // The fields are read from left to right; the size test must come last, as it refuses integers
    // left over behind the symbol GUID.
    if (!ReadInt(data, pos, read.m_Slot) || !CEventMessage::ReadWideString(data, pos, read.m_Name) ||
        !ReadInt(data, pos, read.m_ColorIndex) || !ReadInt(data, pos, read.m_ProfileGUID) ||
        !ReadInt(data, pos, read.m_SymbolGUID) || pos != data.size())
        return false;
    *this = read;
    return true;
}

CZQStringW CLobbySlotRecord::ToText() const
{
    CZQStringW text(u"Slot: ");
    text += Number(m_Slot);
    text += u"\nName: ";
    text += m_Name;
    text += u"\nColor Index: ";
    text += Number(m_ColorIndex);
    text += u"\nSymbol GUID: ";
    text += Number(m_SymbolGUID);
    text += u"\nPlayer Profile GUID: ";
    text += Number(m_ProfileGUID);
    return text;
}

CSyncTraceRecord::CSyncTraceRecord(int32 tick, int32 slot, const std::vector<CZQStringW>& traces)
    : m_Slot(slot), m_Tick(tick), m_Traces(traces)
{
}

std::vector<int32> CSyncTraceRecord::Encode() const
{
    std::vector<int32> data;
    data.push_back(m_Slot);
    data.push_back(m_Tick);
    data.push_back(static_cast<int32>(m_Traces.size()));
    for (const CZQStringW& trace : m_Traces)
        CEventMessage::WriteWideString(data, trace);
    return data;
}

bool CSyncTraceRecord::Decode(const std::vector<int32>& data)
{
    size_t pos = 0;
    CSyncTraceRecord read;
    int32 count = 0;
    if (!ReadInt(data, pos, read.m_Slot) || !ReadInt(data, pos, read.m_Tick) || !ReadInt(data, pos, count))
        return false;
    // Each trace takes at least its length integer.
    if (count < 0 || static_cast<size_t>(count) > data.size() - pos)
        return false;
    // The count is bounded by now: with 3 integers left, a count of 4 was refused above.
    read.m_Traces.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        CZQStringW trace;
        if (!CEventMessage::ReadWideString(data, pos, trace))
            return false;
        read.m_Traces.push_back(trace);
    }
    if (pos != data.size())
        return false;
    *this = std::move(read);
    return true;
}

CZQStringW CSyncTraceRecord::ToText() const
{
    if (m_Traces.empty())
        return CZQStringW(u"no traces");
    CZQStringW text;
    for (const CZQStringW& trace : m_Traces) {
        text += trace;
        text += u"\n";
    }
    return text;
}
