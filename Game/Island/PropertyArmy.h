#pragma once
// The army (type 25): a walking object that is a land troop, either the
// committed army of a military home object (a fortress, a camp, a ship) or
// a free troop that marches, camps and relocates on its own.
//
// A bound army lets its home pay the upkeep and copies the home's health
// every tick, so damage dealt to the home (range fire at a soldier goes
// there) shows on the army; the relations of the fight are recorded by the
// home's HID, never the army's. When the home goes, the next tick releases
// the army: upkeep and military claim become its own. Armies are moved by
// the computer players' script modules, which call back through the script
// functions of group 23; nothing here moves an army by itself.

#include "Game/GameObjectProperty.h"

#include <vector>

class CHandle;
class CPropertyDataArmy;
class CPropertyMilitaryObject;

class CPropertyArmy : public CGameObjectProperty {
public:
    // The index of the asset's "ArmySpeed" block.
    enum ArmySpeed : int32 {
        ARMYSPEED_RELOCATION = 0,
        ARMYSPEED_OFFENSIVE = 1,
        ARMYSPEED_RETURN = 2,
        ARMYSPEED_COUNT = 3,
    };
    // The script functions of group 23.
    static constexpr int32 kFunctionSetArmySpeed = 0x170B3BA;
    static constexpr int32 kFunctionGetPatrolGUID = 0x172C98D;
    static constexpr int32 kFunctionGetDefenderGUID = 0x172CB40;
    static constexpr int32 kFunctionSetRelocationPlaceholder = 0x1743FE9;
    static constexpr int32 kFunctionHandOver = 0x17507B8;
    static constexpr int32 kFunctionJoinSupport = 0x175964D;
    static constexpr int32 kFunctionGetArcherGUID = 0x17607DC;
    static constexpr int32 kFunctionRename = 0x177EAF8;
    static constexpr int32 kFunctionClearRelocationSite = 0x1799018;
    static constexpr int32 kFunctionGetLeaderGUID = 0x17AEF5A;
    static constexpr int32 kFunctionTakeOverHome = 0x17B27F0;
    static constexpr int32 kFunctionBindHome = 0x17B3324;
    static constexpr int32 kFunctionStartRelocateCooldown = 0x17C264D;
    static constexpr int32 kFunctionFindCampSite = 0x17CF283;
    static constexpr int32 kFunctionJoinAttack = 0x17CF7D4;
    static constexpr int32 kFunctionGetConstructGUID = 0x17F60A3;
    static constexpr int32 kFunctionGetCommittedArmy = 0x17F6DA9;
    // How far from the army a camp may be pitched (20.12).
    static constexpr int64 kCampSiteRadius = int64 {5} << 12;

    CPropertyArmy() = default;
    // The relocation placeholder goes with the army.
    ~CPropertyArmy() override;

    int32 GetTypeID() const override { return PROPERTYTYPE_ARMY; }
    bool NeedsUpdate() const override { return true; }
    void Create(int32 mode) override;
    // Joins the player's army list (codes 0, 1, 5) and the island's lists.
    void Notify(int32 code) override;
    // Leaves the lists and frees the home's committed army.
    void Destroy(int32 reason) override;
    // A bound army follows its home's health.
    void Update() override;
    bool StopAction(int32 /*reason*/) override { return true; }
    bool Serialize(CInOut& ar, bool savegame) override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;
    int32 GetSize() const override;
    void GetDebugText(std::string& text) const override;

    // Binds the army to home (0 or a dead HID releases it); without bind it
    // takes over from the home at once and is free afterwards.
    void SetHomeBase(int32 home, bool bind, bool deleteWithHome);
    // Copies the home's health, or releases the army when the home is gone.
    void SyncWithHomeBase();
    // The successor takes the army's health, military settings, identity
    // and name; the army leaves its player's army list.
    void HandOverTo(int32 successor);
    // Starts "ReturningArmy" with {m_HomeBase, flag}.
    void ReturnHome(bool flag);
    // The home's military property; null unless m_HomeBase is live.
    CPropertyMilitaryObject* GetHomeMilitary() const;
    // The home attacks (supports) the target, which records the home.
    void JoinAttack(int32 target);
    void JoinSupport(int32 target);
    // Marks the site of the next camp and the objects standing on it.
    void SetRelocationPlaceholder(int32 placeholder);
    // Removes the placeholder and unmarks the objects on its site; nothing
    // while m_RelocationPlaceholder is 0.
    void ClearRelocation();
    // Damages and removes what stands on the placeholder's site; whether
    // anything was there.
    bool ClearRelocationSite();
    // The first place within 5 tiles where the camp may be built.
    bool FindCampSite(int32& x, int32& y) const;
    // Indexes outside 0..2 are refused.
    void SetArmySpeed(int32 index);
    // The next name of the owner's name pool.
    void Rename();
    // The army state 0..6 of the object menus.
    int32 GetArmyState() const;
    // Starts the "AggressiveRelocate" or the "Relocate" cooldown of the object.
    static void StartRelocateCooldown(int32 hid, bool aggressive);

    const std::vector<int32>& GetRelocationObjects() const { return m_RelocationObjects; }

    // Saved state.
    int32 m_HomeBase = 0;
    int32 m_RelocationPlaceholder = 0;
    // Local: the objects on the placeholder's site; marked again when the
    // script places the placeholder anew.
    std::vector<int32> m_RelocationObjects;
    // Written by the walking property's moves to an object.
    int32 m_LastGoalHID = 0;
    int32 m_BaseCampGUID = 0;

private:
    const CPropertyDataArmy* GetData() const;
    CHandle* GetHandle() const;
    void CollectRelocationObjects();
    // Upkeep and claim become the army's own.
    void Release();
};
