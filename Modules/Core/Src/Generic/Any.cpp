/*
 * Implements a tagged value whose kind decides which union member is live. All changes of kind go
 * through setType, which frees an owned string or buffer before the union is reused; setters,
 * assignment and deserialize build on it. Equality and the four ordering tests share compare for
 * numbers, which refuses values of different kinds instead of converting them. Coding delegates to
 * the ByteBuffer method of the matching kind, and decoding peeks at the leading code to choose the
 * kind before the value is read.
 */
#include "Modules/Core/Src/Generic/Any.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "base/MemoryInterface.h"

namespace Ov {

namespace {
const char* const s_sourceFile = "Modules/Core/Src/Generic/Any";
}

// The table is indexed by the Type numbers, so its order and the bound of 14 must change together
// with that enum.
const char* Any::typeName(uint32 type)
{
    static const char* const names[] = {"Empty", "Bool",   "Int8",  "Uint8",  "Int16",  "Uint16",    "Int32",
                                        "Uint32", "Int64", "Uint64", "Float", "Double", "String", "ByteBuffer"};
    if (type < 14)
        return names[type];
    OV_ASSERT_TEXT(false, "!\"Unknown type\"");
    return "";
}

// Only the string and buffer kinds own heap memory. The union is zeroed after the delete, so no
// stale pointer remains and a scalar kind chosen next starts at zero.
void Any::clear()
{
    if (m_type == TYPE_STRING)
        Pivra::PivraDelete(m_value.string);
    else if (m_type == TYPE_BYTE_BUFFER)
        Pivra::PivraDelete(m_value.buffer);
    m_value.u64 = 0;
    m_type = TYPE_EMPTY;
}

// Keeps the rule the rest of the class relies on: a string or buffer tag implies a non-null
// pointer. The tag is set only after the allocation succeeded; otherwise the value stays empty,
// which callers detect by checking m_type.
void Any::setType(uint32 type)
{
    // The same kind keeps its current value, which lets setString and setByteBuffer reuse the
    // object already allocated.
    if (type == m_type)
        return;
    clear();
    // This range test needs the scalar kinds to stay contiguous in the enum, from Bool to Double.
    if (type >= TYPE_BOOL && type <= TYPE_DOUBLE) {
        m_type = type;
    } else if (type == TYPE_STRING) {
        m_value.string = Pivra::PivraNewWith<Pivra::PivraWideString>(Pivra::GetDefaultAllocator());
        if (m_value.string)
            m_type = TYPE_STRING;
    } else if (type == TYPE_BYTE_BUFFER) {
        m_value.buffer = Pivra::PivraNewWith<ByteBuffer>(Pivra::GetDefaultAllocator());
        if (m_value.buffer)
            m_type = TYPE_BYTE_BUFFER;
    } else if (type != TYPE_EMPTY) {
        OV_ASSERT_TEXT(false, "false");
    }
}

// Getters demand the exact kind and leave out alone otherwise: getInt32 on a Uint32 value returns
// false, even for 5. Setters call setType before writing the member, because writing first would
// overwrite an owned pointer that clear still has to delete.
#define OV_ANY_SCALAR(Name, Type, Member, Tag)                                                                    \
    bool Any::get##Name(Type& out) const                                                                           \
    {                                                                                                              \
        if (m_type != Tag)                                                                                         \
            return false;                                                                                          \
        out = m_value.Member;                                                                                      \
        return true;                                                                                               \
    }                                                                                                              \
    void Any::set##Name(Type value)                                                                                \
    {                                                                                                              \
        setType(Tag);                                                                                              \
        m_value.Member = value;                                                                                    \
    }

OV_ANY_SCALAR(Bool, bool, b, TYPE_BOOL)
OV_ANY_SCALAR(Int8, int8, i8, TYPE_INT8)
OV_ANY_SCALAR(UInt8, uint8, u8, TYPE_UINT8)
OV_ANY_SCALAR(Int16, int16, i16, TYPE_INT16)
OV_ANY_SCALAR(UInt16, uint16, u16, TYPE_UINT16)
OV_ANY_SCALAR(Int32, int32, i32, TYPE_INT32)
OV_ANY_SCALAR(UInt32, uint32, u32, TYPE_UINT32)
OV_ANY_SCALAR(Int64, int64, i64, TYPE_INT64)
OV_ANY_SCALAR(UInt64, uint64, u64, TYPE_UINT64)
OV_ANY_SCALAR(Float, float, f, TYPE_FLOAT)
OV_ANY_SCALAR(Double, double, d, TYPE_DOUBLE)
#undef OV_ANY_SCALAR

bool Any::getString(Pivra::PivraWideString& out) const
{
    // The pointer needs no null check here, since the tag is set only for an allocated string.
    if (m_type != TYPE_STRING)
        return false;
    out = *m_value.string;
    return true;
}

// Copies the contents into the caller's buffer, so later changes to either side do not reach the
// other's ByteBuffer object.
bool Any::getByteBuffer(ByteBuffer& out) const
{
    if (m_type != TYPE_BYTE_BUFFER)
        return false;
    out.getBuffer() = m_value.buffer->getBuffer();
    return true;
}

void Any::setString(const Pivra::PivraWideString& value)
{
    setType(TYPE_STRING);
    // A failed allocation leaves the value empty, and the text is then dropped without a report to
    // the caller.
    if (m_type == TYPE_STRING)
        *m_value.string = value;
}

void Any::setByteBuffer(const ByteBuffer& value)
{
    setType(TYPE_BYTE_BUFFER);
    // Passing the buffer this value already owns is allowed: setType keeps it because the kind is
    // unchanged, and the copy onto itself is skipped.
    if (m_type == TYPE_BYTE_BUFFER && m_value.buffer != &value)
        m_value.buffer->getBuffer() = value.getBuffer();
}

// Goes through the setters, so strings and buffers are copied into objects of this value's own and
// the pointers are never shared. If such an allocation fails, the target ends up empty.
Any& Any::operator=(const Any& other)
{
    // Assigning a value to itself ends here, before any setter runs.
    if (this == &other)
        return *this;
    switch (other.m_type) {
    case TYPE_EMPTY: clear(); break;
    case TYPE_BOOL: setBool(other.m_value.b); break;
    case TYPE_INT8: setInt8(other.m_value.i8); break;
    case TYPE_UINT8: setUInt8(other.m_value.u8); break;
    case TYPE_INT16: setInt16(other.m_value.i16); break;
    case TYPE_UINT16: setUInt16(other.m_value.u16); break;
    case TYPE_INT32: setInt32(other.m_value.i32); break;
    case TYPE_UINT32: setUInt32(other.m_value.u32); break;
    case TYPE_INT64: setInt64(other.m_value.i64); break;
    case TYPE_UINT64: setUInt64(other.m_value.u64); break;
    case TYPE_FLOAT: setFloat(other.m_value.f); break;
    case TYPE_DOUBLE: setDouble(other.m_value.d); break;
    case TYPE_STRING: setString(*other.m_value.string); break;
    case TYPE_BYTE_BUFFER: setByteBuffer(*other.m_value.buffer); break;
    default: OV_ASSERT_TEXT(false, "false"); break;
    }
    return *this;
}

// Kinds must match before values are looked at, so Int32 5 and Int64 5 are unequal. Two empty
// values are equal. Bool, string and buffer are settled here because compare accepts numbers only.
bool Any::operator==(const Any& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case TYPE_EMPTY: return true;
    case TYPE_BOOL: return m_value.b == other.m_value.b;
    case TYPE_STRING: return m_value.string->Equals(*other.m_value.string);
    case TYPE_BYTE_BUFFER: return *m_value.buffer == *other.m_value.buffer;
    default: {
        int32 order = 0;
        // Both parts are needed: for a NaN, order is 0 although compare returns false, so a NaN is
        // unequal even to itself.
        return compare(other, order) && order == 0;
    }
    }
}

namespace {
// Uses only the less-than operator, so 0 means "neither is less", which for floating point also
// covers a NaN.
template <typename T>
int32 orderOf(T left, T right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}
} // namespace

bool Any::compare(const Any& other, int32& order) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case TYPE_INT8: order = orderOf(m_value.i8, other.m_value.i8); return true;
    case TYPE_UINT8: order = orderOf(m_value.u8, other.m_value.u8); return true;
    case TYPE_INT16: order = orderOf(m_value.i16, other.m_value.i16); return true;
    case TYPE_UINT16: order = orderOf(m_value.u16, other.m_value.u16); return true;
    case TYPE_INT32: order = orderOf(m_value.i32, other.m_value.i32); return true;
    case TYPE_UINT32: order = orderOf(m_value.u32, other.m_value.u32); return true;
    case TYPE_INT64: order = orderOf(m_value.i64, other.m_value.i64); return true;
    case TYPE_UINT64: order = orderOf(m_value.u64, other.m_value.u64); return true;
    // A NaN is neither less, greater nor equal.
    case TYPE_FLOAT:
        // orderOf gives 0 both for equal values and for a NaN, so equality is tested separately.
        // 1.0 against 2.0 gives -1 and true; a NaN against 2.0 gives 0 and false.
        order = m_value.f == other.m_value.f ? 0 : orderOf(m_value.f, other.m_value.f);
        return m_value.f == other.m_value.f || order != 0;
    case TYPE_DOUBLE:
        order = m_value.d == other.m_value.d ? 0 : orderOf(m_value.d, other.m_value.d);
        return m_value.d == other.m_value.d || order != 0;
    // Empty, bool, string and buffer values have no order here; asking for one asserts and returns
    // false.
    default: OV_ASSERT_TEXT(false, "false"); return false;
    }
}

// The four ordering tests return false whenever compare does, so a false result does not prove the
// opposite. With a NaN or with two different kinds, less and greaterOrEqual are both false.
bool Any::less(const Any& other) const
{
    int32 order = 0;
    return compare(other, order) && order < 0;
}

bool Any::greater(const Any& other) const
{
    int32 order = 0;
    return compare(other, order) && order > 0;
}

bool Any::lessOrEqual(const Any& other) const
{
    int32 order = 0;
    return compare(other, order) && order <= 0;
}

bool Any::greaterOrEqual(const Any& other) const
{
    int32 order = 0;
    return compare(other, order) && order >= 0;
}

// The kind is carried by the code that each write method puts before its payload, so the Type
// numbers themselves are not stored.
void Any::serialize(ByteBuffer& buffer) const
{
    switch (m_type) {
    case TYPE_EMPTY: buffer.writeEmpty(); break;
    case TYPE_BOOL: buffer.writeBool(m_value.b); break;
    case TYPE_INT8: buffer.writeInt8(m_value.i8); break;
    case TYPE_UINT8: buffer.writeUInt8(m_value.u8); break;
    case TYPE_INT16: buffer.writeInt16(m_value.i16); break;
    case TYPE_UINT16: buffer.writeUInt16(m_value.u16); break;
    case TYPE_INT32: buffer.writeInt32(m_value.i32); break;
    case TYPE_UINT32: buffer.writeUInt32(m_value.u32); break;
    case TYPE_INT64: buffer.writeInt64(m_value.i64); break;
    case TYPE_UINT64: buffer.writeUInt64(m_value.u64); break;
    case TYPE_FLOAT: buffer.writeFloat(m_value.f); break;
    case TYPE_DOUBLE: buffer.writeDouble(m_value.d); break;
    case TYPE_STRING: buffer.writeWideString(*m_value.string); break;
    case TYPE_BYTE_BUFFER: buffer.writeByteBlock(m_value.buffer->getData(), m_value.buffer->getSize()); break;
    default: OV_ASSERT_TEXT(false, "false"); break;
    }
}

// On failure the value may already have changed kind. The numeric cases call setType first, so a
// truncated Int32 leaves an Int32 holding 0, or the previous number if it was an Int32 before.
bool Any::deserialize(ByteBuffer& buffer)
{
    uint8 code = 0;
    // Only peeks, because the read method chosen below checks and consumes the code itself.
    if (!buffer.peekCode(code))
        return false;
    switch (code) {
    case ValueCode::EMPTY:
        clear();
        return buffer.readEmpty(true);
    case ValueCode::BYTE_BLOCK: {
        const uint8* bytes = nullptr;
        uint32 count = 0;
        // The block is read before the value is touched, so a damaged block leaves the old value
        // in place.
        if (!buffer.readByteBlock(bytes, count, true))
            return false;
        ByteBuffer copy(bytes, count);
        setByteBuffer(copy);
        // setByteBuffer returns nothing; a failed allocation shows only in the kind.
        return m_type == TYPE_BYTE_BUFFER;
    }
    case ValueCode::INT8: setType(TYPE_INT8); return buffer.readInt8(m_value.i8, true);
    case ValueCode::UINT8: setType(TYPE_UINT8); return buffer.readUInt8(m_value.u8, true);
    case ValueCode::INT16: setType(TYPE_INT16); return buffer.readInt16(m_value.i16, true);
    case ValueCode::UINT16: setType(TYPE_UINT16); return buffer.readUInt16(m_value.u16, true);
    case ValueCode::INT32: setType(TYPE_INT32); return buffer.readInt32(m_value.i32, true);
    case ValueCode::UINT32: setType(TYPE_UINT32); return buffer.readUInt32(m_value.u32, true);
    case ValueCode::INT64: setType(TYPE_INT64); return buffer.readInt64(m_value.i64, true);
    case ValueCode::UINT64: setType(TYPE_UINT64); return buffer.readUInt64(m_value.u64, true);
    case ValueCode::FLOAT: setType(TYPE_FLOAT); return buffer.readFloat(m_value.f, true);
    case ValueCode::DOUBLE: setType(TYPE_DOUBLE); return buffer.readDouble(m_value.d, true);
    case ValueCode::BOOL: setType(TYPE_BOOL); return buffer.readBool(m_value.b, true);
    // Narrow text is stored as the wide string kind, so serializing the value again writes a wide
    // string.
    case ValueCode::STRING: {
        Pivra::PivraString narrow;
        if (!buffer.readString(narrow, true))
            return false;
        // Every byte widened, a zero byte included.
        setType(TYPE_STRING);
        if (m_type != TYPE_STRING)
            return false;
        m_value.string->SetLength(narrow.GetLength());
        // The cast to uint8 stops sign extension where char is signed: byte 0xE9 becomes 0x00E9
        // and not 0xFFE9.
        for (uint32 i = 0; i < narrow.GetLength(); ++i)
            *m_value.string->At(i) = char16_t(uint8(narrow.Data()[i]));
        return true;
    }
    case ValueCode::WIDE_STRING:
        setType(TYPE_STRING);
        // readWideString assigns only on success, so a bad payload leaves the text that was there,
        // or an empty string if the kind has just changed.
        return m_type == TYPE_STRING && buffer.readWideString(*m_value.string, true);
    // An unknown code consumes nothing and leaves the value as it was.
    default:
        return false;
    }
}

} // namespace Ov
