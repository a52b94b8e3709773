#pragma once
// The data of a configuration file's root: its ten child lists, the render
// property flags every object of the file gets, its bounds and the two
// indexes over its sequences.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"

#include <atomic>
#include <map>
#include <utility>
#include <vector>

class CRootConfigData : public CZQ3DConfigData
{
public:
    // The child kinds run from disasters (1) to sequences (10).
    static constexpr int32 kFirstKind = CONFIG_DISASTER;
    static constexpr int32 kKindCount = 10;
    // The render flags a file may carry.
    static constexpr uint32 kFileFlagsMask = 0x3E0780u;
    static constexpr uint32 kDefaultFlags = 0x20780u;
    static bool IsChildKind(int32 kind) { return kind >= kFirstKind && kind < kFirstKind + kKindCount; }

    uint32 GetMemorySize() const override;
    int32 GetType() const override { return CONFIG_ROOT; }
    // Its included files count too.
    bool IsLoaded() const override;
    // Not the construction values: the bounds become 0.
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    void Prepare() override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;
    void OnLoaded() override;

    // The list operations by type 1 to 10; anything else fails.
    const std::vector<CZQ3DConfigData*>& GetList(int32 kind) const { return m_Lists[kind - kFirstKind]; }
    uint32 GetRootListCount(int32 kind) const;
    CZQ3DConfigData* GetRootListChild(uint32 index, int32 kind) const;
    bool AddRootListChild(CZQ3DConfigData* child);
    bool SwapRootListChildren(int32 kind, uint32 first, uint32 second);
    bool RemoveRootListChild(int32 kind, uint32 index);
    // The position of a sequence in the sequence list; -1 (0xFFFFFFFF) for
    // an id no loaded sequence has.
    int32 FindSequenceIndex(int32 sequence) const;
    void RebuildSequenceTargets();
    void RebuildSequenceIdIndex();
    // The materials' vertex formats from their models' files; the number changed.
    uint32 UpdateMaterialVertexFormats();

    CZQString m_FileName;
    uint32 m_RenderPropertyFlags = kDefaultFlags;
    uint32 m_Reserved = 0;
    float m_Center[3] = {0.0f, 0.0f, 0.0f};
    float m_Extent[3] = {0.5f, 0.5f, 0.5f};
    float m_Radius = 0.8660254f;
    // (type, index) of the model and effect nodes sequences drive, sorted.
    std::vector<std::pair<int32, uint32>> m_SequenceTargets;
    // Set by the frame step; the loader clears it when it rereads the file.
    std::atomic<uint8> m_Prepared {0};

private:
    std::vector<CZQ3DConfigData*>& List(int32 kind) { return m_Lists[kind - kFirstKind]; }
    // The bone links' model positions follow a swap of models a and b.
    void ExchangeBoneLinkModels(int32 a, int32 b);

    std::vector<CZQ3DConfigData*> m_Lists[kKindCount];
    std::map<int32, uint32> m_SequenceIndex;
};
