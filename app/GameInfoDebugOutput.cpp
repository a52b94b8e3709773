#include "app/GameInfoDebugOutput.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "al/ALImplementation.h"
#include "gui/text/FontContainer.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"

#include <cstdio>

CGameInfoDebugOutput::CGameInfoDebugOutput() { OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, -1); }

const std::vector<const char*>& CGameInfoDebugOutput::GetChannelNames()
{
    static const std::vector<const char*> s_Names = {
        "common",  "feedback", "quest",    "diplomacy", "ai",        "sound1",      "sound2",
        "3dengine", "constants", "network", "sync",     "shipai",    "guidcount",   "kiengine",
        "playerinfos", "economy", "gui",    "objectmanager", "trigger"};
    return s_Names;
}

void CGameInfoDebugOutput::SetChannel(const CZQString& channel, int32 mode)
{
    m_Channel = channel;
    m_Mode = mode;
    if (!CSoundManager::HasInstance())
        return;
    int32 statistics = 0;
    if (mode != 0 && channel == "sound1")
        statistics = 1;
    else if (mode != 0 && channel == "sound2")
        statistics = 2;
    CSoundManager::GetInstance()->SetStatisticsMode(statistics);
}

void CGameInfoDebugOutput::Collect(const SSources& sources)
{
    m_Lines.clear();
    // The sources that write wide-capable texts.
    std::vector<CZQString> texts;
    // The names are compared exactly; a source that does not exist adds nothing.
    if (m_Channel == "shipai") {
        AIFleet::CollectDebugText(m_Lines);
    } else if (m_Channel == "kiengine") {
        if (CKIControlEngine* ai = sources.m_Engine ? sources.m_Engine->GetKIControlEngine() : nullptr)
            ai->GetDebugInfo(m_Lines);
    } else if (m_Channel == "sound1" || m_Channel == "sound2") {
        if (CSoundManager::HasInstance())
            CSoundManager::GetInstance()->GetStatistics(texts);
    } else if (m_Channel == "trigger") {
        if (sources.m_Triggers)
            sources.m_Triggers->DumpStateLines(texts);
    } else if (m_Channel == "playerinfos") {
        if (sources.m_Engine)
            for (int32 id = 0; id < CPlayer::kPlayerCount; ++id)
                if (const CPlayer* player = sources.m_Engine->GetPlayer(id))
                    player->WriteDebugInfo(texts);
    } else if (m_Channel == "diplomacy") {
        // The page lists every party towards the local player; any party's
        // diplomacy writes it.
        if (sources.m_Engine)
            for (int32 id = 0; id < CPlayer::kPlayerCount; ++id) {
                const CPlayer* player = sources.m_Engine->GetPlayer(id);
                const CThirdPartyData* data = player ? player->GetThirdPartyData() : nullptr;
                if (CThirdPartyDiplomacy* diplomacy = data ? data->GetDiplomacy() : nullptr) {
                    diplomacy->WriteDebugInfo(texts);
                    break;
                }
            }
    } else if (m_Channel == "3dengine" || m_Channel == "constants") {
        // The render side's report asked for in an earlier frame; the next is asked for now.
        if (sources.m_Layer)
            sources.m_Layer->TakeReplyTexts(texts, m_Channel == "3dengine" ? 1 : 2);
    } else if (m_Channel == "economy") {
        if (sources.m_Engine)
            CollectEconomy(*sources.m_Engine);
    }
    for (const CZQString& text : texts)
        m_Lines.emplace_back(text.GetString());
    // TODO: the other channels' sources (the object manager's general state
    // and pools, the feedback and quest states, the local AI
    // engine, the network engine, the sync trace, the GUID counts and the GUI
    // state) keep no debug lines of their own: searched their owners' rules
    // for "debug lines" and "WriteDebugInfo"; only the players', the
    // warehouse's, the island's economy report, the third parties' diplomacy
    // and the layer's render report have them.
}

void CGameInfoDebugOutput::CollectEconomy(CGameEngine& engine)
{
    CWorldManager* world = engine.GetWorldManager();
    if (!world)
        return;
    // The island in view: the first selected object's, else the local
    // player's current one; the level filter is the selected residence's.
    const CHandle* selected = dynamic_cast<const CHandle*>(world->GetFirstSelected());
    CIsland* island = selected ? selected->GetGameIsland() : world->GetIsland(engine.m_CurrentIslandID);
    if (!island)
        return;
    const auto* residence =
        selected ? dynamic_cast<const CPropertyResidenceBuilding*>(selected->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                 : nullptr;
    const int32 local = engine.m_CurPlayerID;
    island->WriteEconomyDebugInfo(local, residence ? residence->GetLevel() : -1, m_Lines);
    const CHandle* warehouse = GetHandleByHID(island->GetWarehouseHID(local), world);
    if (const CWarehouse* city = warehouse ? warehouse->GetCity() : nullptr)
        city->DumpDebugInfo(m_Lines);
}

void CGameInfoDebugOutput::Draw(const SSources& sources)
{
    CALScreenText* screen = sources.m_Layer ? &sources.m_Layer->GetScreenText() : nullptr;
    if (sources.m_Font) {
        const CFontSettings& font = sources.m_Font->GetSettings();
        const std::string face = Platform::Utf16ToUtf8(font.m_FaceName);
        m_Text.SetScreenText(screen, face.c_str(), font.m_Height, font.m_Weight);
    } else {
        m_Text.SetScreenText(screen, "", CALTextRenderer::kDefaultTextHeight, 0);
    }
    // The channel's name, then each line one text height lower.
    int32 y = kPageTop;
    m_Text.DrawText(kPageLeft, y, m_Channel.GetString());
    for (const std::string& line : m_Lines) {
        y += m_Text.GetTextHeight();
        m_Text.DrawText(kPageLeft, y, line.c_str());
    }
}

void CGameInfoDebugOutput::Send(uint32 now)
{
    if (m_LastSend != 0 && now - m_LastSend < kSendInterval)
        return;
    m_LastSend = now;
    for (size_t index = 0; index < m_Lines.size(); ++index) {
        std::string text = std::string(m_Channel.GetString()) + ":" + std::to_string(index) + ":" + m_Lines[index];
        BroadcastText(kMsgLine, text.c_str());
    }
}

void CGameInfoDebugOutput::Update(const SSources& sources)
{
    m_Text.BeginFrame();
    if (m_Mode != 0)
        Collect(sources);
    else
        m_Lines.clear();
    if ((m_Mode & kModeShow) != 0)
        Draw(sources);
    if ((m_Mode & kModeSend) != 0)
        Send(sources.m_Now);
    // The fleets' debug view and its legend while it is on.
    if (!AIFleet::IsDebugDisplayOn())
        return;
    for (int32 player = 0; player < AIFleet::kPlayerSlots; ++player)
        if (const CAIComputer* computer = AIFleet::ComputerOf(player)) {
            computer->m_ShipGroupManager.DrawDebug();
            computer->m_ShipTaskManager.DrawDebug();
        }
    CAIShipGroupManager::DrawDebugLegend(sources.m_Layer);
}

void CGameInfoDebugOutput::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    switch (BeginRead(message)) {
    case kMsgListChannels:
        for (const char* name : GetChannelNames())
            SendTextToClient(clientId, kMsgListChannels, name);
        break;
    case kMsgSelectChannel:
        SetChannel(ReadString(message), m_Mode);
        break;
    case kMsgSetMode: {
        const CZQString channel = m_Channel;
        SetChannel(channel, ReadInt(message));
        break;
    }
    default:
        break;
    }
}
