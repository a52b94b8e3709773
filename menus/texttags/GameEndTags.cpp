// Game-end tags: the winner of the running game and the reason of its victory.

#include "Game/GameEngine/GameEngine.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

ETagResult TextTags::ExpandGameEndTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_VICTORYPLAYERNAME: {
        // The name comes through the player-name tag, so an unknown or
        // neutral winner names nothing there.
        const int32 winner = call.m_Engine != nullptr ? call.m_Engine->GetWinner() : -1;
        if (winner >= 0) {
            CZQStringW text;
            text.Format(u"[PLAYERNAME %d]", winner);
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_VICTORYREASON:
        // TODO: the victory-reason text GUID: the game end keeps the winner,
        // but no rule names the reason's GUID (searched "victory-reason",
        // "VICTORYREASON", "SetGameEnd": the won quest's id is not called so).
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
