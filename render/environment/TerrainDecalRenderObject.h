#pragma once
// The render object of one terrain decal: the range of its projected
// geometry in the decal manager's shared buffers, its shared texture
// record, whether it still lies flat (then it is drawn as one quad placed by
// its matrix), its placement and its colour.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

struct TERRAINDECAL_TEXTURE;

class CTerrainDecalRenderObject : public CRenderObject
{
public:
    CTerrainDecalRenderObject();
    ~CTerrainDecalRenderObject() override;

    // The object's size, with its texture record's once one is attached.
    int32 GetMemoryUsage() override;
    int32 Create() { return 1; }
    int32 Reset() override;
    // What the pool does with an element: as the destructor, without freeing; 0.
    int32 DestroyElement();

    // No geometry, no texture record, the engine's identity, opaque white, flat.
    void ResetDecal();

    int32 m_FirstIndex;
    int32 m_IndexCount;
    TERRAINDECAL_TEXTURE* m_pTexture;
    uint8 m_Flat;
    float m_World[16];
    float m_Colour[4];

private:
    void ClearBase();
};
