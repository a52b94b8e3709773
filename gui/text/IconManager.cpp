/*
 * Maps a GUID and variation to an icon file number and cell index packed into one integer, and
 * draws, measures, loads and saves icons through that map. Load merges a file into the map, and
 * Save rebuilds the nested file layout from its sorted keys. Size and draw requests go through
 * Resolve, which falls back to more general variations, and then fetch the sheet from the graphics
 * manager. The map holds numbers and no sheet pointers, so the sheet is looked up anew at each
 * use.
 */
#include "gui/text/IconManager.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "platform/WideString.h"

#include <vector>

namespace
{
C3DIconContainer* IconFile(int32 fileId)
{
    CGUICore* core = CGUICore::GetInstance();
    CGFXManager* manager = core != nullptr ? core->GetGFXManager() : nullptr;
    return manager != nullptr ? manager->GetIconContainerById(fileId) : nullptr;
}
} // namespace

void CIconFileVariation::Serialize(CInOut& archive)
{
    archive.SerializeInt("IconFileID", m_IconFileID, CInOut::OPTIONAL);
    archive.SerializeInt("IconIndex", m_IconIndex, CInOut::OPTIONAL);
    archive.SerializeInt("VariationID", m_VariationID, CInOut::OPTIONAL);
}

void CIconFileEntry::Serialize(CInOut& archive)
{
    archive.SerializeInt("GUID", m_GUID, CInOut::OPTIONAL);
    archive.SerializeNamedMember("Icons", m_Icons, CInOut::OPTIONAL);
}

CIconManager* GetIconManager()
{
    // Built on the first call and owned here; callers must not delete it.
    static CIconManager s_Manager;
    return &s_Manager;
}

bool CIconManager::Load(const char* path)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    CInOut archive;
    // A file that opens but gives no readable archive adds nothing and still answers true.
    if (!archive.Open(&file, true, true, false))
        return true;
    std::vector<CIconFileEntry> entries;
    archive.SerializeNamedMember("Icons", entries, CInOut::OPTIONAL);
    for (const CIconFileEntry& entry : entries) {
        // Pack keeps 10 bits of the file number and 15 of the index: file 3, index 5 becomes 3 + 5
        // * 1024 = 5123. Higher bits are cut, so file 1024 would turn into 0.
        for (const CIconFileVariation& icon : entry.m_Icons)
            m_Icons[CIconKey{entry.m_GUID, icon.m_VariationID}] = Pack(icon.m_IconFileID, icon.m_IconIndex);
    }
    return true;
}

bool CIconManager::Load(const WCHAR* path)
{
    return Load(Platform::Utf16ToUtf8(path != nullptr ? path : u"").c_str());
}

bool CIconManager::Save(const char* path) const
{
    std::vector<CIconFileEntry> entries;
    for (const auto& [key, packed] : m_Icons) {
        // Keys are sorted by GUID first, so the variations of one GUID are neighbours and
        // comparing with the last entry is enough to group them.
        if (entries.empty() || entries.back().m_GUID != key.m_GUID)
            entries.push_back(CIconFileEntry{key.m_GUID, {}});
        entries.back().m_Icons.push_back(CIconFileVariation{FileOf(packed), IndexOf(packed), key.m_Variation});
    }
    return SaveEntries(path, entries);
}

bool CIconManager::SaveEntries(const char* path, std::vector<CIconFileEntry>& entries)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_WRITE))
        return false;
    bool written = false;
    {
        // The inner block ends the archive's life before the file is closed, so its destructor
        // still finds the file open.
        CInOut archive;
        if (archive.Open(&file, false, true, false))
            written = archive.SerializeNamedMember("Icons", entries);
    }
    file.Close();
    return written;
}

int32 CIconManager::RemoveGUIDRange(int32 first, int32 last)
{
    int32 removed = 0;
    // The lowest possible variation makes the search start at the first icon of the GUID, negative
    // variations included. Both ends of the range are removed too; a first above last removes
    // nothing.
    for (auto it = m_Icons.lower_bound(CIconKey{first, INT32_MIN}); it != m_Icons.end() && it->first.m_GUID <= last;) {
        // Erasing invalidates the iterator, so the loop goes on from the one returned.
        it = m_Icons.erase(it);
        ++removed;
    }
    return removed;
}

// Tries the exact variation, then the one without bits 0xC0, then 0: variation 0xC5 looks for
// 0xC5, 0x05 and 0. When all fail, packed stays unchanged.
bool CIconManager::Resolve(const CIconKey& key, uint32& packed) const
{
    auto it = m_Icons.find(key);
    if (it == m_Icons.end())
        it = m_Icons.find(CIconKey{key.m_GUID, key.m_Variation & ~0xC0});
    if (it == m_Icons.end())
        it = m_Icons.find(CIconKey{key.m_GUID, 0});
    if (it == m_Icons.end())
        return false;
    packed = it->second;
    return true;
}

bool CIconManager::HasIcon(const CIconKey& key) const
{
    uint32 packed = 0;
    return Resolve(key, packed);
}

POINT CIconManager::GetIconSize(const CIconKey& key) const
{
    uint32 packed = 0;
    if (!Resolve(key, packed))
        return {0, 0};
    const C3DIconContainer* file = IconFile(FileOf(packed));
    if (file == nullptr)
        return {0, 0};
    return {file->GetIconWidth(), file->GetIconHeight()};
}

bool CIconManager::DrawIcon(const CIconDrawRecord& record) const
{
    uint32 packed = 0;
    if (!Resolve(CIconKey{record.m_GUID, record.m_Variation}, packed))
        return false;
    CIconCellUV overlay;
    bool haveOverlay = false;
    // A negative GUID means no overlay. The overlay is looked up with variation 0 directly,
    // without Resolve, and if it or its sheet is missing the icon is drawn without it.
    if (record.m_OverlayGUID >= 0) {
        const auto found = m_Icons.find(CIconKey{record.m_OverlayGUID, 0});
        if (found != m_Icons.end()) {
            if (C3DIconContainer* overlayFile = IconFile(FileOf(found->second)))
                haveOverlay = overlayFile->GetCellUV(IndexOf(found->second), overlay);
        }
    }
    C3DIconContainer* file = IconFile(FileOf(packed));
    if (file == nullptr)
        return false;
    // Grey overrides both the record's colour and its blend mode.
    const uint32 colour = record.m_Grey ? static_cast<uint32>(kGreyColour) : record.m_Colour;
    const int32 blend = record.m_Grey ? 1 : record.m_BlendMode;
    // The drawing flag is the cell's placement (natural size, stretched,
    // tiled); the blend mode goes to the renderer.
    file->DrawCell(record.m_Rect, record.m_Clip, IndexOf(packed), colour, record.m_DrawFlag, 256, record.m_Scale,
                   record.m_Offset, false, false, 1, 1, blend, record.m_Extra, haveOverlay ? &overlay : nullptr);
    return true;
}

void CIconManager::PreloadFirst() const
{
    if (m_Icons.empty())
        return;
    // Sends the lowest key through the normal drawing path with default rectangles, so that its
    // sheet is requested; the result is ignored.
    CIconDrawRecord record;
    record.m_GUID = m_Icons.begin()->first.m_GUID;
    record.m_Variation = m_Icons.begin()->first.m_Variation;
    DrawIcon(record);
}
