#include "engine/services/Logger.h"
#include "platform/D3DXMath.h"
#include "render/core/RenderEngine.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/renderers/CameraRenderer.h"
#include "render/renderers/LightRenderer.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};

CDebugManager* DebugManagerOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CDebugManager*>(engine->GetManager(MANAGER_DEBUG)) : nullptr;
}

CDebugRenderer* DebugRendererOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CDebugRenderer*>(engine->GetRenderer(RENDERER_DEBUG)) : nullptr;
}

void ReturnObject(CRenderEngine* engine, CDebugRenderObject*& object)
{
    if (object == nullptr)
        return;
    if (CDebugManager* manager = DebugManagerOf(engine))
        manager->ReturnObject(object);
    object = nullptr;
}

// Scale, then the rotation taking +z onto the direction, then the position.
void PlacedMatrix(const float scale[3], const float direction[3], const float position[3], float out[16])
{
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    const D3DXVECTOR3 z(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 to(direction[0], direction[1], direction[2]);
    if (D3DXVec3Length(&to) > 0.0f) {
        D3DXVec3Normalize(&to, &to);
        D3DXVECTOR3 axis;
        D3DXVec3Cross(&axis, &z, &to);
        const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&z, &to))));
        if (D3DXVec3Length(&axis) > 1e-6f)
            D3DXMatrixRotationAxis(&rotation, &axis, angle);
        else if (angle > 3.0f)
            D3DXMatrixRotationY(&rotation, angle);
    }
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, position[0], position[1], position[2]);
    D3DXMATRIX combined = scaling * rotation * translation;
    std::memcpy(out, static_cast<const float*>(combined), 16 * sizeof(float));
}
} // namespace

CLightRenderer::~CLightRenderer()
{
    CLightRenderer::Release();
}

int32 CLightRenderer::Release()
{
    ReleaseObjects();
    return CRenderer::Release();
}

void CLightRenderer::ReleaseObjects()
{
    ReturnObject(m_Engine, m_pSphere);
    ReturnObject(m_Engine, m_pCone);
    ReturnObject(m_Engine, m_pArrow);
}

int32 CLightRenderer::BuildTreeLines(const SLightTreeNode* root, int32 nodeCount, int32 depthLimit,
                                     std::vector<float>& vertices, bool& stopped)
{
    stopped = false;
    vertices.clear();
    if (root == nullptr)
        return 0;
    std::vector<std::pair<const SLightTreeNode*, int32>> stack {{root, 0}};
    int32 visited = 0;
    while (!stack.empty()) {
        // A cyclic or damaged tree would never empty the stack.
        if (visited >= nodeCount) {
            stopped = true;
            break;
        }
        const auto [node, depth] = stack.back();
        stack.pop_back();
        ++visited;
        const float height = static_cast<float>(depth) * 0.25f;
        const float corners[4][3] = {{node->m_Rect[0], height, node->m_Rect[1]},
                                     {node->m_Rect[2], height, node->m_Rect[1]},
                                     {node->m_Rect[2], height, node->m_Rect[3]},
                                     {node->m_Rect[0], height, node->m_Rect[3]}};
        for (int32 side = 0; side < 4; ++side) {
            for (const float* corner : {corners[side], corners[(side + 1) % 4]}) {
                vertices.insert(vertices.end(), corner, corner + 3);
                vertices.insert(vertices.end(), {1.0f, 1.0f, 1.0f, 1.0f});
            }
        }
        if (depth >= depthLimit) {
            bool anyChild = false;
            for (const SLightTreeNode* child : node->m_Children)
                anyChild = anyChild || child != nullptr;
            if (anyChild)
                stopped = true;
            continue;
        }
        for (const SLightTreeNode* child : node->m_Children)
            if (child != nullptr)
                stack.push_back({child, depth + 1});
    }
    return visited;
}

void CLightRenderer::Render()
{
    if (m_Engine == nullptr)
        return;
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    CDebugManager* debug = DebugManagerOf(m_Engine);
    const bool drawLights = m_Engine->IsRenderSwitchSet(kDiagnosticsWord, 1);
    const bool drawTree = m_Engine->IsRenderSwitchSet(kDiagnosticsWord, 2);
    if (!drawLights)
        ReleaseObjects();
    if (lights == nullptr || debug == nullptr)
        return;

    if (drawTree && lights->GetTreeRoot() != nullptr) {
        std::vector<float> vertices;
        bool stopped = false;
        BuildTreeLines(lights->GetTreeRoot(), lights->GetTreeNodeCount(), lights->GetTreeDepth(), vertices, stopped);
        if (stopped && !m_TreeStopLogged) {
            CLogger::GetInstance()->Printf("Render", "LightRenderer", "Render",
                                           "The light tree has more nodes than it counts: drawn in part.\n");
            m_TreeStopLogged = true;
        }
        if (!vertices.empty())
            debug->AddLines(reinterpret_cast<const uint8*>(vertices.data()), static_cast<int32>(vertices.size() / 7),
                            nullptr, 1);
    }

    if (!drawLights)
        return;
    CDebugRenderer* renderer = DebugRendererOf(m_Engine);
    if (m_pSphere == nullptr) {
        m_pSphere = debug->CreateRenderObject();
        if (m_pSphere != nullptr)
            m_pSphere->SetSphere(1.0f, 16);
    }
    if (m_pArrow == nullptr) {
        // A shaft along +z with a head of four lines.
        static const float kArrow[] = {0, 0, 0, 0, 0, 1, 0.1f, 0, 0.8f, -0.1f, 0, 0.8f, 0, 0.1f, 0.8f, 0, -0.1f, 0.8f};
        static const uint16 kArrowLines[] = {0, 1, 1, 2, 1, 3, 1, 4, 1, 5};
        m_pArrow = debug->CreateRenderObject();
        if (m_pArrow != nullptr)
            m_pArrow->SetIndexedLines(kArrow, 6, kArrowLines, 10);
    }
    if (renderer == nullptr || m_pSphere == nullptr || m_pArrow == nullptr)
        return;
    float world[16];
    for (const CLight* light : lights->GetPointLights()) {
        const SLightDescription& description = light->m_Description;
        float position[3];
        std::memcpy(position, description.m_Light4, sizeof(position));
        const float size = 0.1f * description.m_Range;
        const float scale[3] = {size, size, size};
        PlacedMatrix(scale, description.m_Direction, position, world);
        renderer->DrawMesh(m_pSphere, world, kYellow);
    }
    // TODO: spot lights (a cone of tan(angle / 2) x range across and range
    // along) need the cone angle of the light record, which the lights
    // issue ("Effects, render-object configurations, lights and streets")
    // brings with its spot lights.
    if (const CLight* sun = lights->GetDirectionalLight()) {
        const float* direction = sun->m_Description.m_Direction;
        const float position[3] = {-100.0f * direction[0], -100.0f * direction[1], -100.0f * direction[2]};
        const float scale[3] = {10.0f, 10.0f, 10.0f};
        PlacedMatrix(scale, direction, position, world);
        renderer->DrawMesh(m_pArrow, world, kYellow);
    }
}

CCameraRenderer::~CCameraRenderer()
{
    CCameraRenderer::Release();
}

int32 CCameraRenderer::Release()
{
    ReleaseBox();
    return CRenderer::Release();
}

void CCameraRenderer::ReleaseBox()
{
    ReturnObject(m_Engine, m_pBox);
}

void CCameraRenderer::FrustumMatrix(const float projection[16], const float world[16], float out[16])
{
    D3DXMATRIX inverse;
    std::memset(static_cast<float*>(inverse), 0, 16 * sizeof(float));
    for (int32 i = 0; i < 4; ++i) {
        const float value = projection[i * 5];
        // A zero (the w column of a perspective) stays 1 so the camera's place survives.
        inverse(i, i) = value != 0.0f ? 1.0f / value : 1.0f;
    }
    const D3DXMATRIX placement(world);
    const D3DXMATRIX combined = inverse * placement;
    std::memcpy(out, static_cast<const float*>(combined), 16 * sizeof(float));
}

void CCameraRenderer::Render()
{
    if (m_Engine == nullptr)
        return;
    if (!m_Engine->IsRenderSwitchSet(kDiagnosticsWord, 1)) {
        ReleaseBox();
        return;
    }
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
    CDebugManager* debug = DebugManagerOf(m_Engine);
    CDebugRenderer* renderer = DebugRendererOf(m_Engine);
    if (cameras == nullptr || debug == nullptr || renderer == nullptr)
        return;
    if (m_pBox == nullptr) {
        static const float kCorners[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0,
                                         -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
        static const uint16 kEdges[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
        m_pBox = debug->CreateRenderObject();
        if (m_pBox == nullptr)
            return;
        m_pBox->SetIndexedLines(kCorners, 8, kEdges, 24);
    }
    for (const CCamera* camera : cameras->GetCameras()) {
        // The projection of the camera's field of view, aspect and near and far distances.
        const float aspect = camera->m_AspectRatio > 0.0f ? camera->m_AspectRatio : 1.0f;
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, camera->m_FieldOfView, aspect, camera->m_Near, camera->m_Far);
        const float* eye = camera->GetPosition();
        const float* at = camera->GetTarget();
        const D3DXVECTOR3 from(eye[0], eye[1], eye[2]);
        const D3DXVECTOR3 to(at[0], at[1], at[2]);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &from, &to, &up);
        // A camera not placed yet (its eye on its look-at point) has no frustum.
        D3DXMATRIX world;
        if (D3DXMatrixInverse(&world, nullptr, &view) == nullptr)
            continue;
        float box[16];
        FrustumMatrix(static_cast<const float*>(projection), static_cast<const float*>(world), box);
        renderer->DrawMesh(m_pBox, box, kYellow);
    }
}
