// The trigger actions: one table keyed by action id. Each entry names how
// many parameters the id reads; a shorter line does nothing (and still
// counts as known), so no action reads past its list. Actions change the
// game directly, on the main thread between two runs of the game job: every
// random choice draws from the game engine's table, so that every
// participant of a network game computes the same.

#include "Game/Ablauf/TriggerWorld.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/ActivationManager.h"
#include "Game/Cataclysm.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMessageQueue.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/MenuButtonsState.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/TradeRouteManager.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "al/camera/CameraControl.h"
#include "app/Console.h"
#include "engine/services/Logger.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/BlinkManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/MiniMapWrapper.h"
#include "menus/hud/QuorToolBar.h"

#include <algorithm>
#include <cstdio>
#include <map>

using namespace TriggerWorld;

namespace
{

using Action = void (*)(CTriggerEngine&, const Params&);

// One row of the table. DoAction compares m_Params with the length of the line before the call, so
// a runner may read p[0] up to p[m_Params - 1] without a check of its own. A runner that reads one
// parameter more needs its count raised too.
struct SActionEntry
{
    // Parameters the id reads.
    int32 m_Params;
    // A plain function pointer: a lambda converts to it only without captures, so a runner gets
    // what it needs from the engine, the parameters or static data.
    Action m_Run;
};

// Handed to CreateObjectHID together with kCreator and the line number, so the manager is told
// which code created an object.
constexpr const char* kSourceFile = "Game/Ablauf/TriggerEngine";
constexpr const char* kCreator = "CTriggerEngine::DoAction";

void LogAction(const char* text) { CLogger::GetInstance()->Log("Game", "TriggerEngine", "DoAction", text); }

// Null without a game engine or without its AI engine; the callers test the result before they use
// it.
CKIControlEngine* AIEngine(const CTriggerEngine& engine)
{
    CGameEngine* game = Game(engine);
    return game != nullptr ? game->GetKIControlEngine() : nullptr;
}

// Null when the world or its quest manager does not exist yet, so a caller has to test for null
// even with a guid that is known to be right.
CQuestInstance* FindQuest(int32 guid)
{
    CWorldManager* world = World();
    CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    return quests != nullptr ? quests->FindQuestByGUID(guid) : nullptr;
}

// Without a game engine the answer is 0. That is a player number as well, so the result can not be
// used to detect a missing game.
int32 LocalPlayer(const CTriggerEngine& engine)
{
    const CGameEngine* game = Game(engine);
    return game != nullptr ? game->m_CurPlayerID : 0;
}

// The position container's entry raised to the terrain, or false.
bool NamedPosition(const CTriggerEngine& engine, const CZQString& name, CFixedVector3& position)
{
    // On an unknown name the caller's position stays as it was, so it may be used only after the
    // answer true.
    const auto found = engine.m_PositionContainer.find(name);
    if (found == engine.m_PositionContainer.end())
        return false;
    // The container holds x and z alone. The height is asked from the terrain at each use and
    // stays 0 when there is no object manager.
    position = CFixedVector3(found->second.m_x, 0, found->second.m_z);
    if (CGOPManager* objects = CGOPManager::GetInstance())
        position.m_y = objects->GetTerrainHeight(position, true, true);
    return true;
}

// Creates the object and registers it under the name; its HID or 0.
int32 Spawn(int32 player, int32 guid, int32 variation, int32 degrees, const CFixedVector3& position,
            const CZQString& name)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return 0;
    // Degrees in fixed point with 12 fractional bits: 90 becomes 368640. The value is widened
    // first so that the shift happens in 64 bits.
    const int64 direction = static_cast<int64>(degrees) << 12;
    const int32 hid =
        objects->CreateObjectHID(kSourceFile, __LINE__, kCreator, player, &position, direction, guid, variation, 0);
    // Both 0 and -1 count as a failed creation and become 0, so that callers such as
    // StartCataclysmVisual have one value to test.
    if (hid == 0 || hid == -1)
        return 0;
    // An empty name leaves the object unnamed instead of registering it under an empty string.
    if (!name.IsEmpty())
        objects->SetObjectName(hid, name);
    return hid;
}

// Asks whether Spawn may create the object. It takes the same values and converts the angle the
// same way, so the searches of actions 59 and 60 test exactly what they create afterwards. Without
// an object manager no place is free and the search ends with nothing spawned.
bool CanPlaceAt(int32 player, int32 guid, int32 variation, int32 degrees, const CFixedVector3& position)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return false;
    CObjectPlacement request(player, position, static_cast<int64>(degrees) << 12, guid, variation, false, false);
    return objects->CanPlaceObject(request);
}

// Objects of a unit group, or the object of that name when no group has it.
std::vector<CHandle*> GroupOrObject(const CTriggerEngine& engine, const CZQString& name)
{
    // The presence of the entry decides, not what is in it: a group whose objects are gone gives
    // the group's list, and no single object of that name is looked for.
    if (engine.m_UnitContainer.count(name) != 0)
        return GroupObjects(engine, name);
    std::vector<CHandle*> objects;
    if (CHandle* object = CTriggerEngine::FindGameObjectByName(name))
        objects.push_back(object);
    return objects;
}

// Hands one object over. The player may be a number or a code: -1 gives it to owner 15, and -2 to
// the owner of the territory under the object. Objects that already wait for their removal are
// left alone.
void ChangeOwnerOf(CHandle* object, int32 player)
{
    if (object == nullptr || object->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return;
    int32 owner = player;
    if (player == -1)
        owner = 15;
    else if (player == -2)
        if (CGOPManager* objects = CGOPManager::GetInstance())
            owner = objects->GetTerritoryOwnerAt(object->m_Position, 0);
    // Also catches a -2 that found no object manager and is still negative here. A hand-over to
    // the present owner ends here too, so ChangeOwner is called just for real changes.
    if (owner < 0 || owner >= CGameEngine::kPlayerCount || owner == object->m_PlayerID)
        return;
    // No reason: a script's hand-over shows no info icon (reason 0 would be
    // the script quest's marker).
    object->ChangeOwner(owner, -1);
}

// The flag picks the way an object goes: with effects it is left to PlayDestroyEffects, without
// them its removal is requested directly. A null object is accepted, so actions may pass on the
// result of a name search unchecked.
void Destroy(CHandle* object, bool withEffects)
{
    if (object == nullptr)
        return;
    if (withEffects)
        object->PlayDestroyEffects(true);
    else
        object->RequestRemoval();
}

// The stock change of the player's warehouses on the group's islands.
void ChangeGroupStock(CTriggerEngine& engine, const CZQString& group, int32 player, int32 ware,
                      const std::function<int32(const CWarehouse&)>& amount, const char* what)
{
    const std::set<int32>* islands = FindEntry(engine.m_IslandContainer, group);
    if (islands == nullptr)
        return;
    // Each island of the group is treated on its own; one without a warehouse of the player is
    // passed over and the others still get their change.
    for (const int32 id : *islands) {
        CWarehouse* warehouse = FindWarehouse(id, player);
        if (warehouse == nullptr)
            continue;
        // Read before the change, because the log line sets the amount asked for against what is
        // in stock afterwards. With 20000 in stock and a change of 30000 the line reports 50000
        // written, and the kept value shows whether the capacity cut it.
        const int32 before = warehouse->GetStock(ware);
        const int32 change = amount(*warehouse);
        warehouse->ChangeStock(ware, change);
        // The stock written and what the warehouse keeps within its capacity.
        char text[192];
        std::snprintf(text, sizeof(text), "%s: warehouse of player %d on island %d, ware %d: %lld written, %d kept",
                      what, player, id, ware, static_cast<long long>(before) + change, warehouse->GetStock(ware));
        LogAction(text);
    }
}

// Edit modes of the named containers: 1 removes (an emptied entry goes), 2
// replaces, others add.
template <class Container, class Values>
void EditContainer(std::map<CZQString, Container>& map, const CZQString& name, int32 mode, const Values& values)
{
    // The lookup creates a missing entry, so removing from an unknown name makes an empty one that
    // the erase below takes away again. With {4, 7} stored and {7} given, mode 1 leaves {4}, mode
    // 2 leaves {7} and mode 0 leaves {4, 7}. The values must not be the entry itself, since mode 2
    // clears it before they are read.
    Container& entry = map[name];
    if (mode == 1) {
        for (const auto& value : values)
            entry.erase(value);
        if (entry.empty())
            map.erase(name);
        return;
    }
    if (mode == 2)
        entry.clear();
    for (const auto& value : values)
        entry.insert(value);
}

// The modes of EditContainer for areas. The entry is a list and not a set: adding an area twice
// keeps two copies, and removing goes by the area's name and takes both. What is stored is a copy
// of the shape, not a link to the area of the map.
void EditAreaEntry(CTriggerEngine& engine, const CZQString& name, int32 mode, const CWorldArea& area)
{
    std::vector<CNamedAreaShape>& entry = engine.m_AreaContainer[name];
    if (mode == 1) {
        entry.erase(std::remove_if(entry.begin(), entry.end(),
                                   [&](const CNamedAreaShape& shape) { return shape.m_Name == area.m_Name; }),
                    entry.end());
        if (entry.empty())
            engine.m_AreaContainer.erase(name);
        return;
    }
    if (mode == 2)
        entry.clear();
    entry.push_back(area);
}

// The GUI window of that name, or null (the dummy: no visible effect).
CGUIWnd* Window(const char* name) { return GetGUIElementMap().FindWnd(name); }

void ShowWindow(const char* name, bool visible)
{
    if (CGUIWnd* window = Window(name))
        window->SetVisible(visible, true, false);
}

// A missing window counts as hidden, so a toggle that asks here first turns it to shown.
bool IsWindowShown(const char* name)
{
    const CGUIWnd* window = Window(name);
    return window != nullptr && window->IsVisible(false);
}

// The label of that name (or the dummy) shows the text.
void SetLabelText(const char* name, int32 text)
{
    // Null only once the GUI core is gone.
    if (CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(name))
        label->SetTextGUID(text, false);
}

// 1 on, 2 toggled, others off (reverse: 1 off, others on).
bool SwitchValue(int32 code, bool current) { return code == 2 ? !current : code == 1; }

CPropertyTransport* Cargo(const CBaseObject* object) { return PropertyOf<CPropertyTransport>(object, PROPERTYTYPE_TRANSPORT); }

CPropertyItemContainer* Items(const CBaseObject* object)
{
    return PropertyOf<CPropertyItemContainer>(object, PROPERTYTYPE_ITEMCONTAINER);
}

// The container is asked before the item goes in. An object without an item container, or one
// whose container refuses the item, is passed over and the caller gets no sign of it.
void AddItemTo(const CBaseObject* object, int32 item)
{
    if (CPropertyItemContainer* items = Items(object); items != nullptr && items->CanAddItem(item))
        items->AddItem(item);
}

int32 RouteOf(const CTriggerEngine& engine, int32 player, const CZQString& key)
{
    // The key is the pair of player and script name, so two players may use the same name for
    // different routes. Action 1128 stores no negative id, which leaves -1 free to mean an unknown
    // route.
    const auto found = engine.m_NamedTradeRoutes.find({player, key});
    return found == engine.m_NamedTradeRoutes.end() ? -1 : found->second;
}

// Starts an AI script with a parameter record and gives back the module's id. Without an AI engine
// the answer is -1; callers that keep the id take only values above 0 as a success.
int32 StartModule(CTriggerEngine& engine, int32 player, const char* name, const std::vector<int32>& record, int32 hid)
{
    CKIControlEngine* ai = AIEngine(engine);
    if (ai == nullptr)
        return -1;
    // The engine gets a bare pointer, so the record is preceded by its length: {812, 0, 4} is
    // passed as {3, 812, 0, 4}.
    std::vector<int32> counted {static_cast<int32>(record.size())};
    counted.insert(counted.end(), record.begin(), record.end());
    return ai->StartKIModuleWithParams(player, name, counted.data(), hid);
}

void SetTreatyBoth(CTriggerEngine& engine, int32 a, int32 b, int32 status)
{
    // Both players are looked up before either is changed, so a treaty is written on both sides or
    // on neither.
    CPlayer* first = FindPlayer(engine, a);
    CPlayer* second = FindPlayer(engine, b);
    if (first == nullptr || second == nullptr)
        return;
    first->SetTreatyStatus(b, status);
    second->SetTreatyStatus(a, status);
}

// Shared by actions 10 and 11. The action id goes only into the log line, while kind decides how
// the game ends for the player.
void EndGame(CTriggerEngine& engine, int32 action, int32 player, int32 kind)
{
    CGameEngine* game = Game(engine);
    if (game == nullptr)
        return;
    char text[96];
    std::snprintf(text, sizeof(text), "Game end: action %d, player %d, kind %d", action, player, kind);
    LogAction(text);
    game->SetGameEnd(player, kind, 0);
}

// The plague with a duration from the balancing range, as the spreading
// plague gives it; a house already infected keeps its plague so that the
// player's count of infected houses stays true.
void InfectResidence(CHandle* object)
{
    auto* residence = PropertyOf<CPropertyResidenceBuilding>(object, PROPERTYTYPE_RESIDENCEBUILDING);
    if (residence != nullptr && !residence->IsInfected())
        residence->Infect(-1, 0);
}

// The military property, or null.
CPropertyMilitaryObject* Military(const CBaseObject* object)
{
    return PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
}

// The table is built once, at the first call, and shared by the later ones. Rows are assigned by
// id, so a second assignment to the same id would replace the first without any warning.
const std::map<int32, SActionEntry>& Actions()
{
    static const std::map<int32, SActionEntry> table = [] {
        std::map<int32, SActionEntry> t;
        // These ids are accepted without doing anything, so DoAction answers true for them instead
        // of reporting an unknown action.
        const auto nothing = SActionEntry {0, [](CTriggerEngine&, const Params&) {}};
        t[600] = nothing;
        t[1400] = nothing;

        // --- Engine switches, music and presentation ---
        t[6] = {1, [](CTriggerEngine& e, const Params& p) { e.m_Upgradeblocked = Number(p[0]) == 0; }};
        // Writes the two named values that action 8 sets back to 0 through ClearCampaignMusic. The
        // names must stay the same in both places.
        t[7] = {2, [](CTriggerEngine& e, const Params& p) {
                    if (CGameEngine* game = Game(e)) {
                        game->SetNamedValue("CAMPAIGNMUSIC", Number(p[0]));
                        game->SetNamedValue("CAMPAIGNMUSICLOOP", Number(p[1]));
                    }
                }};
        t[8] = {0, [](CTriggerEngine& e, const Params&) { e.ClearCampaignMusic(); }};
        t[10] = {1, [](CTriggerEngine& e, const Params& p) {
                     EndGame(e, 10, Number(p[0]), CGameEngine::GAMEEND_LOST);
                 }};
        t[11] = {1, [](CTriggerEngine& e, const Params& p) {
                     EndGame(e, 11, Number(p[0]), CGameEngine::GAMEEND_WON);
                 }};
        t[33] = {0, [](CTriggerEngine& e, const Params&) {
                     if (CGameEngine* game = Game(e))
                         game->m_CameraHeadingReset = true;
                 }};
        t[180] = {0, [](CTriggerEngine& e, const Params&) { e.CloseMenus(); }};
        t[580] = {1, [](CTriggerEngine& e, const Params& p) {
                      // The menus close first, and they close even when there is no camera control
                      // to start the sequence.
                      e.CloseMenus();
                      if (CCameraControl* camera = e.GetCameraControl())
                          camera->StartSequence(p[0].GetString());
                  }};
        // The switch is inverted: 0 in the first parameter turns the sequence on, any other number
        // turns it off.
        t[581] = {2, [](CTriggerEngine& e, const Params& p) {
                      e.SetPostEffectSequence(p[1], Number(p[0]) == 0);
                  }};
        t[670] = {1, [](CTriggerEngine& e, const Params& p) { e.EnableInterface(Number(p[0])); }};
        t[508] = {1, [](CTriggerEngine& e, const Params& p) {
                      CFixedVector3 position;
                      CGameEngine* game = Game(e);
                      // NamedPosition stands last because it fills the position that the ping
                      // uses; with no mini map the lookup does not happen at all.
                      if (game != nullptr && game->GetMiniMap() != nullptr && NamedPosition(e, p[0], position))
                          game->GetMiniMap()->AddPing(position, 0);
                  }};
        // The call takes the two numbers in the reverse order of the line, second parameter first.
        t[527] = {2, [](CTriggerEngine& e, const Params& p) {
                      CGameEngine* game = Game(e);
                      if (game != nullptr && game->GetThirdMessageList() != nullptr)
                          game->GetThirdMessageList()->PostScenarioMessages(Number(p[1]), Number(p[0]));
                  }};
        t[528] = {0, [](CTriggerEngine& e, const Params&) { e.CloseThirdPartyMessages(); }};

        // --- Switches, variables and timers ---
        t[23] = {2, [](CTriggerEngine& e, const Params& p) { e.SetTimer(p[0], e.EvaluateInt(p[1])); }};
        // A timer at -1 counts as not running: UpdateMissionTimerDisplay hides its panel for a
        // negative time.
        t[24] = {1, [](CTriggerEngine& e, const Params& p) { e.SetTimer(p[0], -1); }};
        t[200] = {2, [](CTriggerEngine& e, const Params& p) { e.SetVariable(p[0], e.EvaluateInt(p[1])); }};
        // Stored inverted: condition 6 reads it the same way.
        t[201] = {2, [](CTriggerEngine& e, const Params& p) { e.SetSwitch(p[1], Number(p[0]) == 0 ? 1 : 0); }};
        t[203] = {3, [](CTriggerEngine& e, const Params& p) { e.SetRandomVariable(p[0], e.EvaluateInt(p[1]), e.EvaluateInt(p[2])); }};
        // The operation code stands between the operands. The parameters X;10;1;Y carry code 1, so
        // X becomes 10 minus the value of Y.
        t[1000] = {4, [](CTriggerEngine& e, const Params& p) {
                       e.CalculateVariable(p[0], e.EvaluateInt(p[1]), Number(p[2]), e.EvaluateInt(p[3]));
                   }};

        // --- Objects and groups ---
        t[13] = {1, [](CTriggerEngine&, const Params& p) {
                     CWorldManager* world = World();
                     if (world == nullptr)
                         return;
                     // Cleared before the name is looked up, so an unknown name leaves an empty
                     // selection and not the old one.
                     world->ClearSelection();
                     if (const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]))
                         world->SelectByHID(object->m_ID);
                 }};
        // The name may be a group or a single object, and the second parameter takes the codes of
        // ChangeOwnerOf besides player numbers.
        t[14] = {2, [](CTriggerEngine& e, const Params& p) {
                     for (CHandle* object : GroupOrObject(e, p[0]))
                         ChangeOwnerOf(object, Number(p[1]));
                 }};
        t[62] = {2, [](CTriggerEngine&, const Params& p) {
                     Destroy(CTriggerEngine::FindGameObjectByName(p[0]), Number(p[1]) != 0);
                 }};
        // The group counterpart of action 62. In both, any number but 0 in the second parameter
        // plays the destruction effects.
        t[63] = {2, [](CTriggerEngine& e, const Params& p) {
                     for (CHandle* object : GroupObjects(e, p[0]))
                         Destroy(object, Number(p[1]) != 0);
                 }};
        // Sends the group to a named position. The battle is reset only after MoveTo has accepted
        // the order, so a ship that can not go there keeps fighting, and members without the
        // walking property are passed over.
        t[150] = {2, [](CTriggerEngine& e, const Params& p) {
                      CFixedVector3 position;
                      if (!NamedPosition(e, p[1], position))
                          return;
                      // A ship sent on its way leaves its battle.
                      for (CHandle* object : GroupObjects(e, p[0]))
                          if (auto* walking = PropertyOf<CPropertyWalking>(object, PROPERTYTYPE_WALKING))
                              if (walking->MoveTo(position.m_x, position.m_z))
                                  if (auto* combat = PropertyOf<CPropertyShipCombat>(object, PROPERTYTYPE_SHIPCOMBAT))
                                      combat->ResetBattle();
                  }};
        // Fills up the store of each production building, by at most 10000 in one run. With a
        // production value of 15000 and 2000 goods the gap is 13000, so 10000 is added and the
        // next run asks for the rest. Members whose production property is of another class fail
        // the cast and are skipped.
        t[303] = {1, [](CTriggerEngine& e, const Params& p) {
                      for (CHandle* object : GroupObjects(e, p[0]))
                          if (auto* production = dynamic_cast<CPropertyProduction*>(object->GetProductionProperty()))
                              production->ChangeGoods(std::min(10000, production->GetProductionValue() -
                                                                          production->GetGoods(false)));
                  }};
        t[301] = {1, [](CTriggerEngine&, const Params&) {
                      if (CWorldManager* world = World())
                          for (const auto& [id, island] : world->GetIslands())
                              if (island != nullptr)
                                  island->FillProductionBuildings(false);
                  }};
        // Each carrier is given the full amount, and what does not fit is dropped because the
        // answer of AddGoods is not read. Actions 1155 and 1156 share one amount out among the
        // carriers instead.
        t[900] = {3, [](CTriggerEngine& e, const Params& p) {
                      for (CHandle* object : GroupObjects(e, p[2]))
                          if (CPropertyTransport* cargo = Cargo(object))
                              cargo->AddGoods(Number(p[1]), e.EvaluateInt(p[0]), false, 0);
                  }};
        t[903] = {2, [](CTriggerEngine& e, const Params& p) {
                      // 0 protects and any other number lifts the protection. Lifting it also
                      // removes the object's entry from m_demolitionTests, while protecting leaves
                      // an existing entry in place.
                      const bool protect = Number(p[1]) == 0;
                      for (CHandle* object : GroupObjects(e, p[0])) {
                          if (CPropertyHitpoints* hitpoints = object->GetHitpointsProperty())
                              hitpoints->m_Invulnerable = protect;
                          if (!protect)
                              e.m_demolitionTests.erase(object->m_ID);
                      }
                  }};
        t[904] = {2, [](CTriggerEngine&, const Params& p) {
                      const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                      if (object != nullptr && CGOPManager::GetInstance() != nullptr)
                          CGOPManager::GetInstance()->SetObjectName(object->m_ID, p[1]);
                  }};
        t[905] = {3, [](CTriggerEngine& e, const Params& p) {
                      // Evaluated once before the loop, so all members get the same value even if
                      // it comes from a variable.
                      const int32 value = e.EvaluateInt(p[1]);
                      for (CHandle* object : GroupObjects(e, p[0]))
                          if (CPropertyHitpoints* hitpoints = object->GetHitpointsProperty()) {
                              // Any number but 0 makes the value a percentage. Otherwise it is an
                              // absolute target that is reached by the difference: a member with
                              // 300 points and a value of 500 gets a change of 200.
                              if (Number(p[2]) != 0)
                                  hitpoints->SetHitpointsPercent(value);
                              else
                                  hitpoints->ChangeHitpoints(value - hitpoints->GetHitpoints(), 0, 0, true);
                          }
                  }};
        // Moves a single unit of the ware per carrier: 0 in the last parameter adds one, any other
        // number takes one away.
        t[907] = {3, [](CTriggerEngine& e, const Params& p) {
                      for (CHandle* object : GroupObjects(e, p[1]))
                          if (CPropertyTransport* cargo = Cargo(object))
                              cargo->AddGoods(Number(p[0]), Number(p[2]) == 0 ? 1 : -1, false, 0);
                  }};
        t[908] = {2, [](CTriggerEngine& e, const Params& p) {
                      for (CHandle* object : GroupObjects(e, p[0]))
                          object->ChangeGUID(false, Number(p[1]), false, true);
                  }};
        t[909] = {2, [](CTriggerEngine& e, const Params& p) {
                      // Mode 0 sets the hidden status and leaves the visibility alone. Mode 1 sets
                      // the hidden status and makes the object invisible. Modes 2 and 3 both end
                      // with the normal status and a visible object. Other modes change nothing.
                      const int32 mode = Number(p[1]);
                      if (mode < 0 || mode > 3)
                          return;
                      for (CHandle* object : GroupObjects(e, p[0])) {
                          // Mode 2 passes through the hidden status before it returns to normal,
                          // so it makes two status changes; mode 3 goes to normal directly.
                          object->SetStatus(mode == 3 ? CHandle::STATUS_NORMAL : CHandle::STATUS_HIDDEN);
                          if (mode == 2)
                              object->SetStatus(CHandle::STATUS_NORMAL);
                          if (mode != 0)
                              object->SetVisible(mode != 1);
                      }
                  }};

        // --- Spawning ---
        t[57] = {6, [](CTriggerEngine& e, const Params& p) {
                     CFixedVector3 position;
                     // The line lists guid, variation, degrees, player, position and name, while
                     // the helpers take the player first; hence p[3] at the front. Actions 59 and
                     // 60 use the same order, with an area or an object in place of the position.
                     if (NamedPosition(e, p[4], position))
                         e.SpawnWithFootprint(Number(p[3]), Number(p[0]), Number(p[1]), Number(p[2]), position, p[5]);
                 }};
        t[59] = {6, [](CTriggerEngine& e, const Params& p) {
                     const auto found = e.m_AreaContainer.find(p[4]);
                     if (found == e.m_AreaContainer.end())
                         return;
                     for (CNamedAreaShape& shape : found->second) {
                         // The bounds are cut to whole tiles by dropping the 12 fractional bits:
                         // 10240, which is 2.5 tiles, becomes tile 2. Both ends belong to the
                         // scan, so a shape from 2.5 to 4.5 covers the tiles 2, 3 and 4.
                         const int32 x0 = static_cast<int32>(shape.m_Shape.GetMinX() >> 12);
                         const int32 x1 = static_cast<int32>(shape.m_Shape.GetMaxX() >> 12);
                         const int32 z0 = static_cast<int32>(shape.m_Shape.GetMinZ() >> 12);
                         const int32 z1 = static_cast<int32>(shape.m_Shape.GetMaxZ() >> 12);
                         for (int32 x = x0; x <= x1; ++x)
                             for (int32 z = z0; z <= z1; ++z) {
                                 const CFixedVector3 tile(static_cast<int64>(x) << 12, 0, static_cast<int64>(z) << 12);
                                 if (CanPlaceAt(Number(p[3]), Number(p[0]), Number(p[1]), Number(p[2]), tile)) {
                                     Spawn(Number(p[3]), Number(p[0]), Number(p[1]), Number(p[2]), tile, p[5]);
                                     // Leaves the whole action and not just the inner loop, so at
                                     // most one object arises however many shapes the area has.
                                     // The scan has a fixed order, z within x, so participants
                                     // with the same world pick the same tile.
                                     return;
                                 }
                             }
                     }
                 }};
        t[60] = {6, [](CTriggerEngine&, const Params& p) {
                     const CHandle* near = CTriggerEngine::FindGameObjectByName(p[4]);
                     if (near == nullptr)
                         return;
                     // Tries the 121 places from 5 tiles below to 5 tiles above the object on both
                     // axes. The scan starts at the low corner and takes the first free place,
                     // which need not be the nearest. The counters are 64 bits wide like the
                     // positions they are added to.
                     for (int64 dx = -5; dx <= 5; ++dx)
                         for (int64 dz = -5; dz <= 5; ++dz) {
                             // Steps by whole tiles from the object's exact position, so its
                             // fraction within the tile carries over to the new object, whereas
                             // action 59 places on whole tile coordinates.
                             const CFixedVector3 at(near->m_Position.m_x + (dx << 12), 0, near->m_Position.m_z + (dz << 12));
                             if (CanPlaceAt(Number(p[3]), Number(p[0]), Number(p[1]), Number(p[2]), at)) {
                                 Spawn(Number(p[3]), Number(p[0]), Number(p[1]), Number(p[2]), at, p[5]);
                                 return;
                             }
                         }
                 }};

        // --- Warehouses and players ---
        t[88] = {4, [](CTriggerEngine& e, const Params& p) {
                     const int32 ware = Number(p[2]);
                     // The line gives tons and the stock counts kilograms: 50 becomes 50000. The
                     // product is a 32-bit value, which holds up to 2147483 tons.
                     const int32 kilograms = e.EvaluateInt(p[0]) * 1000;
                     // Setting is done as a change worked out for each warehouse by itself. For a
                     // target of 50000, a stock of 20000 gets 30000 more and a stock of 60000
                     // loses 10000.
                     ChangeGroupStock(e, p[3], Number(p[1]), ware,
                                      [&](const CWarehouse& w) { return kilograms - w.GetStock(ware); }, "Set stock");
                 }};
        t[89] = {4, [](CTriggerEngine& e, const Params& p) {
                     // Unlike action 88 this amount is the change itself, so it is the same for
                     // each warehouse of the group, and a negative one takes goods away.
                     const int32 kilograms = e.EvaluateInt(p[0]) * 1000;
                     ChangeGroupStock(e, p[3], Number(p[1]), Number(p[2]), [&](const CWarehouse&) { return kilograms; },
                                      "Add stock");
                 }};
        t[90] = {4, [](CTriggerEngine& e, const Params& p) {
                     const int32 step = Number(p[3]) == 0 ? 1 : -1;
                     ChangeGroupStock(e, p[2], Number(p[1]), Number(p[0]), [&](const CWarehouse&) { return step; },
                                      "Change stock");
                 }};
        t[302] = {2, [](CTriggerEngine& e, const Params& p) {
                      if (const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]))
                          for (const int32 id : *islands)
                              if (CWarehouse* warehouse = FindWarehouse(id, Number(p[0])))
                                  warehouse->ResetDemandHistory();
                  }};
        // Both values are forced into 1 to 5 and not rejected: an evaluated 9 counts as 5 and a 0
        // as 1.
        t[95] = {3, [](CTriggerEngine& e, const Params& p) {
                     if (CPlayer* player = FindPlayer(e, Number(p[0])))
                         player->SetMorale(std::clamp(e.EvaluateInt(p[1]), 1, 5), std::clamp(e.EvaluateInt(p[2]), 1, 5));
                 }};
        t[161] = {4, [](CTriggerEngine& e, const Params& p) {
                      CPlayer* player = FindPlayer(e, Number(p[1]));
                      const int32 resource = Number(p[0]);
                      const int32 value = e.EvaluateInt(p[2]);
                      if (player == nullptr || resource < 0 || resource > 2)
                          return;
                      // The last parameter is the operation: 0 adds, 1 subtracts and 2 sets. Other
                      // codes leave the resource as it is.
                      switch (Number(p[3])) {
                      case 0:
                          player->AddResource(resource, value);
                          break;
                      case 1:
                          // Widened before the sign changes, since the lowest 32-bit number has no
                          // positive counterpart in 32 bits.
                          player->AddResource(resource, -static_cast<int64>(value));
                          break;
                      case 2:
                          player->SetResource(resource, value);
                          // Setting resource 1 to a positive value also raises m_isHonourEarned.
                          // The adding branch above does not touch that flag.
                          if (resource == 1 && value > 0)
                              if (CActivationManager* activation = CActivationManager::GetInstance())
                                  activation->m_isHonourEarned = true;
                          break;
                      default:
                          break;
                      }
                  }};
        // Raises the count to one only from zero, so running the action again does not let it
        // grow.
        t[173] = {2, [](CTriggerEngine&, const Params& p) {
                      CWorldManager* world = World();
                      if (world != nullptr && world->GetGuidCount(Number(p[1]), Number(p[0])) == 0)
                          world->ChangeGuidCount(Number(p[1]), Number(p[0]), 1, true);
                  }};
        t[70] = {2, [](CTriggerEngine& e, const Params& p) {
                     CGOPManager* objects = CGOPManager::GetInstance();
                     const int32 island = CTriggerEngine::FindIslandByName(p[0]);
                     const int32 player = Number(p[1]);
                     // A negative island number means that the name was not found. An island whose
                     // status is already above 1 is left as it is, while action 74 passes over
                     // only those at 10.
                     if (objects == nullptr || island < 0 || objects->GetExplorationStatus(island, player) > 1)
                         return;
                     objects->ExploreIsland(player, island, player == LocalPlayer(e));
                 }};
        t[74] = {1, [](CTriggerEngine& e, const Params& p) {
                     CGOPManager* objects = CGOPManager::GetInstance();
                     const int32 player = Number(p[0]);
                     if (objects == nullptr || player < 0 || player > 7)
                         return;
                     // The highest id belongs to the range, and an id in between may have no
                     // island, hence the test of each one.
                     for (int32 island = 0; island <= objects->GetMaxIslandID(); ++island)
                         if (objects->GetIsland(island, false) != nullptr &&
                             objects->GetExplorationStatus(island, player) != 10)
                             objects->ExploreIsland(player, island, player == LocalPlayer(e));
                 }};
        t[901] = {4, [](CTriggerEngine& e, const Params& p) {
                      const int32 player = Number(p[2]);
                      const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
                      if (islands == nullptr || player < 0 || player > 7)
                          return;
                      // The first parameter is a list, so one line writes the same setting for
                      // several levels on each island of the group. An id without an island is
                      // passed over.
                      for (const int32 id : *islands)
                          if (CIsland* island = FindIsland(id))
                              for (const int32 level : CTriggerEngine::ParseIntList(p[0]))
                                  island->SetLevelSetting(player, level, Number(p[3]));
                  }};
        t[902] = {4, [](CTriggerEngine& e, const Params& p) {
                      CIsland* island = FindIsland(0);
                      const int32 player = Number(p[0]);
                      const int32 kind = Number(p[1]);
                      if (island == nullptr || player < 0 || player > 7 || kind < 0 || kind > 2)
                          return;
                      int64 amount = e.EvaluateInt(p[3]);
                      // Mode 1 gives the amount on top of the maintenance, which is taken off
                      // first: 500 asked for with a maintenance of 120 leaves 380. Other modes use
                      // the amount as it stands.
                      if (Number(p[2]) == 1)
                          amount -= island->GetWholeMaintenance(kind, player);
                      // Converted to fixed point with 12 fractional bits here and not earlier,
                      // because the subtraction above works on whole numbers: 380 becomes 1556480.
                      island->AddLevelAmount(kind, player, amount << 12);
                  }};
        t[906] = {2, [](CTriggerEngine& e, const Params& p) {
                      CPlayer* player = FindPlayer(e, Number(p[0]));
                      if (player == nullptr)
                          return;
                      for (const int32 index : CTriggerEngine::ParseIntList(p[1]))
                          player->SetIntermediateLevel(true, index);
                      // The building lists are set up once, after the last level has been written,
                      // so they see all levels of the line together.
                      if (CActivationManager* activation = CActivationManager::GetInstance())
                          activation->InitBuildingLists();
                  }};
        t[910] = {2, [](CTriggerEngine& e, const Params& p) {
                      CPlayer* first = FindPlayer(e, Number(p[0]));
                      CPlayer* second = FindPlayer(e, Number(p[1]));
                      if (first == nullptr || second == nullptr)
                          return;
                      // Written for both players, so that neither knows the other one-sidedly;
                      // both were looked up before the first write.
                      first->SetFoundPlayer(Number(p[1]), CFixedVector3(), true);
                      second->SetFoundPlayer(Number(p[0]), CFixedVector3(), true);
                  }};
        t[911] = {7, [](CTriggerEngine& e, const Params& p) {
                      CWarehouse* warehouse = FindWarehouse(CTriggerEngine::FindIslandByName(p[2]), Number(p[1]));
                      const int32 slot = e.EvaluateInt(p[0]);
                      // A slot outside the warehouse's own count is dropped, and so is the whole
                      // line when the island has no warehouse of the player.
                      if (warehouse == nullptr || slot < 0 || slot >= warehouse->GetTradeSlotCount())
                          return;
                      const int32 mode = Number(p[6]);
                      STradeSlot trade;
                      // Mode 0 gives trade type -1 and mode 1 gives type 1, both with the ware of
                      // the line. Any other mode gives type 0 and ware -1, whatever ware the line
                      // names, and so clears both fields.
                      trade.m_productType = mode == 0 || mode == 1 ? Number(p[4]) : -1;
                      trade.m_tradeType = mode == 0 ? -1 : mode == 1 ? 1 : 0;
                      trade.m_quantity = e.EvaluateInt(p[3]);
                      trade.m_priceThreshold = e.EvaluateInt(p[5]);
                      warehouse->SetTradeSlot(slot, trade);
                  }};
        t[912] = {6, [](CTriggerEngine& e, const Params& p) {
                      CWarehouse* warehouse = FindWarehouse(CTriggerEngine::FindIslandByName(p[2]), Number(p[1]));
                      const int32 slot = e.EvaluateInt(p[0]);
                      if (warehouse == nullptr || slot < 0 || slot >= warehouse->GetTradeSlotCount())
                          return;
                      // The modes mean the same as in action 911, but the line has no quantity, so
                      // ware, price and mode stand at other places.
                      const int32 mode = Number(p[5]);
                      warehouse->SetFixedTradeSlot(slot, mode == 0 || mode == 1 ? Number(p[3]) : -1,
                                                   mode == 0 ? -1 : mode == 1 ? 1 : 0, 1, e.EvaluateInt(p[4]));
                  }};
        // Switches the flag off only; no other action of this table sets it again.
        t[913] = {1, [](CTriggerEngine& e, const Params& p) {
                      if (CPlayer* player = FindPlayer(e, Number(p[0])))
                          player->m_FireEnabled = false;
                  }};
        t[914] = {1, [](CTriggerEngine& e, const Params& p) {
                      if (CPlayer* player = FindPlayer(e, Number(p[0])))
                          player->DisablePlague();
                  }};

        // --- Quests ---
        t[885] = {3, [](CTriggerEngine& e, const Params& p) {
                      CQuestInstance* quest = FindQuest(Number(p[1]));
                      if (quest == nullptr)
                          return;
                      const int32 player = Number(p[2]);
                      // The first parameter is the operation: 0 starts the quest, 1 resets it if
                      // it runs, 2 and 3 set whether it may finish, 4 fails it and 5 solves it.
                      // Other codes do nothing.
                      switch (Number(p[0])) {
                      case 0:
                          quest->StartQuest(player);
                          break;
                      case 1:
                          if (quest->IsRunning())
                              quest->Reset();
                          break;
                      // Two codes share one branch: 3 allows the quest to finish and 2 forbids it.
                      case 2:
                      case 3:
                          quest->SetAllowedToFinish(Number(p[0]) == 3);
                          break;
                      case 4:
                          quest->SetState(QuestState::Failed, player);
                          break;
                      case 5: {
                          // Taken before Solve changes it. The test below needs the state the
                          // quest had when the action came.
                          const int32 state = quest->m_QuestState;
                          CGameEngine* game = Game(e);
                          // A quest that is solved without having run would be missing in the log.
                          // It is entered there first, unless it already ended as solved or failed
                          // or is not meant for the log.
                          if (!quest->IsRunning() && state != QuestState::Solved && state != QuestState::Failed &&
                              quest->IsShownInQuestLog() && game != nullptr && game->GetQuestLog() != nullptr)
                              game->GetQuestLog()->AddQuestFromTrigger(quest->m_QuestID);
                          quest->Solve(player, 0, false);
                          break;
                      }
                      default:
                          break;
                      }
                  }};
        // The area goes on as it was found, so an unknown name starts the quest with a null area,
        // the same value that action 888 passes on purpose. Actions 887 and 888 do not start the
        // quest when their target is missing.
        t[886] = {2, [](CTriggerEngine& e, const Params& p) {
                      CQuestInstance* quest = FindQuest(Number(p[0]));
                      if (quest != nullptr)
                          quest->StartQuest(LocalPlayer(e), 0, FindMapArea(p[1]));
                  }};
        t[887] = {2, [](CTriggerEngine& e, const Params& p) {
                      CQuestInstance* quest = FindQuest(Number(p[0]));
                      const CHandle* object = CTriggerEngine::FindGameObjectByName(p[1]);
                      if (quest != nullptr && object != nullptr)
                          quest->StartQuest(LocalPlayer(e), object->m_ID);
                  }};
        t[888] = {2, [](CTriggerEngine& e, const Params& p) {
                      CQuestInstance* quest = FindQuest(Number(p[0]));
                      const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
                      if (quest != nullptr && islands != nullptr)
                      {
                          // The set is copied because StartQuest takes a vector, and the ids
                          // arrive in ascending order. The vector lives no longer than this block,
                          // so the pointer is good only during the call.
                          const std::vector<int32> targets(islands->begin(), islands->end());
                          quest->StartQuest(LocalPlayer(e), 0, nullptr, &targets);
                      }
                  }};
        t[889] = {2, [](CTriggerEngine& e, const Params& p) {
                      if (CQuestInstance* quest = FindQuest(Number(p[0])))
                          for (const CHandle* object : GroupObjects(e, p[1]))
                              quest->AddPingObject(object->m_ID);
                  }};

        // --- Engine containers ---
        t[1050] = {3, [](CTriggerEngine& e, const Params& p) {
                       // An object that is not found leaves the group untouched, even in the
                       // replacing mode.
                       if (const CHandle* object = CTriggerEngine::FindGameObjectByName(p[1]))
                           EditContainer(e.m_UnitContainer, p[2], Number(p[0]), std::vector<int32> {object->m_ID});
                   }};
        t[1051] = {4, [](CTriggerEngine&e, const Params& p) {
                       CWorldArea* area = FindMapArea(p[1]);
                       // The query matches by owner alone; the guid of 0 is not used because
                       // MATCH_GUID is not set. When the area exists but nothing in it matches,
                       // the replacing mode leaves an empty group, whereas an unknown area changes
                       // nothing.
                       if (area != nullptr)
                           EditContainer(e.m_UnitContainer, p[3], Number(p[0]),
                                         QueryShape(area->m_Shape, MATCH_OWNER, 0, Number(p[2])));
                   }};
        t[1060] = {3, [](CTriggerEngine& e, const Params& p) {
                       const int32 island = CTriggerEngine::FindIslandByName(p[1]);
                       if (island >= 0)
                           EditContainer(e.m_IslandContainer, p[2], Number(p[0]), std::vector<int32> {island});
                   }};
        t[1061] = {1, [](CTriggerEngine& e, const Params& p) {
                       CGOPManager* objects = CGOPManager::GetInstance();
                       if (objects == nullptr)
                           return;
                       // Adds to what the group already holds. Islands found there stay, and the
                       // set keeps one copy of each.
                       std::set<int32>& group = e.m_IslandContainer[p[0]];
                       for (int32 island = 0; island <= objects->GetMaxIslandID(); ++island)
                           if (objects->GetIsland(island, false) != nullptr)
                               group.insert(island);
                   }};
        t[1070] = {3, [](CTriggerEngine& e, const Params& p) {
                       if (const CWorldArea* area = FindMapArea(p[1]))
                           EditAreaEntry(e, p[2], Number(p[0]), *area);
                   }};
        t[1071] = {1, [](CTriggerEngine& e, const Params& p) {
                       std::vector<CNamedAreaShape>& entry = e.m_AreaContainer[p[0]];
                       // Cleared first, so the entry holds exactly the areas of the map afterwards
                       // and a second run does not double them, as it would in a list.
                       entry.clear();
                       if (CGOPManager* objects = CGOPManager::GetInstance())
                           for (const auto& area : objects->GetAreas())
                               if (area)
                                   entry.push_back(*area);
                   }};
        t[1080] = {3, [](CTriggerEngine& e, const Params& p) { e.SetPositionFromArea(p[0], Number(p[1]), p[2]); }};
        t[1081] = {3, [](CTriggerEngine& e, const Params& p) { e.SetPositionFromGroup(p[0], Number(p[1]), p[2]); }};
        t[1100] = {2, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[0]);
                       const int32 player = Number(p[1]);
                       if (islands == nullptr)
                           return;
                       static const int32 categories[] = {1, 2, 11, 15, 18};
                       for (const int32 id : *islands) {
                           const CIsland* island = FindIsland(id);
                           if (island == nullptr)
                               continue;
                           // The ids are collected before any owner changes. A hand-over can alter
                           // the lists per owner that ForEachObject is walking, and an object
                           // could then be met twice or be missed.
                           std::vector<int32> hids;
                           for (const int32 category : categories)
                               for (int32 owner = 0; owner < 30; ++owner)
                                   if (owner != player)
                                       island->ForEachObject(category, owner, [&](int32 hid) { hids.push_back(hid); });
                           // Looked up again by id at the moment of use, because an earlier
                           // hand-over may have removed an object. ChangeOwnerOf accepts the null
                           // that comes back then.
                           for (const int32 hid : hids)
                               ChangeOwnerOf(GetHandleByHID(hid), player);
                       }
                   }};
        // 0 claims the key and 1 releases it; other codes do nothing.
        t[1166] = {2, [](CTriggerEngine& e, const Params& p) {
                       if (Number(p[0]) == 0)
                           e.m_ClaimedKeys.insert(Number(p[1]));
                       else if (Number(p[0]) == 1)
                           e.m_ClaimedKeys.erase(Number(p[1]));
                   }};
        t[1181] = {2, [](CTriggerEngine& e, const Params& p) {
                       const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                       if (object == nullptr)
                           return;
                       // Codes up to 1, negative ones included, set the entry. Higher ones erase
                       // it instead of storing false, so the map keeps only objects with the
                       // exception switched on.
                       if (Number(p[1]) <= 1)
                           e.m_IgnoreProducingState[object->m_ID] = true;
                       else
                           e.m_IgnoreProducingState.erase(object->m_ID);
                   }};

        // --- GUI, mission display and cinematics ---
        t[1030] = {1, [](CTriggerEngine& e, const Params& p) { e.ShowSafetyQuestion(Number(p[0])); }};
        t[1031] = {2, [](CTriggerEngine& e, const Params& p) { e.ShowCampaignTitle(Number(p[0]), Number(p[1])); }};
        t[1111] = {1, [](CTriggerEngine& e, const Params& p) {
                       // For code 2 the current state is read from the window itself, not from a
                       // stored flag. The same result then goes to the window and to the
                       // scrollbar's label, so the two stay in step.
                       const bool shown = SwitchValue(Number(p[0]), IsWindowShown("MOUSE_BLOCKER_FRAME"));
                       ShowWindow("MOUSE_BLOCKER_FRAME", shown);
                       e.SetMouseBlockerText(shown);
                   }};
        t[1112] = {2, [](CTriggerEngine&, const Params& p) {
                       const int32 code = Number(p[0]);
                       const bool current = IsWindowShown("FADE_SCREEN");
                       // The meaning is the reverse of SwitchValue: 1 hides, 2 toggles and any
                       // other code shows.
                       const bool shown = code == 2 ? !current : code != 1;
                       ShowWindow("FADE_SCREEN", shown);
                       char text[512];
                       // Three parts joined by semicolons: the sequence from the line, the event
                       // and the window. A sequence Fade on a screen that is being shown gives
                       // "Fade; OnShow; FADE_SCREEN". Longer text is cut at the end of the buffer.
                       std::snprintf(text, sizeof(text), "%s; %s; %s", p[1].GetString(), shown ? "OnShow" : "OnBeforeHide",
                                     "FADE_SCREEN");
                       CTriggerEngine::PostStartSequence(text);
                   }};
        t[1146] = {3, [](CTriggerEngine& e, const Params& p) {
                       // Keeps the timer's name and not its time, so UpdateMissionTimerDisplay
                       // reads the remaining time afresh whenever it runs.
                       e.m_missionTimer = p[0];
                       e.m_missionText = Number(p[1]);
                       // The warning threshold is worked out now and stays fixed, even if a
                       // variable it came from changes later. It is compared with the timer's own
                       // value in milliseconds.
                       e.m_missionWarning = e.EvaluateInt(p[2]);
                       ShowWindow("MISSION_TIMER", true);
                   }};
        t[1147] = {0, [](CTriggerEngine& e, const Params&) {
                       ShowWindow("MISSION_TIMER", false);
                       // The name has to go as well. While it stays and the timer still runs, the
                       // next display update would make the labels visible again.
                       e.m_missionTimer = CZQString();
                   }};
        t[1148] = {1, [](CTriggerEngine& e, const Params& p) { e.SetCutscene(Number(p[0])); }};
        t[1149] = {1, [](CTriggerEngine& e, const Params& p) {
                       const int32 code = Number(p[0]);
                       if (code != 0 && code != 1)
                           return;
                       // 0 switches on and 1 off. Window and main control flag change together, so
                       // one must not be altered without the other.
                       ShowWindow("CINEMASCOPE", code == 0);
                       e.SetMainControlFlag(CTriggerEngine::MAINFLAG_CINEMASCOPE, code == 0);
                   }};
        t[1451] = {2, [](CTriggerEngine& e, const Params& p) { e.BlinkButton(Number(p[0]), Number(p[1]) != 0); }};
        t[1452] = {2, [](CTriggerEngine& e, const Params& p) {
                       static const char* const buttons[] = {"BUILDMENU_BUTTON",     "TEAR_DOWN_BUTTON",
                                                             "STRATEGY_MAP_BUTTON",  "CULTURE_MENU_BUTTON",
                                                             "DIPLOMACYMENU_BUTTON", "FULLSCREEN_DIALOGS_BUTTON"};
                       // Runs parallel to the buttons above, so both lists need the same length
                       // and order. A null means that the button has no overlay: index 3 changes
                       // the button and its overlay, index 2 the button alone.
                       static const char* const overlays[] = {"MENUBUTTONS_CAMPAIGN_DISABLED_BUILDMENU",
                                                              "MENUBUTTONS_CAMPAIGN_DISABLED_TEARDOWN", nullptr,
                                                              "MENUBUTTONS_CAMPAIGN_DISABLED_CULTUREMENU", nullptr, nullptr};
                       const int32 index = Number(p[1]);
                       if (index < 0 || index > 5)
                           return;
                       const bool enabled = Number(p[0]) != 0;
                       if (CGUIWnd* button = Window(buttons[index]))
                           button->SetEnabled(enabled);
                       // The overlay shows exactly while the button is disabled.
                       if (overlays[index] != nullptr)
                           ShowWindow(overlays[index], !enabled);
                       // The menu buttons' update keeps the two restrictions.
                       CGameEngine* game = e.GetGameEngine();
                       CInGameListenerSet* set = game ? game->GetListenerSet() : nullptr;
                       IMenuButtonsState* state = set ? set->GetMenuButtonsState() : nullptr;
                       // Only index 0 and index 1 have a lasting restriction in the menu state;
                       // the other four change just the window.
                       if (state && index == 0)
                           state->SetBuildMenuAllowed(enabled);
                       else if (state && index == 1)
                           state->SetTearDownAllowed(enabled);
                   }};
        // The build menu blinks the marked buildings at its next update.
        t[1453] = {2, [](CTriggerEngine& e, const Params& p) { e.MarkBuildMenuEntry(Number(p[0]), Number(p[1]) != 0); }};
        t[1167] = {1, [](CTriggerEngine&, const Params& p) {
                       if (CGUIWnd* field = Window("THIRDPARTY_MESSAGE_CITYNAME"))
                           field->SetEnabled(Number(p[0]) != 0);
                   }};
        t[1020] = {1, [](CTriggerEngine& e, const Params& p) { e.CameraControl(Number(p[0])); }};
        t[1450] = {1, [](CTriggerEngine& e, const Params& p) {
                       if (CGameEngine* game = Game(e))
                           game->m_SuppressEndScreen = SwitchValue(Number(p[0]), game->m_SuppressEndScreen);
                   }};
        t[1119] = {1, [](CTriggerEngine& e, const Params& p) {
                       CGameEngine* game = Game(e);
                       const int32 code = Number(p[0]);
                       // Here 0 sets the flag and 1 clears it, the reverse of SwitchValue, so the
                       // cases are written out. Codes outside 0 to 2 leave it alone.
                       if (game != nullptr && code >= 0 && code <= 2)
                           game->m_TriggerFlag1119 = code == 2 ? !game->m_TriggerFlag1119 : code == 0;
                   }};
        t[1110] = {1, [](CTriggerEngine& e, const Params& p) {
                       // Works on the single bit with value 4 and keeps the others: a mask of 6
                       // becomes 2 when the bit is cleared and 6 again when it is set.
                       const bool set = SwitchValue(Number(p[0]), (e.m_InfoLayerMask & 4) != 0);
                       e.m_InfoLayerMask = set ? (e.m_InfoLayerMask | 4) : (e.m_InfoLayerMask & ~4);
                   }};
        t[1115] = {0, [](CTriggerEngine& e, const Params&) { e.EnableGameMessages(false); }};
        t[1116] = {0, [](CTriggerEngine& e, const Params&) { e.EnableGameMessages(true); }};
        t[1120] = {0, [](CTriggerEngine& e, const Params&) { e.BlockThirdPartyMenu(false); }};
        t[1121] = {0, [](CTriggerEngine& e, const Params&) { e.BlockThirdPartyMenu(true); }};
        // The blocking switch stands first in this line and the player second, while action 1480
        // has the message first and its switch second.
        t[1170] = {2, [](CTriggerEngine& e, const Params& p) {
                       if (CGameEngine* game = Game(e); game != nullptr && game->GetMessageQueue() != nullptr)
                           game->GetMessageQueue()->SetPlayerMessagesBlocked(Number(p[1]), Number(p[0]) != 0);
                   }};
        t[1480] = {2, [](CTriggerEngine& e, const Params& p) {
                       if (CGameEngine* game = Game(e); game != nullptr && game->GetMessageQueue() != nullptr)
                           game->GetMessageQueue()->SetMessageBlocked(Number(p[0]), Number(p[1]) == 1);
                   }};
        t[1455] = {1, [](CTriggerEngine& e, const Params& p) { e.m_ActivationFlag = Number(p[0]) != 0; }};
        t[1150] = {0, [](CTriggerEngine& e, const Params&) { e.SetMainControlFlag(CTriggerEngine::MAINFLAG_QUIT, true); }};
        t[1454] = {2, [](CTriggerEngine& e, const Params& p) { e.DisableCommand(Number(p[1]), Number(p[0]) != 0); }};

        // --- Keys and console ---
        t[1151] = {1, [](CTriggerEngine& e, const Params& p) {
                       // 0 blocks the keys and any other number frees them.
                       e.SetMainControlFlag(CTriggerEngine::MAINFLAG_BLOCK_ALL_KEYS, Number(p[0]) == 0);
                   }};
        t[1152] = {2, [](CTriggerEngine& e, const Params& p) { e.BlockKey(Number(p[0]), Number(p[1])); }};
        t[1113] = {1, [](CTriggerEngine& e, const Params& p) {
                       const int32 mode = Number(p[0]);
                       if (mode >= 0 && mode < 5)
                           e.SetConsoleMode(mode);
                   }};
        t[1114] = {1, [](CTriggerEngine& e, const Params& p) {
                       static const char* const lines[] = {"/game/iamtheking(1)", "/game/vitaminb()", "/game/discoverall",
                                                           "/game/togglebuildingrules"};
                       // The numbers of the list pick lines by their position, and the lines run
                       // in the order of the list. Entry 2 runs the third one; numbers outside 0
                       // to 3 are skipped and the rest still runs.
                       for (const int32 entry : CTriggerEngine::ParseIntList(p[0]))
                           if (entry >= 0 && entry < 4)
                               e.RunConsoleLine(lines[entry]);
                   }};
        t[1141] = {1, [](CTriggerEngine& e, const Params& p) {
                       e.SetMainControlFlag(CTriggerEngine::MAINFLAG_FRAME_STATISTICS, Number(p[0]) == 0);
                   }};

        // --- Items, cargo and wares ---
        t[1117] = {4, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
                       const int32 player = Number(p[2]);
                       if (islands == nullptr || player < 0 || player > 7)
                           return;
                       // The list of houses is copied for the walk, so a change that setting the
                       // residents causes in the island's own list can not disturb the loop.
                       // Levels outside 0 to 10 are skipped, and the percentage is evaluated anew
                       // for each house.
                       for (const int32 id : *islands)
                           if (CIsland* island = FindIsland(id))
                               for (const int32 level : CTriggerEngine::ParseIntList(p[0]))
                                   if (level >= 0 && level <= 10)
                                       for (const int32 hid : std::vector<int32>(island->GetResidenceBuildingList(level, player)))
                                           if (auto* residence = PropertyOf<CPropertyResidenceBuilding>(
                                                   GetHandleByHID(hid), PROPERTYTYPE_RESIDENCEBUILDING))
                                               residence->SetResidentPercent(e.EvaluateInt(p[3]));
                   }};
        t[1123] = {3, [](CTriggerEngine& e, const Params& p) {
                       if (const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[2]))
                           for (const int32 id : *islands)
                               if (const CIsland* island = FindIsland(id))
                                   AddItemTo(GetHandleByHID(island->GetWarehouseHID(Number(p[1]))), Number(p[0]));
                   }};
        t[1124] = {2, [](CTriggerEngine&, const Params& p) {
                       AddItemTo(CTriggerEngine::FindGameObjectByName(p[1]), Number(p[0]));
                   }};
        t[1125] = {2, [](CTriggerEngine& e, const Params& p) {
                       for (const CHandle* object : GroupObjects(e, p[1]))
                           AddItemTo(object, Number(p[0]));
                   }};
        const auto distribute = SActionEntry {3, [](CTriggerEngine& e, const Params& p) {
            // One amount for the whole group, filled into the carriers in their order until it is
            // used up. What no carrier can hold is dropped.
            int32 left = e.EvaluateInt(p[0]);
            for (CHandle* object : GroupObjects(e, p[2])) {
                if (left <= 0)
                    break;
                if (CPropertyTransport* cargo = Cargo(object)) {
                    // The answer is the part that found no slot.
                    const int32 offered = std::min(left, cargo->GetFreeSpace(Number(p[1])));
                    // Only what was really loaded is taken off. With 30 left and room for 20, 20
                    // are offered; if 5 of them find no slot, 15 count as loaded and 15 remain for
                    // the next carrier. The maximum keeps a negative answer from counting as extra
                    // load.
                    if (offered > 0)
                        left -= offered - std::max(0, cargo->AddGoods(Number(p[1]), offered, false, 0));
                }
            }
        }};
        // Two ids share one entry, so a change to the lambda changes both actions.
        t[1155] = distribute;
        t[1156] = distribute;
        const auto takeWares = SActionEntry {3, [](CTriggerEngine& e, const Params& p) {
            e.TakeWares(e.EvaluateInt(p[0]), Number(p[1]), Number(p[2]));
        }};
        t[1168] = takeWares;
        t[1169] = takeWares;
        t[1179] = {2, [](CTriggerEngine& e, const Params& p) {
                       CPropertyItemContainer* items = Items(CTriggerEngine::FindGameObjectByName(p[1]));
                       const int32 slot = e.EvaluateInt(p[0]);
                       // The slot comes from an evaluated number and is checked against the
                       // container's own count before its item is read.
                       if (items != nullptr && slot >= 0 && slot < items->GetSlotCount())
                           items->UseUpItemFor(slot, items->GetSlotItem(slot), 0);
                   }};
        t[1162] = {3, [](CTriggerEngine& e, const Params& p) {
                       // Starts at 0 and is written in any case. An unknown kind or an object
                       // without hit points therefore stores 0 and does not leave the variable at
                       // an old value.
                       int32 value = 0;
                       const int32 kind = Number(p[1]);
                       if (kind == 0 || kind == 1)
                           if (!HitpointsOf(CTriggerEngine::FindGameObjectByName(p[2]), kind == 1, value))
                               value = 0;
                       e.SetVariable(p[0], value);
                   }};
        t[1142] = {4, [](CTriggerEngine& e, const Params& p) {
                       e.SetVariable(p[0], static_cast<int32>(QueryArea(e, p[3], MATCH_GUID | MATCH_OWNER, Number(p[1]),
                                                                        Number(p[2]))
                                                                  .size()));
                   }};
        // Uses the same query as action 1142, but puts the objects into a group by the edit modes
        // of EditContainer instead of counting them.
        t[1143] = {5, [](CTriggerEngine& e, const Params& p) {
                       EditContainer(e.m_UnitContainer, p[4], Number(p[0]),
                                     QueryArea(e, p[3], MATCH_GUID | MATCH_OWNER, Number(p[1]), Number(p[2])));
                   }};

        // --- Named objects ---
        t[1139] = {3, [](CTriggerEngine& e, const Params& p) { e.NameFirstInArea(p[1], MATCH_GUID, Number(p[0]), 0, p[2]); }};
        t[1163] = {4, [](CTriggerEngine& e, const Params& p) {
                       e.NameFirstInArea(p[2], MATCH_GUID | MATCH_OWNER, Number(p[1]), Number(p[0]), p[3]);
                   }};
        t[1144] = {5, [](CTriggerEngine& e, const Params& p) {
                       const int32 code = Number(p[1]);
                       if (code < 0)
                           return;
                       // The ships are tried in the order of the player's list, and the first one
                       // that fits gets the name; the return keeps the others from taking it too.
                       // The number from the line is the first operand of the comparison and the
                       // cargo the second, which matters for codes that are not symmetric.
                       for (const int32 hid : e.PlayerShipHIDs(Number(p[0])))
                           if (CTriggerEngine::CompareValues(code, e.EvaluateInt(p[2]), CargoOf(GetHandleByHID(hid), Number(p[3])))) {
                               CGOPManager::GetInstance()->SetObjectName(hid, p[4]);
                               return;
                           }
                   }};
        t[1145] = {4, [](CTriggerEngine& e, const Params& p) {
                       const int32 guid = Number(p[2]);
                       for (const int32 hid : e.PlayerShipHIDs(Number(p[0]))) {
                           const CHandle* ship = GetHandleByHID(hid);
                           // 0 looks for an item on board, any other number for cargo of that ware
                           // above zero.
                           if (Number(p[1]) == 0 ? HoldsItem(ship, guid) : CargoOf(ship, guid) > 0) {
                               CGOPManager::GetInstance()->SetObjectName(hid, p[3]);
                               return;
                           }
                       }
                   }};

        // --- Players and diplomacy ---
        t[1122] = {3, [](CTriggerEngine& e, const Params& p) { SetTreatyBoth(e, Number(p[0]), Number(p[1]), Number(p[2])); }};
        // The second parameter is a profile and not a player number. The first player with that
        // profile gets the treaty and the search ends there.
        t[1187] = {3, [](CTriggerEngine& e, const Params& p) {
                       for (int32 other = 0; other < CGameEngine::kPlayerCount; ++other)
                           if (const CPlayer* player = FindPlayer(e, other); player && player->m_ProfileGUID == Number(p[1])) {
                               SetTreatyBoth(e, Number(p[0]), other, Number(p[2]));
                               return;
                           }
                   }};
        const auto editSet = SActionEntry {4, [](CTriggerEngine& e, const Params& p) {
            // The codes run against those of the named containers: here 0 removes and 1 adds,
            // while EditContainer removes with 1.
            if (CPlayer* player = FindPlayer(e, Number(p[1]))) {
                if (Number(p[0]) == 0)
                    player->RemoveTriggerPair(Number(p[2]), Number(p[3]));
                else if (Number(p[0]) == 1)
                    player->AddTriggerPair(Number(p[2]), Number(p[3]));
            }
        }};
        t[1153] = editSet;
        t[1154] = editSet;
        t[1134] = {3, [](CTriggerEngine& e, const Params& p) {
                       CIsland* island = FindIsland(CTriggerEngine::FindIslandByName(p[0]));
                       CZQStringW name;
                       // The city keeps its name when the text does not exist, so it is not
                       // overwritten with an empty one.
                       if (island != nullptr && e.FindText(Number(p[2]), name))
                           island->SetCityName(Number(p[1]), name, true);
                   }};

        // --- Named trade routes ---
        t[1128] = {3, [](CTriggerEngine& e, const Params& p) {
                       CWorldManager* world = World();
                       const int32 player = Number(p[0]);
                       if (world == nullptr || FindPlayer(e, player) == nullptr)
                           return;
                       // The route is created in the world first, because its id is needed for the
                       // name and for the registration. A negative id is a failure, and nothing is
                       // registered then.
                       const int32 route = world->CreateTradeRoute(player);
                       if (route < 0)
                           return;
                       CZQStringW name;
                       // The visible name is optional: without a text the route keeps the name it
                       // was created with and is still registered below.
                       if (e.FindText(Number(p[2]), name))
                           world->RenameTradeRoute(name, player, route);
                       // From here on the scripts reach the route by player and key. Using the
                       // same key again points it to the new route; the earlier one stays in the
                       // world but no longer has a key.
                       e.m_NamedTradeRoutes[{player, p[1]}] = route;
                   }};
        t[1129] = {4, [](CTriggerEngine& e, const Params& p) {
                       const int32 player = Number(p[1]);
                       const int32 route = RouteOf(e, player, p[0]);
                       const CIsland* island = FindIsland(CTriggerEngine::FindIslandByName(p[3]));
                       // The warehouse may belong to another player than the route: p[1] is the
                       // route's owner and p[2] the warehouse's. Without the island or the
                       // warehouse no stop is added.
                       const CHandle* warehouse = island != nullptr ? GetHandleByHID(island->GetWarehouseHID(Number(p[2]))) : nullptr;
                       if (route >= 0 && warehouse != nullptr && World() != nullptr)
                           World()->AddOrMoveWaypoint(player, route, -1, -1, warehouse->m_ID, warehouse->m_Position, false);
                   }};
        t[1164] = {4, [](CTriggerEngine& e, const Params& p) {
                       const int32 player = Number(p[1]);
                       const int32 route = RouteOf(e, player, p[0]);
                       const CHandle* object = CTriggerEngine::FindGameObjectByName(p[2]);
                       if (route >= 0 && object != nullptr && World() != nullptr)
                           World()->AddOrMoveWaypoint(player, route, -1, -1, object->m_ID, object->m_Position, false);
                   }};
        t[1130] = {7, [](CTriggerEngine& e, const Params& p) {
                       const CIsland* island = FindIsland(CTriggerEngine::FindIslandByName(p[6]));
                       // The whole line is passed on, because its first five parameters mean the
                       // same as in action 1165. The two actions differ only in how they find the
                       // stop: here by island and player, there by object name.
                       e.SetRouteTransfer(p, island != nullptr ? GetHandleByHID(island->GetWarehouseHID(Number(p[5]))) : nullptr);
                   }};
        t[1165] = {6, [](CTriggerEngine& e, const Params& p) {
                       e.SetRouteTransfer(p, CTriggerEngine::FindGameObjectByName(p[5]));
                   }};
        t[1131] = {2, [](CTriggerEngine& e, const Params& p) {
                       CHandle* ship = CTriggerEngine::FindGameObjectByName(p[0]);
                       if (ship == nullptr)
                           return;
                       // The route is looked up under the ship's owner, so a ship can not be given
                       // another player's route by this line.
                       const int32 route = RouteOf(e, ship->m_PlayerID, p[1]);
                       if (route >= 0)
                           ship->AssignTradeRoute(route);
                   }};
        // -1 takes the ship off its route. Action 1131 passes on no negative id, so the two can
        // not be confused.
        t[1132] = {1, [](CTriggerEngine&, const Params& p) {
                       if (CHandle* ship = CTriggerEngine::FindGameObjectByName(p[0]))
                           ship->AssignTradeRoute(-1);
                   }};
        t[1456] = {3, [](CTriggerEngine& e, const Params& p) {
                       const int32 player = Number(p[1]);
                       CPlayer* record = FindPlayer(e, player);
                       const int32 id = RouteOf(e, player, p[0]);
                       CTradeRoute* route = record != nullptr && id >= 0 ? record->m_tradeRouteManager.FindRoute(id) : nullptr;
                       if (route == nullptr)
                           return;
                       // The route runs while its ships trade on it.
                       std::vector<int32> ships;
                       route->GetShips(ships);
                       // Code 2 flips each ship by its own state. If one ship trades and another
                       // rests, they change places and do not end up alike.
                       for (const int32 hid : ships) {
                           CHandle* ship = GetHandleByHID(hid);
                           auto* property = PropertyOf<CPropertyShip>(ship, PROPERTYTYPE_SHIP);
                           if (property != nullptr)
                               ship->SetTradeRouteActive(SwitchValue(Number(p[2]), property->HasActiveTradeRoute()));
                       }
                   }};
        t[1160] = {2, [](CTriggerEngine&, const Params& p) {
                       CHandle* ship = CTriggerEngine::FindGameObjectByName(p[0]);
                       auto* property = PropertyOf<CPropertyShip>(ship, PROPERTYTYPE_SHIP);
                       if (property == nullptr)
                           return;
                       ship->SetTradeRouteActive(SwitchValue(Number(p[1]), property->HasActiveTradeRoute()));
                   }};

        // --- Orders to units ---
        t[1135] = {2, [](CTriggerEngine& e, const Params& p) {
                       // The group is sent to the place where the target stands now. The order
                       // holds coordinates and no object, so the group does not follow a target
                       // that moves on.
                       const CHandle* target = CTriggerEngine::FindGameObjectByName(p[1]);
                       if (target == nullptr)
                           return;
                       for (CHandle* object : GroupObjects(e, p[0]))
                           if (auto* walking = PropertyOf<CPropertyWalking>(object, PROPERTYTYPE_WALKING))
                               walking->MoveTo(target->m_Position.m_x, target->m_Position.m_z);
                   }};
        t[1136] = {2, [](CTriggerEngine& e, const Params& p) {
                       const CHandle* target = CTriggerEngine::FindGameObjectByName(p[1]);
                       if (target == nullptr)
                           return;
                       // Both land units with the military property and ships with the combat
                       // property qualify; other members are skipped. The target is passed by id
                       // and not by position, unlike in action 1135.
                       for (CHandle* object : GroupObjects(e, p[0]))
                           if (Military(object) != nullptr || object->GetProperty(PROPERTYTYPE_SHIPCOMBAT) != nullptr)
                               object->SetMilitaryTarget(target->m_ID);
                   }};
        t[1171] = {2, [](CTriggerEngine& e, const Params& p) {
                       CFixedVector3 position;
                       if (!NamedPosition(e, p[1], position))
                           return;
                       // The casts lose nothing within the world: its largest side of 4096 tiles
                       // is 16777216 in fixed point, far inside 32 bits.
                       for (CHandle* object : GroupObjects(e, p[0]))
                           if (Military(object) != nullptr)
                               object->MilitaryOrder(0, static_cast<int32>(position.m_x), static_cast<int32>(position.m_z));
                   }};
        t[1172] = {2, [](CTriggerEngine& e, const Params& p) {
                       // No match flags are set, so the query gives objects of any kind and owner,
                       // and the military ones are picked out in the loop.
                       const std::vector<int32> hids = QueryArea(e, p[1], 0, 0, 0);
                       for (const int32 hid : hids) {
                           const CHandle* target = GetHandleByHID(hid);
                           if (target == nullptr || Military(target) == nullptr)
                               continue;
                           for (CHandle* object : GroupObjects(e, p[0]))
                               if (Military(object) != nullptr && object->m_PlayerID != target->m_PlayerID)
                                   object->SetMilitaryTarget(hid);
                           // One target per run: the first military object of the area, in the
                           // order of the query. Members that share its owner are left out of the
                           // order.
                           return;
                       }
                   }};
        t[1173] = {2, [](CTriggerEngine& e, const Params& p) {
                       for (CHandle* object : GroupObjects(e, p[1]))
                           if (CPropertyMilitaryObject* military = Military(object)) {
                               // The mode is set before the stop, so the unit is already holding
                               // or released when its current action ends. The stop comes in both
                               // cases, also when the hold is lifted.
                               military->m_Hold = Number(p[0]) == 0;
                               object->MilitaryStopAction();
                           }
                   }};
        t[1182] = {1, [](CTriggerEngine&, const Params& p) {
                       if (CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]); object && Military(object)) {
                           object->MilitaryStopAction();
                           // The targets shown for the selection are brought up to date after the
                           // unit has stopped, not before.
                           if (World() != nullptr)
                               World()->UpdateSelectionTargets();
                       }
                   }};
        t[1126] = {2, [](CTriggerEngine& e, const Params& p) {
                       e.SetCombatMode(CTriggerEngine::FindGameObjectByName(p[0]), Number(p[1]));
                   }};
        t[1127] = {2, [](CTriggerEngine& e, const Params& p) {
                       for (CHandle* object : GroupObjects(e, p[0]))
                           e.SetCombatMode(object, Number(p[1]));
                   }};
        // Only 1 pauses; any other number lets the production run again. Action 1138 reads its
        // code the same way.
        t[1137] = {2, [](CTriggerEngine&, const Params& p) {
                       CTriggerEngine::PauseProduction(CTriggerEngine::FindGameObjectByName(p[1]), Number(p[0]) == 1);
                   }};
        t[1138] = {2, [](CTriggerEngine& e, const Params& p) {
                       for (CHandle* object : GroupObjects(e, p[1]))
                           CTriggerEngine::PauseProduction(object, Number(p[0]) == 1);
                   }};
        t[1159] = {1, [](CTriggerEngine& e, const Params& p) {
                       CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                       CKIControlEngine* ai = AIEngine(e);
                       if (object == nullptr || ai == nullptr)
                           return;
                       // Walks a copy of the module list, because stopping a module can take it
                       // out of the object's own list and would break the loop. Ids whose module
                       // no longer exists are skipped.
                       for (const int32 module : std::list<int32>(object->m_KIModules))
                           if (CKIModule* running = ai->FindModule(module))
                               running->Stop();
                   }};
        t[1161] = {3, [](CTriggerEngine&, const Params& p) {
                       CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                       if (object == nullptr)
                           return;
                       // 0 adds an info of the given type and any other number removes the one of
                       // that type.
                       if (Number(p[2]) == 0) {
                           InfoLayerData info;
                           info.m_Type = Number(p[1]);
                           info.m_ShowToPlayerID = 0x3FFFFFFF;
                           object->AddInfo(info, false);
                       } else {
                           object->RemoveInfo(Number(p[1]));
                       }
                   }};
        t[1180] = {2, [](CTriggerEngine& e, const Params& p) { e.PlayEffectAtObject(Number(p[0]), p[1]); }};
        t[1300] = {2, [](CTriggerEngine& e, const Params& p) {
                       for (CHandle* object : GroupObjects(e, p[1]))
                           if (object->GetProperty(PROPERTYTYPE_SHIP) != nullptr)
                               if (CPlayer* owner = object->GetOwnerPlayer())
                                   owner->PassShipToAI(object, Number(p[0]) == 0 ? 17 : 0);
                   }};
        t[1301] = {3, [](CTriggerEngine& e, const Params& p) {
                       // The target is optional: when it is not found, the record carries 0 at its
                       // place and the modules start all the same. Each member gets a module of
                       // its own, run for the member's owner.
                       const CHandle* target = CTriggerEngine::FindGameObjectByName(p[2]);
                       for (CHandle* object : GroupObjects(e, p[0]))
                           StartModule(e, object->m_PlayerID, "AIMilitaryUnit",
                                       {object->m_ID, target != nullptr ? target->m_ID : 0, e.EvaluateInt(p[1])}, object->m_ID);
                   }};
        t[1302] = {3, [](CTriggerEngine& e, const Params& p) {
                       e.SetAIShipTarget(p[0], CTriggerEngine::FindGameObjectByName(p[2]));
                   }};
        t[1303] = {3, [](CTriggerEngine& e, const Params& p) {
                       e.StartAreaOrder(p[0], p[1], e.EvaluateInt(p[2]));
                   }};

        // --- AI modules, walkers and cataclysms ---
        t[1133] = {3, [](CTriggerEngine& e, const Params& p) {
                       e.SpawnFeedbackWalkers(e.EvaluateInt(p[0]), CTriggerEngine::FindIslandByName(p[1]), Number(p[2]));
                   }};
        t[1176] = {3, [](CTriggerEngine& e, const Params& p) { e.SpawnRoamers(e.EvaluateInt(p[0]), p[1], Number(p[2])); }};
        t[1177] = {2, [](CTriggerEngine& e, const Params& p) {
                       e.RemoveIslandWalkers(CTriggerEngine::FindIslandByName(p[0]), Number(p[1]));
                   }};
        t[1174] = {1, [](CTriggerEngine& e, const Params& p) { e.StartUpgradeModule(CTriggerEngine::FindGameObjectByName(p[0])); }};
        t[1175] = {1, [](CTriggerEngine& e, const Params& p) { e.StopUpgradeModule(CTriggerEngine::FindGameObjectByName(p[0])); }};
        t[1200] = {5, [](CTriggerEngine& e, const Params& p) {
                       e.StartConstructionRecord(p[0], p[1], e.EvaluateInt(p[2]), e.EvaluateInt(p[3]), Number(p[4]));
                   }};
        t[1140] = {2, [](CTriggerEngine& e, const Params& p) { e.StartCataclysm(Number(p[0]), p[1]); }};
        t[1178] = {2, [](CTriggerEngine& e, const Params& p) { e.SetCataclysmState(Number(p[0]), p[1]); }};
        t[1158] = {4, [](CTriggerEngine& e, const Params& p) {
                       e.StartCataclysmVisual(Number(p[0]), e.EvaluateInt(p[1]), p[2], p[3]);
                   }};
        // Static, so that the four lambdas can use it without a capture; with a capture they would
        // no longer convert to the table's function pointer.
        static const char* const fades[] = {"VISUAL_CATACLYSM_FADE_IN_TIME", "VISUAL_CATACLYSM_FADE_OUT_TIME",
                                            "VISUAL_CATACLYSM_FADE_TIME", "VISUAL_CATACLYSM_FADE_DENSITY"};
        t[1183] = {1, [](CTriggerEngine& e, const Params& p) { e.SetGameValue(fades[0], Number(p[0])); }};
        t[1184] = {1, [](CTriggerEngine& e, const Params& p) { e.SetGameValue(fades[1], Number(p[0])); }};
        t[1185] = {1, [](CTriggerEngine& e, const Params& p) { e.SetGameValue(fades[2], Number(p[0])); }};
        t[1186] = {1, [](CTriggerEngine& e, const Params& p) { e.SetGameValue(fades[3], Number(p[0])); }};
        t[1157] = {1, [](CTriggerEngine&, const Params& p) {
                       if (CWorldManager* world = World())
                           world->ArmMilitaryWatch(Number(p[0]) == 0);
                   }};
        return t;
    }();
    return table;
}

} // namespace

// A known id says nothing about the line: it may still be too short to do anything.
bool CTriggerEngine::IsActionKnown(int32 id) { return Actions().count(id) != 0; }

// The answer tells known ids from unknown ones, not whether something happened. It is false only
// for a null action or an id without an entry, and CFSMActionEntry::Run passes it on as it is.
bool CTriggerEngine::DoAction(CAction* action)
{
    if (action == nullptr)
        return false;
    const auto found = Actions().find(action->m_iID);
    if (found == Actions().end())
        return false;
    // A short line does nothing: nothing is read past its end.
    if (static_cast<int32>(action->m_arrayParameter.size()) >= found->second.m_Params)
        found->second.m_Run(*this, action->m_arrayParameter);
    return true;
}

// --- Operations of the actions ---------------------------------------------------------------------

void CTriggerEngine::SetRandomVariable(const CZQString& name, int32 low, int32 high)
{
    // The range is taken in 64 bits; an empty one (high = low - 1) would
    // divide by zero and leaves the variable.
    const int64 range = static_cast<int64>(high) - low + 1;
    CGameEngine* game = Game(*this);
    if (range == 0 || game == nullptr)
        return;
    // The game's table, not the C library: every participant draws the same.
    const int64 r = static_cast<int64>(game->NextRandom() & 0x7FFFFFFF);
    // Both bounds can come up. For 5 to 8 the range is 4, and a draw of 10 leaves 2 and gives 7.
    // The mask above keeps the draw from being negative, since a negative one would have a
    // negative remainder and fall below the low bound.
    SetVariable(name, static_cast<int32>(low + r % range));
}

void CTriggerEngine::CalculateVariable(const CZQString& name, int32 a, int32 op, int32 b)
{
    // Calculated in 64 bits, where the sum, difference or product of two 32-bit numbers fits.
    // 2147483647 plus 1 is 2147483648 here and is stored as -2147483648.
    int64 result = 0;
    switch (op) {
    case 1:
        result = static_cast<int64>(a) - b;
        break;
    case 2:
        result = static_cast<int64>(a) * b;
        break;
    case 3:
        // By zero (or the one quotient outside 32 bits) the variable stays.
        if (b == 0 || (a == INT32_MIN && b == -1))
            return;
        // Cuts towards zero: 7 / 2 gives 3 and -7 / 2 gives -3.
        result = a / b;
        break;
    // Code 0 and any unknown code add.
    default:
        result = static_cast<int64>(a) + b;
        break;
    }
    // Wraps as 32-bit arithmetic does, without signed overflow.
    SetVariable(name, static_cast<int32>(static_cast<uint32>(static_cast<uint64>(result))));
}

void CTriggerEngine::ClearCampaignMusic()
{
    SetGameValue("CAMPAIGNMUSIC", 0);
    SetGameValue("CAMPAIGNMUSICLOOP", 0);
}

void CTriggerEngine::SetGameValue(const char* name, int32 value)
{
    if (CGameEngine* game = Game(*this))
        game->SetNamedValue(name, value);
}

// Clears the world's selection and closes the tool bar's panels. The two steps do not depend on
// each other: without a world the panels still close.
void CTriggerEngine::CloseMenus()
{
    if (CWorldManager* world = World())
        world->ClearSelection();
    if (CGameEngine* game = Game(*this))
        if (CQuorToolBar* toolBar = game->GetToolBar())
            toolBar->CloseOpenPanels();
}

void CTriggerEngine::CloseThirdPartyMessages()
{
    CGameEngine* game = Game(*this);
    CThirdMessageList* list = game != nullptr ? game->GetThirdMessageList() : nullptr;
    if (list == nullptr)
        return;
    // The speech is stopped before the messages go, so it does not play on for a message that no
    // longer exists.
    list->StopCurrentSpeech();
    list->ClearMessages();
}

void CTriggerEngine::SetPostEffectSequence(const CZQString& name, bool on)
{
    CGameEngine* game = Game(*this);
    if (CALEnvironment* environment = game != nullptr ? CALImplementation::GetEnvironment(game->GetGameInterface())
                                                        : nullptr)
        environment->SetPostEffectSequence(name, on);
}

void CTriggerEngine::SetCutscene(int32 code)
{
    CGameEngine* game = Game(*this);
    CALEnvironment* environment = game != nullptr ? CALImplementation::GetEnvironment(game->GetGameInterface()) : nullptr;
    if (environment == nullptr)
        return;
    // 0 starts the cutscene, 2 toggles it and other codes end it. These are not the codes of
    // SwitchValue, where 1 means on.
    environment->SetCutsceneFlag(code == 2 ? !environment->IsCutscene() : code == 0);
}

void CTriggerEngine::EnableInterface(int32 code)
{
    CGameEngine* game = Game(*this);
    if (game == nullptr || code < 0 || code > 2)
        return;
    // 2 turns to the other state of the tool bar's HUD; without a tool bar,
    // of the engine's flag.
    CQuorToolBar* toolBar = game->GetToolBar();
    const bool current = toolBar != nullptr ? toolBar->IsHUDEnabled() : game->m_InterfaceEnabled;
    const bool on = code == 2 ? !current : code == 1;
    if (toolBar != nullptr)
        toolBar->SetHUDEnabled(on);
    // Written with a tool bar as well, so that the flag agrees with it and a later toggle without
    // a tool bar starts from the right state.
    game->m_InterfaceEnabled = on;
    // Switching off also hides a shown tool tip (after the hide delay).
    if (CToolTipManager* tips = CToolTipManager::GetInstance())
        tips->SetEnabled(on);
}

// Creates the object as Spawn does, but first snaps a blocking one to the grid and puts marker
// objects on the tiles it covers. Without a known asset nothing is created.
void CTriggerEngine::SpawnWithFootprint(int32 player, int32 guid, int32 variation, int32 degrees,
                                        const CFixedVector3& position, const CZQString& name)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (objects == nullptr || asset == nullptr)
        return;
    // A copy, because snapping changes the place while the caller's position is constant.
    CFixedVector3 at = position;
    const int64 direction = static_cast<int64>(degrees) << 12;
    const CGUIDVariation* layout = GetGUIDVariation(guid, variation);
    // An asset without blocking data, or a variation without a layout, skips this block and is
    // spawned exactly at the given place with no markers.
    if (asset->GetBlocking() != nullptr && layout != nullptr) {
        // Snapped to its tile; a marker on every tile of the footprint.
        objects->SnapToGrid(guid, variation, direction, at);
        int32 sizeX = 0;
        int32 sizeZ = 0;
        // The sizes are those of the unturned layout. The remainder below is made positive before
        // it is compared: -90 % 180 is -90, plus 180 is 90, so a negative quarter turn swaps the
        // sides too, as 270 does.
        layout->GetFootprintSize(sizeX, sizeZ);
        // A quarter turn swaps the sides.
        if (((degrees % 180) + 180) % 180 == 90)
            std::swap(sizeX, sizeZ);
        std::vector<POINT> footprint;
        // The footprint is centred on the object's tile. At tile 20 a size of 3 covers 19 to 21
        // and a size of 4 covers 18 to 21, so an even size has its extra tile on the low side.
        const int32 left = static_cast<int32>(at.m_x >> 12) - sizeX / 2;
        const int32 bottom = static_cast<int32>(at.m_z >> 12) - sizeZ / 2;
        for (int32 x = 0; x < sizeX; ++x)
            for (int32 z = 0; z < sizeZ; ++z)
                footprint.push_back(POINT {left + x, bottom + z});
        for (const POINT& tile : footprint) {
            // Half a tile, 2048, moves the marker from the tile's corner to its middle: tile 20
            // gives 81920 + 2048 = 83968. The y of the POINT holds the tile's z.
            CFixedVector3 marker((static_cast<int64>(tile.x) << 12) + 2048, 0, (static_cast<int64>(tile.y) << 12) + 2048);
            marker.m_y = objects->GetTerrainHeight(marker, true, true);
            objects->CreateObjectHID(kSourceFile, __LINE__, kCreator, player, &marker, 0, 39500, 0, 0);
        }
    }
    // Uses the snapped place, which is the one the markers were laid around. The name goes to this
    // object only; the markers stay unnamed.
    Spawn(player, guid, variation, degrees, at, name);
}

// Stores a named position taken from an area: mode 0 gives the mean of the centres of its shapes,
// mode 1 the centre of one drawn shape. Any other mode stores the origin. An older position of
// that name is overwritten in any case.
void CTriggerEngine::SetPositionFromArea(const CZQString& position, int32 mode, const CZQString& area)
{
    CFixedVector2 result;
    const auto found = m_AreaContainer.find(area);
    if (found != m_AreaContainer.end() && !found->second.empty()) {
        const std::vector<CNamedAreaShape>& shapes = found->second;
        if (mode == 0) {
            int64 x = 0;
            int64 z = 0;
            for (const CNamedAreaShape& shape : shapes) {
                // Each shape counts once whatever its size, so a small one pulls the mean as
                // strongly as a large one. An area listed twice counts twice.
                const CFixedVector2 centre = CNamedAreaShape::GetPointListCentre(shape);
                x += centre.m_x;
                z += centre.m_z;
            }
            // The count is made signed first. Dividing a signed sum by an unsigned size would turn
            // a negative sum into a huge positive number.
            result = CFixedVector2(x / static_cast<int64>(shapes.size()), z / static_cast<int64>(shapes.size()));
        } else if (mode == 1) {
            // Only this mode draws from the game's table, and it takes one number for a non-empty
            // area. An extra draw on one participant would shift all later random choices there.
            CGameEngine* game = Game(*this);
            if (game != nullptr)
                result = CNamedAreaShape::GetPointListCentre(shapes[game->NextRandom() % shapes.size()]);
        }
    }
    // An empty or missing area stores the origin.
    m_PositionContainer[position] = result;
}

void CTriggerEngine::SetPositionFromGroup(const CZQString& position, int32 mode, const CZQString& group)
{
    CFixedVector2 result;
    const std::set<int32>* members = FindEntry(m_UnitContainer, group);
    if (members != nullptr && !members->empty()) {
        // The mean covers just the objects that GroupObjects can still find, while the draw of
        // mode 1 runs over all ids of the group.
        if (mode == 0) {
            int64 x = 0;
            int64 z = 0;
            int64 count = 0;
            for (const CHandle* object : GroupObjects(*this, group)) {
                x += object->m_Position.m_x;
                z += object->m_Position.m_z;
                ++count;
            }
            // A group may have ids and yet no object left. The division would then be by zero, so
            // the origin is kept.
            if (count > 0)
                result = CFixedVector2(x / count, z / count);
        } else if (mode == 1) {
            CGameEngine* game = Game(*this);
            if (game != nullptr) {
                auto member = members->begin();
                // A set has no access by index, so the iterator walks to the drawn member. The ids
                // are sorted, so the same draw finds the same member on each participant.
                std::advance(member, game->NextRandom() % members->size());
                // If the drawn member no longer exists, the origin is stored; there is no second
                // draw.
                if (const CHandle* object = GetHandleByHID(*member))
                    result = CFixedVector2(object->m_Position.m_x, object->m_Position.m_z);
            }
        }
    }
    m_PositionContainer[position] = result;
}

void CTriggerEngine::ShowSafetyQuestion(int32 text)
{
    // Text and card are set before the dialog becomes visible, so it does not open with the
    // content of an earlier question.
    SetLabelText("SAFETY_QUESTION", text);
    if (auto* cards = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>("SAFETY_CHECK_MAIN_CARDLAYOUT"))
        cards->SetCurrentCard("SAFETY_CHECK_OK_ONLY_PANEL");
    ShowWindow("SAFETY_CHECK_DIALOG", true);
}

void CTriggerEngine::ShowCampaignTitle(int32 first, int32 second)
{
    ShowWindow("CAMPAIGN_TITLE", true);
    ShowWindow("CAMPAIGN_TITLE", false);
    SetLabelText("CAMPAIGN_TITLE_TEXT1", first);
    SetLabelText("CAMPAIGN_TITLE_TEXT2", second);
}

void CTriggerEngine::SetMouseBlockerText(bool blocked)
{
    CGUIWnd* label = Window("THIRDPARTY_SCROLLBAR_TEXTBOX");
    if (label == nullptr)
        return;
    // The label's own text is taken once, while none is kept.
    if (m_SavedScrollbarRender.IsEmpty())
        m_SavedScrollbarRender = label->GetEventMessageParameters("OnRender", 0).c_str();
    // Works only after the saving above: once this line has written the blocked text, the label's
    // own one can be found nowhere else. Blocking saves it and writes "VERTICAL; LEFT", and
    // unblocking puts the saved text back.
    label->SetEventMessageParameters("OnRender", 0, blocked ? "VERTICAL; LEFT" : m_SavedScrollbarRender.GetString());
}

void CTriggerEngine::PostStartSequence(const char* text)
{
    if (CGUICore* gui = CGUICore::GetInstance())
        gui->PostListenerMessage(CGUIListenerMessage("START_SEQUENCE", text));
}

void CTriggerEngine::SetMainControlFlag(EMainControlFlag flag, bool on)
{
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    if (link == nullptr)
        return;
    // Indexed by the enumerator, so the entries must stay in the order of EMainControlFlag, and a
    // new enumerator needs its entry here.
    static const int32 flags[] = {IMainControlLink::SCRIPTFLAG_CINEMASCOPE, IMainControlLink::SCRIPTFLAG_QUIT,
                                  IMainControlLink::SCRIPTFLAG_BLOCK_ALL_KEYS,
                                  IMainControlLink::SCRIPTFLAG_FRAME_STATISTICS};
    link->SetScriptFlag(flags[flag], on);
}

// Null while there is no game engine or no link to the main control, so callers have to test the
// result.
CCameraControl* CTriggerEngine::GetCameraControl() const
{
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    return link != nullptr ? link->GetCameraControl() : nullptr;
}

void CTriggerEngine::BlinkButton(int32 index, bool on)
{
    // The position in the list is the number that scripts use, so entries may be added only at the
    // end. The numbers differ from those of action 1452: 3 is the full screen dialogs button here
    // and the culture menu button there.
    static const char* const buttons[] = {"BUILDMENU_BUTTON",
                                          "TEAR_DOWN_BUTTON",
                                          "STRATEGY_MAP_BUTTON",
                                          "FULLSCREEN_DIALOGS_BUTTON",
                                          "QUESTLOG_BUTTON",
                                          "MARKETPLACE_BUILDMATERIAL",
                                          "WAREHOUSE_OBJECTMENU_TRADE_BUTTON",
                                          "SHIP_WAREHOUSE_TRADE",
                                          "WAREHOUSEMENU_ITEMS",
                                          "WAREHOUSE_WARESVIEW",
                                          "PRODUCTION_AFFOREST_BUTTON",
                                          "MARINE_PRODUCTION_PANEL1",
                                          "SHIP_OBJECTMENU_SINGLE_BUTTON",
                                          "BUILDMENU_TAB_1",
                                          "WAREHOUSEMENU_PASSIVETRADE"};
    // The bound belongs to the list above, which has 15 names for 0 to 14; a name added there
    // needs a new bound here.
    if (index < 0 || index > 14)
        return;
    // The button picks the blink up at its next drawing.
    if (on)
        CBlinkManager::GetInstance()->StartBlink(buttons[index]);
    else
        CBlinkManager::GetInstance()->StopBlink(buttons[index]);
}

void CTriggerEngine::CameraControl(int32 code)
{
    // The camera is asked for at each call and not kept. Without it, or with a code outside 0 to
    // 2, nothing happens.
    CCameraControl* camera = GetCameraControl();
    if (camera == nullptr)
        return;
    switch (code) {
    case 0:
        camera->StopSequence();
        break;
    case 1:
        camera->HoldSequence();
        break;
    case 2:
        camera->ResumeSequence();
        break;
    default:
        break;
    }
}

void CTriggerEngine::EnableGameMessages(bool enabled)
{
    if (CGameEngine* game = Game(*this); game != nullptr && game->GetMessageQueue() != nullptr)
        game->GetMessageQueue()->SetMessagesEnabled(enabled);
}

void CTriggerEngine::BlockThirdPartyMenu(bool blocked)
{
    if (CGameEngine* game = Game(*this); game != nullptr && game->GetThirdMessageList() != nullptr)
        game->GetThirdMessageList()->SetMenuBlocked(blocked);
}

void CTriggerEngine::DisableCommand(int32 index, bool off)
{
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    CConsole* console = link != nullptr ? link->GetConsole() : nullptr;
    CZQString name;
    // FindConsoleBinding runs last and only with a console at hand; it fills the name that both
    // branches below use.
    if (console == nullptr || !FindConsoleBinding(index, name))
        return;
    // Console and set are changed together, so m_DisabledCommands lists the commands that this
    // method has switched off and not yet switched on again.
    if (off) {
        console->DisableCommand(name.GetString());
        m_DisabledCommands.insert(name);
    } else {
        console->EnableCommand(name.GetString());
        m_DisabledCommands.erase(name);
    }
}

void CTriggerEngine::BlockKey(int32 which, int32 mode)
{
    // The key number 2 is the space bar, while 0 and 1 are looked up through FindMenuKey. Any
    // other number ends the method before the key is used.
    CKeyDef key;
    if (which == 2)
        key = CKeyDef(CZQString("SPACE"));
    else if (which < 0 || which > 2 || !FindMenuKey(which, key))
        return;
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    // Only the first key of a definition is blocked, so there must be at least one. Modes other
    // than 0 and 1 are dropped here and do not count as unblocking.
    if (link == nullptr || key.GetKeyCount() == 0 || (mode != 0 && mode != 1))
        return;
    link->SetKeyBlocked(key.GetKey(0), mode == 1);
}

void CTriggerEngine::SetConsoleMode(int32 mode)
{
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    // The mode is set through the link and not on the console, but only while the link has a
    // console.
    if (link != nullptr && link->GetConsole() != nullptr)
        link->SetConsoleMode(mode);
}

void CTriggerEngine::RunConsoleLine(const char* line)
{
    CGameEngine* game = Game(*this);
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    if (CConsole* console = link != nullptr ? link->GetConsole() : nullptr)
        console->ExecuteLine(line);
}

void CTriggerEngine::TakeWares(int32 tons, int32 ware, int32 player)
{
    // The rest is kept in kilograms, starting with whole tons: 12 becomes 12000. A negative amount
    // counts as 0 and ends the method below.
    int64 left = static_cast<int64>(std::max(0, tons)) * 1000;
    CWorldManager* world = World();
    if (world == nullptr || left == 0)
        return;
    for (const int32 id : world->GetIslandsWithPlayer(player)) {
        CWarehouse* warehouse = FindWarehouse(id, player);
        if (warehouse == nullptr || left <= 0)
            continue;
        // Whole tons from each warehouse.
        const int64 taken = std::min<int64>(left, warehouse->GetStock(ware) / 1000 * 1000);
        // The remainder below a ton stays in the warehouse: from a stock of 7900 at most 7000 are
        // taken. The rest to collect therefore stays a multiple of 1000, and dividing it for the
        // ships loses nothing.
        if (taken > 0) {
            warehouse->ChangeStock(ware, -static_cast<int32>(taken));
            left -= taken;
        }
    }
    // Ships come after the warehouses and give only what is still wanted. With 12 tons asked for
    // and 7 found ashore, the ships are asked for 5.
    for (const int32 hid : PlayerShipHIDs(player)) {
        CPropertyTransport* cargo = Cargo(GetHandleByHID(hid));
        if (cargo == nullptr || left <= 0)
            continue;
        // Cargo counts tons, the amount left kilograms.
        const int32 taken = static_cast<int32>(std::min<int64>(left / 1000, cargo->GetAmountOf(ware, 0)));
        if (taken > 0) {
            cargo->AddGoods(ware, -taken, false, 0);
            left -= static_cast<int64>(taken) * 1000;
        }
    }
    // Floating goods are searched only if the player's own stocks did not suffice, which saves the
    // query over the world otherwise.
    if (left <= 0)
        return;
    CHandleMatchInfo filter;
    // Matches by guid alone, so owner and place do not matter: these objects are drained wherever
    // they are.
    filter.m_MatchFlags = MATCH_GUID;
    filter.m_MatchGUID = 15900;
    std::vector<CBaseObject*> flotsam;
    world->QueryObjects(filter, flotsam);
    for (CBaseObject* found : flotsam) {
        CHandle* object = dynamic_cast<CHandle*>(found);
        CPropertyTransport* cargo = Cargo(object);
        if (cargo == nullptr || left <= 0)
            continue;
        const int32 taken = static_cast<int32>(std::min<int64>(left / 1000, cargo->GetAmountOf(ware, 0)));
        if (taken <= 0)
            continue;
        cargo->AddGoods(ware, -taken, false, 0);
        left -= static_cast<int64>(taken) * 1000;
        // Reached only after something was taken, so an object that was empty before stays. What
        // is still wanted after this loop is dropped without a message.
        if (cargo->IsEmpty())
            object->PlayDestroyEffects(true);
    }
}

void CTriggerEngine::NameFirstInArea(const CZQString& area, uint32 flags, int32 guid, int32 owner, const CZQString& name)
{
    const auto found = m_AreaContainer.find(area);
    CGOPManager* objects = CGOPManager::GetInstance();
    if (found == m_AreaContainer.end() || objects == nullptr)
        return;
    // The shapes are searched in their order, and the first one with a match decides. Its first
    // object gets the name and no later shape is looked at.
    for (CNamedAreaShape& shape : found->second) {
        const std::vector<int32> hids = QueryShape(shape.m_Shape, flags, guid, owner);
        if (!hids.empty()) {
            objects->SetObjectName(hids.front(), name);
            return;
        }
    }
}

// Gives an empty list when the player does not exist, so callers can loop over it without a check.
std::vector<int32> CTriggerEngine::PlayerShipHIDs(int32 player) const
{
    std::vector<int32> hids;
    if (const CPlayer* record = FindPlayer(*this, player))
        record->GetShips(hids);
    return hids;
}

bool CTriggerEngine::FindText(int32 guid, CZQStringW& text)
{
    const CTextEngine* texts = CTextEngine::GetInstance();
    return texts != nullptr && texts->FindText(static_cast<uint32>(guid), text);
}

// Sets what a route loads or unloads at one stop. The route must have been registered by action
// 1128 and the stop added by action 1129 or 1164 before, since both are only looked up here;
// without them the line does nothing.
void CTriggerEngine::SetRouteTransfer(const std::vector<CZQString>& p, const CHandle* target)
{
    const int32 player = Number(p[1]);
    const int32 route = RouteOf(*this, player, p[0]);
    CPlayer* record = FindPlayer(*this, player);
    CWorldManager* world = World();
    if (route < 0 || target == nullptr || record == nullptr || world == nullptr)
        return;
    CTradeRoute* trade = record->m_tradeRouteManager.FindRoute(route);
    const CTradeRouteWaypoint* stop = trade != nullptr ? trade->FindWaypointByTarget(target->m_ID, 0, false) : nullptr;
    if (stop == nullptr)
        return;
    // The line gives the amount without a direction: 0 in the third parameter makes it negative,
    // so 20 becomes -20, and any other number keeps it.
    int32 amount = EvaluateInt(p[4]);
    if (Number(p[2]) == 0)
        amount = -amount;
    // The last argument follows from the sign: an amount of 20 goes with -1, and -20 as well as 0
    // go with 1.
    world->SetWaypointWareSlot(-1, Number(p[3]), player, route, stop->m_id, amount, amount < 1 ? 1 : -1);
}

void CTriggerEngine::SetCombatMode(CHandle* object, int32 code)
{
    // Codes above 2 keep the mode.
    if (object == nullptr || code < 0 || code > 2)
        return;
    // A ship's mode keeps a fight it started going when the target leaves
    // its range; a military object's is its automatism (1 seeks the enemy
    // on its island, 0 none, 2 defends).
    if (auto* combat = PropertyOf<CPropertyShipCombat>(object, PROPERTYTYPE_SHIPCOMBAT))
        combat->m_FightMode = code == 2 ? 1 : 0;
    else if (CPropertyMilitaryObject* military = Military(object))
        military->m_CurrentAutomatism = code == 0 ? CPropertyMilitaryObject::AUTOMATISM_BANDIT
                                        : code == 1 ? CPropertyMilitaryObject::AUTOMATISM_NONE
                                                    : CPropertyMilitaryObject::AUTOMATISM_DEFENCE;
}

void CTriggerEngine::PauseProduction(CHandle* object, bool paused)
{
    // A null object and one whose production property is of another class both end as null here,
    // so the actions pass on their search results unchecked.
    auto* production = object != nullptr ? dynamic_cast<CPropertyProduction*>(object->GetProductionProperty()) : nullptr;
    if (production != nullptr)
        production->SetProductionStopped(paused);
}

void CTriggerEngine::PlayEffectAtObject(int32 effect, const CZQString& objectName)
{
    // The balancing's effect entry of that index names a render-object
    // configuration; its variation tells how long the effect sequence runs.
    constexpr int32 kEffectSequence = 6;
    const CBaseObject* object = FindObjectByName(objectName);
    CGOPManager* objects = CGOPManager::GetInstance();
    // The index is checked against the number of effect entries before the table is read; a
    // missing object or missing balancing data ends the method too.
    if (object == nullptr || objects == nullptr || g_pBalancing == nullptr || effect < 0 ||
        effect >= kSpecialImpactCount)
        return;
    const CZQString& name = g_pBalancing->GetEffectConfig(effect)->m_FileName;
    // An entry without a file name gives no variation. The duration then stays 0 and the method
    // returns before it adds anything.
    const CGUIDVariation* variation = name.IsEmpty() ? nullptr : objects->GetVariation(name);
    const int32 sequence = g_pBalancing->GetSequenceID(kEffectSequence);
    const int32 duration = variation != nullptr ? variation->GetSequenceValue(sequence) : 0;
    CALObjectPoolManager* layer = CALImplementation::GetObjectPoolManager(objects->GetGameInterface());
    if (duration <= 0 || layer == nullptr)
        return;
    const D3DXVECTOR3 position = object->GetRenderPosition();
    const D3DXQUATERNION rotation = object->GetOrientation();
    // The object gets the sequence's duration plus 10000, so that it does not vanish before the
    // sequence has ended.
    const int32 id = layer->AddStaticObject(name, &position.x, &rotation.x, 5.0f, duration + 10000);
    // Needs the id from the line above: the sequence is started on the object that was just added.
    layer->PlayObjectSequence(id, sequence, 1.0f);
}

void CTriggerEngine::SetAIShipTarget(const CZQString& group, const CHandle* ship)
{
    CKIControlEngine* ai = AIEngine(*this);
    CAIComputer* computer = ship != nullptr && ai != nullptr ? ai->GetComputerPlayer(ship->m_PlayerID) : nullptr;
    if (computer == nullptr)
        return;
    // Which orders a script means to change is open: for each member in
    // turn, every order of another unit takes the ship.
    for (const CHandle* member : GroupObjects(*this, group))
        for (CAIComputer::SUnitOrder& order : computer->GetUnitOrders())
            if (order.m_UnitHID != member->m_ID)
                order.m_TargetHID = ship->m_ID;
}

void CTriggerEngine::StartAreaOrder(const CZQString& group, const CZQString& mapArea, int32 value)
{
    const std::vector<CHandle*> members = GroupObjects(*this, group);
    CKIControlEngine* ai = AIEngine(*this);
    // The owner of the first member decides which computer player gets the order. The test for an
    // empty group stands first because front() must not be called on an empty vector.
    CAIComputer* computer =
        !members.empty() && ai != nullptr ? ai->GetComputerPlayer(members.front()->m_PlayerID) : nullptr;
    if (computer == nullptr)
        return;
    std::vector<int32> hids;
    for (const CHandle* member : members)
        hids.push_back(member->m_ID);
    // The value goes over in fixed point with 12 fractional bits, so 3 becomes 12288, and the list
    // of ids is moved since it is not needed here any more.
    computer->StartAreaOrder(std::move(hids), mapArea, static_cast<int64>(value) << 12);
}

void CTriggerEngine::SpawnFeedbackWalkers(int32 count, int32 islandId, int32 player)
{
    CIsland* island = FindIsland(islandId);
    if (island == nullptr || count <= 0)
        return;
    const std::vector<int32> houses = island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player);
    if (houses.empty())
        return;
    for (int32 i = 0; i < count; ++i) {
        // The houses take turns: with 3 houses and 5 walkers they come from houses 0, 1, 2, 0 and
        // 1. The return above for an empty list also keeps this remainder from dividing by zero.
        CHandle* house = GetHandleByHID(houses[static_cast<size_t>(i) % houses.size()]);
        auto* building = PropertyOf<CPropertyBuilding>(house, PROPERTYTYPE_BUILDING);
        if (building == nullptr)
            continue;
        // The two kinds alternate with the counter, so no random number is drawn here. A turn that
        // fails is not made up for, so fewer walkers than asked for may appear.
        const int32 hid = building->SpawnUnit(i % 2 == 0 ? 12639 : 12640, 0, player, 0);
        CHandle* walker = GetHandleByHID(hid);
        if (walker == nullptr)
            continue;
        const CPropertyDataFeedbackUnit* feedback =
            walker->GetPropertyData() != nullptr ? walker->GetPropertyData()->GetFeedbackUnit() : nullptr;
        if (feedback != nullptr) {
            // The script's walker stays when its daily routine ends.
            if (auto* unit = PropertyOf<CPropertyFeedbackUnit>(walker, PROPERTYTYPE_FEEDBACKUNIT))
                unit->ClearDestroyAfterDailyRoutine();
            // The module's name comes from the walker's own data. Its record holds the walker,
            // while the module itself is started on the house.
            StartModule(*this, player, feedback->GetDefaultKIModule().GetString(), {walker->m_ID, 1}, house->m_ID);
        } else {
            // Without feedback data there is no module to start for the walker, so it is taken
            // away again and does not stand around.
            walker->RequestRemoval();
        }
    }
}

void CTriggerEngine::SpawnRoamers(int32 count, const CZQString& mapArea, int32 player)
{
    CWorldArea* area = FindMapArea(mapArea);
    CGameEngine* game = Game(*this);
    CGOPManager* objects = CGOPManager::GetInstance();
    if (area == nullptr || game == nullptr || objects == nullptr)
        return;
    std::vector<CFixedVector3> points;
    const int32 x0 = static_cast<int32>(area->m_Shape.GetMinX() >> 12);
    const int32 x1 = static_cast<int32>(area->m_Shape.GetMaxX() >> 12);
    const int32 z0 = static_cast<int32>(area->m_Shape.GetMinZ() >> 12);
    const int32 z1 = static_cast<int32>(area->m_Shape.GetMaxZ() >> 12);
    // Every second tile on both axes is a candidate: from 10 to 15 these are 10, 12 and 14. The
    // loops cover the bounding box, and the test inside keeps just the points within the shape.
    for (int32 x = x0; x <= x1; x += 2)
        for (int32 z = z0; z <= z1; z += 2) {
            const CFixedVector3 point(static_cast<int64>(x) << 12, 0, static_cast<int64>(z) << 12);
            if (area->m_Shape.ContainsPoint(point))
                points.push_back(point);
        }
    // The draws below take a remainder by the number of points, so an empty list has to end the
    // method first.
    if (points.empty())
        return;
    for (int32 i = 0; i < count; ++i) {
        // First the kind, then the place: the draws in this order on every participant.
        const int32 guid = game->NextRandom() % 2 == 0 ? 12639 : 12640;
        // Copied out of the list, because the height is set on it and several roamers may draw the
        // same point.
        CFixedVector3 at = points[game->NextRandom() % points.size()];
        at.m_y = objects->GetTerrainHeight(at, true, true);
        CBaseObject* roamer = objects->CreateObject(player, guid, 0, &at, 0, 0);
        if (roamer != nullptr)
            StartModule(*this, player, "RoamerChild", {roamer->m_ID}, roamer->m_ID);
    }
}

void CTriggerEngine::RemoveIslandWalkers(int32 islandId, int32 player)
{
    CWorldManager* world = World();
    RECT area {0, 0, 0, 0};
    if (world == nullptr || islandId < 0 || !world->GetIslandRect(islandId, area))
        return;
    // The filter holds a single guid, so each of the two kinds needs its own query.
    for (const int32 guid : {12639, 12640}) {
        CHandleMatchInfo filter;
        filter.m_MatchFlags = MATCH_RECT | MATCH_GUID | MATCH_OWNER;
        filter.m_SearchRect = area;
        filter.m_MatchGUID = guid;
        filter.m_MatchIslandID = player;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        // The rectangle of an island can take in objects that do not belong to it, so the island's
        // number is checked once more for each one.
        for (CBaseObject* walker : found)
            if (walker != nullptr && walker->GetIslandID() == islandId)
                walker->RequestRemoval();
    }
}

void CTriggerEngine::StartUpgradeModule(CHandle* object)
{
    CKIControlEngine* ai = AIEngine(*this);
    if (object == nullptr || ai == nullptr || object->GetPropertyData() == nullptr ||
        object->GetPropertyData()->GetUpgradable() == nullptr)
        return;
    // m_StartedModules holds (HID, module id) pairs one after the other.
    bool running = false;
    // Rebuilds the list without the pairs of this object whose module has ended; pairs of other
    // objects are kept unchecked. With {7, 3, 9, 4}, object 7 and an ended module 3, {9, 4} is
    // kept. If the new module gets the id 11, the list becomes {9, 4, 7, 11}.
    std::vector<int32> kept;
    // Steps by pairs and needs both halves, so a single value left at the end would not be read
    // past.
    for (size_t i = 0; i + 1 < m_StartedModules.size(); i += 2) {
        const int32 hid = m_StartedModules[i];
        const int32 module = m_StartedModules[i + 1];
        if (hid == object->m_ID && ai->FindModule(module) == nullptr)
            continue;
        running = running || hid == object->m_ID;
        kept.push_back(hid);
        kept.push_back(module);
    }
    m_StartedModules = kept;
    if (running)
        return;
    const int32 level = object->GetPropertyData()->GetUpgradable()->GetUpgradeLevel();
    const int32 module = StartModule(*this, object->m_PlayerID, "SultanMosque", {-level}, object->m_ID);
    // A failed start is not recorded, so the next run of the action tries again.
    if (module > 0) {
        m_StartedModules.push_back(object->m_ID);
        m_StartedModules.push_back(module);
    }
}

void CTriggerEngine::StopUpgradeModule(CHandle* object)
{
    CKIControlEngine* ai = AIEngine(*this);
    if (object == nullptr)
        return;
    std::vector<int32> kept;
    for (size_t i = 0; i + 1 < m_StartedModules.size(); i += 2) {
        // The pair is dropped in any case. A module that has already ended, or an AI engine that
        // is gone, only means that there is nothing to stop.
        if (m_StartedModules[i] == object->m_ID) {
            if (CKIModule* module = ai != nullptr ? ai->FindModule(m_StartedModules[i + 1]) : nullptr)
                module->Stop();
            continue;
        }
        kept.push_back(m_StartedModules[i]);
        kept.push_back(m_StartedModules[i + 1]);
    }
    m_StartedModules = kept;
}

// Starts the construction record of the given name for a player. The islands are searched in the
// order of their ids, and at most one record is started per call.
void CTriggerEngine::StartConstructionRecord(const CZQString& variable, const CZQString& record, int32 player,
                                             int32 value, int32 once)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return;
    for (int32 id = 0; id <= objects->GetMaxIslandID(); ++id) {
        CIslandRecord* island = objects->GetIsland(id, false);
        if (island == nullptr)
            continue;
        for (size_t index = 0; index < island->ConstructionRecords.size(); ++index) {
            CConstructionRecord& entry = island->ConstructionRecords[index];
            // With once set, a record that has already been played is passed over and the search
            // goes on. If two islands hold the name, the first run takes the one with the lower
            // id, the second run the other, and a third finds none.
            if (entry.m_Name != record || (once != 0 && entry.m_PlayCounter != 0))
                continue;
            // The worker script builds the island's record for the player:
            // (island, record, player, value), the record's owner being its island.
            const int32 module = StartModule(*this, player, "Constructionrecordworker",
                                             {id, static_cast<int32>(index), player, value}, 0);
            // A failed start leaves the variable.
            if (module <= 0)
                return;
            // Changed only after the module has started, so a failed start does not use the record
            // up. The position is checked for repeatable records and not for those that are played
            // once.
            entry.m_CheckPosition = once == 0;
            ++entry.m_PlayCounter;
            // The variable receives the id of the started module; with an empty name the id is not
            // kept.
            if (!variable.IsEmpty())
                SetVariable(variable, module);
            return;
        }
    }
}

void CTriggerEngine::StartCataclysm(int32 kind, const CZQString& group)
{
    if (kind != 0 && kind != 1)
        return;
    for (CHandle* object : GroupObjects(*this, group)) {
        CPlayer* owner = object->GetOwnerPlayer();
        // Only houses with an owner qualify, since the cataclysm is started on the owner. Other
        // members of the group are passed over.
        if (owner == nullptr || object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING) == nullptr)
            continue;
        if (kind == 0) {
            // The house is brought under the share that burns before the owner's fire is started
            // on it; the plague below goes in the same order, first the house and then the owner.
            DamageBelowBurnShare(object);
            owner->StartFireCataclysm(object);
        } else {
            InfectResidence(object);
            owner->StartPlagueCataclysm(object);
        }
    }
}

// Changes only the state of the houses and starts no cataclysm on the owner, unlike StartCataclysm
// with the same group. The kinds are numbered differently too: here 0 is the plague and 1 the fire
// damage.
void CTriggerEngine::SetCataclysmState(int32 kind, const CZQString& group)
{
    CGameEngine* game = Game(*this);
    for (CHandle* object : GroupObjects(*this, group)) {
        auto* residence = PropertyOf<CPropertyResidenceBuilding>(object, PROPERTYTYPE_RESIDENCEBUILDING);
        if (residence == nullptr || object->GetOwnerPlayer() == nullptr)
            continue;
        if (kind == 0) {
            InfectResidence(object);
        } else if (kind == 1) {
            DamageBelowBurnShare(object);
        } else if (kind == 2 && game != nullptr && g_pBalancing != nullptr) {
            // The fire's intensity: a damage between the balancing bounds,
            // dealt by the smoke as the fire of the player's houses deals it.
            const SBalancingFire& fire = *g_pBalancing->GetFireSettings();
            // One draw for each house, made before the hit points are looked up. A house without
            // them uses up a draw as well, so the count of draws depends only on the houses.
            const int64 damage = ScaleByFraction(fire.m_DamageHitpointsMin, fire.m_DamageHitpointsMax, DrawFraction(game));
            if (CPropertyHitpoints* hitpoints = object->GetHitpointsProperty())
                hitpoints->AddSmoke(static_cast<int32>(std::clamp<int64>(damage, 0, INT32_MAX)));
        }
    }
}

void CTriggerEngine::DamageBelowBurnShare(CHandle* object)
{
    CPropertyHitpoints* hitpoints = object != nullptr ? object->GetHitpointsProperty() : nullptr;
    if (hitpoints == nullptr)
        return;
    // One point below the share that burns, or one point when already below.
    const int32 threshold = hitpoints->GetBurnThresholdHitpoints();
    const int32 current = hitpoints->GetHitpoints();
    // With 80 points and a threshold of 60 the damage is 21 and leaves 59. With 40 points it is 1
    // and leaves 39.
    const int32 damage = current >= threshold ? current - threshold + 1 : 1;
    // A period of 1: the whole damage at once.
    hitpoints->ChangeHitpoints(-damage, 1, 0, true);
}

// Puts a disaster object in the middle of an area and starts the script that shows it. The type in
// the asset's data picks the script, while radius and value become its arguments.
void CTriggerEngine::StartCataclysmVisual(int32 guid, int32 value, const CZQString& mapArea, const CZQString& name)
{
    CWorldArea* area = FindMapArea(mapArea);
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (area == nullptr || asset == nullptr)
        return;
    const CFixedVector2 centre = CNamedAreaShape::GetPointListCentre(*area);
    CFixedVector3 at(centre.m_x, 0, centre.m_z);
    // Created before the script starts, because the script is started on this object; without the
    // object there is nothing to show.
    const int32 hid = Spawn(15, guid, 0, 0, at, name);
    if (hid == 0)
        return;
    // The radius goes over in whole tiles, cut down: 12.75 tiles, stored as 52224, become 12.
    const int32 radius = static_cast<int32>(area->m_Shape.GetRadius() >> 12);
    char line[96];
    const CPropertyDataDisaster* disaster = asset->GetDisaster();
    // An asset without disaster data counts as -1 and takes the default branch, as an unknown type
    // does: the object stays, but no script runs on it.
    switch (disaster != nullptr ? disaster->GetDisasterType() : -1) {
    case 0:
        std::snprintf(line, sizeof(line), "Twister_visual()");
        break;
    case 1:
        // The script is started from its text form. A radius of 12 and a value of 5 give
        // "Thunderstorm_visual(12, 5)".
        std::snprintf(line, sizeof(line), "Thunderstorm_visual(%d, %d)", radius, value);
        break;
    case 2:
        std::snprintf(line, sizeof(line), "Sandstorm_visual(%d, %d)", radius, value);
        break;
    default:
        return;
    }
    if (CKIControlEngine* ai = AIEngine(*this))
        ai->StartKIModuleFromString(15, line, hid);
}

bool CTriggerEngine::FindMenuKey(int32 which, CKeyDef& key)
{
    // Looked up by the name of the action or the console line, not by a fixed key as for the space
    // bar in BlockKey.
    if (which == 0)
        return CKeyDef::GetActionKeyDef("KD_ESCAPE", key);
    if (which == 1)
        return CKeyDef::GetConsoleKeyDef("/game/togglepause", key);
    return false;
}

bool CTriggerEngine::FindConsoleBinding(int32 index, CZQString& command)
{
    // Emptied first, so that a caller finds no old name after the answer false.
    command = CZQString();
    if (g_pGUIBalancing == nullptr || index < 0)
        return false;
    // The index counts only the entries bound to a console command.
    int32 bound = 0;
    for (const OptionsKeyFunction& entry : g_pGUIBalancing->GetOptionsKeyFunctions()) {
        if (!entry.m_ConsoleBinding)
            continue;
        // The counter moves on only for bound entries. With the entries bound, unbound and bound,
        // index 0 is the first and index 1 the third. An entry bound to an empty name gives false.
        if (bound++ == index) {
            command = entry.m_Function;
            return !command.IsEmpty();
        }
    }
    return false;
}

void CTriggerEngine::UpdateMissionTimerDisplay(CGUIWndLabel* panel, CGUIWndLabel* timer, CGUIWndLabel* caption) const
{
    // No timer name and a timer that does not run both give a negative number, so one test covers
    // the two cases.
    const int32 left = m_missionTimer.IsEmpty() ? -1 : GetTimer(m_missionTimer);
    if (left < 0) {
        if (panel != nullptr)
            panel->SetVisible(false, true, false);
        return;
    }
    constexpr uint32 kWarningColour = 0xFFFF0000;
    constexpr uint32 kNormalColour = 0xFFFFFFFF;
    const bool warning = left <= m_missionWarning;
    const CGameEngine* game = m_GameEngine;
    const CWorldManager* world = game != nullptr ? game->GetWorldManager() : nullptr;
    // The part of the running second from the game's clock, which drives the blinking below.
    // Without a world it is 999, so the text then stays on.
    const int32 milliseconds = world != nullptr ? world->GetGameTime() % 1000 : 999;
    if (timer != nullptr) {
        char text[32];
        const int32 seconds = left / 1000;
        // Minutes without and seconds with a leading zero: 125000 milliseconds are 125 seconds and
        // give "2:05". Parts of a second are cut, so 900 milliseconds already read "0:00".
        std::snprintf(text, sizeof(text), "%d:%02d", seconds / 60, seconds % 60);
        timer->SetTextColor(warning ? kWarningColour : kNormalColour);
        // Within the warning time the text is empty while the clock's milliseconds are 0 to 400
        // and shown for the rest of the second, so it blinks once per second.
        timer->SetTextA(!warning || milliseconds > 400 ? CZQString(text) : CZQString(), true);
    }
    if (caption != nullptr)
        caption->SetTextGUID(m_missionText, true);
    // At exactly 0 the text is still written, but the labels are not made visible; they stay as
    // they were.
    if (left > 0)
        for (CGUIWndLabel* label : {panel, timer, caption})
            if (label != nullptr)
                label->SetVisible(true, true, false);
}
