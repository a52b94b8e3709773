#pragma once
// Portrait requests: a GUI render target that shows a character (a resident,
// a player, a third party) cannot choose its portrait itself, since that
// needs game state. The menu manager files one request per shown target and
// the main thread resolves the pending ones between two GUI passes, so the
// game state and the process-wide smoothed loudness are read by one thread.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CProfileDataContainer;
class CThirdMessageList;

class CPortraitRequest
{
public:
    // Content ids: no character; the five states 20000..20004; the speaking
    // form of a state is its id plus 1000.
    static constexpr int32 kNoCharacter = 2001;
    static constexpr int32 kSpeakingOffset = 1000;
    // The smoothed loudness from which the speaking form shows.
    static constexpr int32 kSpeakingLevel = 32;

    // Resolves the request by its content type; pending is 0 afterwards.
    static void Resolve(CPortraitRequest& request);

    // Not 0 while the request waits.
    int32 m_Pending = 0;
    // 0 resident, 1 player in focus, 2 local player, 3..7 diplomacy slots
    // 2, 1, 3, 4, 5, 8 the target's own content, 9 nothing.
    int32 m_ContentType = 0;
    // Unchanged where the resolver sets nothing.
    CZQString m_PortraitName;
    int32 m_ContentID = 0;
    // Carried unchanged.
    int32 m_Extra = 0;
};

// The portrait of player 0..29 (others do nothing).
void ResolvePlayerPortrait(int32 player, CPortraitRequest& request);
// The profile's portrait with the attitude's state; nothing without the
// profile or its standard data.
void ApplyProfilePortrait(int32 attitude, const CProfileDataContainer* profile, CPortraitRequest& request);
// The speaking form while a loud enough speech plays, then the id stored.
void ApplySpeakingVariant(int32 id, CPortraitRequest& request);
// The resident state of a residence's tax morale and the portrait of its
// building level (the step of content type 0 once a residence is selected).
void ApplyResidentPortrait(int32 taxMorale, int32 buildingLevel, CPortraitRequest& request);
// The player of the strategy map's selected entry while the map is shown,
// else the third party the list has selected; -1 for none.
int32 GetFocusedPlayer(const CThirdMessageList* list);
// The process-wide smoothed loudness (0 at start).
int32 GetSmoothedSpeechLevel();
void ResetSmoothedSpeechLevel();
