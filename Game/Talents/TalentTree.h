#pragma once
// One talent tree of a player: its talents by position, the honour invested
// and the upgrades made in it, and the position of its specialisation talent.

#include "platform/PlatformTypes.h"

#include <map>
#include <utility>

class CInOut;
class CTalent;
class CTalentManager;
class CTalentTreeDefinition;

class CTalentTree {
public:
    using Position = std::pair<int32, int32>;

    CTalentTree() = default;
    // Trees are copied only while they hold no talents (the manager sizes its
    // list before building): a copy takes the counters, never the talents.
    CTalentTree(const CTalentTree& other);
    CTalentTree& operator=(const CTalentTree& other);
    virtual ~CTalentTree();

    void Build(const CTalentTreeDefinition* definition, CTalentManager* manager, int32 treeIndex);
    void Reset();
    void UpdateAvailability();
    CTalent* FindTalentByGUID(int32 levelGUID) const;
    CTalent* FindTalent(const Position& position) const;
    bool Serialize(CInOut& ar);

    CTalentManager* GetManager() const { return m_Manager; }
    const std::map<Position, CTalent*>& GetTalents() const { return m_Talents; }
    void MarkChanged() { m_Changed = true; }
    bool IsChanged() const { return m_Changed; }

    int32 m_InvestedHonor = 0;
    int32 m_UpgradeCount = 0;
    Position m_SpecialTalent {-1, -1};
    int32 m_TreeIndex = 0;

private:
    CTalentManager* m_Manager = nullptr;
    std::map<Position, CTalent*> m_Talents;
    std::map<int32, CTalent*> m_LevelIndex;
    bool m_Changed = true;
};
