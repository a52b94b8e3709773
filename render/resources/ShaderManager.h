#pragma once
// The shader manager (manager 2): loaded effects, the compiled-shader cache
// and its index. Only the back ends make one.
//
// TODO: least form (shader manager and cache index): the operations the
// render engine's start-up and settings step call, doing nothing yet, and
// the compiled-shader cache the shaders reach through the manager; loading
// effects, the include filling at Init and the index's opening and writing
// come with that issue.

#include "render/device/Manager.h"
#include "render/resources/Shader.h"

class CShaderManager : public CManager
{
public:
    // Compiles the shaders of the cache index ahead of their first use.
    virtual void PrecompileCachedShaders() {}
    // Reloads and recompiles every loaded shader.
    virtual void ReloadAllShaders() {}
    // Binds every loaded shader to the shared constants again, so that a
    // constant registered after a shader was loaded is found.
    // TODO: least form (shader manager and cache index): no shader is loaded
    // yet, so there is nothing to bind.
    virtual void RefreshSharedConstants() {}

    // The compiled-shader cache the shaders' loader callbacks use.
    // TODO: least form (shader manager and cache index): the manager's Init
    // does not decide the folder nor open the index, and its Release does not
    // write it; their callers do it through the cache's own operations.
    CShaderCache& GetCache() { return m_Cache; }

private:
    CShaderCache m_Cache;
};
