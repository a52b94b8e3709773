#pragma once
// The root of an object's configuration tree: it updates and draws the
// object from its state record, plays its sequences and answers the tools'
// property edits.

#include "platform/PlatformTypes.h"
#include "render/config/Config.h"

#include <list>
#include <vector>

class CRootConfigData;
class CSequenceConfig;
class CSequenceObject;

class CRootConfig : public CConfig
{
public:
    // The configuration type of a root node.
    static constexpr int32 kRootType = CONFIG_ROOT;

    CRootConfig() = default;
    ~CRootConfig() override;
    CRootConfig(const CRootConfig&) = delete;
    CRootConfig& operator=(const CRootConfig&) = delete;

    uint32 GetMemorySize() const override;
    int32 GetType() const override { return kRootType; }
    // Without data: valid. Otherwise the data is loaded and every child valid.
    bool IsValid() const override;
    // The root has been created and its data (with included files) has loaded.
    virtual bool IsDataLoaded() const;
    int32 Reset() override;
    int32 Update(const RENDERENGINE::SStateRecord& record) override;
    void Render(const RENDERENGINE::SStateRecord& state) override;
    void Create() override;
    void Destroy() override;
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    int32 PushData(int32 kind, const uint8* data, uint32 size) override;
    // In object space; the model children's hit wins over the included files'.
    bool IntersectRay(const float start[3], const float end[3], float hit[3]) override;

    // The index packs the child's index among its kind in its low 16 bits
    // and a sub-element index in its high 16 bits.
    virtual bool GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data);
    virtual bool SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length);
    virtual void SetClothTexture(const char* file);

    // Child editing by kind 1..10.
    uint32 GetChildCount(int32 type) const;
    CConfig* GetChild(uint32 index, int32 type) const;
    bool AddChild(int32 type);
    bool SwapChildren(int32 type, uint32 first, uint32 second);
    bool RemoveChild(int32 type, uint32 index);
    // Five integers: type, index, sub-type, sub-index, other index.
    void MoveChild(const int32* value);
    // Seven integers: source type and index, destination type and index,
    // sub-kind, source and destination sub-index.
    void CopyChildSettings(const int32* value);
    void ComputeBounds();
    uint32 SynchroniseMaterials();
    void UpdateLevelOfDetail();
    void RebuildChildList();
    // The children Update and Render walk, sequences left out, in kind order.
    const std::vector<CConfig*>& GetUpdateList() const { return m_Flat; }
    void ApplySequenceMarks();
    void ClearSequenceMarks();
    // The engine's running time in milliseconds; 0 without an engine.
    uint32 EngineTime() const;
    // Every included file's own root, in array order.
    template <class TVisit>
    void ForEachIncludedRoot(TVisit&& visit) const;

    // Sequence control.
    virtual void StartSequence(int32 sequence, int32 startTime, float factor);
    virtual void StopSequence(int32 sequence, const int32* delay);
    virtual void SetSequenceSpeed(int32 sequence, float factor);
    virtual void UpdateSequences(uint32* conditions);
    void StopAllSequences();
    void RewindSequences();
    void RefreshSequences();
    int32 GetSequencePosition(int32 sequence) const;
    void SetSequencePosition(int32 sequence, float position);
    float GetSequenceSpeed(int32 sequence) const;
    void SetSequenceSpeedById(int32 sequence, float factor);
    uint32 GetSequenceDuration(int32 sequence) const;
    uint32 CheckSequenceTracks(int32 sequence) const;
    uint32 GetRunningSequenceCount() const { return static_cast<uint32>(m_Running.size()); }
    const std::list<CSequenceObject*>& GetRunningSequences() const { return m_Running; }

    CRootConfigData* GetRootData() const;
    // The root data's bounds and render property flags; zero without data.
    const float* GetCenter() const;
    const float* GetExtent() const;
    float GetRadius() const;
    uint32 GetDefaultFlags() const;

    float m_CameraDistance = 0.0f;
    int8 m_EffectiveLevel = 0;
    int8 m_Level = 0;
    // Bit 0: created.
    uint8 m_StateBits = 0;
    // When bit 3 of the record's flags was first seen set; -1 while clear.
    int32 m_MarkTime = -1;

private:
    // The arrays by kind, in the order of the kinds.
    std::vector<CConfig*>& Array(int32 type) { return m_Children[type - CONFIG_DISASTER]; }
    const std::vector<CConfig*>& Array(int32 type) const { return m_Children[type - CONFIG_DISASTER]; }
    void ReleaseChildren(int32 type);
    void ReturnSequence(CSequenceObject* playback);
    bool IntersectChildren(float hit[3], int32 type, const float start[3], const float end[3]) const;
    CSequenceConfig* FindSequence(int32 sequence) const;
    CSequenceObject* FindPlayback(int32 sequence) const;

    std::vector<CConfig*> m_Children[10];
    std::vector<CConfig*> m_Flat;
    std::list<CSequenceObject*> m_Running;
};
