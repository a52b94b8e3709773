/*
 * Turns a chosen order into command records for subjects gathered beforehand. Control enters
 * through Execute, which resolves the first subject and splits by hit kind into an object path and
 * a position path; both switch on the order type and hand the larger cases to helpers for trading,
 * building, attacking and support. The subject list must be filled before Execute and is left
 * unchanged by it. Group orders pack the whole list into one record through a reusable buffer,
 * while other orders post a record per subject or for the first subject alone.
 */
#include "menus/hud/GUIOrder.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "sound/SoundManager.h"

#include <string>

namespace
{
// Object command IDs, the first word of a posted record. The second word is the number of words
// after it, so a changed argument list needs a changed count.
constexpr int32 kCmdMilitaryOrder = 0x5000000D;
constexpr int32 kCmdAttack = 0x5000000F;
constexpr int32 kCmdPickup = 0x50000011;
constexpr int32 kCmdSupport = 0x50000019;
constexpr int32 kCmdUseItem = 0x50000012;
constexpr int32 kCmdEscort = 0x50000020;
constexpr int32 kCmdClearPatrol = 0x50000021;
constexpr int32 kCmdPatrolPoint = 0x50000022;
constexpr int32 kCmdAssemblyPoint = 0x50000025;

// Keeps the low 32 bits of a 64-bit coordinate, as a record holds 32-bit words. Going through
// unsigned types keeps small negative values: -4096 stays -4096, while 0x100001000 becomes 0x1000.
int32 Low32(int64 value)
{
    return static_cast<int32>(static_cast<uint32>(static_cast<uint64>(value) & 0xFFFFFFFFu));
}

// Null for a null object as well as for one without the property, so callers need a single check.
CPropertyMilitaryObject* MilitaryOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

CPropertyTransport* TransportOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

// The ready value when the group has one and it is 0; an unknown value
// never counts as 0.
bool IsReadyZero(const CPropertyMilitaryObject* military)
{
    int32 ready = 0;
    return military && military->GetReadyValue(ready) && ready == 0;
}

// The object on the tile under the position, 0 for none.
int32 ObjectOnTile(CWorldManager* world, const CFixedVector3& position)
{
    const CWallNetwork* tiles = world ? world->GetWallNetwork() : nullptr;
    if (!tiles)
        return 0;
    // A tile is 4096 units wide in these coordinates: x = 10000 lies on tile 2. The shift rounds
    // down, so -1 falls on tile -1 and not on tile 0.
    return tiles->QueryTopologyTile(static_cast<int32>(position.m_x >> 12), static_cast<int32>(position.m_z >> 12));
}

// In the influence of one of the bases (0 entries are none): 1 inside,
// 0 outside, -1 no base at all. The object, when given, is tested in place
// of the position.
int32 InfluenceOfBases(const int32 bases[3], const CBaseObject* object, const CFixedVector3& position, uint32 mask)
{
    // Tells "outside the bases" from "no base", which the caller reports with different messages.
    bool anyBase = false;
    for (int32 i = 0; i < 3; ++i) {
        const CHandle* base = GetHandleByHID(bases[i]);
        if (!base)
            continue;
        anyBase = true;
        if (object ? IsObjectInInfluence(object, base, mask) : IsPositionInInfluence(position, base, mask))
            return 1;
    }
    return anyBase ? 0 : -1;
}
} // namespace

CGUIOrder::CGUIOrder(CGameEngine* engine, CQuorToolBar* toolBar)
    : m_Engine(engine), m_ToolBar(toolBar), m_Buffer(kInitialBufferWords, 0)
{
}

// Without an engine or a control link the record is dropped silently.
void CGUIOrder::Post(std::vector<int32> record)
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (link)
        link->PostGameCommand(record);
}

// Two subjects 5 and 6 moving to a position have 2 + 3 = 5 arguments, so the record is id, 5, x,
// z, 2, 5, 6. With a target HID the two coordinates shrink to one word and the argument count is
// 4.
void CGUIOrder::PostGroupCommand(int32 id, const int32* targetHID, const CFixedVector3& position)
{
    if (m_Subjects.empty())
        return;
    const size_t count = m_Subjects.size();
    const size_t arguments = count + (targetHID ? 2 : 3);
    // The two extra words are the ID and the argument count, which does not include them.
    const size_t needed = arguments + 2;
    // The buffer grows but is not shrunk. Its initial 100 words hold a position order for up to 95
    // subjects; the 10 spare words save a resize when a few more join.
    if (needed > m_Buffer.size())
        m_Buffer.resize(needed + 10, 0);
    size_t at = 0;
    m_Buffer[at++] = id;
    m_Buffer[at++] = static_cast<int32>(arguments);
    if (targetHID) {
        m_Buffer[at++] = *targetHID;
    } else {
        m_Buffer[at++] = Low32(position.m_x);
        m_Buffer[at++] = Low32(position.m_z);
    }
    m_Buffer[at++] = static_cast<int32>(count);
    for (int32 hid : m_Subjects)
        m_Buffer[at++] = hid;
    // Copies just the words written now, as the buffer may still hold the tail of a longer earlier
    // record.
    Post(std::vector<int32>(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(at)));
}

void CGUIOrder::PlayWaypointEffect(const CFixedVector3& position)
{
    PlayCursorEffect(m_Engine ? m_Engine->GetWorldManager() : nullptr, kClickEffect, position);
}

// A refusal here is silent: no message is shown and no command is posted.
void CGUIOrder::OrderAttack(CHandle* subject, int32 targetHID, int32 subjectHID)
{
    if (!subject || subject->GetIslandID() < 0)
        return;
    auto* military = static_cast<CPropertyMilitaryObject*>(subject->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    if (!military || !IsTargetInAttackRange(subjectHID, targetHID))
        return;
    if (military->HasActiveCounter())
        return;
    Post({kCmdAttack, 2, subjectHID, targetHID});
}

void CGUIOrder::FloatingMessage(int32 textId, const CFixedVector3& position) const
{
    if (CIngameMessageFrame* frame = m_Engine ? m_Engine->GetIngameMessageFrame() : nullptr)
        frame->AddMessage(textId, position);
}

// The approach position is worked out for the first subject and sent to the whole group, so the
// effect and the command use the same point.
void CGUIOrder::MoveToObject(CHandle* target)
{
    if (!target || m_Subjects.empty())
        return;
    const CFixedVector3 position = target->GetApproachPosition(m_Subjects.front());
    PlayWaypointEffect(position);
    PostGroupCommand(kGroupMove, nullptr, position);
}

void CGUIOrder::OpenTrade(CHandle* target)
{
    if (!target)
        return;
    // The object list is hidden before the message is posted, and only if it is visible.
    if (CGUIWnd* list = CQuorToolBar::FindWindow("OBJECT_LIST_MENU"); list && list->IsVisible(false))
        list->SetVisible(false, true, false);
    // The game keeps no selection mode that forbids trading, so every
    // selection may trade.
    const std::string parameters = "0; 0; " + std::to_string(target->m_ID);
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostListenerMessage(CGUIListenerMessage("TRADE_BUTTON_CLICKED", parameters.c_str()));
}

// Type 9 attacks a valid target and type 10 supports a target that is itself engaged. Both need an
// island and a military property on the subject; the caller has checked both handles for null.
void CGUIOrder::OrderByReadyGroup(const COrderRequest& order, CHandle* subject, CHandle* target)
{
    CIsland* island = subject->GetGameIsland();
    CPropertyMilitaryObject* military = MilitaryOf(subject);
    if (!island || !military)
        return;
    const bool valid = island->IsValidAttackTarget(subject, target->m_ID);
    // Type 10 leaves early on an invalid target, before the engaged message can appear. Type 9
    // tests validity after it, so the player still learns that the subject is engaged.
    if (order.m_OrderType == 10 && !valid)
        return;
    // Both conditions are needed: an engaged subject with a nonzero or unknown ready value goes on
    // to the counter check.
    if (military->IsEngaged() && IsReadyZero(military)) {
        FloatingMessage(kTextEngaged, subject->m_Position);
        return;
    }
    if (military->HasActiveCounter())
        return;
    if (order.m_OrderType == 9) {
        if (valid)
            Post({kCmdAttack, 2, subject->m_ID, target->m_ID});
        return;
    }
    const CPropertyMilitaryObject* targetMilitary = MilitaryOf(target);
    if (targetMilitary && targetMilitary->IsEngaged())
        Post({kCmdSupport, 2, subject->m_ID, target->m_ID});
}

// Runs the checks in order of cost, claim, influence and placement, and the first failure ends the
// order with its message. Execute has checked m_Engine, which is used here without a test.
void CGUIOrder::BuildAtPosition(const COrderRequest& order, CHandle* subject, const CFixedVector3& position)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    CIsland* island = subject->GetGameIsland();
    if (!world || !island)
        return;
    const int32 player = subject->m_PlayerID;
    const uint32 mask = CPlayer::GetAllianceMask(player);
    // Type 11 builds the order's GUID, type 8 the army the subject's own
    // military data names.
    const CPropertyMilitaryObject* military = MilitaryOf(subject);
    const int32 guid = order.m_OrderType == 11 ? order.m_HighlightGUID : military ? military->m_SpawnedArmyGUID : 0;
    // Covers a type 8 subject without military data as well as a GUID that names nothing to build.
    if (guid <= 0)
        return;
    if (order.m_OrderType == 11) {
        SBuildCosts costs;
        const int32 reason = island->CheckBuildCosts(player, guid, costs, 1, false, false);
        const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
        // Reasons 1 to 4 refuse the order and choose the text; other values let it go on.
        if (reason > 0 && reason < 5) {
            FloatingMessage(balancing ? balancing->GetBuildingUnpayableText(reason) : 0, position);
            return;
        }
        const int64 claim = CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(guid);
        // Reaching the total exactly is allowed: with 40 used and a claim of 10, a total of 50
        // passes and 49 refuses. The refusal borrows the text of reason 4.
        if (claim > 0 && !world->AreClaimChecksOff() &&
            world->GetMilitaryClaimUsed(player) + claim > world->GetMilitaryClaimTotal(player)) {
            FloatingMessage(balancing ? balancing->GetBuildingUnpayableText(4) : 0, position);
            return;
        }
    }
    CFixedVector3 snapped = position;
    // From here on the snapped point replaces the clicked one, so the tests, the messages and the
    // command agree on the same place.
    world->SnapToGrid(guid, 0, 0, snapped);
    const CPropertyDataContainer* asset = subject->GetPropertyData();
    const CPropertyDataObject* objectData = asset ? asset->GetObject() : nullptr;
    const bool onWater = objectData && objectData->GetObjectPlacement() == 1;

    int32 ownBases[3];
    island->GetBaseObjects(player, ownBases);
    const int32 targetIslandID = world->GetIslandIDAtPosition(snapped);
    CIsland* targetIsland = world->GetIsland(targetIslandID);
    const CHandle* found = GetHandleByHID(ObjectOnTile(world, snapped), world);
    // Uses the codes of InfluenceOfBases: 1 inside, 0 outside, -1 no base. Starting at 1 lets a
    // land subject skip the water test and enter one of the branches below.
    int32 result = 1;
    if (onWater) {
        // On water the subject itself must be in the influence of the player's bases on its own
        // island before the destination is looked at.
        result = InfluenceOfBases(ownBases, subject, snapped, mask);
    }
    // For a water subject or another island, the destination is tested against the player's bases
    // on the target island. A land subject must then also be within its own island's bases, a test
    // the water case has already passed.
    if (result == 1 && (onWater || targetIslandID != subject->GetIslandID())) {
        if (!targetIsland) {
            result = -1;
        } else {
            int32 targetBases[3];
            targetIsland->GetBaseObjects(player, targetBases);
            result = InfluenceOfBases(targetBases, found, snapped, mask);
            if (result == 1 && !onWater)
                result = InfluenceOfBases(ownBases, subject, snapped, mask);
        }
    } else if (result == 1) {
        // On the subject's own island the subject is the source of influence, not the bases. An
        // object already on the tile is tested in place of the bare point.
        const bool inside =
            found ? IsObjectInInfluence(found, subject, mask) : IsPositionInInfluence(snapped, subject, mask);
        result = inside ? 1 : 0;
        targetIsland = island;
    }
    if (result < 0) {
        FloatingMessage(kTextNoBase, snapped);
        return;
    }
    if (result == 0) {
        FloatingMessage(kTextOutsideInfluence, snapped);
        return;
    }
    // Type 8 passes the subject's HID to the placement test and type 11 passes 0.
    if (!targetIsland ||
        !targetIsland->CanBuildAt(snapped, player, guid, order.m_OrderType == 8 ? subject->m_ID : 0, true)) {
        FloatingMessage(kTextPlacementRefused, snapped);
        return;
    }
    Post({kCmdMilitaryOrder, 4, subject->m_ID, guid, Low32(snapped.m_x), Low32(snapped.m_z)});
    // The panels are closed after the command is posted, so a refused order leaves them open for
    // another try.
    if (m_ToolBar)
        m_ToolBar->CloseOpenPanels();
}

void CGUIOrder::Execute(const COrderRequest& order)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || m_Subjects.empty())
        return;
    // 0 and -1 both stand for no object and are not looked up.
    const int32 first = m_Subjects.front();
    CHandle* subject = first == -1 || first == 0 ? nullptr : GetHandleByHID(first, world);
    if (!subject || subject->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return;
    // The position bit is tested first, so a hit kind of 3 is handled as a position and the object
    // under it is ignored.
    if ((order.m_HitKind & 2) != 0) {
        // The order's second coordinate is the ground's z axis; the height is left at 0.
        const CFixedVector3 position(order.m_TargetX, 0, order.m_TargetY);
        ExecuteOnPosition(order, subject, position);
    } else if ((order.m_HitKind & 1) != 0) {
        ExecuteOnObject(order, subject);
    }
}

void CGUIOrder::ExecuteOnObject(const COrderRequest& order, CHandle* subject)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    CHandle* target = GetHandleByHID(order.m_TargetHID, world);
    if (!target)
        return;
    const int32 targetHID = target->m_ID;
    // The same type number can act differently on an object and on a position: type 6 trades with
    // the target here, but has to search for a partner there.
    switch (order.m_OrderType) {
    case 2:
        PlayWaypointEffect(CFixedVector3(order.m_TargetX, 0, order.m_TargetY));
        PostGroupCommand(kGroupAttack, &targetHID, CFixedVector3());
        break;
    case 1: {
        CPropertyTransport* transport = TransportOf(subject);
        // Both sides need a transport property, and the subject's decides whether goods can pass.
        // The sound plays when the command is sent, not when the exchange is done.
        if (transport && TransportOf(target) && transport->CanExchangeWith(target)) {
            Post({kCmdPickup, 2, subject->m_ID, targetHID});
            if (CSoundManager* sound = CSoundManager::GetInstance(); sound && g_pBalancing)
                sound->PlayUISound(g_pBalancing->GetUISounds()->m_ShipLoadWares);
        } else {
            FloatingMessage(kTextNoExchange, target->m_Position);
        }
        break;
    }
    case 3:
        // Escort has no group form here, so a separate record goes out per subject.
        for (int32 hid : m_Subjects)
            Post({kCmdEscort, 2, hid, targetHID});
        break;
    case 6:
        MoveToObject(target);
        OpenTrade(target);
        break;
    case 18:
        OpenTrade(target);
        break;
    case 9:
    case 10:
        OrderByReadyGroup(order, subject, target);
        break;
    case 12:
    case 13:
        // The attack goes to the resolved parent of the object that was hit, not to the hit object
        // as in type 16.
        OrderAttack(subject, ResolveParentObject(target, world)->m_ID, subject->m_ID);
        break;
    case 16:
        if (IsReadyZero(MilitaryOf(subject)))
            OrderAttack(subject, targetHID, subject->m_ID);
        break;
    case 14:
        // Three arguments: the user, the order's extra value and the target.
        Post({kCmdUseItem, 3, subject->m_ID, order.m_ExtraValue, targetHID});
        if (m_ToolBar)
            m_ToolBar->CloseOpenPanels();
        break;
    default:
        break;
    }
}

void CGUIOrder::ExecuteOnPosition(const COrderRequest& order, CHandle* subject, const CFixedVector3& position)
{
    switch (order.m_OrderType) {
    case 5:
        // Old patrols are cleared for the whole group before the fallthrough adds the first new
        // point; the other way round the new point would be cleared too.
        for (int32 hid : m_Subjects)
            Post({kCmdClearPatrol, 1, hid});
        if (CGUIWndSetTarget* target = m_ToolBar ? m_ToolBar->GetSetTargetWnd() : nullptr)
            target->SetOrders(4, -1);
        [[fallthrough]];
    case 4: {
        PlayWaypointEffect(position);
        // The same leader goes into each record, including the leader's own, which ties the
        // separate commands to one group.
        const int32 leader = m_Subjects.front();
        for (int32 hid : m_Subjects)
            Post({kCmdPatrolPoint, 4, hid, leader, Low32(position.m_x), Low32(position.m_z)});
        break;
    }
    case 7:
        PlayWaypointEffect(position);
        PostGroupCommand(kGroupMove, nullptr, position);
        break;
    case 6: {
        const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
        CGOPManager* manager = CGOPManager::GetInstance();
        // A search radius of 0 or less turns off trading by a click on the ground.
        if (!balancing || !manager || balancing->GetContextTradeRadius() <= 0)
            break;
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_SearchCenter = position;
        filter.m_SearchRadius = balancing->GetContextTradeRadius();
        CBaseObject* found = manager->FindObjectAt(filter);
        // The search yields a base object, so its HID is resolved to a handle before the move and
        // the trade. If nothing is found, the order ends without a message.
        if (CHandle* partner = found ? GetHandleByHID(found->m_ID, m_Engine->GetWorldManager()) : nullptr) {
            MoveToObject(partner);
            OpenTrade(partner);
        }
        break;
    }
    case 8:
    case 11:
        BuildAtPosition(order, subject, position);
        break;
    case 15: {
        // Type 15 has conditions that 12 and 13 lack: no targets yet and a known ready value of 0.
        // When they hold, it falls through to the same attack.
        const CPropertyMilitaryObject* military = MilitaryOf(subject);
        if (!military || military->HasTargets() || !IsReadyZero(military))
            break;
        [[fallthrough]];
    }
    case 12:
    case 13: {
        CWorldManager* world = m_Engine->GetWorldManager();
        const int32 hid = ObjectOnTile(world, position);
        // A tile may name an HID that no longer resolves, so the handle is checked before the
        // attack is ordered.
        if (hid != 0 && GetHandleByHID(hid, world))
            OrderAttack(subject, hid, subject->m_ID);
        break;
    }
    case 17:
        Post({kCmdAssemblyPoint, 3, subject->m_ID, Low32(position.m_x), Low32(position.m_z)});
        break;
    default:
        break;
    }
}
