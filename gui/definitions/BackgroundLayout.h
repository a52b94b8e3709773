#pragma once
// Background layouts: a window's view on the backgrounds of one ".bg2" file.
// A background is a grid of icon cells (icon file number and cell of that
// file) in which fixed cells keep their size and fill cells share the room
// left, typically a frame of corners, repeated edges and a filled centre.
// The definitions and cells live once in the background layout manager's two
// tables; a layout holds its range there, the current background, the size
// it is laid out in, the cells' rectangles and the tint it is drawn with.
// The records are those of backgrounds.bin: they are packed and unpacked
// field by field, never copied as memory.

#include "gui/definitions/GUIRenderer.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

class CBackgroundLayoutManager;
class CInOut;

// The little-endian words of the records and of backgrounds.bin.
namespace BackgroundBytes
{
uint32 ReadWord(const uint8* in);
void WriteWord(uint8* out, uint32 value);
} // namespace BackgroundBytes

struct CBackgroundIcon
{
    static constexpr uint32 kEmptyFileID = 1023;
    static constexpr uint32 kEmptyIconIndex = 32767;
    static constexpr int32 kRecordSize = 8;
    // Icon flags.
    static constexpr uint32 kRepeatAcross = 0x01;
    static constexpr uint32 kRepeatDown = 0x02;
    static constexpr uint32 kStretchAcross = 0x04;
    static constexpr uint32 kMirrorVertically = 0x08;
    static constexpr uint32 kMirrorHorizontally = 0x10;
    static constexpr uint32 kSpacer = 0x20;
    static constexpr uint32 kStretchDown = 0x40;

    uint32 m_FileID = kEmptyFileID;
    uint32 m_IconIndex = kEmptyIconIndex;
    uint32 m_Flags = 0;
    uint8 m_Width = 0;
    uint8 m_Height = 0;
    uint8 m_Unused[2] = {0, 0};

    // FileID in bits 0-9, IconIndex in bits 10-24, flags in bits 25-31.
    uint32 GetPacked() const;
    void SetPacked(uint32 packed);
    void Write(uint8* out) const;
    void Read(const uint8* in);
    bool IsFillAcross() const { return (m_Flags & (kRepeatAcross | kStretchAcross)) != 0; }
    bool IsFillDown() const { return (m_Flags & (kRepeatDown | kStretchDown)) != 0; }
    bool operator==(const CBackgroundIcon&) const = default;
};

struct CBackgroundDefinition
{
    static constexpr int32 kRecordSize = 96;
    static constexpr int32 kNameSize = 50;
    static constexpr int32 kMaxNameLength = 49;
    // The one background flag that acts: the background is scaled to the window.
    static constexpr int32 kScaleToWindow = 4;

    int32 m_Flags = 0;
    int32 m_XSize = 1;
    int32 m_YSize = 1;
    int32 m_IconStart = 0;
    int32 m_IconCount = 1;
    int32 m_ClientAreaOffsets[4] = {0, 0, 0, 0};
    int32 m_StencilIconGUID = -1;
    int32 m_LayoutSize[2] = {0, 0};
    char m_LayoutName[kNameSize] = "EmptyLayout";
    uint8 m_Padding[2] = {0, 0};
    uint32 m_Color = 0xFFFFFFFFu;

    void SetName(const std::string& name);
    std::string GetName() const;
    // 4 flag bits, then the 14-bit signed column and row counts.
    uint32 GetPackedSizes() const;
    void SetPackedSizes(uint32 packed);
    void Write(uint8* out) const;
    void Read(const uint8* in);
    bool operator==(const CBackgroundDefinition& other) const;
};

class CBackgroundLayout
{
public:
    // A packed range holds 16 bits of first definition and of count.
    static constexpr int32 kMaxRange = 0xFFFF;

    explicit CBackgroundLayout(CBackgroundLayoutManager* manager);
    virtual ~CBackgroundLayout() = default;
    // The manager's clone: range, current background, size, tint and colour
    // operation; own rectangles.
    CBackgroundLayout(const CBackgroundLayout& other);
    CBackgroundLayout& operator=(const CBackgroundLayout&) = delete;

    bool Load(const char* name);
    bool SelectBackground(int32 index);
    bool FindBackground(const char* name);
    const CBackgroundDefinition& GetCurrentBackground();
    CBackgroundDefinition CopyCurrentBackground() const;
    void SetSize(int32 width, int32 height);
    SGUISize GetPreferredSize(const SGUISize& available) const;
    void Draw(const SGUIRectF& window, const SGUIRectF& clip, const SGUIPointF& scale, int32 mode, int32 extra,
              const void* renderContext = nullptr);
    bool HitTest(const POINT& point);
    // The cell of the grid; outside the grid or beyond the icons read, the empty cell.
    const CBackgroundIcon& GetCell(const CBackgroundDefinition& definition, int32 column, int32 row) const;
    int32 GetStencilIcon() const;
    void SetAlpha(float alpha);
    void Invalidate(bool all);
    int32 EnsureLayout();
    bool NextCell(int32& position, const CBackgroundIcon*& icon, const RECT*& rect) const;
    void Reset();
    void SetRange(uint32 packed);
    uint32 GetRange() const { return (static_cast<uint32>(m_First) << 16) + static_cast<uint32>(m_Count); }

    // The ".bg2" member list; reading appends to the manager's tables.
    bool SerializeDefinitions(CInOut& archive);
    // Writes the layout's backgrounds as XML text.
    bool Save(const char* fileName) const;

    // --- Editing ---------------------------------------------------------------
    void SetBackgroundFlags(int32 flags);
    int32 GetBackgroundFlags() const;
    void SetClientAreaOffsets(const RECT& offsets);
    void SetStencilIcon(int32 guid);
    void SetColor(uint32 colour);
    uint32 GetColor() const;
    int32 CellAtPoint(const POINT& point);
    bool GetCellRectAtPoint(const POINT& point, RECT& rect);
    bool GetGridPosAtPoint(const POINT& point, int32& column, int32& row);
    // False when nothing is picked; edge tells top or bottom.
    bool PickCellEdge(const POINT& point, int32& column, int32& row, bool& edge);
    void SetCellAtPoint(const POINT& point, uint32 packed);
    void SetCell(int32 column, int32 row, const CBackgroundIcon& icon);
    void SetCellIcon(int32 column, int32 row, int32 fileId, int32 iconIndex);
    // Icon file numbers of the list positions the packed values name.
    void SetCellsFromList(const std::vector<int32>& values, const std::vector<int32>& fileIds);
    void ResizeGrid(int32 columns, int32 rows);
    void RemoveCell(int32 column, int32 row);
    void AddBackground(const char* name);
    void RemoveBackground(int32 index);
    void ResetToSingle();
    void RenameBackground(int32 index, const char* name);
    std::string MakeUniqueName(const std::string& name) const;
    void CopyBackgroundsFrom(CBackgroundLayout& target) const;
    // Nine (list position, icon index) pairs, row by row; false and nothing
    // changed when the background owns fewer than nine icons.
    bool MakeFrameFromParts(const std::vector<std::pair<int32, int32>>& parts, const std::vector<int32>& fileIds);
    bool HasRepeatedIcons() const;

    SGUISize GetSize() const { return {m_Size[0], m_Size[1]}; }
    int32 GetCurrent() const { return m_Current; }
    int32 GetFirst() const { return m_First; }
    int32 GetCount() const { return m_Count; }
    uint32 GetTint() const { return m_Tint; }
    void SetTint(uint32 tint) { m_Tint = tint; }
    int32 GetColorOp() const { return m_ColorOp; }
    void SetColorOp(int32 op) { m_ColorOp = op; }
    const std::vector<RECT>& GetIconRects() const { return m_IconRects; }
    bool IsValid(int32 index) const;
    CBackgroundLayoutManager* GetManager() const { return m_Manager; }

private:
    // The current definition, null when it lies outside the table.
    CBackgroundDefinition* Current() const;
    void ComputeLayout();
    RECT GetIconRect(const CBackgroundIcon& icon) const;
    void SetValid(int32 index, bool valid);
    // The cell of the current background at index i, the empty cell beyond its icons.
    const CBackgroundIcon& CellAt(const CBackgroundDefinition& definition, int32 index) const;

    int32 m_Size[2] = {100, 50};
    int32 m_Current = 0;
    int32 m_First = 0;
    int32 m_Count = 0;
    std::vector<RECT> m_IconRects;
    uint32 m_Tint = 0xFFFFFFFFu;
    int32 m_ColorOp = 0;
    std::vector<bool> m_LayoutValid;
    CBackgroundLayoutManager* m_Manager;
};
