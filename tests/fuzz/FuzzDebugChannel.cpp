// libFuzzer target: debug channel messages as a peer sends them: the bytes
// are cut into messages the way the socket manager cuts a client's input,
// and each message goes to a handler, whose field readers then walk it. A
// field read must stay inside its message; a message cut and built again
// must give the same words.

#include "engine/services/SocketManager.h"
#include "engine/services/SocketMsgHandler.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// A handler that reads every message it gets as fields and integers.
class CReadingHandler : public CSocketMsgHandler
{
public:
    void OnMessage(int32 clientId, const int32* message) override
    {
        CSocketMsgHandler::OnMessage(clientId, message);
        const int32 words = message[1];
        for (int32 pass = 0; pass < 2; ++pass) {
            BeginRead(message);
            for (int32 step = 0; step <= words; ++step) {
                if (((step + pass) & 1) != 0) {
                    BYTE* data = nullptr;
                    int32 length = 0;
                    if (ReadField(message, data, length)) {
                        if (length < 0 || length > words * 4)
                            std::abort();
                        delete[] data;
                    }
                } else {
                    (void)ReadString(message);
                    (void)ReadInt(message);
                }
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input arrives in two reads, so a message may be split between them.
    const size_t split = size / 2;
    std::vector<BYTE> in(data, data + split);
    std::vector<std::vector<int32>> messages;
    bool valid = CSocketManager::CutMessages(in, messages);
    if (valid) {
        in.insert(in.end(), data + split, data + size);
        valid = CSocketManager::CutMessages(in, messages);
    }
    if (valid && in.size() >= 8 + CSocketManager::kMaxMessageBytes)
        std::abort();

    CReadingHandler handler;
    for (const std::vector<int32>& message : messages) {
        if (message.size() < 2 || static_cast<size_t>(message[1]) + 2 != message.size())
            std::abort();
        handler.OnMessage(1, message.data());
        std::vector<BYTE> wire;
        if (!CSocketManager::BuildMessage(message[0], message.data() + 2, static_cast<uint32>(message[1]) * 4, wire))
            continue;
        std::vector<std::vector<int32>> again;
        if (!CSocketManager::CutMessages(wire, again) || again.size() != 1 || again[0] != message || !wire.empty())
            std::abort();
    }
    return 0;
}
