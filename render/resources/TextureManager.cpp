/*
 * Hands out one shared, reference-counted texture per normalized name and keeps it supplied with
 * image data. A name not yet known gets a texture from the device, a chosen file and its format
 * settings; the file is then read at once or through a request that PreRender applies when it is
 * done. FileToName and NameToFile mirror each other and must change together, because file changes
 * and quality changes find their textures through them. Named and pooled render targets are kept
 * beside the textures and follow the same device loss, reset and release.
 */
#include "render/resources/TextureManager.h"

#include "engine/files/FileQueries.h"
#include "engine/services/DamagedFiles.h"
#include "platform/d3d9/D3DX9Image.h"
#include "platform/Thread.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureFormatSettings.h"
#include "render/resources/TextureStreamer.h"

#include <string>

namespace
{

// The device makes the texture from the file's bytes. A file whose header
// no image reader takes is named once; the texture stays as it was.
void CreateFromLoadedFile(CTexture* texture, CResourceRequest* request)
{
    if (texture->CreateFromFileData(texture->Requested, request->m_pBuffer) != 0)
        return;
    D3DXIMAGE_INFO info {};
    // A zero result alone does not blame the file: the header is read again, and when it is
    // readable nothing is reported.
    if (FAILED(D3DXGetImageInfoFromFileInMemory(request->GetData(), request->GetSize(), &info)))
        ReportDamagedFile(CZQString(request->m_Path).GetString(), "not a readable image (bad header or cut short)");
}
using WideText = std::basic_string<WCHAR>;

CZQStringW Normalized(const WCHAR* file)
{
    // The maps compare names as plain text, so each look-up has to use this form. A null name
    // becomes the empty one.
    CZQStringW name;
    NormalizeResourcePathW(file ? file : u"", name);
    return name;
}

bool EndsWithNoCase(const CZQStringW& text, const char* suffix)
{
    const WideText value(text.GetString());
    const size_t length = std::char_traits<char>::length(suffix);
    if (value.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        WCHAR c = value[value.size() - length + i];
        // Only the text is folded, and only A to Z, so the suffix has to be passed in lower case.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c - u'A' + u'a');
        if (c != static_cast<WCHAR>(suffix[i]))
            return false;
    }
    return true;
}

CZQStringW Append(const CZQStringW& text, const char* suffix)
{
    CZQStringW result(text);
    result += CZQStringW(suffix);
    return result;
}

// The variant file "%s_%d.dds" of the name's stem and a quality level.
CZQStringW VariantFile(const CZQStringW& name, int32 level)
{
    const WideText value(name.GetString());
    const size_t dot = value.rfind(u'.');
    // "a\stone.tga" with level 1 becomes "a\stone_1.dds"; a name without a dot is used whole.
    const CZQStringW stem(value.substr(0, dot == WideText::npos ? value.size() : dot).c_str());
    return Append(stem, ("_" + std::to_string(level) + ".dds").c_str());
}

bool Exists(const CZQStringW& file)
{
    return FileExists(file.GetString(), 0);
}
} // namespace

CTextureManager::~CTextureManager()
{
    // After an explicit release this second run finds no textures, targets or requests left.
    Release();
}

CDirect3D* CTextureManager::GetDevice() const
{
    return engine ? engine->m_pDevice : nullptr;
}

CResourceLoader* CTextureManager::GetLoader() const
{
    return engine ? engine->m_pResourceLoader : nullptr;
}

int32 CTextureManager::GetQuality() const
{
    return engine && engine->m_pSettings ? engine->m_pSettings->GetC7() : 0;
}

int32 CTextureManager::Init()
{
    // The pointer borrows an entry of the FormatSettings cache, which owns the object. It stays
    // null when the file can not be read.
    if (!DefaultFormatSettings)
        DefaultFormatSettings = ReadSettings(CZQStringW(kDefaultSettings));
    if (!Streamer)
        Streamer = std::make_unique<CTextureStreamer>(engine, this);
    // Remembers the quality the textures are loaded for; CTexture::RequestFullQuality reads it to
    // decide whether a reduction makes sense.
    LoadedQuality = GetQuality();
    return 1;
}

int32 CTextureManager::Release()
{
    RemoveAll();
    if (MipMapVisualization) {
        // This has to come before the map is emptied: ReleaseTexture would not find the texture
        // then and would delete it, and the loop below would delete it a second time.
        CTexture* visualisation = MipMapVisualization;
        MipMapVisualization = nullptr;
        ReleaseTexture(visualisation);
    }
    // A texture's destructor leaves the streamer, which gives back its load.
    std::map<CZQStringW, CTexture*> textures;
    textures.swap(Textures);
    // Reference counts are not consulted, so a pointer still held by a caller is invalid from here
    // on.
    for (auto& entry : textures)
        DeleteTexture(entry.second);
    FileToName.clear();
    NameToFile.clear();
    if (CResourceLoader* loader = GetLoader()) {
        // The keys are pointers to textures already deleted; only the requests may be used.
        for (auto& entry : PendingLoads)
            loader->CancelRequest(entry.second);
    }
    PendingLoads.clear();
    for (auto& entry : FormatSettings)
        delete entry.second;
    FormatSettings.clear();
    DefaultFormatSettings = nullptr;
    // Taking the last live entry makes each call shorten the list by one without moving another
    // entry.
    while (!m_LivePooledTargets.empty())
        ReleasePooledRenderTarget(m_LivePooledTargets.back());
    std::map<CZQString, CRenderTarget*> targets;
    targets.swap(RenderTargets);
    for (auto& entry : targets) {
        if (CDirect3D* device = GetDevice())
            device->DeleteResource(entry.second);
        else
            delete entry.second;
    }
    // Goes after the textures, because their destructors still ask this manager for the streamer.
    Streamer.reset();
    return 1;
}

void CTextureManager::DeleteTexture(CTexture* texture)
{
    if (!texture)
        return;
    if (CDirect3D* device = GetDevice())
        device->DeleteResource(texture);
    else
        delete texture;
}

void CTextureManager::CancelPending(CTexture* texture)
{
    // Has to run before a texture is deleted; otherwise PreRender would later fill the deleted
    // texture from the finished request.
    auto pending = PendingLoads.find(texture);
    if (pending == PendingLoads.end())
        return;
    if (CResourceLoader* loader = GetLoader())
        loader->CancelRequest(pending->second);
    PendingLoads.erase(pending);
}

void CTextureManager::OnDeviceLost()
{
    for (auto& entry : Textures)
        entry.second->OnLostDevice();
    for (auto& entry : RenderTargets)
        entry.second->OnLostDevice();
    for (SPooledRenderTarget* entry : m_LivePooledTargets) {
        if (entry->m_pRenderTarget)
            entry->m_pRenderTarget->OnLostDevice();
    }
}

void CTextureManager::OnDeviceReset()
{
    for (auto& entry : Textures)
        entry.second->OnResetDevice();
    for (auto& entry : RenderTargets)
        entry.second->OnResetDevice();
    for (SPooledRenderTarget* entry : m_LivePooledTargets) {
        if (entry->m_pRenderTarget)
            entry->m_pRenderTarget->OnResetDevice();
    }
}

CTextureFormatSettings* CTextureManager::ReadSettings(const CZQStringW& file)
{
    // Settings that were read once stay cached until Release, so a later edit of the file is not
    // seen before then.
    auto cached = FormatSettings.find(file);
    if (cached != FormatSettings.end())
        return cached->second;
    auto* settings = new CTextureFormatSettings;
    if (!settings->Load(CZQString(file).GetString())) {
        // Tried again on the next look-up.
        delete settings;
        return nullptr;
    }
    FormatSettings[file] = settings;
    return settings;
}

CZQStringW CTextureManager::ResolveTextureFile(const CZQStringW& name) const
{
    if (!engine || engine->m_StartupParameters[2] == 0 || EndsWithNoCase(name, ".dds"))
        return name;
    // Tries the wanted quality and then each lower number. With quality 2, "stone.tga" is looked
    // for as "stone_2.dds", "stone_1.dds" and "stone_0.dds", and last of all the name itself is
    // used.
    for (int32 level = GetQuality(); level >= 0; --level) {
        const CZQStringW candidate = VariantFile(name, level);
        if (Exists(candidate))
            return candidate;
    }
    return name;
}

bool CTextureManager::GetTextureFormatSettings(const CZQStringW& name, int32& format, int32& minMipSize)
{
    format = 0;
    minMipSize = -1;
    // Start-up word 2 chooses between two schemes: ready-made variant files when it is set,
    // conversion by settings files when it is 0. They are not mixed.
    if (!engine || engine->m_StartupParameters[2] != 0)
        return false;
    const WideText value(name.GetString());
    const size_t dot = value.rfind(u'.');
    if (dot == WideText::npos || value.compare(dot, WideText::npos, u".dds") == 0)
        return false;
    // The stem keeps its dot, which is why the suffix added next is "txt" without one.
    const CZQStringW stem(value.substr(0, dot + 1).c_str());
    if (CTextureFormatSettings* beside = ReadSettings(Append(stem, "txt"))) {
        format = beside->GetEngineFormat();
        minMipSize = beside->minmipmapsize;
    }
    const size_t slash = value.rfind(u'\\');
    // The two values fall back separately, first to the folder's file and then to the default one.
    // If the file beside the texture gives only textureformat 3 and the folder's file a smallest
    // size of 4, the result is engine format 7 with size 4.
    if ((format == 0 || minMipSize == -1) && slash != WideText::npos) {
        const CZQStringW folder(value.substr(0, slash + 1).c_str());
        if (CTextureFormatSettings* shared = ReadSettings(Append(folder, "TextureInfo.txt"))) {
            if (format == 0)
                format = shared->GetEngineFormat();
            if (minMipSize == -1)
                minMipSize = shared->minmipmapsize;
        }
    }
    if (DefaultFormatSettings) {
        if (format == 0)
            format = DefaultFormatSettings->GetEngineFormat();
        if (minMipSize == -1)
            minMipSize = DefaultFormatSettings->minmipmapsize;
    }
    return true;
}

CTexture* CTextureManager::LoadTexture(const char* file)
{
    return LoadTextureWithOptions(file, TEXTURE_DESC {}, false);
}

CTexture* CTextureManager::LoadTexture(const WCHAR* file)
{
    return LoadTextureWithOptions(file, TEXTURE_DESC {}, false);
}

CTexture* CTextureManager::LoadTextureWithOptions(const char* file, const TEXTURE_DESC& description, bool loadNow)
{
    const CZQStringW wide(file ? file : "");
    return LoadTextureWithOptions(wide.GetString(), description, loadNow);
}

void CTextureManager::LoadNow(CTexture* texture, const CZQStringW& file, bool fallback)
{
    CResourceLoader* loader = GetLoader();
    if (!loader)
        return;
    CResourceRequest* request = loader->LoadFileNowW(file.GetString(), nullptr, nullptr);
    // The first load passes fallback, so that a missing file still shows an image. Reloads pass
    // false and leave the texture as it was when the new file gives no data.
    if (fallback && (!request || !request->GetData())) {
        loader->CancelRequest(request);
        request = loader->LoadFileNow(kDefaultTexture, nullptr, nullptr);
    }
    if (request && request->GetData())
        CreateFromLoadedFile(texture, request);
    loader->CancelRequest(request);
}

void CTextureManager::WatchFile(const CZQStringW& file)
{
    AddFileW(file.GetString(), true, static_cast<int32>(Platform::GetCurrentThreadId()));
}

CTexture* CTextureManager::LoadTextureWithOptions(const WCHAR* file, const TEXTURE_DESC& description, bool loadNow)
{
    const CZQStringW name = Normalized(file);
    auto known = Textures.find(name);
    // A known name returns the existing texture with one more reference. The description and
    // loadNow are ignored then, so the first load decides how the texture is made.
    if (known != Textures.end()) {
        known->second->AddRef();
        return known->second;
    }
    CDirect3D* device = GetDevice();
    CTexture* texture = device ? device->NewTexture() : nullptr;
    const CZQStringW chosen = ResolveTextureFile(name);
    CZQStringW firstRead;
    const int32 quality = GetQuality();
    // Applies only at quality 0 or 1 with the exact variant present. At quality 0, "stone_2.dds"
    // is tried before "stone_1.dds" for the first read, while chosen remains "stone_0.dds"; if
    // neither exists, chosen is read directly.
    if (engine && engine->m_StreamingPaused != 0 && Streamer && Streamer->IsEnabled() &&
        description.DeferFullQuality == 0 && quality < 2 && engine->m_StartupParameters[2] != 0 &&
        !EndsWithNoCase(name, ".dds") && quality >= 0 && Exists(VariantFile(name, quality))) {
        // A smaller variant first; the streamer reads the chosen one on use.
        for (int32 level = 2; level > quality; --level) {
            const CZQStringW candidate = VariantFile(name, level);
            if (Exists(candidate)) {
                firstRead = candidate;
                break;
            }
        }
    }
    if (!texture)
        return nullptr;
    // This reference belongs to the caller, who gives it back through ReleaseTexture.
    texture->AddRef();
    TEXTURE_DESC requested = description;
    int32 format = 0;
    int32 minMipSize = -1;
    // Settings fill only what the caller left open; a format given in the description wins.
    if (GetTextureFormatSettings(name, format, minMipSize)) {
        if (requested.Format == 0)
            requested.Format = format;
        // An explicit level count also keeps the file's smallest size out, since that would later
        // replace the count.
        if (requested.MinMipSize == -1 && requested.MipLevels == -1)
            requested.MinMipSize = minMipSize;
    }
    // Must be set before any read, because the finished file is applied with Requested as its
    // description.
    texture->Requested = requested;
    CZQStringW toRead = chosen;
    if (firstRead.GetLength() > 0) {
        toRead = firstRead;
        // Without this flag ApplyFullQuality would answer 0 and never replace the smaller image.
        if (texture->Requested.Streamed != 0)
            texture->FullQualityWanted = 1;
    }
    // The deferred path returns a texture that may have no image yet; IsTextureReady tells when
    // its request has been dealt with.
    if (!engine || engine->m_StartupParameters[1] == 0 || loadNow) {
        LoadNow(texture, toRead, true);
    } else if (CResourceLoader* loader = GetLoader()) {
        if (CResourceRequest* request = loader->RequestFileW(toRead.GetString(), nullptr, nullptr))
            PendingLoads[texture] = request;
    }
    Textures[name] = texture;
    // The chosen file is recorded even when a smaller variant was read first, so
    // GetTextureFileName leads to the full one.
    FileToName[chosen] = name;
    NameToFile[name] = chosen;
    WatchFile(chosen);
    return texture;
}

CTexture* CTextureManager::LoadTextureUnregistered(const char* file, const TEXTURE_DESC& description)
{
    // The texture is not entered in the maps: look-ups, the file watch and the device loss and
    // reset loops do not reach it, and the same file loaded twice gives two textures. Format
    // settings are not applied either.
    const CZQStringW name = Normalized(CZQStringW(file ? file : "").GetString());
    const CZQStringW chosen = ResolveTextureFile(name);
    CDirect3D* device = GetDevice();
    CTexture* texture = device ? device->NewTexture() : nullptr;
    CResourceLoader* loader = GetLoader();
    if (!texture)
        return nullptr;
    texture->Requested = description;
    texture->AddRef();
    CResourceRequest* request = loader ? loader->LoadFileNowW(chosen.GetString(), nullptr, nullptr) : nullptr;
    const bool loaded = request && request->GetData();
    if (loaded)
        CreateFromLoadedFile(texture, request);
    if (loader)
        loader->CancelRequest(request);
    // No default image takes the place of a failed read here; the new texture is deleted and the
    // caller gets null.
    if (!loaded) {
        texture->Release();
        DeleteTexture(texture);
        return nullptr;
    }
    return texture;
}

CTexture* CTextureManager::CreateUniqueTexture(const TEXTURE_DESC& description, const void* initialData)
{
    CDirect3D* device = GetDevice();
    CTexture* texture = device ? device->NewTexture(&description, initialData) : nullptr;
    if (!texture)
        return nullptr;
    char* uuid = CreateUuidString();
    if (!uuid) {
        DeleteTexture(texture);
        return nullptr;
    }
    texture->AddRef();
    // The generated name only serves as a key, so that loss, reset, memory count and release
    // include the texture. It has no file entry, and GetTextureFileName answers 0 for it.
    Textures[CZQStringW(uuid)] = texture;
    FreeUuidString(uuid);
    return texture;
}

CRenderTarget* CTextureManager::CreateRenderTexture(const RENDERTARGET_DESC& description)
{
    const CZQString name(description.Name.c_str());
    // A name already in use gives null and not the existing target.
    if (RenderTargets.count(name))
        return nullptr;
    CDirect3D* device = GetDevice();
    CRenderTarget* target = device ? device->NewRenderTarget(&description) : nullptr;
    if (!target)
        return nullptr;
    RenderTargets[name] = target;
    return target;
}

void CTextureManager::DestroyRenderTexture(CRenderTarget* target)
{
    if (!target)
        return;
    // A target that is not in the map, such as one already taken out, is still deleted below.
    for (auto it = RenderTargets.begin(); it != RenderTargets.end(); ++it) {
        if (it->second == target) {
            RenderTargets.erase(it);
            break;
        }
    }
    if (CDirect3D* device = GetDevice())
        device->DeleteResource(target);
    else
        delete target;
}

SPooledRenderTarget* CTextureManager::CreatePooledRenderTarget(int32 width, int32 height, int32 colourFormat)
{
    CDirect3D* device = GetDevice();
    if (!device)
        return nullptr;
    RENDERTARGET_DESC description;
    description.Width = width;
    description.Height = height;
    description.ColourFormat = colourFormat;
    description.DepthFormat = static_cast<int32>(device->GetSettings().DepthStencilFormat);
    // Both buffers kept, no cube.
    description.Flags = 0;
    description.Cube = 0;
    // The target is made before an entry is taken, so a failure leaves the pool unchanged.
    CRenderTarget* target = device->NewRenderTarget(&description);
    if (!target)
        return nullptr;
    // Entries are handed out by pointer, so the store must not move its elements as it grows. The
    // new block is pushed in reverse, which makes its first entry the next one taken.
    if (m_FreePooledTargets.empty()) {
        for (size_t i = 0; i < kPooledTargetsPerBlock; ++i)
            m_PooledTargetStore.emplace_back();
        for (size_t i = 0; i < kPooledTargetsPerBlock; ++i)
            m_FreePooledTargets.push_back(&m_PooledTargetStore[m_PooledTargetStore.size() - 1 - i]);
    }
    SPooledRenderTarget* entry = m_FreePooledTargets.back();
    m_FreePooledTargets.pop_back();
    entry->m_pRenderTarget = target;
    // The place in the live list is kept in the entry, so its release needs no search.
    entry->m_Index = static_cast<int32>(m_LivePooledTargets.size());
    m_LivePooledTargets.push_back(entry);
    return entry;
}

void CTextureManager::ReleasePooledRenderTarget(SPooledRenderTarget* entry)
{
    // Turns away null, an entry already released, whose index is -1, and one that is not at the
    // place it claims.
    if (!entry || entry->m_Index < 0 || static_cast<size_t>(entry->m_Index) >= m_LivePooledTargets.size() ||
        m_LivePooledTargets[static_cast<size_t>(entry->m_Index)] != entry)
        return;
    CDirect3D* device = GetDevice();
    if (entry->m_pRenderTarget) {
        if (device)
            device->DeleteResource(entry->m_pRenderTarget);
        else
            delete entry->m_pRenderTarget;
    }
    entry->m_pRenderTarget = nullptr;
    // The last live entry takes the freed place.
    SPooledRenderTarget* last = m_LivePooledTargets.back();
    // With A, B and C live, releasing A puts C in place 0 and leaves C, B. The order of the list
    // therefore means nothing.
    m_LivePooledTargets[static_cast<size_t>(entry->m_Index)] = last;
    last->m_Index = entry->m_Index;
    m_LivePooledTargets.pop_back();
    // Has to follow the index update above: when the released entry is itself the last one, both
    // names mean the same object and it would get its old index back.
    entry->m_Index = -1;
    m_FreePooledTargets.push_back(entry);
}

int32 CTextureManager::ReleaseTexture(CTexture* texture)
{
    if (!texture)
        return 0;
    // A texture found in the map is counted down and stays while references remain. One that is
    // not in the map skips the count and is deleted straight away.
    for (auto it = Textures.begin(); it != Textures.end(); ++it) {
        if (it->second != texture)
            continue;
        if (!texture->Release())
            return 0;
        auto file = NameToFile.find(it->first);
        if (file != NameToFile.end()) {
            // The key comes out of the NameToFile entry, so that entry has to be erased second.
            FileToName.erase(file->second);
            NameToFile.erase(file);
        }
        // The file stays watched.
        Textures.erase(it);
        break;
    }
    CancelPending(texture);
    DeleteTexture(texture);
    return 1;
}

bool CTextureManager::IsTextureReady(CTexture* texture)
{
    // Ready means that no request of this manager is outstanding. The image may be the default
    // one, and null is never ready.
    return texture && PendingLoads.count(texture) == 0;
}

int32 CTextureManager::GetTextureFileName(CTexture* texture, CZQStringW& file) const
{
    if (!texture)
        return 0;
    for (const auto& entry : Textures) {
        if (entry.second != texture)
            continue;
        auto found = NameToFile.find(entry.first);
        if (found == NameToFile.end())
            return 0;
        file = found->second;
        return 1;
    }
    return 0;
}

CTexture* CTextureManager::GetMipMapVisualizationTexture()
{
    if (!MipMapVisualization) {
        TEXTURE_DESC description;
        // Keeps the texture out of the streamer's memory budget.
        description.Streamed = 0;
        MipMapVisualization = LoadTextureWithOptions(kMipMapVisualization, description, true);
    }
    return MipMapVisualization;
}

int32 CTextureManager::GetTextureMemory()
{
    int32 total = 0;
    for (auto& entry : Textures)
        total += entry.second->GetMemorySize();
    return total;
}

int32 CTextureManager::GetRenderTargetMemory()
{
    int32 total = 0;
    // Counts the named targets; pooled ones are not part of the sum.
    for (auto& entry : RenderTargets)
        total += entry.second->GetMemorySize();
    return total;
}

CTexture* CTextureManager::FindTexture(const char* file) const
{
    const CZQStringW name = Normalized(CZQStringW(file ? file : "").GetString());
    // No reference is added, so the result must not be passed to ReleaseTexture on the strength of
    // this call.
    auto found = Textures.find(name);
    return found == Textures.end() ? nullptr : found->second;
}

void CTextureManager::PreRender()
{
    CResourceLoader* loader = GetLoader();
    if (!loader)
        return;
    const int32 limit = engine ? engine->m_StartupParameters[3] : 0;
    int32 applied = 0;
    for (auto it = PendingLoads.begin(); it != PendingLoads.end();) {
        // With start-up word 3 at 2 and five finished loads, 2, 2 and 1 are applied over three
        // frames. Unfinished requests are passed over and do not count.
        if (limit != 0 && applied >= limit)
            break;
        CResourceRequest* request = it->second;
        if (!request->IsDone()) {
            ++it;
            continue;
        }
        CTexture* texture = it->first;
        if (request->GetData()) {
            CreateFromLoadedFile(texture, request);
        } else {
            // The failed request is given back and a fresh one reads the default texture at once.
            // The variable then names the new request, which the common call below gives back.
            loader->CancelRequest(request);
            request = loader->AllocRequest();
            if (request) {
                request->AssignResourcePath(kDefaultTexture);
                request->m_Immediate = true;
                request->m_pOwner = nullptr;
                request->m_pUserData = nullptr;
                loader->LoadRequest(request);
                if (request->GetData())
                    CreateFromLoadedFile(texture, request);
            }
        }
        loader->CancelRequest(request);
        it = PendingLoads.erase(it);
        ++applied;
    }
}

void CTextureManager::BeginFrame()
{
    for (auto& entry : RenderTargets)
        entry.second->OnFrameBegin();
    if (Streamer)
        Streamer->Update();
}

void CTextureManager::TrimResources()
{
    if (Streamer)
        Streamer->Suspend();
}

void CTextureManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    // The map's keys come from normalized names, so the reported name has to take the same form to
    // match.
    const CZQStringW file = Normalized(CZQStringW(fileName).GetString());
    auto name = FileToName.find(file);
    if (name == FileToName.end())
        return;
    auto texture = Textures.find(name->second);
    // A deferred texture reads its file again on next use and picks up the change then.
    if (texture == Textures.end() || texture->second->FullQualityDeferred)
        return;
    LoadNow(texture->second, file, false);
}

void CTextureManager::ApplySettings(int32* flags)
{
    (void)flags;
    if (!engine || !engine->m_pSettings || (engine->m_pSettings->GetChangeFlags() & ENGINESETTINGS_C7) == 0)
        return;
    const bool streaming = Streamer && Streamer->IsEnabled();
    if (streaming)
        Streamer->Clear();
    // New pairs wait here until the walk is over; put into FileToName at once, they could come up
    // again in the same loop.
    std::vector<std::pair<CZQStringW, CZQStringW>> moved;
    for (auto it = FileToName.begin(); it != FileToName.end();) {
        // These are copies because the erase at the end of the pass destroys the entry they come
        // from.
        const CZQStringW oldFile = it->first;
        const CZQStringW name = it->second;
        const CZQStringW newFile = ResolveTextureFile(name);
        auto found = Textures.find(name);
        // A texture without a native image keeps its present file, name entry and watch.
        if (found == Textures.end() || !found->second->HasDeviceTexture()) {
            ++it;
            continue;
        }
        CTexture* texture = found->second;
        // Drops a load of the old file still under way, so PreRender can not apply it over the new
        // one.
        CancelPending(texture);
        if (streaming && texture->Current.Streamed != 0) {
            // A nonzero answer means that the texture takes the reduction path; otherwise it is
            // marked as wanting its full file and queued with the streamer.
            if (texture->RequestFullQuality() == 0) {
                if (texture->Requested.Streamed != 0)
                    texture->FullQualityWanted = 1;
                Streamer->AddTexture(texture);
            }
        } else if (!(newFile == oldFile)) {
            // Textures outside streaming are read again only if the choice of file changed. Where
            // "stone_0.dds" is the only variant, going from quality 2 to 1 resolves to the same
            // file and reads nothing.
            LoadNow(texture, newFile, false);
        }
        RemoveFile(CZQString(oldFile).GetString());
        moved.emplace_back(newFile, name);
        NameToFile.erase(name);
        it = FileToName.erase(it);
    }
    for (const auto& entry : moved) {
        WatchFile(entry.first);
        FileToName[entry.first] = entry.second;
        NameToFile[entry.second] = entry.first;
    }
    // Updated last, so the RequestFullQuality calls in the loop still compare with the former
    // quality.
    LoadedQuality = GetQuality();
}
