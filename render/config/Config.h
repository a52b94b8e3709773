#pragma once
// The node types of render-object configuration trees: every node and data
// node has a type id, and files name the type by its word.

#include "platform/PlatformTypes.h"

#include <atomic>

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
int32 ConfigTypeFromName(const char* name);

class CConfigManager;
class CInOut;
class CRenderEngine;

namespace RENDERENGINE
{
struct SStateRecord;
}

// What a configuration file says about one node, shared by every object that
// shows the file.
class CZQ3DConfigData
{
public:
    virtual ~CZQ3DConfigData() = default;
    virtual int32 GetType() const = 0;
    virtual bool IsLoaded() const { return m_Loaded != 0; }
    // Back to empty: children go back to the manager, the loaded flag clears.
    virtual void Reset() { m_Loaded = 0; }
    // Reads or writes the members; reading sets the loaded flag at the end.
    virtual bool Serialize(CInOut& archive);
    virtual void Prepare() {}
    virtual void OnLoaded() {}
    virtual bool GetProperty(int32 id, uint32& size, const uint8*& data)
    {
        (void)id;
        size = 0;
        data = nullptr;
        return false;
    }

    CZQ3DConfigData* m_pParent = nullptr;
    int32 m_Index = -1;
    // Set by the resource processor's thread when a queued load ends, read
    // by the render thread.
    std::atomic<uint8> m_Loaded {0};
    CRenderEngine* m_pEngine = nullptr;
    // The manager whose pools the node came from.
    CConfigManager* m_pManager = nullptr;

protected:
    // The type word element, written last; reading checks it names this type.
    bool SerializeConfigType(CInOut& archive);
};

// A runtime node: what differs per object showing a configuration.
class CConfig
{
public:
    virtual ~CConfig() = default;
    virtual uint32 GetMemorySize() const { return 0; }
    virtual int32 GetType() const = 0;
    virtual bool HasMaterials() const { return false; }
    virtual bool HasTransformer() const { return false; }
    // The node can be created and drawn.
    virtual bool IsValid() const { return m_pData && m_pData->IsLoaded(); }
    // Back to the state after construction; 1.
    virtual int32 Reset()
    {
        m_Flags = 0;
        m_RenderFlags = 0;
        return 1;
    }
    virtual int32 Update(const RENDERENGINE::SStateRecord& record)
    {
        (void)record;
        return 1;
    }
    virtual void Render(const RENDERENGINE::SStateRecord& state) { (void)state; }
    virtual void Create() {}
    virtual void Destroy() {}
    // True when handled.
    virtual bool GetProperty(int32 property, uint32& length, const uint8*& data)
    {
        if (m_pData)
            return m_pData->GetProperty(property, length, data);
        length = 0;
        data = nullptr;
        return false;
    }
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

    CConfig* m_pParent = nullptr;
    CZQ3DConfigData* m_pData = nullptr;
    // Bit 0: the node is controlled by a sequence.
    uint32 m_Flags = 0;
    uint32 m_RenderFlags = 0;
};
