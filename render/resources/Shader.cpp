/*
 * Manages the on-disk cache of compiled shaders and the parts of a shader that do not depend on
 * the back end. CShaderCache ties a key to an entry with a file number and a source time: Open
 * reads the index or throws the cache away, GetEntry hands out numbers and Save writes the index
 * back. A load request carries such an entry as its user data. OnPrepareLoad uses it to compile a
 * stale source and then points the request at the compiled file, so the loader reads that instead
 * of the source.
 */
#include "render/resources/Shader.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/ShaderManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr const char* kIndexName = "cache.xml";

// Serves both directions, so reading and writing use the same member names. With null entries only
// the two header values are handled, which lets Open judge the index before it reads the map.
bool SerializeIndex(CInOut& archive, int32& format, uint32& includeTime,
                    std::map<CZQString, std::unique_ptr<CShaderCacheEntry>>* entries)
{
    archive.SerializeInt("Format", format);
    archive.SerializeUIntMember("IncludeModificationTime", includeTime);
    return entries ? archive.SerializeMapMember("Shaders", *entries) : true;
}

} // namespace

bool CShaderCacheEntry::Serialize(CInOut& archive)
{
    archive.SerializeUIntMember("Id", Id);
    archive.SerializeUIntMember("LastModificationTime", LastModificationTime);
    return true;
}

CZQString FormatCompiledShaderPath(const char* folder, uint32 id)
{
    CZQString path;
    // The number is padded to at least four digits: 7 gives "0007.fxo" and 12345 gives
    // "12345.fxo".
    path.Format("%s\\%04u.fxo", folder ? folder : "", id);
    return path;
}

bool CShaderCache::SetupFolder(const WCHAR* baseFolder)
{
    if (baseFolder && *baseFolder) {
        m_Folder.Format("%s\\fxo", CZQString(baseFolder).GetString());
    } else {
        // Without a base folder the program's file name becomes part of the path, so differently
        // named programs do not share file numbers.
        m_Folder.Format("data\\system\\shaders\\fxo\\%s", Platform::GetProgramFileStem().c_str());
    }
    return CreateDirectoriesA(m_Folder.GetString());
}

CZQString CShaderCache::GetCompiledPath(uint32 id) const
{
    return FormatCompiledShaderPath(m_Folder.GetString(), id);
}

CZQString CShaderCache::GetIndexPath() const
{
    CZQString path;
    path.Format("%s\\%s", m_Folder.GetString(), kIndexName);
    return path;
}

void CShaderCache::EmptyFolder() const
{
    const std::string folder = ResolveWritePath(m_Folder.GetString());
    CZQString pattern;
    pattern.Format("%s/*.*", folder.c_str());
    Platform::FindDataA data;
    Platform::FindHandle handle = Platform::FindFirstFileA(pattern.GetString(), &data);
    if (!handle)
        return;
    // Names are collected first and the search is closed before anything is deleted, so the
    // deletions cannot disturb the enumeration.
    std::vector<std::string> names;
    do {
        names.push_back(data.cFileName);
    } while (Platform::FindNextFileA(handle, &data));
    Platform::FindClose(handle);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        // Skips subfolders and the dot entries. The index lies in this folder too and goes with
        // the compiled files.
        if (Platform::IsRegularFile(path))
            Platform::DeleteFile(path);
    }
}

void CShaderCache::Open(uint32 includeModificationTime)
{
    m_IncludeModificationTime = includeModificationTime;
    m_NextId = 0;
    m_Entries.clear();
    CEngineFile file;
    // Without an index the cache starts empty, and files already in the folder are left there.
    if (!file.OpenA(GetIndexPath().GetString(), ENGINEFILE_READ))
        return;
    bool keep = false;
    {
        CInOut archive;
        if (archive.Open(&file, true, true, false) && !archive.EndsInsideElement()) {
            int32 format = 0;
            uint32 storedTime = 0;
            SerializeIndex(archive, format, storedTime, nullptr);
            // The include time must be equal, not merely newer: replacing an include with an older
            // one also changes what the shaders compile to.
            if (format == kFormat && storedTime == includeModificationTime) {
                keep = archive.SerializeMapMember("Shaders", m_Entries);
                // A failed read may have filled part of the map, which must not survive.
                if (!keep)
                    m_Entries.clear();
            }
        }
    }
    // Closed before EmptyFolder, which deletes this very file. The archive, which works on the
    // file, has already ended with its scope.
    file.Close();
    if (!keep) {
        EmptyFolder();
        return;
    }
    // The greatest number read plus one; 0 for an index without entries,
    // as for an emptied one.
    m_NextId = 0;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (!it->second) {
            it = m_Entries.erase(it);
            continue;
        }
        // Numbers 0, 3 and 7 give 8. Gaps are not refilled, and a new entry cannot share a
        // compiled file with one that was read.
        m_NextId = std::max(m_NextId, it->second->Id + 1);
        ++it;
    }
}

bool CShaderCache::Save()
{
    // The index is built in memory first, so a failure to open the archive leaves the file on disk
    // untouched.
    CMemoryStreamFile document;
    {
        CInOut archive;
        if (!archive.Open(&document, false, true, false))
            return false;
        int32 format = kFormat;
        uint32 includeTime = m_IncludeModificationTime;
        SerializeIndex(archive, format, includeTime, &m_Entries);
    }
    const std::vector<BYTE>& bytes = document.GetData();
    CEngineFile file;
    if (!file.OpenA(GetIndexPath().GetString(), ENGINEFILE_WRITE))
        return false;
    const uint32 size = static_cast<uint32>(bytes.size());
    const bool complete = file.Write(bytes.data(), size) == size;
    // Kept as a separate step so that the file is closed even after a short write.
    const bool closed = file.Close();
    return complete && closed;
}

CShaderCacheEntry* CShaderCache::GetEntry(const CZQString& key)
{
    // Creates an empty slot for a new key. The entry lives behind a pointer, so the address
    // returned stays valid while others are added, until Clear or Open empties the map.
    std::unique_ptr<CShaderCacheEntry>& entry = m_Entries[key];
    if (!entry) {
        entry = std::make_unique<CShaderCacheEntry>();
        entry->Id = m_NextId++;
    }
    return entry.get();
}

void CShaderCache::Clear()
{
    // Touches memory only; the compiled files and the index stay on disk.
    m_Entries.clear();
    m_NextId = 0;
}

std::vector<CZQString> CShaderCache::GetKeys() const
{
    std::vector<CZQString> keys;
    keys.reserve(m_Entries.size());
    for (const auto& entry : m_Entries)
        keys.push_back(entry.first);
    return keys;
}

CShaderCacheEntry* CShaderCache::FindEntry(const CZQString& key) const
{
    auto it = m_Entries.find(key);
    return it == m_Entries.end() ? nullptr : it->second.get();
}

// Answers the newest modification time among the files loaded, or 0 when the store cannot be
// prepared or nothing was loaded.
uint32 FillShaderIncludes(CShaderInclude& store, CResourceLoader& loader, std::vector<CZQString>* added)
{
    store.Clear();
    if (store.Prepare() != 1)
        return 0;
    uint32 includeTime = 0;
    for (const char* pattern : {"data\\system\\shaders\\include\\*.fxh", "data\\system\\shaders\\modifiers\\*.fxm",
                                "data\\system\\shaders\\states\\*.fxs"}) {
        std::vector<CZQString> names;
        FindFilesRecursive(pattern, names, false, static_cast<CResFile*>(nullptr), 0);
        for (const CZQString& name : names) {
            // With a null owner there is no callback, and the data lies in the request when the
            // call returns.
            CResourceRequest* request = loader.LoadFileNow(name.GetString(), nullptr, nullptr);
            // An empty or unreadable file has no buffer, so it is skipped and its time does not
            // count.
            if (CResourceBuffer* buffer = loader.DetachBuffer(request)) {
                const uint32 time = static_cast<uint32>(GetFileTimeA(name.GetString(), 0));
                // Counted before the store answers, so a file that it does not accept still
                // affects the result.
                includeTime = std::max(includeTime, time);
                if (store.Add(name.GetString(),
                              std::vector<uint8>(buffer->m_pData, buffer->m_pData + buffer->m_Size)) == 1 &&
                    added)
                    added->push_back(name);
                FreeResourceBuffer(buffer);
            }
            // DetachBuffer took only the buffer; the record itself still has to be given back.
            loader.CancelRequest(request);
        }
    }
    return includeTime;
}

int32 CShader::GetMemoryUsage()
{
    // The base's size; each form adds what its own members hold.
    int32 bytes = static_cast<int32>(sizeof(CShader));
    for (const SShaderDefine& define : m_Defines)
        bytes += define.m_Name.GetLength() + define.m_Value.GetLength();
    return bytes;
}

int32 CShader::CreateFromData(const char* name, const void* data, uint32 size)
{
    Release();
    if (name && m_Name != name)
        m_Name = name;
    return data && size ? 1 : 0;
}

int32 CShader::Unload()
{
    Release();
    return 1;
}

int32 CShader::BeginTechnique(int32 index)
{
    if (device)
        ++device->m_SetCallCounters[SC_SHADER];
    activeTechnique = index;
    return 1;
}

int32 CShader::BeginPass(int32 index, int32 commit)
{
    (void)commit;
    activePass = index;
    return 1;
}

int32 CShader::CompileToCache(const char* cachePath, const void* source, uint32 size)
{
    (void)cachePath;
    (void)source;
    (void)size;
    // The base cannot compile. OnPrepareLoad treats any answer but 1 as a failure and removes the
    // compiled file.
    return 0;
}

int32 CShader::WriteCompiledFile(const char* cachePath, const void* bytes, uint32 size)
{
    int32 written = 0;
    CEngineFile file;
    if (file.OpenA(cachePath, ENGINEFILE_WRITE)) {
        const bool complete = file.Write(bytes, size) == size;
        // Close stands first in the test so that it also runs after an incomplete write.
        written = file.Close() && complete ? 1 : 0;
    }
    if (!written)
        CLogger::GetInstance()->Log("Render", "Shader", "CompileToCache", "the compiled shader could not be written");
    return written;
}

CZQString CShader::JoinVertexFormats(const std::set<CZQString>& formats)
{
    CZQString text;
    // The set yields sorted names without duplicates, so the same formats give the same text
    // whatever order they were added in: "B" and "A" become "A;B".
    for (const CZQString& format : formats) {
        if (!text.IsEmpty())
            text += ";";
        text += format;
    }
    return text;
}

void CShader::TakeCompileDefines()
{
    ShaderDefineList merged;
    if (device && device->GetShaderDefines())
        merged = device->GetShaderDefines()->GetDefines();
    const size_t deviceCount = merged.size();
    for (const SShaderDefine& define : m_Defines) {
        const auto same = [&](const SShaderDefine& d) { return d.m_Name == define.m_Name; };
        // Only the device's part of the list is searched, so a device define wins over the
        // shader's own of that name, while repeats within m_Defines are kept. Device A=1 with own
        // A=2, B=3 gives A=1, B=3. The iterators are taken anew each time because push_back may
        // move the list.
        if (std::none_of(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(deviceCount), same))
            merged.push_back(define);
    }
    // Held only for the move; GetCompileDefines copies under the same lock, so a compile on
    // another thread sees a whole list.
    std::lock_guard<std::mutex> guard(m_CompileDefinesLock);
    m_CompileDefines = std::move(merged);
}

ShaderDefineList CShader::GetCompileDefines()
{
    std::lock_guard<std::mutex> guard(m_CompileDefinesLock);
    return m_CompileDefines;
}

CZQString CShader::GetCacheKey() const
{
    CZQString key;
    // Stands in when there is no device or it has no defines, and must outlive the call that uses
    // its address.
    CShaderDefines9 none;
    const CShaderDefines* global = device && device->GetShaderDefines() ? device->GetShaderDefines() : &none;
    BuildCacheKey(key, m_Name.GetString(), *global, &m_Defines);
    return key;
}

CShaderCache* CShader::GetCache() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    // Null without a device or an engine, or when the manager in that slot is not a
    // CShaderManager; callers have to check.
    auto* manager = engine ? dynamic_cast<CShaderManager*>(engine->m_Managers[MANAGER_SHADER]) : nullptr;
    return manager ? &manager->GetCache() : nullptr;
}

CShader::~CShader()
{
    // Requests hold a plain pointer to their owner, so the loader has to let go of this one before
    // the object is gone.
    if (CResourceLoader* loader = GetLoader())
        loader->CancelOwner(this);
}

CResourceLoader* CShader::GetLoader() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    return engine ? engine->m_pResourceLoader : nullptr;
}

void CShader::OnPrepareLoad(CResourceRequest* request)
{
    // The cast is unchecked: requests made with a shader as owner must carry a CShaderCacheEntry
    // or null as user data.
    auto* entry = request ? static_cast<CShaderCacheEntry*>(request->m_pUserData) : nullptr;
    CShaderCache* cache = GetCache();
    // Without an entry or a cache the path is left alone, and the loader opens the file originally
    // asked for.
    if (!entry || !cache)
        return;
    const CZQString compiledPath = cache->GetCompiledPath(entry->Id);
    const int64 sourceTime = GetFileTimeA(request->m_NarrowPath.GetString(), 0);
    // The entry stores 32 bits of the time, so the upper half must be zero. A time of 0x100000005
    // would otherwise be cut to 5 and match an entry that holds 5; a negative time fails the same
    // test.
    const bool hit = FileExistsA(compiledPath.GetString(), ENGINEFILE_LOOSE_ONLY) &&
                     entry->LastModificationTime != CShaderCacheEntry::kNeverCompiled &&
                     (static_cast<uint64>(sourceTime) >> 32) == 0 &&
                     static_cast<uint32>(sourceTime) == entry->LastModificationTime;
    if (!hit) {
        if (CResourceLoader* loader = GetLoader()) {
            // A nested load on a second record. Its null owner keeps it from entering this
            // function again.
            CResourceRequest* source = loader->LoadFileNow(request->m_NarrowPath.GetString(), nullptr, nullptr);
            if (source->GetData()) {
                // Stored before the compile, so it stays even if that fails. The failed file is
                // removed below, and its absence alone makes the next load try again.
                entry->LastModificationTime = static_cast<uint32>(sourceTime);
                // An immediate load runs on the caller's thread and takes the defines now; a
                // queued one runs on the loader thread and leaves m_CompileDefines as it stands.
                if (request->m_Immediate)
                    TakeCompileDefines();
                if (CompileToCache(compiledPath.GetString(), source->GetData(), source->GetSize()) != 1)
                    RemoveFileA(compiledPath.GetString(), 0);
            }
            loader->CancelRequest(source);
        }
    }
    // Comes last because it overwrites m_NarrowPath, which named the source until here. After a
    // failed compile the path leads to a removed file, so the request ends without data.
    request->AssignResourcePath(compiledPath.GetString());
}
