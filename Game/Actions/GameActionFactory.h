#pragma once
// The one game action factory: creates the item and talent actions, gives
// them ids, starts, ticks, binds, ends, deletes and saves them. Every
// container is ordered and walked in key order, so every participant of a
// game runs the actions alike.

#include "Game/Actions/GameActionBase.h"
#include "engine/services/SingletonTemplate.h"

#include <map>
#include <set>
#include <vector>

class CHandle;
class CInOut;

class CGameActionFactory : public CSingletonTemplate<CGameActionFactory>, public CSingletonBase {
public:
    ~CGameActionFactory() override;

    // A new action of the kind with the feature set; null above 17. Not registered.
    CGameActionBase* CreateAction(int32 featureGUID, int32 actionType) const;
    // The next free id from the counter on (wrapping after 2147483647 to 1).
    int32 NextActionID();
    // Starts the freshly created action in the slot; the result of its Start.
    // The slot is cleared when the factory did not keep the action.
    int32 StartAction(CGameActionBase*& slot, int32 actor, int32 target);
    void RegisterAction(CGameActionBase* action);
    void BindToHandle(int32 actionId, int32 hid);
    // Stop, then removal at the next tick; unknown ids are ignored.
    void EndAction(int32 actionId);
    void MarkForRemoval(int32 actionId);
    void DeleteAction(int32 actionId);
    void AddAbortListener(int32 hid, int32 actionId);
    void NotifyAbortEvent(int32 hid, int32 code);
    void NotifySelectionChanged(int32 hid, bool selected);
    CGameActionBase* FindActionOfType(int32 hid, int32 actionType) const;
    CGameActionBase* FindActionByItem(int32 hid, int32 socketIndex, int32 itemGUID) const;
    bool StopActionByItem(int32 hid, int32 socketIndex, int32 itemGUID);
    CGameActionBase* FindAction(int32 actionId) const;
    // The per-tick step: the remove list, then the ticked actions by id.
    void Update();
    void Clear();
    void NotifyGameStarted(bool loaded);
    bool Serialize(CInOut& ar);

    // The item container's use of an item with a game action: created with
    // the item in the slot, started with the holder as actor.
    bool StartItemAction(int32 actionType, int32 item, int32 hid, int32 socket, int32 targetHID);
    // The type of the action of (holder, slot, item), -1 when none runs; a
    // construction plan gives its building in value.
    int32 GetItemActionType(int32 hid, int32 socket, int32 item, int32* value) const;
    void StopItemAction(int32 hid, int32 socket, int32 item) { StopActionByItem(hid, socket, item); }

    const std::map<int32, CGameActionBase*>& GetActiveActions() const { return m_ActiveGameActions; }
    const std::multimap<int32, int32>& GetAbortListeners() const { return m_AbortListener; }
    const std::map<int32, std::set<int32>>& GetHandleToActions() const { return m_HandleToActionsMap; }
    const std::map<int32, int32>& GetActionToHandle() const { return m_ActionToHandleMap; }
    const std::vector<int32>& GetRemoveList() const { return m_RemoveList; }
    int32 GetActionIDCounter() const { return m_ActionIDCounter; }
    void SetActionIDCounter(int32 counter) { m_ActionIDCounter = counter; }

private:
    friend class CSingletonTemplate<CGameActionFactory>;
    CGameActionFactory() = default;

    bool SerializeActions(CInOut& ar);
    bool SerializeAbortListeners(CInOut& ar);
    void RebuildUpdateSet();

    int32 m_ActionIDCounter = 1;
    std::vector<int32> m_RemoveList;
    std::map<int32, CGameActionBase*> m_ActiveGameActions;
    std::map<int32, CGameActionBase*> m_UpdateSet;
    std::multimap<int32, int32> m_AbortListener;
    std::map<int32, std::set<int32>> m_HandleToActionsMap;
    std::map<int32, int32> m_ActionToHandleMap;
};

// The factory, made on first use.
CGameActionFactory& GetGameActionFactory();

// The effect time of the feature's action for the holder (may be null): an
// active talent's "Duration", else an item's effect duration through the
// holder's item container; 0 otherwise.
int32 GetGameActionDuration(const CHandle* holder, int32 featureGUID);
