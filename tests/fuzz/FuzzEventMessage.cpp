// libFuzzer target: network event messages as they come off the wire: frames
// of the integer coding, each read as a command record, and the payloads the
// game decodes (lobby descriptions, synchronisation traces, wide texts).
// Whatever reads must write back to the same integers and read again alike.

#include "netcom/EventMessage.h"
#include "netcom/NetPayloads.h"
#include "netcom/VarIntCoding.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace ZQ::NetComEngine2;

namespace
{

template <class TRecord>
void CheckPayload(const std::vector<int32>& payload)
{
    TRecord record;
    if (!record.Decode(payload))
        return;
    (void)record.ToText();
    const std::vector<int32> coded = record.Encode();
    TRecord again;
    if (coded != payload || !again.Decode(coded) || again.Encode() != coded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    std::vector<int32> record;
    CEventMessageFormatter formatter;
    while (pos < size && DecodeFrame(data, size, pos, record)) {
        CEventMessage message;
        if (!message.FromRecord(record.data(), record.size()))
            continue;
        (void)formatter.Format(message);
        const std::vector<int32> written = message.Serialize();
        CEventMessage again;
        if (written != record || !again.FromRecord(written.data(), written.size()) || !(again == message))
            std::abort();
        const std::vector<int32>& payload = message.GetData();
        CheckPayload<CLobbySlotRecord>(payload);
        CheckPayload<CSyncTraceRecord>(payload);
        size_t at = 0;
        CZQStringW text;
        while (CEventMessage::ReadWideString(payload, at, text)) {
            std::vector<int32> coded;
            CEventMessage::WriteWideString(coded, text);
            size_t back = 0;
            CZQStringW read;
            if (!CEventMessage::ReadWideString(coded, back, read) || back != coded.size() || !(read == text))
                std::abort();
        }
    }
    return 0;
}
