/*
 * Works out, in 20.12 fixed point, the acceleration that keeps a boid roaming its volume and
 * moving with its flock. A boid mind first rebuilds its neighbour list and height lift in
 * UpdateNeighbours; GetSteering then asks the behaviours in list order, multiplies each answer by
 * that behaviour's weight and sums them. The three flock behaviours read the list back through the
 * boid's mind and thin it to their own radius, so without UpdateNeighbours they work on an empty
 * or outdated list. The neighbours are borrowed pointers, whereas the behaviours are owned and
 * deleted by the mind.
 */
#include "Components2/GOP/Steering.h"

#include "Components2/GOP/PropertyBoid.h"

#include <algorithm>

namespace {

constexpr int64 kSquaredDistanceLimit = 0x7FFFFFFF;

// v normalised to length 1.0 and scaled by the 20.12 strength.
CFixedVector3 Towards(CFixedVector3 v, int64 strength)
{
    v.Normalize();
    return v.Scale(strength);
}

} // namespace

int64 FlockSquaredDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    const int64 d = CFixedVector3::Subtract(a, b).LengthSquared();
    // A negative square is read as far away, not as near; passed on, it would satisfy each
    // less-than test against a radius.
    return d < 0 || d > kSquaredDistanceLimit ? kSquaredDistanceLimit : d;
}

CFixedVector3 CSteeringBehavior::GetSteering(int32 /*dt*/)
{
    return CFixedVector3();
}

// Avoid borders.

CBehaviorAvoidBorders::CBehaviorAvoidBorders(CPropertyBoid* boid, int32 weight, const RECT& area, int64 minHeight,
                                             int64 maxHeight)
    : m_Area(area), m_MinHeight(minHeight), m_MaxHeight(maxHeight), m_Boid(boid)
{
    SetWeight(weight);
    // Must follow the initialisers, because the draw reads the area and the band.
    PickTarget();
}

void CBehaviorAvoidBorders::PickTarget()
{
    CPropertyBoid::AssertOnWorldThread();
    // Three draws in this order: x, z, height.
    const int64 x = m_Area.left + CPropertyBoid::RandomPart(m_Area.right - m_Area.left);
    const int64 z = m_Area.top + CPropertyBoid::RandomPart(m_Area.bottom - m_Area.top);
    const int64 height = m_MinHeight + CPropertyBoid::RandomPart(m_MaxHeight - m_MinHeight);
    // Tiles are shifted up to 20.12, so tile 5 becomes 20480; the height is 20.12 already and
    // stays as drawn.
    m_Target = CFixedVector3(x << 12, height, z << 12);
}

CFixedVector3 CBehaviorAvoidBorders::GetTarget() const
{
    CFixedVector3 target = m_Target;
    // The lift is added on reading and not stored, so a changed extra height moves the current
    // target without a new draw.
    target.m_y += m_ExtraHeight;
    return target;
}

CFixedVector3 CBehaviorAvoidBorders::GetSteering(int32 /*dt*/)
{
    const CFixedVector3 target = GetTarget();
    const CFixedVector3 position = m_Boid->GetPosition();
    const CFixedVector3 toTarget = CFixedVector3::Subtract(target, position);
    // The new target steers from the next call on.
    if (toTarget.Length() < kTargetReach)
        PickTarget();
    const CFixedVector3 look = CFixedVector3::Add(position, m_Boid->GetLookAheadOffset());
    // The shift rounds down: -0.5 tiles (-2048) gives tile -1 and so counts as outside an area
    // that starts at 0, where a division would give tile 0.
    const int64 tileX = look.m_x >> 12;
    const int64 tileZ = look.m_z >> 12;
    const bool inArea = m_Area.left <= tileX && tileX < m_Area.right && m_Area.top <= tileZ && tileZ < m_Area.bottom;
    // Both ends of the band belong to it, unlike the right and bottom edges of the area.
    const bool inBand = m_MinHeight + m_ExtraHeight <= look.m_y && look.m_y <= m_MaxHeight + m_ExtraHeight;
    if (inArea && inBand)
        return Towards(toTarget, kInsideStrength);
    // The way back is measured from the look-ahead point, with strength 2.0 against about 0.2
    // inside.
    return Towards(CFixedVector3::Subtract(target, look), kOutsideStrength);
}

// The flock behaviours.

CBehaviorBoidFlock::CBehaviorBoidFlock(CPropertyBoid* boid, int64 radius)
    : m_Boid(boid), m_Radius(radius), m_SquaredRadius((radius * radius) >> 12)
{
}

// Second stage of the neighbour search: the mind's list is cut at its widest radius, and the
// boid's own test narrows it to this behaviour's. A boid without a mind yields an empty list.
std::vector<CPropertyBoid*> CBehaviorBoidFlock::CountedNeighbours() const
{
    std::vector<CPropertyBoid*> counted;
    const CMindOfBoids* mind = m_Boid->GetMind();
    if (!mind)
        return counted;
    for (CPropertyBoid* neighbour : mind->GetNeighbours())
        if (neighbour->IsNeighbour(*m_Boid, m_SquaredRadius))
            counted.push_back(neighbour);
    return counted;
}

CFixedVector3 CBehaviorBoidSeparation::GetSteering(int32 /*dt*/)
{
    const std::vector<CPropertyBoid*> neighbours = CountedNeighbours();
    CFixedVector3 sum;
    const CFixedVector3 own = m_Boid->GetPosition();
    for (const CPropertyBoid* neighbour : neighbours) {
        CFixedVector3 away = CFixedVector3::Subtract(own, neighbour->GetPosition());
        // Dividing the offset by the squared distance leaves a push of length 1/distance: 0.5 away
        // gives 0.5 / 0.25 = 2.0, 0.25 away gives 4.0. Members on the same spot give s = 0, and
        // their offset goes in undivided to avoid a division by zero.
        const int64 s = FlockSquaredDistance(own, neighbour->GetPosition());
        // The push falls off with the inverse of the distance.
        if (s != 0)
            away.Divide(s);
        sum.Add(away);
    }
    // Only the direction of the summed push survives, so the number of neighbours does not raise
    // the strength.
    if (!neighbours.empty())
        sum.Normalize();
    return sum;
}

CFixedVector3 CBehaviorBoidAlignment::GetSteering(int32 /*dt*/)
{
    CFixedVector3 sum;
    int64 counted = 0;
    for (const CPropertyBoid* neighbour : CountedNeighbours()) {
        CFixedVector3 v = CFixedVector3::Subtract(neighbour->GetVelocity(), m_Boid->GetVelocity());
        const int64 length = v.Length();
        // A neighbour with the boid's own velocity has no direction to offer; it is left out of
        // the count too, so it does not dilute the average.
        if (length == 0)
            continue;
        sum.Add(v.Divide(length));
        ++counted;
    }
    // Divide takes 20.12, hence the shift: three neighbours become 12288, which is 3.0. The
    // average of unit vectors gets shorter the more they disagree.
    if (counted > 0)
        sum.Divide(counted << 12);
    return sum;
}

CFixedVector3 CBehaviorBoidCohesion::GetSteering(int32 /*dt*/)
{
    const std::vector<CPropertyBoid*> neighbours = CountedNeighbours();
    // Without this return the centre would be divided by zero.
    if (neighbours.empty())
        return CFixedVector3();
    CFixedVector3 centre;
    for (const CPropertyBoid* neighbour : neighbours)
        centre.Add(neighbour->GetPosition());
    centre.Divide(static_cast<int64>(neighbours.size()) << 12);
    // Neighbours at x 2.0 and 4.0 have their centre at 3.0; a boid at 1.0 is then pulled along +x
    // with length 1.0, however far the centre is.
    return Towards(centre.Subtract(m_Boid->GetPosition()), 4096);
}

// Minds.

CSteeringMind::CSteeringMind(const std::vector<CSteeringBehavior*>& behaviors)
{
    for (CSteeringBehavior* behavior : behaviors)
        AddBehavior(behavior);
}

CSteeringMind::~CSteeringMind()
{
    // This covers the behaviours a derived mind has created as well, since it hands them over
    // through AddBehavior.
    for (CSteeringBehavior* behavior : m_Behaviors)
        delete behavior;
}

void CSteeringMind::AddBehavior(CSteeringBehavior* behavior)
{
    if (behavior)
        m_Behaviors.push_back(behavior);
}

void CSteeringMind::RemoveBehavior(CSteeringBehavior* behavior)
{
    const auto found = std::find(m_Behaviors.begin(), m_Behaviors.end(), behavior);
    if (found == m_Behaviors.end())
        return;
    m_Behaviors.erase(found);
    delete behavior;
}

CFixedVector3 CSteeringMind::GetSteering(int32 dt)
{
    CFixedVector3 sum;
    for (CSteeringBehavior* behavior : m_Behaviors)
        sum.Add(behavior->GetSteering(dt));
    sum.m_y = 0;
    return sum;
}

int32 CSteeringMind::BehaviorsSize() const
{
    int32 size = 0;
    // GetSize is virtual, so each behaviour reports its full type; the list is charged by
    // capacity, which includes reserved slots not in use.
    for (const CSteeringBehavior* behavior : m_Behaviors)
        size += behavior->GetSize();
    return size + 4 * static_cast<int32>(m_Behaviors.capacity());
}

int32 CSteeringMind::GetSize() const
{
    return static_cast<int32>(sizeof(CSteeringMind)) + BehaviorsSize();
}

CMindOfBoids::CMindOfBoids(CPropertyBoid* boid, int32 left, int32 top, int32 right, int32 bottom, int64 minHeight,
                           int64 maxHeight)
    : m_Boid(boid)
{
    // The order of the list is the order of summation.
    m_Borders = new CBehaviorAvoidBorders(boid, kBorderWeight, RECT {left, top, right, bottom}, minHeight, maxHeight);
    // m_Borders stays a second pointer to an entry the list owns, so that entry must remain in the
    // list while the mind is used.
    AddBehavior(m_Borders);
    const struct {
        CBehaviorBoidFlock* m_Behavior;
        int32 m_Weight;
    } flock[] = {{new CBehaviorBoidSeparation(boid, kSeparationRadius), kSeparationWeight},
                 {new CBehaviorBoidAlignment(boid, kAlignmentRadius), kAlignmentWeight},
                 {new CBehaviorBoidCohesion(boid, kCohesionRadius), kCohesionWeight}};
    for (const auto& entry : flock) {
        entry.m_Behavior->SetWeight(entry.m_Weight);
        // The mind's radius must cover the widest behaviour, or that behaviour would miss members
        // already cut from the list. Here it starts at 18432 (4.5) and stays there.
        m_NeighbourRadius = std::max(m_NeighbourRadius, entry.m_Behavior->GetRadius());
        AddBehavior(entry.m_Behavior);
    }
}

// Weights are whole numbers shifted to 20.12, so 3 scales by 3.0. Outside the volume the borders
// pull with 3 x 2.0 = 6.0, more than the 5.0 of separation alone; inside they add about 0.6.
// Unlike the base version, this sum keeps its height.
CFixedVector3 CMindOfBoids::GetSteering(int32 dt)
{
    CFixedVector3 sum;
    for (CSteeringBehavior* behavior : m_Behaviors)
        sum.Add(behavior->GetSteering(dt).Scale(int64 {behavior->GetWeight()} << 12));
    return sum;
}

int32 CMindOfBoids::GetSize() const
{
    return static_cast<int32>(sizeof(CMindOfBoids)) + BehaviorsSize() + 4 * static_cast<int32>(m_Neighbours.capacity()) +
           36;
}

void CMindOfBoids::UpdateNeighbours(int64 extraHeight)
{
    const std::vector<CPropertyBoid*>& flock = m_Boid->GetHomeFlock();
    // The product of two 20.12 values is shifted back to 20.12: 18432 squared becomes 82944, which
    // is 20.25 or 4.5 x 4.5.
    const int64 reach = (m_NeighbourRadius * m_NeighbourRadius) >> 12;
    m_Neighbours.clear();
    m_Neighbours.reserve(flock.size());
    const CFixedVector3 own = m_Boid->GetPosition();
    // Null entries and the boid itself are skipped, and a member exactly at the radius is left
    // out. A distance capped at the limit lies far above the reach and fails too.
    for (CPropertyBoid* member : flock)
        if (member && member != m_Boid && FlockSquaredDistance(member->GetPosition(), own) < reach)
            m_Neighbours.push_back(member);
    m_Borders->SetExtraHeight(extraHeight);
}

void CMindOfBoids::GetArea(int32 centre[2], int64& middleHeight, int32 size[2], int64& heightRange) const
{
    const RECT& area = m_Borders->GetArea();
    centre[0] = (area.left + area.right) / 2;
    centre[1] = (area.top + area.bottom) / 2;
    const int64 low = m_Borders->GetMinHeight();
    const int64 high = m_Borders->GetMaxHeight();
    // Half the range is added to the lifted lower end: low 4096, high 12288 and a lift of 2048
    // give 10240, or 2.5.
    middleHeight = low + m_Borders->GetExtraHeight() + (high - low) / 2;
    size[0] = area.right - area.left;
    size[1] = area.bottom - area.top;
    heightRange = high - low;
}
