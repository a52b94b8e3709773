#pragma once
// The street renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the street renderer comes with the issue "Drawing on the terrain".

#include "render/renderers/Renderer.h"

#include <vector>

class CStreetRenderer : public CRenderer
{
public:
    // The street objects the scene grid found visible this frame.
    // TODO: least form: kept only; drawing them comes with the issue
    // "Drawing on the terrain".
    void SetVisibleStreetObjects(const std::vector<void*>& objects) { m_VisibleStreetObjects = objects; }
    const std::vector<void*>& GetVisibleStreetObjects() const { return m_VisibleStreetObjects; }

private:
    std::vector<void*> m_VisibleStreetObjects;
};
