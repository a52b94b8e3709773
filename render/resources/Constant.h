#pragma once
// One named value of the shared constants cache: vectors, matrices, a
// texture or raw bytes. Every write counts a change and marks it dirty so the
// shaders bound to it know to upload it. The value lives in storage the
// constant owns or, when the writer asks for it, in the writer's memory.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <string>

class CTexture;

enum EConstantType : int32
{
    CT_NONE = 0,
    CT_VECTOR = 1,
    CT_MATRIX = 2,
    CT_TEXTURE = 3,
    CT_RAW = 4,
};

// Bytes per element of a type (0 for none or an unknown type). A texture
// element is one pointer, so 8 bytes on a 64-bit build.
int32 GetConstantElementSize(int32 type);

class CConstant : public CResource
{
public:
    CConstant() = default;
    ~CConstant() override;
    virtual int32 Init() { return 1; }
    // Back to the empty state; the use counter stays.
    virtual int32 Reset();
    virtual void SetRaw(const void* data, int32 bytes, bool byReference = false);
    // The base only marks the constant dirty; the back ends store the pointer.
    virtual void SetTexture(CTexture* texture);
    virtual void SetMatrices(const float* data, int32 count, bool byReference = false);
    virtual void SetVectors(const float* data, int32 count, bool byReference = false);

    // Reset, then the type, the name and an empty value of count elements.
    void Setup(const char* name, int32 type, int32 count);
    void SetupVectors(const char* name, const float* data, int32 count);
    void SetupMatrices(const char* name, const float* data, int32 count);
    void SetupTexture(const char* name, CTexture* texture);
    void SetupRaw(const char* name, const void* data, int32 bytes);

    int32 GetMemoryUsage() const;

    const float* GetFloats() const { return static_cast<const float*>(m_pData); }
    // The stored texture; null for another type or none.
    CTexture* GetTexture() const;

    int32 m_Type = CT_NONE;
    void* m_pData = nullptr;
    uint8* m_pStorage = nullptr;
    int32 m_Capacity = 0;
    int32 m_Count = 0;
    int32 m_Bytes = 0;
    std::string m_Name;
    int32 m_ChangeCount = 0;
    uint8 m_Dirty = 0;
    int32 m_UseCount = 0;

protected:
    // The shared write rule of vectors, matrices and raw bytes.
    void Write(const void* data, int32 count, int32 elementSize, bool byReference);
    // The texture rule of both back ends: one pointer-sized element.
    void StoreTexture(CTexture* texture);
};

class CConstant9 : public CConstant
{
public:
    void SetTexture(CTexture* texture) override;
};

class ID3D10Buffer;

class CConstant10 : public CConstant
{
public:
    ~CConstant10() override;
    // The native constant buffer goes first, then the base's reset.
    int32 Reset() override;
    void SetTexture(CTexture* texture) override;
    // Raw bytes into a dynamic constant buffer of the tenth version, made
    // anew whenever the byte count changes and written with WRITE_DISCARD
    // (zeros for null data); the map's failure code, 0 when no buffer can
    // be made, else 1.
    int32 UploadRawBuffer(const void* data, int32 bytes);

    // The buffer is kept beside the value, not in m_pData, which a raw write
    // may point at the constant's own bytes.
    ID3D10Buffer* GetNativeBuffer() const { return m_pBuffer; }
    // Whether the buffer lags behind the value: a write since the last upload.
    bool NeedsUpload() const { return !m_pBuffer || m_UploadedChangeCount != m_ChangeCount; }

private:
    void ReleaseNativeBuffer();

    ID3D10Buffer* m_pBuffer = nullptr;
    int32 m_UploadedChangeCount = -1;
};
