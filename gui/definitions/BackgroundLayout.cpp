/*
 * Reads background definitions and their icon cells into the manager's shared tables, and lays
 * out, measures, draws and hit-tests the one that is selected. A layout object holds just a range
 * of the definition table, a selection, a size and a tint; each definition in turn names a range
 * of the icon table. Changing the size or the selection marks the layout stale, and EnsureLayout
 * recomputes it before drawing or hit testing. The cell rectangles are stored for one background
 * at a time, so a newly selected background has to be laid out again.
 */
#include "gui/definitions/BackgroundLayout.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace BackgroundBytes
{
// Fixes the byte order to little-endian whatever the host uses: 0x12345678 is stored as 78 56 34
// 12.
void WriteWord(uint8* out, uint32 value)
{
    out[0] = static_cast<uint8>(value);
    out[1] = static_cast<uint8>(value >> 8);
    out[2] = static_cast<uint8>(value >> 16);
    out[3] = static_cast<uint8>(value >> 24);
}

uint32 ReadWord(const uint8* in)
{
    // The casts come before the shifts because a uint8 would be promoted to a signed int, which a
    // shift by 24 could overflow.
    return static_cast<uint32>(in[0]) | (static_cast<uint32>(in[1]) << 8) | (static_cast<uint32>(in[2]) << 16) |
           (static_cast<uint32>(in[3]) << 24);
}
} // namespace BackgroundBytes

namespace
{
using BackgroundBytes::ReadWord;
using BackgroundBytes::WriteWord;

// A 14-bit field as the signed value it holds.
int32 SignExtend14(uint32 value)
{
    // Bits above the field are dropped here, so callers may pass a shifted word without masking
    // it. Values run from -8192 to 8191: 0x1FFF stays 8191, while 0x3FFF is 16383 - 16384 = -1.
    value &= 0x3FFFu;
    return (value & 0x2000u) != 0 ? static_cast<int32>(value) - 0x4000 : static_cast<int32>(value);
}

// One shared static cell, so that the cell lookups can return a reference even when there is no
// cell.
const CBackgroundIcon& EmptyCell()
{
    static const CBackgroundIcon s_Empty;
    return s_Empty;
}

const CBackgroundDefinition& DefaultDefinition()
{
    static const CBackgroundDefinition s_Default;
    return s_Default;
}

// Null when the GUI core or its GFX manager does not exist yet, or when the manager has no such
// file. Callers treat all of these as a cell without a picture: it measures 0 x 0 and is neither
// drawn nor hit.
C3DIconContainer* IconFile(uint32 fileId)
{
    CGUICore* core = CGUICore::GetInstance();
    CGFXManager* manager = core != nullptr ? core->GetGFXManager() : nullptr;
    return manager != nullptr ? manager->GetIconContainerById(static_cast<int32>(fileId)) : nullptr;
}

bool Contains(const RECT& rect, const POINT& point)
{
    // The right and bottom edges are outside, so a point on the border of two neighbouring cells
    // belongs to one of them, and an empty rectangle contains nothing.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The member list of one cell, for both directions.
void SerializeIcon(CInOut& archive, CBackgroundIcon& icon)
{
    // The archive works on int32 references, so the narrower members pass through copies that
    // start with the cell's present values.
    int32 fileId = static_cast<int32>(icon.m_FileID);
    int32 index = static_cast<int32>(icon.m_IconIndex);
    int32 flags = static_cast<int32>(icon.m_Flags);
    int32 width = icon.m_Width;
    int32 height = icon.m_Height;
    archive.SerializeInt("FileID", fileId, CInOut::OPTIONAL);
    archive.SerializeInt("IconIndex", index, CInOut::OPTIONAL);
    archive.SerializeInt("flags", flags, CInOut::OPTIONAL);
    archive.SerializeInt("Width", width, CInOut::OPTIONAL);
    archive.SerializeInt("Height", height, CInOut::OPTIONAL);
    // Cut to the widths of the packed word (10, 15 and 7 bits), so that a cell read from a file
    // survives Write and Read unchanged. A file id of 1025 becomes 1.
    icon.m_FileID = static_cast<uint32>(fileId) & 0x3FFu;
    icon.m_IconIndex = static_cast<uint32>(index) & 0x7FFFu;
    icon.m_Flags = static_cast<uint32>(flags) & 0x7Fu;
    icon.m_Width = static_cast<uint8>(width);
    icon.m_Height = static_cast<uint8>(height);
}

// The member list of one background without its cells, for both directions.
void SerializeDefinitionMembers(CInOut& archive, CBackgroundDefinition& definition)
{
    CZQString name(definition.GetName().c_str());
    archive.SerializeString("LayoutName", name, CInOut::OPTIONAL);
    int32 flags = definition.m_Flags;
    int32 columns = definition.m_XSize;
    int32 rows = definition.m_YSize;
    archive.SerializeInt("flags", flags, CInOut::OPTIONAL);
    archive.SerializeInt("m_XSize", columns, CInOut::OPTIONAL);
    archive.SerializeInt("m_YSize", rows, CInOut::OPTIONAL);
    // The files carry the row count here; the colour lives only in backgrounds.bin.
    int32 colour = definition.m_YSize;
    // What is read here goes into the local variable and no further; m_Color keeps the value the
    // definition already had.
    archive.SerializeInt("m_Color", colour, CInOut::OPTIONAL);
    // When reading, the element may be missing, and the offsets then keep the values they had.
    // When writing it is always produced.
    if (!archive.IsReading() || archive.HasElement("ClientAreaOffsets")) {
        archive.BeginElement("ClientAreaOffsets");
        archive.SerializeInt("left", definition.m_ClientAreaOffsets[0], CInOut::OPTIONAL);
        archive.SerializeInt("top", definition.m_ClientAreaOffsets[1], CInOut::OPTIONAL);
        archive.SerializeInt("right", definition.m_ClientAreaOffsets[2], CInOut::OPTIONAL);
        archive.SerializeInt("bottom", definition.m_ClientAreaOffsets[3], CInOut::OPTIONAL);
        archive.EndElement("ClientAreaOffsets");
    }
    archive.SerializeInt("m_StencilIconGUID", definition.m_StencilIconGUID, CInOut::OPTIONAL);
    // Only reading copies the locals back. Flags are cut to 4 bits and the extents to signed 14
    // bits, the same limits as in the packed word, so a column count of 16383 turns into -1.
    if (archive.IsReading()) {
        definition.SetName(name.GetString());
        definition.m_Flags = flags & 0xF;
        definition.m_XSize = SignExtend14(static_cast<uint32>(columns));
        definition.m_YSize = SignExtend14(static_cast<uint32>(rows));
        // 0 and -1 both mean no stencil icon in a file; in memory it is -1, the value
        // GetStencilIcon also answers when there is no background.
        if (definition.m_StencilIconGUID == 0)
            definition.m_StencilIconGUID = -1;
    }
}
} // namespace

// --- Records -----------------------------------------------------------------------

uint32 CBackgroundIcon::GetPacked() const
{
    // The file id takes bits 0 to 9, the icon index bits 10 to 24 and the flags bits 25 to 31.
    // File 5, index 3 and flags 1 give 5 + 3072 + 33554432 = 33557509.
    return (m_FileID & 0x3FFu) | ((m_IconIndex & 0x7FFFu) << 10) | ((m_Flags & 0x7Fu) << 25);
}

void CBackgroundIcon::SetPacked(uint32 packed)
{
    m_FileID = packed & 0x3FFu;
    m_IconIndex = (packed >> 10) & 0x7FFFu;
    m_Flags = (packed >> 25) & 0x7Fu;
}

void CBackgroundIcon::Write(uint8* out) const
{
    // The record is 8 bytes: the packed word, two size bytes and two unused bytes. The unused ones
    // are carried along so that a record read and written again has the same bytes.
    WriteWord(out, GetPacked());
    out[4] = m_Width;
    out[5] = m_Height;
    out[6] = m_Unused[0];
    out[7] = m_Unused[1];
}

void CBackgroundIcon::Read(const uint8* in)
{
    SetPacked(ReadWord(in));
    m_Width = in[4];
    m_Height = in[5];
    m_Unused[0] = in[6];
    m_Unused[1] = in[7];
}

void CBackgroundDefinition::SetName(const std::string& name)
{
    // The whole field is cleared first, because operator== compares it byte by byte and the rest
    // of a longer old name would make equal names differ. Names too long for the field are cut,
    // which also keeps the final NUL.
    std::memset(m_LayoutName, 0, sizeof(m_LayoutName));
    std::memcpy(m_LayoutName, name.data(), std::min(name.size(), static_cast<size_t>(kMaxNameLength)));
}

std::string CBackgroundDefinition::GetName() const
{
    // The length is bounded by the field, so a name that fills it without a NUL is not read past
    // its end.
    return std::string(m_LayoutName, strnlen(m_LayoutName, sizeof(m_LayoutName)));
}

uint32 CBackgroundDefinition::GetPackedSizes() const
{
    // Flags take bits 0 to 3, columns bits 4 to 17 and rows bits 18 to 31: flags 1, 3 columns and
    // 2 rows give 1 + 48 + 524288 = 524337. Negative extents are masked to 14 bits and get their
    // sign back in SetPackedSizes.
    return (static_cast<uint32>(m_Flags) & 0xFu) | ((static_cast<uint32>(m_XSize) & 0x3FFFu) << 4) |
           ((static_cast<uint32>(m_YSize) & 0x3FFFu) << 18);
}

void CBackgroundDefinition::SetPackedSizes(uint32 packed)
{
    m_Flags = static_cast<int32>(packed & 0xFu);
    m_XSize = SignExtend14(packed >> 4);
    m_YSize = SignExtend14(packed >> 18);
}

void CBackgroundDefinition::Write(uint8* out) const
{
    // The offsets here and in Read must stay in step: 40 bytes of numbers, the 50-byte name, two
    // padding bytes and the colour, 96 bytes in all.
    WriteWord(out, GetPackedSizes());
    WriteWord(out + 4, static_cast<uint32>(m_IconStart));
    WriteWord(out + 8, static_cast<uint32>(m_IconCount));
    for (int32 i = 0; i < 4; ++i)
        WriteWord(out + 12 + 4 * i, static_cast<uint32>(m_ClientAreaOffsets[i]));
    WriteWord(out + 28, static_cast<uint32>(m_StencilIconGUID));
    WriteWord(out + 32, static_cast<uint32>(m_LayoutSize[0]));
    WriteWord(out + 36, static_cast<uint32>(m_LayoutSize[1]));
    std::memcpy(out + 40, m_LayoutName, kNameSize);
    out[90] = m_Padding[0];
    out[91] = m_Padding[1];
    WriteWord(out + 92, m_Color);
}

void CBackgroundDefinition::Read(const uint8* in)
{
    SetPackedSizes(ReadWord(in));
    m_IconStart = static_cast<int32>(ReadWord(in + 4));
    m_IconCount = static_cast<int32>(ReadWord(in + 8));
    for (int32 i = 0; i < 4; ++i)
        m_ClientAreaOffsets[i] = static_cast<int32>(ReadWord(in + 12 + 4 * i));
    m_StencilIconGUID = static_cast<int32>(ReadWord(in + 28));
    m_LayoutSize[0] = static_cast<int32>(ReadWord(in + 32));
    m_LayoutSize[1] = static_cast<int32>(ReadWord(in + 36));
    std::memcpy(m_LayoutName, in + 40, kNameSize);
    // A name field without its NUL is cut to the 49 characters a name may have.
    m_LayoutName[kNameSize - 1] = 0;
    m_Padding[0] = in[90];
    m_Padding[1] = in[91];
    m_Color = ReadWord(in + 92);
}

bool CBackgroundDefinition::operator==(const CBackgroundDefinition& other) const
{
    // Comparing the written records covers the padding and the computed layout size as well, so
    // two copies of one definition differ once they have been laid out at different sizes.
    uint8 a[kRecordSize];
    uint8 b[kRecordSize];
    Write(a);
    other.Write(b);
    return std::memcmp(a, b, sizeof(a)) == 0;
}

// --- Layout ---------------------------------------------------------------------

CBackgroundLayout::CBackgroundLayout(CBackgroundLayoutManager* manager) : m_Manager(manager) {}

// The rectangles and validity flags are not copied, so the copy starts without a valid layout and
// computes its own on first use.
CBackgroundLayout::CBackgroundLayout(const CBackgroundLayout& other)
    : m_Current(other.m_Current), m_First(other.m_First), m_Count(other.m_Count), m_Tint(other.m_Tint),
      m_ColorOp(other.m_ColorOp), m_Manager(other.m_Manager)
{
    m_Size[0] = other.m_Size[0];
    m_Size[1] = other.m_Size[1];
}

void CBackgroundLayout::Reset()
{
    m_Size[0] = 100;
    m_Size[1] = 50;
    m_Current = 0;
    m_First = 0;
    m_Count = 0;
    m_Tint = 0xFFFFFFFFu;
    m_ColorOp = 0;
}

void CBackgroundLayout::SetRange(uint32 packed)
{
    // The first definition is in the high 16 bits and the count in the low 16: 0x00050003 means
    // three backgrounds starting at number 5.
    m_First = static_cast<int32>(packed >> 16);
    m_Count = static_cast<int32>(packed & 0xFFFFu);
}

// Points into the manager's vector, so the pointer must not be kept across a Load, which can grow
// and move the table. Null without a manager, with an empty range or when the index lies outside
// the table.
CBackgroundDefinition* CBackgroundLayout::Current() const
{
    if (m_Manager == nullptr || m_Count <= 0)
        return nullptr;
    const int32 index = m_First + m_Current;
    std::vector<CBackgroundDefinition>& table = m_Manager->GetDefinitions();
    if (index < 0 || index >= static_cast<int32>(table.size()))
        return nullptr;
    return &table[static_cast<size_t>(index)];
}

bool CBackgroundLayout::IsValid(int32 index) const
{
    // An index without a flag yet counts as not laid out.
    return index >= 0 && index < static_cast<int32>(m_LayoutValid.size()) && m_LayoutValid[static_cast<size_t>(index)];
}

void CBackgroundLayout::SetValid(int32 index, bool valid)
{
    if (index < 0)
        return;
    if (index >= static_cast<int32>(m_LayoutValid.size()))
        m_LayoutValid.resize(static_cast<size_t>(index) + 1, false);
    m_LayoutValid[static_cast<size_t>(index)] = valid;
}

bool CBackgroundLayout::Load(const char* name)
{
    // Clears the old range first, so a load that fails does not leave the previous backgrounds
    // selected.
    Reset();
    const std::string key = CBackgroundLayoutManager::NormalizeName(name);
    if (m_Manager == nullptr)
        return false;
    // A name loaded earlier reuses its range in the shared tables instead of appending the same
    // definitions again.
    if (m_Manager->FindLoaded(key, *this))
        return true;
    // New definitions go to the end of the table, so the count before reading is the index of the
    // first one.
    m_First = m_Manager->GetDefinitionCount();
    bool read = false;
    CEngineFile file;
    if (file.OpenA(key.c_str(), ENGINEFILE_READ)) {
        m_Manager->CountFileRead();
        // Asked for as binary, the reader takes XML text as well.
        CInOut archive;
        if (archive.Open(&file, true, true, true))
            read = SerializeDefinitions(archive);
        file.Close();
    }
    // The growth of the table is the number of backgrounds read; it is 0 when the file is missing
    // or was refused.
    m_Count = m_Manager->GetDefinitionCount() - m_First;
    // The name is registered after a failed read too, then with an empty range.
    m_Manager->RegisterName(key, GetRange());
    // Has to follow the new count, because Invalidate does nothing while the count is 0.
    Invalidate(true);
    return read;
}

bool CBackgroundLayout::SerializeDefinitions(CInOut& archive)
{
    if (m_Manager == nullptr)
        return false;
    std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    if (!archive.IsReading()) {
        if (!archive.BeginElement("BackgroundDefinitions"))
            return false;
        for (int32 i = m_First; i < m_First + m_Count && i < static_cast<int32>(definitions.size()); ++i) {
            // The serializers take references they may change, so writing works on copies and the
            // shared tables stay untouched.
            CBackgroundDefinition definition = definitions[static_cast<size_t>(i)];
            archive.BeginElement("i");
            SerializeDefinitionMembers(archive, definition);
            archive.BeginElement("IconList");
            for (int32 k = definition.m_IconStart; k < definition.m_IconStart + definition.m_IconCount; ++k) {
                // A cell outside the icon table is written as an empty one, which keeps the number
                // of cells and so the place of those after it.
                CBackgroundIcon icon = k >= 0 && k < static_cast<int32>(icons.size()) ? icons[static_cast<size_t>(k)]
                                                                                      : CBackgroundIcon();
                archive.BeginElement("i");
                SerializeIcon(archive, icon);
                archive.EndElement("i");
            }
            archive.EndElement("IconList");
            archive.EndElement("i");
        }
        archive.EndElement("BackgroundDefinitions");
        return true;
    }

    if (!archive.HasElement("BackgroundDefinitions") || !archive.BeginElement("BackgroundDefinitions"))
        return false;
    // Cells go straight into the shared table while the file is read; this size lets a refused
    // file take them out again.
    const size_t iconsBefore = icons.size();
    std::vector<CBackgroundDefinition> read;
    archive.ForEachChild([&](const CZQString& item) {
        // Children whose name does not begin with 'i' are not items and are skipped.
        if (item.GetLength() == 0 || item.GetAt(0) != 'i')
            return true;
        CBackgroundDefinition definition;
        SerializeDefinitionMembers(archive, definition);
        // Must be taken before the cells are appended. With 20 cells in the table, a background of
        // 9 gets start 20 and count 9, and the next one starts at 29.
        definition.m_IconStart = static_cast<int32>(icons.size());
        int32 count = 0;
        if (archive.HasElement("IconList") && archive.BeginElement("IconList")) {
            archive.ForEachChild([&](const CZQString& cell) {
                if (cell.GetLength() == 0 || cell.GetAt(0) != 'i')
                    return true;
                CBackgroundIcon icon;
                SerializeIcon(archive, icon);
                icons.push_back(icon);
                ++count;
                return true;
            });
            archive.EndElement("IconList");
        }
        // Counts the cells actually found, which can differ from columns times rows; the layout
        // code therefore checks against both.
        definition.m_IconCount = count;
        read.push_back(definition);
        return true;
    });
    archive.EndElement("BackgroundDefinitions");
    // The packed range holds 16 bits of each: a file past them is refused, not wrapped.
    if (definitions.size() + read.size() > static_cast<size_t>(kMaxRange) ||
        read.size() > static_cast<size_t>(kMaxRange)) {
        CLogger::GetInstance()->Printf("GUI", "BackgroundLayout", "Load",
                                       "%zu backgrounds after %zu do not fit the layout table, file refused",
                                       read.size(), definitions.size());
        // Only the cells have to be undone, since the definitions were collected in a separate
        // list and have not been added yet.
        icons.resize(iconsBefore);
        return false;
    }
    definitions.insert(definitions.end(), read.begin(), read.end());
    return true;
}

bool CBackgroundLayout::Save(const char* fileName) const
{
    if (m_Count == 0 || m_Manager == nullptr || fileName == nullptr)
        return false;
    CEngineFile file;
    if (!file.OpenA(fileName, ENGINEFILE_WRITE | ENGINEFILE_VC_CHECKOUT | ENGINEFILE_VC_ADD))
        return false;
    bool written = false;
    {
        // The inner block destroys the archive before the file is closed.
        CInOut archive;
        // In the writing direction SerializeDefinitions changes neither this object nor the
        // tables, which is why a const method can call it through the cast.
        if (archive.Open(&file, false, true, false))
            written = const_cast<CBackgroundLayout*>(this)->SerializeDefinitions(archive);
    }
    file.Close();
    return written;
}

bool CBackgroundLayout::SelectBackground(int32 index)
{
    // An index out of range falls back to the first background and reports false.
    if (index < 0 || index >= m_Count) {
        m_Current = 0;
        Invalidate(false);
        return false;
    }
    // Selecting the same background again keeps its layout.
    if (index == m_Current)
        return true;
    m_Current = index;
    // Invalidate marks the current background, so it must come after the assignment. It is needed
    // even for a background laid out before, as its rectangles have been overwritten since.
    Invalidate(false);
    return true;
}

// Compares names without regard to case and selects the first match; the selection stays as it is
// when nothing matches. The index passed on counts from the start of this layout's range, not of
// the table.
bool CBackgroundLayout::FindBackground(const char* name)
{
    if (m_Count == 0 || m_Manager == nullptr || name == nullptr)
        return false;
    const std::vector<CBackgroundDefinition>& table = m_Manager->GetDefinitions();
    for (int32 i = 0; i < m_Count; ++i) {
        const int32 index = m_First + i;
        if (index >= static_cast<int32>(table.size()))
            return false;
        if (strcasecmp(table[static_cast<size_t>(index)].GetName().c_str(), name) == 0)
            return SelectBackground(i);
    }
    return false;
}

const CBackgroundDefinition& CBackgroundLayout::GetCurrentBackground()
{
    if (Current() == nullptr)
        return DefaultDefinition();
    // Laid out first so that the m_LayoutSize in the answer fits the present size.
    EnsureLayout();
    return *Current();
}

// Does not compute a layout, so the m_LayoutSize of the copy is from the last computation.
CBackgroundDefinition CBackgroundLayout::CopyCurrentBackground() const
{
    const CBackgroundDefinition* current = Current();
    return current != nullptr ? *current : CBackgroundDefinition();
}

void CBackgroundLayout::SetSize(int32 width, int32 height)
{
    // Draw passes the window's size on each call; leaving early here keeps an unchanged window
    // from being laid out again.
    if (width == m_Size[0] && height == m_Size[1])
        return;
    m_Size[0] = width;
    m_Size[1] = height;
    Invalidate(false);
}

void CBackgroundLayout::Invalidate(bool all)
{
    if (m_Count == 0)
        return;
    if (all) {
        m_LayoutValid.assign(m_LayoutValid.size(), false);
        return;
    }
    SetValid(m_Current, false);
}

// The answer is always 0, which Draw and HitTest use as the starting position for NextCell.
int32 CBackgroundLayout::EnsureLayout()
{
    if (m_Count > 0 && !IsValid(m_Current))
        ComputeLayout();
    return 0;
}

const CBackgroundIcon& CBackgroundLayout::CellAt(const CBackgroundDefinition& definition, int32 index) const
{
    const std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    const int32 at = definition.m_IconStart + index;
    // Two limits apply: the cell must belong to this definition, and the definition's range must
    // lie inside the icon table.
    if (index < 0 || index >= definition.m_IconCount || at < 0 || at >= static_cast<int32>(icons.size()))
        return EmptyCell();
    return icons[static_cast<size_t>(at)];
}

const CBackgroundIcon& CBackgroundLayout::GetCell(const CBackgroundDefinition& definition, int32 column,
                                                  int32 row) const
{
    if (m_Manager == nullptr || column < 0 || row < 0 || column >= definition.m_XSize || row >= definition.m_YSize)
        return EmptyCell();
    // Cells are stored row by row: with 3 columns, column 2 of row 1 is cell 5.
    return CellAt(definition, row * definition.m_XSize + column);
}

RECT CBackgroundLayout::GetIconRect(const CBackgroundIcon& icon) const
{
    // The size comes from the icon file, not from the single icon. A missing file gives an empty
    // rectangle, so its cell takes no room.
    const C3DIconContainer* file = IconFile(icon.m_FileID);
    if (file == nullptr)
        return {0, 0, 0, 0};
    return {0, 0, file->GetIconWidth(), file->GetIconHeight()};
}

// Places the cells in two independent passes: rows settle left and right, columns settle top and
// bottom. Before them each rectangle is reset to its icon's plain size at the origin, because the
// last layout left its offsets in it.
void CBackgroundLayout::ComputeLayout()
{
    CBackgroundDefinition* definition = Current();
    if (definition == nullptr)
        return;
    const int32 columns = std::max(definition->m_XSize, 0);
    const int32 rows = std::max(definition->m_YSize, 0);
    const int32 icons = std::max(definition->m_IconCount, 0);
    const int64 grid = static_cast<int64>(columns) * rows;
    // Rectangles only for the icons read: grid cells without one are empty
    // cells, placed nowhere, so a huge header costs nothing.
    if (static_cast<int32>(m_IconRects.size()) < icons)
        m_IconRects.resize(static_cast<size_t>(icons), RECT{0, 0, 0, 0});
    // Spacers take the size of the first cell that has one. That cell may come after the spacer,
    // hence a loop of its own once all sizes are known.
    RECT filler{0, 0, 0, 0};
    bool haveFiller = false;
    for (int32 i = 0; i < icons; ++i) {
        m_IconRects[static_cast<size_t>(i)] = GetIconRect(CellAt(*definition, i));
        const RECT& rect = m_IconRects[static_cast<size_t>(i)];
        if (!haveFiller && (rect.left != 0 || rect.top != 0 || rect.right != 0 || rect.bottom != 0)) {
            filler = rect;
            haveFiller = true;
        }
    }
    for (int32 i = 0; i < icons; ++i) {
        if ((CellAt(*definition, i).m_Flags & CBackgroundIcon::kSpacer) != 0)
            m_IconRects[static_cast<size_t>(i)] = filler;
    }
    // A provisional size from the first cell, which stays when the grid is not completely filled
    // with icons.
    if (icons > 0) {
        definition->m_LayoutSize[0] = m_IconRects[0].right;
        definition->m_LayoutSize[1] = m_IconRects[0].bottom;
    }
    for (int32 r = 0; r < rows && static_cast<int64>(r) * columns < icons; ++r) {
        const int32 first = r * columns;
        // The last row may be incomplete and then ends at the last icon.
        const int32 end = static_cast<int32>(std::min<int64>(static_cast<int64>(first) + columns, icons));
        int32 fixed = 0;
        int32 fills = 0;
        for (int32 i = first; i < end; ++i) {
            const RECT& rect = m_IconRects[static_cast<size_t>(i)];
            if (CellAt(*definition, i).IsFillAcross())
                ++fills;
            else
                fixed += rect.right - rect.left;
        }
        for (int32 i = first; i < end; ++i) {
            RECT& rect = m_IconRects[static_cast<size_t>(i)];
            // Fill cells share what the fixed cells leave over. In a width of 300 with two cells
            // of 20, one fill cell gets 260; with two fill cells in 301 each gets 130 and one
            // pixel stays over. The divisor is at least 1, since this cell was counted itself.
            if (CellAt(*definition, i).IsFillAcross())
                rect.right = (m_Size[0] - fixed) / fills;
            // Going left to right, the previous cell's right edge is already final. Widths of 20,
            // 260 and 20 become 0 to 20, 20 to 280 and 280 to 300.
            if (i > first) {
                const int32 previous = m_IconRects[static_cast<size_t>(i - 1)].right;
                rect.left += previous;
                rect.right += previous;
            }
        }
    }
    for (int32 c = 0; c < columns && c < icons; ++c) {
        int32 fixed = 0;
        int32 fills = 0;
        // Steps down a column by adding the column count, in 64 bits so that the last step cannot
        // overflow.
        for (int64 i = c; i < icons && i < grid; i += columns) {
            const RECT& rect = m_IconRects[static_cast<size_t>(i)];
            if (CellAt(*definition, static_cast<int32>(i)).IsFillDown())
                ++fills;
            else
                fixed += rect.bottom - rect.top;
        }
        for (int64 i = c; i < icons && i < grid; i += columns) {
            RECT& rect = m_IconRects[static_cast<size_t>(i)];
            if (CellAt(*definition, static_cast<int32>(i)).IsFillDown())
                rect.bottom = (m_Size[1] - fixed) / fills;
            // The first row stays at the top; each later cell is moved below the one a row above,
            // whose bottom edge is final by now.
            if (i >= columns) {
                const int32 above = m_IconRects[static_cast<size_t>(i - columns)].bottom;
                rect.top += above;
                rect.bottom += above;
            }
        }
    }
    SetValid(m_Current, true);
    // With a full grid, the last cell's right and bottom edges are the size of the whole layout.
    // This has to wait for both passes, which give these edges their final position.
    if (grid >= 1 && grid - 1 < icons) {
        definition->m_LayoutSize[0] = m_IconRects[static_cast<size_t>(grid - 1)].right;
        definition->m_LayoutSize[1] = m_IconRects[static_cast<size_t>(grid - 1)].bottom;
    }
}

// Steps through the cells of the current background and moves the position on. It does not compute
// the layout itself, so EnsureLayout must have run, and the pointers handed out hold only while
// the icon table and the rectangles are not resized.
bool CBackgroundLayout::NextCell(int32& position, const CBackgroundIcon*& icon, const RECT*& rect) const
{
    const CBackgroundDefinition* definition = Current();
    if (definition == nullptr || position < 0 || position >= definition->m_IconCount ||
        position >= static_cast<int32>(m_IconRects.size()))
        return false;
    icon = &CellAt(*definition, position);
    rect = &m_IconRects[static_cast<size_t>(position)];
    ++position;
    return true;
}

// Measures from the icon sizes alone, without using or changing the stored layout or size. The
// width is the widest row and the height the tallest column.
SGUISize CBackgroundLayout::GetPreferredSize(const SGUISize& available) const
{
    const CBackgroundDefinition* definition = Current();
    if (definition == nullptr)
        return available;
    const int32 columns = std::max(definition->m_XSize, 0);
    const int32 rows = std::max(definition->m_YSize, 0);
    const int32 icons = std::max(definition->m_IconCount, 0);
    const int64 grid = static_cast<int64>(columns) * rows;
    // Grid cells without an icon read are empty and count as size 0.
    int32 width = 0;
    int32 height = 0;
    bool across = false;
    bool down = false;
    for (int32 r = 0; r < rows && static_cast<int64>(r) * columns < icons; ++r) {
        int32 sum = 0;
        const int64 end = std::min<int64>(static_cast<int64>(r) * columns + columns, icons);
        for (int64 i = static_cast<int64>(r) * columns; i < end; ++i) {
            const CBackgroundIcon& cell = CellAt(*definition, static_cast<int32>(i));
            sum += GetIconRect(cell).right;
            // One fill cell anywhere is enough to make the background take the available extent in
            // that direction.
            across = across || cell.IsFillAcross();
        }
        width = std::max(width, sum);
    }
    for (int32 c = 0; c < columns && c < icons; ++c) {
        int32 sum = 0;
        for (int64 i = c; i < icons && i < grid; i += columns) {
            const CBackgroundIcon& cell = CellAt(*definition, static_cast<int32>(i));
            sum += GetIconRect(cell).bottom;
            down = down || cell.IsFillDown();
        }
        height = std::max(height, sum);
    }
    // Cells of 20, 30 and 20 need 70; with a fill cell among them and 300 available the answer is
    // 300, but with 50 available it stays 70.
    if (across)
        width = std::max(width, available.m_Width);
    if (down)
        height = std::max(height, available.m_Height);
    // A background scaled to its window has no size of its own, so this overrides the measured
    // one.
    if ((definition->m_Flags & CBackgroundDefinition::kScaleToWindow) != 0)
        return available;
    return {width, height};
}

void CBackgroundLayout::Draw(const SGUIRectF& window, const SGUIRectF& clip, const SGUIPointF& scale, int32 mode,
                             int32 extra, const void* renderContext)
{
    if (m_Count == 0)
        return;
    // The size must be set before EnsureLayout, so that a resized window is laid out anew in this
    // same call. Fractions of a pixel are cut off.
    SetSize(static_cast<int32>(window.m_Right - window.m_Left), static_cast<int32>(window.m_Bottom - window.m_Top));
    int32 position = EnsureLayout();
    const CBackgroundDefinition* definition = Current();
    uint32 red = (m_Tint >> 16) & 0xFFu;
    uint32 green = (m_Tint >> 8) & 0xFFu;
    uint32 blue = m_Tint & 0xFFu;
    if (definition != nullptr) {
        // Tint and definition colour are multiplied channel by channel: 128 with 128 gives 64, and
        // 255 leaves the other value unchanged. Alpha comes from the tint alone.
        red = red * ((definition->m_Color >> 16) & 0xFFu) / 255u;
        green = green * ((definition->m_Color >> 8) & 0xFFu) / 255u;
        blue = blue * (definition->m_Color & 0xFFu) / 255u;
    }
    const uint32 colour = (m_Tint & 0xFF000000u) | (red << 16) | (green << 8) | blue;
    const bool scaled = definition != nullptr && (definition->m_Flags & CBackgroundDefinition::kScaleToWindow) != 0;
    const SGUIPointF origin{window.m_Left, window.m_Top};
    const CBackgroundIcon* icon = nullptr;
    const RECT* rect = nullptr;
    while (NextCell(position, icon, rect)) {
        C3DIconContainer* file = IconFile(icon->m_FileID);
        // Spacers keep their place in the layout but draw nothing.
        if (file == nullptr || (icon->m_Flags & CBackgroundIcon::kSpacer) != 0)
            continue;
        // The later test wins: a cell with both repeat and stretch flags gets mode 1, and scaling
        // to the window below sets mode 1 regardless of the flags.
        int32 cellMode = mode;
        if ((icon->m_Flags & (CBackgroundIcon::kRepeatAcross | CBackgroundIcon::kRepeatDown)) != 0)
            cellMode = 2;
        if ((icon->m_Flags & (CBackgroundIcon::kStretchAcross | CBackgroundIcon::kStretchDown)) != 0)
            cellMode = 1;
        SGUIRectF destination{static_cast<float>(rect->left), static_cast<float>(rect->top),
                              static_cast<float>(rect->right), static_cast<float>(rect->bottom)};
        if (scaled) {
            // The factor maps the computed layout onto the window: a window of 200 over a layout
            // of 100 gives 2, so a cell from 20 to 80 is drawn from 40 to 160. A layout extent of
            // 0 keeps the factor 1 instead of dividing by zero.
            const float sx = definition->m_LayoutSize[0] != 0
                                 ? (window.m_Right - window.m_Left) / static_cast<float>(definition->m_LayoutSize[0])
                                 : 1.0f;
            const float sy = definition->m_LayoutSize[1] != 0
                                 ? (window.m_Bottom - window.m_Top) / static_cast<float>(definition->m_LayoutSize[1])
                                 : 1.0f;
            destination.m_Left *= sx;
            destination.m_Right *= sx;
            destination.m_Top *= sy;
            destination.m_Bottom *= sy;
            cellMode = 1;
        }
        // m_Width and m_Height are extra repetitions: a cell from 20 to 50 with m_Width 2 reaches
        // to 110, three times its width. DrawCell gets the matching counts, each one higher than
        // the member.
        destination.m_Right += (destination.m_Right - destination.m_Left) * static_cast<float>(icon->m_Width);
        destination.m_Bottom += (destination.m_Bottom - destination.m_Top) * static_cast<float>(icon->m_Height);
        // The window's position is added last, because the scaling above is relative to the
        // window's corner.
        destination.m_Left += window.m_Left;
        destination.m_Right += window.m_Left;
        destination.m_Top += window.m_Top;
        destination.m_Bottom += window.m_Top;
        file->DrawCell(destination, clip, static_cast<int32>(icon->m_IconIndex), colour, cellMode, extra, scale,
                       origin, (icon->m_Flags & CBackgroundIcon::kMirrorVertically) != 0,
                       (icon->m_Flags & CBackgroundIcon::kMirrorHorizontally) != 0, icon->m_Width + 1,
                       icon->m_Height + 1, m_ColorOp, renderContext, nullptr);
    }
}

// Takes the point relative to the background's top left corner, since the stored rectangles are.
bool CBackgroundLayout::HitTest(const POINT& point)
{
    int32 position = EnsureLayout();
    const CBackgroundIcon* icon = nullptr;
    const RECT* rect = nullptr;
    while (NextCell(position, icon, rect)) {
        if (!Contains(*rect, point))
            continue;
        C3DIconContainer* file = IconFile(icon->m_FileID);
        if (file == nullptr || file->GetIconWidth() == 0 || file->GetIconHeight() == 0)
            continue;
        const int32 w = file->GetIconWidth();
        const int32 h = file->GetIconHeight();
        // A cell can be larger than its icon, so the offset is wrapped to one icon: with the cell
        // at 20 and an icon 16 wide, x = 60 gives 40 % 16 = 8.
        int32 u = (point.x - rect->left) % w;
        int32 v = (point.y - rect->top) % h;
        if ((icon->m_Flags & CBackgroundIcon::kMirrorHorizontally) != 0)
            u = w - u;
        if ((icon->m_Flags & CBackgroundIcon::kMirrorVertically) != 0)
            v = h - v;
        // The first cell that holds the point and has an icon file of non-zero size decides; later
        // cells are not asked, even if this icon is transparent there.
        return file->HitTest(static_cast<int32>(icon->m_IconIndex), u, v) != 0;
    }
    return false;
}

int32 CBackgroundLayout::GetStencilIcon() const
{
    const CBackgroundDefinition* definition = Current();
    return definition != nullptr ? definition->m_StencilIconGUID : -1;
}

void CBackgroundLayout::SetAlpha(float alpha)
{
    // Without the clamp, an alpha above 1 would not fit the byte shifted into the top of the tint.
    // The product is cut, not rounded: 0.5 gives 127. The colour channels are kept.
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    const uint32 byte = static_cast<uint32>(clamped * 255.0f);
    m_Tint = (m_Tint & 0x00FFFFFFu) | (byte << 24);
}
