#pragma once
// The minimap the GUI manager draws: its entries (one per marked object,
// made from the 24-byte records of the minimap commands) and their free list.
//
// TODO: least form (minimap): the entries, their free list and the drawing
// parameters the GUI's command stores; the drawing list they rebuild, the
// start with the engine and the drawing itself come with the terrain,
// influence, minimap and map overlays issue.

#include "platform/PlatformTypes.h"
#include "render/output/GUIManager.h"

#include <deque>
#include <vector>

struct SMiniMapEntry
{
    uint8 m_Record[24] = {};
    bool m_InUse = false;
};

// What the GUI's minimap command sets, in the command's order.
struct SMiniMapDrawing
{
    float Top = 0.0f;
    float Left = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    uint8 Byte = 0;
    float Value = 0.0f;
    // Bit 0 and bit 2 are the command's; bit 1 is the minimap's own.
    uint32 Flags = 0;
    uint8 Words[16] = {};
};

class CRenderEngine;

class CMiniMap : public CGUIRenderObject
{
public:
    ~CMiniMap() override = default;
    // Nothing to start yet; true.
    virtual bool Init(CRenderEngine* engine)
    {
        (void)engine;
        return true;
    }
    // Draws nothing yet.
    void Render() override {}
    // A new entry from a 24-byte record.
    virtual SMiniMapEntry* AddEntry(const uint8* record);
    virtual void UpdateEntry(SMiniMapEntry* entry, const uint8* record);
    // Back to the free list.
    virtual void RemoveEntry(SMiniMapEntry* entry);
    // Every entry back to the free list.
    virtual void Reset();
    size_t GetEntryCount() const { return m_Live.size(); }

    SMiniMapDrawing m_Drawing;

private:
    std::deque<SMiniMapEntry> m_Store;
    std::vector<SMiniMapEntry*> m_Free;
    std::vector<SMiniMapEntry*> m_Live;
};
