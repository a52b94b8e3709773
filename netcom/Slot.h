#pragma once
// A place in a network session: open until a human or a computer player
// takes it. A human slot is also held by a participant or not: the host's
// own slot is held from the start, a client's from its join; a participant
// that leaves a running game leaves its slot gone (its player stays in the
// world, nobody plays it).

#include "platform/PlatformTypes.h"

namespace ZQ::NetComEngine2 {

class CSlot {
public:
    enum ESlotType : int32 {
        SLOT_OPEN = 0,
        SLOT_HUMAN = 1,
        SLOT_COMPUTER = 2,
    };
    enum EHolder : int32 {
        HOLDER_NONE = 0,
        HOLDER_PRESENT = 1,
        HOLDER_GONE = 2,
    };

    CSlot() = default;
    explicit CSlot(ESlotType type, EHolder holder = HOLDER_NONE) : m_Type(type), m_Holder(holder) {}

    ESlotType GetType() const { return m_Type; }
    void SetType(ESlotType type) { m_Type = type; }
    EHolder GetHolder() const { return m_Holder; }
    void SetHolder(EHolder holder) { m_Holder = holder; }
    bool IsOpen() const { return m_Type == SLOT_OPEN; }
    // A human slot that a joining participant may take.
    bool IsFreeHuman() const { return m_Type == SLOT_HUMAN && m_Holder == HOLDER_NONE; }

    friend bool operator==(const CSlot& a, const CSlot& b) { return a.m_Type == b.m_Type && a.m_Holder == b.m_Holder; }

private:
    ESlotType m_Type = SLOT_OPEN;
    EHolder m_Holder = HOLDER_NONE;
};

} // namespace ZQ::NetComEngine2
