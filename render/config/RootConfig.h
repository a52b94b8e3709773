#pragma once
// The root of an object's configuration tree: it updates and draws the
// object from its state record, plays its sequences and answers the tools'
// property edits.
//
// TODO: least form (configuration node base and root): the operations the
// render objects and commands call, with the root data's bounds and default
// flags; a root made here is never valid, draws nothing and answers no
// property. The node tree, the root data's loading, sequences, properties,
// picking and drawing come with the render configuration issue.

#include "platform/PlatformTypes.h"

namespace RENDERENGINE
{
struct SStateRecord;
}

class CRootConfig
{
public:
    // The configuration type of a root node.
    static constexpr int32 kRootType = 1;

    virtual ~CRootConfig() = default;
    virtual int32 GetType() const { return kRootType; }
    // The root data is loaded and every child is valid.
    virtual bool IsValid() const { return false; }
    // The root has been created and its data (with included files) has loaded.
    virtual bool IsDataLoaded() const { return false; }
    virtual void Update(const RENDERENGINE::SStateRecord& state) { (void)state; }
    virtual void Render(const RENDERENGINE::SStateRecord& state) { (void)state; }
    virtual void UpdateSequences(uint32* conditions) { (void)conditions; }
    virtual void StartSequence(int32 sequence, int32 startTime, float factor)
    {
        (void)sequence;
        (void)startTime;
        (void)factor;
    }
    virtual void StopSequence(int32 sequence, const int32* delay)
    {
        (void)sequence;
        (void)delay;
    }
    virtual void SetSequenceSpeed(int32 sequence, float factor)
    {
        (void)sequence;
        (void)factor;
    }
    virtual void SetClothTexture(const char* file) { (void)file; }
    virtual void PushData(int32 kind, const uint8* data, uint32 size)
    {
        (void)kind;
        (void)data;
        (void)size;
    }
    // False when the root does not know the property.
    virtual bool GetProperty(int32 property, uint32& length, const uint8*& data)
    {
        (void)property;
        length = 0;
        data = nullptr;
        return false;
    }
    virtual bool SetProperty(int32 property, const uint8* value, uint32 length)
    {
        (void)property;
        (void)value;
        (void)length;
        return false;
    }
    // The index packs the child's index among its kind in its low 16 bits
    // and a sub-element index in its high 16 bits.
    virtual bool GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data)
    {
        (void)property;
        (void)kind;
        (void)index;
        length = 0;
        data = nullptr;
        return false;
    }
    virtual bool SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length)
    {
        (void)property;
        (void)kind;
        (void)index;
        (void)value;
        (void)length;
        return false;
    }
    // In object space; true on a hit.
    virtual bool IntersectRay(const float start[3], const float end[3], float hit[3])
    {
        (void)start;
        (void)end;
        (void)hit;
        return false;
    }

    // The root data's bounds and default render flags.
    float m_Center[3] = {0.0f, 0.0f, 0.0f};
    float m_Extent[3] = {0.0f, 0.0f, 0.0f};
    float m_Radius = 0.0f;
    uint32 m_DefaultFlags = 0;
};
