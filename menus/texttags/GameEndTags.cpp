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
    case TAG_VICTORYREASON: {
        const int32 reason = call.m_Engine != nullptr ? call.m_Engine->GetVictoryReason() : 0;
        if (reason > 0)
            call.Insert(Text(reason));
        return kTagTrue;
    }
    default:
        return kTagNotMine;
    }
}
