#pragma once
// The talents of one player of nation 0: one talent tree per tree of the
// feature definitions' "Talents" group, and the tree whose specialisation
// talent has been learnt.

#include "Game/Talents/Talent.h"
#include "Game/Talents/TalentTree.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CPlayer;
class CFeatureDataContainer;
class CFeatureDefinitions;

class CTalentManager {
public:
    CTalentManager() = default;
    virtual ~CTalentManager() = default;

    // Builds one tree per talent tree definition for the owner.
    void Init(CPlayer* owner);
    // The same from the given definitions (tests).
    void Init(CPlayer* owner, const CFeatureDefinitions* definitions);
    CTalent* FindTalentByGUID(int32 levelGUID) const;
    CTalent* ResetCooldown(int32 levelGUID);
    int32 GetTotalInvestedHonor() const;
    void UpgradeAll();
    // Every tree's per-tick availability.
    void UpdateAvailability();
    bool Serialize(CInOut& ar);

    CPlayer* GetOwner() const { return m_Owner; }
    // The owner for whom a savegame with trees builds them when none exist.
    void SetOwner(CPlayer* owner) { m_Owner = owner; }
    // The feature of a level GUID in the definitions the trees were built from.
    const CFeatureDataContainer* FindFeature(int32 guid) const;
    std::vector<CTalentTree>& GetTrees() { return m_TalentTrees; }
    const std::vector<CTalentTree>& GetTrees() const { return m_TalentTrees; }

    int32 m_SpecializationTree = -1;

private:
    CPlayer* m_Owner = nullptr;
    const CFeatureDefinitions* m_Definitions = nullptr;
    std::vector<CTalentTree> m_TalentTrees;
};
