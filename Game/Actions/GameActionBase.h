#pragma once
// What every item and talent action shares: its kind, its id from the
// factory, the item (and slot) whose use made it, and the operations the
// factory calls in a fixed order.

#include "platform/PlatformTypes.h"

class CInOut;

// The kinds, saved by name (a name not in the table reads as 0).
enum GameAction : int32 {
    GAMEACTION_INGRATIATE = 0,
    GAMEACTION_FOREIGNFLAG = 1,
    GAMEACTION_SHIPEXPLOSION = 2,
    GAMEACTION_INTIMIDATE = 3,
    GAMEACTION_DENIGRATE = 4,
    GAMEACTION_UPGRADE = 5,
    GAMEACTION_ELOQUENCE = 6,
    GAMEACTION_ENFORCEPEACE = 7,
    GAMEACTION_EXPEDITION = 8,
    GAMEACTION_BOARDINGSHIP = 9,
    GAMEACTION_WHITEFLAG = 10,
    GAMEACTION_LETTEROFMARQUE = 11,
    GAMEACTION_SHROUDOFSMOKE = 12,
    GAMEACTION_FERTILITY = 13,
    GAMEACTION_FORCETREATY = 14,
    GAMEACTION_PET = 15,
    GAMEACTION_CONSTRUCTIONPLAN = 16,
    GAMEACTION_SEACHART = 17,
    GAMEACTION_LAST = GAMEACTION_SEACHART,
};

// Values of "ActorType" and "TargetType".
enum GameActionParty : int32 {
    GAMEACTIONPARTY_NONE = 0,
    GAMEACTIONPARTY_PLAYER = 1,
    GAMEACTIONPARTY_HANDLE = 2,
    GAMEACTIONPARTY_FERTILITY = 3,
    GAMEACTIONPARTY_BUILDGUID = 4,
};

// Results of Start.
enum GameActionResult : int32 {
    GAMEACTIONRESULT_FAILED = 0,
    GAMEACTIONRESULT_DONE = 1,
    GAMEACTIONRESULT_RUNNING = 2,
};

struct CGameActionItemInfo {
    // 0 when a talent made the action.
    int32 itemGUID = 0;
    int32 socketIndex = 0;

    bool operator==(const CGameActionItemInfo&) const = default;
    bool Serialize(CInOut& ar);
};

class CGameActionBase {
public:
    CGameActionBase() = default;
    CGameActionBase(const CGameActionBase&) = delete;
    CGameActionBase& operator=(const CGameActionBase&) = delete;
    virtual ~CGameActionBase() = default;

    // 0 failed, 1 done at once, 2 keeps running.
    virtual int32 Start(int32 actor, int32 target) = 0;
    // The effect time is over or the action was aborted; whether something was undone.
    virtual bool Stop() = 0;
    virtual bool NeedsUpdate() const { return false; }
    virtual void Update() {}
    virtual int32 GetActionType() const = 0;
    virtual bool Serialize(CInOut& ar);
    void SetActionID(int32 id) { m_ActionID = id; }
    int32 GetActionID() const { return m_ActionID; }
    virtual void OnAbortEvent(int32 /*hid*/, int32 /*code*/) {}
    virtual void OnSelectionChanged(int32 /*hid*/, bool /*selected*/) {}
    virtual void OnGameStarted(bool /*loaded*/) {}

    int32 m_FeatureGUID = 0;
    int32 m_ActionID = 0;
    CGameActionItemInfo m_ItemInfo;
};
