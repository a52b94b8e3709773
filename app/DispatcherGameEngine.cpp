#include "app/DispatcherGameEngine.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"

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
}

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
    case CMD_SETCAM: {
        // The tag names one of the layer's camera presets; "ok" whether or
        // not one has it.
        CZQString tag;
        GetStringParam(0, tag);
        CALImplementation* layer = m_GameEngine ? m_GameEngine->GetGameInterface() : nullptr;
        SCameraPreset preset;
        if (layer && layer->GetCameraPreset(tag, preset)) {
            // TODO: the game engine's camera (SetCameraPreset, the game's
            // camera logic of the game engine) takes the preset's distance,
            // angle and fog factor once it exists; the view stays the file's.
        }
        return CZQString("ok");
    }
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
        if (!player || !m_GameEngine->AllowsDirectStateChanges())
            return CZQString("Error");
        if (commandId == CMD_UPGRADEALLTALENTS) {
            player->m_TalentManager.UpgradeAll();
            return CZQString("OK");
        }
        int32 guid = 0;
        int32 target = 0;
        CTalent* talent = GetIntParam(0, guid) && GetIntParam(1, target)
                              ? player->m_TalentManager.FindTalentByGUID(guid)
                              : nullptr;
        if (!talent)
            return CZQString("Error");
        talent->Execute(target);
        return CZQString("OK");
    }
    case CMD_TOGGLESUBTITLES:
    case CMD_SHOWBUILDMENU:
    case CMD_SHOWSTRATEGYMAP:
    case CMD_SHOWDIPLOMACYMENU:
    case CMD_SHOWRESEARCHMENU:
    case CMD_SHOWLOG:
    case CMD_STARTRELOCATIONMODE:
    case CMD_TOGGLEPOSTCARDVIEW:
    case CMD_CAMTONORTH:
    case CMD_ROTATE:
    case CMD_CHANGEVARIATION:
    case CMD_STARTREMOVEMODE:
    case CMD_STARTSTREETMODE:
    case CMD_STARTPIPETTEMODE:
    case CMD_TOGGLEMILITARYINFOMODE:
    case CMD_STOREGROUP:
    case CMD_SELECTGROUP:
    case CMD_ADDTOGROUP:
        // TODO: least form (issue "Main control, last Parts"): the subtitles
        // switch with the third parties' texts, the in-game menus, the tool
        // bar's modes, the camera, the selection's object commands, the
        // military information mode and the selection groups these commands
        // drive do not exist yet, so each does nothing and says so.
        return NotAvailableReply();
    default:
        return CZQString("Fehler in CDispatcherGameEngine");
    }
}
