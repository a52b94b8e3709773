#pragma once
// A shared buffer of coded values: a one-byte code, then the value in
// big-endian order; values go at either end and are read with a position.
#include "Modules/Core/Src/Generic/LinearBuffer.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "base/String.h"

namespace Ov {

namespace ValueCode {
enum : uint8 {
    EMPTY = 0,
    BYTE_BLOCK = 1,
    INT8 = 2,
    UINT8 = 3,
    INT16 = 4,
    UINT16 = 5,
    INT32 = 6,
    UINT32 = 7,
    INT64 = 8,
    UINT64 = 9,
    FLOAT = 10,
    DOUBLE = 11,
    BOOL = 12,
    STRING = 13,
    WIDE_STRING = 14,
};
}

// Placement 1 puts a value in front of the content; any other appends it.
constexpr int32 PLACE_FRONT = 1;
constexpr int32 PLACE_BACK = 0;

class ByteBuffer : public SharedPointable {
public:
    ByteBuffer();
    ByteBuffer(const void* bytes, uint32 count);
    ByteBuffer(const ByteBuffer& other);

    const uint8* getData() const { return m_buffer.getContent(); }
    uint32 getSize() const { return m_buffer.getSize(); }
    void clear() { m_buffer.reset(); }
    LinearBuffer& getBuffer() { return m_buffer; }
    const LinearBuffer& getBuffer() const { return m_buffer; }
    bool operator==(const ByteBuffer& other) const { return m_buffer == other.m_buffer; }

    void writeEmpty(int32 placement = PLACE_BACK);
    void writeByteBlock(const void* bytes, uint32 count, int32 placement = PLACE_BACK);
    void writeInt8(int8 value, int32 placement = PLACE_BACK);
    void writeUInt8(uint8 value, int32 placement = PLACE_BACK);
    void writeInt16(int16 value, int32 placement = PLACE_BACK);
    void writeUInt16(uint16 value, int32 placement = PLACE_BACK);
    void writeInt32(int32 value, int32 placement = PLACE_BACK);
    void writeUInt32(uint32 value, int32 placement = PLACE_BACK);
    void writeInt64(int64 value, int32 placement = PLACE_BACK);
    void writeUInt64(uint64 value, int32 placement = PLACE_BACK);
    void writeFloat(float value, int32 placement = PLACE_BACK);
    void writeDouble(double value, int32 placement = PLACE_BACK);
    void writeBool(bool value, int32 placement = PLACE_BACK);
    void writeString(const Pivra::PivraString& value, int32 placement = PLACE_BACK);
    void writeWideString(const Pivra::PivraWideString& value, int32 placement = PLACE_BACK);

    // Each succeeds only when the code matches and the whole payload is there;
    // without consume the read position is put back.
    bool readEmpty(bool consume);
    // Points into the buffer instead of copying.
    bool readByteBlock(const uint8*& bytes, uint32& count, bool consume);
    bool readInt8(int8& value, bool consume);
    bool readUInt8(uint8& value, bool consume);
    bool readInt16(int16& value, bool consume);
    bool readUInt16(uint16& value, bool consume);
    bool readInt32(int32& value, bool consume);
    bool readUInt32(uint32& value, bool consume);
    bool readInt64(int64& value, bool consume);
    bool readUInt64(uint64& value, bool consume);
    bool readFloat(float& value, bool consume);
    bool readDouble(double& value, bool consume);
    bool readBool(bool& value, bool consume);
    bool readString(Pivra::PivraString& value, bool consume);
    bool readWideString(Pivra::PivraWideString& value, bool consume);
    bool peekCode(uint8& code);

private:
    void writeCoded(uint8 code, const uint8* head, uint32 headCount, const void* body, uint32 bodyCount,
                    int32 placement);
    template <typename T>
    void writeNumber(uint8 code, T value, int32 placement);
    template <typename T>
    bool readNumber(uint8 code, T& value, bool consume);
    // Reads the code and the 4-byte length of a block or text.
    bool readLength(uint8 code, uint32& length);
    // A length-prefixed value handed to take (bytes, length), then skipped.
    template <typename Take>
    bool readSized(uint8 code, bool consume, Take&& take);

    LinearBuffer m_buffer;
};

} // namespace Ov
