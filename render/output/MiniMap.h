#pragma once
// The minimap the GUI manager draws: its entries (one per marked object,
// made from the 24-byte records of the minimap commands) and their free list.
//
// TODO: least form (minimap): the entries, their free list and the drawing
// parameters the GUI's command stores; the drawing list they rebuild, the
// start with the engine and the drawing itself come with the issue
// "Influence areas and coloured tiles".

#include "platform/PlatformTypes.h"
#include "render/output/GUIManager.h"

#include <deque>
#include <string>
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

    SMiniMapDrawing m_Drawing;

private:
    std::deque<SMiniMapEntry> m_Store;
    std::vector<SMiniMapEntry*> m_Free;
    std::vector<SMiniMapEntry*> m_Live;
    std::vector<SImage> m_Images;
};
