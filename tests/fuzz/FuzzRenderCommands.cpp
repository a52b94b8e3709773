// libFuzzer target: the render command interpreter and the reply dispatch on
// arbitrary byte streams (the remote tool can inject commands). No read may
// leave the written bytes and every stream must end.

#include "render/core/GameInterface.h"

#include <cstdint>
#include <cstdlib>

namespace
{
class CFuzzInterface : public CGameInterface
{
public:
    CFuzzInterface()
    {
        m_DoubleBuffered = false;
        CreateQueues();
    }
    void Run(const uint8_t* data, size_t size)
    {
        const uint32 length = static_cast<uint32>(size);
        // More commands than the bytes can hold: the stream's end stops the reading.
        const uint32 count = length / 4 + 1;
        m_ExecuteQueue->Reset();
        m_ExecuteQueue->AppendBytes(data, length, count);
        m_ExecuteQueue->Rewind();
        ExecuteQueue();
        if (m_ExecuteQueue->GetCursor() > length || m_ExecuteQueue->GetCount() != count)
            std::abort();
        m_ReplyReadQueue->Reset();
        m_ReplyReadQueue->AppendBytes(data, length, count);
        m_ReplyReadQueue->Rewind();
        ProcessReplies();
        if (m_ReplyReadQueue->GetCursor() > length)
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzInterface gameInterface;
    gameInterface.Run(data, size);
    return 0;
}
