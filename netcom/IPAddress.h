#pragma once
// An IPv4 address. The engine is the one part of the program that throws:
// a text that is not a plain dotted-decimal IPv4 address is an argument
// error, thrown as std::invalid_argument("no valid IPv4 address").

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

namespace ZQ::NetComEngine2 {

class CIPAddress {
public:
    CIPAddress() = default;
    // Host order: 127.0.0.1 is 0x7F000001.
    explicit CIPAddress(uint32 address) : m_Address(address) {}
    // Exactly four decimal numbers 0..255 joined by dots, no signs, spaces or
    // leading zeros; anything else throws std::invalid_argument.
    explicit CIPAddress(const char* text);

    uint32 GetAddress() const { return m_Address; }
    CZQString ToString() const;

    friend bool operator==(const CIPAddress& a, const CIPAddress& b) { return a.m_Address == b.m_Address; }

private:
    uint32 m_Address = 0;
};

} // namespace ZQ::NetComEngine2
