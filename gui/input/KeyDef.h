#pragma once
// One key, or up to three keys pressed together, with the character the
// press typed. The input engine makes one for every key press from the keys
// held at that moment.
//
// TODO: least form for the input engine and the GUI core: the keys are kept
// as the virtual keys the input engine saw, in ascending order. The scan-code
// form, the mouse-button codes, the key names, text parsing and Serialize come
// with the key definitions' own step.

#include "platform/PlatformTypes.h"

#include <vector>

class CTriggerEngine;

class CKeyDef
{
public:
    static constexpr int32 kMaxKeys = 3;

    CKeyDef() = default;
    // The first three of the given virtual keys, in ascending order.
    explicit CKeyDef(const std::vector<uint32>& virtualKeys);
    virtual ~CKeyDef() = default;
    CKeyDef(const CKeyDef&) = default;
    CKeyDef& operator=(const CKeyDef&) = default;

    void SetChar(uint16 character) { m_WChar = character; }
    uint16 GetChar() const { return m_WChar; }
    int32 GetKeyCount() const { return m_KeyCount; }
    // Virtual key n, 0 outside 0 .. count - 1.
    uint32 GetVirtualKey(int32 index) const;
    bool operator==(const CKeyDef& other) const;
    // Whether the mission script claims the GUI key code of the first key
    // (defined with the trigger engine, which keeps the claimed codes).
    static bool IsClaimedByTriggers(const CKeyDef& key, const CTriggerEngine* engine);

private:
    uint16 m_WChar = 0;
    uint32 m_VirtualKeys[kMaxKeys] = {0, 0, 0};
    int32 m_KeyCount = 0;
};
