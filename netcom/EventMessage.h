#pragma once
// One event of the lock-step engine: a command id with its integer
// arguments. Events are plain values (copied into bundles, queues and
// deferred lists); the engine stamps the slot an event came from, so a
// receiver can trust the sender without reading it from the payload.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

namespace ZQ::NetComEngine2 {

class CEventMessage {
public:
    // The sender slot of an event that has not gone through the engine yet.
    static constexpr int32 kNoSlot = -1;

    CEventMessage() = default;
    CEventMessage(int32 id, const std::vector<int32>& data) : m_Id(id), m_Data(data) {}
    CEventMessage(int32 id, std::vector<int32>&& data) : m_Id(id), m_Data(std::move(data)) {}

    int32 GetId() const { return m_Id; }
    const std::vector<int32>& GetData() const { return m_Data; }
    std::vector<int32>& GetData() { return m_Data; }

    int32 GetSenderSlot() const { return m_SenderSlot; }
    void SetSenderSlot(int32 slot) { m_SenderSlot = slot; }

    // The command record: id, argument count, arguments.
    std::vector<int32> Serialize() const;
    // Reads a command record of size integers; false when the count does not
    // match what is there.
    bool FromRecord(const int32* record, size_t size);

    // Payload writer: length in characters, then one integer per character
    // (the 16-bit code, zero-extended).
    static void WriteWideString(std::vector<int32>& out, const CZQStringW& text);
    // Payload reader at pos; false (pos unchanged) when the length is negative
    // or beyond the integers left, or a character is no 16-bit code.
    static bool ReadWideString(const std::vector<int32>& in, size_t& pos, CZQStringW& text);

    friend bool operator==(const CEventMessage& a, const CEventMessage& b)
    {
        return a.m_Id == b.m_Id && a.m_Data == b.m_Data && a.m_SenderSlot == b.m_SenderSlot;
    }

private:
    int32 m_Id = 0;
    std::vector<int32> m_Data;
    int32 m_SenderSlot = kNoSlot;
};

// Prints events as text for the network log.
class CEventMessageFormatter {
public:
    virtual ~CEventMessageFormatter() = default;
    virtual CZQString Format(const CEventMessage& message) const;
};

} // namespace ZQ::NetComEngine2
