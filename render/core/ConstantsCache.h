#pragma once
// One named, typed value per parameter many effects share (time, camera,
// viewport, ...), owned by the device; owners write by index, every shader
// bound by name sees the current value. Indexes never change while the cache lives.
//
// TODO: least form (shared shader constants): only the fixed constants
// "cTimer" (0), "cVecViewPort" (23) and "cTexelOffset" (24) are made; the
// other fixed entries stay empty, and registration, look-up by name of the
// run-time constants and the memory report are missing.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <vector>

class CConstant;
class CRenderEngine;

constexpr int32 kConstantTimer = 0;
constexpr int32 kConstantViewPort = 23;
constexpr int32 kConstantTexelOffset = 24;
constexpr int32 kFixedConstantCount = 68;

class CConstantsCache : public CResource
{
public:
    ~CConstantsCache() override;
    virtual int32 Init();
    virtual int32 Release();
    // The back end's constant, bound to the device; none here.
    virtual CConstant* CreateConstant() { return nullptr; }

    // The constant at an index; null when the index holds none.
    CConstant* GetConstant(int32 index) const;
    // -1 when no constant has the name.
    int32 FindConstant(const char* name) const;

    CRenderEngine* m_pEngine = nullptr;
    std::vector<CConstant*> m_Constants;
};
