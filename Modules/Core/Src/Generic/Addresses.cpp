/*
 * Holds address and identifier values as raw byte arrays and converts them to text and to coded
 * values in a ByteBuffer. IPv4 octets stay in network order in memory and are assembled into a
 * number only for formatting, parsing and coding, while the six-byte and twenty-byte values travel
 * as length-prefixed blocks. Each public deserialize reports its own failure through one shared
 * log helper. A failed read does not rewind the buffer, so the caller has to treat the rest of it
 * as out of step.
 */
#include "Modules/Core/Src/Generic/Addresses.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "base/Socket.h"

#include <cstring>

namespace Ov {

namespace {

// Each type logs under its own source name.
void logDeserializeError(const char* source, const char* function, int32 line, const char* message)
{
    if (Logger::getLevel() <= LOG_ERROR)
        Logger::log("Core", LOG_ERROR, source, function, line, message);
}

// A byte block of exactly count bytes, consumed whatever its length.
bool readExactBlock(ByteBuffer& buffer, uint8* out, uint32 count)
{
    // The size is compared before the copy, so a longer block cannot overrun out, and a rejected
    // one leaves out as it was.
    const uint8* bytes = nullptr;
    uint32 size = 0;
    if (!buffer.readByteBlock(bytes, size, true) || size != count)
        return false;
    std::memcpy(out, bytes, count);
    return true;
}

// The separator goes before each byte except the first, so six bytes give five separators; a null
// separator joins the digits directly.
Pivra::PivraString hexText(const uint8* bytes, uint32 count, const char* format, const char* separator)
{
    Pivra::PivraString text;
    for (uint32 i = 0; i < count; ++i) {
        if (i && separator)
            text.Append(separator);
        text.Append(formatString(format, bytes[i]));
    }
    return text;
}

} // namespace

IPv4Address::IPv4Address(uint32 networkOrder)
{
    std::memcpy(m_bytes, &networkOrder, 4);
}

IPv4Address::IPv4Address(const char* dotted)
{
    uint32 hostOrder = 0xFFFFFFFFu;
    // The fallback is assigned again here because a failed parse may already have written part of
    // a result into hostOrder.
    if (!dotted || !Pivra::ParseDottedAddress(dotted, hostOrder))
        hostOrder = 0xFFFFFFFFu;
    // The parsed number has the first octet in its top byte: 0x01020304 is shifted by 24, 16, 8
    // and 0 to store 1, 2, 3, 4.
    for (uint32 i = 0; i < 4; ++i)
        m_bytes[i] = uint8(hostOrder >> (24 - 8 * i));
}

uint32 IPv4Address::getNetworkOrder() const
{
    uint32 value = 0;
    std::memcpy(&value, m_bytes, 4);
    return value;
}

Pivra::PivraString IPv4Address::toString() const
{
    // Fifteen characters for the longest dotted text plus the terminator.
    char text[16];
    return Pivra::PivraString(Pivra::FormatDottedAddress(
        uint32(m_bytes[0]) << 24 | uint32(m_bytes[1]) << 16 | uint32(m_bytes[2]) << 8 | m_bytes[3], text));
}

bool IPv4Address::operator==(const IPv4Address& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, 4) == 0;
}

void IPv4Address::serialize(ByteBuffer& buffer) const
{
    // The casts come before the shifts because a promoted octet of 128 or more, shifted by 24,
    // would not fit a signed int.
    buffer.writeUInt32(uint32(m_bytes[0]) << 24 | uint32(m_bytes[1]) << 16 | uint32(m_bytes[2]) << 8 | m_bytes[3]);
}

// Does not log, so that Address::deserialize can call it and report a single error under its own
// name.
bool IPv4Address::read(ByteBuffer& buffer)
{
    uint32 value = 0;
    if (!buffer.readUInt32(value, true))
        return false;
    for (uint32 i = 0; i < 4; ++i)
        m_bytes[i] = uint8(value >> (24 - 8 * i));
    return true;
}

bool IPv4Address::deserialize(ByteBuffer& buffer)
{
    if (read(buffer))
        return true;
    logDeserializeError("Modules/Core/Src/Generic/IPv4Address", "Ov::IPv4Address::deserialize", __LINE__,
                        "Error deserializing IPv4Address.");
    return false;
}

Pivra::PivraString Address::toString() const
{
    return m_address.toString() + formatString(":%d", int32(m_port));
}

void Address::serialize(ByteBuffer& buffer) const
{
    m_address.serialize(buffer);
    buffer.writeUInt16(m_port);
}

bool Address::deserialize(ByteBuffer& buffer)
{
    // Address first, then port, as serialize wrote them. When only the port fails, m_address
    // already holds the new value while m_port keeps the old one.
    if (m_address.read(buffer) && buffer.readUInt16(m_port, true))
        return true;
    logDeserializeError("Modules/Core/Src/Generic/Address", "Ov::Address::deserialize", __LINE__,
                        "Error deserializing Address.");
    return false;
}

// Six readable bytes are required; a null pointer leaves the zeros of the member initialiser.
MACAddress::MACAddress(const uint8* bytes)
{
    if (bytes)
        std::memcpy(m_bytes, bytes, 6);
}

Pivra::PivraString MACAddress::toString() const
{
    return hexText(m_bytes, 6, "%02x", "-");
}

bool MACAddress::operator==(const MACAddress& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, 6) == 0;
}

void MACAddress::serialize(ByteBuffer& buffer) const
{
    buffer.writeByteBlock(m_bytes, 6);
}

bool MACAddress::deserialize(ByteBuffer& buffer)
{
    if (readExactBlock(buffer, m_bytes, 6))
        return true;
    logDeserializeError("Modules/Core/Src/Generic/MACAddress", "Ov::MACAddress::deserialize", __LINE__,
                        "Error deserializing MACAddress.");
    return false;
}

void OnlineID::set(const uint8* bytes, uint32 count)
{
    // A null pointer counts as zero bytes. With count 8, eight bytes are copied and the other
    // twelve stay zero; the clearing comes first so that no tail of an earlier, longer value
    // survives.
    const uint32 n = bytes ? (count < SIZE ? count : SIZE) : 0;
    std::memset(m_bytes, 0, SIZE);
    if (n)
        std::memcpy(m_bytes, bytes, n);
}

// Twenty zero bytes are the empty state, so an ID explicitly set to zeros cannot be told from one
// never set.
bool OnlineID::isEmpty() const
{
    for (uint8 byte : m_bytes)
        if (byte)
            return false;
    return true;
}

Pivra::PivraString OnlineID::toString() const
{
    return hexText(m_bytes, SIZE, "%02X", nullptr);
}

bool OnlineID::operator==(const OnlineID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, SIZE) == 0;
}

void OnlineID::serialize(ByteBuffer& buffer) const
{
    buffer.writeByteBlock(m_bytes, SIZE);
}

bool OnlineID::deserialize(ByteBuffer& buffer)
{
    if (readExactBlock(buffer, m_bytes, SIZE))
        return true;
    logDeserializeError("Modules/Core/Src/Generic/OnlineID", "Ov::OnlineID::deserialize", __LINE__,
                        "Error deserializing OnlineID.");
    return false;
}

// On false, name and port are untouched. Digits are read up to the first other character, so
// "host:80x" gives 80 and "host:" gives 0. The sum is kept in 16 bits and wraps: 70000 becomes
// 4464.
bool splitHostAndPort(const char* text, Pivra::PivraString& name, uint16& port)
{
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon)
        return false;
    name.Assign(text, int32(colon - text));
    uint16 value = 0;
    for (const char* p = colon + 1; *p >= '0' && *p <= '9'; ++p)
        value = uint16(value * 10 + uint16(*p - '0'));
    port = value;
    return true;
}

} // namespace Ov
