/*
 * Owns the loaded shaders, one per file name and define list, and brings them from source or cache
 * to a created effect. LoadShader either compiles at once or leaves the shader in
 * m_PendingCompiles, from which PreRender starts the request and later applies its result. Both
 * ways go through StartCompile, which ties the shader to its cache entry. Init must run before the
 * cache index is of use, and Release writes that index back before it drops the entries. File
 * changes come in through OnFileChanged and recompile in place.
 */
#include "render/resources/ShaderManager.h"

#include "engine/files/FileQueries.h"
#include "platform/Thread.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderInclude.h"

#include <cstring>
#include <vector>

namespace
{
// The start-up path: 260 UTF-16 units from word 9 on.
constexpr int32 kStartupPathWord = 9;
constexpr size_t kStartupPathUnits = 260;

// The 260 units fill 520 bytes, so words 9 to 138 must be readable. The one unit more in the
// zeroed buffer ends the string even when the path uses all 260.
CZQStringW StartupPath(const int32* words)
{
    char16_t units[kStartupPathUnits + 1] = {};
    std::memcpy(units, &words[kStartupPathWord], kStartupPathUnits * sizeof(char16_t));
    return CZQStringW(units);
}

// Tests the last two letters without the dot. "water.FX" passes, while "water.fxh" ends in "xh"
// and is handled as an include.
bool EndsInFx(const CZQString& name)
{
    const int32 length = name.GetLength();
    if (length < 2)
        return false;
    const char* text = name.GetString();
    return (text[length - 2] == 'f' || text[length - 2] == 'F') && (text[length - 1] == 'x' || text[length - 1] == 'X');
}

int32 CurrentThreadValue()
{
    return static_cast<int32>(Platform::GetCurrentThreadId());
}
} // namespace

CShaderManager::~CShaderManager()
{
    for (auto& [key, shader] : m_Shaders)
        delete shader;
    m_Shaders.clear();
}

CResourceLoader* CShaderManager::GetLoader() const
{
    return engine ? engine->m_pResourceLoader : nullptr;
}

CDirect3D* CShaderManager::GetDevice() const
{
    return engine ? engine->m_pDevice : nullptr;
}

void CShaderManager::ReleaseRequest(CResourceRequest* request)
{
    if (CResourceLoader* loader = GetLoader())
        loader->CancelRequest(request);
}

void CShaderManager::WatchFile(const char* name)
{
    AddFile(name, true, CurrentThreadValue());
}

int32 CShaderManager::Init()
{
    // The order matters: the newest include time found here is what the index is checked against,
    // and the index is opened only once a folder has been chosen.
    LoadIncludes();
    SetupCacheFolder();
    LoadCacheIndex();
    return 1;
}

int32 CShaderManager::Release()
{
    RemoveAll();
    // Must come before m_Cache.Clear below, or the entries would be gone before they are written.
    SaveCacheIndex();
    CDirect3D* device = GetDevice();
    for (auto& [key, shader] : m_Shaders) {
        // No callback of a pending load may reach the shader after this.
        m_PendingCompiles.erase(shader);
        if (device)
            device->DeleteResource(shader);
        else
            delete shader;
    }
    m_Shaders.clear();
    for (auto& [shader, request] : m_PendingCompiles)
        ReleaseRequest(request);
    m_PendingCompiles.clear();
    m_Cache.Clear();
    return 1;
}

void CShaderManager::OnDeviceLost()
{
    for (auto& [key, shader] : m_Shaders)
        shader->OnLostDevice();
}

void CShaderManager::OnDeviceReset()
{
    for (auto& [key, shader] : m_Shaders)
        shader->OnResetDevice();
}

void CShaderManager::LoadIncludes()
{
    // Stays 0 when there is no include store or no loader.
    m_IncludeModificationTime = 0;
    CDirect3D* device = GetDevice();
    CShaderInclude* store = device ? device->GetShaderInclude() : nullptr;
    CResourceLoader* loader = GetLoader();
    if (!store || !loader)
        return;
    std::vector<CZQString> files;
    m_IncludeModificationTime = FillShaderIncludes(*store, *loader, &files);
    for (const CZQString& file : files)
        WatchFile(file.GetString());
}

bool CShaderManager::SetupCacheFolder()
{
    const CZQStringW path = engine ? StartupPath(engine->m_StartupParameters) : CZQStringW();
    m_FolderChosen = m_Cache.SetupFolder(path.GetString());
    return m_FolderChosen;
}

void CShaderManager::LoadCacheIndex()
{
    // Without a folder the index is neither read here nor written by SaveCacheIndex.
    if (m_FolderChosen)
        m_Cache.Open(m_IncludeModificationTime);
}

bool CShaderManager::SaveCacheIndex()
{
    return m_FolderChosen && m_Cache.Save();
}

CShader* CShaderManager::LoadShader(const char* fileName, const ShaderDefineList* defines, bool loadNow)
{
    CZQString name;
    NormalizeResourcePath(fileName ? fileName : "", name);
    CZQString key;
    // The key has the bare file name and the defines in the caller's order, so "A=1;B=2" and
    // "B=2;A=1" make two shaders. A known key answers the existing shader at once, whatever
    // loadNow says.
    BuildShaderKey(defines, key, name.GetString());
    if (auto found = m_Shaders.find(key); found != m_Shaders.end())
        return found->second;
    CDirect3D* device = GetDevice();
    CShader* shader = device ? device->NewShader() : nullptr;
    if (!shader)
        return nullptr;
    // Name and defines must be set before StartCompile, which builds the cache key from them.
    shader->SetDefines(defines ? *defines : ShaderDefineList());
    shader->SetName(name.GetString());
    if (loadNow) {
        CResourceRequest* request = StartCompile(shader, true);
        // A load without data still leaves the shader registered, so the caller gets a shader that
        // has no effect created yet.
        if (request && request->IsDone() && request->GetData())
            shader->CreateFromData(name.GetString(), request->GetData(), request->GetSize());
        ReleaseRequest(request);
    } else {
        // A null request marks a compile that PreRender has still to start.
        m_PendingCompiles[shader] = nullptr;
    }
    m_Shaders[key] = shader;
    WatchFile(name.GetString());
    return shader;
}

CResourceRequest* CShaderManager::StartCompile(CShader* shader, bool immediate)
{
    CResourceLoader* loader = GetLoader();
    if (!shader || !loader)
        return nullptr;
    // The entry travels as the request's user word to the shader's OnPrepareLoad, which picks the
    // cached file or a fresh compile by it.
    CShaderCacheEntry* entry = m_Cache.GetEntry(shader->GetCacheKey());
    // The loader's thread compiles from this copy, never from the device's
    // shared list, which only this thread changes.
    shader->TakeCompileDefines();
    const char* name = shader->GetName().GetString();
    // Start-up word 1 at zero turns every load into an immediate one. The engine is not null here,
    // because the loader was reached through it.
    if (engine->m_StartupParameters[1] == 0 || immediate)
        return loader->LoadFileNow(name, shader, entry);
    return loader->RequestFile(name, shader, entry);
}

void CShaderManager::Recompile(CShader* shader)
{
    CResourceRequest* request = StartCompile(shader, true);
    if (!request)
        return;
    // The effect is replaced inside the same object, so pointers to the shader stay valid.
    if (request->IsDone() && request->GetData())
        shader->CreateFromData(shader->GetName().GetString(), request->GetData(), request->GetSize());
    else
        shader->Release();
    ReleaseRequest(request);
}

void CShaderManager::ReloadAllShaders()
{
    // The include store must be refilled first, since the compiles below resolve their includes
    // from it.
    LoadIncludes();
    for (auto& [key, shader] : m_Shaders)
        Recompile(shader);
}

void CShaderManager::PreRender()
{
    if (m_PendingCompiles.empty())
        return;
    // Starts what is still waiting. A request that could not be started stays null and is tried
    // again at the next call.
    for (auto& [shader, request] : m_PendingCompiles) {
        if (!request)
            request = StartCompile(shader, false);
    }
    // Start-up word 3 caps the finished requests taken per call. With 2, a third finished one
    // waits for the next call; with 0 there is no cap, because the count is already 1 at its first
    // comparison.
    const int32 limit = engine ? engine->m_StartupParameters[3] : 0;
    int32 applied = 0;
    for (auto it = m_PendingCompiles.begin(); it != m_PendingCompiles.end();) {
        CResourceRequest* request = it->second;
        if (!request || !request->IsDone()) {
            ++it;
            continue;
        }
        CShader* shader = it->first;
        // A finished request without data is dropped too and counts toward the cap; it is not
        // retried.
        if (request->GetData())
            shader->CreateFromData(shader->GetName().GetString(), request->GetData(), request->GetSize());
        ReleaseRequest(request);
        it = m_PendingCompiles.erase(it);
        if (++applied == limit)
            break;
    }
}

void CShaderManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    CZQString name;
    NormalizeResourcePath(fileName.GetString(), name);
    if (EndsInFx(name)) {
        for (auto& [key, shader] : m_Shaders) {
            // One file can have several shaders that differ in their defines, so the search goes
            // on after a match.
            if (shader->GetName() == name)
                Recompile(shader);
        }
        return;
    }
    CResourceLoader* loader = GetLoader();
    CDirect3D* device = GetDevice();
    CShaderInclude* store = device ? device->GetShaderInclude() : nullptr;
    if (!loader || !store)
        return;
    CResourceRequest* request = loader->LoadFileNow(name.GetString(), nullptr, nullptr);
    // The old bytes go only once new ones have been read, so a failed read keeps the stored file.
    // Remove must precede Add, which refuses a name already there. The vector takes a copy, so the
    // buffer is freed here.
    if (CResourceBuffer* buffer = loader->DetachBuffer(request)) {
        store->Remove(name.GetString());
        store->Add(name.GetString(), std::vector<uint8>(buffer->m_pData, buffer->m_pData + buffer->m_Size));
        FreeResourceBuffer(buffer);
    }
    loader->CancelRequest(request);
}

void CShaderManager::PrecompileCachedShaders()
{
    CDirect3D* device = GetDevice();
    const ShaderDefineList current =
        device && device->GetShaderDefines() ? device->GetShaderDefines()->GetDefines() : ShaderDefineList();
    // Loading adds no entry for a listed key, but the keys are copied first
    // so that nothing depends on that.
    const std::vector<CZQString> keys = m_Cache.GetKeys();
    for (const CZQString& key : keys) {
        CZQString path;
        CZQString globalText;
        CZQString localText;
        ShaderDefineList global;
        ShaderDefineList local;
        // LoadShader compiles with the device's present defines, so entries made under others are
        // passed over. With A=1 on the device, "water|A=1|B=2" is loaded with B=2, while
        // "water|A=2|B=2" is skipped.
        if (!ParseCacheKey(key.GetString(), path, globalText, localText) ||
            !ParseDefines(globalText.GetString(), global) || !EqualDefines(global, current))
            continue;
        if (!ParseDefines(localText.GetString(), local))
            continue;
        LoadShader(path.GetString(), &local, true);
    }
}

void CShaderManager::RefreshSharedConstants()
{
    for (auto& [key, shader] : m_Shaders)
        shader->ResolveConstants();
}

int32 CShaderManager::GetMemoryUsage()
{
    // The size of one map node beside its value.
    constexpr int32 kMapEntry = 32;
    // An estimate: string lengths plus a flat 32 bytes per map entry, so three pending compiles
    // add 96.
    int32 bytes = static_cast<int32>(sizeof(CShaderManager));
    for (auto& [key, shader] : m_Shaders)
        bytes += key.GetLength() + shader->GetMemoryUsage() + kMapEntry;
    bytes += static_cast<int32>(m_PendingCompiles.size()) * kMapEntry;
    for (const CZQString& key : m_Cache.GetKeys())
        bytes += key.GetLength() + kMapEntry;
    bytes += m_Cache.GetFolder().GetLength() * 2;
    return bytes;
}
