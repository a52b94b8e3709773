#pragma once
// The gate entries of an engine island record: which object is the gate of
// a third party object on the island.

#include "Components2/GOP/IslandRecord.h"
#include "platform/PlatformTypes.h"

// The HID of the gate whose owner is the object (the last matching entry), 0 when none.
// TODO: least form: the island record's gate entries come with the world
// loading of the third parties' gates; no record holds one yet, so no gate is
// found.
inline int32 FindIslandGateOf(const CIslandRecord& /*island*/, int32 /*ownerHID*/) { return 0; }
