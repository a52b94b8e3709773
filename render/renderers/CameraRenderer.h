#pragma once
// The camera renderer: camera diagnostics. With the engine's camera flag at
// 1 every camera in use is drawn as a yellow wire box through its frustum.

#include "render/renderers/Renderer.h"

class CDebugRenderObject;

class CCameraRenderer : public CRenderer
{
public:
    // The render switch word of the camera diagnostics (bit 0).
    static constexpr int32 kDiagnosticsWord = 6;

    ~CCameraRenderer() override;
    int32 Release() override;
    void Render() override;

    // The box's matrix: the projection inverted on its diagonal (each
    // non-zero diagonal value by its reciprocal, a zero one as 1, nothing
    // off the diagonal), times the camera's world matrix.
    static void FrustumMatrix(const float projection[16], const float world[16], float out[16]);

    const CDebugRenderObject* GetBox() const { return m_pBox; }

private:
    void ReleaseBox();

    CDebugRenderObject* m_pBox = nullptr;
};
