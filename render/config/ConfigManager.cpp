/*
 * Creates, shares and frees configuration trees, keeping one data tree per file in a cache and a
 * set of live runtime roots that point into it. A file asked for is cached at once and read either
 * immediately or through a queued request, which ends in OnFileLoaded. PreRender then moves
 * finished requests on to preparation and creates the roots that waited for them. Nodes and data
 * come from one pool per class, and the lists behind the QUOR macros tie each type id to its
 * pools. When data is replaced, the runtime nodes pointing into it must be reset first.
 */
#include "render/config/ConfigManager.h"
#include "engine/services/DamagedFiles.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "platform/Thread.h"
#include "render/config/ConfigNodes.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/resources/ResourceLoader.h"

#include <mutex>

namespace
{
// The manager's lock is recursive: a load at once reads included files
// through the same manager on the same thread.
class CLockHolder
{
public:
    explicit CLockHolder(CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CLockHolder() { m_Lock.Unlock(); }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

private:
    CCriticalSection& m_Lock;
};

// The cache is keyed by this form, so a lookup with a raw path could miss a file that is already
// loaded. A null path is treated as an empty one.
std::string Normalised(const char* file)
{
    CZQString name;
    NormalizeResourcePath(file ? file : "", name);
    return name.GetString();
}
} // namespace

CConfigManager::CConfigManager()
{
// Expands to one line per pool class of the list; the same list drives the memory count, so a
// class added there is covered by both.
#define QUOR_POOL_SIZE(T, items) m_Pool##T.SetItemsPerBlock(items);
    QUOR_CONFIG_POOLS(QUOR_POOL_SIZE)
#undef QUOR_POOL_SIZE
}

// Roots go before data because their nodes point into it and find their manager through it.
CConfigManager::~CConfigManager()
{
    CConfigManager::Release();
    // ReleaseConfig takes the root out of m_Live, which is what moves this loop on.
    while (!m_Live.empty())
        ReleaseConfig(*m_Live.begin());
    while (!m_Cache.empty()) {
        const auto first = m_Cache.begin();
        CRootConfigData* data = first->second;
        // The pointer is copied out first, since erasing the entry ends the iterator's validity.
        m_Cache.erase(first);
        ReleaseData(data);
    }
    m_Waiting.clear();
    m_Requests.clear();
    m_Preparing.clear();
}

int32 CConfigManager::Release()
{
    // No queued load reaches the manager after this.
    if (engine && engine->m_pResourceLoader) {
        for (const auto& [data, request] : m_Requests) {
            (void)data;
            engine->m_pResourceLoader->CancelRequest(request);
        }
        m_Requests.clear();
        engine->m_pResourceLoader->CancelOwner(this);
    }
    RemoveAll();
    return 1;
}

uint32 CConfigManager::GetPoolMemoryUsage() const
{
    uint32 bytes = 0;
#define QUOR_POOL_BYTES(T, items) bytes += m_Pool##T.GetMemoryUsage();
    QUOR_CONFIG_POOLS(QUOR_POOL_BYTES)
#undef QUOR_POOL_BYTES
    return bytes;
}

// Hands out a node that is linked to its data and parent but not yet built: the caller calls
// Create on it. A type outside the list gives null.
CConfig* CConfigManager::CreateConfig(int32 type, CZQ3DConfigData* data, CConfig* parent)
{
    CLockHolder hold(m_Lock);
    CConfig* node = nullptr;
    switch (type) {
// One case per type of the list. The two create switches and the two release switches expand the
// same list, so a node returns to the pool it was taken from.
#define QUOR_NODE_CASE(id, Node, Data) \
    case id: \
        node = m_Pool##Node.Allocate(); \
        break;
        QUOR_CONFIG_TYPES(QUOR_NODE_CASE)
#undef QUOR_NODE_CASE
    default:
        return nullptr;
    }
    if (node) {
        node->m_pData = data;
        node->m_pParent = parent;
    }
    return node;
}

CZQ3DConfigData* CConfigManager::CreateConfigData(int32 type, CZQ3DConfigData* parent)
{
    CLockHolder hold(m_Lock);
    CZQ3DConfigData* data = nullptr;
    switch (type) {
#define QUOR_DATA_CASE(id, Node, Data) \
    case id: \
        data = m_Pool##Data.Allocate(); \
        break;
        QUOR_CONFIG_TYPES(QUOR_DATA_CASE)
#undef QUOR_DATA_CASE
    default:
        return nullptr;
    }
    if (data) {
        data->m_pParent = parent;
        // No place yet; the list that takes the data in sets the number.
        data->m_Index = -1;
        data->m_pEngine = engine;
        // The data's child lists create and release their nodes through this pointer, and so do
        // the runtime nodes built on the data.
        data->m_pManager = this;
    }
    return data;
}

// Makes a data node and its runtime node together, without a file. Neither is entered in a list of
// the parent here.
CConfig* CConfigManager::AddChildConfig(int32 type, CConfig* parent)
{
    if (!parent || !parent->m_pData)
        return nullptr;
    CZQ3DConfigData* data = CreateConfigData(type, parent->m_pData);
    if (!data)
        return nullptr;
    data->Prepare();
    // No load will ever set the flag for this data, and the node would not be valid without it.
    data->m_Loaded = 1;
    CConfig* node = CreateConfig(type, data, parent);
    if (!node) {
        // Without a node nobody would hold the data, so it goes back to its pool.
        ReleaseData(data);
        return nullptr;
    }
    node->Create();
    return node;
}

// The data is left alone: it is shared and stays in the cache for other roots of the file.
void CConfigManager::ReleaseConfig(CConfig* config)
{
    if (!config)
        return;
    if (config->GetType() == CONFIG_ROOT) {
        CLockHolder hold(m_Lock);
        // The root leaves both sets before it is taken apart, so the frame step and the settings
        // pass no longer find it.
        m_Live.erase(static_cast<CRootConfig*>(config));
        m_Waiting.erase(static_cast<CRootConfig*>(config));
    }
    config->Destroy();
    // Reset must run while m_pData is still set, because the children are given back through the
    // manager found there. Only then are the links cleared and the node freed.
    config->Reset();
    config->m_pData = nullptr;
    config->m_pParent = nullptr;
    CLockHolder hold(m_Lock);
    switch (config->GetType()) {
#define QUOR_FREE_NODE(id, Node, Data) \
    case id: \
        m_Pool##Node.Free(static_cast<Node*>(config)); \
        break;
        QUOR_CONFIG_TYPES(QUOR_FREE_NODE)
#undef QUOR_FREE_NODE
    default:
        break;
    }
}

// Cuts each link the manager has to the data, namely the pending request, the cache entries and
// the preparation, but keeps the data itself alive for the caller.
CRootConfigData* CConfigManager::TakeFromCache(CRootConfigData* data)
{
    CLockHolder hold(m_Lock);
    const auto request = m_Requests.find(data);
    if (request != m_Requests.end()) {
        if (engine && engine->m_pResourceLoader)
            engine->m_pResourceLoader->CancelRequest(request->second);
        m_Requests.erase(request);
    }
    // By value: an entry whose load never completed has no file name yet.
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second == data)
            it = m_Cache.erase(it);
        else
            ++it;
    }
    m_Preparing.erase(data);
    return data;
}

void CConfigManager::ReleaseData(CZQ3DConfigData* data)
{
    if (!data)
        return;
    CLockHolder hold(m_Lock);
    // Root data leaves the cache and loses its request before Reset, so no lookup can find it half
    // emptied.
    if (data->GetType() == CONFIG_ROOT)
        TakeFromCache(static_cast<CRootConfigData*>(data));
    // Reset releases the children through this same function, which is one more reason for the
    // lock to be recursive.
    data->Reset();
    switch (data->GetType()) {
#define QUOR_FREE_DATA(id, Node, Data) \
    case id: \
        m_Pool##Data.Free(static_cast<Data*>(data)); \
        break;
        QUOR_CONFIG_TYPES(QUOR_FREE_DATA)
#undef QUOR_FREE_DATA
    default:
        break;
    }
}

void CConfigManager::WatchFile(const char* name)
{
    AddFile(name, true, static_cast<int32>(Platform::GetCurrentThreadId()));
}

// The data returned may still be loading: callers look at IsLoaded and m_Prepared before they
// build on it. Null comes back only when no data node could be allocated.
CRootConfigData* CConfigManager::GetOrLoadData(const char* file, bool immediate)
{
    const std::string name = Normalised(file);
    CLockHolder hold(m_Lock);
    const auto cached = m_Cache.find(name);
    // A hit is returned as it stands, loaded or not, and the immediate flag plays no part in it.
    if (cached != m_Cache.end())
        return cached->second;
    auto* data = static_cast<CRootConfigData*>(CreateConfigData(CONFIG_ROOT, nullptr));
    if (!data)
        return nullptr;
    // Cached before the load: later calls for the file share the data.
    m_Cache.emplace(name, data);
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    if (!loader) {
        // Without the engine's loader the file can not be read: it counts as
        // loaded and empty, as a missing file does.
        data->m_FileName = name.c_str();
        data->m_Loaded = 1;
        data->Prepare();
    } else if (engine->m_StartupParameters[1] == 0 || immediate) {
        // The load is over when the call returns, so the request is given back straight away.
        // Prepare is called here because the frame step only prepares data that came through
        // m_Requests.
        CResourceRequest* request = loader->LoadFileNow(name.c_str(), this, data);
        loader->CancelRequest(request);
        data->Prepare();
    } else if (CResourceRequest* request = loader->RequestFile(name.c_str(), this, data)) {
        // Kept until PreRender finds the request done; TakeFromCache and Release use the entry to
        // cancel it earlier.
        m_Requests.emplace(data, request);
    }
    WatchFile(name.c_str());
    return data;
}

CRootConfig* CConfigManager::CreateConfig(const char* file)
{
    CRootConfigData* data = GetOrLoadData(file, false);
    if (!data)
        return nullptr;
    CLockHolder hold(m_Lock);
    auto* root = static_cast<CRootConfig*>(CreateConfig(data->GetType(), data, nullptr));
    if (!root)
        return nullptr;
    // From here until ReleaseConfig the root takes part in settings changes, file changes and the
    // counts, even while it still waits to be built.
    m_Live.insert(root);
    // Read by the loader but not yet prepared by the frame step: the root
    // waits for the frame step as it does while the file is still read.
    if (data->IsLoaded() && data->m_Prepared)
        root->Create();
    else
        m_Waiting.insert(root);
    return root;
}

// Receives a file from the loader and fills the data handed over as the request's user data. Each
// path beyond the first test sets m_Loaded, failures included: a missing or damaged file counts as
// loaded and empty, so roots waiting for it are still created.
void CConfigManager::OnFileLoaded(CResourceRequest* request)
{
    if (!request || !request->m_pUserData)
        return;
    auto* data = static_cast<CZQ3DConfigData*>(request->m_pUserData);
    if (data->GetType() != CONFIG_ROOT) {
        data->m_Loaded = 1;
        return;
    }
    auto* root = static_cast<CRootConfigData*>(data);
    const CZQString path = request->m_NarrowPath;
    // Set before the content is looked at, so data of an unreadable file knows its name as well.
    root->m_FileName = path;
    CEngineFile file;
    if (!request->GetData() || !file.AttachMemory(request->GetData(), request->GetSize())) {
        root->m_Loaded = 1;
        return;
    }
    {
        // The block ends the archive's life before the file it reads from is closed.
        CInOut archive;
        CZQString word;
        // Asked for as binary: a text file reads as text.
        if (!archive.Open(&file, true, true, true) || !archive.BeginElement("m_Config")) {
            ReportDamagedFile(path.GetString(), "not a readable render configuration");
            root->m_Loaded = 1;
        } else if (!archive.SerializeEscapedString("m_ConfigType", word) ||
                   TypeFromName(word.GetString()) != root->GetType()) {
            ReportDamagedFile(path.GetString(), "not a render configuration of the kind asked for");
            root->m_Loaded = 1;
            archive.EndElement("m_Config");
        } else {
            // Reset returns the data to its pool state, so the file name is set again before the
            // content is read.
            root->Reset();
            root->m_FileName = path;
            root->Serialize(archive);
            root->m_Loaded = 1;
            archive.EndElement("m_Config");
        }
    }
    file.Close();
}

// The three passes run in the order a file goes through them, so one that finished loading since
// the last frame can be prepared and have its roots created within a single call.
void CConfigManager::PreRender()
{
    CLockHolder hold(m_Lock);
    for (auto it = m_Requests.begin(); it != m_Requests.end();) {
        if (it->second->IsDone() && it->first->m_Loaded) {
            m_Preparing.insert(it->first);
            if (engine && engine->m_pResourceLoader)
                engine->m_pResourceLoader->CancelRequest(it->second);
            it = m_Requests.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Preparing.begin(); it != m_Preparing.end();) {
        // This asks the virtual IsLoaded, not the bare flag tested above, so data can stay in this
        // set for several frames.
        if ((*it)->IsLoaded()) {
            (*it)->Prepare();
            it = m_Preparing.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();) {
        CRootConfig* root = *it;
        const CRootConfigData* data = root->GetRootData();
        // The whole tree below the root must be loaded and its data prepared; until then the root
        // is tried again each frame.
        if (root->IsValid() && data && data->m_Prepared) {
            root->Create();
            it = m_Waiting.erase(it);
        } else {
            ++it;
        }
    }
}

void CConfigManager::ApplySettings(int32* flags)
{
    (void)flags;
    CLockHolder hold(m_Lock);
    // The data hears of the change first, so the roots react on top of data that has already been
    // updated. Data still loading is passed over.
    for (const auto& [name, data] : m_Cache) {
        (void)name;
        if (data->IsLoaded())
            data->OnLoaded();
    }
    for (CRootConfig* root : m_Live)
        if (root->IsValid())
            root->OnSettingsChanged();
}

int32 CConfigManager::GetResourceCount()
{
    // Counts the work still pending, not the files held. Two requests, one data in preparation and
    // three waiting roots give 6; a file and the root waiting for it count separately.
    return static_cast<int32>(m_Preparing.size() + m_Requests.size() + m_Waiting.size());
}

// Looks depth first through the file nodes: if a root includes a second file and that one includes
// a third, the first root also counts as including the third. The search ends at the first match.
bool CConfigManager::Includes(const CRootConfig* root, const CRootConfigData* data) const
{
    if (root->GetRootData() == data)
        return true;
    bool found = false;
    for (uint32 i = 0; i < root->GetChildCount(CONFIG_FILE) && !found; ++i) {
        const auto* file = static_cast<const CFileConfig*>(root->GetChild(i, CONFIG_FILE));
        if (file && file->GetRoot())
            found = Includes(file->GetRoot(), data);
    }
    return found;
}

void CConfigManager::RecreateRootsOf(const CRootConfigData* data)
{
    CLockHolder hold(m_Lock);
    // Roots of other files that include it would keep nodes of the data's
    // released children: they are made again too.
    std::vector<CRootConfig*> roots;
    // The roots are collected first, so the walk over m_Live is finished before any of them is
    // taken apart.
    for (CRootConfig* root : m_Live)
        if (Includes(root, data))
            roots.push_back(root);
    for (CRootConfig* root : roots) {
        root->Reset();
        root->Create();
    }
}

void CConfigManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    const std::string name = Normalised(fileName.GetString());
    CLockHolder hold(m_Lock);
    const auto cached = m_Cache.find(name);
    // Only files in the cache matter; for others there is nothing to bring up to date.
    if (cached == m_Cache.end())
        return;
    CRootConfigData* data = cached->second;
    // Roots holding nodes of the old children let them go first.
    std::vector<CRootConfig*> roots;
    for (CRootConfig* root : m_Live)
        if (Includes(root, data))
            roots.push_back(root);
    for (CRootConfig* root : roots)
        root->Reset();
    // Only the content is replaced. The data object stays the same, so the cache entry and the
    // roots' data pointers remain valid.
    data->Reset();
    if (CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr) {
        // Read at once instead of queued, since the roots are built again a few lines below and
        // need the new children by then.
        CResourceRequest* request = loader->LoadFileNow(name.c_str(), this, data);
        loader->CancelRequest(request);
    } else {
        data->m_FileName = name.c_str();
        data->m_Loaded = 1;
    }
    data->Prepare();
    for (CRootConfig* root : roots)
        root->Create();
}

int32 CConfigManager::UnloadFile(const char* file)
{
    const std::string name = Normalised(file);
    CLockHolder hold(m_Lock);
    const auto cached = m_Cache.find(name);
    if (cached != m_Cache.end())
        ReleaseData(cached->second);
    // Also 1 when the file was not in the cache.
    return 1;
}

int32 CConfigManager::SaveRootData(CRootConfig* config, const char* file)
{
    return config ? SaveRootData(config->GetRootData(), file) : 0;
}

int32 CConfigManager::SaveRootData(CRootConfigData* data, const char* file)
{
    if (!data || data->GetType() != CONFIG_ROOT)
        return 0;
    // The name is watched again only after the file is written and closed, at the end of a
    // successful save.
    RemoveFile(data->m_FileName.GetString());
    TakeFromCache(data);
    // Without a file name the data is saved under its own. Under another name its cache entry
    // moves, so a later request for the old file reads that file afresh.
    const std::string name = file ? Normalised(file) : std::string(data->m_FileName.GetString());
    {
        CLockHolder hold(m_Lock);
        m_Cache[name] = data;
    }
    CEngineFile out;
    if (!out.OpenA(name.c_str(), ENGINEFILE_WRITE))
        return 0;
    bool written = false;
    {
        CInOut archive;
        if (archive.Open(&out, false, true, false) && archive.BeginElement("m_Config")) {
            data->m_FileName = name.c_str();
            data->Serialize(archive);
            archive.EndElement("m_Config");
            written = true;
        }
    }
    // Closed before the result is judged, so the file is closed after a failed write too, and a
    // failing Close makes the save fail.
    const bool closed = out.Close();
    if (!written || !closed)
        return 0;
    WatchFile(name.c_str());
    return 1;
}

int32 CConfigManager::SaveNodeData(CConfig* node, const char* path)
{
    if (!node || !node->IsValid() || !node->m_pData || !path)
        return 0;
    CEngineFile out;
    if (!out.OpenA(path, ENGINEFILE_WRITE))
        return 0;
    bool written = false;
    {
        CInOut archive;
        // The outer element is not the "m_Config" that OnFileLoaded looks for, so such a file can
        // only be read back by LoadNodeData.
        if (archive.Open(&out, false, true, false) && archive.BeginElement("m_TempConfig")) {
            node->m_pData->Serialize(archive);
            archive.EndElement("m_TempConfig");
            written = true;
        }
    }
    // Close stands first because && would skip it if nothing had been written.
    return out.Close() && written ? 1 : 0;
}

// Replaces a node's data with the content saved by SaveNodeData. The saved type must equal the
// node's; otherwise the data is left untouched and the answer is 0.
int32 CConfigManager::LoadNodeData(CConfig* node, const char* path)
{
    if (!node || !node->IsValid() || !node->m_pData || !path)
        return 0;
    CEngineFile in;
    if (!in.OpenA(path, ENGINEFILE_READ))
        return 0;
    bool read = false;
    {
        CInOut archive;
        CZQString word;
        if (archive.Open(&in, true, true, false) && archive.BeginElement("m_TempConfig")) {
            if (archive.SerializeEscapedString("m_ConfigType", word) &&
                TypeFromName(word.GetString()) == node->m_pData->GetType()) {
                CZQ3DConfigData* data = node->m_pData;
                // A root's data keeps its file name, a child its place.
                CZQString file;
                if (data->GetType() == CONFIG_ROOT)
                    file = static_cast<CRootConfigData*>(data)->m_FileName;
                // Reset sets the index to -1, while the data still sits in its parent's list: a
                // child at place 2 must come out with 2 again.
                const int32 index = data->m_Index;
                data->Reset();
                data->m_Index = index;
                if (data->GetType() == CONFIG_ROOT)
                    static_cast<CRootConfigData*>(data)->m_FileName = file;
                data->Serialize(archive);
                data->Prepare();
                read = true;
            }
            archive.EndElement("m_TempConfig");
        }
    }
    in.Close();
    if (!read)
        return 0;
    // The data is shared: every live root of its file is made again, not
    // only this node.
    const CZQ3DConfigData* top = node->m_pData;
    // Data nodes link upwards to their parent, so the last one reached is the file's root data.
    while (top->m_pParent)
        top = top->m_pParent;
    bool live = false;
    for (const CRootConfig* root : m_Live)
        live = live || (top->GetType() == CONFIG_ROOT && Includes(root, static_cast<const CRootConfigData*>(top)));
    if (live) {
        // Making the roots again may give the passed node back to its pool, so the caller should
        // not go on using its pointer.
        RecreateRootsOf(static_cast<const CRootConfigData*>(top));
    } else {
        // No live root shows the data, so only this node needs to be built again.
        node->Reset();
        node->Create();
    }
    return 1;
}

CSequenceObject* CConfigManager::AllocateSequenceObject(CConfig* sequence)
{
    CLockHolder hold(m_Lock);
    CSequenceObject* playback = m_PoolCSequenceObject.Allocate();
    // A sequence without data has nothing to play.
    if (sequence && sequence->m_pData && sequence->IsValid()) {
        // The type is not checked here: the caller must pass a sequence node.
        playback->m_pSequence = static_cast<CSequenceConfig*>(sequence);
        return playback;
    }
    // Cleared before it goes back, so nothing is left over for the next taker.
    playback->Clear();
    m_PoolCSequenceObject.Free(playback);
    return nullptr;
}

void CConfigManager::FreeSequenceObject(CSequenceObject* playback)
{
    CLockHolder hold(m_Lock);
    m_PoolCSequenceObject.Free(playback);
}

CTrackElement* CConfigManager::AllocateTrackElement(int32 kind)
{
    CLockHolder hold(m_Lock);
    // The kinds 0, 1 and 2 are the values the elements' own GetType answers. FreeTrackElement
    // relies on this to find the right pool, so both switches must change together.
    switch (kind) {
    case 0:
        return m_PoolCAnimationTrackElement.Allocate();
    case 1:
        return m_PoolCEffectTrackElement.Allocate();
    case 2:
        return m_PoolCConditionTrackElement.Allocate();
    default:
        return nullptr;
    }
}

void CConfigManager::FreeTrackElement(CTrackElement* element)
{
    if (!element)
        return;
    CLockHolder hold(m_Lock);
    switch (element->GetType()) {
    case 0:
        m_PoolCAnimationTrackElement.Free(static_cast<CAnimationTrackElement*>(element));
        break;
    case 1:
        m_PoolCEffectTrackElement.Free(static_cast<CEffectTrackElement*>(element));
        break;
    case 2:
        m_PoolCConditionTrackElement.Free(static_cast<CConditionTrackElement*>(element));
        break;
    default:
        break;
    }
}

uint32 CConfigManager::GetMemoryUsage()
{
    CLockHolder hold(m_Lock);
    // An estimate with fixed sizes per entry, not the containers' real overhead: ten live and two
    // waiting roots add 48 bytes, and a cached name of 20 characters adds 24.
    uint32 bytes = sizeof(*this) + 4 * static_cast<uint32>(m_Live.size() + m_Waiting.size());
    for (const auto& [name, data] : m_Cache) {
        (void)data;
        bytes += 4 + static_cast<uint32>(name.size());
    }
    bytes += 8 * static_cast<uint32>(m_Requests.size()) + 4 * static_cast<uint32>(m_Preparing.size());
    return bytes + GetPoolMemoryUsage();
}

// The nodes lie in the pools that GetPoolMemoryUsage counts, so the two figures overlap and should
// not be added up.
uint64 CConfigManager::GetLiveRootMemory() const
{
    uint64 bytes = 0;
    for (const CRootConfig* root : m_Live)
        bytes += root->GetMemorySize();
    return bytes;
}

uint64 CConfigManager::GetCachedDataMemory() const
{
    uint64 bytes = 0;
    // Data is counted once per cache entry, however many roots show it.
    for (const auto& entry : m_Cache)
        if (entry.second)
            bytes += entry.second->GetMemorySize();
    return bytes;
}

// Adds up over the live roots: with 2, 0 and 3 children of the type the answer is 5, where
// CountRootsWithChildren gives 2.
uint32 CConfigManager::CountChildren(int32 type) const
{
    uint32 count = 0;
    for (const CRootConfig* root : m_Live)
        count += root->GetChildCount(type);
    return count;
}

uint32 CConfigManager::CountRootsWithChildren(int32 type) const
{
    uint32 count = 0;
    for (const CRootConfig* root : m_Live)
        count += root->GetChildCount(type) > 0 ? 1 : 0;
    return count;
}
