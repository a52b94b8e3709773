#pragma once
// The fifteen components of a computer player. Each reaches the player id,
// its siblings and the automatic-build flag only through its owner link.
//
// Generated rows of least forms: every operation below that a later issue
// builds answers its failure value until then (marked TODO: in the .cpp).

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIComputer;
class CHandle;
class CKIModule;
class CProfileDataShipFight;

// A script variable handed to a native by reference: the executor's checked
// handle. A bad reference reads nothing and writes nothing.
struct CAIScriptReference {
    CKIModule* m_Module = nullptr;
    int32 m_Reference = 0;
    bool Read(int32& value) const;
    bool Write(int32 value) const;
};

// Common to every component: the owner link and the savegame step.
class CAIComponent : public CAccess {
public:
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }

protected:
    CAIComputer* m_Owner = nullptr;
};

// The IslandPopulationManager: population and taxes.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player planners, trade and special buildings".
class CAIIslandPopulationManager : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void PlanResidents(int32 guid);
    void RequestNomadHouses(int32 guid);
    void SetTax(int32 islandId);

    int32 m_LastResidentGameTick = 0;
    int32 m_LastNomadResidentGameTick = 0;
    int32 m_LTPlayerMaxLevel = 0;
    int32 m_PlayerChangeLevelTime = 0;
};

// The HonourUsage: honour spending.
// TODO: least form; its members, savegame and planning come with the issue
// "Computer player planners, trade and special buildings".
class CAIHonourUsage : public CAIComponent {
public:
    // TODO: writes nothing until its members come.
    bool Serialize(CInOut& archive) override;
    void GrantLevelHonour();
    void CheckBuyAchievement();
    void CheckBuyItem();
    void CheckUseItem();
};

