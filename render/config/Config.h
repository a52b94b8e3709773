#pragma once
// The node types of render-object configuration trees: every node and data
// node has a type id, and files name the type by its word.

#include "platform/PlatformTypes.h"

#include <atomic>
#include <vector>

enum EConfigType : int32
{
    CONFIG_ROOT = 0,
    CONFIG_DISASTER,
    CONFIG_FILE,
    CONFIG_MODEL,
    CONFIG_CLOTH,
    CONFIG_EFFECT,
    CONFIG_INSTANCING_MODEL,
    CONFIG_INSTANCING_BBCLUSTER,
    CONFIG_TERRAINDECAL,
    CONFIG_COLLISION,
    CONFIG_SEQUENCE,
    CONFIG_MATERIAL,
    CONFIG_ANIMATION,
    CONFIG_LOD_TRANSFORM,
    CONFIG_ANIMATION_TRANSFORM,
    CONFIG_SETTINGS_TRANSFORM,
    CONFIG_DAMAGE_TRANSFORM,
    CONFIG_COLOR_TRANSFORM,
    CONFIG_BONELINK_TRANSFORM,
    CONFIG_ORIENTATION_TRANSFORM,
    CONFIG_VISIBILITY_TRANSFORM,
    CONFIG_DISTANCESCALE_TRANSFORM,
    CONFIG_RENDERFLAG_TRANSFORM,
    CONFIG_TYPE_COUNT
};

// The word of a type id; null outside 0..22.
const char* ConfigTypeName(int32 type);
// The type id of a word, matched exactly and case-sensitively in id order;
// the bare "TRANSFORM" gives the orientation transform, anything else -1.
int32 GetConfigTypeFromName(const char* name);

class CConfigManager;
class CZQString;
class CInOut;
class CRenderEngine;

namespace RENDERENGINE
{
struct SStateRecord;
}
// The state record a render object hands down its tree (RenderObjects.h).
using CRenderObjectState = RENDERENGINE::SStateRecord;

// What a configuration file says about one node, shared by every object that
// shows the file.
class CZQ3DConfigData
{
public:
    CZQ3DConfigData() = default;
    virtual ~CZQ3DConfigData() = default;
    CZQ3DConfigData(const CZQ3DConfigData&) = delete;
    CZQ3DConfigData& operator=(const CZQ3DConfigData&) = delete;

    virtual uint32 GetMemorySize() const { return sizeof(CZQ3DConfigData); }
    virtual int32 GetType() const = 0;
    virtual bool HasMaterials() const { return false; }
    virtual bool HasTransformer() const { return false; }
    virtual bool IsLoaded() const { return m_Loaded != 0; }
    // Back to the pool state: out of any list, not loaded, children released.
    virtual void Reset()
    {
        m_Index = -1;
        m_Loaded = 0;
    }
    // Reads or writes the node; false when the type word names another type
    // (the node counts as loaded all the same).
    virtual bool Serialize(CInOut& archive) { return SerializeConfigHeader(archive, true); }
    virtual void Prepare() {}
    // The id's low 16 bits are the property, the high 16 an element index.
    // Values of counts lie in a buffer of the class, valid until the next call.
    virtual bool GetProperty(int32 id, uint32& size, const uint8*& data);
    // The value is read with the property's own size; a shorter one is refused.
    virtual bool SetProperty(int32 id, const uint8* value, uint32 size);
    // The render settings changed.
    virtual void OnLoaded() {}

    // The type word; reading sets the loaded flag to the given value when
    // the word names this type, else to the value too but answers false.
    bool SerializeConfigHeader(CInOut& archive, bool loaded);
    // A list of children: reading appends (skipping elements that are not
    // "m_Config" and children without a known type) and renumbers; an
    // empty list is not written. The number of children. A list of one type
    // (onlyType 0 or more) skips children of another type: its users take
    // each child as that type.
    int32 SerializeChildConfigs(CInOut& archive, const char* listName, std::vector<CZQ3DConfigData*>& list,
                                int32 onlyType = -1);
    void ReleaseDataChildren(std::vector<CZQ3DConfigData*>& list);
    static uint32 SumDataMemorySize(const std::vector<CZQ3DConfigData*>& list);
    static void PrepareDataChildren(const std::vector<CZQ3DConfigData*>& list);
    static void NotifyLoadedDataChildren(const std::vector<CZQ3DConfigData*>& list);
    static bool AreDataChildrenLoaded(const std::vector<CZQ3DConfigData*>& list);
    static void AppendDataChild(CZQ3DConfigData* child, CZQ3DConfigData* parent, std::vector<CZQ3DConfigData*>& list);
    static bool SwapDataChildren(std::vector<CZQ3DConfigData*>& list, uint32 first, uint32 second);
    bool RemoveDataChild(std::vector<CZQ3DConfigData*>& list, uint32 index);

    static uint16 PropertyNumber(int32 id) { return static_cast<uint16>(static_cast<uint32>(id) & 0xFFFF); }
    static uint32 PropertyIndex(int32 id) { return static_cast<uint32>(id) >> 16; }

    CZQ3DConfigData* m_pParent = nullptr;
    int32 m_Index = -1;
    // Set by the resource processor's thread when a queued load ends, read
    // by the render thread.
    std::atomic<uint8> m_Loaded {0};
    CRenderEngine* m_pEngine = nullptr;
    // The manager whose pools the node came from.
    CConfigManager* m_pManager = nullptr;
};

// Data with transform children.
class CConfigTransformData : public CZQ3DConfigData
{
public:
    uint32 GetMemorySize() const override { return sizeof(CConfigTransformData) + SumDataMemorySize(m_Transformer); }
    bool HasTransformer() const override { return true; }
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    void Prepare() override { PrepareDataChildren(m_Transformer); }
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;
    void OnLoaded() override { NotifyLoadedDataChildren(m_Transformer); }

    std::vector<CZQ3DConfigData*> m_Transformer;

protected:
    // The header, then the lists of the class.
    bool SerializeHeaderAndLists(CInOut& archive, std::vector<CZQ3DConfigData*>* materials);
};

// Data with material and transform children.
class CConfigMaterialTransformData : public CConfigTransformData
{
public:
    uint32 GetMemorySize() const override
    {
        return sizeof(CConfigMaterialTransformData) + SumDataMemorySize(m_Transformer) + SumDataMemorySize(m_Materials);
    }
    bool HasMaterials() const override { return true; }
    void Reset() override;
    bool Serialize(CInOut& archive) override { return SerializeHeaderAndLists(archive, &m_Materials); }
    void Prepare() override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;
    void OnLoaded() override;

    // The material list's upkeep against a model file's materials.
    static void AppendMaterialData(CZQ3DConfigData* material, CConfigMaterialTransformData* data);
    // False when i is not below the length; the rest move down.
    static bool RemoveMaterialData(CConfigMaterialTransformData* data, uint32 i);
    // A material of the name with the default look and the model's vertex
    // format code; appended also without a model.
    static void AddDefaultMaterial(CConfigMaterialTransformData* data, const CZQString* vertexFormat,
                                   const CZQString& name);
    // The materials made again, one per material name of the file.
    static void RebuildMaterialsFromModel(CConfigMaterialTransformData* data, const char* file);
    // Names renamed, added or removed until they match the file's; the
    // number of changes.
    static int32 SyncMaterialsWithModel(const char* file, CConfigMaterialTransformData* data);
    static int32 SyncMaterialNames(CConfigMaterialTransformData* data, const std::vector<CZQString>& names,
                                   const CZQString& vertexFormat);
    // The materials take the file's vertex format code; the number changed.
    static int32 UpdateMaterialVertexFormats(const char* file, CConfigMaterialTransformData* data);

    std::vector<CZQ3DConfigData*> m_Materials;
};

// Properties 8 (the number of shader choices), 9 and 10 (the file and the
// name of the choice in the high 16 bits) of a node's shader list. The
// count is answered by its address: it outlives the call.
bool AnswerShaderChoice(int32 id, const char* const* files, const char* const* names, const int32& count,
                        uint32& size, const uint8*& data);

// A runtime node: what differs per object showing a configuration.
class CConfig
{
public:
    // Local render flags.
    static constexpr uint32 kSequenceDriven = 0x1;
    static constexpr uint32 kHidden = 0x2;

    CConfig() = default;
    virtual ~CConfig() = default;
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    virtual uint32 GetMemorySize() const { return sizeof(CConfig); }
    virtual int32 GetType() const = 0;
    virtual bool HasMaterials() const { return false; }
    virtual bool HasTransformer() const { return false; }
    // The node can be updated: its data and everything below is loaded.
    virtual bool IsValid() const { return !m_pData || m_pData->IsLoaded(); }
    // Back to the pool state; 1.
    virtual int32 Reset()
    {
        m_Flags = 0;
        m_ActivationCount = 0;
        return 1;
    }
    // 1 when the node and its branch are shown this frame; the node works on
    // its own copy of the record.
    virtual int32 Update(const CRenderObjectState& record)
    {
        (void)record;
        return 1;
    }
    virtual void Render(const CRenderObjectState& state) { (void)state; }
    virtual void Create() {}
    virtual void Destroy() {}
    // 11 and 12 are the node's own; the rest are its data's.
    virtual bool GetProperty(int32 property, uint32& length, const uint8*& data);
    virtual bool SetProperty(int32 property, const uint8* value, uint32 length);
    virtual int32 PushData(int32 kind, const uint8* data, uint32 size)
    {
        (void)kind;
        (void)data;
        (void)size;
        return 0;
    }
    virtual void OnSettingsChanged() {}
    // In the node's space; true on a hit.
    virtual bool IntersectRay(const float start[3], const float end[3], float hit[3])
    {
        (void)start;
        (void)end;
        (void)hit;
        return false;
    }

    CConfigManager* Manager() const { return m_pData ? m_pData->m_pManager : nullptr; }
    static uint32 SumConfigMemorySize(const std::vector<CConfig*>& array);
    static bool AreChildConfigsValid(const std::vector<CConfig*>& array);
    // Every child back to the manager (when the owner has data), the array freed.
    static void ReleaseChildConfigs(std::vector<CConfig*>& array, const CConfig* owner);
    // Runtime child i mirrors data child i; the children's Create is the caller's.
    static void CreateChildConfigs(CConfig* node, const std::vector<CZQ3DConfigData*>& list, std::vector<CConfig*>& array);
    static void CreateConfigs(const std::vector<CConfig*>& array);
    static void DestroyConfigs(const std::vector<CConfig*>& array);
    static void UpdateConfigs(const std::vector<CConfig*>& array, const CRenderObjectState& state);
    static void RenderConfigs(const std::vector<CConfig*>& array, const CRenderObjectState& state);

    CConfig* m_pParent = nullptr;
    CZQ3DConfigData* m_pData = nullptr;
    // Local render flags: bit 0 driven by a sequence, bit 1 hidden.
    uint32 m_Flags = 0;
    // Running sequence tracks that switch the node on.
    int32 m_ActivationCount = 0;
};

// A node with transform children.
class CConfigTransform : public CConfig
{
public:
    uint32 GetMemorySize() const override { return sizeof(CConfigTransform) + SumConfigMemorySize(m_Transformers); }
    bool HasTransformer() const override { return true; }
    bool IsValid() const override { return CConfig::IsValid() && AreChildConfigsValid(m_Transformers); }
    int32 Reset() override;
    int32 Update(const CRenderObjectState& record) override;
    void Create() override;
    void Destroy() override { DestroyConfigs(m_Transformers); }

    // The transforms on the state copy: 1 go on, 0 skip the node this frame.
    int32 ApplyTransformers(CRenderObjectState& state, bool keepColor, bool updateInactive, bool tolerateFailures);
    // The same for a node's frame update: while the engine's configuration
    // debugging (bit 0) is on, refused branches are updated too.
    int32 ApplyFrameTransformers(CRenderObjectState& state);
    // Editing on the render thread.
    static bool AddTransformer(CConfigTransform* node, int32 type);
    static bool SwapTransformers(uint32 first, uint32 second, CConfigTransform* node);
    static bool RemoveTransformer(CConfigTransform* node, uint32 index);
    // The orientation transforms only, on the state.
    static void ApplyOrientations(CConfigTransform* node, CRenderObjectState& state);
    static void WorldToLocal(CConfigTransform* node, float point[3], bool isDirection);
    static void LocalToWorld(float point[3], CConfigTransform* node);

    std::vector<CConfig*> m_Transformers;
};

// A node with transform and material children.
class CConfigMaterialTransform : public CConfigTransform
{
public:
    uint32 GetMemorySize() const override
    {
        return sizeof(CConfigMaterialTransform) + SumConfigMemorySize(m_Transformers) + SumConfigMemorySize(m_Materials);
    }
    bool HasMaterials() const override { return true; }
    bool IsValid() const override { return CConfigTransform::IsValid() && AreChildConfigsValid(m_Materials); }
    int32 Reset() override;
    void Create() override;
    void Destroy() override;

    // The runtime materials made again from the data's list.
    static void RecreateMaterials(CConfigMaterialTransform* node);
    static bool AddMaterial(CConfigMaterialTransform* node);
    static bool RemoveMaterial(CConfigMaterialTransform* node, uint32 i);

    std::vector<CConfig*> m_Materials;
};
