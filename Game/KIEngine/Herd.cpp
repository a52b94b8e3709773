/*
 * Keeps herds of animals roaming an island as loose groups. A group has a virtual centre: MoveTo
 * shifts it at once, and the members are then sent after it one by one. Tick calls Update, which
 * renews expired member states and then runs the standing or the moving step. AddGroup spawns the
 * animals for a group, whose settings MakeGroup takes from the data, and Alert makes groups near a
 * place flee. Choices draw on the engine's random numbers, so an added, dropped or reordered draw
 * changes what the later ones decide. Times are in milliseconds, lengths are 20.12 values.
 */
#include "Game/KIEngine/Herd.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/IslandParts.h"
#include "Game/Island/PropertyWalking.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerUnit.h"

namespace
{

constexpr int64 kUnit = 4096;
// Animals belong to the player the object spawners use.
constexpr int32 kAnimalPlayer = 15;
// Entries of the balancing "SequenceIDs" for a walk and a run.
constexpr int32 kWalkSequenceEntry = 10;
constexpr int32 kRunSequenceEntry = 19;
// A failed path removes the animal after this delay.
constexpr int32 kRemovalDelay = 2000;
constexpr int32 kAnimalGridChannel = 1;

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

// One table draw of the game engine (signed 32-bit arithmetic from here on);
// 0 without one, which Tick never reaches.
int32 Draw()
{
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? static_cast<int32>(engine->NextRandom()) : 0;
}

CFixedVector3 Ground(const CFixedVector2& point)
{
    return CFixedVector3(point.m_x, 0, point.m_z);
}

int32 IslandAt(const CFixedVector2& point)
{
    CWorldManager* world = World();
    return world ? world->GetIslandIDAtPosition(Ground(point)) : -1;
}

// The channel-1 value of the herd's island grid; 0 without island or grid.
int32 GridValue(int32 islandId, const CFixedVector2& point)
{
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const CAnimalGrid* grid = island ? island->GetAnimalGrid() : nullptr;
    // A missing grid reads as 0 everywhere and so restricts nothing: the wander test sees 0 >= 0
    // >= 0, Flee accepts 0 and below, and Update's push to leave needs more than 0.
    return grid ? grid->GetValueAt(kAnimalGridChannel, point.m_x, point.m_z) : 0;
}

// The path planner's free-position test; no layer but 0..3 is free.
bool IsPositionFree(const CFixedVector2& point, int64 clearance, int32 layer)
{
    CWorldManager* world = World();
    if (!world || layer < 0 || layer >= CPathplannerEngine::kLayerCount)
        return false;
    return world->GetPathplanner().IsDiscFree(point, clearance, layer);
}

// The unit vector of whole degrees.
CFixedVector2 Direction(int32 degrees)
{
    // Widened before the multiplication, because callers pass a raw draw and not an angle below
    // 360. In 32 bits anything above 524287 degrees would overflow.
    const int64 angle = static_cast<int64>(degrees) * kUnit;
    return CFixedVector2(FixedCos(angle), FixedSin(angle));
}

// The 20.12 product of a direction with a raw length.
CFixedVector2 Scaled(const CFixedVector2& direction, int64 length)
{
    // 4096 stands for 1.0: at 60 degrees the cosine is about 2048, which turns a length of 8192
    // into about 4096.
    return CFixedVector2(FixedMul64(direction.m_x, length), FixedMul64(direction.m_z, length));
}

// The live animal of a HID: not removed and not dying.
CHandle* LiveAnimal(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

CFixedVector2 MemberPosition(const CHerd::SMember& member)
{
    const CHandle* object = LiveAnimal(member.m_HID);
    return object ? CFixedVector2(object->m_Position.m_x, object->m_Position.m_z) : CFixedVector2();
}

// Compares squares, so no root is needed, and a point exactly at the distance counts as within.
// The products need 64 bits: 16 tiles are 65536, whose square no longer fits into 32.
bool WithinDistance(const CFixedVector2& a, const CFixedVector2& b, int64 distance)
{
    const int64 dx = a.m_x - b.m_x;
    const int64 dz = a.m_z - b.m_z;
    return dx * dx + dz * dz <= distance * distance;
}

// now + minimum, plus (draw * 100) modulo the range when there is one.
int32 TimeInRange(int32 now, int32 minimum, int32 maximum)
{
    int32 time = now + minimum;
    // Equal bounds take no draw, which also avoids a modulo by zero. With bounds 5000 and 9000 and
    // a draw of 123, 12300 % 4000 = 300 gives now + 5300. The maximum itself is never reached.
    if (maximum != minimum)
        time += (Draw() * 100) % (maximum - minimum);
    return time;
}

// The herd's list of groups in the savegame's list form.
struct SGroupList {
    std::vector<CHerd::SGroup> m_List;
    bool Serialize(CInOut& ar)
    {
        // The count is written ahead of the elements. This wrapper gives the plain vector a
        // Serialize of its own, so that CHerd::Serialize can pass the whole map to the archive in
        // one call.
        if (!ar.IsReading()) {
            int32 count = static_cast<int32>(m_List.size());
            ar.SerializeInt("arraysize", count);
        }
        return ar.SerializeOwnedVector(m_List);
    }
};

} // namespace

// --- Savegame form ------------------------------------------------------------

bool CHerd::SMember::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_HID", m_HID);
    ar.SerializeInt("m_State", m_State);
    ar.SerializeInt("m_StateTimer", m_StateTimer);
    return true;
}

bool CHerd::SGroup::Serialize(CInOut& ar)
{
    // Loading starts from a fresh group, so no member or setting from before is left over.
    if (ar.IsReading())
        *this = SGroup();
    if (!ar.IsReading()) {
        int32 count = static_cast<int32>(m_Member.size());
        ar.BeginElement("m_Member");
        ar.SerializeInt("arraysize", count);
        ar.SerializeOwnedVector(m_Member);
        ar.EndElement("m_Member");
    } else {
        ar.SerializeMemberList("m_Member", m_Member);
    }
    ar.SerializeInt("m_State", m_State);
    ar.SerializeInt("m_StateTimer", m_StateTimer);
    ar.SerializeVector2Member("m_VirtualPos", m_VirtualPos);
    ar.SerializeVector2Member("m_LastMove", m_LastMove);
    ar.SerializeInt("m_PPLayer", m_PPLayer);
    // Keys like this one are part of the savegame form. Renaming one cuts it off from games saved
    // under the old key.
    ar.SerializeInt64("m_SeperationDist", m_SeperationDist);
    ar.SerializeInt("m_WanderRatio", m_WanderRatio);
    ar.SerializeInt64("m_WanderRadius", m_WanderRadius);
    ar.SerializeInt("m_WanderTime", m_WanderTime);
    ar.SerializeInt("m_SlowRatio", m_SlowRatio);
    ar.SerializeInt("m_SlowTime", m_SlowTime);
    ar.SerializeInt("m_IdleMinTime", m_IdleMinTime);
    ar.SerializeInt("m_IdleMaxTime", m_IdleMaxTime);
    ar.SerializeInt("m_IdleMemberMinTime", m_IdleMemberMinTime);
    ar.SerializeInt("m_IdleMemberMaxTime", m_IdleMemberMaxTime);
    ar.SerializeInt("m_IslandID", m_IslandID);
    return true;
}

bool CHerd::Serialize(CInOut& ar)
{
    // Loading fills a separate map and m_Groups is replaced only after success, so a failed load
    // leaves the present herds as they were.
    std::map<int32, SGroupList> groups;
    if (!ar.IsReading())
        for (const auto& [island, list] : m_Groups)
            groups[island].m_List = list;
    if (!ar.SerializeMapMember("m_Groups", groups, ar.IsReading() ? CInOut::OPTIONAL : 0))
        return false;
    if (ar.IsReading()) {
        m_Groups.clear();
        for (auto& [island, list] : groups)
            m_Groups[island] = std::move(list.m_List);
    }
    return true;
}

// --- The manager ----------------------------------------------------------------

CHerd::SGroup CHerd::MakeGroup(const CPropertyDataAnimalHerd& herd, const CFixedVector2& position, int32 islandId,
                               int32 now)
{
    SGroup group;
    group.m_State = GROUP_STANDING;
    // Standing with a timer of now means that the wait is over as soon as time moves on: the next
    // Update after that already looks for a place to go.
    group.m_StateTimer = now;
    group.m_VirtualPos = position;
    group.m_IslandID = islandId;
    group.m_SeperationDist = herd.GetSeperationDist();
    group.m_WanderRatio = herd.GetWanderRatio();
    group.m_WanderRadius = herd.GetWanderRadius();
    // Times from the data are scaled by 1000, so 30 becomes 30000. The ratios stay percentages.
    group.m_WanderTime = herd.GetWanderTime() * 1000;
    group.m_SlowRatio = herd.GetSlowRatio();
    group.m_SlowTime = herd.GetSlowTime() * 1000;
    group.m_IdleMinTime = herd.GetIdleMinTime() * 1000;
    group.m_IdleMaxTime = herd.GetIdleMaxTime() * 1000;
    group.m_IdleMemberMinTime = herd.GetIdleMemberMinTime() * 1000;
    group.m_IdleMemberMaxTime = herd.GetIdleMemberMaxTime() * 1000;
    return group;
}

// Tells a real point from the kInvalidCoordinate mark of PickWanderTarget, which has to lie below
// -1 for this. The mark is set in both coordinates, so looking at x alone is enough to spot it.
bool CHerd::IsValidPoint(const CFixedVector2& point, bool withZ)
{
    return point.m_x >= -1 && (!withZ || point.m_z >= -1);
}

void CHerd::Tick(int32 now)
{
    m_LastTickTime = now;
    CWorldManager* world = World();
    if (!world || !world->GetGameEngine())
        return;
    for (auto& [island, list] : m_Groups)
        for (SGroup& group : list)
            group.Update(now);
}

void CHerd::AddGroup(const SGroup& group, int32 now, const std::vector<AnimalHerdMember>& animals, int32 islandId)
{
    std::vector<SGroup>& list = m_Groups[islandId];
    list.push_back(group);
    const size_t index = list.size() - 1;
    for (const AnimalHerdMember& animal : animals)
        for (int32 i = 0; i < animal.m_Count; ++i)
            // The list is looked up again: a spawned animal may tell the
            // herds of its island and nothing may hold on to the group.
            m_Groups[islandId][index].AddMember(now, animal.m_Animal, animal.m_Variation);
}

void CHerd::Alert(int32 islandId, int32 now, const CFixedVector2& position)
{
    // find, unlike the [] operator, adds no empty list for an island without herds.
    const auto found = m_Groups.find(islandId);
    if (found == m_Groups.end())
        return;
    for (SGroup& group : found->second)
        group.Flee(position, now);
}

// --- A group ----------------------------------------------------------------------

void CHerd::SGroup::AddMember(int32 now, int32 guid, int32 variation)
{
    CWorldManager* world = World();
    if (!world || !world->GetIsland(IslandAt(m_VirtualPos)))
        return;
    const CFixedVector3 at = Ground(m_VirtualPos);
    const int32 hid =
        world->CreateObjectHID(__FILE__, __LINE__, "CHerd::SGroup::AddMember", kAnimalPlayer, &at, 0, guid, variation, 0);
    if (hid == 0 || hid == -1)
        return;
    CHandle* animal = LiveAnimal(hid);
    if (!animal)
        return;
    // The first animal sets the path layer of the whole group. PickWanderTarget and Flee test
    // their targets in that layer, so the members should all walk in the same one.
    if (m_Member.empty()) {
        const auto* walking = static_cast<const CPropertyWalking*>(animal->GetProperty(PROPERTYTYPE_WALKING));
        if (walking && walking->GetUnit())
            m_PPLayer = walking->GetUnit()->GetRequest().m_PPLayer;
    }
    // The animals all appear on the virtual centre. Idling them at once replaces the timer of 0
    // and sends each one off to a random point nearby, which spreads the herd out.
    m_Member.push_back(SMember{hid, MEMBER_GRAZING, 0});
    SetMemberIdle(m_Member.back(), now);
}

int32 CHerd::SGroup::CountMembers(int32 state) const
{
    int32 count = 0;
    for (const SMember& member : m_Member)
        if (member.m_State == state)
            ++count;
    return count;
}

CFixedVector2 CHerd::SGroup::GetMeanPosition() const
{
    // An empty group has no mean, and the division below would be by zero.
    if (m_Member.empty())
        return CFixedVector2();
    int64 x = 0;
    int64 z = 0;
    for (const SMember& member : m_Member) {
        const CFixedVector2 position = MemberPosition(member);
        x += position.m_x;
        z += position.m_z;
    }
    const int64 n = static_cast<int64>(m_Member.size());
    return CFixedVector2(x / n, z / n);
}

void CHerd::SGroup::Update(int32 now)
{
    // An expired timer renews the same state with a new target. Moving members have no time limit
    // here; Arrive releases them. If SetMemberWander finds no target, the timer stays expired and
    // the next Update tries again.
    for (SMember& member : m_Member) {
        if (member.m_State == MEMBER_GRAZING && now > member.m_StateTimer)
            SetMemberIdle(member, now);
        else if (member.m_State == MEMBER_WANDERING && now > member.m_StateTimer)
            SetMemberWander(member, now);
    }
    // A grid value above 0 is ground to get away from, so about one Update in ten tries to leave
    // it, whatever state the group is in. The draw stands first and is therefore made on any
    // ground.
    if (Draw() % 10 == 0 && GridValue(m_IslandID, m_VirtualPos) > 0)
        StartMove(now);
    // The state is read after StartMove, so a group that has just set off takes its first moving
    // step in this same Update.
    if (m_State == GROUP_STANDING)
        UpdateStanding(now);
    else if (m_State == GROUP_MOVING)
        UpdateMoving(now);
}

void CHerd::SGroup::UpdateStanding(int32 now)
{
    if (now > m_StateTimer) {
        StartMove(now);
        return;
    }
    const int32 count = static_cast<int32>(m_Member.size());
    const int32 wandering = CountMembers(MEMBER_WANDERING);
    // A percentage rounded down: 7 members at 30 give 210 / 100 = 2 wanderers. At most one member
    // changes per call, so the share is reached over several updates. Even at the exact share, one
    // draw in fifty asks for another wanderer, and later calls even that out.
    const int32 target = count * m_WanderRatio / 100;
    int32 wanted = -1;
    if (target > wandering)
        wanted = MEMBER_WANDERING;
    else if (target < wandering)
        wanted = MEMBER_GRAZING;
    else if (Draw() % 50 == 0)
        wanted = MEMBER_WANDERING;
    if (count < 1)
        return;
    // The draw is made whether or not a change is wanted.
    SMember& member = m_Member[static_cast<size_t>(Draw() % count)];
    if (wanted == -1 || member.m_State == wanted)
        return;
    if (wanted == MEMBER_GRAZING)
        SetMemberIdle(member, now);
    else
        SetMemberWander(member, now);
}

void CHerd::SGroup::UpdateMoving(int32 now)
{
    // The move ends when all members have been sent off; whether they have got there isn't
    // checked. An empty group meets the condition at once with 0 == 0.
    if (CountMembers(MEMBER_MOVING) == static_cast<int32>(m_Member.size())) {
        Arrive(now);
        return;
    }
    const int32 count = static_cast<int32>(m_Member.size());
    const int32 slow = count * m_SlowRatio / 100;
    int32 due = count;
    // A herd without a joining time (0 or less from data) has every member
    // due at once, as one without late members has.
    if (m_SlowTime > 0) {
        // The slow members join spread over m_SlowTime. With 10 members, a slow ratio of 30 and a
        // time of 6000, slow is 3: 7 are due at the start, 8 after 2000 ms (2000 * 3 / 6000 = 1)
        // and all 10 after 6000 ms. The unsigned arithmetic lets long times wrap without undefined
        // overflow.
        const int32 elapsed = static_cast<int32>(static_cast<uint32>(now) - static_cast<uint32>(m_StateTimer));
        const int32 product = static_cast<int32>(static_cast<uint32>(elapsed) * static_cast<uint32>(slow));
        due = product / m_SlowTime - slow + count;
    }
    // -1 matches no member state, so the search below stops at its first look. The draw for the
    // index is made all the same.
    const int32 wanted = CountMembers(MEMBER_MOVING) < due ? MEMBER_MOVING : -1;
    if (count < 1)
        return;
    int32 index = Draw() % count;
    // Walks on from a random member to the first one not yet moving. After 21 members it gives up,
    // and the next Update starts from a new draw.
    for (int32 step = 0; m_Member[static_cast<size_t>(index)].m_State == wanted; ++step) {
        if (step == 20)
            return;
        index = (index + 1) % count;
    }
    if (wanted != MEMBER_MOVING)
        return;
    SMember& member = m_Member[static_cast<size_t>(index)];
    // Shifting a member by the same vector as the centre keeps its place in the herd. If that
    // would end more than three separations from the new centre, it gets a random point near the
    // centre instead.
    CFixedVector2 target = MemberPosition(member);
    target += m_LastMove;
    if (!WithinDistance(target, m_VirtualPos, 3 * m_SeperationDist))
        target = RandomPointNearCentre();
    SetMemberMove(member, target, now);
}

void CHerd::SGroup::Arrive(int32 now)
{
    m_State = GROUP_STANDING;
    m_StateTimer = TimeInRange(now, m_IdleMinTime, m_IdleMaxTime);
    for (SMember& member : m_Member)
        if (member.m_State == MEMBER_MOVING) {
            // A timer of now runs out by the next later Update, which then gives the member a
            // stroll round the new centre through SetMemberIdle.
            member.m_State = MEMBER_GRAZING;
            member.m_StateTimer = now;
        }
}

void CHerd::SGroup::StartMove(int32 now)
{
    // Asks for 8 tiles of free ground, against 3 for a single wanderer, and starts from the
    // members' mean position. An invalid target changes neither state nor timer, so a standing
    // group whose wait is over tries again on the next Update.
    const CFixedVector2 target = PickWanderTarget(8 * kUnit, false);
    if (IsValidPoint(target, true))
        MoveTo(target, now);
}

void CHerd::SGroup::MoveTo(const CFixedVector2& target, int32 now)
{
    m_State = GROUP_MOVING;
    m_StateTimer = now;
    // The shift must be taken before the centre is overwritten. UpdateMoving adds it to the
    // members' positions and counts the joining time from the timer set above.
    m_LastMove = CFixedVector2::Subtract(target, m_VirtualPos);
    m_VirtualPos = target;
}

CFixedVector2 CHerd::SGroup::PickWanderTarget(int64 clearance, bool fromCentre)
{
    if (m_Member.empty() || m_WanderRadius == 0)
        return CFixedVector2();
    const CFixedVector2 start = fromCentre ? m_VirtualPos : GetMeanPosition();
    const CFixedVector2 direction = Direction(Draw());
    // At least 4 tiles plus a random part below the radius. With a radius of 40960 and a draw of
    // 500, 50000 % 40960 = 9040 gives 16384 + 9040 = 25424.
    const int64 length = 4 * kUnit + static_cast<int64>(Draw() * 100) % m_WanderRadius;
    CFixedVector2 target = start;
    target += Scaled(direction, length);
    CFixedVector2 middle = start;
    middle += Scaled(direction, length / 2);
    const int32 atStart = GridValue(m_IslandID, start);
    const int32 atMiddle = GridValue(m_IslandID, middle);
    const int32 atTarget = GridValue(m_IslandID, target);
    // The grid value must not rise on the way: 3, 2, 2 passes, while 2, 3, 1 fails at the middle
    // although the end is lower. The target also needs free ground and has to be on the same
    // island as the centre.
    if (atStart >= atMiddle && atMiddle >= atTarget && IsPositionFree(target, clearance, m_PPLayer) &&
        IslandAt(target) == IslandAt(m_VirtualPos))
        return target;
    return CFixedVector2(kInvalidCoordinate, kInvalidCoordinate);
}

CFixedVector2 CHerd::SGroup::RandomPointNearCentre()
{
    // A separation of 0 would make the modulo below divide by zero, so the centre itself is used
    // and no draw is made.
    if (m_SeperationDist == 0)
        return m_VirtualPos;
    const CFixedVector2 direction = Direction(Draw());
    // Stays below three separations: with 4096 and a draw of 200, 20000 % 12288 = 7712.
    const int64 length = static_cast<int64>(Draw() * 100) % (3 * m_SeperationDist);
    CFixedVector2 point = m_VirtualPos;
    point += Scaled(direction, length);
    return point;
}

void CHerd::SGroup::SetMemberIdle(SMember& member, int32 now)
{
    MoveMember(member, RandomPointNearCentre(), false);
    member.m_State = MEMBER_GRAZING;
    member.m_StateTimer = TimeInRange(now, m_IdleMemberMinTime, m_IdleMemberMaxTime);
}

void CHerd::SGroup::SetMemberWander(SMember& member, int32 now)
{
    const CFixedVector2 target = PickWanderTarget(3 * kUnit, true);
    // Without a target the member keeps its state, its timer and the walk it is on.
    if (!IsValidPoint(target, false))
        return;
    MoveMember(member, target, false);
    member.m_State = MEMBER_WANDERING;
    member.m_StateTimer = now + m_WanderTime;
}

void CHerd::SGroup::SetMemberMove(SMember& member, const CFixedVector2& target, int32 now)
{
    MoveMember(member, target, true);
    member.m_State = MEMBER_MOVING;
    member.m_StateTimer = now;
}

// Reports nothing back, and the callers set the new state in any case. A member whose animal is
// gone thus still counts as moving and can't hold up UpdateMoving.
void CHerd::SGroup::MoveMember(SMember& member, const CFixedVector2& target, bool run)
{
    if (member.m_HID == 0 || member.m_HID == -1)
        return;
    CHandle* animal = LiveAnimal(member.m_HID);
    auto* walking = animal ? static_cast<CPropertyWalking*>(animal->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!walking)
        return;
    if (g_pBalancing) {
        const int32 sequence = g_pBalancing->GetSequenceID(run ? kRunSequenceEntry : kWalkSequenceEntry);
        const CGUIDVariation* model = animal->GetVariationRecord();
        // A run is set only when the model has durations for that sequence; otherwise the animal
        // keeps the one it has. The walk sequence needs no such check here.
        if (!run || (model && model->GetSequenceDurations().count(sequence) != 0))
            walking->SetWalkSequence(sequence);
    }
    if (!walking->MoveTo(target.m_x, target.m_z))
        animal->ScheduleRemoval(kRemovalDelay, true);
}

void CHerd::SGroup::Flee(const CFixedVector2& position, int32 now)
{
    if (!WithinDistance(m_VirtualPos, position, kAlertDistance))
        return;
    CFixedVector2 away = CFixedVector2::Subtract(m_VirtualPos, position);
    away.Normalize();
    const int32 island = IslandAt(m_VirtualPos);
    // A candidate a little away from the cause, with a random offset of up to half the step.
    auto candidate = [&](int64 step, int64 reach) {
        CFixedVector2 point = m_VirtualPos;
        // A growing step trades distance for scatter. In the first series, i = 0 lies 32 - 8 = 24
        // tiles from the centre with an offset below 4 tiles; i = 63 has a step of 113408 and lies
        // about 4.3 tiles away with an offset below 13.9.
        point += Scaled(away, reach - step);
        const CFixedVector2 offset = Direction(Draw());
        // The draw modulo 4096 is a fraction from 0 to just under 1.0, here of half the step.
        const int64 length = FixedMul64(static_cast<int64>(Draw() % 4096), step / 2);
        point += Scaled(offset, length);
        return point;
    };
    for (int64 i = 0; i < 64; ++i) {
        const CFixedVector2 point = candidate(32768 + 1280 * i, 32 * kUnit);
        const int32 value = GridValue(m_IslandID, point);
        // The first series wants ground with a lower grid value than the centre has, or with 0 and
        // less, and 4 tiles of free space.
        if ((value < GridValue(m_IslandID, m_VirtualPos) || value <= 0) && IsPositionFree(point, 4 * kUnit, m_PPLayer) &&
            IslandAt(point) == island)
            MoveTo(point, now);
    }
    // The second series drops the grid test and asks for 2 free tiles instead of 4, so tighter
    // ground qualifies. Its candidates go from 26 - 6 = 20 tiles down to 26 - 21 = 5, before the
    // offset.
    for (int64 i = 0; i < 16; ++i) {
        const CFixedVector2 point = candidate(24576 + 4096 * i, 26 * kUnit);
        if (IsPositionFree(point, 2 * kUnit, m_PPLayer) && IslandAt(point) == island)
            MoveTo(point, now);
    }
}
