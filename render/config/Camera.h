#pragma once
// The render side's camera: pose and projection, and the matrices, frustum
// planes and culling tests derived from them. Setters only mark what became
// stale; every reader brings what it needs up to date first.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

class CCameraManager;
struct SCameraPlacement;
struct SCameraProjection;

class CCamera
{
public:
    static constexpr uint32 kDirtyView = 0x1;
    static constexpr uint32 kDirtyProjection = 0x2;
    static constexpr uint32 kDirtyViewProjection = 0x4;
    static constexpr uint32 kDirtyFrustum = 0x8;
    static constexpr uint32 kDirtyAspectRatio = 0x10;
    // What a pose change and a projection change make stale.
    static constexpr uint32 kPoseDirty = 0xD;
    static constexpr uint32 kProjectionDirty = 0x1E;
    // Projection options.
    static constexpr uint32 kOptionDeviceAspect = 0x1;
    static constexpr uint32 kOptionOrthographic = 0x2;
    // Culling results.
    static constexpr int32 kInside = 0;
    static constexpr int32 kOutside = 1;
    static constexpr int32 kIntersecting = 2;

    CCamera();
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;

    // The projection and what depends on it are made again.
    virtual void Invalidate() { m_DirtyFlags |= kDirtyProjection | kDirtyViewProjection; }

    // The pose; each marks 0xD.
    void SetPosition(const D3DXVECTOR3& position);
    void SetTarget(const D3DXVECTOR3& target);
    void SetDirection(const D3DXVECTOR3& direction);
    void Rotate(const D3DXQUATERNION& rotation);
    void TransformDirection(const D3DXMATRIX& transform);
    void Orbit(const D3DXQUATERNION& rotation);
    void OrbitTransform(const D3DXMATRIX& transform);

    // The render commands' records: the whole pose (0xD) and the projection
    // parameters (0x1E).
    void SetPlacement(const SCameraPlacement& placement);
    void SetProjection(const SCameraProjection& projection);

    void UpdateViewMatrix();
    void UpdateAspectRatio();
    void UpdateProjection();
    void UpdateViewProjection();
    // True when the planes are up to date; false while the device does not
    // report its viewport (the old planes stay).
    bool UpdateFrustum();

    bool IsPointOutside(const D3DXVECTOR3& point);
    int32 ClassifySphere(const D3DXVECTOR3& centre, float radius);
    int32 ClassifySegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
    int32 ClassifyQuad(const D3DXVECTOR3* points4);
    int32 ClassifyBox(const D3DXVECTOR3* corners8);
    int32 ClassifyAabb(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
    bool IsPointSetOutside(const D3DXVECTOR3* points, uint32 count);

    const float* GetPosition() const { return &m_Position.x; }
    const float* GetTarget() const { return &m_Target.x; }
    const float* GetUp() const { return &m_Up.x; }
    float GetRoll() const { return m_Roll; }
    const float* GetDirection() const { return &m_Direction.x; }
    // The planes as (a, b, c, d) rows; call UpdateFrustum first.
    const float (*GetFrustum() const)[4] { return m_Planes; }
    float GetZoomFactor() { return UpdateProjection(), m_ZoomFactor; }
    float GetZoomFactorSquared() { return UpdateProjection(), m_ZoomFactorSquared; }
    const D3DXMATRIX& GetView() { return UpdateViewMatrix(), m_View; }
    const D3DXMATRIX& GetProjection() { return UpdateProjection(), m_Projection; }
    const D3DXMATRIX& GetViewProjection() { return UpdateViewProjection(), m_ViewProjection; }

    CCameraManager* m_pManager = nullptr;
    uint32 m_DirtyFlags = 0;
    D3DXVECTOR3 m_Position {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Target {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Up {0.0f, 0.0f, 0.0f};
    float m_Roll = 0.0f;
    D3DXVECTOR3 m_Direction {0.0f, 0.0f, 0.0f};
    uint32 m_ProjectionOptions = 0;
    float m_FieldOfView = 1.0f;
    float m_Near = 0.0f;
    float m_Far = 0.0f;
    float m_AspectRatio = 0.0f;
    float m_OrthographicHeight = 0.0f;
    // Radius, then centre.
    float m_ViewSphere[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_ViewAxis {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Eye {0.0f, 0.0f, 0.0f};
    float m_ConeHalfAngle = 0.0f;
    float m_Planes[6][4] = {};
    D3DXMATRIX m_View;
    D3DXMATRIX m_InverseView;
    D3DXMATRIX m_Projection;
    D3DXMATRIX m_InverseProjection;
    D3DXMATRIX m_ViewProjection;
    D3DXMATRIX m_InverseViewProjection;
    float m_ZoomFactor = 1.0f;
    float m_ZoomFactorSquared = 1.0f;

private:
    float Distance() const;
    // Per plane, whether some point lies in front: 1 when a plane has none, 0
    // when every point is in front of every plane, else 2.
    int32 ClassifyPoints(const D3DXVECTOR3* points, uint32 count);
    float PlaneDistance(int32 plane, const D3DXVECTOR3& point) const;
    bool ReadViewport(uint32& width, uint32& height) const;
};
