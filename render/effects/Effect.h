#pragma once
// One loaded effect file (".efc"): its ordered sub-effect definitions,
// borrowed from the effect manager's pools, and three flags. It is read at
// once or on the resource loader's thread, finished on the render thread,
// saved as XML, and edited sub-effect by sub-effect.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/resources/ResourceProcess.h"

#include <vector>

class CBaseEffect;
class CEffectManager;
class CEngineFile;

class CEffect : public CResourceProcess
{
public:
    // Files come from archives and user content.
    static constexpr int32 kMaxSubEffects = 256;
    enum : uint8
    {
        EFFECT_FINISHED = 0x01,
        EFFECT_SHARED = 0x02,
    };

    ~CEffect() override = default;

    // The loader thread: reads the request's bytes into the sub-effects.
    void OnResourceLoaded(CResourceRequest* request) override;

    bool Load(const char* path);
    // "Effect0", "Effect1", ... until one is missing; false only when the
    // reader could not be opened.
    bool ReadSubEffects(CEngineFile& file);
    // XML with full end tags; 0 when the file or the writer fails.
    int32 Save(const char* path);
    // The render thread: resources of every sub-effect, then the flags.
    void Finish();
    void RecreateResources();
    // Every sub-effect back to the manager.
    void Clear();

    CBaseEffect* AddSubEffect(uint32 type);
    void RemoveSubEffect(int32 index);
    // The new definition in place of the old, which goes back to the pool.
    CBaseEffect* ReplaceSubEffect(uint32 type, int32 index);
    void MoveSubEffectUp(int32 index);
    void MoveSubEffectDown(int32 index);

    void UpdateEndlessFlag();
    void UpdateSharedFlag();

    bool IsReady() const { return (m_Flags & EFFECT_FINISHED) != 0; }
    bool IsEndless() const { return m_Endless != 0; }
    bool IsShared() const { return (m_Flags & EFFECT_SHARED) != 0; }
    uint8 GetFlags() const { return m_Flags; }
    const CZQString& GetFileName() const { return m_FileName; }
    void SetFileName(const char* name) { m_FileName = name ? name : ""; }
    const std::vector<CBaseEffect*>& GetSubEffects() const { return m_SubEffects; }

    CEffectManager* m_pManager = nullptr;

private:
    bool HasEntries() const { return !m_SubEffects.empty(); }

    CZQString m_FileName;
    std::vector<CBaseEffect*> m_SubEffects;
    uint8 m_Endless = 0;
    uint8 m_Flags = 0;
};
