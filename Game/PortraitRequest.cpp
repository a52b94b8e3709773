/*
 * Turns a waiting request into a portrait name and a content id, reading the selection, the
 * message list, the shown windows and the players. Resolve picks the source by content type:
 * player types go through ResolvePlayerPortrait to ApplyProfilePortrait, residences through
 * ApplyResidentPortrait, and both end in ApplySpeakingVariant, which stores the id. That last step
 * also advances the loudness shared by all requests, so its result depends on the calls before it.
 * Where the player, profile or residence is missing, the request keeps the values it came with.
 */
#include "Game/PortraitRequest.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/SpeachManager.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/DiplomacyMenuSlots.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/strategymap/StrategyMapWrapper.h"

namespace {

// Touched only on the main thread, inside the resolving of the requests.
int32 s_SmoothedLevel = 0;

// By the residence's tax morale 0..5 and by attitude or mood 0..3.
constexpr int32 kResidentStates[] = {0, 20004, 20003, 20002, 20001, 20000};
// The bound 3 in ApplyProfilePortrait must follow this table's length, as the bound 5 in
// ApplyResidentPortrait follows the table above.
constexpr int32 kAttitudeStates[] = {0, 20003, 20002, 20001};
constexpr int32 kLastPlayer = 29;

// The diplomacy menu's slots of the content types 3 to 7.
constexpr int32 kDiplomacySlots[] = {2, 1, 3, 4, 5};

bool IsWindowShown(const CGameEngine& engine, const char* name)
{
    IMainControlLink* link = engine.GetMainControlLink();
    return link != nullptr && link->IsWindowShown(name);
}

const CThirdMessage* CurrentMessage(const CGameEngine& engine)
{
    const CThirdMessageList* list = engine.GetThirdMessageList();
    return list != nullptr ? list->GetCurrentMessage() : nullptr;
}

CProfileDataContainer* FindProfile(int32 guid)
{
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    return profiles != nullptr ? profiles->FindByGUID(guid) : nullptr;
}

} // namespace

int32 GetSmoothedSpeechLevel()
{
    return s_SmoothedLevel;
}

void ResetSmoothedSpeechLevel()
{
    s_SmoothedLevel = 0;
}

// Each call during a speech moves the shared level half way to the current one, so several
// requests in one pass move it several times. Without a speech the level stays put and the plain
// id is stored.
void ApplySpeakingVariant(int32 id, CPortraitRequest& request)
{
    const CSpeachManager* speech = CSpeachManager::GetInstance();
    if (speech != nullptr && speech->IsCurrentSpeechPlaying()) {
        // Half the sum, rounded down: a steady level of 33 gives 16, 24, 28, 30, 31, 32 from 0, so
        // the sixth call reaches kSpeakingLevel. A steady 32 stops at 31.
        s_SmoothedLevel = ((speech->GetCurrentLevel() + s_SmoothedLevel) * 128) / 256;
        if (s_SmoothedLevel >= CPortraitRequest::kSpeakingLevel)
            id += CPortraitRequest::kSpeakingOffset;
    }
    request.m_ContentID = id;
}

void ApplyProfilePortrait(int32 attitude, const CProfileDataContainer* profile, CPortraitRequest& request)
{
    const CProfileDataStandard* standard = profile != nullptr ? profile->GetStandard() : nullptr;
    // An attitude beyond the table has no portrait state.
    if (standard == nullptr || attitude < 0 || attitude > 3)
        return;
    request.m_PortraitName = standard->GetPortraitFilename();
    ApplySpeakingVariant(kAttitudeStates[attitude], request);
}

// A morale outside 0 to 5 leaves the request and the loudness untouched. A building level outside
// the balancing data only keeps the old name; the id still follows the morale, so morale 4 gives
// 20001, or 21001 while speaking.
void ApplyResidentPortrait(int32 taxMorale, int32 buildingLevel, CPortraitRequest& request)
{
    if (taxMorale < 0 || taxMorale > 5)
        return;
    if (g_GUIBalancing != nullptr && buildingLevel >= 0 && buildingLevel < kGUIPopulationLevelCount)
        request.m_PortraitName = g_GUIBalancing->GetResidentPortrait(buildingLevel);
    ApplySpeakingVariant(kResidentStates[taxMorale], request);
}

void ResolvePlayerPortrait(int32 player, CPortraitRequest& request)
{
    const CGameEngine* engine = g_GameEngine;
    // The cast turns -1 into 4294967295, so one comparison refuses both negative ids and ids above
    // 29.
    if (engine == nullptr || static_cast<uint32>(player) > kLastPlayer)
        return;
    const CPlayer* record = engine->GetPlayer(player);
    if (record == nullptr)
        return;
    int32 guid = 0;
    // The KI profile goes before the player's own GUID, which counts only for type 1.
    if (record->m_KIProfile != nullptr)
        guid = record->m_KIProfile->m_ProfileGUID;
    else if (record->m_Type == 1)
        guid = record->m_ProfileGUID;
    else
        return;
    CProfileDataContainer* data = record->GetProfileData();
    // The looked-up profile only has to exist; the portrait is taken from the record's own profile
    // data.
    if (FindProfile(guid) == nullptr || data == nullptr || data->GetStandard() == nullptr)
        return;
    int32 attitude = engine->GetAttitude(player, engine->m_CurPlayerID);
    // With the diplomacy menu closed, the current message's mood replaces the attitude; mood 0
    // counts as none.
    if (!IsWindowShown(*engine, "DIPLOMACYMENU")) {
        const CThirdMessage* message = CurrentMessage(*engine);
        if (message != nullptr && message->m_Mood != 0)
            attitude = message->m_Mood;
    }
    ApplyProfilePortrait(attitude, data, request);
}

int32 GetFocusedPlayer(const CThirdMessageList* list)
{
    const CGameEngine* engine = g_GameEngine;
    if (engine != nullptr && IsWindowShown(*engine, "STRATEGYMAP")) {
        const CStrategyMapWrapper* map = engine->GetStrategyMap();
        const int32 selected = map != nullptr ? map->GetSelectedPlayer() : -1;
        // Without a map selection the list's player is used.
        if (selected != -1)
            return selected;
    }
    return list != nullptr ? list->m_SelectedPlayerID : -1;
}

void CPortraitRequest::Resolve(CPortraitRequest& request)
{
    const CGameEngine* engine = g_GameEngine;
    const int32 type = request.m_ContentType;
    if (type == 0) {
        CGUIListenerHelper::SelectionIterator it;
        CBaseObject* selected = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
        // An engine object must not be cast to CHandle, so that test comes first.
        const CHandle* object = selected && !selected->IsEngineObject() ? static_cast<const CHandle*>(selected) : nullptr;
        const auto* residence = object ? dynamic_cast<const CPropertyResidenceBuilding*>(
                                             object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                                       : nullptr;
        if (residence && object->GetGameIsland())
            ApplyResidentPortrait(residence->GetTaxMorale(), object->GetBuildingLevel(), request);
    } else if (type == 1 && engine != nullptr) {
        if (IsWindowShown(*engine, "STRATEGYMAP")) {
            const CStrategyMapWrapper* map = engine->GetStrategyMap();
            ResolvePlayerPortrait(map != nullptr ? map->GetSelectedPlayer() : -1, request);
        } else if (const CThirdMessage* message = CurrentMessage(*engine)) {
            // A message from no player brings its own profile; mood 0 becomes attitude 2 and so
            // 20002.
            if (message->m_PlayerID == -1)
                ApplyProfilePortrait(message->m_Mood == 0 ? 2 : message->m_Mood, FindProfile(message->m_ProfileGUID),
                                     request);
            else
                ResolvePlayerPortrait(message->m_PlayerID, request);
        } else {
            const int32 focused = GetFocusedPlayer(engine->GetThirdMessageList());
            // A focus of -1 passes here and is refused by the range check in
            // ResolvePlayerPortrait.
            if (focused != engine->m_CurPlayerID)
                ResolvePlayerPortrait(focused, request);
        }
    } else if (type == 2 && engine != nullptr) {
        ResolvePlayerPortrait(engine->m_CurPlayerID, request);
    } else if (type >= 3 && type <= 7 && engine != nullptr) {
        // Type 3 reads index 0 and asks for slot 2; type 7 reads index 4 and asks for slot 5.
        ResolvePlayerPortrait(GetDiplomacySlotPlayer(kDiplomacySlots[type - 3]), request);
    } else if (type == 8) {
        // The id has to come in without the speaking offset, which is added on top.
        ApplySpeakingVariant(request.m_ContentID, request);
    }
    // Cleared on every path, so a request that found nothing does not stay pending.
    request.m_Pending = 0;
}
