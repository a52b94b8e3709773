// The native families of output and messages (group 4), sound and music
// (group 5) and the named values and world queries (group 7).

#include "Game/KIEngine/KIAPINatives.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "Game/Island/Warehouse.h"
#include "engine/services/Logger.h"
#include "csl/CSLModule.h"
#include "gui/text/IconManager.h"
#include "pathplanner/PathplannerEngine.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <vector>

namespace KINative
{

// Carries out the script calls for debug output, player messages, sound and music, named values
// and world queries. The helpers in KINative lead from a module to its control engine, on to the
// game engine and then to the world, and hand a null on at each step, so the dispatchers test only
// the end of the chain. Each dispatcher pops its arguments, last one first, before it tests for
// missing objects, which keeps the stack balanced on early returns. It returns true for an id it
// handles, even if nothing could be done, and false for others. Some cases leave out as the caller
// set it when their source is missing.
CGameEngine* GameOf(CKIModule* module)
{
    CKIControlEngine* control = module ? module->GetControlEngine() : nullptr;
    return control ? control->GetGameEngine() : nullptr;
}

CWorldManager* WorldOf(CKIModule* module)
{
    CGameEngine* game = GameOf(module);
    return game ? game->GetWorldManager() : nullptr;
}

// The module keeps an object id, and the handle is looked up anew on each call. The result can be
// null, so callers test it or fall back to another object.
CHandle* ModuleObject(CKIModule* module)
{
    return module ? GetHandleByHID(module->m_HID, WorldOf(module)) : nullptr;
}

// Null without a world or when the module's island id finds no island.
CIsland* ModuleIsland(CKIModule* module)
{
    CWorldManager* world = WorldOf(module);
    return world && module ? world->GetIsland(module->GetIslandID()) : nullptr;
}

// Returns a copy, and an empty string for a null module or an unknown id, so callers can use the
// result without a null test.
std::string Text(CKIModule* module, int32 stringId)
{
    const char* text = module ? module->GetString(stringId) : nullptr;
    return text ? std::string(text) : std::string();
}

// The reference names a script variable, through which natives hand back more than the single
// value in out. Without a module the write is dropped.
void Write(CKIModule* module, int32 reference, int32 value)
{
    if (module)
        module->WriteVariable(reference, value);
}

// Both ends are included: the remainder by n + 1 gives 0 to n, so n = 1 is a coin toss and an
// index into a list of c entries needs n = c - 1. The sum is unsigned, so even the largest int32
// does not overflow. For n of 0 or less the answer is 0 and no number is drawn. Draws come from
// the game's AI sequence, so adding, dropping or reordering them changes later results.
int32 AIRandom(CKIModule* module, int32 n)
{
    CGameEngine* game = GameOf(module);
    if (!game || n <= 0)
        return 0;
    return static_cast<int32>(game->NextAIRandom() % (static_cast<uint32>(n) + 1u));
}

} // namespace KINative

using namespace KINative;

namespace
{

// The disaster types of the asset definitions.
constexpr int32 kDisasterTwister = 0;
constexpr int32 kDisasterStorm = 1;
// The storm takes coast tiles of every clime, the sandstorm those of southern islands only.
constexpr int32 kDisasterSandstorm = 2;
// The island records' coast points and the southern clime.
constexpr int32 kCoastPointKind = 2;
constexpr int32 kSouthClime = 1;
// The text whose messages set both display flags.
constexpr int32 kFlaggedMessageText = 302500;
// The residents' needs: 0 to 6 goods, 7 to 12 public buildings.
constexpr int32 kNeedCount = 13;
constexpr int32 kLastGoodsNeed = 6;

// Gives -1 when the GUID has no asset or the asset is no disaster; -1 matches none of the types,
// so callers then report failure.
int32 DisasterTypeOf(int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    CPropertyDataDisaster* disaster = asset ? asset->GetDisaster() : nullptr;
    return disaster ? disaster->GetDisasterType() : -1;
}

// A coast-tile candidate list of the storm disasters, in the world's island
// order; k tiles of the first k coast tiles of each island taking part.
std::vector<POINT> CoastCandidates(CKIModule* module, CWorldManager* world, bool southOnly)
{
    std::vector<POINT> candidates;
    for (const auto& [id, record] : world->GetIslandManager().GetIslands()) {
        // Only island records of type 0 or 1 take part; the others are skipped before any number
        // is drawn for them.
        if (!record || (record->Type != 0 && record->Type != 1))
            continue;
        const bool south = record->Clime == kSouthClime;
        if (southOnly && !south)
            continue;
        std::vector<POINT> coast;
        for (const CIslandObjectPosition& point : record->m_ObjectPositions)
            if (point.m_PositionType == kCoastPointKind)
                coast.push_back(PositionToTile(point.m_Position));
        const int32 n = static_cast<int32>(coast.size());
        // A sandstorm takes up to 10 tiles per southern island; a storm takes up to 5 per southern
        // island and up to 10 per other one. With 30 coast tiles that makes 5 or 10, with 3 it
        // makes 3, and an island without coast tiles adds nothing.
        const int32 k = std::min(southOnly ? 10 : (south ? 5 : 10), n);
        for (int32 i = 0; i < k; ++i)
            candidates.push_back(coast[static_cast<size_t>(k == 1 ? 0 : AIRandom(module, k - 1))]);
    }
    return candidates;
}

// The object's position, else the island's.
void SetMessagePosition(CGameMessage& message, const CHandle* object, CWorldManager* world, int32 islandId)
{
    // The world is used only for the island lookup, where it must not be null; both callers have
    // tested it by then. If neither object nor island record exists, the message keeps the
    // position it was created with.
    if (object)
        message.m_EventPosition = object->m_Position;
    else if (CIslandRecord* record = world->GetIsland(islandId, false))
        message.m_EventPosition = CFixedVector3(record->m_WorldPosition.m_x, 0, record->m_WorldPosition.m_z);
}

// The icon of a need message: for a goods need the good with the lowest
// warehouse fill level (in percent of the capacity, only levels below 100,
// the first of equal ones) among those the residents may have; for a public
// building need the first building the residents' level asks for that the
// player lacks on the island. 0 when none.
int32 NeedIcon(CWorldManager* world, const CIsland& island, const CHandle* warehouseObject, const CHandle* object,
               int32 need, int32 player, int32 islandId)
{
    // The caller guarantees a non-null warehouse object, loaded balancing data and a need from 0
    // to 12. The object may still have no warehouse data, which the goods branch handles by
    // skipping every ware.
    const CWarehouse* warehouse = warehouseObject->GetCity();
    // Without an object, or with a negative building level, the need is judged for level 0.
    const int32 level = object ? std::max(0, object->GetBuildingLevel()) : 0;
    const std::vector<SBalancingDemandItem>& list = *g_pBalancing->GetCategories(need);
    if (need <= kLastGoodsNeed) {
        // Starting at 100 with a strict comparison leaves out full wares and keeps the first of
        // equal ones: fill levels of 75, 20 and 20 select the second ware.
        int32 bound = 100;
        int32 icon = 0;
        const int32 capacity = warehouse ? warehouse->GetCapacity() : 0;
        for (const SBalancingDemandItem& item : list) {
            // The capacity test also protects the division below. A gated value of 0 means the
            // residents of this level may not have the ware yet.
            if (!warehouse || capacity <= 0 || island.GetRequirementGatedValue(level, item.m_Ware, player) == 0)
                continue;
            // The product is formed in 64 bits, since stock times 100 could exceed int32. The
            // division rounds down: 59 of 60 gives 98.
            const int32 fill = static_cast<int32>(static_cast<int64>(warehouse->GetStock(item.m_Ware)) * 100 / capacity);
            if (fill < bound) {
                bound = fill;
                icon = g_pGUIBalancing->GetProductIconGUID(item.m_Ware);
            }
        }
        return icon;
    }
    const std::vector<int32>& owned = world->GetPlayerObjectsOnIsland(islandId, player);
    for (const SBalancingDemandItem& item : list) {
        const CPropertyDataContainer* asset = GetAssetByGUID(item.m_Building);
        const CPropertyDataPublicBuilding* building = asset ? asset->GetPublicBuilding() : nullptr;
        // An efficiency of 0 at this level, worked out with an empty feature list, means that the
        // building does not serve these residents, so its absence is no reason for an icon.
        if (!building || building->GetBuildingDemandEfficiency(level, SFeatureList()) == 0)
            continue;
        // Ownership is decided by comparing GUIDs. Ids that no longer lead to an object are passed
        // over.
        const bool has = std::any_of(owned.begin(), owned.end(), [&](int32 hid) {
            const CHandle* mine = GetHandleByHID(hid, world);
            return mine && mine->m_GUID == item.m_Building;
        });
        // The list order decides which missing building is reported. Its own GUID serves as the
        // icon, whereas the goods branch looks up a separate icon GUID.
        if (!has)
            return item.m_Building;
    }
    return 0;
}

} // namespace

// None of these calls has an answer for the script, so the result parameter is left alone.
bool CKIAPI::CallOutputFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& /*result*/)
{
    CGameEngine* game = GameOf(module);
    switch (functionId) {
    case FN_DEBUG_PRINT_TWO_VALUES:
    case FN_DEBUG_PRINT_VALUE:
    case FN_DEBUG_PRINT_TEXT: {
        // The script pushes the text first and the numbers after it, so the pops run backwards: b,
        // a, text. Each id pops just what its row in the table counts: 3, 2 or 1.
        const int32 b = functionId == FN_DEBUG_PRINT_TWO_VALUES ? PopScriptValue(stack) : 0;
        const int32 a = functionId != FN_DEBUG_PRINT_TEXT ? PopScriptValue(stack) : 0;
        const std::string text = Text(module, PopScriptValue(stack));
        const std::string name =
            module && module->GetModule() ? std::string(module->GetModule()->GetModuleName().GetString()) : "";
        CLogger* log = CLogger::GetInstance();
        if (functionId == FN_DEBUG_PRINT_TWO_VALUES)
            log->Printf("AI", "Script", "Debug", "player %d module %s: %s %d %d", m_PlayerID, name.c_str(), text.c_str(),
                        a, b);
        else if (functionId == FN_DEBUG_PRINT_VALUE)
            log->Printf("AI", "Script", "Debug", "player %d module %s: %s %d", m_PlayerID, name.c_str(), text.c_str(), a);
        else
            log->Printf("AI", "Script", "Debug", "player %d module %s: %s", m_PlayerID, name.c_str(), text.c_str());
        return true;
    }
    case FN_SHOW_PLAYER_MESSAGE: {
        // The script's order is text, kind, object GUID, player, sending player; the sender lies
        // on top.
        int32 fromPlayer = PopScriptValue(stack);
        int32 player = PopScriptValue(stack);
        int32 objectGUID = PopScriptValue(stack);
        const int32 kind = PopScriptValue(stack);
        const int32 text = PopScriptValue(stack);
        // -1 stands for the script's own player. It has to be replaced before the test below
        // compares the player with the local one.
        player = player == -1 ? m_PlayerID : player;
        fromPlayer = fromPlayer == -1 ? m_PlayerID : fromPlayer;
        CWorldManager* world = WorldOf(module);
        // The message is queued only where its addressee is the local player. Elsewhere the call
        // still counts as handled.
        if (!game || !world || !game->GetMessageQueue() || player != game->m_CurPlayerID)
            return true;
        CHandle* object = ModuleObject(module);
        CIsland* island = ModuleIsland(module);
        // A module without an object borrows the addressee's warehouse on the island, which then
        // supplies the position and, if the script gave none, the GUID.
        if (!object && island)
            object = GetHandleByHID(island->GetWarehouseHID(player), world);
        // Runs after the warehouse fallback so that it can use that object as well. With no object
        // at all the GUID stays -1.
        if (objectGUID == -1 && object)
            objectGUID = object->m_GUID;
        CGameMessage message;
        message.m_MsgId = text;
        message.m_type = kind;
        message.m_playerID = fromPlayer;
        message.m_islandID = module ? module->GetIslandID() : -1;
        message.m_GUID = objectGUID;
        SetMessagePosition(message, object, world, module ? module->GetIslandID() : -1);
        // The second GUID is filled only for a text that has no icon of its own under the key
        // (text, 0).
        if (!GetIconManager()->HasIcon(CIconKey{text, 0}))
            message.m_GUID2 = objectGUID;
        if (text == kFlaggedMessageText) {
            message.m_Flag2 = 1;
            message.m_Flag3 = 1;
        }
        game->GetMessageQueue()->AddMessage(message);
        return true;
    }
    case FN_SHOW_NEED_MESSAGE: {
        // The two arguments are independent: textIndex chooses the message text and must lie
        // within 0 to 12, while need chooses the icon and may be out of range, which merely leaves
        // the icon unset.
        const int32 need = PopScriptValue(stack);
        const int32 textIndex = PopScriptValue(stack);
        CWorldManager* world = WorldOf(module);
        // Testing both balancing pointers here is what allows the text lookup below and NeedIcon
        // to use them without a test.
        if (!game || !world || !game->GetMessageQueue() || m_PlayerID != game->m_CurPlayerID || !g_pGUIBalancing ||
            !g_pBalancing || textIndex < 0 || textIndex >= kNeedCount)
            return true;
        CIsland* island = ModuleIsland(module);
        const int32 islandId = module ? module->GetIslandID() : -1;
        CHandle* object = ModuleObject(module);
        // The object is sought in three steps: the module's own, the first one the player has on
        // the island, then the warehouse. It gives the message its position and NeedIcon the
        // residents' level.
        if (!object && m_PlayerID >= 0 && m_PlayerID < CGameEngine::kPlayerCount) {
            const std::vector<int32>& mine = world->GetPlayerObjectsOnIsland(islandId, m_PlayerID);
            object = !mine.empty() ? GetHandleByHID(mine.front(), world) : nullptr;
        }
        CHandle* warehouse = island ? GetHandleByHID(island->GetWarehouseHID(m_PlayerID), world) : nullptr;
        if (!object)
            object = warehouse;
        CGameMessage message;
        message.m_MsgId = g_pGUIBalancing->GetCategoryMessage(textIndex);
        message.m_type = 2;
        message.m_playerID = m_PlayerID;
        message.m_islandID = islandId;
        SetMessagePosition(message, object, world, islandId);
        // NeedIcon dereferences the warehouse and the island, so both must exist; otherwise the
        // message goes out without this icon.
        if (need >= 0 && need < kNeedCount && warehouse && island)
            message.m_IconGUID = NeedIcon(world, *island, warehouse, object, need, m_PlayerID, islandId);
        game->GetMessageQueue()->AddMessage(message);
        return true;
    }
    default: return false;
    }
}

bool CKIAPI::CallSoundFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CSoundManager* sounds = CSoundManager::GetInstance();
    CGameEngine* game = GameOf(module);
    IMainControlLink* control = game ? game->GetMainControlLink() : nullptr;
    // The slots belong to the main control and not to a module, so a handle stored by one script
    // can be read by another. The map is null without a control.
    std::map<int32, int32>* slots = control ? control->GetSoundSlots() : nullptr;
    switch (functionId) {
    case FN_PLAY_SOUND:
    case FN_PLAY_SOUND_AT_OBJECT: {
        // The script's order is first, sound, second, the order in which PlaySound3D takes them
        // too.
        const int32 second = PopScriptValue(stack);
        const int32 sound = PopScriptValue(stack);
        const int32 first = PopScriptValue(stack);
        // A plain sound is played at the origin; the object variant overwrites the position below.
        float position[3] = {0.0f, 0.0f, 0.0f};
        if (functionId == FN_PLAY_SOUND_AT_OBJECT) {
            CHandle* object = ModuleObject(module);
            // Without an object nothing is played and out keeps the caller's value. The arguments
            // are already off the stack.
            if (!object)
                return true;
            const D3DXVECTOR3 at = object->GetRenderPosition();
            position[0] = at.x;
            position[1] = at.y;
            position[2] = at.z;
        }
        out = sounds ? sounds->PlaySound3D(first, sound, second, position) : -1;
        return true;
    }
    case FN_FADE_OUT_SOUND: {
        // The script passes (handle, ms, stop), while FadeOut takes the handle, the time and the
        // stop value, so the pops run in reverse.
        const int32 stop = PopScriptValue(stack);
        const int32 ms = PopScriptValue(stack);
        const int32 handle = PopScriptValue(stack);
        if (sounds)
            sounds->FadeOut(handle, ms, stop);
        return true;
    }
    case FN_FADE_IN_SOUND: {
        const int32 ms = PopScriptValue(stack);
        const int32 handle = PopScriptValue(stack);
        if (sounds)
            sounds->FadeTo(handle, ms, 999);
        return true;
    }
    case FN_GET_SOUND_STATE: {
        const int32 handle = PopScriptValue(stack);
        out = sounds ? sounds->GetSoundState(handle) : -1;
        return true;
    }
    case FN_GET_SOUND_VARIANT_COUNT: {
        const int32 key = PopScriptValue(stack);
        const int32 set = PopScriptValue(stack);
        // Without a sound manager out is not written, unlike in the state query above, which
        // answers -1.
        if (sounds)
            out = sounds->GetDataBase().GetEventSoundCount(set, key);
        return true;
    }
    case FN_GET_MUSIC_HANDLE:
    case FN_GET_SOUND_SLOT: {
        // The music handle is simply slot 0: what SetMusicHandle stores is what GetSoundSlot(0)
        // returns. The slot number is popped only for the id that passes one.
        const int32 slot = functionId == FN_GET_SOUND_SLOT ? PopScriptValue(stack) : 0;
        if (slots) {
            // Uses find because the index operator would add an entry for each slot merely asked
            // for. An unused slot answers 0.
            const auto found = slots->find(slot);
            out = found != slots->end() ? found->second : 0;
        }
        return true;
    }
    case FN_SET_MUSIC_HANDLE:
    case FN_SET_SOUND_SLOT: {
        // The handle is popped before the slot number, since the script passes the slot first.
        const int32 handle = PopScriptValue(stack);
        const int32 slot = functionId == FN_SET_SOUND_SLOT ? PopScriptValue(stack) : 0;
        if (slots)
            (*slots)[slot] = handle;
        return true;
    }
    case FN_GET_MUSIC_LIST: {
        // Answered only while the asset definitions hold an asset of group 2 (farms).
        const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
        if (!assets || assets->GetGroupAssetList(PROPERTYGROUP_FARM).empty() || !g_pBalancing)
            return true;
        out = g_pBalancing->GetMusicLists()->m_CombatLandMusic;
        // The game is told of the list as well, so that engine and script agree on the current
        // one.
        if (game)
            game->SetCurrentMusicList(out);
        return true;
    }
    case FN_GET_MUSIC_MOOD:
    case FN_GET_SITUATION_MUSIC:
        // TODO: searched GetMusicMood, GetSituationMusic and "music mood": no definition gives how
        // the game engine turns the activity meters and the music requests into the mood of the
        // local player's view, nor which music goes with a mood; unknown (-1).
        return true;
    default: return false;
    }
}

bool CKIAPI::CallWorldFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CGameEngine* game = GameOf(module);
    CWorldManager* world = WorldOf(module);
    switch (functionId) {
    case FN_SET_NAMED_VALUE: {
        const int32 value = PopScriptValue(stack);
        // The name arrives as a string id and is turned into text through the calling module. The
        // values are thus shared by text, and two modules can use different ids for the same name.
        const std::string name = Text(module, PopScriptValue(stack));
        if (game)
            game->SetNamedValue(name, value);
        return true;
    }
    case FN_GET_NAMED_VALUE:
    case FN_HAS_NAMED_VALUE:
    case FN_REMOVE_NAMED_VALUE: {
        // All three ids take just the name, so one pop serves them. Removing leaves out untouched;
        // the other two answer 0 without an engine.
        const std::string name = Text(module, PopScriptValue(stack));
        if (functionId == FN_REMOVE_NAMED_VALUE) {
            if (game)
                game->RemoveNamedValue(name);
        } else if (functionId == FN_GET_NAMED_VALUE) {
            out = game ? game->GetNamedValue(name) : 0;
        } else {
            out = game && game->HasNamedValue(name) ? 1 : 0;
        }
        return true;
    }
    case FN_SET_WORLD_ENTRY: {
        const int32 second = PopScriptValue(stack);
        const int32 value = PopScriptValue(stack);
        const int32 key = PopScriptValue(stack);
        if (world) {
            // A value of -1 deletes the entry, so -1 cannot be stored as a value, and the second
            // number is ignored in that case. Any other value creates the entry or replaces it.
            if (value == -1)
                world->GetWorldEntries().erase(key);
            else
                world->GetWorldEntries()[key] = {value, second};
        }
        return true;
    }
    case FN_GET_GAME_TIME:
        if (game)
            out = game->GetGameTime();
        return true;
    case FN_IS_CAMPAIGN:
        out = game && game->m_GameType == CGameCreateParameters::kGameTypeCampaign ? 1 : 0;
        return true;
    case FN_GET_BANDIT_PLAYER:
        if (game)
            out = game->GetBanditPlayer();
        return true;
    case FN_SEND_WORLD_MESSAGE: {
        // The script passes (text, first, second). The answer is whatever SendGameMessage returns,
        // and without a world out stays unchanged.
        const int32 second = PopScriptValue(stack);
        const int32 first = PopScriptValue(stack);
        const int32 text = PopScriptValue(stack);
        if (world)
            out = world->SendGameMessage(text, first, second);
        return true;
    }
    case FN_CLAMP_TO_WORLD: {
        // The arguments are references to script variables, not coordinates: the point is read
        // through them and the clamped point is written back to the same variables.
        const int32 zRef = PopScriptValue(stack);
        const int32 yRef = PopScriptValue(stack);
        const int32 xRef = PopScriptValue(stack);
        int32 x = 0;
        int32 y = 0;
        int32 z = 0;
        // All three coordinates are read before anything is written, so a failing read leaves the
        // script's point as it was.
        if (!world || !module || !module->ReadVariable(xRef, x) || !module->ReadVariable(yRef, y) ||
            !module->ReadVariable(zRef, z))
            return true;
        CFixedVector3 clamped;
        world->GetPathplanner().GetRoutePlanner().ClampToWorldCorners(clamped, CFixedVector3(x, y, z));
        Write(module, xRef, static_cast<int32>(clamped.m_x));
        Write(module, yRef, static_cast<int32>(clamped.m_y));
        Write(module, zRef, static_cast<int32>(clamped.m_z));
        return true;
    }
    case FN_FIND_DISASTER_POSITION: {
        const int32 zRef = PopScriptValue(stack);
        const int32 xRef = PopScriptValue(stack);
        const int32 guid = PopScriptValue(stack);
        // Set first so that every early way out reports failure. The script's two variables are
        // written only together with an answer of 1.
        out = 0;
        if (!world)
            return true;
        const int32 type = DisasterTypeOf(guid);
        if (type == kDisasterTwister) {
            // Picks a tile on one of two diagonal lines, with both axes derived from the world's
            // width. For a width of 640 the quarter is 160; a draw of 40 gives e = 40 - 80 = -40
            // and so x = 200, z = 120. As e is subtracted from one and added to the other, x + z
            // stays 320 and each lies between 80 and 240.
            const int32 size = world->GetWidth();
            const int32 quarter = size / 4;
            const int32 r = quarter > 0 ? AIRandom(module, quarter) : 0;
            // Drawn after the offset; exchanging the two draws would give other positions from the
            // same random sequence.
            const int32 coin = AIRandom(module, 1);
            const int32 e = r - size / 8;
            int32 x = quarter - e;
            int32 z = quarter + e;
            // One toss in two moves the point by half the width on both axes: with a width of 640,
            // (200, 120) becomes (520, 440).
            if (coin == 0) {
                x += size / 2;
                z += size / 2;
            }
            // The shift turns tiles into the scripts' fixed-point units, 4096 to a tile: tile 200
            // becomes 819200.
            Write(module, xRef, x << 12);
            Write(module, zRef, z << 12);
            out = 1;
        } else if (type == kDisasterStorm || type == kDisasterSandstorm) {
            // Building the list already draws random numbers, before the final pick below draws
            // its own.
            const std::vector<POINT> candidates = CoastCandidates(module, world, type == kDisasterSandstorm);
            // Without a coast tile on a suitable island the answer stays 0 and the variables keep
            // their values.
            if (candidates.empty())
                return true;
            const int32 count = static_cast<int32>(candidates.size());
            // Every entry has the same chance, so an island that supplied more entries, or a tile
            // listed twice, is hit more often. The index runs to count - 1 because AIRandom
            // includes its upper end.
            const POINT& tile = candidates[static_cast<size_t>(count == 1 ? 0 : AIRandom(module, count - 1))];
            Write(module, xRef, static_cast<int32>(tile.x) << 12);
            Write(module, zRef, static_cast<int32>(tile.y) << 12);
            out = 1;
        }
        return true;
    }
    case FN_IS_DISASTER_ENABLED: {
        const int32 type = DisasterTypeOf(PopScriptValue(stack));
        // Translates the disaster type into the number the game parameters use: 0 becomes 2, 1
        // becomes 4 and 2 becomes 3.
        const int32 bits[] = {2, 4, 3};
        // The range test comes before the array access, as the type is -1 for a GUID that is no
        // disaster; such a GUID counts as not enabled.
        out = type >= 0 && type <= 2 && g_GameCreateParameters.IsDisasterEnabled(bits[type]) ? 1 : 0;
        return true;
    }
    // Leaves out as the caller set it, in contrast to the next id, which sets it to 0.
    case FN_NO_OPERATION: return true;
    case FN_RETURN_ZERO: out = 0; return true;
    default: return false;
    }
}

// Lists name and argument count for the natives of this family and for those that work on objects.
// The entries from CreateObject onwards have no case in the three dispatchers above, which return
// false for them.
const std::vector<CKIAPIFunctionInfo>& GetKIAPIWorldFunctionTable()
{
    // Created once, on the first call, and handed out by reference. For the ids handled above, the
    // count must stay equal to the number of values their case pops: ClampToWorld, for example,
    // has 3 for its three references.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_DEBUG_PRINT_TWO_VALUES, "DebugPrintTwoValues", 3},
        {FN_DEBUG_PRINT_VALUE, "DebugPrintValue", 2},
        {FN_DEBUG_PRINT_TEXT, "DebugPrintText", 1},
        {FN_SHOW_PLAYER_MESSAGE, "ShowPlayerMessage", 5},
        {FN_SHOW_NEED_MESSAGE, "ShowNeedMessage", 2},
        {FN_PLAY_SOUND, "PlaySound", 3},
        {FN_PLAY_SOUND_AT_OBJECT, "PlaySoundAtObject", 3},
        {FN_FADE_OUT_SOUND, "FadeOutSound", 3},
        {FN_FADE_IN_SOUND, "FadeInSound", 2},
        {FN_GET_SOUND_STATE, "GetSoundState", 1},
        {FN_GET_SOUND_VARIANT_COUNT, "GetSoundVariantCount", 2},
        {FN_GET_MUSIC_HANDLE, "GetMusicHandle", 0},
        {FN_SET_MUSIC_HANDLE, "SetMusicHandle", 1},
        {FN_GET_SOUND_SLOT, "GetSoundSlot", 1},
        {FN_SET_SOUND_SLOT, "SetSoundSlot", 2},
        {FN_GET_MUSIC_LIST, "GetMusicList", 0},
        {FN_GET_MUSIC_MOOD, "GetMusicMood", 0},
        {FN_GET_SITUATION_MUSIC, "GetSituationMusic", 0},
        {FN_SET_NAMED_VALUE, "SetNamedValue", 2},
        {FN_GET_NAMED_VALUE, "GetNamedValue", 1},
        {FN_HAS_NAMED_VALUE, "HasNamedValue", 1},
        {FN_REMOVE_NAMED_VALUE, "RemoveNamedValue", 1},
        {FN_SET_WORLD_ENTRY, "SetWorldEntry", 3},
        {FN_GET_GAME_TIME, "GetGameTime", 0},
        {FN_IS_CAMPAIGN, "IsCampaign", 0},
        {FN_GET_BANDIT_PLAYER, "GetBanditPlayer", 0},
        {FN_SEND_WORLD_MESSAGE, "SendWorldMessage", 3},
        {FN_CLAMP_TO_WORLD, "ClampToWorld", 3},
        {FN_FIND_DISASTER_POSITION, "FindDisasterPosition", 3},
        {FN_IS_DISASTER_ENABLED, "IsDisasterEnabled", 1},
        {FN_NO_OPERATION, "NoOperation", 0},
        {FN_RETURN_ZERO, "ReturnZero", 0},
        {FN_CREATE_OBJECT, "CreateObject", 6},
        {FN_CREATE_OBJECT_ON_GROUND, "CreateObjectOnGround", 5},
        {FN_CREATE_INACTIVE_OBJECT_ON_GROUND, "CreateInactiveObjectOnGround", 5},
        {FN_CREATE_OBJECT_AT_DUMMY, "CreateObjectAtDummy", 6},
        {FN_CREATE_INACTIVE_OBJECT_AT_DUMMY, "CreateInactiveObjectAtDummy", 6},
        {FN_CREATE_INACTIVE_VARIATION_AT_DUMMY, "CreateInactiveVariationAtDummy", 7},
        {FN_LAUNCH_BALLISTIC_OBJECT, "LaunchBallisticObject", 12},
        {FN_SPAWN_FOLLOW_UP_OBJECT, "SpawnFollowUpObject", 2},
        {FN_REMOVE_OBJECT, "RemoveObject", 2},
        {FN_POST_DELAYED_OBJECT_EVENT, "PostDelayedObjectEvent", 2},
        {FN_POST_OBJECT_EVENT_AND_DEACTIVATE, "PostObjectEventAndDeactivate", 1},
        {FN_SET_OBJECT_ACTIVE, "SetObjectActive", 2},
        {FN_ACTIVATE_MODULE_OBJECT, "ActivateModuleObject", 0},
        {FN_DEACTIVATE_MODULE_OBJECT, "DeactivateModuleObject", 0},
        {FN_IS_MODULE_OBJECT_ACTIVE, "IsModuleObjectActive", 0},
        {FN_OBJECT_EXISTS, "ObjectExists", 1},
        {FN_SET_MODULE_OBJECT_EFFECTS, "SetModuleObjectEffects", 1},
        {FN_CLEAR_MODULE_OBJECT_EFFECTS, "ClearModuleObjectEffects", 1},
        {FN_TEST_MODULE_OBJECT_EFFECTS, "TestModuleObjectEffects", 1},
        {FN_SET_OBJECT_FLAG, "SetObjectFlag", 3},
        {FN_SET_MODULE_OBJECT_SELECTION_FLAG, "SetModuleObjectSelectionFlag", 1},
        {FN_CHANGE_OBJECT_HITPOINTS, "ChangeObjectHitpoints", 3},
        {FN_CHANGE_OBJECT_HITPOINTS_SHARE, "ChangeObjectHitpointsShare", 3},
        {FN_DAMAGE_OBJECT_TO_THRESHOLD, "DamageObjectToThreshold", 2},
        {FN_KILL_OBJECT, "KillObject", 1},
        {FN_IS_OBJECT_ALIVE, "IsObjectAlive", 1},
        {FN_START_OBJECT_GROWTH, "StartObjectGrowth", 1},
        {FN_START_OBJECT_GROWTH_WITH, "StartObjectGrowthWith", 2},
        {FN_SET_OBJECT_VISIBLE, "SetObjectVisible", 2},
        {FN_SET_MODULE_OBJECT_VISIBLE, "SetModuleObjectVisible", 1},
        {FN_IS_MODULE_OBJECT_VISIBLE, "IsModuleObjectVisible", 0},
        {FN_SET_MODULE_OBJECT_VARIATION, "SetModuleObjectVariation", 1},
        {FN_SET_OBJECT_RENDER_FLAG, "SetObjectRenderFlag", 3},
        {FN_SET_MODULE_OBJECT_MESH_VALUE, "SetModuleObjectMeshValue", 1},
        {FN_PLAY_OBJECT_ANIMATION, "PlayObjectAnimation", 2},
        {FN_PLAY_MODULE_OBJECT_ANIMATION, "PlayModuleObjectAnimation", 1},
        {FN_PLAY_MODULE_OBJECT_ANIMATION_LOOP, "PlayModuleObjectAnimationLoop", 1},
        {FN_PLAY_MODULE_OBJECT_ANIMATION_AT_SPEED, "PlayModuleObjectAnimationAtSpeed", 2},
        {FN_PLAY_MODULE_OBJECT_ANIMATION_ONCE, "PlayModuleObjectAnimationOnce", 1},
        {FN_PLAY_ANIMATION_AND_WAIT, "PlayAnimationAndWait", 2},
        {FN_GET_ANIMATION_LENGTH, "GetAnimationLength", 2},
        {FN_GET_MODULE_OBJECT_ANIMATION_LENGTH, "GetModuleObjectAnimationLength", 1},
        {FN_GET_MODULE_OBJECT_ANIMATION_TIME_LEFT, "GetModuleObjectAnimationTimeLeft", 0},
        {FN_SET_MODULE_OBJECT_WALK_SEQUENCE, "SetModuleObjectWalkSequence", 1},
        {FN_SET_OBJECT_WALK_SEQUENCE, "SetObjectWalkSequence", 2},
        {FN_MOVE_OBJECT_TO, "MoveObjectTo", 4},
        {FN_STOP_OBJECT_WALKING, "StopObjectWalking", 1},
        {FN_SET_MODULE_OBJECT_POSITION, "SetModuleObjectPosition", 3},
        {FN_PLACE_MODULE_OBJECT_ON_GROUND, "PlaceModuleObjectOnGround", 2},
        {FN_PLACE_MODULE_OBJECT_ON_GROUND_FLAGGED, "PlaceModuleObjectOnGroundFlagged", 2},
        {FN_MOVE_MODULE_OBJECT_TO_DUMMY, "MoveModuleObjectToDummy", 4},
        {FN_MOVE_OBJECT_TO_DUMMY, "MoveObjectToDummy", 3},
        {FN_GET_OBJECT_GUID, "GetObjectGUID", 1},
        {FN_GET_OBJECT_VARIATION, "GetObjectVariation", 1},
        {FN_GET_OBJECT_PLAYER, "GetObjectPlayer", 1},
        {FN_GET_OBJECT_DIRECTION, "GetObjectDirection", 1},
        {FN_GET_OBJECT_BIRTH_TIME, "GetObjectBirthTime", 1},
        {FN_GET_OBJECT_ISLAND_ID, "GetObjectIslandID", 1},
        {FN_GET_BUILDING_TYPE, "GetBuildingType", 1},
        {FN_GET_BUILDING_LEVEL, "GetBuildingLevel", 1},
        {FN_GET_UPGRADE_GUID, "GetUpgradeGUID", 1},
        {FN_DOES_BUILDING_COVER_NEED, "DoesBuildingCoverNeed", 2},
        {FN_ASSET_HAS_GROUP, "AssetHasGroup", 2},
        {FN_OBJECT_HAS_GROUP, "ObjectHasGroup", 2},
        {FN_GET_INFLUENCE_RADIUS, "GetInfluenceRadius", 1},
        {FN_IS_OBJECT_INVULNERABLE, "IsObjectInvulnerable", 1},
        {FN_IS_OBJECT_MOVING, "IsObjectMoving", 1},
        {FN_HAS_ATTACHED_MODULES, "HasAttachedModules", 1},
        {FN_INTERRUPT_ATTACHED_MODULES, "InterruptAttachedModules", 1},
        {FN_INTERRUPT_ATTACHED_MODULES_WITH, "InterruptAttachedModulesWith", 2},
        {FN_GET_FARMFIELD, "GetFarmfield", 2},
        {FN_IS_MODULE_OBJECT_BOUND, "IsModuleObjectBound", 0},
        {FN_GET_RESERVED_HARBOUR, "GetReservedHarbour", 1},
        {FN_GET_HARBOUR_RESERVATION, "GetHarbourReservation", 1},
        {FN_GET_NEAREST_HARBOUR_TILE, "GetNearestHarbourTile", 5},
        {FN_GET_TRIGGER_FLAG, "GetTriggerFlag", 1},
        {FN_IS_TILE_FLAGGED_FOR_PLAYER, "IsTileFlaggedForPlayer", 2},
        {FN_GET_MODULE_OBJECT_POSITION, "GetModuleObjectPosition", 2},
        {FN_GET_OBJECT_POSITION, "GetObjectPosition", 3},
        {FN_GET_OBJECT_POSITION3D, "GetObjectPosition3D", 4},
        {FN_GET_MODULE_OBJECT_POSITION3D, "GetModuleObjectPosition3D", 3},
        {FN_GET_OBJECT_GROUND_HEIGHT, "GetObjectGroundHeight", 1},
        {FN_GET_DUMMY_START, "GetDummyStart", 5},
        {FN_GET_DUMMY_END, "GetDummyEnd", 5},
        {FN_GET_MODULE_OBJECT_DUMMY_POSITION, "GetModuleObjectDummyPosition", 3},
        {FN_GET_DISTANCE, "GetDistance", 4},
        {FN_GET_DISTANCE_BETWEEN_OBJECTS, "GetDistanceBetweenObjects", 2},
        {FN_GET_ANGLE_TO_OBJECT, "GetAngleToObject", 1},
        {FN_GET_RELATIVE_ANGLE, "GetRelativeAngle", 2},
        {FN_FIND_OBJECTS_WITH_GROUP, "FindObjectsWithGroup", 6},
        {FN_FIND_OBJECTS_OF_TYPE, "FindObjectsOfType", 6},
        {FN_FIND_OBJECTS_NEAR, "FindObjectsNear", 4},
    };
    return table;
}
