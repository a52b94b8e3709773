#pragma once
// The computer player's harbour: per island a plan laid in front of its
// trading post, built one script call at a time: the quay along the coast,
// then arms into the sea, then harbour buildings on stone bases.

#include "Components2/GOP/IslandRecord.h"
#include "Game/KIEngine/AIPlayerInterface/AICoastBuilding.h"
#include "engine/base/FixedVector.h"

#include <map>
#include <vector>

class AIHarbour : public CAccess {
public:
    bool Serialize(CInOut& archive) override;

    // Saved, never set or read by the builder.
    int32 m_IslandID = -1;
    // The quay's coast positions in planning order.
    std::vector<CIslandObjectPosition> m_IslandCoastIndizes;
    int32 m_lastUsedIndize = -1;
    int32 m_lastUsedArmIndex = -1;
    bool m_IsFinished = false;
    // Arm start on the coast -> arm end.
    std::map<CFixedVector3, CFixedVector3, SGroundSumLess> m_HarbourOutline;
    // Centres of the harbour tiles built, in building order.
    std::vector<CFixedVector3> m_ConnectedLocation;
    // Request priority per harbour-building type.
    std::map<int32, int32> m_GUIDProperty;
    CFixedVector3 m_CenterPosition;
    std::vector<CFixedVector3> m_MaxArmLocation;
};

class CAIHarbourBuilder : public CAIComponent {
public:
    bool Serialize(CInOut& archive) override;

    // The next quay step, or the next arm once the quay is done; false when
    // the player may not build or an arm was built.
    bool CheckBuildHarbour(int32 islandId, int32 guid);
    void PlanHarbour(int32 islandId);
    bool CheckBuildHarbourArms(int32 islandId, int32 guid);
    void RequestHarbourBuildings(int32 guid, int32 wantedCount);
    void CheckBuildHarbourBuildings(int32 guid, int32 nearArmsValue, int32 baseGuid);

    // Set when the first quay tile is built; never cleared.
    bool m_IsHarbourBuild = false;
    std::map<int32, AIHarbour> m_Harbour;

private:
    int32 PlayerID() const;
};
