/*
 * Flies one boid of a flock. The spawner places it through InitAtSpawner, which finds the ground,
 * draws a start point and gives the boid a new mind bounded by the area and a height band. From
 * then on Update decides whether the boid moves at all, refreshes the mind's neighbours, lets Step
 * turn the steering into a new position and velocity, and rotates the mesh from the velocities
 * before and after. The home spawner is held as an object ID and looked up again at each use, so
 * no pointer to it is kept between calls.
 */
#include "Components2/GOP/PropertyBoid.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBoidSpawner.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/Steering.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "engine/base/InOut.h"
#include "engine/services/Assert.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CGOPManager* Manager()
{
    return CGOPManager::GetInstance();
}

int32 GameTime()
{
    const CGOPManager* manager = Manager();
    return manager ? manager->GetGameTickCounter() : 0;
}

CPropertyMesh* MeshOf(const CBaseObject* owner)
{
    return owner ? static_cast<CPropertyMesh*>(owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
}

CPropertyBoidSpawner* SpawnerOf(const CBaseObject* object)
{
    return object ? static_cast<CPropertyBoidSpawner*>(object->GetProperty(PROPERTYTYPE_BOIDSPAWNER)) : nullptr;
}

// A draw of the platform's generator as a fraction of 0 ... 1.
double RandomFraction()
{
    return static_cast<double>(Platform::CrtRand()) / static_cast<double>(Platform::kCrtRandMax);
}

int32 NextAnimationRandom()
{
    // Gives 0 to 60000, of which Update uses only the remainder by 3000.
    return static_cast<int32>(RandomFraction() * 60000.0);
}

// The top of the object's variation box (20.12); 0 without a variation.
int64 VariationTop(const CBaseObject* object)
{
    const CGUIDVariation* variation = object ? object->GetVariationRecord() : nullptr;
    return variation ? variation->GetBoundingBox().m_Max.m_y : 0;
}

// The highest ground of the area in units: terrain and the tops of the
// nature objects standing there, never below 0.
float GroundOf(const RECT& area)
{
    CGOPManager* manager = Manager();
    float ground = 0.0f;
    if (!manager)
        return ground;
    // Both borders count, so an area reaching 2 tiles each way reads 5 x 5 = 25 tiles. Heights are
    // 20.12 and become units by the division by 4096.
    for (LONG x = area.left; x <= area.right; ++x)
        for (LONG z = area.top; z <= area.bottom; ++z)
            ground = std::max(ground,
                              static_cast<float>(manager->GetTerrainHeightAtTile(POINT {x, z})) / 4096.0f);
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT;
    filter.m_RegistryMask = MATCHREG_NATURE;
    filter.m_SearchRect = area;
    std::vector<CBaseObject*> nature;
    manager->QueryObjects(filter, nature);
    // The box top is relative to its object, so the object's own height is added: one standing at
    // 2.0 with a box top of 3.5 raises the ground to 5.5.
    for (const CBaseObject* object : nature)
        ground = std::max(ground, static_cast<float>(object->m_Position.m_y + VariationTop(object)) / 4096.0f);
    return ground;
}

// The rotation turning the direction a onto b about their common
// perpendicular, through the half-way vector.
D3DXQUATERNION ShortestArc(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // With the half-way vector, the cross product has length sin(angle / 2) and the dot product is
    // cos(angle / 2), which is a rotation quaternion without any trigonometry. For directions 90°
    // apart both are about 0.707. Exactly opposite directions add up to zero and leave no half-way
    // vector, so callers must keep them apart.
    D3DXVECTOR3 from;
    D3DXVECTOR3 to;
    D3DXVec3Normalize(&from, &a);
    D3DXVec3Normalize(&to, &b);
    D3DXVECTOR3 half;
    D3DXVec3Add(&half, &from, &to);
    D3DXVec3Normalize(&half, &half);
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &from, &half);
    return D3DXQUATERNION(axis.x, axis.y, axis.z, D3DXVec3Dot(&from, &half));
}

} // namespace

CPropertyBoid::~CPropertyBoid()
{
    delete m_Mind;
}

void CPropertyBoid::AssertOnWorldThread()
{
#ifndef NDEBUG
    const CGOPManager* manager = Manager();
    ZQ_ASSERT_MSG(!manager || manager->IsOnWorldThread(), "boid off the world's thread");
#endif
}

// Sets up only the local state; the home, the position and the mind come afterwards from
// InitAtSpawner. A boid that never gets a mind asks for its own removal in Update.
void CPropertyBoid::Create(int32 mode)
{
    CGOPManager* manager = Manager();
    if (!manager || !m_Owner)
        return;
    // The engine's own world (the editor) shows no flocks.
    if (manager->IsEditMode()) {
        m_Owner->RequestRemoval();
        return;
    }
    if (mode != PROPERTYCREATE_NEW)
        return;
    AssertOnWorldThread();
    m_Anim = kAnimA;
    m_AnimStartTime = 0;
    m_NextRandom = NextAnimationRandom();
    m_BeginTick = GameTime();
    m_Home = 0;
    m_Visible = true;
    // The grid lists an object by its radius: out and in again around the change.
    CBaseObjectManager* registry = m_Owner->GetRegisteredIndex() >= 0 ? m_Owner->GetRegistry() : nullptr;
    const bool listed = registry && m_Owner->IsInGrid();
    if (listed)
        registry->RemoveFromGrid(m_Owner);
    m_Owner->SetGridRadius(kGridRadius);
    if (listed)
        registry->InsertIntoGrid(m_Owner);
}

// The spawner's flock holds plain pointers, so the boid must take itself out before it goes. A
// home of 0 means that no spawner was ever set, and a spawner already gone has no list left to
// correct.
void CPropertyBoid::Destroy(int32 /*reason*/)
{
    SetMind(nullptr);
    CGOPManager* manager = Manager();
    if (CPropertyBoidSpawner* spawner = manager && m_Home != 0 ? SpawnerOf(manager->FindObject(m_Home)) : nullptr)
        spawner->RemoveBoid(this);
}

void CPropertyBoid::SetMind(CMindOfBoids* mind)
{
    // Without this test, passing the current mind again would delete it and then keep the dangling
    // pointer.
    if (mind == m_Mind)
        return;
    delete m_Mind;
    m_Mind = mind;
}

int32 CPropertyBoid::GetSize() const
{
    return static_cast<int32>(sizeof(CPropertyBoid)) + (m_Mind ? m_Mind->GetSize() : 0);
}

CFixedVector3 CPropertyBoid::GetPosition() const
{
    return m_Owner ? m_Owner->m_Position : CFixedVector3();
}

// Returns the spawner's own list, not a copy: it changes as boids join or leave and must not be
// kept beyond the current use. The static empty list gives callers something valid to refer to
// when there is no spawner.
const std::vector<CPropertyBoid*>& CPropertyBoid::GetHomeFlock() const
{
    static const std::vector<CPropertyBoid*> kNone;
    CGOPManager* manager = Manager();
    const CPropertyBoidSpawner* spawner = manager && m_Home != 0 ? SpawnerOf(manager->FindObject(m_Home)) : nullptr;
    return spawner ? spawner->GetFlock() : kNone;
}

bool CPropertyBoid::IsNeighbour(const CPropertyBoid& other, int64 squaredRadius) const
{
    // 163 / 4096 is about 0.04, the square of 0.2, so very close boids count even when the given
    // radius is smaller. The given radius itself is inclusive.
    const int64 d = FlockSquaredDistance(other.GetPosition(), GetPosition());
    return d < kAlwaysNeighbour || d <= squaredRadius;
}

CFixedVector3 CPropertyBoid::GetLookAheadOffset() const
{
    // Along the heading of the velocity: the point the boid flies into.
    const int64 heading = FixedAtan2(m_Dir.m_z, m_Dir.m_x);
    const CFixedVector3 half(FixedMul64(FixedCos(heading), 2048), 0, FixedMul64(FixedSin(heading), 2048));
    return CFixedVector3(half.m_x * 2, 0, half.m_z * 2);
}

void CPropertyBoid::InitAtSpawner(const RECT& area, int32 home, int32 /*index*/)
{
    AssertOnWorldThread();
    m_Home = home;
    CGOPManager* manager = Manager();
    const CBaseObject* spawner = manager ? manager->FindObject(home) : nullptr;
    const CFixedVector3 centre = spawner ? spawner->m_Position : GetPosition();
    // Only the size of the area is used for the start point, which is laid around the spawner's
    // position. With 5 tiles each way w is 10, RandomPart gives 0 to 10, and the offset is -5 to 5
    // tiles.
    const int64 w = area.right - area.left;
    const int64 h = area.bottom - area.top;
    const float ground = GroundOf(area);
    // Three draws in this order: x, z, height; x and z on whole tiles.
    const int64 x = centre.m_x + ((RandomPart(w) - w / 2) << 12);
    const int64 z = centre.m_z + ((RandomPart(h) - h / 2) << 12);
    const double height = static_cast<double>(ground) + 1.0 +
                          static_cast<double>(Platform::CrtRand()) * 4.0 / static_cast<double>(Platform::kCrtRandMax);
    const CFixedVector3 start(x, static_cast<int64>(height * 4096.0), z);
    m_Dir = CFixedVector3(4096, 0, 0);
    if (m_Owner)
        m_Owner->SetPosition(start, false, true);
    // The start height was drawn from 1 to 5 units above the ground, and the band covers the same
    // span: over ground at 2.0 it runs from 3.0 to 7.0. The boid therefore begins inside the
    // limits its mind is given.
    const int64 lower = static_cast<int64>((static_cast<double>(ground) + 1.0) * 4096.0);
    SetMind(new CMindOfBoids(this, area.left, area.top, area.right, area.bottom, lower, lower + kBandHeight));
    // The boid may show at once unless the caller sets a later begin time after this call.
    m_BeginTick = GameTime();
}

int64 CPropertyBoid::RandomPart(int64 span)
{
    const double draw = static_cast<double>(Platform::CrtRand());
    // The full span comes out only for the highest draw. With a span of 10, a draw of 16384 gives
    // 163840 / 32767, cut down to 5.
    return static_cast<int64>(draw * static_cast<double>(span) / static_cast<double>(Platform::kCrtRandMax));
}

// Not a mere preview: it asks the mind for steering and moves the smoothed acceleration on, so
// calling it twice for one tick smooths twice.
bool CPropertyBoid::ComputeStep(int32 dt, CFixedVector3& position, CFixedVector3& velocity)
{
    if (!m_Mind)
        return false;
    // Milliseconds become 20.12 seconds, with the fraction cut off: 100 ms gives 409.6 and so 409.
    const int64 t = static_cast<int64>(static_cast<double>(dt) * 4096.0 * 0.001);
    CFixedVector3 acceleration = m_Mind->GetSteering(dt);
    acceleration.ClampLength(0, kMaxAcceleration);
    // Moves the smoothed value 163 / 4096, about 4%, of the way towards the new steering, so a
    // sudden change of target bends the path gradually.
    m_SmoothedAcceleration.Add(acceleration.Subtract(m_SmoothedAcceleration).Scale(kSmoothing));
    CFixedVector3 v = CFixedVector3::Add(m_Dir, CFixedVector3::Scale(m_SmoothedAcceleration, t));
    v.ClampLength(kMinSpeed, kMaxSpeed);
    // The move uses the velocity before its climb is limited.
    position = CFixedVector3::Add(GetPosition(), CFixedVector3::Scale(v, t));
    velocity = v;
    // The climb may be at most half the larger horizontal component. A velocity of (4096, 4096, 0)
    // is handed back as (4096, 2048, 0), and a boid without horizontal speed gets no vertical
    // speed either. The next step starts from this limited velocity.
    const int64 climb = std::max(std::abs(v.m_x / 2), std::abs(v.m_z / 2));
    if (std::abs(v.m_y) > climb)
        velocity.m_y = v.m_y < 0 ? -climb : climb;
    return true;
}

bool CPropertyBoid::Step(int32 dt)
{
    CFixedVector3 position;
    CFixedVector3 velocity;
    if (!ComputeStep(dt, position, velocity))
        return false;
    if (m_Owner)
        m_Owner->SetPosition(position, false, true);
    m_Dir = velocity;
    return true;
}

float CPropertyBoid::BankAngle(const CFixedVector3& before, const CFixedVector3& after)
{
    constexpr float kDegree = 0.017453292f;
    constexpr float kPi = 3.14159265f;
    // FixedAtan2 answers in 20.12 degrees. From 170° to -170° the plain difference is -340°, so
    // the first angle becomes -190° and the turn counts as 20°, giving a bank of -50°.
    float y1 = static_cast<float>(FixedAtan2(before.m_z, before.m_x)) / 4096.0f * kDegree;
    float y2 = static_cast<float>(FixedAtan2(after.m_z, after.m_x)) / 4096.0f * kDegree;
    // Across the ±180° seam the turn is the short way round.
    if (y2 - y1 > kPi)
        y2 -= 2.0f * kPi;
    else if (y2 - y1 < -kPi)
        y1 -= 2.0f * kPi;
    // The bank is 2.5 times the turn, so a turn of 24° or more in one step reaches the 60° limit.
    return std::clamp((y1 - y2) * 2.5f, -kMaxBank, kMaxBank);
}

D3DXQUATERNION CPropertyBoid::Orientation(const CFixedVector3& v, float bank)
{
    float xyz[3];
    v.ToFloat(xyz);
    const D3DXVECTOR3 velocity(xyz[0], xyz[1], xyz[2]);
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &velocity);
    D3DXVECTOR3 h(d.x, 0.0f, d.z);
    D3DXVec3Normalize(&h, &h);
    // Opposite and equal directions have no single arc: nudge them apart.
    if (h.x == 0.0f && h.y == 0.0f && h.z == 1.0f)
        h.x += 0.01f;
    // The model's rest direction is -z, so level flight along +z is the exact opposite that
    // ShortestArc cannot handle; the nudge above covers that case.
    const D3DXQUATERNION yaw = ShortestArc(D3DXVECTOR3(0.0f, 0.0f, -1.0f), h);
    if (d.x == h.x && d.y == h.y && d.z == h.z)
        h.x += 0.01f;
    const D3DXQUATERNION pitch = ShortestArc(h, d);
    const float s = std::sin(bank / 2.0f);
    const D3DXQUATERNION roll(s * d.x, s * d.y, s * d.z, std::cos(bank / 2.0f));
    D3DXQUATERNION yawPitch;
    // D3DXQuaternionMultiply applies its first factor first: the model is turned to its heading,
    // then tilted to its climb, then rolled about the flight direction d. Another order would roll
    // it about the wrong axis.
    D3DXQuaternionMultiply(&yawPitch, &yaw, &pitch);
    D3DXQUATERNION q;
    D3DXQuaternionMultiply(&q, &yawPitch, &roll);
    return q;
}

void CPropertyBoid::Update()
{
    CGOPManager* manager = Manager();
    if (!manager || !m_Owner || !manager->AreBoidsEnabled())
        return;
    AssertOnWorldThread();
    // Null here has two meanings, told apart by m_Home: 0 is a boid that never had a spawner and
    // flies on, anything else is an orphan.
    CBaseObject* home = manager->FindObject(m_Home);
    const int32 now = GameTime();
    const bool begun = m_BeginTick <= now;
    CPropertyMesh* mesh = MeshOf(m_Owner);
    if (!home && m_Home != 0) {
        // The spawner is gone: leave at the begin time's phase, at most two minutes on.
        if (now % kOrphanPeriod == m_BeginTick % kOrphanPeriod || now < m_BeginTick) {
            m_Owner->RequestRemoval();
            return;
        }
    } else if (now < m_BeginTick && mesh) {
        mesh->SetRenderValue(0.0f, true);
    }
    if (!m_Mind) {
        m_Owner->RequestRemoval();
        return;
    }
    if (home) {
        // A flock nobody looks at stands still; without a camera nothing is shown.
        const CALCameraHandle* camera = CALImplementation::GetCameraHandle(CGOPManager::GetInstanceGameInterface());
        if (!camera)
            return;
        float eye[3];
        camera->GetPosition(eye);
        const D3DXVECTOR3 at = home->GetRenderPosition();
        const float dx = at.x - eye[0];
        const float dy = at.y - eye[1];
        const float dz = at.z - eye[2];
        // The distance stays squared to save a root; 50000 is about 224 units. Returning here also
        // leaves the shown state and the spawner's count as they were.
        if (dx * dx + dy * dy + dz * dz > kCameraCutOff)
            return;
        if (CPropertyBoidSpawner* spawner = SpawnerOf(home))
            m_Visible = spawner->UpdateVisibility(m_Visible);
    }
    if (mesh) {
        // A hidden boid with a mesh stops before the step, so it reappears where it vanished and
        // fades in from 0. At 0.01 an update, the fade takes about 100 updates. A boid still
        // waiting for its begin time is invisible but flies already.
        if (!m_Visible) {
            mesh->SetRenderValue(0.0f, true);
            return;
        }
        if (begun)
            mesh->SetRenderValue(std::min(1.0f, mesh->GetColour()[3] + kFadeStep), false);
    }
    m_Mind->UpdateNeighbours(home ? VariationTop(home) : 0);
    // Step overwrites m_Dir, and the bank needs the velocity on both sides of it.
    const CFixedVector3 before = m_Dir;
    // Elapsed time counts half. With a remainder of 0 the animation changes after about 10 s, with
    // 2999 after about 4 s, so the boids of a flock do not change together.
    if ((m_NextRandom % 3000) + (now - m_AnimStartTime) / 2 > 5000) {
        m_Anim = m_Anim == kAnimA ? kAnimB : kAnimA;
        m_AnimStartTime = now;
        m_NextRandom = NextAnimationRandom();
    }
    Step(kTickMs);
    if (mesh)
        mesh->SetRotation(Orientation(m_Dir, BankAngle(before, m_Dir)), false);
    m_Owner->SetMeshSequence(m_Anim, 1.0f, 0);
}

bool CPropertyBoid::Serialize(CInOut& ar, bool /*savegame*/)
{
    // The mind is not written, so a boid read back flies only after InitAtSpawner has given it a
    // new one.
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializePosition("m_Dir", m_Dir, optional);
    ar.SerializeInt("m_Home", m_Home, optional);
    ar.SerializeInt("m_Anim", m_Anim, optional);
    ar.SerializeInt("m_AnimStartTime", m_AnimStartTime, optional);
    ar.SerializeInt("m_BeginTick", m_BeginTick, optional);
    ar.SerializeBool("m_Visible", m_Visible, optional);
    ar.SerializeInt("m_NextRandom", m_NextRandom, optional);
    ar.SerializePosition("m_SmoothedAcceleration", m_SmoothedAcceleration, optional);
    return false;
}
