#pragma once
// A touring company: walkers that follow a leader along its path in a fixed
// formation; owned by the leader's walking property.
//
// TODO: least form (issue "Game actions and talents"): the members and the
// member list with their savegame; the pattern files, the formation and the
// steering step come with that issue, so a company keeps its members where
// they are and hands out no pattern places.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <vector>

class CPathplannerUnit;

class CTouringCompany {
public:
    explicit CTouringCompany(int32 leaderHID) : m_LeaderHID(leaderHID) {}

    // False when the HID is already a member.
    bool AddMember(int32 hid)
    {
        if (std::find(m_Members.begin(), m_Members.end(), hid) != m_Members.end())
            return false;
        m_Members.push_back(hid);
        return true;
    }
    // The GUID of the next free place of the current pattern, 0 when full.
    // TODO: no pattern is loaded yet (issue "Game actions and talents"): 0.
    int32 GetNextFreePatternGUID() const { return 0; }
    // Takes the pattern of that index of the leader's pattern list.
    // TODO: the pattern files (issue "Game actions and talents").
    void SetPattern(int32 index) { m_PatternIndex = index; }
    // The steering step with the leader's unit and clock.
    // TODO: the steering (issue "Game actions and talents").
    void Update(CPathplannerUnit* /*leaderUnit*/, int32 /*clock*/) {}
    int32 GetSize() const { return static_cast<int32>(sizeof(*this) + m_Members.capacity() * sizeof(int32)); }

    bool Serialize(CInOut& ar)
    {
        ar.SerializeInt("m_LeaderHID", m_LeaderHID, CInOut::OPTIONAL);
        ar.SerializeInt64("m_MemberApproximationRadius", m_MemberApproximationRadius, CInOut::OPTIONAL);
        ar.SerializeArrayMember("m_Members", m_Members, CInOut::OPTIONAL);
        ar.SerializeInt64("m_DefaultWalkingSpeed", m_DefaultWalkingSpeed, CInOut::OPTIONAL);
        ar.SerializeBool("m_SuspendSteering", m_SuspendSteering, CInOut::OPTIONAL);
        ar.SerializeBool("m_LeaderSpeedChanged", m_LeaderSpeedChanged, CInOut::OPTIONAL);
        ar.SerializeString("m_CurrentPatternFilename", m_CurrentPatternFilename, CInOut::OPTIONAL);
        return true;
    }

    int32 m_LeaderHID = 0;
    int64 m_MemberApproximationRadius = 32;
    std::vector<int32> m_Members;
    int64 m_DefaultWalkingSpeed = 4096;
    bool m_SuspendSteering = false;
    bool m_LeaderSpeedChanged = false;
    CZQString m_CurrentPatternFilename;
    int32 m_PatternIndex = 0;
};
