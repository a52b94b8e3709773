/*
 * Writes and reads self-describing values: a one-byte code, then a fixed-size number or a
 * four-byte length with its payload. Writers funnel into writeCoded, which can place a value at
 * either end of the underlying buffer; readers funnel into readNumber and readSized, which check
 * the code against the one expected. Numbers and lengths have their high byte first, while wide
 * text has the low byte of each unit first. Reads share one offset in m_buffer, which moves on
 * when consume is set, even after a failure, and is put back otherwise.
 */
#include "Modules/Core/Src/Generic/ByteBuffer.h"

#include "Modules/Core/Src/Generic/Logger.h"

#include <cstring>
#include <type_traits>

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/ByteBuffer";

// Copies the object's bits into an integer, so floats and doubles take the same path as whole
// numbers. The shifts then emit the highest byte first: the uint16 0x1234 uses shifts 8 and 0 and
// gives 12 34.
template <typename T>
void toBigEndian(T value, uint8* out)
{
    uint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (uint32 i = 0; i < sizeof(T); ++i)
        out[i] = uint8(bits >> (8 * (sizeof(T) - 1 - i)));
}

// Collects the bytes from the highest down, so 12 34 becomes 0x12 and then 0x1234, and copies the
// bits back into T without a numeric conversion.
template <typename T>
T fromBigEndian(const uint8* in)
{
    uint64 bits = 0;
    for (uint32 i = 0; i < sizeof(T); ++i)
        bits = (bits << 8) | in[i];
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

} // namespace

ByteBuffer::ByteBuffer() : m_buffer(2048, 1.5f) {}

ByteBuffer::ByteBuffer(const void* bytes, uint32 count) : m_buffer(2048, 1.5f)
{
    m_buffer.write(bytes, count, false);
}

// The SharedPointable base is default-constructed and not copied, so the new object takes over
// none of the other's base state.
ByteBuffer::ByteBuffer(const ByteBuffer& other) : SharedPointable(), m_buffer(other.m_buffer) {}

// Both placements produce the same byte order. A string "hi" is its code, then 00 00 00 02, then
// 68 69; since each front write lands before the last one, that branch has to go backwards.
void ByteBuffer::writeCoded(uint8 code, const uint8* head, uint32 headCount, const void* body, uint32 bodyCount,
                            int32 placement)
{
    if (placement == PLACE_FRONT) {
        // Payload first, then the code before it, so the value reads in order.
        m_buffer.write(body, bodyCount, true);
        m_buffer.write(head, headCount, true);
        m_buffer.write(&code, 1, true);
    } else {
        m_buffer.write(&code, 1, false);
        m_buffer.write(head, headCount, false);
        m_buffer.write(body, bodyCount, false);
    }
}

template <typename T>
void ByteBuffer::writeNumber(uint8 code, T value, int32 placement)
{
    uint8 bytes[sizeof(T)];
    toBigEndian(value, bytes);
    // A number has no separate body; its size follows from the code, so no length is written.
    writeCoded(code, bytes, sizeof(T), nullptr, 0, placement);
}

void ByteBuffer::writeEmpty(int32 placement)
{
    writeCoded(ValueCode::EMPTY, nullptr, 0, nullptr, 0, placement);
}

void ByteBuffer::writeByteBlock(const void* bytes, uint32 count, int32 placement)
{
    // A null pointer with a nonzero count asserts, and where execution continues an empty block is
    // written, so the length never promises bytes that do not follow.
    if (!bytes && count != 0) {
        OV_ASSERT_TEXT(false, "size == 0");
        count = 0;
    }
    uint8 length[4];
    toBigEndian(count, length);
    writeCoded(ValueCode::BYTE_BLOCK, length, 4, bytes, count, placement);
}

void ByteBuffer::writeInt8(int8 value, int32 placement) { writeNumber(ValueCode::INT8, value, placement); }
void ByteBuffer::writeUInt8(uint8 value, int32 placement) { writeNumber(ValueCode::UINT8, value, placement); }
void ByteBuffer::writeInt16(int16 value, int32 placement) { writeNumber(ValueCode::INT16, value, placement); }
void ByteBuffer::writeUInt16(uint16 value, int32 placement) { writeNumber(ValueCode::UINT16, value, placement); }
void ByteBuffer::writeInt32(int32 value, int32 placement) { writeNumber(ValueCode::INT32, value, placement); }
void ByteBuffer::writeUInt32(uint32 value, int32 placement) { writeNumber(ValueCode::UINT32, value, placement); }
void ByteBuffer::writeInt64(int64 value, int32 placement) { writeNumber(ValueCode::INT64, value, placement); }
void ByteBuffer::writeUInt64(uint64 value, int32 placement) { writeNumber(ValueCode::UINT64, value, placement); }
void ByteBuffer::writeFloat(float value, int32 placement) { writeNumber(ValueCode::FLOAT, value, placement); }
void ByteBuffer::writeDouble(double value, int32 placement) { writeNumber(ValueCode::DOUBLE, value, placement); }

void ByteBuffer::writeBool(bool value, int32 placement)
{
    // Stored as a single byte, 1 or 0, because the size of bool is left to the compiler.
    writeNumber(ValueCode::BOOL, uint8(value ? 1 : 0), placement);
}

void ByteBuffer::writeString(const Pivra::PivraString& value, int32 placement)
{
    const uint32 count = value.GetLength();
    uint8 length[4];
    toBigEndian(count, length);
    writeCoded(ValueCode::STRING, length, 4, value.Data(), count, placement);
}

// The stored length counts bytes, not code units: three units give a length of 6. The unit 0x20AC
// is written as AC 20, although the length before it has its high byte first.
void ByteBuffer::writeWideString(const Pivra::PivraWideString& value, int32 placement)
{
    const uint32 units = value.GetLength();
    Pivra::PivraString bytes;
    bytes.SetLength(units * 2);
    for (uint32 i = 0; i < units; ++i) {
        // Low byte first, whatever the machine's order.
        *bytes.At(2 * i) = char(value.Data()[i] & 0xFF);
        *bytes.At(2 * i + 1) = char(value.Data()[i] >> 8);
    }
    uint8 length[4];
    toBigEndian(units * 2, length);
    writeCoded(ValueCode::WIDE_STRING, length, 4, bytes.Data(), units * 2, placement);
}

// Reads the code and then the payload even if the code is wrong, so a consuming read of the wrong
// kind still moves past up to 1 + sizeof(T) bytes. To try several kinds, pass consume as false or
// call peekCode first. The value is assigned only on success.
template <typename T>
bool ByteBuffer::readNumber(uint8 code, T& value, bool consume)
{
    const uint32 start = m_buffer.getReadOffset();
    uint8 found = 0;
    uint8 bytes[sizeof(T)];
    bool ok = m_buffer.read(&found, 1, true) == 1;
    // A short payload fails instead of converting bytes that are not there.
    ok = m_buffer.read(bytes, sizeof(T), true) == sizeof(T) && ok && found == code;
    if (ok)
        value = fromBigEndian<T>(bytes);
    if (!consume)
        m_buffer.setReadOffset(start);
    return ok;
}

bool ByteBuffer::readEmpty(bool consume)
{
    // The offset is remembered because the read itself always advances; a plain look is made by
    // restoring it.
    const uint32 start = m_buffer.getReadOffset();
    uint8 found = 0xFF;
    const bool ok = m_buffer.read(&found, 1, true) == 1 && found == ValueCode::EMPTY;
    if (!consume)
        m_buffer.setReadOffset(start);
    return ok;
}

bool ByteBuffer::readInt8(int8& value, bool consume) { return readNumber(ValueCode::INT8, value, consume); }
bool ByteBuffer::readUInt8(uint8& value, bool consume) { return readNumber(ValueCode::UINT8, value, consume); }
bool ByteBuffer::readInt16(int16& value, bool consume) { return readNumber(ValueCode::INT16, value, consume); }
bool ByteBuffer::readUInt16(uint16& value, bool consume) { return readNumber(ValueCode::UINT16, value, consume); }
bool ByteBuffer::readInt32(int32& value, bool consume) { return readNumber(ValueCode::INT32, value, consume); }
bool ByteBuffer::readUInt32(uint32& value, bool consume) { return readNumber(ValueCode::UINT32, value, consume); }
bool ByteBuffer::readInt64(int64& value, bool consume) { return readNumber(ValueCode::INT64, value, consume); }
bool ByteBuffer::readUInt64(uint64& value, bool consume) { return readNumber(ValueCode::UINT64, value, consume); }
bool ByteBuffer::readFloat(float& value, bool consume) { return readNumber(ValueCode::FLOAT, value, consume); }
bool ByteBuffer::readDouble(double& value, bool consume) { return readNumber(ValueCode::DOUBLE, value, consume); }

// Any nonzero byte counts as true, and value keeps its old content on failure.
bool ByteBuffer::readBool(bool& value, bool consume)
{
    uint8 byte = 0;
    if (!readNumber(ValueCode::BOOL, byte, consume))
        return false;
    value = byte != 0;
    return true;
}

// Always consumes, since readSized restores the offset when needed. The length is checked against
// the bytes left, so a damaged length is refused before a payload is touched or memory is sized by
// it.
bool ByteBuffer::readLength(uint8 code, uint32& length)
{
    uint32 value = 0;
    if (!readNumber(code, value, true))
        return false;
    length = value;
    return length <= m_buffer.getRemaining();
}

// Shared frame of the length-prefixed reads. The take callback sees the payload before the offset
// passes it and may still refuse it. If it does so on a consuming read, the offset stays behind
// the length, at the start of the payload.
template <typename Take>
bool ByteBuffer::readSized(uint8 code, bool consume, Take&& take)
{
    const uint32 start = m_buffer.getReadOffset();
    uint32 length = 0;
    const bool ok = readLength(code, length) && take(m_buffer.getReadPointer(), length);
    if (ok)
        m_buffer.skip(length);
    if (!consume)
        m_buffer.setReadOffset(start);
    return ok;
}

// Hands out the read pointer itself and copies nothing, so the caller should copy the bytes before
// the buffer is changed or destroyed. On failure bytes and count keep their values.
bool ByteBuffer::readByteBlock(const uint8*& bytes, uint32& count, bool consume)
{
    return readSized(ValueCode::BYTE_BLOCK, consume, [&](const uint8* data, uint32 length) {
        bytes = data;
        count = length;
        return true;
    });
}

// The length decides where the text ends, so a zero byte inside the payload does not cut it short.
bool ByteBuffer::readString(Pivra::PivraString& value, bool consume)
{
    return readSized(ValueCode::STRING, consume, [&](const uint8* data, uint32 length) {
        value.Assign(reinterpret_cast<const char*>(data), int32(length));
        return true;
    });
}

bool ByteBuffer::readWideString(Pivra::PivraWideString& value, bool consume)
{
    return readSized(ValueCode::WIDE_STRING, consume, [&](const uint8* data, uint32 length) {
        // An odd byte count is no sequence of code units.
        if (length % 2 != 0)
            return false;
        // Only reached with an even length, so a refused payload leaves value unchanged. The bytes
        // AC 20 join to 0x20AC.
        value.SetLength(length / 2);
        for (uint32 i = 0; i < length / 2; ++i)
            *value.At(i) = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
        return true;
    });
}

// Leaves the offset in place, so the typed read that follows still finds the code; false when no
// byte is left.
bool ByteBuffer::peekCode(uint8& code)
{
    return m_buffer.read(&code, 1, false) == 1;
}

} // namespace Ov
