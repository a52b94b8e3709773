#include "menus/hud/GUIOrder.h"

#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"

namespace
{
constexpr int32 kCmdAttack = 0x5000000F;
constexpr int32 kCmdUseItem = 0x50000012;
constexpr int32 kCmdEscort = 0x50000020;
constexpr int32 kCmdClearPatrol = 0x50000021;
constexpr int32 kCmdPatrolPoint = 0x50000022;
constexpr int32 kCmdAssemblyPoint = 0x50000025;

int32 Low32(int64 value)
{
    return static_cast<int32>(static_cast<uint32>(static_cast<uint64>(value) & 0xFFFFFFFFu));
}
} // namespace

CGUIOrder::CGUIOrder(CGameEngine* engine, CQuorToolBar* toolBar)
    : m_Engine(engine), m_ToolBar(toolBar), m_Buffer(kInitialBufferWords, 0)
{
}

void CGUIOrder::Post(std::vector<int32> record)
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (link)
        link->PostGameCommand(record);
}

void CGUIOrder::PostGroupCommand(int32 id, const int32* targetHID, const CFixedVector3& position)
{
    if (m_Subjects.empty())
        return;
    const size_t count = m_Subjects.size();
    const size_t arguments = count + (targetHID ? 2 : 3);
    const size_t needed = arguments + 2;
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
    Post(std::vector<int32>(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(at)));
}

void CGUIOrder::PlayWaypointEffect(const CFixedVector3& position)
{
    PlayCursorEffect(m_Engine ? m_Engine->GetWorldManager() : nullptr, kClickEffect, position);
}

void CGUIOrder::OrderAttack(CHandle* subject, int32 targetHID, int32 subjectHID)
{
    if (!subject || subject->GetIslandID() < 0)
        return;
    auto* military = static_cast<CPropertyMilitaryObject*>(subject->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    if (!military || !IsTargetInAttackRange(subjectHID, targetHID))
        return;
    int32 remaining = 0;
    int32 total = 0;
    military->GetLongestCooldown(&remaining, &total);
    if (remaining > 0)
        return;
    Post({kCmdAttack, 2, subjectHID, targetHID});
}

void CGUIOrder::Execute(const COrderRequest& order)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || m_Subjects.empty())
        return;
    const int32 first = m_Subjects.front();
    CHandle* subject = first == -1 || first == 0 ? nullptr : GetHandleByHID(first, world);
    if (!subject || subject->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return;
    if ((order.m_HitKind & 2) != 0) {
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
    switch (order.m_OrderType) {
    case 2:
        PlayWaypointEffect(CFixedVector3(order.m_TargetX, 0, order.m_TargetY));
        PostGroupCommand(kGroupAttack, &targetHID, CFixedVector3());
        break;
    case 3:
        for (int32 hid : m_Subjects)
            Post({kCmdEscort, 2, hid, targetHID});
        break;
    case 12:
    case 13:
        // TODO: least form (issue "Orders and target modes, the GUI order,
        // the combat information overlay"): the object a target belongs to is
        // not resolved yet, so the target itself is attacked.
        OrderAttack(subject, targetHID, subject->m_ID);
        break;
    case 14:
        Post({kCmdUseItem, 3, subject->m_ID, order.m_ExtraValue, targetHID});
        if (m_ToolBar)
            m_ToolBar->CloseOpenPanels();
        break;
    default:
        // TODO: types 1, 6, 9, 10, 16 and 18 (exchange, trade, attacks by
        // the military group's state) come with the issue "Orders and target
        // modes, the GUI order, the combat information overlay".
        break;
    }
}

void CGUIOrder::ExecuteOnPosition(const COrderRequest& order, CHandle* subject, const CFixedVector3& position)
{
    switch (order.m_OrderType) {
    case 5:
        for (int32 hid : m_Subjects)
            Post({kCmdClearPatrol, 1, hid});
        if (CGUIWndSetTarget* target = m_ToolBar ? m_ToolBar->GetSetTargetWnd() : nullptr)
            target->SetOrders(4, -1);
        [[fallthrough]];
    case 4: {
        PlayWaypointEffect(position);
        const int32 leader = m_Subjects.front();
        for (int32 hid : m_Subjects)
            Post({kCmdPatrolPoint, 4, hid, leader, Low32(position.m_x), Low32(position.m_z)});
        break;
    }
    case 7:
        PlayWaypointEffect(position);
        PostGroupCommand(kGroupMove, nullptr, position);
        break;
    case 12:
    case 13: {
        // The object standing on the tile under the position.
        CWorldManager* world = m_Engine->GetWorldManager();
        const CWallNetwork* tiles = world ? world->GetWallNetwork() : nullptr;
        const int32 hid = tiles ? tiles->QueryTopologyTile(static_cast<int32>(position.m_x >> 12),
                                                           static_cast<int32>(position.m_z >> 12))
                                : 0;
        if (hid != 0 && GetHandleByHID(hid, world))
            OrderAttack(subject, hid, subject->m_ID);
        break;
    }
    case 17:
        Post({kCmdAssemblyPoint, 3, subject->m_ID, Low32(position.m_x), Low32(position.m_z)});
        break;
    default:
        // TODO: types 6, 8, 11 and 15 (trade context, building at the
        // position, an idle group's attack on the tile) come with the issue
        // "Orders and target modes, the GUI order, the combat information
        // overlay".
        break;
    }
}
