/*
 * Copies each ware's amount, money and honour into the message frame's own entry type and hands
 * over the whole set in one call. If the world, engine, frame or ship is missing, it returns
 * before building anything.
 */
#include "Game/TradeFeedback.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"

void ShowTradeFeedback(const std::map<int32, STradeFeedbackLine>& perWare, int32 warehouseHID, CHandle* ship)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;
    if (!frame || !ship)
        return;
    // The frame shows each side only what the local player gave or got.
    std::map<int32, CIngameMessageFrame::STradeEntry> entries;
    for (const auto& [ware, line] : perWare)
        entries[ware] = {line.m_amount, line.m_money, line.m_honour};
    frame->AddTradeMessage(entries, warehouseHID, ship);
}
