#pragma once
// One named value of the shared constants cache: vectors, matrices, a
// texture or raw bytes. Every write counts a change and marks it dirty so the
// shaders bound to it know to upload it.
//
// TODO: least form (shader constant objects): the copied vector and matrix
// writes the device's viewport and the frame's timer need; by-reference
// values, raw bytes, the texture forms of both back ends and the memory
// usage are missing.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <string>
#include <vector>

enum EConstantType : int32
{
    CT_NONE = 0,
    CT_VECTOR = 1,
    CT_MATRIX = 2,
    CT_TEXTURE = 3,
    CT_RAW = 4,
};

class CConstant : public CResource
{
public:
    ~CConstant() override = default;
    virtual int32 Init() { return 1; }
    virtual int32 Reset();
    // Copies count four-float vectors (zeros for null data).
    virtual void SetVectors(const float* data, int32 count);
    virtual void SetMatrices(const float* data, int32 count);
    void Setup(const char* name, int32 type, int32 count);

    const float* GetFloats() const { return m_Storage.empty() ? nullptr : m_Storage.data(); }

    int32 m_Type = CT_NONE;
    int32 m_Count = 0;
    std::string m_Name;
    int32 m_ChangeCount = 0;
    uint8 m_Dirty = 0;
    int32 m_UseCount = 0;

private:
    void Write(const float* data, int32 count, int32 floatsPerElement);
    std::vector<float> m_Storage;
};
