#pragma once
// The floating lines that show a trade at a warehouse: the wares with their
// icons and amounts and the money. Display only: nothing of the simulation
// reads it, and it tolerates a missing GUI.

#include "platform/PlatformTypes.h"

#include <map>

class CHandle;

// What one trade moved: tons or pieces (positive bought into the cargo,
// negative sold), and the money and honour that went with them.
struct STradeFeedbackLine {
    int32 m_amount = 0;
    int32 m_money = 0;
    int32 m_honour = 0;

    bool operator==(const STradeFeedbackLine&) const = default;
};

// For the local player as the warehouse's or the ship's owner: the lines
// "%s[AUTOSIZE_ICONGUID %d] %d[CR]" of the in-game message frame, the
// warehouse owner's at the warehouse and the ship owner's at the ship.
void ShowTradeFeedback(const std::map<int32, STradeFeedbackLine>& perWare, int32 warehouseHID, CHandle* ship);
