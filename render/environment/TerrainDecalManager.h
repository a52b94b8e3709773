#pragma once
// The terrain decal manager, manager 14 of the render engine: its pool of
// decal objects.
//
// TODO: least form (the issue "What is laid on the terrain by commands and
// nodes"): decals are taken from the pool and given back reset; the shared,
// reference-counted texture records and the projected geometry in the
// shared buffers come with that issue.

#include "engine/services/FreeingObjectPool.h"
#include "render/device/Manager.h"
#include "render/environment/TerrainDecalRenderObject.h"

#include <set>

class CTexture;

// The shared record of a decal's diffuse and optional normal texture.
struct TERRAINDECAL_TEXTURE
{
    CTexture* m_pDiffuse = nullptr;
    CTexture* m_pNormal = nullptr;
    int32 m_References = 0;
};

class CTerrainDecalManager : public CManager
{
public:
    // A decal of the pool with the engine set.
    CTerrainDecalRenderObject* CreateDecal()
    {
        CTerrainDecalRenderObject* decal = m_Pool.Allocate();
        decal->engine = engine;
        m_Decals.insert(decal);
        return decal;
    }
    // Resets the decal and gives it back; null is ignored.
    void ReleaseDecal(CTerrainDecalRenderObject* decal)
    {
        if (!decal)
            return;
        decal->Reset();
        m_Decals.erase(decal);
        m_Pool.Free(decal);
    }
    const std::set<CTerrainDecalRenderObject*>& GetDecals() const { return m_Decals; }

private:
    std::set<CTerrainDecalRenderObject*> m_Decals;
    CFreeingObjectPool<CTerrainDecalRenderObject> m_Pool;
};
