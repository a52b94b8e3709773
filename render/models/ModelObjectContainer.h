#pragma once
// The detail levels of one model name: up to three model objects, level 0
// from the "_lod0" file (always kept) and levels 1 and 2 from its siblings.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CRenderEngine;
class CModelObject;

class CModelObjectContainer
{
public:
    static constexpr int32 kLevelCount = 3;

    // Stores both, loads level 0 and, without model memory management, the
    // levels the first model detail value allows.
    void Init(CRenderEngine* engine, const char* name);
    // Releases every level's model back to the manager's pool, then Reset.
    void Release();
    void Reset();
    // 1 when the level is loaded or loading, 0 when its file is missing.
    int32 LoadLevel(int32 level);
    // The wanted level when finished, else the nearest finished coarser one
    // (up to 2), else the nearest finished finer one (down to 1), else 0.
    int32 GetUsableLevel(int32 wanted) const;
    bool IsLevelFinished(int32 level) const;
    CModelObject* GetLevelModel(int32 level) const
    {
        return level >= 0 && level < kLevelCount ? m_Levels[level] : nullptr;
    }

    CRenderEngine* m_pEngine = nullptr;
    CModelObject* m_Levels[kLevelCount] = {};
    uint8 m_Available[kLevelCount] = {1, 1, 1};
    CZQString m_FileName;
};
