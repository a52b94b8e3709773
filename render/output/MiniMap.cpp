/*
 * Keeps the minimap's entries in a deque that only grows, so pointers handed out stay valid, and
 * moves them between a live and a free list. Freed entries are reused, last freed first, before
 * the store grows.
 */
#include "render/output/MiniMap.h"

#include <algorithm>
#include <cstring>

SMiniMapEntry* CMiniMap::AddEntry(const uint8* record)
{
    SMiniMapEntry* entry = nullptr;
    if (m_Free.empty()) {
        m_Store.emplace_back();
        entry = &m_Store.back();
    } else {
        entry = m_Free.back();
        m_Free.pop_back();
    }
    std::memcpy(entry->m_Record, record, sizeof(entry->m_Record));
    entry->m_InUse = true;
    m_Live.push_back(entry);
    return entry;
}

void CMiniMap::UpdateEntry(SMiniMapEntry* entry, const uint8* record)
{
    if (entry)
        std::memcpy(entry->m_Record, record, sizeof(entry->m_Record));
}

void CMiniMap::RemoveEntry(SMiniMapEntry* entry)
{
    // A null or already removed entry is not found and ignored, so none enters the free list
    // twice.
    auto live = std::find(m_Live.begin(), m_Live.end(), entry);
    if (live == m_Live.end())
        return;
    m_Live.erase(live);
    entry->m_InUse = false;
    m_Free.push_back(entry);
}

void CMiniMap::Reset()
{
    for (SMiniMapEntry* entry : m_Live) {
        entry->m_InUse = false;
        m_Free.push_back(entry);
    }
    m_Live.clear();
}

