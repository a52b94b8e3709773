/*
 * Carries out the console commands of the game node by calling the engine, its tool bar and
 * camera, the current player or the world manager. The constructor ties each command name to an
 * id; after the base has parsed a line, Dispatch picks the case by that id and fetches the
 * arguments by index. Turning a placed house goes out as a command record through
 * PostConsoleObjectCommand, while pause and talents act at once and therefore depend on
 * AllowsDirectStateChanges. Many replies are fixed texts, so an "ok" does not prove that anything
 * changed.
 */
#include "app/DispatcherGameEngine.h"

#include "Game/CombatInfoOverlay.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "Components2/GOP/BaseObject.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/SelectionGroupManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/IngameMenus.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"

namespace
{
// Player ids whose third party data the subtitles switch reloads.
constexpr int32 kSubtitlePlayers = 30;
} // namespace

// AddParameter describes the command registered last, so its calls must directly follow their
// RegisterCommand, in the order in which the arguments are typed. The count given to
// RegisterCommand equals the number of those calls: executetalent announces 2 and gets GUID as
// index 0 and target as index 1, the indices Dispatch reads.
CDispatcherGameEngine::CDispatcherGameEngine(const char* name, CGameEngine* gameEngine)
    : CDispatcher(name), m_GameEngine(gameEngine)
{
    RegisterCommand("togglepause", CMD_TOGGLEPAUSE, 0);
    RegisterCommand("ToggleSubtitles", CMD_TOGGLESUBTITLES, 0);
    RegisterCommand("ShowBuildMenu", CMD_SHOWBUILDMENU, 0);
    RegisterCommand("ShowStrategyMap", CMD_SHOWSTRATEGYMAP, 0);
    RegisterCommand("ShowDiplomacyMenu", CMD_SHOWDIPLOMACYMENU, 1);
    AddParameter(PARAM_INT, "keinAhnung");
    RegisterCommand("ShowResearchMenu", CMD_SHOWRESEARCHMENU, 0);
    RegisterCommand("ShowLog", CMD_SHOWLOG, 0);
    RegisterCommand("ResetMenus", CMD_RESETMENUS, 0);
    RegisterCommand("StartRelocationMode", CMD_STARTRELOCATIONMODE, 0);
    RegisterCommand("TogglePostcardView", CMD_TOGGLEPOSTCARDVIEW, 0);
    RegisterCommand("camToNorth", CMD_CAMTONORTH, 0);
    RegisterCommand("setcam", CMD_SETCAM, 1);
    AddParameter(PARAM_STRING, "CamTag (z.B. near, normal, far, postcard)");
    RegisterCommand("Rotate", CMD_ROTATE, 1);
    AddParameter(PARAM_INT, "rotation");
    RegisterCommand("ChangeVariation", CMD_CHANGEVARIATION, 0);
    RegisterCommand("StartRemoveMode", CMD_STARTREMOVEMODE, 0);
    RegisterCommand("StartStreetMode", CMD_STARTSTREETMODE, 0);
    RegisterCommand("StartPipetteMode", CMD_STARTPIPETTEMODE, 0);
    RegisterCommand("ToggleMilitaryInfoMode", CMD_TOGGLEMILITARYINFOMODE, 0);
    RegisterCommand("storegroup", CMD_STOREGROUP, 1);
    AddParameter(PARAM_INT, "groupid");
    RegisterCommand("selectgroup", CMD_SELECTGROUP, 1);
    AddParameter(PARAM_INT, "groupid");
    RegisterCommand("addtogroup", CMD_ADDTOGROUP, 1);
    AddParameter(PARAM_INT, "groupid");
    RegisterCommand("togglefeedbackdebug", CMD_TOGGLEFEEDBACKDEBUG, 0);
    RegisterCommand("executetalent", CMD_EXECUTETALENT, 2);
    AddParameter(PARAM_INT, "GUID");
    AddParameter(PARAM_INT, "target");
    RegisterCommand("upgradealltalents", CMD_UPGRADEALLTALENTS, 0);
    RegisterCommand("camseqsendcamerakey", CMD_SENDCAMERAKEY, 0);
    RegisterCommand("camseqsendtargetkey", CMD_SENDTARGETKEY, 0);
    RegisterCommand("camseqsendvariablekey", CMD_SENDVARIABLEKEY, 0);
    RegisterCommand("camseqstep", CMD_CAMSEQSTEP, 0);
    RegisterCommand("camseqstepback", CMD_CAMSEQSTEPBACK, 0);
    RegisterCommand("camseqjumptopreset", CMD_JUMPTOCAMPRESET, 1);
    AddParameter(PARAM_STRING, "CamTag (z.B. near, normal, far, postcard)");
    RegisterCommand("togglecheat", CMD_TOGGLECHEAT, 0);
}

// The getters leave their output untouched when they fail, so each local that receives an argument
// has a usable starting value. An id without a case ends in the error text at the bottom.
CZQString CDispatcherGameEngine::Dispatch(int32 commandId)
{
    switch (commandId) {
    case CMD_TOGGLEPAUSE:
        // The pause reaches the simulation directly; a network game would
        // part its participants.
        if (m_GameEngine && m_GameEngine->AllowsDirectStateChanges())
            m_GameEngine->TogglePause();
        return CZQString();
    case CMD_RESETMENUS:
        return CZQString("ok");
    case CMD_TOGGLECHEAT:
        // The reply is the same whether the flag went on, went off or there was no world manager
        // to hold it.
        if (m_GameEngine && m_GameEngine->GetWorldManager())
            m_GameEngine->GetWorldManager()->m_ConsoleCheat = !m_GameEngine->GetWorldManager()->m_ConsoleCheat;
        return CZQString("Cheater!");
    case CMD_SETCAM: {
        // The tag names one of the layer's camera presets; "ok" whether or
        // not one has it.
        CZQString tag;
        GetStringParam(0, tag);
        if (m_GameEngine)
            m_GameEngine->SetCameraPreset(tag);
        return CZQString("ok");
    }
    // All six ids need the camera control, which is reached through the main control link. If the
    // engine, the link or the camera is missing, the answer is the same "OK" as after a successful
    // call.
    case CMD_SENDCAMERAKEY:
    case CMD_SENDTARGETKEY:
    case CMD_SENDVARIABLEKEY:
    case CMD_CAMSEQSTEP:
    case CMD_CAMSEQSTEPBACK:
    case CMD_JUMPTOCAMPRESET: {
        IMainControlLink* link = m_GameEngine ? m_GameEngine->GetMainControlLink() : nullptr;
        CCameraControl* camera = link ? link->GetCameraControl() : nullptr;
        if (camera == nullptr)
            return CZQString("OK");
        if (commandId == CMD_CAMSEQSTEP) {
            camera->StepTime(1000);
        } else if (commandId == CMD_CAMSEQSTEPBACK) {
            camera->StepTimeBack(1000);
        } else if (commandId == CMD_JUMPTOCAMPRESET) {
            CZQString tag;
            GetStringParam(0, tag);
            camera->JumpToCameraPreset(tag.GetString());
        } else {
            // The key kind is the distance from the first id: 304 gives 0, 305 gives 1 and 306
            // gives 2. The three key ids must therefore stay consecutive and in this order.
            camera->SendDefaultKey(commandId - CMD_SENDCAMERAKEY);
        }
        return CZQString("OK");
    }
    case CMD_TOGGLEFEEDBACKDEBUG:
        // Only the display: the overlay reads the grids and changes nothing.
        if (CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr)
            world->SetFeedbackDebug(!world->IsFeedbackDebug());
        return CZQString();
    case CMD_EXECUTETALENT:
    case CMD_UPGRADEALLTALENTS: {
        // Both change the game directly, outside the commands every
        // participant runs: only while one human slot plays.
        CPlayer* player = m_GameEngine ? m_GameEngine->GetCurrentPlayer() : nullptr;
        // A player can only have come from the engine, so testing it first also covers the engine
        // pointer used in the second half of the condition.
        if (!player || !m_GameEngine->AllowsDirectStateChanges())
            return CZQString("Error");
        // Upgrading everything takes no arguments, so it is finished before any parameter is read.
        if (commandId == CMD_UPGRADEALLTALENTS) {
            player->m_TalentManager.UpgradeAll();
            return CZQString("OK");
        }
        int32 guid = 0;
        int32 target = 0;
        // Both arguments are fetched before the lookup, so target is filled by the time Execute
        // uses it. A missing argument and an unknown GUID both leave talent null and end in
        // "Error".
        CTalent* talent = GetIntParam(0, guid) && GetIntParam(1, target)
                              ? player->m_TalentManager.FindTalentByGUID(guid)
                              : nullptr;
        if (!talent)
            return CZQString("Error");
        talent->Execute(target);
        return CZQString("OK");
    }
    case CMD_TOGGLESUBTITLES:
        return ToggleSubtitles();
    case CMD_SHOWBUILDMENU:
        if (m_GameEngine)
            m_GameEngine->ToggleBuildMenu(true);
        return CZQString("ok");
    case CMD_SHOWSTRATEGYMAP:
        IngameMenus::ToggleIngameMenu(m_GameEngine, "STRATEGYMAP");
        return CZQString("ok");
    case CMD_SHOWDIPLOMACYMENU: {
        // The argument only passes the parameter check.
        CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr;
        // The window's state has to be read before the toggle, which changes it. The tribute
        // panels are closed only when the menu was open beforehand, that is, when this call is the
        // one closing it.
        const bool wasShown = toolBar && toolBar->IsWindowShown("DIPLOMACYMENU");
        IngameMenus::ToggleIngameMenu(m_GameEngine, "DIPLOMACYMENU");
        if (wasShown)
            IngameMenus::CloseDiplomacyTributePanels(m_GameEngine);
        return CZQString("ok");
    }
    case CMD_SHOWRESEARCHMENU:
        IngameMenus::ToggleIngameMenu(m_GameEngine, "CULTURE_MENU");
        return CZQString("ok");
    case CMD_SHOWLOG:
        IngameMenus::ToggleIngameMenu(m_GameEngine, "QUESTMENU");
        return CZQString("ok");
    case CMD_STARTRELOCATIONMODE:
        IngameMenus::StartArmyRelocation(m_GameEngine, nullptr);
        return CZQString("ok");
    case CMD_TOGGLEPOSTCARDVIEW:
        // While the end game screen is up the view stays as it is, though the reply is still "Ok".
        if (m_GameEngine && !m_GameEngine->IsEndGameScreenShown())
            m_GameEngine->TogglePostcardView(0);
        return CZQString("Ok");
    case CMD_CAMTONORTH:
        if (m_GameEngine)
            m_GameEngine->RequestCameraNorth();
        return CZQString("ok");
    case CMD_ROTATE: {
        int32 rotation = 0;
        GetIntParam(0, rotation);
        // A selected house of the local player takes precedence over a building still being
        // placed. For the house only the sign counts: 5 is posted as 1, while -5 and 0 are posted
        // as 2.
        if (const int32 house = SelectedOwnHouse()) {
            PostConsoleObjectCommand(m_GameEngine, {OBJECTCMD_ROTATE, 2, house, rotation > 0 ? 1 : 2});
        } else if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr) {
            // During placement the typed number is handed on unchanged instead of being reduced to
            // 1 or 2. With neither window shown nothing turns.
            if (toolBar->GetSetBuildingWnd()->IsShown() || toolBar->GetSetStreetWnd()->IsShown())
                toolBar->GetSetBuildingWnd()->Rotate(rotation);
        }
        return CZQString("ok");
    }
    case CMD_CHANGEVARIATION:
        if (const int32 house = SelectedOwnHouse()) {
            // The same record type as for Rotate, told apart by its last value: 0 stands for the
            // variation, 1 and 2 for the directions of rotation.
            PostConsoleObjectCommand(m_GameEngine, {OBJECTCMD_ROTATE, 2, house, 0});
        } else if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr) {
            toolBar->GetSetBuildingWnd()->NextVariation();
        }
        return CZQString("ok");
    case CMD_STARTREMOVEMODE:
        if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr) {
            toolBar->CloseOpenPanels();
            toolBar->GetSetBuildingWnd()->StartDemolition();
        }
        return CZQString("ok");
    case CMD_STARTSTREETMODE:
        if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr) {
            toolBar->CloseOpenPanels();
            toolBar->GetSetStreetWnd()->Start(10, nullptr);
        }
        return CZQString("ok");
    case CMD_STARTPIPETTEMODE:
        // The pipette belongs to a single shared helper rather than to the engine, so no pointer
        // is tested here.
        CGUIListenerHelper::GetInstance().TogglePipette();
        return CZQString("ok");
    case CMD_TOGGLEMILITARYINFOMODE: {
        // The combat overlay's show-all mode: only the local display changes.
        CCombatInfoOverlay* overlay = m_GameEngine ? m_GameEngine->GetCombatInfoOverlay() : nullptr;
        if (!overlay)
            return NotAvailableReply();
        overlay->ToggleShowAll();
        return CZQString("ok");
    }
    case CMD_STOREGROUP:
    case CMD_SELECTGROUP:
    case CMD_ADDTOGROUP: {
        // View state of this participant: allowed in a network game too.
        CPlayer* player = m_GameEngine ? m_GameEngine->GetCurrentPlayer() : nullptr;
        CSelectionGroupManager* groups = player ? player->m_selectionGroupManager : nullptr;
        int32 group = -1;
        // Without a player, a group manager or a parsed number nothing happens, and the empty
        // reply does not show it.
        if (groups && GetIntParam(0, group)) {
            if (commandId == CMD_STOREGROUP)
                groups->AssignSelection(group);
            else if (commandId == CMD_SELECTGROUP)
                groups->RecallGroup(group);
            else
                groups->AddSelection(group);
        }
        return CZQString();
    }
    default:
        return CZQString("Fehler in CDispatcherGameEngine");
    }
}

// Without an engine only the switch itself flips; the reply still reports the new state.
CZQString CDispatcherGameEngine::ToggleSubtitles()
{
    // The switch flips before the reload below, so that texts fetched there already meet the new
    // value.
    g_SubtitlesSwitch = !g_SubtitlesSwitch;
    if (m_GameEngine) {
        // Ids 0 to 29 are tried. Ids without a player and players without third party data are
        // skipped, so gaps in the numbering do no harm.
        for (int32 id = 0; id < kSubtitlePlayers; ++id) {
            CPlayer* player = m_GameEngine->GetPlayer(id);
            if (CThirdPartyData* data = player ? player->GetThirdPartyData() : nullptr)
                data->ReloadMessageTexts();
        }
        if (CThirdMessageList* list = m_GameEngine->GetThirdMessageList())
            list->SetChanged();
    }
    return CZQString(g_SubtitlesSwitch ? "Subtitles turned on" : "Subtitles turned off");
}

// Only the first object of a selection is looked at; a house further down the list is not found.
// The callers use the result directly as a condition, so 0 has to keep meaning that there is no
// such house.
int32 CDispatcherGameEngine::SelectedOwnHouse() const
{
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    CBaseObject* first = world ? world->GetFirstSelected() : nullptr;
    // A non-null first implies a non-null engine, since the world manager was reached through it;
    // that is why m_GameEngine is used here without another test.
    if (!first || !first->HasProperty(PROPERTYTYPE_RESIDENCEBUILDING) || first->m_PlayerID != m_GameEngine->m_CurPlayerID)
        return 0;
    return first->m_ID;
}

// A record holds the command, the number of values that follow, then those values:
// {OBJECTCMD_ROTATE, 2, house, 1} announces two, the house and the direction. When values are
// added, the count must change with them. Without an engine or a link the record is dropped
// silently, and the caller's reply does not tell.
void PostConsoleObjectCommand(CGameEngine* engine, const std::vector<int32>& record)
{
    if (IMainControlLink* link = engine ? engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}
