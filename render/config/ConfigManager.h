#pragma once
// The configuration manager (configuration tree, pools, loads), manager 28
// of the render engine: it makes and releases the configuration roots of
// render objects by file name.
//
// TODO: least form (configuration manager): a configuration made here always
// fails, so nothing is pending; the tree's pools, the loads by file name,
// saving and unloading come with the render configuration issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

class CRootConfig;

class CConfigManager : public CManager
{
public:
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
};
