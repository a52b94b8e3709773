#pragma once
// The gate entries of an engine island record: the island's native slots
// name the building made for each slot and the gate made beside it, so a
// slot whose building is the object names that object's gate.

#include "Components2/GOP/IslandRecord.h"
#include "platform/PlatformTypes.h"

// The HID of the gate whose owner is the object (the last matching entry), 0 when none.
inline int32 FindIslandGateOf(const CIslandRecord& island, int32 ownerHID)
{
    int32 gate = 0;
    if (ownerHID == 0 || ownerHID == -1)
        return gate;
    for (const CNativeSlot& slot : island.NativeSlots)
        if (slot.m_BuildingID == ownerHID && slot.m_GateID != 0)
            gate = slot.m_GateID;
    return gate;
}
