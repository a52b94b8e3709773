#include "Game/TradeFeedback.h"

void ShowTradeFeedback(const std::map<int32, STradeFeedbackLine>& /*perWare*/, int32 /*warehouseHID*/,
                       CHandle* /*ship*/)
{
}
