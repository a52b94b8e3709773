/*
 * Parses dotted-decimal text into one host-order integer and prints it back. The constructor walks
 * the text once, part by part, and sets m_Address only after the whole text has passed.
 */
#include "netcom/IPAddress.h"

#include <stdexcept>

namespace ZQ::NetComEngine2 {

CIPAddress::CIPAddress(const char* text)
{
    if (!text)
        throw std::invalid_argument("no valid IPv4 address");
    uint32 address = 0;
    const char* p = text;
    for (int32 part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.')
                throw std::invalid_argument("no valid IPv4 address");
            ++p;
        }
        const char* start = p;
        uint32 value = 0;
        // Stopping after three digits keeps value at 999 or less; a fourth digit is caught by the
        // check below.
        while (*p >= '0' && *p <= '9' && p - start < 3) {
            value = value * 10 + static_cast<uint32>(*p - '0');
            ++p;
        }
        const long digits = p - start;
        // A leading zero would read as octal elsewhere; refuse the doubt.
        if (digits == 0 || value > 255 || (digits > 1 && *start == '0') || (*p >= '0' && *p <= '9'))
            throw std::invalid_argument("no valid IPv4 address");
        address = (address << 8) | value;
    }
    if (*p != '\0')
        throw std::invalid_argument("no valid IPv4 address");
    m_Address = address;
}

CZQString CIPAddress::ToString() const
{
    CZQString text;
    text.Format("%u.%u.%u.%u", (m_Address >> 24) & 0xFF, (m_Address >> 16) & 0xFF, (m_Address >> 8) & 0xFF,
                m_Address & 0xFF);
    return text;
}

} // namespace ZQ::NetComEngine2
