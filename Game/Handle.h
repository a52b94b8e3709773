#pragma once
// The game object: every building, ship and unit of the game is a CHandle,
// an engine object that the game pool manager pools apart from the engine's.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "engine/base/ZQString.h"

#include <functional>

// TODO: the game object's rules (commands, owner changes, availability,
// matching, serialisation) are not built; only what the pools, the object
// manager, the timed events and the default names call is here.
class CHandle : public CBaseObject {
public:
    // Values of m_Status: hidden and removal-pending objects are not active.
    enum EStatus : int32 { STATUS_NORMAL = 1, STATUS_HIDDEN = 3, STATUS_REMOVAL_PENDING = 4 };
    // Kinds of the timed object events (event type 253).
    enum ETimedEvent : int32 { TIMEDEVENT_REQUEST_REMOVAL = 4, TIMEDEVENT_MESH = 9 };
    // Finds the text of a text GUID; false when no text has it.
    using TextLookup = std::function<bool(uint32 guid, CZQStringW& text)>;

    CHandle() = default;
    ~CHandle() override = default;

    bool IsEngineObject() const override { return false; }

    // A timed object event came due; args are the event's words after the
    // HID, its kind first. False when the kind was not handled.
    bool OnTimedEvent(const int32* args, int32 count);

    // The next default name of the object's name pool (its "NamePool"): the
    // text of first + counter mod (last - first + 1) of the pool's text GUID
    // range, the world manager's counter of the pool rising per attempt; for
    // the pools 1 to 5 a name the owner's ships bear is renumbered. Empty
    // after 1000 attempts without a known text. The object keeps its name.
    static void AssignDefaultName(CHandle* object, CZQStringW& name);
    // The same with the texts looked up through the given function.
    static void AssignDefaultName(CHandle* object, CZQStringW& name, const TextLookup& findText);

    // Also remembers which group made each property type.
    CObjectProperty* CreateProperty(int32 groupId) override
    {
        CGOPManager* manager = CGOPManager::GetInstance();
        CObjectProperty* property =
            manager && manager->GetPoolManager() ? manager->GetPoolManager()->CreatePropertyForGroup(groupId) : nullptr;
        if (property) {
            const int32 typeId = property->GetTypeID();
            if (typeId >= 0 && typeId < PROPERTYTYPE_SLOT_COUNT)
                PropertyGroupOfType()[typeId] = groupId;
        }
        return property;
    }

    // The group id that last made a property of each type (-1 none).
    static int32* PropertyGroupOfType()
    {
        static int32 s_Table[PROPERTYTYPE_SLOT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        return s_Table;
    }

    // 1 normal, 3 hidden (inside a building, in a harbour), 4 removal pending.
    int32 m_Status = STATUS_NORMAL;
    CZQStringW m_HandleName;
};
