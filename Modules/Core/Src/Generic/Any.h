/*
 * Declares a tagged union that stores numbers in place and holds strings and byte buffers through
 * owned pointers. The tag and the union are private and change together through the setters, so a
 * reader asks for the kind or tries the getter of one kind and checks its result. Copying
 * duplicates the owned object, and destruction releases it through clear.
 */
#pragma once
// The online client's variant value: one of fourteen kinds, compared,
// ordered and coded into byte buffers.
#include "Modules/Core/Src/Generic/ByteBuffer.h"
#include "base/String.h"

namespace Ov {

class Any {
public:
    // The numbers index the name table in typeName, and setType tests the range from Bool to
    // Double, so a new kind cannot simply be inserted in the middle.
    enum Type : uint32 {
        TYPE_EMPTY = 0,
        TYPE_BOOL = 1,
        TYPE_INT8 = 2,
        TYPE_UINT8 = 3,
        TYPE_INT16 = 4,
        TYPE_UINT16 = 5,
        TYPE_INT32 = 6,
        TYPE_UINT32 = 7,
        TYPE_INT64 = 8,
        TYPE_UINT64 = 9,
        TYPE_FLOAT = 10,
        TYPE_DOUBLE = 11,
        TYPE_STRING = 12,
        TYPE_BYTE_BUFFER = 13,
    };

    Any() = default;
    explicit Any(bool value) { setBool(value); }
    explicit Any(int8 value) { setInt8(value); }
    explicit Any(uint8 value) { setUInt8(value); }
    explicit Any(int16 value) { setInt16(value); }
    explicit Any(uint16 value) { setUInt16(value); }
    explicit Any(int32 value) { setInt32(value); }
    explicit Any(uint32 value) { setUInt32(value); }
    explicit Any(int64 value) { setInt64(value); }
    explicit Any(uint64 value) { setUInt64(value); }
    explicit Any(float value) { setFloat(value); }
    explicit Any(double value) { setDouble(value); }
    explicit Any(const Pivra::PivraWideString& value) { setString(value); }
    explicit Any(const ByteBuffer& value) { setByteBuffer(value); }
    // The member initialisers run before this body, so the assignment starts from a proper empty
    // value and setType has nothing to free.
    Any(const Any& other) { *this = other; }
    Any& operator=(const Any& other);
    ~Any() { clear(); }

    uint32 getType() const { return m_type; }
    static const char* typeName(uint32 type);

    // The getters convert nothing; they return false and leave out unchanged unless the value has
    // exactly their kind.
    bool getBool(bool& out) const;
    bool getInt8(int8& out) const;
    bool getUInt8(uint8& out) const;
    bool getInt16(int16& out) const;
    bool getUInt16(uint16& out) const;
    bool getInt32(int32& out) const;
    bool getUInt32(uint32& out) const;
    bool getInt64(int64& out) const;
    bool getUInt64(uint64& out) const;
    bool getFloat(float& out) const;
    bool getDouble(double& out) const;
    bool getString(Pivra::PivraWideString& out) const;
    bool getByteBuffer(ByteBuffer& out) const;

    void clear();
    void setType(uint32 type);
    void setBool(bool value);
    void setInt8(int8 value);
    void setUInt8(uint8 value);
    void setInt16(int16 value);
    void setUInt16(uint16 value);
    void setInt32(int32 value);
    void setUInt32(uint32 value);
    void setInt64(int64 value);
    void setUInt64(uint64 value);
    void setFloat(float value);
    void setDouble(double value);
    void setString(const Pivra::PivraWideString& value);
    void setByteBuffer(const ByteBuffer& value);

    bool operator==(const Any& other) const;
    bool operator!=(const Any& other) const { return !(*this == other); }
    // These order numbers of one kind only. They are not negations of each other: all four are
    // false for different kinds or a NaN.
    bool less(const Any& other) const;
    bool greater(const Any& other) const;
    bool lessOrEqual(const Any& other) const;
    bool greaterOrEqual(const Any& other) const;

    void serialize(ByteBuffer& buffer) const;
    bool deserialize(ByteBuffer& buffer);

private:
    // -1, 0 or 1 for two values of the same numeric kind; false when they can not be ordered.
    bool compare(const Any& other, int32& order) const;

    // Only the member named by m_type may be read. The two pointers are owned by the enclosing
    // value, which must delete them before another member is written.
    union Value {
        bool b;
        int8 i8;
        uint8 u8;
        int16 i16;
        uint16 u16;
        int32 i32;
        uint32 u32;
        int64 i64;
        uint64 u64;
        float f;
        double d;
        Pivra::PivraWideString* string;
        ByteBuffer* buffer;
    } m_value{.u64 = 0};
    uint32 m_type = TYPE_EMPTY;
};

} // namespace Ov
