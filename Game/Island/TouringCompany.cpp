/*
 * Steers walkers in formation around a point that moves along the leader's way. LoadPattern fills
 * the pattern, and living members take its entries in list order, so the order of AddMember calls
 * decides who stands where. UpdateSteering evaluates the way at each entry's own position, PlaceOf
 * turns the result into a spot fitted to the passable width, and SpeedFor sets how fast the member
 * closes the gap. Members are stored as handle ids and looked up at each use, because an object
 * can vanish while its id is still listed.
 */
#include "Game/Island/TouringCompany.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyWalking.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/ConfigDoc.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerUnit.h"

#include <algorithm>

namespace
{
// One in 20.12 fixed point.
constexpr int64 kOne = 4096;
// The line walk towards a blocked end of the sideways axis.
constexpr int64 kLineStep = 1024;

// Accepts null, so the result of Member can be passed on unchecked; null also means that the
// object has no walking property.
CPropertyWalking* WalkingOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

// A game object that exists (not engine-only).
CHandle* Member(int32 hid) { return hid == -1 || hid == 0 ? nullptr : GetHandleByHID(hid); }

// The end of the axis, or the last passable point from p towards it.
CFixedVector2 PassableEnd(const CPathplannerUnit* path, const CFixedVector2& p, const CFixedVector2& end)
{
    // Without a path there is nothing to test against, and the wished end is taken as it is.
    if (!path || path->IsPassableAt(end))
        return end;
    // With a length of 4096 the points at 1024, 2048 and 3072 are tested; if 3072 is blocked, the
    // result lies halfway. The walk stops at the first blocked point, so free ground behind an
    // obstacle is not used. A length of 1024 or less tests nothing and yields p, and a length of 0
    // never reaches the division.
    const int64 length = CFixedVector2::Distance(p, end);
    CFixedVector2 last = p;
    bool found = false;
    for (int64 along = kLineStep; along < length; along += kLineStep) {
        const CFixedVector2 point(p.m_x + (end.m_x - p.m_x) * along / length, p.m_z + (end.m_z - p.m_z) * along / length);
        if (!path->IsPassableAt(point))
            break;
        last = point;
        found = true;
    }
    return found ? last : p;
}
} // namespace

bool STouringPatternEntry::Serialize(CInOut& ar)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt64("offsetX", m_OffsetX, optional);
    ar.SerializeInt64("offsetZ", m_OffsetZ, optional);
    ar.SerializeInt("GUID", m_GUID, optional);
    ar.SerializeInt("animationID", m_AnimationID, optional);
    return true;
}

// Members are removed from the world, not just released. A walker that is to outlive the company
// has to leave through RemoveMember first.
CTouringCompany::~CTouringCompany()
{
    for (const int32 hid : m_Members)
        if (CHandle* member = Member(hid))
            member->RequestRemoval();
}

// The walking property learns the leader's id here, and RemoveMember sets it back to 0, so list
// and property have to change together.
bool CTouringCompany::AddMember(int32 hid)
{
    CHandle* member = Member(hid);
    if (!member || !WalkingOf(member) || std::find(m_Members.begin(), m_Members.end(), hid) != m_Members.end())
        return false;
    m_Members.push_back(hid);
    WalkingOf(member)->m_TouringLeaderHID = m_LeaderHID;
    return true;
}

void CTouringCompany::RemoveMember(int32 hid)
{
    // The order of the others is kept, so those behind move up one pattern entry: when the second
    // of four leaves, the third takes over the second entry.
    m_Members.erase(std::remove(m_Members.begin(), m_Members.end(), hid), m_Members.end());
    if (CPropertyWalking* walking = WalkingOf(Member(hid)))
        walking->m_TouringLeaderHID = 0;
}

int32 CTouringCompany::GetNextMemberGUID() const
{
    // The member count serves as the index of the next entry: with two members it is entry 2, the
    // third one.
    const size_t next = m_Members.size();
    return next < m_CompanyPattern.size() ? m_CompanyPattern[next].m_GUID : 0;
}

int64 CTouringCompany::PatternWidth(const std::vector<STouringPatternEntry>& pattern)
{
    // Both limits start at 0, so the centre line counts as part of the width: offsets 1024 and
    // 3072 give 3072, not 2048.
    int64 largest = 0;
    int64 smallest = 0;
    for (const STouringPatternEntry& entry : pattern) {
        largest = std::max(largest, entry.m_OffsetX);
        smallest = std::min(smallest, entry.m_OffsetX);
    }
    return largest - smallest;
}

void CTouringCompany::LoadPattern(const CZQString& fileName)
{
    m_CompanyPattern.clear();
    CConfigDoc document;
    CConfigDocTemplate view(fileName.GetString(), &document);
    if (view.Load(fileName.GetString()))
        if (CConfigNode* root = view.FindNode("touringCompany"))
            for (int32 i = 0; i < root->GetChildCount(); ++i) {
                CConfigNode* child = root->GetChild(i);
                if (child->IsComment() || child->GetName() != "member")
                    continue;
                view.SetCurrent(child);
                STouringPatternEntry entry;
                // The values are stored as read, so the file has to give offsets in 20.12 units:
                // 4096 for a distance of one.
                entry.m_GUID = view.GetNodeInt("guid");
                entry.m_OffsetX = view.GetNodeInt("offsetX");
                entry.m_OffsetZ = view.GetNodeInt("offsetZ");
                entry.m_AnimationID = view.GetNodeInt("animationID");
                m_CompanyPattern.push_back(entry);
            }
    // The widths depend on the pattern and are renewed with it. An empty pattern gives 0, which
    // PlaceBetween answers with the centre.
    m_CompanyWidth = PatternWidth(m_CompanyPattern);
    m_HalfCompanyWidth = m_CompanyWidth / 2;
    m_CurrentPatternFilename = fileName;
}

void CTouringCompany::SetPattern(int32 index)
{
    const CHandle* leader = GetHandleByHID(m_LeaderHID);
    const CPropertyDataContainer* asset = leader ? leader->GetPropertyData() : nullptr;
    const CPropertyDataWalking* walking = asset ? asset->GetWalking() : nullptr;
    // Missing walking data or an index out of range leaves the present pattern in force.
    if (!walking || index < 0 || index >= static_cast<int32>(walking->GetTouringCompanyPatterns().size()))
        return;
    LoadPattern(walking->GetTouringCompanyPatterns()[static_cast<size_t>(index)]);
}

CFixedVector2 CTouringCompany::PlaceBetween(const CFixedVector2& left, const CFixedVector2& right, int64 heading,
                                            int64 offsetX, int64 companyWidth)
{
    // 3.
    const CFixedVector2 centre(left.m_x + ((right.m_x - left.m_x) * 2048 >> 12),
                               left.m_z + ((right.m_z - left.m_z) * 2048 >> 12));
    // This also keeps the division by the company width below from dividing by zero.
    if (companyWidth == 0)
        return centre;
    const int64 width = CFixedVector2::Distance(left, right);
    // 4. The formation narrows with the passable width.
    const int64 scale = (width << 12) / companyWidth;
    // With a company width of 8192 and 4096 passable, the scale is 2048, one half, and an offset
    // of 2048 shrinks to 1024. The axis is the heading turned by a quarter: at heading 0 it is (0,
    // 1), so positive offsets go towards larger z.
    const int64 sideways = FixedWrapMul(offsetX, scale) >> 12;
    const CFixedVector2 axis(-FixedSin(heading), FixedCos(heading));
    return CFixedVector2(centre.m_x + (FixedWrapMul(axis.m_x, sideways) >> 12),
                         centre.m_z + (FixedWrapMul(axis.m_z, sideways) >> 12));
}

CFixedVector2 CTouringCompany::PlaceOf(const CPathplannerUnit* path, const CFixedVector2& p, int64 heading,
                                       const STouringPatternEntry& entry) const
{
    // 1. and 2.
    const CFixedVector2 axis(-FixedSin(heading), FixedCos(heading));
    const CFixedVector2 reach((FixedWrapMul(axis.m_x, m_HalfCompanyWidth) >> 12),
                              (FixedWrapMul(axis.m_z, m_HalfCompanyWidth) >> 12));
    // Each side is probed on its own, so an obstacle on one side shifts the whole formation to the
    // other. With a half width of 4096 and the left end held at p, the centre moves 2048 to the
    // right and the offsets are halved.
    const CFixedVector2 left = PassableEnd(path, p, CFixedVector2(p.m_x - reach.m_x, p.m_z - reach.m_z));
    const CFixedVector2 right = PassableEnd(path, p, CFixedVector2(p.m_x + reach.m_x, p.m_z + reach.m_z));
    return PlaceBetween(left, right, heading, entry.m_OffsetX, m_CompanyWidth);
}

int64 CTouringCompany::SpeedFor(int64 distance) const
{
    // Beyond the radius the speed grows with the distance up to double. At a default of 4096, a
    // distance of 2048 gives 6144, and 4096 or more gives 8192.
    if (distance <= m_MemberApproximationRadius)
        return m_DefaultWalkingSpeed;
    return FixedWrapMul(m_DefaultWalkingSpeed, kOne + std::min(distance, kOne)) >> 12;
}

void CTouringCompany::UpdateSteering(CPathplannerUnit* path, int32 position)
{
    // A suspended step also leaves m_LeaderSpeedChanged set, so the change is passed on once
    // steering resumes.
    if (m_Members.empty() || !path || m_SuspendSteering)
        return;
    // Counts pattern entries, not list positions; the two drift apart once a listed member no
    // longer exists.
    size_t i = 0;
    for (const int32 hid : m_Members) {
        CHandle* member = Member(hid);
        // A member that is gone leaves its entry to the next one.
        if (!member)
            continue;
        CPropertyWalking* walking = WalkingOf(member);
        // A member that can't be steered still uses up its entry.
        if (!walking || i >= m_CompanyPattern.size()) {
            ++i;
            continue;
        }
        const STouringPatternEntry& entry = m_CompanyPattern[i];
        // 1. to 3.
        walking->m_isTouringLeaderMoving = path->IsMovingAt(position);
        if (m_LeaderSpeedChanged)
            walking->SetSpeed(m_DefaultWalkingSpeed, true);
        // Steering runs in every walking update, so the sequence is set just when it differs.
        if (walking->m_WalkSequenceID != entry.m_AnimationID)
            walking->SetWalkSequence(entry.m_AnimationID);
        // 4. A place beyond the way's end ends the leader's way and passes
        // the member over (as every later one); one before its start is its
        // start.
        int32 c = position + static_cast<int32>((entry.m_OffsetZ * 1000) >> 12);
        // The way's clock has 1000 units per 4096 of offset: an offset of -2048 lies 500 units
        // behind the leader. On failure the sign of c tells which end was missed. The continue
        // leaves i as it is, so later members meet the same entry and fail alike.
        if (!path->PositionWay(c)) {
            if (c >= 0)
                continue;
            c = 0;
        }
        // 5.
        CFixedVector3 point;
        int64 heading = 0;
        int64 velocity = 0;
        path->EvaluateAt(c, point, heading, velocity);
        const CFixedVector2 target = PlaceOf(path, CFixedVector2(point.m_x, point.m_z), heading, entry);
        // 6.
        const int64 distance = CFixedVector2::Distance(CFixedVector2(member->m_Position.m_x, member->m_Position.m_z),
                                                       target);
        walking->SetSpeed(SpeedFor(distance), true);
        // A new move is given only when the present one has less than 100 left, so a running move
        // isn't replaced at each step. Inside the radius the member gets no new target.
        if (distance > m_MemberApproximationRadius && walking->GetRemainingTime() < 100)
            walking->DirectMove(target.m_x, target.m_z);
        ++i;
    }
    // Cleared after the loop, so that one member's turn doesn't hide the change from the next.
    m_LeaderSpeedChanged = false;
}

void CTouringCompany::SetMembersVisible(bool visible, float value)
{
    for (const int32 hid : m_Members) {
        CHandle* member = Member(hid);
        if (!member)
            continue;
        // Status and render value are independent: a hidden member still receives the value,
        // through its walking property or, without one, its mesh.
        member->SetStatus(visible ? CHandle::STATUS_NORMAL : CHandle::STATUS_HIDDEN);
        if (CPropertyWalking* walking = WalkingOf(member))
            walking->SetRenderValueWithTrailers(value);
        else if (auto* mesh = dynamic_cast<CPropertyMesh*>(member->GetProperty(PROPERTYTYPE_MESH)))
            mesh->SetRenderValue(value, true);
    }
}

int32 CTouringCompany::GetMemoryUsage() const
{
    // Capacities are counted, not sizes, as reserved space is occupied too. An entry is two 8-byte
    // offsets and two 4-byte ids, 24 bytes; capacities of 4 and 4 give 104 + 16 + 96 = 216.
    return static_cast<int32>(104 + 4 * m_Members.capacity() + 24 * m_CompanyPattern.capacity());
}

bool CTouringCompany::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    if (reading)
        m_CompanyPattern.clear();
    ar.SerializeInt64("m_MemberApproximationRadius", m_MemberApproximationRadius, optional);
    ar.SerializeArrayMember("m_Members", m_Members, optional);
    // The entries are stored along with the widths derived from them, so loading restores the
    // formation without reading the pattern file again.
    ar.SerializeMemberList("m_CompanyPattern", m_CompanyPattern, optional);
    ar.SerializeInt64("m_DefaultWalkingSpeed", m_DefaultWalkingSpeed, optional);
    ar.SerializeInt64("m_CompanyWidth", m_CompanyWidth, optional);
    ar.SerializeInt64("m_HalfCompanyWidth", m_HalfCompanyWidth, optional);
    ar.SerializeBool("m_SuspendSteering", m_SuspendSteering, optional);
    ar.SerializeInt("m_LeaderHID", m_LeaderHID, optional);
    ar.SerializeBool("m_LeaderSpeedChanged", m_LeaderSpeedChanged, optional);
    ar.SerializeString("m_CurrentPatternFilename", m_CurrentPatternFilename, optional);
    return true;
}
