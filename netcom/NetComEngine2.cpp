#include "netcom/NetComEngine2.h"

namespace ZQ::NetComEngine2 {

bool CSessionProtocolImpl::CreateSession(int32 slotCount)
{
    if (slotCount < 1)
        return false;
    m_Slots.assign(static_cast<size_t>(slotCount), CSlot());
    m_OwnSlot = 0;
    m_Slots[0].SetType(CSlot::SLOT_HUMAN);
    m_IsHost = true;
    m_HasSession = true;
    return true;
}

void CSessionProtocolImpl::LeaveSession()
{
    m_HasSession = false;
    m_IsHost = false;
    m_OwnSlot = 0;
    m_Slots.clear();
}

CSlot* CSessionProtocolImpl::GetSlot(int32 index)
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return &m_Slots[static_cast<size_t>(index)];
}

const CSlot* CSessionProtocolImpl::GetSlot(int32 index) const
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return &m_Slots[static_cast<size_t>(index)];
}

bool CSessionProtocolImpl::HasOpenSlot() const
{
    for (const CSlot& slot : m_Slots) {
        if (slot.IsOpen())
            return true;
    }
    return false;
}

int32 CSessionProtocolImpl::CountSlots(CSlot::ESlotType type) const
{
    int32 count = 0;
    for (const CSlot& slot : m_Slots) {
        if (slot.GetType() == type)
            ++count;
    }
    return count;
}

void CSyncProtocolImpl::PutEvent(const CEventMessage& event)
{
    CScopedLock lock(m_Lock);
    m_Collected.push_back(event);
    // The sender is stamped when the host packs: before a session exists
    // this participant has no slot yet.
    m_Collected.back().SetSenderSlot(CEventMessage::kNoSlot);
}

void CSyncProtocolImpl::PackHostBundle()
{
    CHostBundle bundle;
    bundle.m_Sequence = m_NextSequence++;
    bundle.m_Events.swap(m_Collected);
    const int32 ownSlot = m_Session.GetOwnSlot();
    for (CEventMessage& event : bundle.m_Events) {
        if (event.GetSenderSlot() == CEventMessage::kNoSlot)
            event.SetSenderSlot(ownSlot);
    }
    m_HostBundles.push_back(std::move(bundle));
}

bool CSyncProtocolImpl::GetNextTickEvents(std::vector<CEventMessage>& events, bool running)
{
    CScopedLock lock(m_Lock);
    if (!running || !m_Session.HasSession())
        return false;
    if (m_HostBundles.empty() && m_Session.IsHost())
        PackHostBundle();
    if (m_HostBundles.empty())
        return false;
    events = std::move(m_HostBundles.front().m_Events);
    m_HostBundles.pop_front();
    return true;
}

int32 CSyncProtocolImpl::GetHostSyncQueueLength() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_HostBundles.size());
}

int32 CSyncProtocolImpl::GetPendingEventCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Collected.size());
}

void CSyncProtocolImpl::Reset(bool dropPending)
{
    CScopedLock lock(m_Lock);
    m_HostBundles.clear();
    m_NextSequence = 0;
    if (dropPending)
        m_Collected.clear();
}

CNetComEngine2::CNetComEngine2() : m_Sync(m_Session) {}

bool CNetComEngine2::CreateSession(int32 slotCount)
{
    if (slotCount < 1)
        return false;
    if (m_Session.HasSession())
        LeaveSession();
    m_Session.CreateSession(slotCount);
    m_Sync.Reset(false);
    m_Status = STATUS_UNCONNECTED;
    return true;
}

void CNetComEngine2::LeaveSession()
{
    m_Session.LeaveSession();
    m_Sync.Reset(true);
    m_Status = STATUS_UNCONNECTED;
}

void CNetComEngine2::Poll()
{
    m_Transmission.Poll();
    if (m_Status == STATUS_UNCONNECTED && m_Session.HasSession())
        m_Status = STATUS_LOBBY;
}

void CNetComEngine2::StartGame()
{
    if (m_Session.HasSession())
        m_Status = STATUS_IN_GAME;
}

bool CNetComEngine2::GetNextTickEvents(std::vector<CEventMessage>& events)
{
    return m_Sync.GetNextTickEvents(events, m_Status != STATUS_UNCONNECTED);
}

} // namespace ZQ::NetComEngine2
