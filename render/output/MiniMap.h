#pragma once
// The minimap the GUI manager draws: its entries (one per marked object,
// made from the 24-byte records of the minimap commands) and their free list.
//
// TODO: least form (minimap): the entries and their free list; the drawing
// list they rebuild and the drawing come with the terrain, influence,
// minimap and map overlays issue.

#include "platform/PlatformTypes.h"

#include <deque>
#include <string>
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
    // TODO: least form: the images are kept by file and placement; loading
    // the patch pictures comes with the minimap issue.
    struct SImage
    {
        std::string m_File;
        int32 m_Rotation, m_X, m_Z, m_Width, m_Height;
    };
    void AddImage(const char* file, int32 rotation, int32 x, int32 z, int32 width, int32 height)
    {
        m_Images.push_back({file ? file : "", rotation, x, z, width, height});
    }
    void RemoveAllImages() { m_Images.clear(); }
    const std::vector<SImage>& GetImages() const { return m_Images; }

private:
    std::deque<SMiniMapEntry> m_Store;
    std::vector<SMiniMapEntry*> m_Free;
    std::vector<SMiniMapEntry*> m_Live;
    std::vector<SImage> m_Images;
};
