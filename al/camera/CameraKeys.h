#pragma once
// Keys of a camera flight and the points the path build makes of them.
//
// The editor tool sends keys as flat records (a reserved word, then the
// key's members, little-endian, no padding); each key kind keeps everything
// after Type and Time in one plain block laid out like its record, so key
// onto key and record onto key are the same copy.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <cstdint>

class CInOut;

// Names of sequences, look-at objects and variables: 19 characters and a NUL.
constexpr int32 kCameraNameSize = 20;
// Copies at most 19 characters and always terminates.
void CopyCameraName(char (&out)[kCameraNameSize], const char* text);

enum ECameraKeyType : int32 { CAMERAKEY_CAMERA = 0, CAMERAKEY_TARGET = 1, CAMERAKEY_VARIABLE = 2, CAMERAKEY_KINDS = 3 };

struct SCameraKeyBody
{
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float InTangent[3] = {0.0f, 0.0f, 0.0f};
    float OutTangent[3] = {0.0f, 0.0f, 0.0f};
    float PathLength = 0.0f;
    float Roll = 0.0f;
    float RollIn = 0.0f;
    float RollOut = 0.0f;
    float Fov = 0.36f;
    float FovIn = 0.0f;
    float FovOut = 0.0f;
    int32 EaseIn = 1;
    int32 EaseOut = 1;
};

struct STargetKeyBody
{
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float InTangent[3] = {0.0f, 0.0f, 0.0f};
    float OutTangent[3] = {0.0f, 0.0f, 0.0f};
    float PathLength = 0.0f;
    char LookAt[kCameraNameSize] = {};
    uint32 LookAtFadeInTime = 0;
    uint32 LookAtFadeOutTime = 0;
    int32 EaseIn = 1;
    int32 EaseOut = 1;
};

struct SVariableKeyBody
{
    char Variable[kCameraNameSize] = {};
    int32 Value = 0;
};

// The records as the editor channel carries them.
template <typename Body>
struct SCameraKeyRecordOf
{
    uint32 Reserved;
    int32 Type;
    uint32 Time;
    Body Data;
};
using SCameraKeyRecord = SCameraKeyRecordOf<SCameraKeyBody>;
using STargetKeyRecord = SCameraKeyRecordOf<STargetKeyBody>;
using SVariableKeyRecord = SCameraKeyRecordOf<SVariableKeyBody>;

static_assert(sizeof(SCameraKeyRecord) == 84 && sizeof(STargetKeyRecord) == 88 && sizeof(SVariableKeyRecord) == 36);
static_assert(offsetof(SCameraKeyRecord, Type) == 4 && offsetof(SCameraKeyRecord, Time) == 8);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, InTangent) == 24);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, OutTangent) == 36);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, PathLength) == 48);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, Roll) == 52);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, Fov) == 64);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, EaseIn) == 76);
static_assert(offsetof(SCameraKeyRecord, Data) + offsetof(SCameraKeyBody, EaseOut) == 80);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, PathLength) == 48);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, LookAt) == 52);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, LookAtFadeInTime) == 72);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, LookAtFadeOutTime) == 76);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, EaseIn) == 80);
static_assert(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, EaseOut) == 84);
static_assert(offsetof(SVariableKeyRecord, Data) + offsetof(SVariableKeyBody, Variable) == 12);
static_assert(offsetof(SVariableKeyRecord, Data) + offsetof(SVariableKeyBody, Value) == 32);

class CCKEY
{
public:
    virtual ~CCKEY() = default;
    // Reads or writes the key's members by name; always true. A member the
    // file lacks keeps its value.
    virtual bool Serialize(CInOut& archive);

    // Bytes of the key kind's record, 0 for a type that is no key.
    static uint32 GetKindSize(const CCKEY& key);
    // Source onto destination, type and time included; false (nothing
    // changed) when the types differ or are no key.
    static bool CopyKey(const CCKEY& source, CCKEY& destination);
    // A new key of the same kind holding a copy; null for a type that is no key.
    static CCKEY* CloneKey(const CCKEY& key);
    // A new key of the type with its defaults; null for a type that is no key.
    static CCKEY* CreateOfType(int32 type);

    // The kind's block after Type and Time, with its size; null for no key
    // (also when Type was set to another kind than the key's class).
    void* GetBody(uint32& bytes);
    const void* GetBody(uint32& bytes) const;

    int32 Type = 0;
    uint32 Time = 0;

protected:
    explicit CCKEY(int32 type) : Type(type), m_Class(type) {}
    CCKEY(const CCKEY&) = default;
    CCKEY& operator=(const CCKEY&) = default;

private:
    // The class the key was made as; Type is public and may be set to
    // anything, the block is only reached through the class.
    int32 m_Class;
};

class CCCAMERAKEY : public CCKEY, public SCameraKeyBody
{
public:
    CCCAMERAKEY() : CCKEY(CAMERAKEY_CAMERA) {}
    bool Serialize(CInOut& archive) override;
};

class CCTARGETKEY : public CCKEY, public STargetKeyBody
{
public:
    CCTARGETKEY() : CCKEY(CAMERAKEY_TARGET) {}
    bool Serialize(CInOut& archive) override;
};

class CCVARIABLEKEY : public CCKEY, public SVariableKeyBody
{
public:
    CCVARIABLEKEY() : CCKEY(CAMERAKEY_VARIABLE) {}
    bool Serialize(CInOut& archive) override;
};

// Record forms for the editor channel: the record's Type at byte 4 decides;
// the reserved first word is never read.
uint32 GetCameraKeySize(const CCKEY& key);
// Bytes a record of the type needs, 0 for no key.
uint32 GetCameraKeyRecordSize(int32 type);
// A new key from a record of at least its kind's size; null otherwise.
CCKEY* CreateCameraKey(const void* record, uint32 bytes);
// Record onto key of the same type; false (nothing changed) otherwise or
// when the record is shorter than its kind's size.
bool CopyCameraKey(const void* record, uint32 bytes, CCKEY& key);
// The key as its record (the reserved word 0); false for no key.
bool WriteCameraKeyRecord(const CCKEY& key, void* record, uint32 bytes);

// Points of a built path.
struct CCSPLINEPOINT
{
    int32 Time = 0;
    float PathLength = 0.0f;
    float Position[3] = {0.0f, 0.0f, 0.0f};
};

struct CCCAMERASPLINEPOINT : CCSPLINEPOINT
{
    float Roll = 0.0f;
    float Fov = 0.36f;
};

struct CCTARGETSPLINEPOINT : CCSPLINEPOINT
{
};
