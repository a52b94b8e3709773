// The camera editor's view of the active sequence in the world: key
// markers, the two paths with poles down to the ground, optional view lines
// and direction arrows, as three debug drawing objects of the render side.

#include "al/camera/CameraControl.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// These values index both m_EditorObjects and kTextures, so the three have to keep the same order.
enum EEditorObject : int32 { OBJECT_MARKERS = 0, OBJECT_LINES = 1, OBJECT_ARROWS = 2 };

const char* const kTextures[3] = {"data/graphics/ui/camctrl/circle.png", "data/graphics/ui/camctrl/line.png",
                                  "data/graphics/ui/camctrl/arrow.png"};

struct SColour
{
    float r, g, b, a;
};
constexpr SColour kCameraColour{1.0f, 1.0f, 0.0f, 1.0f};
constexpr SColour kTargetColour{0.5f, 0.5f, 1.0f, 1.0f};
constexpr SColour kVariableColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr SColour kViewLineColour{1.0f, 1.0f, 1.0f, 0.5f};

// As commands 130 and 129 carry them.
struct SSpriteRecord
{
    float Position[3];
    float Size;
    SColour Colour;
};
// Twelve bytes of position, 4 of size and 16 of colour. The records are copied into the queue as
// raw bytes, so padding would shift what the reader sees.
static_assert(sizeof(SSpriteRecord) == 32);

struct SLineRecord
{
    float Start[3] = {0.0f, 0.0f, 0.0f};
    float End[3] = {0.0f, 0.0f, 0.0f};
    float Width = 0.0f;
    SColour Colour{1.0f, 1.0f, 1.0f, 1.0f};
};
// Two positions of 12 bytes, 4 of width and 16 of colour make 44.
static_assert(sizeof(SLineRecord) == 44);

void Put(float out[3], const SCameraVector& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

SCameraVector FromArray(const float v[3])
{
    return {v[0], v[1], v[2]};
}

SLineRecord Line(const SCameraVector& from, const SCameraVector& to, float width, const SColour& colour)
{
    SLineRecord line;
    Put(line.Start, from);
    Put(line.End, to);
    line.Width = width;
    line.Colour = colour;
    return line;
}

// The points around ms by their Time: the last at or before it (the first
// when none is), the first at or after it (the last when none is).
template <typename Point>
bool PointsAround(const std::vector<Point>& points, uint32 ms, const Point*& a, const Point*& b)
{
    if (points.empty())
        return false;
    // Widened to 64 bits so that a large unsigned ms does not turn negative in the comparisons.
    const int64 at = ms;
    a = &points.front();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (it->Time <= at) {
            a = &*it;
            break;
        }
    b = &points.back();
    for (const Point& point : points)
        if (point.Time >= at) {
            b = &point;
            break;
        }
    return true;
}

// Interpolates linearly between the neighbouring points. Between times 1000 and 2000, an ms of
// 1250 gives w = 0.25, so an x going from 4 to 8 comes out as 5. An empty path gives a default
// vector.
template <typename Point>
SCameraVector PositionAt(const std::vector<Point>& points, uint32 ms)
{
    const Point* a = nullptr;
    const Point* b = nullptr;
    if (!PointsAround(points, ms, a, b))
        return {};
    // Both neighbours have the same time on a point and beyond either end. A weight of 0 then
    // picks a and avoids dividing by zero.
    const float w = b->Time != a->Time ? static_cast<float>(static_cast<int64>(ms) - a->Time) /
                                             static_cast<float>(b->Time - a->Time)
                                       : 0.0f;
    return {a->Position[0] + (b->Position[0] - a->Position[0]) * w,
            a->Position[1] + (b->Position[1] - a->Position[1]) * w,
            a->Position[2] + (b->Position[2] - a->Position[2]) * w};
}

// The unit direction of the path at ms; zero where the points coincide.
template <typename Point>
bool DirectionAt(const std::vector<Point>& points, uint32 ms, SCameraVector& direction)
{
    const Point* a = nullptr;
    const Point* b = nullptr;
    if (!PointsAround(points, ms, a, b))
        return false;
    direction = {b->Position[0] - a->Position[0], b->Position[1] - a->Position[1], b->Position[2] - a->Position[2]};
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero vector is kept as it is, since dividing by its length would give NaN.
    if (length > 0.0f)
        direction = {direction.x / length, direction.y / length, direction.z / length};
    return true;
}

// Half a unit long and centred on the point, a quarter to each side. If nothing was found,
// direction is not read and a line of no length stands in, so each step still adds its two arrows.
SLineRecord Arrow(bool found, const SCameraVector& centre, const SCameraVector& direction, const SColour& colour)
{
    if (!found)
        return Line({}, {}, 0.1f, colour);
    const SCameraVector from{centre.x - 0.25f * direction.x, centre.y - 0.25f * direction.y,
                             centre.z - 0.25f * direction.z};
    const SCameraVector to{centre.x + 0.25f * direction.x, centre.y + 0.25f * direction.y,
                           centre.z + 0.25f * direction.z};
    return Line(from, to, 0.1f, colour);
}

// The order is fixed: command and id, the line records, then the parameter. An empty list still
// writes its block, with a size of 0.
void WriteLines(CMessageQueue* queue, int32 id, const std::vector<SLineRecord>& lines, float parameter)
{
    WriteRenderCommand(queue, RC_SET_DEBUG_VOLUME_LINES, id);
    ALCommands::Block(queue, static_cast<uint32>(lines.size() * sizeof(SLineRecord)), lines.data());
    ALCommands::Block(queue, sizeof(parameter), &parameter);
}

} // namespace

// BuildEditorDisplay calls this with m_Lock already held, so the lock is entered twice by one
// thread.
SCameraVector CCameraControl::CameraPathPositionAt(uint32 ms) const
{
    CScopedLock lock(m_Lock);
    return m_Active != nullptr ? PositionAt(m_Active->CameraPoints, ms) : SCameraVector{};
}

SCameraVector CCameraControl::TargetPathPositionAt(uint32 ms) const
{
    CScopedLock lock(m_Lock);
    return m_Active != nullptr ? PositionAt(m_Active->TargetPoints, ms) : SCameraVector{};
}

// Returns a copy at least 2 above the ground, counting terrain below 0 as 0. With terrain at 10, a
// y of 11 becomes 12 and 15 stays; with terrain at -5, a y of 1 becomes 2. The key or point itself
// is not changed.
SCameraVector CCameraControl::LiftAboveGround(const SCameraVector& position) const
{
    const float ground = m_AL != nullptr ? std::max(m_AL->GetTerrainHeight(position.x, position.z), 0.0f) : 0.0f;
    SCameraVector lifted = position;
    if (lifted.y < ground + 2.0f)
        lifted.y = ground + 2.0f;
    return lifted;
}

// Rebuilds the contents of the three debug objects from the active sequence. It only fills them;
// DrawEditorOverlay puts them on screen. Changes to the sequence or to FLAG_VIEW_LINES therefore
// need another call here.
void CCameraControl::BuildEditorDisplay()
{
    CScopedLock lock(m_Lock);
    CMessageQueue* queue = m_AL != nullptr ? m_AL->GetWriterQueue() : nullptr;
    if (m_Active == nullptr || queue == nullptr)
        return;
    const CCSEQUENCE& sequence = *m_Active;
    for (int32 i = 0; i < 3; ++i)
        if (m_EditorObjects[i] == -1) {
            m_EditorObjects[i] = m_AL->GetIDManager().GetNewID();
            WriteRenderCommand(queue, RC_CREATE_DEBUG_OBJECT, m_EditorObjects[i]);
            WriteRenderCommand(queue, RC_SET_DEBUG_TEXTURE, m_EditorObjects[i]);
            ALCommands::Text(queue, kTextures[i]);
        }
    // The foot of a pole takes the terrain height as it is, without the floor of 0 that
    // LiftAboveGround applies.
    auto ground = [&](const float p[3]) {
        return SCameraVector{p[0], m_AL->GetTerrainHeight(p[0], p[2]), p[2]};
    };

    std::vector<SSpriteRecord> sprites;
    for (const auto& keys : sequence.Keys)
        for (const auto& key : keys) {
            if (key == nullptr)
                continue;
            SSpriteRecord sprite{};
            uint32 bytes = 0;
            // A non-null body shows that Type agrees with the object's real class, which the
            // static_cast below relies on.
            if (key->Type == CAMERAKEY_CAMERA && key->GetBody(bytes) != nullptr) {
                Put(sprite.Position, FromArray(static_cast<const CCCAMERAKEY&>(*key).Position));
                sprite.Size = 1.5f;
                sprite.Colour = kCameraColour;
            } else if (key->Type == CAMERAKEY_TARGET && key->GetBody(bytes) != nullptr) {
                Put(sprite.Position, LiftAboveGround(FromArray(static_cast<const CCTARGETKEY&>(*key).Position)));
                sprite.Size = 1.5f;
                sprite.Colour = kTargetColour;
            } else {
                // These keys have no position of their own, so the marker sits on the camera path
                // at the key's time.
                Put(sprite.Position, CameraPathPositionAt(key->Time));
                sprite.Size = 1.0f;
                sprite.Colour = kVariableColour;
            }
            sprites.push_back(sprite);
        }
    WriteRenderCommand(queue, RC_SET_DEBUG_SPRITES, m_EditorObjects[OBJECT_MARKERS]);
    ALCommands::Block(queue, static_cast<uint32>(sprites.size() * sizeof(SSpriteRecord)), sprites.data());

    std::vector<SLineRecord> lines;
    constexpr float kWidth = 0.05f;
    // Starting at 1 joins each point to the one before it: four points give three segments, and
    // none or one gives no line.
    for (size_t i = 1; i < sequence.CameraPoints.size(); ++i)
        lines.push_back(Line(FromArray(sequence.CameraPoints[i - 1].Position),
                             FromArray(sequence.CameraPoints[i].Position), kWidth, kCameraColour));
    for (const auto& key : sequence.Keys[CAMERAKEY_CAMERA]) {
        uint32 bytes = 0;
        if (key == nullptr || key->Type != CAMERAKEY_CAMERA || key->GetBody(bytes) == nullptr)
            continue;
        const float* p = static_cast<const CCCAMERAKEY&>(*key).Position;
        lines.push_back(Line(FromArray(p), ground(p), kWidth, kCameraColour));
    }
    for (size_t i = 1; i < sequence.TargetPoints.size(); ++i)
        lines.push_back(Line(LiftAboveGround(FromArray(sequence.TargetPoints[i - 1].Position)),
                             LiftAboveGround(FromArray(sequence.TargetPoints[i].Position)), kWidth,
                             kTargetColour));
    for (const auto& key : sequence.Keys[CAMERAKEY_TARGET]) {
        uint32 bytes = 0;
        if (key == nullptr || key->Type != CAMERAKEY_TARGET || key->GetBody(bytes) == nullptr)
            continue;
        const float* p = static_cast<const CCTARGETKEY&>(*key).Position;
        lines.push_back(Line(LiftAboveGround(FromArray(p)), ground(p), kWidth, kTargetColour));
    }
    if ((m_Flags & FLAG_VIEW_LINES) != 0) {
        // About one view line per 500 ms, both ends included. An EndTime of 2000 gives n = 5 and a
        // step of 500, so lines at 0, 500, 1000, 1500 and 2000. An EndTime of 300 gives a single
        // line at 0, where the test on n avoids dividing by zero.
        const int32 n = static_cast<int32>(static_cast<float>(sequence.EndTime) * 0.002f + 1.0f);
        const float step = n > 1 ? static_cast<float>(sequence.EndTime) / static_cast<float>(n - 1) : 0.0f;
        for (int32 i = 0; i < n; ++i) {
            const uint32 t = static_cast<uint32>(static_cast<float>(i) * step);
            lines.push_back(
                Line(CameraPathPositionAt(t), LiftAboveGround(TargetPathPositionAt(t)), kWidth, kViewLineColour));
        }
    }
    WriteLines(queue, m_EditorObjects[OBJECT_LINES], lines, 0.0f);

    std::vector<SLineRecord> arrows;
    // Arrows leave out both ends: an EndTime of 2000 gives n = 3 and a step of 500, so arrows at
    // 500, 1000 and 1500. Without the test an EndTime of 0 would give n = -1 and a step of 0/0.
    const int32 n =
        sequence.EndTime > 500 ? static_cast<int32>(static_cast<float>(sequence.EndTime) * 0.002f - 1.0f) : 0;
    const float step = static_cast<float>(sequence.EndTime) / static_cast<float>(n + 1);
    for (int32 j = 1; j <= n; ++j) {
        const uint32 t = static_cast<uint32>(static_cast<float>(j) * step);
        SCameraVector direction;
        const bool camera = DirectionAt(sequence.CameraPoints, t, direction);
        arrows.push_back(Arrow(camera, CameraPathPositionAt(t), direction, kCameraColour));
        const bool target = DirectionAt(sequence.TargetPoints, t, direction);
        arrows.push_back(Arrow(target, LiftAboveGround(TargetPathPositionAt(t)), direction, kTargetColour));
    }
    WriteLines(queue, m_EditorObjects[OBJECT_ARROWS], arrows, 0.001f);
}

// Queues the draw commands for objects built earlier. The overlay is hidden during a capture and
// while a sequence runs, but a held sequence shows it.
void CCameraControl::DrawEditorOverlay()
{
    CScopedLock lock(m_Lock);
    CMessageQueue* queue = m_AL != nullptr ? m_AL->GetWriterQueue() : nullptr;
    const bool running = (m_Flags & FLAG_STARTED) != 0 && (m_Flags & FLAG_HELD) == 0;
    if (queue == nullptr || (m_Flags & FLAG_EDITOR_DISPLAY) == 0 || (m_Flags & FLAG_CAPTURING) != 0 || running)
        return;
    // Objects that were not created yet still have the id -1 and are skipped.
    for (const int32 id : m_EditorObjects)
        if (id != -1)
            WriteRenderCommand(queue, RC_DRAW_DEBUG_OBJECT, id);
}
