#pragma once
// One named, typed value per parameter many effects share (time, camera,
// lights, matrices, the textures of the current draw), owned by the device;
// owners write by index, every shader bound by name sees the current value.
// 68 constants exist from the start at fixed indexes; managers register more
// at run time. Indexes never change while the cache lives. Used only on the
// thread that executes render commands.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <vector>

class CConstant;
class CRenderEngine;
class CTexture;

constexpr int32 kConstantTimer = 0;
constexpr int32 kConstantViewPort = 23;
constexpr int32 kConstantTexelOffset = 24;
constexpr int32 kConstantMtxView = 39;
constexpr int32 kConstantMtxProj = 41;
constexpr int32 kConstantTexture0 = 52;
constexpr int32 kFixedConstantCount = 68;

struct SFixedConstant
{
    const char* m_Name;
    int32 m_Type;
};
// The fixed constants by index.
const SFixedConstant& GetFixedConstant(int32 index);

class CConstantsCache : public CResource
{
public:
    ~CConstantsCache() override;
    // Creates the 68 fixed constants; 1.
    virtual int32 Init();
    // Deletes every constant; 1.
    virtual int32 Release();
    // The back end's constant, bound to the device; none here.
    virtual CConstant* CreateConstant() { return nullptr; }

    // The index of the constant of that name, made when absent (type and
    // count are not compared for an existing one); -1 when none can be made.
    int32 RegisterConstant(const char* name, int32 type, int32 count);
    int32 RegisterWaveTextureSize(const float size[4]);
    int32 RegisterVectorConstant(const char* name, const float* data, int32 count);
    int32 RegisterMatrixConstant(const char* name, const float* data, int32 count);
    int32 RegisterTextureConstant(const char* name, CTexture* texture);
    int32 RegisterRawConstant(const char* name, const void* data, int32 bytes);

    // Writes by index; nothing for an index outside the cache, an empty
    // entry or a constant of another type.
    void SetVectors(int32 index, const float* data, int32 count, bool byReference);
    void SetMatrices(int32 index, const float* data, int32 count);
    void SetTexture(int32 index, CTexture* texture);
    void SetRaw(int32 index, const void* data, int32 bytes, bool byReference);

    // The set-up of an existing entry again, under the same index checks.
    void DefineConstantAt(int32 index, const char* name, int32 type, int32 count);
    void DefineVectorConstantAt(int32 index, const char* name, const float* data, int32 count);
    void DefineMatrixConstantAt(int32 index, const char* name, const float* data, int32 count);
    void DefineTextureConstantAt(int32 index, const char* name, CTexture* texture);
    void DefineRawConstantAt(int32 index, const char* name, const void* data, int32 bytes);

    // The constant at an index; null when the index holds none.
    CConstant* GetConstant(int32 index) const;
    // The constant with exactly that name (byte-wise), or null.
    CConstant* FindConstant(const char* name) const;
    int32 GetConstantCount() const { return static_cast<int32>(m_Constants.size()); }
    // The index of the constant of that name; -1 when the cache holds none.
    int32 GetConstantIndex(const char* name) const { return FindIndex(name); }
    // Writes only to an existing constant of the type whose current value
    // differs; true when written.
    bool SetVectorsIfDifferent(int32 index, const float* data, int32 count);
    bool SetMatrixIfDifferent(int32 index, const float* data);

    CRenderEngine* m_pEngine = nullptr;
    std::vector<CConstant*> m_Constants;

private:
    int32 FindIndex(const char* name) const;
    // The entry at index when it exists and has the type; else null.
    CConstant* Writable(int32 index, int32 type) const;
    // A new constant appended by the caller's set-up; -1 when none is made.
    template <typename SetUp> int32 Append(SetUp&& setUp);
};

// The Direct3D 9 cache: its constants store textures as the device binds them.
class CConstantsCache9 : public CConstantsCache
{
public:
    CConstant* CreateConstant() override;
};

// The Direct3D 10 cache: its constants keep raw bytes in constant buffers.
class CConstantsCache10 : public CConstantsCache
{
public:
    CConstant* CreateConstant() override;
};
