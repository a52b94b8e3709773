#pragma once
// The configuration manager (configuration tree, pools, loads), manager 28
// of the render engine: it makes and releases the configuration roots of
// render objects by file name.
//
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FileChangeNotify.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/config/Config.h"
#include "render/config/ConfigNodes.h"
#include "render/config/ConfigPools.h"
#include "render/device/Manager.h"
#include "render/resources/ResourceProcess.h"

#include <map>
#include <set>
#include <string>

class CResourceRequest;

class CConfigManager : public CManager, public CResourceProcess, public CFileChangeNotify
{
public:
    // The pools are built in table order, then given their block sizes.
    CConfigManager();
    // Releases first; the pools then go from the last to the first.
    ~CConfigManager() override;
    // No load reaches the manager after this.
    int32 Release() override;

    // The pool of a node class.
#define QUOR_POOL_ACCESS(T, items) \
    CFreeingObjectPool<T>& GetPool(const T*) { return m_Pool##T; }
    QUOR_CONFIG_POOLS(QUOR_POOL_ACCESS)
#undef QUOR_POOL_ACCESS
    template <class T> CFreeingObjectPool<T>& GetPool() { return GetPool(static_cast<const T*>(nullptr)); }
    // The bytes of all 50 pools.
    uint32 GetPoolMemoryUsage() const;

    // The type id of a file's type word; -1 for none.
    static int32 TypeFromName(const char* name) { return GetConfigTypeFromName(name); }

    int32 Init() override { return 1; }
    void PreRender() override;
    void ApplySettings(int32* flags) override;
    int32 GetResourceCount() override;
    void OnResourceLoaded(CResourceRequest* request) override { OnFileLoaded(request); }
    void OnFileLoaded(CResourceRequest* request);
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // The root for a configuration file; null when it can not be made.
    virtual CRootConfig* CreateConfig(const char* file);
    // The cached data of a file, loaded when it is not cached yet.
    CRootConfigData* GetOrLoadData(const char* file, bool immediate);
    // 1.
    virtual int32 UnloadFile(const char* file);
    // A runtime node of the type bound to the data under the parent; Create
    // is the caller's. Null outside the 23 types.
    CConfig* CreateConfig(int32 type, CZQ3DConfigData* data, CConfig* parent);
    // A data node of the type under the parent: index -1, not loaded.
    CZQ3DConfigData* CreateConfigData(int32 type, CZQ3DConfigData* parent);
    // A new child for the editor under the parent's data, prepared, loaded
    // and created; the caller files both nodes. Null when the parent has no
    // data or the type is unknown.
    CConfig* AddChildConfig(int32 type, CConfig* parent);
    // Null is ignored.
    virtual void ReleaseConfig(CConfig* config);
    void ReleaseConfig(CRootConfig* config) { ReleaseConfig(static_cast<CConfig*>(config)); }
    void ReleaseData(CZQ3DConfigData* data);
    // 1 when written; under the new name when one is given.
    virtual int32 SaveRootData(CRootConfig* config, const char* file);
    int32 SaveRootData(CRootConfigData* data, const char* file);
    int32 SaveNodeData(CConfig* node, const char* path);
    int32 LoadNodeData(CConfig* node, const char* path);
    // Roots still to be created.
    virtual int32 GetPendingCreations() { return static_cast<int32>(m_Waiting.size()); }

    // Null for a sequence node without data or that is not valid.
    CSequenceObject* AllocateSequenceObject(CConfig* sequence);
    void FreeSequenceObject(CSequenceObject* playback);
    // Kinds 0 to 2; null otherwise.
    CTrackElement* AllocateTrackElement(int32 kind);
    void FreeTrackElement(CTrackElement* element);

    uint32 GetMemoryUsage();
    uint32 CountChildren(int32 type) const;
    // The roots handed out and not released yet.
    size_t GetLiveCount() const { return m_Live.size(); }
    uint32 CountRootsWithChildren(int32 type) const;
    // The statistics' figures: the roots still to be created, the live roots'
    // memory, the cached root data, the data being loaded or prepared and the
    // cached data's memory.
    size_t GetWaitingCount() const { return m_Waiting.size(); }
    uint64 GetLiveRootMemory() const;
    size_t GetCachedDataCount() const { return m_Cache.size(); }
    size_t GetLoadingDataCount() const { return m_Requests.size() + m_Preparing.size(); }
    uint64 GetCachedDataMemory() const;
    // Every live root whose tree includes the data (its own file included).
    void RecreateRootsOf(const CRootConfigData* data);

private:
    CRootConfigData* TakeFromCache(CRootConfigData* data);
    void WatchFile(const char* name);
    bool Includes(const CRootConfig* root, const CRootConfigData* data) const;

    CCriticalSection m_Lock {"CConfigManager"};
    std::set<CRootConfig*> m_Live;
    std::set<CRootConfig*> m_Waiting;
    std::map<std::string, CRootConfigData*> m_Cache;
    std::map<CRootConfigData*, CResourceRequest*> m_Requests;
    std::set<CRootConfigData*> m_Preparing;
#define QUOR_POOL_MEMBER(T, items) CFreeingObjectPool<T> m_Pool##T;
    QUOR_CONFIG_POOLS(QUOR_POOL_MEMBER)
#undef QUOR_POOL_MEMBER
};
