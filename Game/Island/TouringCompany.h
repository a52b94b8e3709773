#pragma once
// A touring company: walkers that follow a leader along its path in a fixed
// formation, owned by the leader's walking property. The formation comes
// from a pattern file; the steering step runs in every walking update of
// the leader.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CPathplannerUnit;

struct STouringPatternEntry {
    // Sideways from the centre line and along the path (20.12).
    int64 m_OffsetX = 0;
    int64 m_OffsetZ = 0;
    int32 m_GUID = 0;
    int32 m_AnimationID = 0;

    bool operator==(const STouringPatternEntry&) const = default;
    bool Serialize(CInOut& ar);
};

class CTouringCompany {
public:
    explicit CTouringCompany(int32 leaderHID) : m_LeaderHID(leaderHID) {}
    CTouringCompany(const CTouringCompany&) = delete;
    CTouringCompany& operator=(const CTouringCompany&) = delete;
    // Every member that still exists goes with the company.
    ~CTouringCompany();

    // False when ignored: already a member, -1 or 0, no such game object or
    // one without walking property.
    bool AddMember(int32 hid);
    void RemoveMember(int32 hid);
    // The GUID of the pattern entry for the next member; 0 when every entry
    // has a member.
    int32 GetNextMemberGUID() const;
    int32 GetNextFreePatternGUID() const { return GetNextMemberGUID(); }
    // Reads the formation from the file; a missing file gives an empty pattern.
    void LoadPattern(const CZQString& fileName);
    // The pattern file of that index of the leader's walking data.
    void SetPattern(int32 index);
    // The steering step along the leader's way at its clock. A member whose
    // place lies beyond the way's end ends the leader's way.
    void UpdateSteering(CPathplannerUnit* path, int32 position);
    void Update(CPathplannerUnit* leaderUnit, int32 clock) { UpdateSteering(leaderUnit, clock); }
    void SetMembersVisible(bool visible, float value);
    int32 GetMemoryUsage() const;
    int32 GetSize() const { return GetMemoryUsage(); }
    bool Serialize(CInOut& ar);

    // The width of a pattern: max(0, largest offsetX) - min(0, smallest offsetX).
    static int64 PatternWidth(const std::vector<STouringPatternEntry>& pattern);
    // The place of the entry's offset at the centre p with the heading
    // (20.12 degrees), between the ends left and right of the passable
    // width; companyWidth 0 gives the centre.
    static CFixedVector2 PlaceBetween(const CFixedVector2& left, const CFixedVector2& right, int64 heading,
                                      int64 offsetX, int64 companyWidth);
    // The forced speed for a member d (20.12) away from its place.
    int64 SpeedFor(int64 distance) const;

    int32 m_LeaderHID = 0;
    int64 m_MemberApproximationRadius = 32;
    std::vector<int32> m_Members;
    std::vector<STouringPatternEntry> m_CompanyPattern;
    int64 m_CompanyWidth = 0;
    int64 m_HalfCompanyWidth = 0;
    int64 m_DefaultWalkingSpeed = 4096;
    bool m_SuspendSteering = false;
    bool m_LeaderSpeedChanged = false;
    CZQString m_CurrentPatternFilename;

private:
    // The place of entry i at the path point p with heading h.
    CFixedVector2 PlaceOf(const CPathplannerUnit* path, const CFixedVector2& p, int64 heading,
                          const STouringPatternEntry& entry) const;
};
