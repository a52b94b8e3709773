/*
 * Runs the context action behind a clicked quick-access button. OnListenerMessage hands the slot
 * to the frame listener, which finds the tool bar's context object, checks its owner, reads the
 * entry from the asset's menu and calls the matching routine in ContextActions. Most of these pack
 * a record of words and give it to the engine's control link; building starts a placement instead,
 * and the pickup goes through CInstantPickupClock. Several routines repeat null and owner checks
 * because they can be called without the frame.
 */
#include "menus/hud/RightClickFrame.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyProduction.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ManufactoryWheel.h"
#include "platform/Window.h"

#include <algorithm>
#include <string>

namespace
{

// Player numbers 0 to 29 are accepted.
constexpr int32 kLastPlayer = 29;

// The key is read when the command is built and travels in it as 1 or 0, so whoever executes the
// command need not ask a keyboard.
int32 Shift() { return Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0; }

// A record is the command, the number of words that follow the count, then those words: {command,
// 2, hid, shift}. Whoever adds a word must raise the count. Without an engine or link the command
// is silently dropped.
void Post(CGameEngine* engine, const std::vector<int32>& record)
{
    if (IMainControlLink* link = engine != nullptr ? engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}

// Asks for the farm property first and the factory property second. Null means that the object has
// no production at all, which callers use as a test.
CPropertyProduction* ProductionOf(CHandle* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* farm = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
}

} // namespace

// The button names count from 1, QUICK_ACCESS_SLOT1 to QUICK_ACCESS_SLOT9. The destructor undoes
// the registration, so the core does not keep a pointer to a dead listener.
RightClickFrameBase::RightClickFrameBase() : CGUIListener(kMenuID)
{
    for (int32 i = 1; i <= kSlotCount; ++i)
        m_Slots.Add(("QUICK_ACCESS_SLOT" + std::to_string(i)).c_str());
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

RightClickFrameBase::~RightClickFrameBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// Returns the handler's answer, or OnDefault's -1 for a number without a handler.
int32 RightClickFrameBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
    case 1: return OnExecuteContextmenuAction(ParameterToInt(message.GetParameter(0)), context);
    case 2: return OnUpdateContextMenu(context);
    default: return OnDefault(message);
    }
}

int32 CRightClickFrameListener::OnExecuteContextmenuAction(int32 slot, const CGUIEventContext& context)
{
    CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr;
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (toolBar == nullptr || world == nullptr)
        return 1;
    // The object is looked up anew from its HID. If it is gone, asset and menu become null in turn
    // and the click merely closes the panel.
    CHandle* object = GetHandleByHID(toolBar->GetContextObject(), world);
    const CPropertyDataContainer* asset = object != nullptr ? object->GetPropertyData() : nullptr;
    const CPropertyDataContextMenu* menu = asset != nullptr ? asset->GetContextMenu() : nullptr;
    // A slot without an entry, a foreign building or one without a context
    // menu only closes the panel.
    if (menu != nullptr && object->m_PlayerID == m_Engine->m_CurPlayerID && slot >= 0 &&
        slot < static_cast<int32>(menu->GetEntryList().size())) {
        const ContextMenuEntry& entry = menu->GetEntryList()[static_cast<size_t>(slot)];
        CIsland* island = object->GetGameIsland();
        switch (entry.m_ActionType) {
        case kBuild:
            // The clicked window must be a button.
            if (context.m_Sender != nullptr && context.m_Sender->GetWidgetType() == CGUIWndButton::kWidgetType)
                ContextActions::OpenBuildMenuAt(m_Engine, entry.m_BuildGUID, context.m_Sender);
            break;
        case kStopProduction:
            // Sends the opposite of the present state: a running production gives true, which goes
            // out as 1 in the stop command, and a stopped one gives 0.
            if (const CPropertyProduction* production = ProductionOf(object))
                ContextActions::PostProductionSwitchCommand(m_Engine, object->m_ID, !production->IsProductionStopped());
            break;
        case kCultivate:
            ContextActions::PostCultivateCommand(m_Engine, object->m_ID);
            break;
        case kInstantPickup:
            if (island != nullptr)
                ContextActions::PostInstantPickupCommand(m_Engine, island, object->m_ID);
            break;
        case kBlockBuildMaterial:
            if (island != nullptr)
                ContextActions::PostBlockBuildMaterialCommand(m_Engine, island);
            break;
        case kUpgrade:
            ContextActions::PostUpgradeCommand(m_Engine, object);
            break;
        case kRefill:
            ContextActions::PostRefillCommand(m_Engine, object);
            break;
        default:
            break;
        }
    }
    // The tool bar's hide of the context menu is the close this frame asks for.
    toolBar->HideContextMenu();
    return 1;
}

namespace ContextActions
{

void OpenBuildMenuAt(CGameEngine* engine, int32 guid, CGUIWnd* /*clicked*/)
{
    CQuorToolBar* toolBar = engine != nullptr ? engine->GetToolBar() : nullptr;
    if (toolBar == nullptr)
        return;
    toolBar->CloseOpenPanels();
    StartBuildPlacement(engine, guid);
}

void PostCultivateCommand(CGameEngine* engine, int32 hid) { Post(engine, {OBJECTCMD_FARM_REQUEST, 2, hid, Shift()}); }

void PostProductionSwitchCommand(CGameEngine* engine, int32 hid, bool on)
{
    Post(engine, {OBJECTCMD_PRODUCTION_STOP, 3, hid, on ? 1 : 0, Shift()});
}

// A missing engine, world or island also answers 0, with nothing posted.
int32 PostInstantPickupCommand(CGameEngine* engine, CIsland* island, int32 hid)
{
    // One cooldown with the manufactory menu's pickup button.
    if (engine == nullptr || engine->GetWorldManager() == nullptr || island == nullptr)
        return 0;
    return CInstantPickupClock::PostForIsland(engine, island->GetIslandID(), hid);
}

// Toggles the player's flag on the island by sending its opposite: a set flag sends 0, a clear one
// 1. The player number is checked first because it selects the flag; without an engine it is -1
// and stops here.
void PostBlockBuildMaterialCommand(CGameEngine* engine, CIsland* island)
{
    const int32 player = engine != nullptr ? engine->m_CurPlayerID : -1;
    if (island == nullptr || player < 0 || player > kLastPlayer)
        return;
    Post(engine, {0x6000000f, 3, island->GetIslandID(), player, island->GetPlayerFlag(player) ? 0 : 1});
}

// Only the local player's own object can be upgraded, and an upgrade GUID of 0 means that there is
// nothing to upgrade to.
void PostUpgradeCommand(CGameEngine* engine, CHandle* object)
{
    if (engine == nullptr || object == nullptr || object->m_PlayerID != engine->m_CurPlayerID)
        return;
    const CPropertyDataContainer* data = object->GetPropertyData();
    const CPropertyDataUpgradable* upgradable = data != nullptr ? data->GetUpgradable() : nullptr;
    if (upgradable == nullptr || upgradable->GetUpgradeGUID() == 0)
        return;
    const SBalancingSpecialGUIDs* special = g_pBalancing != nullptr ? g_pBalancing->GetSpecialGUIDs() : nullptr;
    // The test against 0 keeps an unset fort GUID from matching an object. For a fort both of the
    // last two words are 1, otherwise both are 0.
    const int32 fort = special != nullptr && special->m_FortGUID != 0 && object->m_GUID == special->m_FortGUID ? 1 : 0;
    Post(engine, {OBJECTCMD_UPGRADE, 5, object->m_ID, upgradable->GetUpgradeGUID(), Shift(), fort, fort});
}

// The clicked object may stand for a group, so it is resolved to a member first. Production and
// owner are tested on that member, and its HID is the one sent.
void PostRefillCommand(CGameEngine* engine, CHandle* object)
{
    if (engine == nullptr)
        return;
    CHandle* member = object != nullptr ? ResolveGroupHandle(object, engine->GetWorldManager()) : nullptr;
    if (member == nullptr || ProductionOf(member) == nullptr || member->m_PlayerID != engine->m_CurPlayerID)
        return;
    Post(engine, {OBJECTCMD_FARM_REFILL, 2, member->m_ID, Shift()});
}

void ResetInstantPickups() { CInstantPickupClock::Reset(); }

} // namespace ContextActions
