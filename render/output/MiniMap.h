#pragma once
// The minimap the GUI manager draws: its entries (one per marked object,
// made from the 24-byte records of the minimap commands) and their free list.
//
// TODO: least form (minimap): the entries and their free list; the drawing
// list they rebuild and the drawing come with the terrain, influence,
// minimap and map overlays issue.

#include "platform/PlatformTypes.h"

#include <deque>
#include <vector>

struct SMiniMapEntry
{
    uint8 m_Record[24] = {};
    bool m_InUse = false;
};

class CMiniMap
{
public:
    virtual ~CMiniMap() = default;
    // A new entry from a 24-byte record.
    virtual SMiniMapEntry* AddEntry(const uint8* record);
    virtual void UpdateEntry(SMiniMapEntry* entry, const uint8* record);
    // Back to the free list.
    virtual void RemoveEntry(SMiniMapEntry* entry);
    // Every entry back to the free list.
    virtual void Reset();
    size_t GetEntryCount() const { return m_Live.size(); }

private:
    std::deque<SMiniMapEntry> m_Store;
    std::vector<SMiniMapEntry*> m_Free;
    std::vector<SMiniMapEntry*> m_Live;
};
