#pragma once
// The included-file node: another configuration file's whole tree drawn as
// part of the including object, placed and filtered by the node's
// transforms. The included data is shared; every including object has its
// own runtime root of it.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

#include <atomic>

class CRootConfig;
class CRootConfigData;

class CFileConfigData : public TTypedConfigData<CONFIG_FILE, CConfigTransformData>
{
public:
    // Includes nested deeper than this are refused.
    static constexpr int32 kMaxIncludeDepth = 16;

    uint32 GetMemorySize() const override;
    // An included file that is still loading keeps the node not loaded; one
    // on the walk's own include path counts as loaded and is not entered.
    bool IsLoaded() const override;
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    // The transforms, then the flag masks from the included root's flags.
    void Prepare() override;
    void OnLoaded() override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    // One log line per node for a refused include.
    void NoteRefused() const;

    CZQString m_FileName;
    // The manager keeps the included file's data.
    CRootConfigData* m_pIncludedRoot = nullptr;
    uint32 m_RenderFlagMask = 0;
    uint32 m_EngineFlagMask = 0;

private:
    mutable std::atomic<uint8> m_RefusalLogged {0};
};

class CFileConfig : public TTypedConfig<CONFIG_FILE, CConfigTransform>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CFileConfig) + SumConfigMemorySize(m_Transformers); }
    bool IsValid() const override;
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    int32 Update(const CRenderObjectState& record) override;
    void Render(const CRenderObjectState& state) override;
    // 6 and 7: the included file's centre and extents.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    bool IntersectRay(const float start[3], const float end[3], float hit[3]) override;
    // The included file's own root; null before Create and for a refused include.
    CRootConfig* GetRoot() const { return m_pRoot; }

    CRootConfig* m_pRoot = nullptr;
    bool m_RenderPending = false;

private:
    // A new runtime root of the included data, unless the file is already
    // on this node's include path or the path is too deep.
    void Instantiate();
    void ReleaseRoot();
};

// The data roots an IsLoaded or OnLoaded walk is inside, on this thread: a
// file that includes itself, directly or through others, is not entered again.
class CIncludeWalk
{
public:
    explicit CIncludeWalk(const CRootConfigData* root);
    ~CIncludeWalk();
    CIncludeWalk(const CIncludeWalk&) = delete;
    CIncludeWalk& operator=(const CIncludeWalk&) = delete;

    // Already on the path, or the path is as deep as includes may go.
    static bool Refuses(const CRootConfigData* root);
};
