#pragma once
// A place in a network session: open until a human or a computer player
// takes it.

#include "platform/PlatformTypes.h"

namespace ZQ::NetComEngine2 {

class CSlot {
public:
    enum ESlotType : int32 {
        SLOT_OPEN = 0,
        SLOT_HUMAN = 1,
        SLOT_COMPUTER = 2,
    };

    CSlot() = default;
    explicit CSlot(ESlotType type) : m_Type(type) {}

    ESlotType GetType() const { return m_Type; }
    void SetType(ESlotType type) { m_Type = type; }
    bool IsOpen() const { return m_Type == SLOT_OPEN; }

private:
    ESlotType m_Type = SLOT_OPEN;
};

} // namespace ZQ::NetComEngine2
