#include "app/GameInfoDebugOutput.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"

void CGameInfoDebugOutput::UpdateShipAI(CALImplementation* layer)
{
    m_Lines.clear();
    m_Text.BeginFrame();
    if (!AIFleet::IsDebugDisplayOn())
        return;
    AIFleet::CollectDebugText(m_Lines);
    int32 y = kPageTop;
    m_Text.DrawText(kPageLeft, y, "shipai");
    for (const std::string& line : m_Lines) {
        y += m_Text.GetTextHeight();
        m_Text.DrawText(kPageLeft, y, line.c_str());
    }
    for (int32 player = 0; player < AIFleet::kPlayerSlots; ++player)
        if (const CAIComputer* computer = AIFleet::ComputerOf(player)) {
            computer->m_ShipGroupManager.DrawDebug();
            computer->m_ShipTaskManager.DrawDebug();
        }
    CAIShipGroupManager::DrawDebugLegend(layer);
}
