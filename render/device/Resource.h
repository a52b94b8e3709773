#pragma once
// The base of every GPU resource of the render device: the device-lost and
// device-reset protocol and the native object a shader binds.

#include "platform/PlatformTypes.h"

class CDirect3D;

class CResource
{
public:
    CResource() = default;
    virtual ~CResource() = default;
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // -1 here; textures 0, render targets 1.
    virtual int32 GetResourceType() { return -1; }
    virtual void* GetNativeResource() { return nullptr; }

    // The owning device, set by its resource factory right after construction.
    CDirect3D* device = nullptr;
};

// A new resource of a device's factory: linked to the device and started
// with its initialisation; deleted (null) unless that answers exactly 1.
template <typename T, typename Base> T* StartDeviceResource(T* resource, CDirect3D* device, int32 (Base::*init)())
{
    if (!resource)
        return nullptr;
    resource->device = device;
    if ((resource->*init)() != 1) {
        delete resource;
        return nullptr;
    }
    return resource;
}
