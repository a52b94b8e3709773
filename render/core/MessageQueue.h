#pragma once
// Render command queues. The game never calls the render engine: it writes
// commands as a byte stream (int32 opcode, then blobs of uint32 length and
// bytes, no alignment, no framing) and the render thread executes them once
// a frame. Replies travel back in the same layout. One cursor serves both
// writing and reading; the buffer only grows, so steady frames allocate
// nothing, and arguments are read in place.

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CGameInterface;

class CMessageQueue
{
public:
    CMessageQueue() = default;
    virtual ~CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;

    // Cursor, mark and count back to 0; the buffer keeps its length.
    virtual void Reset();
    // Writes one opcode.
    virtual void PushInt(int32 value);
    // Writes one argument of the command pushed last.
    virtual void PushBlob(uint32 length, const void* data);
    // Reads the next opcode; false when no command is left.
    virtual bool PopInt(int32& value);

    // Reads the next argument in place. A blob reaching beyond the bytes
    // written since the last Reset is refused and ends the stream, so a
    // corrupt length never reads stale or foreign bytes.
    bool ReadBlob(const uint8*& data, uint32& length);
    // Copies the source's written bytes and adds its command count.
    void Append(const CMessageQueue& source);
    // Copies n raw stream bytes holding commandCount commands.
    void AppendBytes(const void* data, uint32 length, uint32 commandCount);
    // Grows the buffer to exactly length bytes (0 empties it).
    void Grow(uint32 length);

    // Back to the first command for executing; the count is kept.
    void Rewind() { m_Cursor = m_Mark = 0; }
    // Back to the arguments of the command popped last.
    void RewindToMark() { m_Cursor = m_Mark; }

    uint32 GetCursor() const { return m_Cursor; }
    uint32 GetMark() const { return m_Mark; }
    uint32 GetCount() const { return m_Count; }
    void SetCount(uint32 count) { m_Count = count; }
    uint32 GetBufferLength() const { return static_cast<uint32>(m_Buffer.size()); }
    size_t GetCapacity() const { return m_Buffer.capacity(); }
    const uint8* GetBytes() const { return m_Buffer.data(); }

protected:
    void GrowTo(uint32 needed);
    void Store(uint32 offset, const void* data, uint32 length);
    void Advance(uint32 bytes);
    uint32 GetWrittenEnd() const { return m_WrittenEnd; }

    std::vector<uint8> m_Buffer;
    uint32 m_Cursor = 0;
    uint32 m_Mark = 0;
    uint32 m_Count = 0;

private:
    // Highest cursor since the last Reset: the end of the written bytes.
    uint32 m_WrittenEnd = 0;
};

// The deferred queue: each command may carry a key, and MarkKey makes every
// command of that key written before the mark invisible to the reader, so
// deferred commands for a removed object never run.
class CExtendedMessageQueue : public CMessageQueue
{
public:
    ~CExtendedMessageQueue() override;

    void Reset() override;
    void PushInt(int32 value) override;
    void PushBlob(uint32 length, const void* data) override;
    bool PopInt(int32& value) override;

    void PushKeyed(int32 value, int32 key);
    void MarkKey(uint32 key);

    struct SRecord
    {
        int32 m_Key;
        // The opcode and all its blobs.
        uint32 m_Length;
    };
    const std::vector<SRecord>& GetRecords() const { return m_Records; }

private:
    std::map<uint32, uint32> m_SkipMarks;
    std::vector<SRecord> m_Records;
};

// Writers and readers; each does nothing and returns 0 on a null queue.
int32 WriteRenderOpcode(CMessageQueue* queue, int32 opcode);
int32 WriteRenderCommand(CMessageQueue* queue, int32 opcode, int32 argument);
int32 WriteRenderCommandData(CMessageQueue* queue, int32 opcode, uint32 length, const void* data);
int32 WriteRenderData(CMessageQueue* queue, uint32 length, const void* data);
int32 WriteDeferredOpcode(CExtendedMessageQueue* queue, int32 opcode);
int32 WriteDeferredCommand(CExtendedMessageQueue* queue, int32 opcode, int32 key, int32 argument);
int32 WriteDeferredCommandData(CExtendedMessageQueue* queue, int32 opcode, int32 key, uint32 length,
                               const void* data);
// The length of the next argument, 0 and a null pointer when there is none.
uint32 ReadRenderData(CMessageQueue* queue, const uint8*& data);
// The next argument of the command the interface is executing.
uint32 ReadRenderArgument(CGameInterface* gameInterface, const uint8*& data);
