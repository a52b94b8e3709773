/*
 * Turns events into flat runs of integers and back, carries 16-bit text inside payloads, and
 * prints events for reading. An event with id 7 and arguments 5 and 9 becomes the record 7 2 5 9.
 * The sender slot is not part of a record: FromRecord leaves it as it was.
 */
#include "netcom/EventMessage.h"

#include <cstdio>

namespace ZQ::NetComEngine2 {

std::vector<int32> CEventMessage::Serialize() const
{
    std::vector<int32> record;
    record.reserve(m_Data.size() + 2);
    record.push_back(m_Id);
    record.push_back(static_cast<int32>(m_Data.size()));
    record.insert(record.end(), m_Data.begin(), m_Data.end());
    return record;
}

bool CEventMessage::FromRecord(const int32* record, size_t size)
{
    // The count must fit exactly, so surplus integers are refused as well as missing ones.
    if (!record || size < 2 || record[1] < 0 || static_cast<size_t>(record[1]) != size - 2)
        return false;
    m_Id = record[0];
    m_Data.assign(record + 2, record + size);
    return true;
}

void CEventMessage::WriteWideString(std::vector<int32>& out, const CZQStringW& text)
{
    const int32 length = text.GetLength();
    out.push_back(length);
    const WCHAR* chars = text.GetString();
    for (int32 i = 0; i < length; ++i)
        out.push_back(static_cast<int32>(static_cast<uint16>(chars[i])));
}

bool CEventMessage::ReadWideString(const std::vector<int32>& in, size_t& pos, CZQStringW& text)
{
    if (pos >= in.size())
        return false;
    const int32 length = in[pos];
    // pos is below in.size() here, so the subtraction cannot wrap: with 5 integers and pos 1, at
    // most 3 characters fit.
    if (length < 0 || static_cast<size_t>(length) > in.size() - pos - 1)
        return false;
    std::u16string chars;
    chars.reserve(static_cast<size_t>(length));
    for (int32 i = 0; i < length; ++i) {
        const int32 code = in[pos + 1 + static_cast<size_t>(i)];
        if (code < 0 || code > 0xFFFF)
            return false;
        chars.push_back(static_cast<WCHAR>(code));
    }
    text = CZQStringW(chars.c_str(), length);
    pos += 1 + static_cast<size_t>(length);
    return true;
}

CZQString CEventMessageFormatter::Format(const CEventMessage& message) const
{
    CZQString text;
    text.Format("Event 0x%08X from slot %d, %d args:", static_cast<uint32>(message.GetId()), message.GetSenderSlot(),
                static_cast<int32>(message.GetData().size()));
    // The longest piece, " -2147483648", takes 13 bytes with its terminator.
    char number[16];
    for (int32 v : message.GetData()) {
        std::snprintf(number, sizeof(number), " %d", v);
        text += number;
    }
    return text;
}

} // namespace ZQ::NetComEngine2
