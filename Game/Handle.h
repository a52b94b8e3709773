#pragma once
// The game object: every building, ship and unit of the game is a CHandle,
// an engine object that the game pool manager pools apart from the engine's.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

// TODO: the game object's rules (commands, owner changes, availability,
// matching, serialisation) are not built; only what the pools and the
// object manager call is here.
class CHandle : public CBaseObject {
public:
    CHandle() = default;
    ~CHandle() override = default;

    bool IsEngineObject() const override { return false; }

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
};
