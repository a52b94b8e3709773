/*
 * Puts a decal into its empty state: the constructor, Reset and DestroyElement all run the same
 * two helpers, so an element taken again after a reset starts out like a new one.
 */
#include "render/environment/TerrainDecalRenderObject.h"

#include "engine/base/Geometry3D.h"
#include "render/environment/TerrainDecalManager.h"

#include <cstring>

CTerrainDecalRenderObject::CTerrainDecalRenderObject()
{
    ClearBase();
    ResetDecal();
}

CTerrainDecalRenderObject::~CTerrainDecalRenderObject()
{
    DestroyElement();
}

int32 CTerrainDecalRenderObject::DestroyElement()
{
    ResetDecal();
    ClearBase();
    return 0;
}

void CTerrainDecalRenderObject::ClearBase()
{
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
}

void CTerrainDecalRenderObject::ResetDecal()
{
    m_FirstIndex = 0;
    m_IndexCount = 0;
    m_pTexture = nullptr;
    std::memcpy(m_World, GetIdentityMatrix(), sizeof(m_World));
    for (float& channel : m_Colour)
        channel = 1.0f;
    m_Flat = 1;
}

int32 CTerrainDecalRenderObject::GetMemoryUsage()
{
    int32 bytes = static_cast<int32>(sizeof(CTerrainDecalRenderObject));
    // Each decal counts the shared record in full, so a sum over 3 decals of one texture holds
    // that record 3 times.
    if (m_pTexture)
        bytes += static_cast<int32>(sizeof(TERRAINDECAL_TEXTURE));
    return bytes;
}

int32 CTerrainDecalRenderObject::Reset()
{
    ResetDecal();
    ClearBase();
    return 1;
}
