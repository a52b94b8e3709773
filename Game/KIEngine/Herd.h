#pragma once
// The herd manager: the herds of wild animals on the islands. A herd stands
// (its animals graze near a virtual centre, a share of them wandering a
// little further) or moves (the centre jumps and the animals follow, a share
// of them late), and flees from a disturbance within 20 units. Every
// decision takes one of the game engine's table draws in a fixed order, so
// all participants move the herds alike; the animals are game objects that
// walk through their walking property.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CInOut;
class CPropertyDataAnimalHerd;
struct AnimalHerdMember;

class CHerd
{
public:
    enum EGroupState : int32 { GROUP_STANDING = 0, GROUP_MOVING = 1 };
    enum EMemberState : int32 { MEMBER_GRAZING = 0, MEMBER_MOVING = 1, MEMBER_WANDERING = 2 };
    // A wander target that failed its tests (raw 20.12 units).
    static constexpr int64 kInvalidCoordinate = -666666;
    // A disturbance farther than this from a herd's centre is ignored.
    static constexpr int64 kAlertDistance = 20 * 4096;

    struct SMember {
        int32 m_HID = 0;
        int32 m_State = MEMBER_GRAZING;
        // Grazing and wandering: when the next spot is due; moving: when it began.
        int32 m_StateTimer = 0;
        bool Serialize(CInOut& ar);
    };

    struct SGroup {
        std::vector<SMember> m_Member;
        int32 m_State = GROUP_STANDING;
        // Standing: when the next move starts; moving: when it began.
        int32 m_StateTimer = 0;
        CFixedVector2 m_VirtualPos;
        CFixedVector2 m_LastMove;
        int32 m_PPLayer = 0;
        int64 m_SeperationDist = 0;
        int32 m_WanderRatio = 0;
        int64 m_WanderRadius = 0;
        int32 m_WanderTime = 0;
        int32 m_SlowRatio = 0;
        int32 m_SlowTime = 0;
        int32 m_IdleMinTime = 0;
        int32 m_IdleMaxTime = 0;
        int32 m_IdleMemberMinTime = 0;
        int32 m_IdleMemberMaxTime = 0;
        int32 m_IslandID = 0;

        bool Serialize(CInOut& ar);
        // Spawns one animal for player 15 at the centre and lets it graze.
        void AddMember(int32 now, int32 guid, int32 variation);
        void Update(int32 now);
        void UpdateStanding(int32 now);
        void UpdateMoving(int32 now);
        void Arrive(int32 now);
        void StartMove(int32 now);
        void MoveTo(const CFixedVector2& target, int32 now);
        void Flee(const CFixedVector2& position, int32 now);
        // The invalid point when a test fails; (0, 0) without members or radius.
        CFixedVector2 PickWanderTarget(int64 clearance, bool fromCentre);
        CFixedVector2 RandomPointNearCentre();
        void SetMemberIdle(SMember& member, int32 now);
        void SetMemberWander(SMember& member, int32 now);
        void SetMemberMove(SMember& member, const CFixedVector2& target, int32 now);
        void MoveMember(SMember& member, const CFixedVector2& target, bool run);
        int32 CountMembers(int32 state) const;
        // The mean of the members' positions (a member without a live object counts as (0, 0)).
        CFixedVector2 GetMeanPosition() const;
    };

    using GroupMap = std::map<int32, std::vector<SGroup>>;

    // The group a herd object's asset describes: standing since now at the
    // object's position, distances raw, seconds turned into milliseconds.
    static SGroup MakeGroup(const CPropertyDataAnimalHerd& herd, const CFixedVector2& position, int32 islandId,
                            int32 now);
    static bool IsValidPoint(const CFixedVector2& point, bool withZ);

    // Every group of every island, in island-id and list order; nothing
    // while the world manager has no game engine.
    void Tick(int32 now);
    // Appends the group to the island's list and spawns its animals, the
    // list's entries in order, each Count times.
    void AddGroup(const SGroup& group, int32 now, const std::vector<AnimalHerdMember>& animals, int32 islandId);
    // Every herd of the island flees from the position.
    void Alert(int32 islandId, int32 now, const CFixedVector2& position);
    // The savegame member "m_HerdManager".
    bool Serialize(CInOut& ar);
    void Clear() { m_Groups.clear(); }

    const GroupMap& GetGroups() const { return m_Groups; }
    GroupMap& GetGroups() { return m_Groups; }
    // The game time of the last tick (not saved).
    int32 GetLastTickTime() const { return m_LastTickTime; }

private:
    GroupMap m_Groups;
    int32 m_LastTickTime = 0;
};
