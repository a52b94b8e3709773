#pragma once
// The icons of objects by GUID: per GUID and variation an icon file number
// and a cell of that file. Labels, buttons and texts draw object icons
// through it; the icon files themselves are the GFX manager's sheets.

#include "gui/definitions/GUIRenderer.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CInOut;

struct CIconKey
{
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    bool operator<(const CIconKey& other) const
    {
        return m_GUID != other.m_GUID ? m_GUID < other.m_GUID : m_Variation < other.m_Variation;
    }
};

// What DrawIcon draws, and where.
struct CIconDrawRecord
{
    int32 m_GUID = -1;
    int32 m_Variation = 0;
    int32 m_OverlayGUID = -1;
    SGUIRectF m_Rect;
    SGUIRectF m_Clip;
    SGUIPointF m_Scale{1.0f, 1.0f};
    SGUIPointF m_Offset;
    // The cell's placement: 0 natural size, 1 stretched over the rectangle, 2 tiled.
    int32 m_DrawFlag = 0;
    bool m_Grey = false;
    uint32 m_Colour = 0xFFFFFFFFu;
    // Passed to the renderer: 0 draws the cell plainly.
    int32 m_BlendMode = 0;
    const void* m_Extra = nullptr;
};

// One variation of an icon file entry, as the file holds it.
struct CIconFileVariation
{
    int32 m_IconFileID = 0;
    int32 m_IconIndex = 0;
    int32 m_VariationID = 0;
    void Serialize(CInOut& archive);
};

// One GUID of an icon file with its variations.
struct CIconFileEntry
{
    int32 m_GUID = 0;
    std::vector<CIconFileVariation> m_Icons;
    void Serialize(CInOut& archive);
};

class CIconManager
{
public:
    static constexpr int32 kGreyColour = static_cast<int32>(0x59A9A9A9u);
    static constexpr uint32 kFileBits = 10;
    static constexpr uint32 kIndexBits = 15;

    CIconManager() = default;
    virtual ~CIconManager() = default;
    CIconManager(const CIconManager&) = delete;
    CIconManager& operator=(const CIconManager&) = delete;

    static uint32 Pack(int32 fileId, int32 iconIndex)
    {
        return (static_cast<uint32>(fileId) & 0x3FFu) | ((static_cast<uint32>(iconIndex) & 0x7FFFu) << kFileBits);
    }
    static int32 FileOf(uint32 packed) { return static_cast<int32>(packed & 0x3FFu); }
    static int32 IndexOf(uint32 packed) { return static_cast<int32>((packed >> kFileBits) & 0x7FFFu); }

    // False when the file does not open; later entries replace earlier ones.
    bool Load(const char* path);
    bool Load(const WCHAR* path);
    int32 RemoveGUIDRange(int32 first, int32 last);
    bool HasIcon(const CIconKey& key) const;
    // The cell size of the icon's file; (0, 0) when it does not resolve.
    POINT GetIconSize(const CIconKey& key) const;
    void GetIconSize(POINT& size, const CIconKey& key) const { size = GetIconSize(key); }
    bool DrawIcon(const CIconDrawRecord& record) const;
    void PreloadFirst() const;

    // The packed icon of the key after the fallbacks; false when it does not resolve.
    bool Resolve(const CIconKey& key, uint32& packed) const;
    const std::map<CIconKey, uint32>& GetIcons() const { return m_Icons; }
    // Writes the map in the file's layout.
    bool Save(const char* path) const;
    // Writes entries in the file's layout (through CInOut, XML text).
    static bool SaveEntries(const char* path, std::vector<CIconFileEntry>& entries);

private:
    std::map<CIconKey, uint32> m_Icons;
};

CIconManager* GetIconManager();
