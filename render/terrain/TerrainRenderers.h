#pragma once
// The terrain renderers the back ends choose by terrain render mode.
//
// TODO: least forms (the terrain issue of its piece): each keeps the mode it
// was made for and draws nothing yet.

#include "render/terrain/TerrainRenderer.h"

class CTerrainRendererBackEnd : public CTerrainRenderer
{
public:
    explicit CTerrainRendererBackEnd(int32 mode) : m_Mode(mode) {}
    int32 GetTerrainRenderMode() const override { return m_Mode; }

private:
    int32 m_Mode;
};

class CTerrainRendererSplat9 : public CTerrainRendererBackEnd
{
public:
    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
};

class CTerrainRendererVirtual : public CTerrainRendererBackEnd
{
public:
    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
};

class CTerrainRendererSplat10 : public CTerrainRendererBackEnd
{
public:
    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
};
