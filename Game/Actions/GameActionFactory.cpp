/*
 * Runs the game actions from creation to deletion and saves them. StartAction gives a fresh action
 * its id and calls its Start, then either deletes it at once or registers it, where it may be
 * bound to its actor and given an end event. m_ActiveGameActions owns the objects; the other
 * containers refer to them by pointer or id. Ending has two steps: EndAction stops and unbinds an
 * action and lists its id, and Update or NotifyAbortEvent later deletes what is listed. Loading
 * clears everything first and rebuilds the update set last.
 */
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionVisuals.h"

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionExpedition.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Actions/GameActionShipExplosion.h"
#include "Game/Actions/GameActionShroudOfSmoke.h"
#include "Game/Actions/GameActionSimple.h"
#include "Game/Actions/GameActionUpgrade.h"
#include "Game/EventManager.h"
#include "Game/Island/PropertyItemContainer.h"
#include "data/FeatureDataGroups.h"
#include "engine/base/InOut.h"

#include <iterator>

namespace
{
// The highest int32. NextActionID compares with it before adding 1, because signed overflow is
// undefined in C++.
constexpr int32 kLastActionID = 2147483647;

// Reads the integer text of the current element.
bool ReadCurrentInt(CInOut& ar, int32& value) { return ar.SerializeIntText(ar.GetCurrentNode(), value); }
} // namespace

bool CGameActionItemInfo::Serialize(CInOut& ar)
{
    if (ar.IsReading() && !ar.HasElement("m_ItemInfo"))
        return true;
    if (!ar.BeginElement("m_ItemInfo"))
        return false;
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("itemGUID", itemGUID, optional);
    ar.SerializeInt("socketIndex", socketIndex, optional);
    ar.EndElement("m_ItemInfo");
    return true;
}

bool CGameActionBase::Serialize(CInOut& ar)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_FeatureGUID", m_FeatureGUID, optional);
    ar.SerializeInt("m_ActionID", m_ActionID, optional);
    return m_ItemInfo.Serialize(ar);
}

CGameActionFactory& GetGameActionFactory() { return *CGameActionFactory::GetInstance(); }

// A talent's duration needs no holder and is tried first. An item's time comes from the holder's
// item container; if any part of that chain is missing the result is 0, which StartAction takes as
// no timed end.
int32 GetGameActionDuration(const CHandle* holder, int32 featureGUID)
{
    const CFeatureDataContainer* feature = GameActions::Feature(featureGUID);
    if (!feature)
        return 0;
    if (const CFeatureDataActiveTalent* talent = feature->GetActiveTalent())
        return talent->GetDuration();
    if (!feature->GetItem() || !feature->GetStandard() || !holder)
        return 0;
    const auto* items =
        dynamic_cast<const CPropertyItemContainer*>(holder->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    return items ? items->GetEffectDuration(feature->GetStandard()->GetGUID()) : 0;
}

CGameActionFactory::~CGameActionFactory() { Clear(); }

CGameActionBase* CGameActionFactory::CreateAction(int32 featureGUID, int32 actionType) const
{
    CGameActionBase* action = nullptr;
    switch (actionType) {
    case GAMEACTION_SHIPEXPLOSION: action = new CGameActionShipExplosion(); break;
    case GAMEACTION_UPGRADE: action = new CGameActionUpgrade(); break;
    case GAMEACTION_EXPEDITION: action = new CGameActionExpedition(); break;
    case GAMEACTION_BOARDINGSHIP: action = new CGameActionBoardingShip(); break;
    case GAMEACTION_SHROUDOFSMOKE: action = new CGameActionShroudOfSmoke(); break;
    default:
        // Kinds without a class of their own share CGameActionSimple. The range check keeps a
        // negative type or one above GAMEACTION_LAST, such as a bad value in a save, from becoming
        // an action.
        if (actionType < 0 || actionType > GAMEACTION_LAST)
            return nullptr;
        action = new CGameActionSimple(actionType);
        break;
    }
    action->m_FeatureGUID = featureGUID;
    return action;
}

// Walks up from the counter past the ids in use: with the counter at 5 and actions 5 and 6 active
// it returns 7. The counter then rests on the returned id, so a later call skips that id only once
// RegisterAction has stored the action.
int32 CGameActionFactory::NextActionID()
{
    int32 id = m_ActionIDCounter < 1 ? 1 : m_ActionIDCounter;
    while (m_ActiveGameActions.count(id) != 0)
        id = id == kLastActionID ? 1 : id + 1;
    m_ActionIDCounter = id;
    return id;
}

int32 CGameActionFactory::StartAction(CGameActionBase*& slot, int32 actor, int32 target)
{
    // 1.
    CGameActionBase* action = slot;
    if (!action)
        return GAMEACTIONRESULT_FAILED;
    // 2. and 3.
    action->SetActionID(NextActionID());
    // The id is set before Start so the action can already use it, for example with
    // AddAbortListener. FindAction does not find the action yet, as it is registered only
    // afterwards.
    const int32 result = action->Start(actor, target);
    // 4. and 5.
    const CHandle* holder = action->m_ItemInfo.itemGUID != 0 ? GetHandleByHID(actor) : nullptr;
    const CFeatureDataContainer* feature = GameActions::Feature(action->m_FeatureGUID);
    const int32 duration = feature ? GetGameActionDuration(holder, action->m_FeatureGUID) : 0;
    // 6.
    if (result != GAMEACTIONRESULT_RUNNING && duration <= 0) {
        delete action;
        slot = nullptr;
        return result;
    }
    // 7.
    RegisterAction(action);
    // 8.
    const CFeatureDataGameAction* group = feature ? feature->GetGameAction() : nullptr;
    // The actor is looked up after Start, which may have removed it. An unbound action is not
    // found by the lookups that begin with a HID, such as FindActionByItem.
    if (group && group->GetActorType() == GAMEACTIONPARTY_HANDLE && GetHandleByHID(actor))
        BindToHandle(action->GetActionID(), actor);
    // 9. The end event {255, 3, 0, 1, id}.
    if (duration > 0) {
        CGameEngine* engine = GameActions::Engine();
        if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
            const int32 message[] = {CWorldManager::kWorldEventType, 3, 0, 1, action->GetActionID()};
            events->AddTimeEventIn(duration, message);
        }
    }
    // 10.
    return result;
}

// From here the factory owns the action. The update set holds a second pointer to the same object,
// so DeleteAction has to clear both maps.
void CGameActionFactory::RegisterAction(CGameActionBase* action)
{
    if (!action)
        return;
    m_ActiveGameActions[action->GetActionID()] = action;
    if (action->NeedsUpdate())
        m_UpdateSet[action->GetActionID()] = action;
}

void CGameActionFactory::BindToHandle(int32 actionId, int32 hid)
{
    m_HandleToActionsMap[hid].insert(actionId);
    m_ActionToHandleMap[actionId] = hid;
}

void CGameActionFactory::EndAction(int32 actionId)
{
    auto found = m_ActiveGameActions.find(actionId);
    if (found == m_ActiveGameActions.end())
        return;
    // Stop runs while the action is still bound and registered, so it can still use the lookups.
    found->second->Stop();
    MarkForRemoval(actionId);
}

// Unbinds now but deletes later: lookups by HID lose the action at once, while FindAction finds it
// until the remove list is worked off. An id listed twice does no harm, because DeleteAction
// returns when the id is no longer active.
void CGameActionFactory::MarkForRemoval(int32 actionId)
{
    auto bound = m_ActionToHandleMap.find(actionId);
    if (bound != m_ActionToHandleMap.end()) {
        auto holder = m_HandleToActionsMap.find(bound->second);
        if (holder != m_HandleToActionsMap.end()) {
            holder->second.erase(actionId);
            if (holder->second.empty())
                m_HandleToActionsMap.erase(holder);
        }
        m_ActionToHandleMap.erase(bound);
    }
    m_RemoveList.push_back(actionId);
}

void CGameActionFactory::DeleteAction(int32 actionId)
{
    for (auto it = m_AbortListener.begin(); it != m_AbortListener.end();)
        it = it->second == actionId ? m_AbortListener.erase(it) : std::next(it);
    m_UpdateSet.erase(actionId);
    auto found = m_ActiveGameActions.find(actionId);
    if (found == m_ActiveGameActions.end())
        return;
    CGameActionBase* action = found->second;
    // Taken out of the map before the delete, so a lookup made while the destructor runs does not
    // find a half-destroyed object.
    m_ActiveGameActions.erase(found);
    delete action;
}

void CGameActionFactory::AddAbortListener(int32 hid, int32 actionId) { m_AbortListener.emplace(hid, actionId); }

void CGameActionFactory::NotifyAbortEvent(int32 hid, int32 code)
{
    // The listeners of the HID as they are now: an action may add or end
    // listeners while it is told.
    std::vector<int32> listening;
    for (auto [it, end] = m_AbortListener.equal_range(hid); it != end; ++it)
        listening.push_back(it->second);
    std::vector<int32> stale;
    // Ids are looked up again here, as one listener's reaction may have deleted a later action.
    // Entries without an action are dropped after the loop.
    for (const int32 id : listening) {
        auto found = m_ActiveGameActions.find(id);
        if (found != m_ActiveGameActions.end())
            found->second->OnAbortEvent(hid, code);
        else
            stale.push_back(id);
    }
    for (const int32 id : stale)
        for (auto it = m_AbortListener.begin(); it != m_AbortListener.end();)
            it = it->second == id ? m_AbortListener.erase(it) : std::next(it);
    // Deletes marked actions without waiting for the next Update. A moved-from vector has no
    // guaranteed content, hence the clear; ids marked during these deletions wait in the emptied
    // list for the next pass.
    const std::vector<int32> removing = std::move(m_RemoveList);
    m_RemoveList.clear();
    for (const int32 id : removing)
        DeleteAction(id);
}

void CGameActionFactory::NotifySelectionChanged(int32 hid, bool selected)
{
    auto holder = m_HandleToActionsMap.find(hid);
    if (holder == m_HandleToActionsMap.end())
        return;
    // A copy, because OnSelectionChanged may end an action, and MarkForRemoval then changes this
    // set or erases it with its map entry.
    const std::set<int32> ids = holder->second;
    for (const int32 id : ids)
        if (CGameActionBase* action = FindAction(id))
            action->OnSelectionChanged(hid, selected);
}

CGameActionBase* CGameActionFactory::FindAction(int32 actionId) const
{
    auto found = m_ActiveGameActions.find(actionId);
    return found != m_ActiveGameActions.end() ? found->second : nullptr;
}

CGameActionBase* CGameActionFactory::FindActionOfType(int32 hid, int32 actionType) const
{
    auto holder = m_HandleToActionsMap.find(hid);
    if (holder == m_HandleToActionsMap.end())
        return nullptr;
    for (const int32 id : holder->second)
        if (CGameActionBase* action = FindAction(id); action && action->GetActionType() == actionType)
            return action;
    return nullptr;
}

CGameActionBase* CGameActionFactory::FindActionByItem(int32 hid, int32 socketIndex, int32 itemGUID) const
{
    auto holder = m_HandleToActionsMap.find(hid);
    if (holder == m_HandleToActionsMap.end())
        return nullptr;
    // Item and slot must both match, so the same item in two slots is told apart.
    const CGameActionItemInfo wanted {itemGUID, socketIndex};
    for (const int32 id : holder->second)
        if (CGameActionBase* action = FindAction(id); action && action->m_ItemInfo == wanted)
            return action;
    return nullptr;
}

bool CGameActionFactory::StopActionByItem(int32 hid, int32 socketIndex, int32 itemGUID)
{
    CGameActionBase* action = FindActionByItem(hid, socketIndex, itemGUID);
    if (!action)
        return false;
    EndAction(action->GetActionID());
    return true;
}

void CGameActionFactory::Update()
{
    // 1.
    const std::vector<int32> removing = std::move(m_RemoveList);
    // Removal comes before the ticks, so an action marked since the last tick is not updated
    // again.
    m_RemoveList.clear();
    for (const int32 id : removing)
        DeleteAction(id);
    // 2. By id; an action ending itself only marks itself, so the set stays.
    std::vector<CGameActionBase*> ticked;
    // The pointers are copied, so an action registered during another one's Update gets its first
    // tick in the next Update.
    ticked.reserve(m_UpdateSet.size());
    for (const auto& entry : m_UpdateSet)
        ticked.push_back(entry.second);
    for (CGameActionBase* action : ticked)
        action->Update();
    // The actions' effects whose time is over.
    GameActionVisuals::RemoveDueEffects();
}

void CGameActionFactory::Clear()
{
    // The map is moved out first, so a lookup made by a destructor finds no actions. They are
    // deleted without a call to Stop.
    std::map<int32, CGameActionBase*> actions = std::move(m_ActiveGameActions);
    m_ActiveGameActions.clear();
    m_UpdateSet.clear();
    for (auto& entry : actions)
        delete entry.second;
    m_ActionIDCounter = 1;
    m_RemoveList.clear();
    GameActionVisuals::ForgetTimedEffects();
    m_AbortListener.clear();
    m_HandleToActionsMap.clear();
    m_ActionToHandleMap.clear();
}

void CGameActionFactory::NotifyGameStarted(bool loaded)
{
    std::vector<CGameActionBase*> actions;
    for (const auto& entry : m_ActiveGameActions)
        actions.push_back(entry.second);
    for (CGameActionBase* action : actions)
        action->OnGameStarted(loaded);
}

bool CGameActionFactory::StartItemAction(int32 actionType, int32 item, int32 hid, int32 socket, int32 targetHID)
{
    const CFeatureDataContainer* feature = GameActions::Feature(item);
    if (!feature || !feature->GetGameAction())
        return false;
    CGameActionBase* action = CreateAction(item, actionType);
    if (!action)
        return false;
    // Must be set before StartAction, which looks up the holder, and with it the item's duration,
    // only when itemGUID is not 0.
    action->m_ItemInfo = {item, socket};
    // The local pointer can be dropped, as StartAction has registered or deleted the action. An
    // action that finished at once also counts as started.
    return StartAction(action, hid, targetHID) != GAMEACTIONRESULT_FAILED;
}

int32 CGameActionFactory::GetItemActionType(int32 hid, int32 socket, int32 item, int32* value) const
{
    const CGameActionBase* action = FindActionByItem(hid, socket, item);
    if (!action)
        return -1;
    if (value)
        if (const auto* simple = dynamic_cast<const CGameActionSimple*>(action))
            *value = simple->m_ConstructedHID;
    return action->GetActionType();
}

// --- Savegame ---------------------------------------------------------------------------

bool CGameActionFactory::SerializeActions(CInOut& ar)
{
    if (!ar.IsReading()) {
        if (!ar.BeginElement("m_ActiveGameActions"))
            return false;
        bool ok = true;
        for (auto& entry : m_ActiveGameActions) {
            int32 id = entry.first;
            ar.SerializeInt("k", id);
            ar.BeginElement("v");
            bool hasValue = entry.second != nullptr;
            ar.SerializeBool("hasValue", hasValue);
            if (hasValue) {
                // The type is written ahead of the action's own data, because loading must know
                // the class before it can create the object and call its Serialize.
                int32 type = entry.second->GetActionType();
                ar.SerializeInt("actionType", type);
                ok = entry.second->Serialize(ar) && ok;
            }
            ar.EndElement("v");
        }
        ar.EndElement("m_ActiveGameActions");
        return ok;
    }
    if (!ar.HasElement("m_ActiveGameActions"))
        return true;
    ar.BeginElement("m_ActiveGameActions");
    bool ok = true;
    int32 key = 0;
    // An id and its action arrive as separate children, so key lives outside the lambda and holds
    // the last k for the v that follows.
    ar.ForEachChild([&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            ok = ReadCurrentInt(ar, key) && ok;
        } else if (first == 'v') {
            bool hasValue = true;
            ar.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
            if (!hasValue)
                return true;
            int32 type = -1;
            // Feature 0 is enough here, since CGameActionBase::Serialize reads m_FeatureGUID back.
            CGameActionBase* action = ar.SerializeInt("actionType", type) ? CreateAction(0, type) : nullptr;
            if (!action || !action->Serialize(ar)) {
                delete action;
                ok = false;
                return false;
            }
            // With a repeated key the later entry wins. The map owns its pointers, so the old
            // action is deleted before its place is overwritten.
            if (CGameActionBase* old = FindAction(key); old && old != action) {
                m_UpdateSet.erase(key);
                delete old;
            }
            m_ActiveGameActions[key] = action;
        }
        return true;
    });
    ar.EndElement("m_ActiveGameActions");
    return ok;
}

bool CGameActionFactory::SerializeAbortListeners(CInOut& ar)
{
    if (!ar.IsReading()) {
        if (!ar.BeginElement("m_AbortListener"))
            return false;
        // A HID with three listeners is written as three pairs with the same k, and emplace brings
        // all three back.
        for (auto& entry : m_AbortListener) {
            int32 hid = entry.first;
            int32 id = entry.second;
            ar.SerializeInt("k", hid);
            ar.SerializeInt("v", id);
        }
        ar.EndElement("m_AbortListener");
        return true;
    }
    if (!ar.HasElement("m_AbortListener"))
        return true;
    ar.BeginElement("m_AbortListener");
    bool ok = true;
    int32 key = 0;
    ar.ForEachChild([&](const CZQString& child) {
        const char first = child.GetString()[0];
        int32 value = 0;
        if (first == 'k') {
            ok = ReadCurrentInt(ar, key) && ok;
        } else if (first == 'v') {
            if (ReadCurrentInt(ar, value))
                m_AbortListener.emplace(key, value);
            else
                ok = false;
        }
        return true;
    });
    ar.EndElement("m_AbortListener");
    return ok;
}

// The update set is not saved but derived from the loaded actions, so this must run after
// SerializeActions.
void CGameActionFactory::RebuildUpdateSet()
{
    m_UpdateSet.clear();
    for (const auto& entry : m_ActiveGameActions)
        if (entry.second->NeedsUpdate())
            m_UpdateSet[entry.first] = entry.second;
}

bool CGameActionFactory::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // Comes before the counter is read, since Clear sets it to 1; that 1 stays when the save has
    // no counter.
    if (reading)
        Clear();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ActionIDCounter", m_ActionIDCounter, optional);
    ar.SerializeArrayMember("m_RemoveList", m_RemoveList, optional);
    bool ok = SerializeActions(ar);
    // The call stands left of && so the listeners are handled even if the actions failed.
    ok = SerializeAbortListeners(ar) && ok;
    ar.SerializeMapMember("m_HandleToActionsMap", m_HandleToActionsMap, optional);
    ar.SerializeMapMember("m_ActionToHandleMap", m_ActionToHandleMap, optional);
    if (reading)
        RebuildUpdateSet();
    return ok;
}
