/*
 * Draws light and camera diagnostics as wire shapes, which the engine's debug manager provides and
 * its debug renderer draws. Each Render looks at its switch word; while the shape switch is off
 * the shapes go back to the debug manager, and the next draw that needs one makes it again. The
 * light side keeps one shape per light type and places it for each light with a world matrix,
 * while the quad tree goes out separately as plain line vertices. The camera side stretches one
 * shared box for each camera. Managers and renderers are looked up through m_Engine on each call.
 */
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

// Null without an engine and also when the manager in that slot is missing or of another type, so
// callers have a single pointer to test.
CDebugManager* DebugManagerOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CDebugManager*>(engine->GetManager(MANAGER_DEBUG)) : nullptr;
}

CDebugRenderer* DebugRendererOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CDebugRenderer*>(engine->GetRenderer(RENDERER_DEBUG)) : nullptr;
}

// Takes the caller's own pointer by reference and clears it, so a second release does nothing and
// the next draw knows that it must make the shape again. The pointer is cleared even when no debug
// manager is found.
void ReturnObject(CRenderEngine* engine, CDebugRenderObject*& object)
{
    if (object == nullptr)
        return;
    if (CDebugManager* manager = DebugManagerOf(engine))
        manager->ReleaseRenderObject(object);
    object = nullptr;
}

// Scale, then the rotation taking +z onto the direction, then the position.
void PlacedMatrix(const float scale[3], const float direction[3], const float position[3], float out[16])
{
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
    D3DXMATRIX rotation;
    // The identity stays in force for a zero direction and for one already along +z, as neither
    // gives a rotation axis.
    D3DXMatrixIdentity(&rotation);
    const D3DXVECTOR3 z(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 to(direction[0], direction[1], direction[2]);
    if (D3DXVec3Length(&to) > 0.0f) {
        D3DXVec3Normalize(&to, &to);
        D3DXVECTOR3 axis;
        // The cross product is the axis that turns +z onto the direction: for (1, 0, 0) it is (0,
        // 1, 0), and the angle is 90 degrees.
        D3DXVec3Cross(&axis, &z, &to);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents that.
        const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&z, &to))));
        // Parallel vectors have a cross product near zero and so no usable axis. The angle is then
        // about 0 or about pi; the test against 3.0 tells them apart, and for pi a half turn about
        // y takes +z to -z.
        if (D3DXVec3Length(&axis) > 1e-6f)
            D3DXMatrixRotationAxis(&rotation, &axis, angle);
        else if (angle > 3.0f)
            D3DXMatrixRotationY(&rotation, angle);
    }
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, position[0], position[1], position[2]);
    // D3DX multiplies row vectors, so the leftmost matrix acts first: the scale works along the
    // shape's own axes and the position is added last, unscaled and unturned.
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
    // ReturnObject finds the debug manager through m_Engine, so the shapes go back before the base
    // class does its own release.
    ReleaseObjects();
    return CRenderer::Release();
}

void CLightRenderer::ReleaseObjects()
{
    ReturnObject(m_Engine, m_pSphere);
    ReturnObject(m_Engine, m_pCone);
    ReturnObject(m_Engine, m_pArrow);
}

// Walks the tree depth first with its own stack instead of recursion. Each visited node adds 4
// sides of 2 vertices with 7 floats, 56 floats in all, so a tree of 5 nodes fills 280. Old content
// of vertices is dropped, and a null root gives 0 with stopped false. When stopped is true some
// nodes were left out, but the lines gathered until then are complete.
int32 CLightRenderer::BuildTreeLines(const QUAD_NODE<CLight>* root, int32 nodeCount, int32 depthLimit,
                                     std::vector<float>& vertices, bool& stopped)
{
    stopped = false;
    vertices.clear();
    if (root == nullptr)
        return 0;
    std::vector<std::pair<const QUAD_NODE<CLight>*, int32>> stack {{root, 0}};
    int32 visited = 0;
    while (!stack.empty()) {
        // A cyclic or damaged tree would never empty the stack.
        if (visited >= nodeCount) {
            // A tree of exactly nodeCount nodes empties the stack first, so only a surplus node
            // leads here.
            stopped = true;
            break;
        }
        // The pair is copied, not referenced, because pop_back ends the life of the stack's
        // element.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        ++visited;
        // Lifting each level keeps nested rectangles with shared edges apart: depth 3 lies at
        // 0.75.
        const float height = static_cast<float>(depth) * 0.25f;
        const float corners[4][3] = {{node->m_Min.x, height, node->m_Min.z},
                                     {node->m_Max.x, height, node->m_Min.z},
                                     {node->m_Max.x, height, node->m_Max.z},
                                     {node->m_Min.x, height, node->m_Max.z}};
        // The corners run around the rectangle, and % 4 joins corner 3 back to corner 0.
        for (int32 side = 0; side < 4; ++side) {
            for (const float* corner : {corners[side], corners[(side + 1) % 4]}) {
                vertices.insert(vertices.end(), corner, corner + 3);
                vertices.insert(vertices.end(), {1.0f, 1.0f, 1.0f, 1.0f});
            }
        }
        // A node at the limit is still drawn but its children are not, and stopped is set only if
        // it has some. Render passes the node count as the limit, and there the visit count ends
        // the walk first: a node at depth d has d visited nodes above it.
        if (depth >= depthLimit) {
            bool anyChild = false;
            for (const QUAD_NODE<CLight>* child : node->m_Children)
                anyChild = anyChild || child != nullptr;
            if (anyChild)
                stopped = true;
            continue;
        }
        for (const QUAD_NODE<CLight>* child : node->m_Children)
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
    // Done before the managers are checked, so switching the lights off lets go of the shapes even
    // when there is no light manager.
    if (!drawLights)
        ReleaseObjects();
    if (lights == nullptr || debug == nullptr)
        return;

    const CQuadTree<CLight>& tree = lights->GetTree();
    if (drawTree && tree.GetRoot() != nullptr) {
        std::vector<float> vertices;
        bool stopped = false;
        // No tree is deeper than it has nodes.
        BuildTreeLines(tree.GetRoot(), tree.GetNodeCount(), tree.GetNodeCount(), vertices, stopped);
        // Logged once per renderer; without the flag each Render of such a tree would write the
        // line again.
        if (stopped && !m_TreeStopLogged) {
            CLogger::GetInstance()->Printf("Render", "LightRenderer", "Render",
                                           "The light tree has more nodes than it counts: drawn in part.\n");
            m_TreeStopLogged = true;
        }
        // The count passed is in vertices of 7 floats: one node's 56 floats are 8 vertices.
        if (!vertices.empty())
            debug->AddLines(reinterpret_cast<const uint8*>(vertices.data()), static_cast<int32>(vertices.size() / 7),
                            nullptr, 1);
    }

    if (drawLights)
        DrawLightShapes();
}

void CLightRenderer::DrawLightShapes()
{
    auto* lights = m_Engine ? dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT)) : nullptr;
    if (lights == nullptr)
        return;
    for (const CLight* light : lights->GetLiveLights()) {
        switch (light->m_Description.m_Type) {
        case CLight::LT_POINT:
            DrawPointLight(*light);
            break;
        case CLight::LT_DIRECTIONAL:
            DrawDirectionalLight(*light);
            break;
        case CLight::LT_SPOT:
            DrawSpotLight(*light);
            break;
        default:
            break;
        }
    }
}

// The type test lets a caller pass any light: one of another type draws nothing and gives 0. The
// spot and directional versions work the same way.
int32 CLightRenderer::DrawPointLight(const CLight& light)
{
    return light.m_Description.m_Type == CLight::LT_POINT ? DrawShape(light) : 0;
}

int32 CLightRenderer::DrawSpotLight(const CLight& light)
{
    return light.m_Description.m_Type == CLight::LT_SPOT ? DrawShape(light) : 0;
}

int32 CLightRenderer::DrawDirectionalLight(const CLight& light)
{
    return light.m_Description.m_Type == CLight::LT_DIRECTIONAL ? DrawShape(light) : 0;
}

// The common path of the three draw methods: find or make the type's shape, compute the light's
// matrix, draw. If any of these steps has nothing to work with, the result is 0.
int32 CLightRenderer::DrawShape(const CLight& light)
{
    CDebugManager* debug = DebugManagerOf(m_Engine);
    CDebugRenderer* renderer = DebugRendererOf(m_Engine);
    if (debug == nullptr || renderer == nullptr)
        return 0;
    // A shape the debug manager does not give leaves that light out.
    CDebugRenderObject* shape = ShapeOf(light, debug);
    float world[16];
    if (shape == nullptr || !LightMatrix(light, world))
        return 0;
    // One shape serves every light of its type, so m_World is overwritten for each light and ends
    // up with the last one's matrix; DrawMesh is handed the current matrix as well.
    std::memcpy(shape->m_World, world, sizeof(world));
    renderer->DrawMesh(shape, world, shape->m_Colour);
    return 1;
}

void CLightRenderer::BuildSpotShape(std::vector<float>& vertices, std::vector<uint16>& indices)
{
    // A unit cone of 90 degrees opening from the apex at the origin along
    // +z: a ring at half length, a ring at the end, four lines from the apex
    // and four joining the rings.
    vertices.assign(33 * 3, 0.0f);
    // The step 0.3926991 is 2 pi / 16, or 22.5 degrees. Vertices 0 to 15 form the ring at half
    // length and 16 to 31 the end ring at the same angles; vertex 32, the apex, keeps the zeros
    // from assign.
    for (int32 k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        const float ring0[3] = {0.5f * std::cos(a), 0.5f * std::sin(a), 0.5f};
        const float ring1[3] = {std::cos(a), std::sin(a), 1.0f};
        std::memcpy(&vertices[size_t(k) * 3], ring0, sizeof(ring0));
        std::memcpy(&vertices[size_t(16 + k) * 3], ring1, sizeof(ring1));
    }
    indices.clear();
    for (uint16 ring = 0; ring < 2; ++ring)
        for (uint16 k = 0; k < 16; ++k) {
            // Each segment starts at the previous vertex of its ring; for k = 0, (0 + 15) % 16 is
            // 15, which closes the ring.
            indices.push_back(static_cast<uint16>(ring * 16 + (k + 15) % 16));
            indices.push_back(static_cast<uint16>(ring * 16 + k));
        }
    for (uint16 k = 0; k < 16; k = static_cast<uint16>(k + 4))
        indices.insert(indices.end(), {uint16(32), k});
    // Both ends have the same angle, so the segment continues a line from the apex: 32 to 4, then
    // 4 to 20.
    for (uint16 k = 0; k < 16; k = static_cast<uint16>(k + 4))
        indices.insert(indices.end(), {k, static_cast<uint16>(16 + k)});
}

void CLightRenderer::BuildDirectionShape(std::vector<float>& vertices, std::vector<uint16>& indices)
{
    // A unit circle in the xy plane and its axis along +z.
    vertices.assign(18 * 3, 0.0f);
    // z keeps the 0 from assign, and so does all of vertex 16, the circle's centre and the start
    // of the axis.
    for (int32 k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        vertices[size_t(k) * 3] = std::cos(a);
        vertices[size_t(k) * 3 + 1] = std::sin(a);
    }
    // Vertex 17 is the far end of the axis, and element 53 is its z.
    vertices[17 * 3 + 2] = 1.0f;
    indices.clear();
    for (uint16 k = 0; k < 16; ++k)
        indices.insert(indices.end(), {static_cast<uint16>((k + 15) % 16), k});
    indices.insert(indices.end(), {uint16(16), uint16(17)});
}

CDebugRenderObject* CLightRenderer::ShapeOf(const CLight& light, CDebugManager* debug)
{
    const int32 type = light.m_Description.m_Type;
    CDebugRenderObject** slot = type == CLight::LT_POINT         ? &m_pSphere
                                : type == CLight::LT_SPOT        ? &m_pCone
                                : type == CLight::LT_DIRECTIONAL ? &m_pArrow
                                                                 : nullptr;
    // Two cases leave here: a type without a slot gives null, and a slot already filled gives its
    // shape.
    if (slot == nullptr || *slot != nullptr)
        return slot != nullptr ? *slot : nullptr;
    CDebugRenderObject* shape = debug->CreateRenderObject();
    // The slot stays null, so the next light of this type asks again.
    if (shape == nullptr)
        return nullptr;
    if (type == CLight::LT_POINT) {
        shape->SetSphere(1.0f, 16);
    } else {
        std::vector<float> vertices;
        std::vector<uint16> indices;
        if (type == CLight::LT_SPOT)
            BuildSpotShape(vertices, indices);
        else
            BuildDirectionShape(vertices, indices);
        // The first count is in vertices, not floats: the cone's 99 floats are 33 vertices.
        shape->SetIndexedLines(vertices.data(), static_cast<int32>(vertices.size() / 3), indices.data(),
                               static_cast<int32>(indices.size()));
    }
    // Set once here; DrawShape reads the colour back from the shape on every draw.
    std::memcpy(shape->m_Colour, kYellow, sizeof(kYellow));
    *slot = shape;
    return shape;
}

bool CLightRenderer::LightMatrix(const CLight& light, float out[16])
{
    const SLightDescription& description = light.m_Description;
    // Using +z as the direction leaves the sphere unturned.
    const float none[3] = {0.0f, 0.0f, 1.0f};
    float position[3];
    std::memcpy(position, description.m_Position, sizeof(position));
    switch (description.m_Type) {
    case CLight::LT_POINT: {
        // A range of 20 gives a scale of 2, and a range of 0 shrinks the sphere to a point.
        const float size = 0.1f * description.m_Range;
        const float scale[3] = {size, size, size};
        PlacedMatrix(scale, none, position, out);
        return true;
    }
    case CLight::LT_SPOT: {
        // The unit cone's end radius equals its length, so x and y need the tangent of the half
        // angle. A full angle of pi / 3 with range 10 gives about 5.77 across and 10 along.
        const float across = std::tan(light.GetSpotAngle() * 0.5f) * description.m_Range;
        const float scale[3] = {across, across, description.m_Range};
        PlacedMatrix(scale, description.m_Direction, position, out);
        return true;
    }
    case CLight::LT_DIRECTIONAL: {
        const float* direction = description.m_Direction;
        // The light's stored position is not used here. Direction (0, -1, 0) puts the circle at
        // (0, 100, 0) with its axis pointing back to the origin; the distance is 100 only for a
        // direction of length 1.
        const float back[3] = {-100.0f * direction[0], -100.0f * direction[1], -100.0f * direction[2]};
        const float scale[3] = {10.0f, 10.0f, 10.0f};
        PlacedMatrix(scale, direction, back, out);
        return true;
    }
    default:
        return false;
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
    // The default constructor of D3DXMATRIX sets nothing, so the elements off the diagonal must be
    // cleared here.
    std::memset(static_cast<float*>(inverse), 0, 16 * sizeof(float));
    for (int32 i = 0; i < 4; ++i) {
        // i * 5 walks the diagonal of the 4 x 4 array: 0, 5, 10, 15. With a 90 degree field of
        // view, aspect 1, near 1 and far 100, the values 1, 1, 1.0101 and 0 become 1, 1, 0.99 and
        // 1.
        const float value = projection[i * 5];
        // A zero (the w column of a perspective) stays 1 so the camera's place survives.
        inverse(i, i) = value != 0.0f ? 1.0f / value : 1.0f;
    }
    const D3DXMATRIX placement(world);
    // The box is stretched in camera space first and then carried to the camera's place; the other
    // order would scale the camera's position too.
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
    // The box is filled once and kept between frames; only the matrix differs from camera to
    // camera.
    if (m_pBox == nullptr) {
        // The corners of Direct3D's clip volume: x and y from -1 to 1, z from 0 to 1. Corners 0 to
        // 3 are the near face, 4 to 7 the far one.
        static const float kCorners[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0,
                                         -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
        // Index pairs for 12 edges: four around the near face, four around the far face and four
        // joining them.
        static const uint16 kEdges[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
        m_pBox = debug->CreateRenderObject();
        if (m_pBox == nullptr)
            return;
        m_pBox->SetIndexedLines(kCorners, 8, kEdges, 24);
    }
    for (const CCamera* camera : cameras->GetCameras()) {
        // The projection of the camera's field of view, aspect and near and far distances.
        const float aspect = camera->m_AspectRatio > 0.0f ? camera->m_AspectRatio : 1.0f;
        // The horizontal scale is divided by the aspect, which is why a stored ratio of 0 or less
        // is replaced by 1 above.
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
        // The inverse of the view matrix is the camera's world matrix. D3DXMatrixInverse returns
        // null when there is none, and then only this camera is left out. A view exactly along the
        // y axis, parallel to the up vector, ends here too.
        if (D3DXMatrixInverse(&world, nullptr, &view) == nullptr)
            continue;
        float box[16];
        FrustumMatrix(static_cast<const float*>(projection), static_cast<const float*>(world), box);
        renderer->DrawMesh(m_pBox, box, kYellow);
    }
}
