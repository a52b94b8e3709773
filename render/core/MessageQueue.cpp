/*
 * Serialises commands into one growing byte buffer and reads them back through the same cursor.
 * Writers push an opcode and then its blobs; a consumer rewinds, pops opcodes until the count
 * reaches 0 and reads the blobs between pops in the order they were written. The derived queue
 * keeps a parallel record of key and byte length per command, so that popping can step over
 * commands hidden by a mark. The free functions wrap the pushes and reads with a null test.
 */
#include "render/core/MessageQueue.h"

#include <algorithm>
#include <cstring>

void CMessageQueue::Reset()
{
    m_Cursor = m_Mark = m_Count = 0;
    m_WrittenEnd = 0;
}

void CMessageQueue::GrowTo(uint32 needed)
{
    if (needed > m_Buffer.size())
        Grow(needed);
}

void CMessageQueue::Grow(uint32 length)
{
    if (length == 0) {
        m_Buffer.clear();
        return;
    }
    // resize grows the storage geometrically underneath.
    m_Buffer.resize(length, 0);
}

void CMessageQueue::Store(uint32 offset, const void* data, uint32 length)
{
    if (length)
        std::memcpy(m_Buffer.data() + offset, data, length);
}

void CMessageQueue::Advance(uint32 bytes)
{
    m_Cursor += bytes;
    m_WrittenEnd = std::max(m_WrittenEnd, m_Cursor);
}

void CMessageQueue::PushInt(int32 value)
{
    GrowTo(m_Cursor + 4);
    Store(m_Cursor, &value, 4);
    Advance(4);
    ++m_Count;
    // The mark stands behind the opcode, where the first argument goes: on an empty queue an int
    // moves cursor and mark to 4, and a following 4-byte blob moves the cursor alone, to 12.
    m_Mark = m_Cursor;
}

void CMessageQueue::PushBlob(uint32 length, const void* data)
{
    GrowTo(m_Cursor + 4 + length);
    Store(m_Cursor, &length, 4);
    Advance(4);
    Store(m_Cursor, data, length);
    Advance(length);
}

bool CMessageQueue::PopInt(int32& value)
{
    // The written end, not the buffer size, is the limit, because Reset leaves old bytes in the
    // buffer. Adding in 64 bits keeps a cursor near the 32-bit limit from wrapping past the test.
    if (m_Buffer.empty() || m_Count == 0 || m_Cursor + uint64(4) > m_WrittenEnd)
        return false;
    std::memcpy(&value, m_Buffer.data() + m_Cursor, 4);
    m_Cursor += 4;
    --m_Count;
    m_Mark = m_Cursor;
    return true;
}

bool CMessageQueue::ReadBlob(const uint8*& data, uint32& length)
{
    if (m_Buffer.empty() || m_Cursor >= m_Buffer.size())
        return false;
    uint32 blobLength = 0;
    if (m_Cursor + uint64(4) <= m_WrittenEnd)
        std::memcpy(&blobLength, m_Buffer.data() + m_Cursor, 4);
    if (m_Cursor + uint64(4) > m_WrittenEnd || m_Cursor + uint64(4) + blobLength > m_WrittenEnd) {
        // A corrupt length: the stream ends here.
        m_Cursor = m_WrittenEnd;
        return false;
    }
    length = blobLength;
    m_Cursor += 4;
    data = m_Buffer.data() + m_Cursor;
    m_Cursor += length;
    return true;
}

void CMessageQueue::Append(const CMessageQueue& source)
{
    // The source's cursor is taken as its length, so it must stand at the end of what was written:
    // after Rewind no bytes would be copied while the count is still added.
    AppendBytes(source.m_Buffer.data(), source.m_Cursor, source.m_Count);
}

void CMessageQueue::AppendBytes(const void* data, uint32 length, uint32 commandCount)
{
    if (length) {
        GrowTo(m_Cursor + length);
        Store(m_Cursor, data, length);
        Advance(length);
    }
    m_Mark += length;
    m_Count += commandCount;
}

CExtendedMessageQueue::~CExtendedMessageQueue()
{
    CExtendedMessageQueue::Reset();
}

void CExtendedMessageQueue::Reset()
{
    CMessageQueue::Reset();
    m_SkipMarks.clear();
    m_Records.clear();
}

void CExtendedMessageQueue::PushKeyed(int32 value, int32 key)
{
    m_Records.resize(m_Count + 1, SRecord{0, 0});
    m_Records[m_Count] = SRecord{key, 4};
    // The qualified call is needed: the virtual PushInt leads back to PushKeyed and would recurse
    // without end.
    CMessageQueue::PushInt(value);
}

void CExtendedMessageQueue::PushInt(int32 value)
{
    PushKeyed(value, -1);
}

void CExtendedMessageQueue::PushBlob(uint32 length, const void* data)
{
    // A blob always follows an opcode pushed since the last Reset.
    if (m_Count > 0 && m_Count <= m_Records.size())
        m_Records[m_Count - 1].m_Length += length + 4;
    CMessageQueue::PushBlob(length, data);
}

bool CExtendedMessageQueue::PopInt(int32& value)
{
    for (;;) {
        if (m_Buffer.empty() || m_Count == 0)
            return false;
        if (m_Count > m_Records.size())
            return CMessageQueue::PopInt(value);
        // m_Count falls while reading, so size minus count is the index of the next command: 3
        // records with 2 commands left give index 1. A skipped command moves the cursor by its
        // record length, which lands on the next opcode provided the blobs before it were read.
        const SRecord& record = m_Records[m_Records.size() - m_Count];
        const uint32 index = static_cast<uint32>(m_Records.size() - m_Count);
        auto mark = m_SkipMarks.find(static_cast<uint32>(record.m_Key));
        if (mark != m_SkipMarks.end() && index < mark->second) {
            --m_Count;
            m_Cursor += record.m_Length;
            continue;
        }
        return CMessageQueue::PopInt(value);
    }
}

void CExtendedMessageQueue::MarkKey(uint32 key)
{
    m_SkipMarks[key] = m_Count;
}

int32 WriteRenderOpcode(CMessageQueue* queue, int32 opcode)
{
    if (!queue)
        return 0;
    queue->PushInt(opcode);
    return 1;
}

int32 WriteRenderCommand(CMessageQueue* queue, int32 opcode, int32 argument)
{
    return WriteRenderCommandData(queue, opcode, 4, &argument);
}

int32 WriteRenderCommandData(CMessageQueue* queue, int32 opcode, uint32 length, const void* data)
{
    if (!queue)
        return 0;
    queue->PushInt(opcode);
    queue->PushBlob(length, data);
    return 1;
}

int32 WriteRenderData(CMessageQueue* queue, uint32 length, const void* data)
{
    if (!queue)
        return 0;
    queue->PushBlob(length, data);
    return 1;
}

int32 WriteDeferredOpcode(CExtendedMessageQueue* queue, int32 opcode)
{
    if (!queue)
        return 0;
    queue->PushKeyed(opcode, -1);
    return 1;
}

int32 WriteDeferredCommand(CExtendedMessageQueue* queue, int32 opcode, int32 key, int32 argument)
{
    return WriteDeferredCommandData(queue, opcode, key, 4, &argument);
}

int32 WriteDeferredCommandData(CExtendedMessageQueue* queue, int32 opcode, int32 key, uint32 length,
                               const void* data)
{
    if (!queue)
        return 0;
    queue->PushKeyed(opcode, key);
    queue->PushBlob(length, data);
    return 1;
}

uint32 ReadRenderData(CMessageQueue* queue, const uint8*& data)
{
    data = nullptr;
    uint32 length = 0;
    if (!queue || !queue->ReadBlob(data, length)) {
        // An argument of length 0 also returns 0 but with a non-null pointer, which is how a
        // caller tells an empty argument from a missing one.
        data = nullptr;
        return 0;
    }
    return length;
}
