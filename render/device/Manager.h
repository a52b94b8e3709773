#pragma once
// The base of every render-engine manager. The engine owns 32 of them, one per
// manager number, and drives them all through these slots; a manager
// overrides only what it needs, the defaults make every other call harmless.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CRenderEngine;

class CManager
{
public:
    CManager() = default;
    virtual ~CManager() = default;
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    // Exactly 1 is success; the engine compares with 1.
    virtual int32 Init() { return 1; }
    // Frees everything the manager holds; a derived destructor calls it.
    virtual int32 Release() { return 1; }
    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}
    virtual void Update() {}
    // Where a manager adds its render passes.
    virtual void PreRender() {}
    virtual void PostRender() {}
    // 1: render the pass this manager added now.
    virtual int32 BeginPass() { return 0; }
    virtual void EndPass() {}
    virtual void BeginFrame() {}
    // Sets bit 0 of the flag word when every shader must be recompiled.
    virtual void ApplySettings(int32* flags) { (void)flags; }
    // Drops cached memory the manager can rebuild.
    virtual void TrimResources() {}
    virtual int32 GetResourceCount() { return 0; }

    // Set by the engine after construction and before Init.
    CRenderEngine* engine = nullptr;
};

// A new unique name in the 36-character UUID form; the caller frees it with
// FreeUuidString. Null when no UUID could be made.
char* CreateUuidString();
void FreeUuidString(char* text);

// The canonical form of a resource file name, the key of the managers' name
// maps: 'A' to 'Z' lowered (nothing else changes), '/' turned into '\'.
void NormalizeResourcePath(const char* path, CZQString& out);
void NormalizeResourcePathW(const WCHAR* path, CZQStringW& out);
