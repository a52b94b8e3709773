/*
 * Converts camera keys between objects and flat records, and creates and copies them by kind. A
 * record is a 12-byte head followed by the kind's body, and both record copies and key-to-key
 * copies end in CopyKeyParts, which checks kind and size before it writes. GetBody ties an object
 * to its body block, and GetCameraKeyRecordSize gives the record size that incoming data is
 * measured against. Failures come back as false, null or a size of 0.
 */
#include "al/camera/CameraKeys.h"

#include <cstring>

// Keeps at most kCameraNameSize - 1 characters, so the name always ends in a zero. A null text
// gives an empty name, and the unused tail is zeroed, leaving no old bytes behind.
void CopyCameraName(char (&out)[kCameraNameSize], const char* text)
{
    std::memset(out, 0, sizeof(out));
    if (text == nullptr)
        return;
    const size_t length = strnlen(text, kCameraNameSize - 1);
    std::memcpy(out, text, length);
}

namespace {

// The one copy every key form goes through: type, time and the kind's block.
bool CopyKeyParts(int32 type, uint32 time, const void* body, uint32 bodyBytes, CCKEY& destination)
{
    uint32 destinationBytes = 0;
    void* target = destination.GetBody(destinationBytes);
    // Tested before the first write, so a refused copy leaves the destination as it was.
    if (target == nullptr || type != destination.Type || bodyBytes != destinationBytes)
        return false;
    destination.Time = time;
    std::memcpy(target, body, bodyBytes);
    return true;
}

// Four reserved bytes, then the type at offset 4 and the time at offset 8.
constexpr uint32 kRecordHeadBytes = 12;

} // namespace

// Gives the body block and its size, or null and 0 when Type no longer matches m_Class. Casting
// down by a wrong Type would reach into an object of another class.
void* CCKEY::GetBody(uint32& bytes)
{
    bytes = 0;
    if (Type != m_Class)
        return nullptr;
    switch (m_Class) {
    case CAMERAKEY_CAMERA:
        bytes = sizeof(SCameraKeyBody);
        return static_cast<SCameraKeyBody*>(static_cast<CCCAMERAKEY*>(this));
    case CAMERAKEY_TARGET:
        bytes = sizeof(STargetKeyBody);
        return static_cast<STargetKeyBody*>(static_cast<CCTARGETKEY*>(this));
    case CAMERAKEY_VARIABLE:
        bytes = sizeof(SVariableKeyBody);
        return static_cast<SVariableKeyBody*>(static_cast<CCVARIABLEKEY*>(this));
    default:
        bytes = 0;
        return nullptr;
    }
}

const void* CCKEY::GetBody(uint32& bytes) const
{
    // The cast is sound because the other overload changes nothing in the key.
    return const_cast<CCKEY*>(this)->GetBody(bytes);
}

uint32 CCKEY::GetKindSize(const CCKEY& key)
{
    return GetCameraKeyRecordSize(key.Type);
}

bool CCKEY::CopyKey(const CCKEY& source, CCKEY& destination)
{
    uint32 bytes = 0;
    const void* body = source.GetBody(bytes);
    return body != nullptr && CopyKeyParts(source.Type, source.Time, body, bytes, destination);
}

// The caller owns the new key; an unknown type gives null.
CCKEY* CCKEY::CreateOfType(int32 type)
{
    switch (type) {
    case CAMERAKEY_CAMERA:
        return new CCCAMERAKEY();
    case CAMERAKEY_TARGET:
        return new CCTARGETKEY();
    case CAMERAKEY_VARIABLE:
        return new CCVARIABLEKEY();
    default:
        return nullptr;
    }
}

CCKEY* CCKEY::CloneKey(const CCKEY& key)
{
    CCKEY* copy = CreateOfType(key.Type);
    if (copy != nullptr)
        CopyKey(key, *copy);
    return copy;
}

// The sizes include the head. A result of 0 means an unknown kind, which callers use as their
// test.
uint32 GetCameraKeyRecordSize(int32 type)
{
    switch (type) {
    case CAMERAKEY_CAMERA:
        return sizeof(SCameraKeyRecord);
    case CAMERAKEY_TARGET:
        return sizeof(STargetKeyRecord);
    case CAMERAKEY_VARIABLE:
        return sizeof(SVariableKeyRecord);
    default:
        return 0;
    }
}

uint32 GetCameraKeySize(const CCKEY& key)
{
    return GetCameraKeyRecordSize(key.Type);
}

namespace {

// Accepts a record longer than its kind needs. type and time may be written even when it returns
// false, so use them only after true.
bool ReadRecordHead(const void* record, uint32 bytes, int32& type, uint32& time)
{
    if (record == nullptr || bytes < kRecordHeadBytes)
        return false;
    const auto* data = static_cast<const uint8*>(record);
    std::memcpy(&type, data + 4, sizeof(type));
    std::memcpy(&time, data + 8, sizeof(time));
    const uint32 size = GetCameraKeyRecordSize(type);
    return size != 0 && bytes >= size;
}

} // namespace

bool CopyCameraKey(const void* record, uint32 bytes, CCKEY& key)
{
    int32 type = 0;
    uint32 time = 0;
    if (!ReadRecordHead(record, bytes, type, time))
        return false;
    return CopyKeyParts(type, time, static_cast<const uint8*>(record) + kRecordHeadBytes,
                        GetCameraKeyRecordSize(type) - kRecordHeadBytes, key);
}

CCKEY* CreateCameraKey(const void* record, uint32 bytes)
{
    int32 type = 0;
    uint32 time = 0;
    if (!ReadRecordHead(record, bytes, type, time))
        return nullptr;
    CCKEY* key = CCKEY::CreateOfType(type);
    // A key that could not be filled is deleted here, so the caller gets a complete key to own or
    // null.
    if (key != nullptr && !CopyCameraKey(record, bytes, *key)) {
        delete key;
        return nullptr;
    }
    return key;
}

// bytes is the room in the buffer, not the record's size. Bytes beyond the record are left
// untouched.
bool WriteCameraKeyRecord(const CCKEY& key, void* record, uint32 bytes)
{
    uint32 bodyBytes = 0;
    const void* body = key.GetBody(bodyBytes);
    if (body == nullptr || record == nullptr || bytes < kRecordHeadBytes + bodyBytes)
        return false;
    auto* data = static_cast<uint8*>(record);
    const uint32 reserved = 0;
    std::memcpy(data, &reserved, 4);
    std::memcpy(data + 4, &key.Type, 4);
    std::memcpy(data + 8, &key.Time, 4);
    std::memcpy(data + kRecordHeadBytes, body, bodyBytes);
    return true;
}
