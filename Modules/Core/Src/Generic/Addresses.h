#pragma once
// The network values the Core and its tasks exchange, with their log texts
// and codings in byte buffers.
#include "Modules/Core/Src/Generic/ByteBuffer.h"
#include "base/String.h"

namespace Ov {

class IPv4Address {
public:
    IPv4Address() = default;
    // The value as it lies in memory in network order.
    explicit IPv4Address(uint32 networkOrder);
    // A text that is no address gives 255.255.255.255.
    explicit IPv4Address(const char* dotted);
    IPv4Address(uint8 a, uint8 b, uint8 c, uint8 d) : m_bytes{a, b, c, d} {}

    const uint8* getBytes() const { return m_bytes; }
    uint32 getNetworkOrder() const;
    Pivra::PivraString toString() const;
    bool operator==(const IPv4Address& other) const;
    void serialize(ByteBuffer& buffer) const;
    bool deserialize(ByteBuffer& buffer);

private:
    bool read(ByteBuffer& buffer);
    friend class Address;
    uint8 m_bytes[4] = {};
};

class Address {
public:
    Address() = default;
    Address(const IPv4Address& address, uint16 port) : m_address(address), m_port(port) {}

    const IPv4Address& getAddress() const { return m_address; }
    void setAddress(const IPv4Address& address) { m_address = address; }
    uint16 getPort() const { return m_port; }
    void setPort(uint16 port) { m_port = port; }
    Pivra::PivraString toString() const;
    bool operator==(const Address& other) const { return m_address == other.m_address && m_port == other.m_port; }
    void serialize(ByteBuffer& buffer) const;
    bool deserialize(ByteBuffer& buffer);

private:
    IPv4Address m_address;
    uint16 m_port = 0;
};

class MACAddress {
public:
    MACAddress() = default;
    explicit MACAddress(const uint8* bytes);
    const uint8* getBytes() const { return m_bytes; }
    Pivra::PivraString toString() const;
    bool operator==(const MACAddress& other) const;
    void serialize(ByteBuffer& buffer) const;
    bool deserialize(ByteBuffer& buffer);

private:
    uint8 m_bytes[6] = {};
};

class OnlineID {
public:
    static constexpr uint32 SIZE = 20;
    OnlineID() = default;
    // Copies at most 20 bytes and zero-fills the rest.
    void set(const uint8* bytes, uint32 count);
    const uint8* getBytes() const { return m_bytes; }
    bool isEmpty() const;
    Pivra::PivraString toString() const;
    bool operator==(const OnlineID& other) const;
    void serialize(ByteBuffer& buffer) const;
    bool deserialize(ByteBuffer& buffer);

private:
    uint8 m_bytes[SIZE] = {};
};

// "name:port" split at the first colon; false without a colon.
bool splitHostAndPort(const char* text, Pivra::PivraString& name, uint16& port);

} // namespace Ov
