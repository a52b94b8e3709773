#pragma once
// One talent of a talent tree: an ordered list of levels (feature GUIDs)
// learnt one after the other. An active level is used on demand against a
// target and then cools down; a passive level runs its action once when it
// is reached.

#include "platform/PlatformTypes.h"

class CInOut;
class CPlayer;
class CTalentDefinition;
class CTalentTree;

class CTalent {
public:
    // The temporary talents of loading have neither tree nor definition.
    CTalent() = default;
    CTalent(CTalentTree* tree, const CTalentDefinition* definition) : m_Tree(tree), m_Definition(definition) {}
    CTalent(const CTalent&) = delete;
    CTalent& operator=(const CTalent&) = delete;
    virtual ~CTalent() = default;

    int32 GetLevelCount() const;
    // The GUID at m_Level clamped to the list (the first while none is
    // learnt); 0 without levels.
    int32 GetCurrentLevelGUID() const;
    // The GUID of the next level; 0 when there is none.
    int32 GetNextLevelGUID() const;
    bool IsComplete() const;
    // The GUID is one of the levels 0..m_Level.
    bool HasReachedLevel(int32 levelGUID) const;
    bool IsActive() const;
    bool IsSpecialization() const;
    bool CheckTreePreconditions() const;
    bool CheckPlayerPreconditions() const;
    // One level up; false when complete or the next level has no preconditions.
    bool Upgrade();
    // Uses the current level against the target.
    bool Execute(int32 targetHID);
    bool PayUseCosts();
    bool Serialize(CInOut& ar);

    CTalentTree* GetTree() const { return m_Tree; }
    const CTalentDefinition* GetDefinition() const { return m_Definition; }
    CPlayer* GetPlayer() const;

    int32 m_Level = -1;
    int32 m_LastUseTime = 0;
    bool m_NextLevelLocked = true;
    bool m_Upgradable = false;
    int32 m_LastActionID = 0;

private:
    // Whether the player can pay the use costs now (nothing is paid).
    bool CanPayUseCosts() const;

    CTalentTree* m_Tree = nullptr;
    const CTalentDefinition* m_Definition = nullptr;
};
