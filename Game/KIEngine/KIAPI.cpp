/*
 * Serves the script functions of the AI modules: a numeric function id and a stack of int32 values
 * come in, and one result goes back on the stack. Dispatch checks the argument count, splits the
 * id into its group and either calls an implementation registered in FillTables or looks up an
 * object's property that serves the group. The list, module and math groups are handled in this
 * code, working on the script lists, the calling module and fixed-point numbers. A handler that
 * returns true must have popped its arguments, while one that returns false must leave the stack
 * alone, because Dispatch then drops them itself.
 */
#include "Game/KIEngine/KIAPI.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIAPINatives.h"
#include "Game/KIEngine/KIBalancingAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "engine/base/Noise.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{

// Group -> property type; -1 where a property serves nothing.
constexpr int32 kPropertyTypeOfGroup[CKIAPI::kGroupCount] = {
    -1, -1, -1, -1, -1, -1,
    PROPERTYTYPE_BUILDING,          // 6
    -1, -1,
    PROPERTYTYPE_RESIDENCEBUILDING, // 9
    -1, -1,
    PROPERTYTYPE_HITPOINTS,         // 12
    PROPERTYTYPE_FARM,              // 13
    -1,
    PROPERTYTYPE_WALKING,           // 15
    PROPERTYTYPE_FARM,              // 16
    PROPERTYTYPE_DYING,             // 17
    -1,
    PROPERTYTYPE_FEEDBACKUNIT,      // 19
    -1,
    PROPERTYTYPE_FACTORY,           // 21
    -1,
    PROPERTYTYPE_ARMY,              // 23
    PROPERTYTYPE_TRANSPORT,         // 24
    -1, -1,
    PROPERTYTYPE_THIRDPARTYOBJECT,  // 27
    PROPERTYTYPE_SHIP,              // 28
    PROPERTYTYPE_SHIPPRODUCTION,    // 29
    -1,
    PROPERTYTYPE_DISASTER,          // 31
    PROPERTYTYPE_MILITARYOBJECT,    // 32
    PROPERTYTYPE_INFOLAYER,         // 33
};

// PopScriptValue yields 0 on an empty stack, so a count larger than the stack just empties it.
void DropValues(CScriptStack& stack, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        PopScriptValue(stack);
}

// The digit above the low 20 bits matches the group that CallFunction routes to: 1 for lists, 2
// for modules, 3 for math. Scripts are bound to these numbers, so an id must stay as it is even
// when its function is renamed here.
enum EKIAPIFunction : int32 {
    FN_CREATE_LIST = 0x1C7DA7,
    FN_CREATE_NEGATIVE_LIST = 0x107496,
    FN_DELETE_LIST = 0x166D5C,
    FN_LIST_PUSH_BACK = 0x1F7DCC,
    FN_LIST_PUSH_FRONT = 0x1DA034,
    FN_LIST_INSERT_AT = 0x12F7D3,
    FN_LIST_SET_AT = 0x132A48,
    FN_LIST_GET_AT = 0x1E3F34,
    FN_LIST_POP_BACK = 0x1714D9,
    FN_LIST_POP_FRONT = 0x144A99,
    FN_LIST_REMOVE_AT = 0x1DA056,
    FN_LIST_REMOVE_VALUE = 0x125B20,
    FN_LIST_CLEAR = 0x1FB396,
    FN_LIST_SIZE = 0x1BCA80,
    FN_LIST_CONTAINS = 0x1DDE84,
    FN_LIST_COUNT_VALUE = 0x167795,
    FN_LIST_SORT = 0x16B297,
    FN_LIST_APPEND = 0x1A458E,

    FN_GET_MODULE_ID = 0x28C6DB,
    FN_GET_PLAYER_ID = 0x2F03B1,
    FN_GET_MODULE_OBJECT = 0x24C8D6,
    FN_SET_SCRIPT_HID = 0x2071CA,
    FN_SET_PARENT_MODULE_OBJECT = 0x2A768A,
    FN_GET_MODULE_ISLAND = 0x2723BD,
    FN_SET_MODULE_ISLAND = 0x201CD1,
    FN_TICK = 0x21F17B,
    FN_ATTACH_TO_OBJECT = 0x298159,
    FN_DETACH_FROM_OBJECT = 0x232913,
    FN_SLEEP = FN_MODULE_SLEEP,
    FN_WAIT_FOR_EVENT = 0x256635,
    FN_YIELD_MODULE = 0x2915C8,
    FN_FIRE_EVENT = 0x221D8E,
    FN_FIRE_EVENT_FROM_MODULE = 0x240F73,

    FN_COS = 0x31EC61,
    FN_SIN = 0x390CAC,
    FN_FIXED_MUL = 0x3AD8E0,
    FN_FIXED_DIVIDE = 0x3CB7E9,
    FN_FIXED_SQRT = 0x3C971E,
    FN_ABS = 0x3D343A,
    FN_RANDOM = 0x384559,
    FN_NOISE = 0x3F9D79,
};

// A non-null result implies that the module, its control engine and the game engine all exist. The
// sleep, wait and yield cases rely on this and use the module without another check.
CEventManager* EventsOf(CKIModule* module)
{
    CKIControlEngine* control = module ? module->GetControlEngine() : nullptr;
    CGameEngine* game = control ? control->GetGameEngine() : nullptr;
    return game ? game->GetEventManager() : nullptr;
}

// The wake-up payloads of the event manager ({254, n, words}).
constexpr int32 kAIMessage = 254;

} // namespace

using KINative::GameOf;

// Pairs each id with its script name and parameter count. The count has to equal the number of
// values the matching case pops, so ListInsertAt has 3 for value, index and list id. Dispatch does
// not read this table; it takes the count from the module's globals.
const std::vector<CKIAPIFunctionInfo>& GetKIAPIFunctionTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_CREATE_LIST, "CreateList", 0},
        {FN_CREATE_NEGATIVE_LIST, "CreateNegativeList", 0},
        {FN_DELETE_LIST, "DeleteList", 1},
        {FN_LIST_PUSH_BACK, "ListPushBack", 2},
        {FN_LIST_PUSH_FRONT, "ListPushFront", 2},
        {FN_LIST_INSERT_AT, "ListInsertAt", 3},
        {FN_LIST_SET_AT, "ListSetAt", 3},
        {FN_LIST_GET_AT, "ListGetAt", 2},
        {FN_LIST_POP_BACK, "ListPopBack", 1},
        {FN_LIST_POP_FRONT, "ListPopFront", 1},
        {FN_LIST_REMOVE_AT, "ListRemoveAt", 2},
        {FN_LIST_REMOVE_VALUE, "ListRemoveValue", 2},
        {FN_LIST_CLEAR, "ListClear", 1},
        {FN_LIST_SIZE, "ListSize", 1},
        {FN_LIST_CONTAINS, "ListContains", 2},
        {FN_LIST_COUNT_VALUE, "ListCountValue", 2},
        {FN_LIST_SORT, "ListSort", 1},
        {FN_LIST_APPEND, "ListAppend", 2},
        {FN_GET_MODULE_ID, "GetModuleID", 0},
        {FN_GET_PLAYER_ID, "GetPlayerID", 0},
        {FN_GET_MODULE_OBJECT, "GetModuleObject", 0},
        {FN_SET_SCRIPT_HID, "setScriptHID", 1},
        {FN_SET_PARENT_MODULE_OBJECT, "SetParentModuleObject", 1},
        {FN_GET_MODULE_ISLAND, "GetModuleIsland", 0},
        {FN_SET_MODULE_ISLAND, "SetModuleIsland", 1},
        {FN_TICK, "tick", 1},
        {FN_ATTACH_TO_OBJECT, "AttachToObject", 1},
        {FN_DETACH_FROM_OBJECT, "DetachFromObject", 1},
        {FN_SLEEP, "Sleep", 1},
        {FN_WAIT_FOR_EVENT, "WaitForEvent", 1},
        {FN_YIELD_MODULE, "YieldModule", 0},
        {FN_FIRE_EVENT, "FireEvent", 4},
        {FN_FIRE_EVENT_FROM_MODULE, "FireEventFromModule", 3},
        {FN_COS, "Cos", 1},
        {FN_SIN, "Sin", 1},
        {FN_FIXED_MUL, "FixedMul", 2},
        {FN_FIXED_DIVIDE, "FixedDivide", 2},
        {FN_FIXED_SQRT, "FixedSqrt", 1},
        {FN_ABS, "Abs", 1},
        {FN_RANDOM, "Random", 1},
        {FN_NOISE, "Noise", 4},
    };
    return table;
}

// An empty stack reads as 0, so a script call with too few values continues with zeros instead of
// failing.
int32 PopScriptValue(CScriptStack& stack)
{
    if (stack.empty())
        return 0;
    const int32 value = stack.back();
    stack.pop_back();
    return value;
}

// A group outside the table gives -1, the same answer as a group that no property serves.
int32 CKIAPI::GetPropertyTypeForGroup(int32 group)
{
    return group >= 0 && group < kGroupCount ? kPropertyTypeOfGroup[group] : -1;
}

// FillTables reads m_PlayerID and m_Balancing, so both have to be set before the constructor body
// runs.
CKIAPI::CKIAPI() : m_Balancing(std::make_unique<CKIBalancingAPI>())
{
    FillTables();
}

CKIAPI::CKIAPI(int32 playerId) : m_PlayerID(playerId), m_Balancing(std::make_unique<CKIBalancingAPI>(playerId))
{
    FillTables();
}

// m_AIComputer is owned through a raw pointer and is deleted here. m_Balancing is destroyed after
// this body with the other members, so it is still alive while the AI computer goes away.
CKIAPI::~CKIAPI()
{
    m_lists.clear();
    delete m_AIComputer;
    m_PropertyTypes.clear();
}

// Creates the AI computer and links its components before it is entered in the table. The entries
// for groups 11, 22 and 26 are plain pointers to objects that this API owns, so replacing one of
// those objects means updating its entry as well.
void CKIAPI::FillTables()
{
    m_AIComputer = new CAIComputer(m_PlayerID);
    m_AIComputer->LinkComponents();
    for (int32 group = 0; group < kGroupCount; ++group) {
        const int32 type = kPropertyTypeOfGroup[group];
        if (type != -1)
            m_PropertyTypes[group] = type;
    }
    // These groups are answered by this object's own CallFunction. They and the three below all
    // have -1 in the property table, so a group is served either by an implementation or by a
    // property, not by both.
    for (int32 group : {0, 1, 2, 3, 4, 5, 7, 8, 10, 14, 18, 20, 25, 30})
        m_Implementations[group] = this;
    m_Implementations[11] = m_Balancing.get();
    m_Implementations[22] = m_AIComputer;
    m_Implementations[26] = m_AIComputer;
}

// The id is held in three places, and all of them have to change together, or the AI computer and
// the balancing functions would go on working for the former player.
void CKIAPI::SetPlayerID(int32 playerId)
{
    m_PlayerID = playerId;
    m_AIComputer->m_PlayerID = playerId;
    m_Balancing->m_PlayerID = playerId;
}

// The list counter is saved along with the lists because CreateList uses it as the next id without
// a further check; a counter that restarted after loading could replace a restored list. The
// return value reports on the list map alone.
bool CKIAPI::Serialize(CInOut& archive)
{
    archive.SerializeInt("API.m_PlayerID", m_PlayerID, 1);
    archive.SerializeInt("API.m_listCount", m_listCount, 1);
    bool ok = archive.SerializeMapMember("API.m_lists", m_lists, 1);
    archive.SerializeObjectMember("m_AIComputer", *m_AIComputer);
    // The owner is a pointer to this object and is set again after loading.
    if (archive.IsReading())
        m_AIComputer->SetOwner(this);
    archive.SerializeInt("m_NextRaidCooldown", m_Balancing->m_NextRaidCooldown, 1);
    CMerchantFleetManager::SerializeStartedFlags(m_MerchantFleetStarted, archive);
    return ok;
}

// The vector belongs to the map. The pointer survives the creation of other lists, since each
// vector is held by its own unique_ptr, but it ends when this list is deleted.
std::vector<int32>* CKIAPI::GetList(int32 listId)
{
    const auto found = m_lists.find(listId);
    return found == m_lists.end() ? nullptr : found->second.get();
}

// Positive and negative lists share one counter. With m_listCount at 5, a negative list gets id -5
// and the counter moves on to 6, or further if 6 or -6 is taken. The counter is advanced after
// use, so it already names a free id when the next call begins.
int32 CKIAPI::CreateList(bool negative)
{
    const int32 id = negative ? -m_listCount : m_listCount;
    m_lists[id] = std::make_unique<std::vector<int32>>();
    // The next candidate: neither it nor its negation names a list.
    do {
        // Wraps to 1 rather than 0, because 0 equals its own negation and could not tell the two
        // kinds of list apart.
        m_listCount = m_listCount == INT32_MAX ? 1 : m_listCount + 1;
    } while (m_lists.count(m_listCount) || m_lists.count(-m_listCount));
    return id;
}

// The argument count is unused because Dispatch has compared it already. A null result pointer is
// allowed and sends the answer to a local. Group 0 is registered for this object but has no case,
// so its calls end in the default branch and count as failed.
bool CKIAPI::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                          int32* result)
{
    int32 dummy = -1;
    int32& out = result ? *result : dummy;
    switch (GetFunctionGroup(functionId)) {
    case 1: return CallListFunction(functionId, stack, out);
    case 2: return CallModuleFunction(module, functionId, stack, out);
    case 3: return CallMathFunction(module, functionId, stack, out);
    case 4: return CallOutputFunction(module, functionId, stack, out);
    case 5: return CallSoundFunction(module, functionId, stack, out);
    case 7: return CallWorldFunction(module, functionId, stack, out);
    case 8:
        // The second handler is tried only when the first returns false, so the first must not pop
        // anything for an id it does not know.
        return CallObjectFunction(module, functionId, stack, out) ||
               CallObjectQueryFunction(module, functionId, stack, out);
    case 14: return CallGoodsFunction(module, functionId, stack, out);
    case 10: return CallIslandFunction(module, functionId, stack, out);
    case 18: return CallFeedbackFunction(module, functionId, stack, out);
    case 20: return CallDummyFunction(module, functionId, stack, out);
    case 25: return CallPlayerFunction(module, functionId, stack, out);
    case 30: return CallTraderFunction(module, functionId, stack, out);
    default: return false;
    }
}

// Arguments come off the stack last one first, so the list id, which lies lowest, is popped after
// value and index. An unknown list id is reported through the result, usually as -1, while the
// function still returns true because the arguments are consumed.
bool CKIAPI::CallListFunction(int32 functionId, CScriptStack& stack, int32& out)
{
    switch (functionId) {
    case FN_CREATE_LIST: out = CreateList(false); return true;
    case FN_CREATE_NEGATIVE_LIST: out = CreateList(true); return true;
    // Erasing the map entry frees the values too. The id may be given out again once the counter
    // has wrapped round to it.
    case FN_DELETE_LIST: {
        const auto found = m_lists.find(PopScriptValue(stack));
        if (found == m_lists.end()) {
            out = -1;
        } else {
            m_lists.erase(found);
            out = 0;
        }
        return true;
    }
    case FN_LIST_PUSH_BACK:
    case FN_LIST_PUSH_FRONT: {
        const int32 value = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        out = list ? 0 : -1;
        if (list)
            list->insert(functionId == FN_LIST_PUSH_BACK ? list->end() : list->begin(), value);
        return true;
    }
    case FN_LIST_INSERT_AT: {
        const int32 value = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // An index equal to the size is refused, so this cannot append; a list of three values
        // accepts 0 to 2, and an empty list accepts no index.
        const bool inside = list && index >= 0 && index < static_cast<int32>(list->size());
        if (inside)
            list->insert(list->begin() + index, value);
        out = inside ? 0 : -1;
        return true;
    }
    case FN_LIST_SET_AT: {
        const int32 value = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        if (!list || index < 0) {
            out = -1;
            return true;
        }
        // Writing past the end grows the list and fills the gap with -1: setting index 3 of the
        // list 5 to 9 gives 5, -1, -1, 9.
        if (index >= static_cast<int32>(list->size()))
            list->resize(static_cast<size_t>(index) + 1, -1);
        (*list)[static_cast<size_t>(index)] = value;
        out = 0;
        return true;
    }
    case FN_LIST_GET_AT: {
        const int32 index = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // A stored -1 looks the same to the script as a missing list or an index out of range.
        out = list && index >= 0 && index < static_cast<int32>(list->size()) ? (*list)[static_cast<size_t>(index)]
                                                                              : -1;
        return true;
    }
    case FN_LIST_POP_BACK:
    case FN_LIST_POP_FRONT: {
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // An empty list answers -1 just as a missing one does, which also keeps back and front
        // from being called on an empty vector.
        if (!list || list->empty()) {
            out = -1;
        } else if (functionId == FN_LIST_POP_BACK) {
            out = list->back();
            list->pop_back();
        } else {
            out = list->front();
            list->erase(list->begin());
        }
        return true;
    }
    case FN_LIST_REMOVE_AT: {
        const int32 index = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        const bool inside = list && index >= 0 && index < static_cast<int32>(list->size());
        if (inside)
            list->erase(list->begin() + index);
        // Success is 1 here, whereas inserting and setting report 0.
        out = inside ? 1 : -1;
        return true;
    }
    case FN_LIST_REMOVE_VALUE: {
        const int32 value = PopScriptValue(stack);
        if (std::vector<int32>* list = GetList(PopScriptValue(stack))) {
            // Removes the first match only: taking 4 out of 4, 7, 4 leaves 7, 4. The result is 0
            // whether or not the value or the list was found.
            const auto found = std::find(list->begin(), list->end(), value);
            if (found != list->end())
                list->erase(found);
        }
        out = 0;
        return true;
    }
    case FN_LIST_CLEAR:
        if (std::vector<int32>* list = GetList(PopScriptValue(stack)))
            list->clear();
        out = 0;
        return true;
    case FN_LIST_SIZE: {
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        out = list ? static_cast<int32>(list->size()) : -1;
        return true;
    }
    case FN_LIST_CONTAINS:
    case FN_LIST_COUNT_VALUE: {
        const int32 value = PopScriptValue(stack);
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // A missing list counts as one without matches, so both functions give 0 for it and not
        // -1.
        const int32 count = list ? static_cast<int32>(std::count(list->begin(), list->end(), value)) : 0;
        out = functionId == FN_LIST_CONTAINS ? (count > 0 ? 1 : 0) : count;
        return true;
    }
    // Sorts in ascending order and leaves the result as the caller set it, which is -1 when the
    // call comes through Dispatch.
    case FN_LIST_SORT:
        if (std::vector<int32>* list = GetList(PopScriptValue(stack)))
            std::sort(list->begin(), list->end());
        return true;
    case FN_LIST_APPEND: {
        // The target id lies on top of the stack and the source id below it.
        std::vector<int32>* target = GetList(PopScriptValue(stack));
        std::vector<int32>* source = GetList(PopScriptValue(stack));
        if (!target || !source) {
            out = -1;
            return true;
        }
        // The values present at the start, once (also when both are one list).
        const size_t count = source->size();
        target->reserve(target->size() + count);
        for (size_t i = 0; i < count; ++i)
            target->push_back((*source)[i]);
        out = 0;
        return true;
    }
    default: return false;
    }
}

// Without a module most cases leave the result untouched, so a script sees the -1 preset by
// Dispatch. Arguments are popped before the module is tested, so the stack is balanced either way.
bool CKIAPI::CallModuleFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CKIControlEngine* control = module ? module->GetControlEngine() : nullptr;
    switch (functionId) {
    case FN_GET_MODULE_ID:
        if (module)
            out = module->m_ModuleID;
        return true;
    case FN_GET_PLAYER_ID: out = m_PlayerID; return true;
    case FN_GET_MODULE_OBJECT:
        if (module)
            out = module->m_HID;
        return true;
    case FN_SET_SCRIPT_HID: {
        const int32 hid = PopScriptValue(stack);
        if (module) {
            // The result is the former HID, read before SetHID replaces it, so a script can
            // restore it later.
            out = module->m_HID;
            module->SetHID(hid);
        }
        return true;
    }
    case FN_SET_PARENT_MODULE_OBJECT: {
        const int32 hid = PopScriptValue(stack);
        // A null module also gives a null control engine, so testing control first guards the
        // access to m_ParentID. A parent id of 0 means there is no parent to look up.
        if (CKIModule* parent = control && module->m_ParentID != 0 ? control->FindModule(module->m_ParentID) : nullptr)
            parent->SetHID(hid);
        return true;
    }
    case FN_GET_MODULE_ISLAND:
        if (module)
            out = module->GetIslandID();
        return true;
    case FN_SET_MODULE_ISLAND: {
        const int32 island = PopScriptValue(stack);
        if (module)
            module->m_IslandID = island;
        return true;
    }
    case FN_TICK: {
        const int32 mode = PopScriptValue(stack);
        if (module)
            module->m_TickMode = mode;
        out = 1;
        return true;
    }
    case FN_ATTACH_TO_OBJECT:
    case FN_DETACH_FROM_OBJECT: {
        const int32 hid = PopScriptValue(stack);
        if (module && control) {
            if (functionId == FN_ATTACH_TO_OBJECT)
                control->AttachModuleToObject(hid, module->m_ModuleID);
            else
                control->DetachModuleFromObject(hid, module->m_ModuleID);
        }
        return true;
    }
    // Schedules the wake-up first and then puts the module to sleep under that event's id, which
    // is also the script's result. Without an event manager the module stays awake.
    case FN_SLEEP: {
        const int32 duration = PopScriptValue(stack);
        CEventManager* events = EventsOf(module);
        if (!events)
            return true;
        // The duration is relative to the current game time: at 10000, a duration of 500 wakes the
        // module at 10500.
        const int32 time = GameOf(module)->GetGameTime() + duration;
        int32 eventId;
        // Modules with a player get a dedicated sleep event, those with player id -1 a plain time
        // event whose message carries the module id. The second word of the message counts the
        // words after it, here 3.
        if (module->GetPlayerID() != -1) {
            eventId = events->AddModuleSleepEvent(time, module->m_ModuleID);
        } else {
            const int32 message[] = {kAIMessage, 3, 1, 1, module->m_ModuleID};
            eventId = events->AddTimeEvent(message, time, 0);
        }
        module->Sleep(eventId);
        out = eventId;
        return true;
    }
    case FN_WAIT_FOR_EVENT: {
        const int32 type = PopScriptValue(stack);
        CEventManager* events = EventsOf(module);
        if (!events)
            return true;
        // The filter describes the waiting module in full, with object, event type, island, player
        // and module id, so that a later event can be matched against it. Its message has four
        // words after the count.
        CGenericEventTarget filter;
        filter.m_HID = module->m_HID;
        filter.m_EventType = type;
        filter.m_IslandID = module->GetIslandID();
        filter.m_PlayerID = module->GetPlayerID();
        filter.m_ModuleID = module->m_ModuleID;
        const int32 message[] = {kAIMessage, 4, 1, 2, module->m_ModuleID, 0};
        module->Sleep(events->AddGenericEvent(filter, message));
        return true;
    }
    // Sleeps on a worker event instead of a timed one, so no wake-up time is given.
    case FN_YIELD_MODULE: {
        CEventManager* events = EventsOf(module);
        if (!events)
            return true;
        const int32 message[] = {kAIMessage, 3, 1, 1, module->m_ModuleID};
        module->Sleep(events->AddWorkerEvent(message, module->m_HID));
        return true;
    }
    case FN_FIRE_EVENT:
    case FN_FIRE_EVENT_FROM_MODULE: {
        // FireEvent has the sender as a fourth argument on top of the stack; the other variant has
        // only three and takes the calling module's object as sender, or -1 without a module.
        int32 sender = functionId == FN_FIRE_EVENT ? PopScriptValue(stack) : (module ? module->m_HID : -1);
        int32 moduleId = PopScriptValue(stack);
        const int32 type = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        // In this variant a module id of 0 is turned into -1 before it enters the filter;
        // FireEvent passes 0 on unchanged.
        if (functionId == FN_FIRE_EVENT_FROM_MODULE && moduleId == 0)
            moduleId = -1;
        if (CEventManager* events = EventsOf(module)) {
            // Island and player keep the defaults of the filter type, since a script names only
            // object, event type and module.
            CGenericEventTarget filter;
            filter.m_HID = hid;
            filter.m_EventType = type;
            filter.m_ModuleID = moduleId;
            events->RemoveEvents(filter, sender);
        }
        return true;
    }
    default: return false;
    }
}

bool CKIAPI::CallMathFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    switch (functionId) {
    case FN_COS:
    case FN_SIN: {
        // The script passes a whole number, which is scaled to fixed point here; the result stays
        // in fixed point. Widening to 64 bits first keeps large angles from overflowing in the
        // multiplication.
        const int64 angle = static_cast<int64>(PopScriptValue(stack)) * kFixedOne;
        out = static_cast<int32>(functionId == FN_COS ? FixedCos(angle) : FixedSin(angle));
        return true;
    }
    case FN_FIXED_MUL: {
        const int64 b = PopScriptValue(stack);
        const int64 a = PopScriptValue(stack);
        // The product is formed in 64 bits and shifted back by the 12 fraction bits: 6144 times
        // 8192 (1.5 times 2) gives 12288, which is 3. The casts keep the low 32 bits, so a result
        // that is too large wraps.
        out = static_cast<int32>(static_cast<uint32>(static_cast<uint64>((a * b) >> 12)));
        return true;
    }
    case FN_FIXED_DIVIDE: {
        const int64 b = PopScriptValue(stack);
        const int64 a = PopScriptValue(stack);
        // The dividend is scaled up before dividing so that the fraction survives. Division by
        // zero gives INT64_MAX, whose low 32 bits are all set, so the script receives -1.
        const int64 quotient = b == 0 ? INT64_MAX : (a * kFixedOne) / b;
        out = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(quotient)));
        return true;
    }
    case FN_FIXED_SQRT: {
        const int32 a = PopScriptValue(stack);
        // A negative input gives 0 and does not reach the square root.
        out = a < 0 ? 0 : static_cast<int32>(FixedSqrt32(a));
        return true;
    }
    case FN_ABS: {
        const int32 a = PopScriptValue(stack);
        // Negating as unsigned avoids signed overflow. INT32_MIN has no positive counterpart in 32
        // bits and comes back unchanged.
        out = a < 0 ? static_cast<int32>(0u - static_cast<uint32>(a)) : a;
        return true;
    }
    case FN_RANDOM: {
        const int32 max = PopScriptValue(stack);
        // A maximum of zero or less returns before AIRandom is called, so it takes no draw from
        // the shared table.
        if (max <= 0) {
            out = 0;
            return true;
        }
        // Every engine draws from the game's table, the effect engine too,
        // so that effect scripts stay in step between participants.
        if (GameOf(module))
            out = KINative::AIRandom(module, max);
        return true;
    }
    // Sums octaves of noise, each with half the weight and twice the frequency of the one before:
    // three octaves weigh 1, 1/2 and 1/4. Zero or fewer octaves give 0. The arguments are popped
    // in reverse, so the octave count comes first and x last.
    case FN_NOISE: {
        const int32 octaves = PopScriptValue(stack);
        int64 z = PopScriptValue(stack);
        int64 y = PopScriptValue(stack);
        int64 x = PopScriptValue(stack);
        int64 amplitude = kFixedOne;
        int64 sum = 0;
        for (int32 pass = 0; pass < octaves; ++pass) {
            sum += (PerlinNoiseFixed(z, y, x) * amplitude) >> 12;
            amplitude /= 2;
            x *= 2;
            y *= 2;
            z *= 2;
        }
        out = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(sum)));
        return true;
    }
    default: return false;
    }
}

// Takes the API from the module's engine. Without a module or an engine the API is null, and only
// groups served by object properties can still answer.
bool CKIAPI::Dispatch(CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall, CScriptStack& stack)
{
    CKIModuleEngine* engine = module ? module->GetEngine() : nullptr;
    return Dispatch(engine ? engine->GetAPI() : nullptr, module, functionId, argumentCount, objectCall, stack);
}

// On every path the arguments, and the HID of an object call, are taken off and exactly one value
// is pushed, so a script can always pop a result. The return value tells whether a handler
// accepted the call.
bool CKIAPI::Dispatch(CKIAPI* api, CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall,
                      CScriptStack& stack)
{
    const int32 pushed = argumentCount + (objectCall ? 1 : 0);
    int32 parameters = argumentCount;
    // The count check needs the interface description of the module's
    // directory; a call from outside a script (no directory) is taken as made.
    if (module && module->GetControlEngine()) {
        // The low 20 bits of the id, without the group, are the key under which the module's
        // globals hold the expected parameter count. A mismatch pushes 0, while the later failures
        // push -1.
        parameters = module->GetGlobal(functionId & 0xFFFFF, false);
        if (parameters != argumentCount) {
            DropValues(stack, pushed);
            stack.push_back(0);
            return false;
        }
    }
    int32 result = -1;
    const int32 group = GetFunctionGroup(functionId);
    if (group < 0 || group >= kGroupCount) {
        DropValues(stack, pushed);
        stack.push_back(result);
        return false;
    }
    CKIAPIImplementation* implementation = api ? api->m_Implementations[group] : nullptr;
    if (implementation) {
        // After success the handler has popped its arguments, which leaves the HID of an object
        // call on top. With 500, 7 on the stack and one argument, the handler takes 7, then 500 is
        // dropped and the result pushed.
        if (implementation->CallFunction(module, functionId, stack, parameters, &result)) {
            if (objectCall && !stack.empty())
                stack.pop_back();
            stack.push_back(result);
            return true;
        }
        DropValues(stack, pushed);
        stack.push_back(result);
        return false;
    }
    const int32 type = GetPropertyTypeForGroup(group);
    // Filters out groups without a property (-1) and property types below the game's own range,
    // before any object is looked up.
    if (type < PROPERTYTYPE_ENGINE_COUNT) {
        DropValues(stack, pushed);
        stack.push_back(result);
        return false;
    }
    // A plain call works on the module's own object; an object call replaces this HID with the one
    // from the stack.
    int32 hid = module ? module->m_HID : -1;
    if (objectCall) {
        // The HID lies below the arguments; it leaves the stack at once.
        const size_t below = stack.size() >= static_cast<size_t>(argumentCount) + 1
                                 ? stack.size() - static_cast<size_t>(argumentCount) - 1
                                 : stack.size();
        if (below < stack.size()) {
            hid = stack[below];
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(below));
        } else {
            hid = 0;
        }
    }
    CHandle* object = GetHandleByHID(hid);
    if (!object) {
        DropValues(stack, argumentCount);
        stack.push_back(result);
        return false;
    }
    CObjectProperty* property = object->GetProperty(type);
    // Farm and factory share the production interface.
    if (!property && type == PROPERTYTYPE_FARM)
        property = object->GetProperty(PROPERTYTYPE_FACTORY);
    // The cast gives null both for a missing property and for one that is not a game property, so
    // either case ends in the common failure path.
    auto* gameProperty = dynamic_cast<CGameObjectProperty*>(property);
    if (gameProperty && gameProperty->CallFunction(module, functionId, stack, parameters, &result)) {
        stack.push_back(result);
        return true;
    }
    DropValues(stack, argumentCount);
    stack.push_back(result);
    return false;
}
