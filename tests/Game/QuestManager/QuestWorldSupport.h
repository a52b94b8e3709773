#pragma once
// A world whose own quest file files test quests into the admiral's quest
// group, with player 0 as the local human and the admiral (profile 30002)
// in slot 1 holding his quest pool.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"

#include <fstream>
#include <string>

namespace QuestTest
{

constexpr int32 kAdmiralSlot = 1;

// The quest assets go beside the world as its "<name>_Quests.xml"; false
// when the world's definitions do not load.
inline bool StartAdmiralQuestWorld(CGameEngine& engine, const std::string& worldName, const std::string& assets)
{
    std::ofstream("data/maps/" + worldName + "_Quests.xml", std::ios::binary)
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" << assets
        << "</Assets></Group></Groups></AssetList>";
    CQuestManager* quests = engine.GetWorldManager()->GetQuestManager();
    const std::string world = "data/maps/" + worldName + ".www";
    if (!quests->LoadWorldDefinitions(std::u16string(world.begin(), world.end()).c_str()))
        return false;
    CPlayer* human = engine.GetPlayer(0);
    human->SetType(PLAYERTYPE_HUMAN);
    human->SetActive(true);
    engine.m_CurPlayerID = 0;
    CPlayer* admiral = engine.GetPlayer(kAdmiralSlot);
    admiral->SetType(PLAYERTYPE_COMPUTER);
    admiral->SetProfile(30002);
    admiral->SetActive(true);
    quests->PrepareDefinitions();
    quests->CreatePools();
    quests->GetQuestPoolList().RefreshQuestFlags();
    return true;
}

} // namespace QuestTest
