#pragma once
// The shader manager (manager 2): loaded effects, the compiled-shader cache
// and its index. Only the back ends make one.
//
// TODO: least form (the issue "Shader manager and cache index, and 2D GUI
// drawing"): the start steps (the include store filled, the cache folder
// chosen, the index opened), the index written at the release, the
// operations the render engine's start-up and settings step call (doing
// nothing yet) and the compiled-shader cache the shaders reach through the
// manager; loading effects and watching the includes come with that issue.

#include "render/device/Manager.h"
#include "render/resources/Shader.h"

class CShaderManager : public CManager
{
public:
    // Writes the cache index when a folder was chosen; 1.
    int32 Release() override;

    // Compiles the shaders of the cache index ahead of their first use.
    virtual void PrecompileCachedShaders() {}
    // Reloads and recompiles every loaded shader.
    virtual void ReloadAllShaders() {}
    // Binds every loaded shader to the shared constants again, so that a
    // constant registered after a shader was loaded is found.
    virtual void RefreshSharedConstants() {}

    // Empties the device's include store and adds every include file; keeps
    // the latest of their modification times for the index.
    void FillIncludeStore();
    // "%s\fxo" of the engine's shader-cache base folder, or the default
    // folder of the program; false when it can not be made.
    bool ChooseCacheFolder();
    // Reads the folder's index against the includes' time.
    void OpenCacheIndex();

    // The compiled-shader cache the shaders' loader callbacks use.
    CShaderCache& GetCache() { return m_Cache; }

private:
    CShaderCache m_Cache;
    uint32 m_IncludeTime = 0;
    bool m_FolderChosen = false;
};
