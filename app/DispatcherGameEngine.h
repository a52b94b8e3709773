#pragma once
// The console node "Game" (/game): turns console commands into calls on the
// running game engine. The engine builds it under the dispatcher it is given
// and deletes it when it ends; the world manager's and the AI engine's nodes
// hang below it.

#include "app/Dispatcher.h"

#include <vector>

class CGameEngine;

// Puts an object command of a console line onto the lock-step command path
// through the engine's main control: every participant runs it at a later
// tick, so a reply only says that it went.
void PostConsoleObjectCommand(CGameEngine* engine, const std::vector<int32>& record);

class CDispatcherGameEngine : public CDispatcher
{
public:
    // Command ids as the base hands them to Dispatch.
    enum ECommand : int32 {
        CMD_TOGGLEPAUSE = 15,
        CMD_TOGGLESUBTITLES = 217,
        CMD_SHOWBUILDMENU = 167,
        CMD_SHOWSTRATEGYMAP = 26,
        CMD_SHOWDIPLOMACYMENU = 27,
        CMD_SHOWRESEARCHMENU = 28,
        CMD_SHOWLOG = 29,
        CMD_RESETMENUS = 30,
        CMD_STARTRELOCATIONMODE = 181,
        CMD_TOGGLEPOSTCARDVIEW = 60,
        CMD_CAMTONORTH = 123,
        CMD_SETCAM = 131,
        CMD_ROTATE = 176,
        CMD_CHANGEVARIATION = 178,
        CMD_STARTREMOVEMODE = 177,
        CMD_STARTSTREETMODE = 179,
        CMD_STARTPIPETTEMODE = 180,
        CMD_TOGGLEMILITARYINFOMODE = 218,
        CMD_STOREGROUP = 12,
        CMD_SELECTGROUP = 13,
        CMD_ADDTOGROUP = 81,
        // The developer overlay of the ambient population's grid.
        CMD_TOGGLEFEEDBACKDEBUG = 301,
        // The current player's talents: one use (level GUID, target HID) and
        // every talent upgraded.
        CMD_EXECUTETALENT = 302,
        CMD_UPGRADEALLTALENTS = 303,
        // The camera editor's helpers: a key of each kind from the current
        // camera to the tool, the play time a second on or back, and the
        // ground jump to a camera preset.
        CMD_SENDCAMERAKEY = 304,
        CMD_SENDTARGETKEY = 305,
        CMD_SENDVARIABLEKEY = 306,
        CMD_CAMSEQSTEP = 307,
        CMD_CAMSEQSTEPBACK = 308,
        CMD_JUMPTOCAMPRESET = 309,
        // Toggles the world manager's console cheat flag.
        CMD_TOGGLECHEAT = 310,
    };

    // Registers the 30 commands; the engine passes the name "Game".
    CDispatcherGameEngine(const char* name, CGameEngine* gameEngine);

    CZQString Dispatch(int32 commandId) override;

    CGameEngine* GetGameEngine() const { return m_GameEngine; }

private:
    // Flips the subtitles switch; the parties' texts and the message list follow.
    CZQString ToggleSubtitles();
    // The HID of the first selected object when it is a house of the local
    // player (a residence-building property), else 0.
    int32 SelectedOwnHouse() const;

    CGameEngine* m_GameEngine;
};
