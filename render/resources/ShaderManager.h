#pragma once
// The shader manager (manager 2): one shared shader per (effect, defines)
// pair, the include store filled before any compile, the compiled-shader
// cache with its index "cache.xml", compiles at once or on the loader's
// thread (applied in PreRender), recompiles when an effect file changes and
// the precompile of what the index lists. Only the back ends make one; the
// shaders are the manager's until its release.

#include "engine/services/FileChangeNotify.h"
#include "render/device/Manager.h"
#include "render/resources/Shader.h"

#include <map>

class CResourceRequest;

class CShaderManager : public CManager, public CFileChangeNotify
{
public:
    CShaderManager() = default;
    // Shaders left by a manager that was never released are deleted here.
    ~CShaderManager() override;

    // The includes, the cache folder and the index, in this order; 1.
    int32 Init() override;
    // Stops watching, writes the index, deletes every shader through the
    // device, gives back the pending requests, forgets the index; 1.
    int32 Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // Starts the compiles not started yet and applies the finished ones, at
    // most start-up word 3 of them per frame (0: no limit).
    void PreRender() override;
    // The pending compiles.
    int32 GetResourceCount() override { return static_cast<int32>(m_PendingCompiles.size()); }

    // An effect source recompiles all its define variants; an include file
    // is replaced in the store and recompiles nothing.
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // The shared shader of the effect and defines (null: none), made when
    // missing: compiled at once with loadNow, else over the next frames.
    // Null when the device makes no shader.
    CShader* LoadShader(const char* fileName, const ShaderDefineList* defines, bool loadNow);
    // The load of the shader's effect with its cache entry (made with the
    // next number when missing) as user word: at once when asked or when
    // start-up word 1 is 0, else queued. The compile defines are taken here,
    // on the render thread. Null for a null shader.
    CResourceRequest* StartCompile(CShader* shader, bool immediate);
    // Compiles at once; the effect is made from the data, else released.
    void Recompile(CShader* shader);

    // The includes again, then every shader recompiled in key order.
    virtual void ReloadAllShaders();
    // Loads at once every index entry whose device defines are the current
    // ones (same count, names, values and order).
    virtual void PrecompileCachedShaders();
    // Binds every shader to constants registered after it was made.
    virtual void RefreshSharedConstants();
    // The statistics' estimate of the manager, its shaders and its index.
    int32 GetMemoryUsage();

    // Empties the device's include store and adds every include, modifier
    // and state file, watching each; keeps the latest of their times.
    void LoadIncludes();
    // "%s\fxo" of the start-up path (words 9 on), else the program's default
    // folder; false when it can not be made.
    bool SetupCacheFolder();
    // Reads the folder's index against the includes' time.
    void LoadCacheIndex();
    // Writes the index; false when no folder was chosen or it can not be written.
    bool SaveCacheIndex();

    // The compiled-shader cache the shaders' loader callbacks use.
    CShaderCache& GetCache() { return m_Cache; }
    size_t GetShaderCount() const { return m_Shaders.size(); }
    uint32 GetIncludeModificationTime() const { return m_IncludeModificationTime; }

private:
    CResourceLoader* GetLoader() const;
    CDirect3D* GetDevice() const;
    // Gives the request back to the loader.
    void ReleaseRequest(CResourceRequest* request);
    void WatchFile(const char* name);

    std::map<CZQString, CShader*> m_Shaders;
    // Null until the request is started.
    std::map<CShader*, CResourceRequest*> m_PendingCompiles;
    // The index, its next number and the cache folder.
    CShaderCache m_Cache;
    uint32 m_IncludeModificationTime = 0;
    bool m_FolderChosen = false;
};
