#pragma once
// The base of every object a renderer draws: memory accounting, the
// once-per-frame test and the bounding volume; and the batching base whose
// key lets a renderer draw equal objects with one shader and material set-up.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <cstdint>

class CRenderEngine;
class CMaterialConfigData;
class CInstancingConfigData;

class CRenderObject
{
public:
    CRenderObject() = default;
    virtual ~CRenderObject();
    CRenderObject(const CRenderObject&) = delete;
    CRenderObject& operator=(const CRenderObject&) = delete;

    // The base's own five words.
    virtual int32 GetMemoryUsage() { return 20; }
    // True exactly once per engine frame time stamp.
    virtual bool IsNewFrame();
    virtual int32 Reset() { return 1; }
    virtual int32 Release();
    virtual void GetCenter(D3DXVECTOR3& center) { center = D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    virtual void GetHalfExtent(D3DXVECTOR3& extent) { extent = D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    virtual float GetRadius() { return 0.0f; }

    CRenderEngine* engine = nullptr;
    uint32 lastFrameTime = 0;
    // Owned by the derived classes.
    uint32 m_Word3 = 0;
    uint32 m_Word4 = 0;
};

// The summed memory of the render objects a manager holds, for the render
// statistics.
template <class Objects>
uint64 SumRenderObjectMemory(const Objects& objects)
{
    uint64 bytes = 0;
    for (auto* object : objects)
        bytes += static_cast<uint64>(static_cast<CRenderObject*>(object)->GetMemoryUsage());
    return bytes;
}

// The effect renderer's key carries nothing: every effect object of a pass
// shares one batch.
struct EFFECT_CRITERION
{
    friend bool operator==(const EFFECT_CRITERION&, const EFFECT_CRITERION&) { return true; }
    friend bool operator<(const EFFECT_CRITERION&, const EFFECT_CRITERION&) { return false; }
};

// The model renderer's key: the material's data node. The batch
// order (owner index, shader, material) is the model renderer's, which
// reads it through the node.
struct MATERIAL_CRITERION
{
    const CMaterialConfigData* m_Material = nullptr;
    friend bool operator==(const MATERIAL_CRITERION& a, const MATERIAL_CRITERION& b)
    {
        return a.m_Material == b.m_Material;
    }
};

// The cloth renderer's key: the material's data node of a cloth node. Batches
// follow the material's shader (by address), then the sidedness of the cloth
// description owning the material, then the material itself, so batches of
// one shader and sidedness come one after another.
struct CLOTH_CRITERION
{
    const CMaterialConfigData* m_Material = nullptr;
    friend bool operator==(const CLOTH_CRITERION& a, const CLOTH_CRITERION& b) { return a.m_Material == b.m_Material; }
    friend bool operator<(const CLOTH_CRITERION& a, const CLOTH_CRITERION& b);
};

// The instancing renderer's key: the configuration's data node, then the
// general-path flag, then the transparency flag.
struct INSTANCING_CRITERION
{
    const CInstancingConfigData* m_Data = nullptr;
    uint8 m_GeneralPath = 0;
    uint8 m_Transparent = 0;
    friend bool operator==(const INSTANCING_CRITERION& a, const INSTANCING_CRITERION& b)
    {
        return a.m_Data == b.m_Data && a.m_GeneralPath == b.m_GeneralPath && a.m_Transparent == b.m_Transparent;
    }
    friend bool operator<(const INSTANCING_CRITERION& a, const INSTANCING_CRITERION& b)
    {
        if (a.m_Data != b.m_Data)
            return reinterpret_cast<uintptr_t>(a.m_Data) < reinterpret_cast<uintptr_t>(b.m_Data);
        if (a.m_GeneralPath != b.m_GeneralPath)
            return a.m_GeneralPath < b.m_GeneralPath;
        return a.m_Transparent < b.m_Transparent;
    }
};

// A render object that a criterion renderer groups by its key.
template <typename T> class CCriterionRenderObject : public CRenderObject
{
public:
    using Criterion = T;
    // The key of entry index, below GetCriterionCount.
    virtual void GetCriterion(T& key, int32 index) = 0;
    virtual int32 GetCriterionCount() = 0;
    bool IsBatchable() { return GetCriterionCount() > 0; }
    // The model objects' initialisation beside Reset and Release; the base
    // has nothing to make.
    virtual int32 Create() { return 1; }
};
