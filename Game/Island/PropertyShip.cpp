#include "Game/Island/PropertyShip.h"

void CPropertyShip::SetTradeRoute(const int32* record)
{
    if (!record || record[1] < 0)
        return;
    m_AssignedRoute.assign(record, record + 2 + record[1]);
}
