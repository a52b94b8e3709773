#pragma once
// The configuration manager (configuration tree, pools, loads), manager 28
// of the render engine: it makes and releases the configuration roots of
// render objects by file name.
//
// TODO: least form (configuration manager): a configuration made here always
// fails, so nothing is pending and no pool hands out a node yet; the loads by
// file name, saving and unloading come with the render configuration issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/config/Config.h"
#include "render/config/ConfigNodes.h"
#include "render/config/ConfigPools.h"
#include "render/device/Manager.h"
#include "render/resources/ResourceProcess.h"

class CConfigManager : public CManager, public CResourceProcess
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
    static int32 TypeFromName(const char* name) { return ConfigTypeFromName(name); }

    // The root for a configuration file; null when it can not be made.
    virtual CRootConfig* CreateConfig(const char* file)
    {
        (void)file;
        return nullptr;
    }
    virtual void ReleaseConfig(CRootConfig* config);
    // Roots still to be created.
    virtual int32 GetPendingCreations() { return 0; }
    // The manager's answer; 0 when nothing was saved.
    virtual int32 SaveRootData(CRootConfig* config, const char* file)
    {
        (void)config;
        (void)file;
        return 0;
    }
    virtual void UnloadFile(const char* file) { (void)file; }

private:
#define QUOR_POOL_MEMBER(T, items) CFreeingObjectPool<T> m_Pool##T;
    QUOR_CONFIG_POOLS(QUOR_POOL_MEMBER)
#undef QUOR_POOL_MEMBER
};
