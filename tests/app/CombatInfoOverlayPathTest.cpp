// The combat information overlay through the program's own path on the
// bundled combat island: an enemy barracks ordered to attack the local player's tower
// by an object command on the lock-step path; with the tower selected, the
// frames of the program's loop tint the barracks red, give it a red arrow to
// the tower whose render object reaches the layer's object table (drawn by
// the main control's render step), and show the damaged tower's health bar;
// after the selection is cleared the tint and the arrow go.

#include "AppTestSupport.h"
#include "CombatPathSupport.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/CombatInfoOverlay.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "platform/Clock.h"
#include "tests/Game/Island/GameFolderEdit.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

CPropertyMilitaryObject* MilitaryOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

const CPropertyInfoLayer* LayerOf(const CHandle* object)
{
    return object ? dynamic_cast<const CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
}

int32 RunOverlayOfAnAttack(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    // The bundled towers carry no info layer; this copy's do, so that the
    // tower's health bar can be seen.
    CGameFolderEdit edit;
    if (!edit.InsertBefore(CGameFolderEdit::kTemplates, "<Name>MilitaryBuilding</Name>", "</Properties>",
                           "<InfoLayer></InfoLayer>\n"))
        return 2;
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CProgramFrames run(app, clock);
    if (!run.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 4;
    // The world is read and changed here only while the game job stands still.
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CCombatInfoOverlay* overlay = engine ? engine->GetCombatInfoOverlay() : nullptr;
    if (!world || !overlay || !layer)
        return 5;
    QuorTest::STowerAndBarracks placed;
    if (const int32 failed = QuorTest::FindTowerAndEnemyBarracks(*engine, *world, placed); failed != 0)
        return failed;
    CHandle* tower = placed.Tower;
    CHandle* barracks = placed.Barracks;
    if (!MilitaryOf(tower) || !MilitaryOf(barracks) || !LayerOf(tower))
        return 8;
    if (!overlay->IsRegistered(tower->m_ID) || !overlay->IsRegistered(barracks->m_ID))
        return 9;
    const int32 towerHID = tower->m_ID;
    const int32 barracksHID = barracks->m_ID;
    world->Select(tower, false, false);
    if (overlay->GetSelectedObject() != towerHID)
        return 10;
    // The attack goes out as an object command and is carried out at a later tick.
    g_MainControl->PostGameCommand({OBJECTCMD_ATTACK, 2, barracksHID, towerHID});
    if (!MilitaryOf(tower)->m_MarchingAttackers.empty())
        return 11;
    int32 renderId = -1;
    const bool shown = run.Until(100, [&] {
        holdGame();
        renderId = overlay->GetArrowRenderId(ConnectionArrow::KIND_RED, barracksHID);
        return renderId != -1 && layer->GetObjectOfKind(renderId, 0) != nullptr;
    });
    holdGame();
    std::fprintf(stderr, "marching attackers %zu, attackers %zu, arrow render id %d\n",
                 MilitaryOf(tower)->m_MarchingAttackers.size(), MilitaryOf(tower)->m_Attackers.size(), renderId);
    if (!shown)
        return 12;
    if (overlay->GetArrowTarget(ConnectionArrow::KIND_RED, barracksHID) != towerHID)
        return 13;
    if (overlay->GetTinted().count(barracksHID) == 0)
        return 14;
    const auto* mesh = dynamic_cast<const CPropertyMesh*>(barracks->GetProperty(PROPERTYTYPE_MESH));
    const float* tint = mesh ? mesh->GetColour() : nullptr;
    if (!tint || tint[0] != 1.0f || tint[1] != 0.5f || tint[2] != 0.5f)
        return 15;
    // The attack damages the tower, whose health bar then shows.
    const bool damaged = run.Until(600, [&] {
        holdGame();
        return tower->GetHitpoints() < tower->GetMaxHitpoints();
    });
    holdGame();
    std::fprintf(stderr, "tower %d of %d hitpoints\n", tower->GetHitpoints(), tower->GetMaxHitpoints());
    if (!damaged || !LayerOf(tower)->GetShowHealthbar())
        return 16;
    // The selection cleared: the next update takes the tint and the arrow back.
    world->ClearSelection(false);
    run.Run(3);
    holdGame();
    if (!overlay->GetTinted().empty() || overlay->GetArrowCount(ConnectionArrow::KIND_RED) != 0)
        return 17;
    if (overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED) != 1)
        return 18;
    return 0;
}

class CombatInfoOverlayPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(CombatInfoOverlayPathTest, AnEnemyAttackingTheSelectedTowerIsTintedRedWithARedArrowOnTheLayer)
{
    ExpectLevelRunEndsWell(RunOverlayOfAnAttack, 120, "data/maps/CombatIsle.www");
}
