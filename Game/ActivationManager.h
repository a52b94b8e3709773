#pragma once
// What the local player's user interface has unlocked so far.

#include "platform/PlatformTypes.h"

// TODO: least form for the player: the building lists, unlock rules, the
// world command and the savegame form come with the activation manager;
// only the two flags the player sets and the maintenance types are here.
class CActivationManager
{
public:
    // The local player owns an object of a maintenance type (0 building,
    // 1 military, 2 ship); once set a flag stays set.
    void SetMaintenanceTypeSeen(int32 type)
    {
        if (type >= 0 && type < kMaintenanceTypeCount)
            m_MaintenanceTypeSeen[type] = true;
    }
    bool IsMaintenanceTypeSeen(int32 type) const
    {
        return type >= 0 && type < kMaintenanceTypeCount && m_MaintenanceTypeSeen[type];
    }

    static constexpr int32 kMaintenanceTypeCount = 3;
    bool m_isHonourEarned = false;
    bool m_Changed = false;
    bool m_MaintenanceTypeSeen[kMaintenanceTypeCount] = {};
};
