/*
 * Implements a small set of GDI calls in memory: fonts are outlines loaded through FreeType, and
 * text is blended into 24 or 32 bit pixel arrays. The public calls pass 32-bit handles to one
 * locked table, which maps them to shared objects and counts how many DCs hold each font or
 * bitmap. A text call first copies the DC's state and takes shared references under the table's
 * lock, lets that lock go, then takes the font's own lock to lay out and rasterise. Because of
 * those references an object stays alive through a call even if its handle is deleted meanwhile. A
 * font is filled completely before it enters the table, and after that its glyph cache and the
 * FreeType face behind it still change, which is what the font's lock is for.
 */
#include "platform/gdi/Gdi.h"

#include "platform/DebugOutput.h"
#include "platform/WideString.h"
#include "platform/gdi/GdiFaces.h"
#include "platform/gdi/GdiText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Platform::Gdi
{
namespace
{

// Bounds both sides of a bitmap, so that the stride, the byte count and pixel coordinates stay far
// inside int32.
constexpr int32 kMaxBitmapSide = 4096;

// Whole pixels of 26.6 values: ascenders round up, descenders down.
int32 CeilPixels(FT_Pos value)
{
    // In 26.6 a pixel is 64 units: 65 units, just over one pixel, give (65 + 63) >> 6 = 2.
    return int32((value + 63) >> 6);
}
int32 FloorPixels(FT_Pos value)
{
    // The shift rounds towards minus infinity, so a descender of -65 units becomes -2 pixels and
    // no part of it is cut off.
    return int32(value >> 6);
}
int32 RoundPixels(FT_Pos value)
{
    // Half a pixel rounds up: 95 units give 1, 96 give 2.
    return int32((value + 32) >> 6);
}

// One sized font with its cache of rendered glyphs. Create runs once, before the object is shared,
// and settles the size, the load flags and the metrics. Cached glyphs depend on all of these, so
// changing one later would leave stale images in the cache.
class CFontObject
{
public:
    ~CFontObject()
    {
        // The face belongs to the library and has to go first. Either may be null here, since a
        // Create that fails part way leaves its cleanup to this destructor.
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Library)
            FT_Done_FreeType(m_Library);
    }

    // Loads the face and sizes it with GDI's meanings; false with the reason
    // logged.
    bool Create(const LOGFONTW& logFont)
    {
        m_Log = logFont;
        // The caller's array may hold 32 units with no terminator; the conversion below reads up
        // to a NUL, so the last unit is forced to 0.
        m_Log.lfFaceName[LF_FACESIZE - 1] = 0;
        const std::string name = Utf16ToUtf8(m_Log.lfFaceName);
        const bool bold = m_Log.lfWeight >= FW_BOLD;
        const bool italic = m_Log.lfItalic != 0;
        if (!ResolveFace(name, bold, italic, m_Choice))
            return Fail("no face for \"" + name + "\"");
        // A library per font, so that fonts on different threads share no
        // FreeType state.
        if (FT_Init_FreeType(&m_Library) != 0) {
            m_Library = nullptr;
            return Fail("FreeType does not start");
        }
        // FreeType reads from the file for as long as the face is open; the face is closed with
        // the font, not after loading.
        if (FT_New_Face(m_Library, m_Choice.m_Path.c_str(), m_Choice.m_Index, &m_Face) != 0) {
            m_Face = nullptr;
            return Fail("FreeType can not load " + m_Choice.m_Path);
        }
        // Sizing, slanting and emboldening below all work on outlines, so a face with bitmap
        // strikes alone is refused.
        if (!FT_IS_SCALABLE(m_Face))
            return Fail(m_Choice.m_Path + " is no outline font");
        // A style is synthesised when it was asked for and the resolved face lacks it; a face that
        // is already bold is not thickened a second time.
        m_MadeBold = bold && !m_Choice.m_Bold;
        m_MadeItalic = italic && !m_Choice.m_Italic;
        m_Mono = m_Log.lfQuality == NONANTIALIASED_QUALITY;
        // Embedded bitmaps are skipped even where the face has them, because Glyph accepts nothing
        // but outlines. The hinting target matches the render mode that Glyph picks from the same
        // flag.
        m_LoadFlags = FT_LOAD_NO_BITMAP | (m_Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);

        const FT_Long unitsPerEm = m_Face->units_per_EM;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_Face, FT_SFNT_OS2));
        // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone is
        // not enough.
        const bool hasOs2 = os2 && os2->version != 0xFFFF;
        // GDI's 0 is the default height of 12 pixels of em.
        const LONG height = m_Log.lfHeight == 0 ? -12 : m_Log.lfHeight;
        FT_F26Dot6 emY = 0;
        if (height < 0) {
            // A negative height is the em itself: -16 gives 16 x 64 = 1024 units of 26.6. Widening
            // before the negation keeps the lowest LONG from overflowing.
            emY = FT_F26Dot6(-int64(height)) * 64;
        } else {
            // A positive height is the cell: ascent plus descent of the face.
            int64 cell = hasOs2 ? int64(os2->usWinAscent) + os2->usWinDescent : 0;
            if (cell <= 0) {
                const TT_HoriHeader* hhea =
                    static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(m_Face, FT_SFNT_HHEA));
                // Descender is negative in these sources, unlike usWinDescent, hence the
                // subtraction in place of a sum.
                cell = hhea ? int64(hhea->Ascender) - hhea->Descender : int64(m_Face->ascender) - m_Face->descender;
            }
            if (cell <= 0)
                return Fail(m_Choice.m_Path + " has no vertical metrics");
            // Scales the wanted cell to the em, rounded to nearest. With 1000 units per em, a cell
            // of 1250 units and a height of 20, this is (1280000 + 625) / 1250 = 1024, an em of 16
            // pixels. The zero test above protects this division.
            emY = FT_F26Dot6((int64(height) * 64 * unitsPerEm + cell / 2) / cell);
        }
        FT_F26Dot6 emX = emY;
        const int64 width = std::abs(int64(m_Log.lfWidth));
        // A width asks for an average character that wide, so the horizontal em is stretched on
        // its own. Width 8 with an average of 500 units in an em of 1000 gives 512250 / 500 =
        // 1024, or 16 pixels. Width 0 keeps the face's proportions.
        if (width > 0 && hasOs2 && os2->xAvgCharWidth > 0)
            emX = FT_F26Dot6((width * 64 * unitsPerEm + os2->xAvgCharWidth / 2) / os2->xAvgCharWidth);
        if (emX <= 0 || emY <= 0 || emX > 0x7FFF * 64 || emY > 0x7FFF * 64)
            return Fail("a size out of range");
        // At 72 dpi a point is a pixel, so the 26.6 sizes worked out above are taken as pixels.
        if (FT_Set_Char_Size(m_Face, emX, emY, 72, 72) != 0)
            return Fail("FreeType refuses the size");

        // FreeType fills these when the size is set, so everything derived from them has to come
        // after that call.
        const FT_Size_Metrics& metrics = m_Face->size->metrics;
        m_Ascent = CeilPixels(metrics.ascender);
        // The descender is negative below the baseline; the stored descent is a positive count of
        // pixels.
        m_Descent = -FloorPixels(metrics.descender);
        m_Em = metrics.y_ppem;
        // A damaged table can give a negative widest advance; a width is never below 0.
        m_MaxWidth = std::max(0, RoundPixels(metrics.max_advance));
        if (m_MadeBold)
            m_MaxWidth += RoundPixels(BoldStrength());
        if (hasOs2 && os2->xAvgCharWidth > 0) {
            m_AveWidth = RoundPixels(FT_MulFix(os2->xAvgCharWidth, metrics.x_scale));
        } else {
            // Renders a glyph without taking the mutex, which holds because no other thread can
            // reach the font yet. It needs the size, the load flags and the synthetic styles, all
            // set by now.
            m_AveWidth = Glyph('x').m_Advance;
        }
        const FT_Fixed underlinePosition = FT_MulFix(m_Face->underline_position, metrics.y_scale);
        m_UnderlineThickness = std::max(1, RoundPixels(FT_MulFix(m_Face->underline_thickness, metrics.y_scale)));
        // FreeType gives the centre of the underline with y pointing up. Turned downwards and
        // moved up by half the thickness it is the top edge: 2 pixels below with a thickness of 2
        // starts at offset 1. The clamp keeps the line from starting above the baseline.
        m_UnderlineOffset = std::max(0, RoundPixels(-underlinePosition) - m_UnderlineThickness / 2);
        // The strike-out of the OS/2 table, else a line at a quarter of the
        // em above the baseline.
        if (hasOs2 && os2->yStrikeoutSize > 0) {
            m_StrikeThickness = std::max(1, RoundPixels(FT_MulFix(os2->yStrikeoutSize, metrics.y_scale)));
            // The table's position is positive above the baseline, while offsets here grow
            // downwards, so the sign flips.
            m_StrikeOffset = -RoundPixels(FT_MulFix(os2->yStrikeoutPosition, metrics.y_scale));
        } else {
            m_StrikeThickness = m_UnderlineThickness;
            m_StrikeOffset = -std::max(1, m_Em / 4);
        }

        // The character map is walked in rising order and index 0 marks its end. The walk runs
        // through the whole map, but codes past 0xFFFF leave m_LastChar alone, so it ends as the
        // highest mapped 16-bit code.
        FT_UInt index = 0;
        FT_ULong code = FT_Get_First_Char(m_Face, &index);
        m_FirstChar = index ? uint32(code) : 0;
        while (index) {
            if (code <= 0xFFFF)
                m_LastChar = uint32(code);
            code = FT_Get_Next_Char(m_Face, code, &index);
        }
        return true;
    }

    // The glyph as drawn, made once; the caller holds the mutex.
    const SGlyphImage& Glyph(uint32 code)
    {
        auto found = m_Glyphs.find(code);
        if (found != m_Glyphs.end())
            return found->second;
        // The entry goes in before anything is loaded, so a glyph that fails is remembered as
        // unmapped and not tried again. References into a std::map survive later insertions, so
        // the returned image stays valid while the font lives.
        SGlyphImage& image = m_Glyphs[code];
        // An unmapped code gives index 0, the face's missing glyph. It is still loaded and
        // rendered below, so such a code has an advance and a picture although m_Mapped is false.
        const FT_UInt index = FT_Get_Char_Index(m_Face, code);
        image.m_Mapped = index != 0;
        if (FT_Load_Glyph(m_Face, index, m_LoadFlags) != 0 || m_Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            image.m_Mapped = false;
            return image;
        }
        FT_GlyphSlot slot = m_Face->glyph;
        if (m_MadeItalic)
            FT_GlyphSlot_Oblique(slot);
        if (m_MadeBold)
            FT_GlyphSlot_Embolden(slot);
        // Read after the styles are applied, because emboldening also widens the advance.
        image.m_Advance = RoundPixels(slot->advance.x);
        if (FT_Render_Glyph(slot, m_Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
            image.m_Mapped = false;
            return image;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        image.m_Left = slot->bitmap_left;
        image.m_Top = slot->bitmap_top;
        image.m_Width = int32(bitmap.width);
        image.m_Height = int32(bitmap.rows);
        image.m_Coverage.assign(size_t(image.m_Width) * size_t(image.m_Height), 0);
        for (int32 y = 0; y < image.m_Height; ++y) {
            // The pitch is signed and may include padding, so rows are stepped by it; the copy in
            // m_Coverage is packed at exactly m_Width bytes a row. A blank glyph such as a space
            // has no pixels and the loops do nothing.
            const uint8* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            uint8* out = image.m_Coverage.data() + size_t(y) * size_t(image.m_Width);
            for (int32 x = 0; x < image.m_Width; ++x) {
                // Mono rows hold eight pixels a byte, the leftmost in the high bit: x = 10 reads
                // byte 1 with mask 0x20. Expanding to 0 or 255 lets the drawing code treat both
                // kinds alike.
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else
                    out[x] = row[x];
            }
        }
        return image;
    }

    // Reads what Create settled and touches neither the glyph cache nor the glyph slot, so callers
    // do not take the font's mutex for it.
    template <typename TChar> void FillMetrics(TTextMetric<TChar>& tm) const
    {
        tm = {};
        tm.tmAscent = m_Ascent;
        tm.tmDescent = m_Descent;
        tm.tmHeight = m_Ascent + m_Descent;
        // The part of the cell beyond the em: an ascent of 15, a descent of 4 and an em of 16 give
        // 3.
        tm.tmInternalLeading = tm.tmHeight - m_Em;
        tm.tmExternalLeading = 0;
        tm.tmAveCharWidth = m_AveWidth;
        tm.tmMaxCharWidth = m_MaxWidth;
        tm.tmWeight = m_Log.lfWeight == 0 ? FW_NORMAL : m_Log.lfWeight;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        // The A and W structures differ in the width of their character fields. Limiting before
        // the cast keeps a high code from wrapping: 0xFFFD becomes 0xFF in the byte version, not
        // 0xFD.
        const uint32 limit = sizeof(TChar) == 1 ? 0xFF : 0xFFFF;
        tm.tmFirstChar = TChar(std::min(m_FirstChar, limit));
        tm.tmLastChar = TChar(std::min(m_LastChar, limit));
        tm.tmDefaultChar = TChar(std::min<uint32>(std::max<uint32>(m_FirstChar, 0x1F), limit));
        tm.tmBreakChar = TChar(' ');
        tm.tmItalic = m_Log.lfItalic ? 1 : 0;
        tm.tmUnderlined = m_Log.lfUnderline ? 1 : 0;
        tm.tmStruckOut = m_Log.lfStrikeOut ? 1 : 0;
        tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(m_Face) ? 0 : TMPF_FIXED_PITCH));
        tm.tmCharSet = m_Log.lfCharSet;
    }

    // Guards m_Glyphs and the face's single glyph slot, which each load overwrites. It is taken
    // after the handle table's lock has been released, so the two are not held together.
    std::mutex m_Mutex;
    LOGFONTW m_Log{};
    SFaceChoice m_Choice;
    bool m_MadeBold = false;
    bool m_MadeItalic = false;
    bool m_Mono = false;
    int32 m_Ascent = 0;
    int32 m_Descent = 0;
    int32 m_Em = 0;
    int32 m_AveWidth = 0;
    int32 m_MaxWidth = 0;
    // Below the baseline (negative above), in pixels.
    int32 m_UnderlineOffset = 0;
    int32 m_UnderlineThickness = 1;
    int32 m_StrikeOffset = 0;
    int32 m_StrikeThickness = 1;
    uint32 m_FirstChar = 0;
    uint32 m_LastChar = 0;

private:
    // What FT_GlyphSlot_Embolden widens a glyph by.
    FT_Pos BoldStrength() const
    {
        // One 24th of the em at the current size, in 26.6: an em of 24 pixels becomes 1 pixel
        // wider.
        return FT_MulFix(m_Face->units_per_EM, m_Face->size->metrics.y_scale) / 24;
    }
    bool Fail(const std::string& reason)
    {
        OutputDebugString(("gdi: CreateFontIndirectW fails: " + reason + "\n").c_str());
        return false;
    }

    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    FT_Int32 m_LoadFlags = 0;
    std::map<uint32, SGlyphImage> m_Glyphs;
};

// A DIB's pixels and their shape. CreateDIBSection hands the address of m_Bits to its caller, so
// the vector must not be resized afterwards.
struct SBitmapObject
{
    int32 m_Width = 0;
    int32 m_Height = 0;
    bool m_TopDown = false;
    int32 m_BytesPerPixel = 3;
    int32 m_Stride = 0;
    std::vector<uint8> m_Bits;

    // Takes y counted from the top of the picture and does no range check, so callers clip first.
    // Bottom-up bitmaps store the last row first: with a height of 4, y = 0 is stored row 3.
    uint8* Pixel(int32 x, int32 y)
    {
        const int32 row = m_TopDown ? y : m_Height - 1 - y;
        return m_Bits.data() + size_t(row) * size_t(m_Stride) + size_t(x) * size_t(m_BytesPerPixel);
    }
};

// A DC refers to its objects by handle, not by pointer; the selection count in the table keeps
// those handles from being deleted while they are in use here.
struct SDCObject
{
    HFONT m_Font = 0;
    HBITMAP m_Bitmap = 0;
    INT m_BkMode = OPAQUE;
    COLORREF m_TextColour = 0;
    COLORREF m_BkColour = 0xFFFFFF;
};

enum class EKind : uint8
{
    DC,
    Font,
    Bitmap,
};

// One table slot. m_Kind says which of the three pointers is set; the other two stay null.
struct SEntry
{
    EKind m_Kind = EKind::DC;
    std::shared_ptr<CFontObject> m_Font;
    std::shared_ptr<SBitmapObject> m_Bitmap;
    std::shared_ptr<SDCObject> m_DC;
    // The DCs the object is selected into.
    uint32 m_Selections = 0;
};

// What a call on a DC works with, taken under the table's lock.
struct SDCView
{
    SDCObject m_State;
    std::shared_ptr<CFontObject> m_Font;
    std::shared_ptr<SBitmapObject> m_Bitmap;
};

// Maps handles to objects for the whole process. Fonts, bitmaps and DCs share one numbering, so a
// handle of the wrong kind is found but rejected by its kind. The public methods take the lock
// themselves and must not call one another, as the mutex is not recursive.
class CHandleTable
{
public:
    static CHandleTable& Get()
    {
        static CHandleTable table;
        return table;
    }

    uint32 Add(SEntry entry)
    {
        std::lock_guard lock(m_Mutex);
        // Handle values are not reused soon, so a stale one fails.
        do {
            // The counter may wrap round after 2^32 handles; 0 means no object and a number still
            // in use belongs to another, so both are passed over.
            ++m_Next;
        } while (m_Next == 0 || m_Entries.count(m_Next));
        m_Entries.emplace(m_Next, std::move(entry));
        return m_Next;
    }

    bool View(HDC dc, SDCView& view)
    {
        std::lock_guard lock(m_Mutex);
        SEntry* entry = Find(dc, EKind::DC);
        if (!entry)
            return false;
        // The state is copied, so a colour or mode set by another call after this point does not
        // affect the drawing already under way. A missing font or bitmap leaves its pointer null
        // and still succeeds; callers test for what they need.
        view.m_State = *entry->m_DC;
        if (SEntry* font = Find(view.m_State.m_Font, EKind::Font))
            view.m_Font = font->m_Font;
        if (SEntry* bitmap = Find(view.m_State.m_Bitmap, EKind::Bitmap))
            view.m_Bitmap = bitmap->m_Bitmap;
        return true;
    }

    // Runs the change on the DC's state under the lock; false for no DC.
    template <typename TChange> bool Change(HDC dc, TChange change)
    {
        std::lock_guard lock(m_Mutex);
        SEntry* entry = Find(dc, EKind::DC);
        if (!entry)
            return false;
        change(*entry->m_DC);
        return true;
    }

    bool IsDC(HDC dc)
    {
        std::lock_guard lock(m_Mutex);
        return Find(dc, EKind::DC) != nullptr;
    }

    std::shared_ptr<CFontObject> FindFont(HGDIOBJ handle)
    {
        std::lock_guard lock(m_Mutex);
        SEntry* entry = Find(handle, EKind::Font);
        return entry ? entry->m_Font : nullptr;
    }

    HGDIOBJ Select(HDC dc, HGDIOBJ object)
    {
        std::lock_guard lock(m_Mutex);
        SEntry* target = Find(dc, EKind::DC);
        auto found = m_Entries.find(object);
        if (!target || object == 0 || found == m_Entries.end() || found->second.m_Kind == EKind::DC)
            return 0;
        SEntry& entry = found->second;
        SDCObject& state = *target->m_DC;
        // The object's kind picks the slot, so selecting a font leaves the DC's bitmap alone and
        // the other way round.
        HGDIOBJ& slot = entry.m_Kind == EKind::Font ? state.m_Font : state.m_Bitmap;
        // Selecting the same object again changes no count. Without this early return, a bitmap
        // would be refused by the test below because of its own selection.
        if (slot == object)
            return object;
        // A bitmap is drawn into by one DC at a time, as in GDI.
        if (entry.m_Kind == EKind::Bitmap && entry.m_Selections > 0)
            return 0;
        const HGDIOBJ previous = slot;
        // The old object's count drops as the new one's rises, keeping m_Selections equal to the
        // number of DCs that hold the object. DeleteObject relies on that.
        if (SEntry* old = Find(previous, entry.m_Kind))
            old->m_Selections--;
        entry.m_Selections++;
        slot = object;
        return previous;
    }

    BOOL DeleteObject(HGDIOBJ object)
    {
        std::lock_guard lock(m_Mutex);
        auto found = m_Entries.find(object);
        if (found == m_Entries.end() || found->second.m_Kind == EKind::DC || found->second.m_Selections > 0)
            return FALSE;
        // Drops the table's reference. A call that took its own through View or FindFont finishes
        // with the object, and the last one out frees it.
        m_Entries.erase(found);
        return TRUE;
    }

    BOOL DeleteDC(HDC dc)
    {
        std::lock_guard lock(m_Mutex);
        SEntry* entry = Find(dc, EKind::DC);
        if (!entry)
            return FALSE;
        // Gives back the selections before the DC goes; otherwise its font and bitmap would count
        // as selected for good and could not be deleted.
        for (HGDIOBJ selected : {entry->m_DC->m_Font, entry->m_DC->m_Bitmap}) {
            auto found = m_Entries.find(selected);
            if (selected && found != m_Entries.end())
                found->second.m_Selections--;
        }
        m_Entries.erase(dc);
        return TRUE;
    }

private:
    // Expects the caller to hold the lock, and the pointer is good until the entry is erased. Null
    // stands for a zero, unknown or wrong-kind handle.
    SEntry* Find(uint32 handle, EKind kind)
    {
        if (handle == 0)
            return nullptr;
        auto found = m_Entries.find(handle);
        return found != m_Entries.end() && found->second.m_Kind == kind ? &found->second : nullptr;
    }

    std::mutex m_Mutex;
    std::map<uint32, SEntry> m_Entries;
    uint32 m_Next = 0;
};

// Decodes the text's codes (a surrogate pair is one code, a lone surrogate
// its own unit) and lays them out in lines with the font's advances.
void Layout(CFontObject& font, const WCHAR* text, size_t count, UINT format, STextLayout& out)
{
    // Starts from an empty layout, so an output object can be used again. The caller holds the
    // font's mutex, since advances come from Glyph.
    out = {};
    out.m_LineHeight = font.m_Ascent + font.m_Descent;
    out.m_Ascent = font.m_Ascent;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool prefix = (format & DT_NOPREFIX) == 0;
    int32 line = 0;
    int32 pen = 0;
    // Runs at each break and once more at the end, so there is at least one line, even for empty
    // text, and "a" followed by a newline makes two. Callers rely on that when they take the first
    // or the widest line. Empty lines get no underline or strike-out.
    auto endLine = [&]() {
        out.m_LineWidths.push_back(pen);
        if (pen <= 0)
            return;
        if (font.m_Log.lfUnderline)
            out.m_Runs.push_back({line, 0, pen, font.m_UnderlineOffset, font.m_UnderlineThickness});
        if (font.m_Log.lfStrikeOut)
            out.m_Runs.push_back({line, 0, pen, font.m_StrikeOffset, font.m_StrikeThickness});
    };
    bool underlineNext = false;
    for (size_t i = 0; i < count; ++i) {
        uint32 code = text[i];
        if (!singleLine && (code == '\n' || code == '\r')) {
            // A CR LF pair is one break; a lone CR or LF is one as well.
            if (code == '\r' && i + 1 < count && text[i + 1] == '\n')
                ++i;
            endLine();
            ++line;
            pen = 0;
            continue;
        }
        // Ampersand is a mark, not a character: "&File" draws File with the F underlined, "&&"
        // draws one ampersand, and a single one at the very end is dropped.
        if (prefix && code == '&') {
            if (i + 1 >= count)
                break;
            if (text[i + 1] != '&') {
                underlineNext = true;
                continue;
            }
            ++i;
        }
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (uint32(text[i + 1]) - 0xDC00);
            ++i;
        }
        const int32 advance = font.Glyph(code).m_Advance;
        out.m_Glyphs.push_back({code, pen, line});
        // Skipped when the font is underlined anyway, because endLine then adds a run across the
        // whole line.
        if (underlineNext && !font.m_Log.lfUnderline)
            out.m_Runs.push_back({line, pen, advance, font.m_UnderlineOffset, font.m_UnderlineThickness});
        underlineNext = false;
        pen += advance;
    }
    endLine();
}

// Turns the API's count into a length. -1 means NUL-terminated and needs a text, other negative
// counts fail, and a null text is accepted with a count of 0.
bool TextCount(const WCHAR* text, INT count, size_t& out)
{
    if (count == -1) {
        if (!text)
            return false;
        out = WideLength(text);
        return true;
    }
    if (count < 0 || (count > 0 && !text))
        return false;
    out = size_t(count);
    return true;
}

// dst = dst x (1 - coverage) + colour x coverage per channel, in integers.
void Blend(uint8* pixel, COLORREF colour, uint32 coverage)
{
    // A COLORREF keeps red in its low byte, while the bitmap stores blue first, so the channels
    // are listed in reverse.
    const uint32 channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    for (int32 c = 0; c < 3; ++c) {
        // Adding 127 rounds the division: white under black at coverage 128 gives (255 x 127 +
        // 127) / 255 = 127. At coverage 255 the result is exactly the colour. The fourth byte of a
        // 32-bit pixel is left as it was.
        const uint32 value = (uint32(pixel[c]) * (255 - coverage) + channels[c] * coverage + 127) / 255;
        pixel[c] = uint8(std::min<uint32>(value, 255));
    }
}

// Right and bottom are exclusive. Whoever builds one has to keep it inside the bitmap, since Pixel
// does not check.
struct SClip
{
    int32 m_Left = 0;
    int32 m_Top = 0;
    int32 m_Right = 0;
    int32 m_Bottom = 0;
};

void FillRect(SBitmapObject& bitmap, const SClip& clip, int64 left, int64 top, int64 right, int64 bottom,
              COLORREF colour, uint32 coverage)
{
    const int32 x0 = int32(std::max<int64>(left, clip.m_Left));
    const int32 y0 = int32(std::max<int64>(top, clip.m_Top));
    const int32 x1 = int32(std::min<int64>(right, clip.m_Right));
    const int32 y1 = int32(std::min<int64>(bottom, clip.m_Bottom));
    // Where the rectangle misses the clip, the end is not past the start and the loops do not run.
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = x0; x < x1; ++x)
            Blend(bitmap.Pixel(x, y), colour, coverage);
}

} // namespace

bool GetGlyphImage(HDC dc, uint32 code, SGlyphImage& out)
{
    SDCView view;
    if (!CHandleTable::Get().View(dc, view) || !view.m_Font)
        return false;
    std::lock_guard lock(view.m_Font->m_Mutex);
    // Copied while the lock is held, so the caller owns its image and needs neither the lock nor
    // the font afterwards.
    out = view.m_Font->Glyph(code);
    return true;
}

bool LayoutText(HDC dc, const WCHAR* text, INT count, UINT format, STextLayout& out)
{
    SDCView view;
    size_t length = 0;
    if (!CHandleTable::Get().View(dc, view) || !view.m_Font || !TextCount(text, count, length))
        return false;
    std::lock_guard lock(view.m_Font->m_Mutex);
    Layout(*view.m_Font, text, length, format, out);
    return true;
}

bool GetFontFace(HGDIOBJ font, SFaceChoice& face, bool& madeBold, bool& madeItalic)
{
    std::shared_ptr<CFontObject> object = CHandleTable::Get().FindFont(font);
    if (!object)
        return false;
    // Read without the font's mutex: the choice and both flags are fixed once the font has a
    // handle.
    face = object->m_Choice;
    madeBold = object->m_MadeBold;
    madeItalic = object->m_MadeItalic;
    return true;
}

} // namespace Platform::Gdi

using namespace Platform::Gdi;

HDC CreateCompatibleDC(HDC dc)
{
    // The given DC is merely checked; nothing is taken from it.
    if (dc != 0 && !CHandleTable::Get().IsDC(dc))
        return 0;
    SEntry entry;
    entry.m_Kind = EKind::DC;
    entry.m_DC = std::make_shared<SDCObject>();
    return CHandleTable::Get().Add(std::move(entry));
}

BOOL DeleteDC(HDC dc)
{
    return CHandleTable::Get().DeleteDC(dc);
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont)
        return 0;
    // Loading happens outside the table's lock, so a slow font file does not hold up other calls.
    // On failure the object is dropped with whatever it had opened, and no handle is made.
    auto font = std::make_shared<CFontObject>();
    if (!font->Create(*logFont))
        return 0;
    SEntry entry;
    entry.m_Kind = EKind::Font;
    entry.m_Font = std::move(font);
    return CHandleTable::Get().Add(std::move(entry));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    return CHandleTable::Get().Select(dc, object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    return CHandleTable::Get().DeleteObject(object);
}

INT AddFontResourceExA(const char* path, DWORD flags, void* reserved)
{
    // Every face added here is private to the process, FR_PRIVATE or not:
    // the layer has no other.
    (void)flags;
    if (reserved)
        return 0;
    return AddPrivateFontFile(path);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    SDCView view;
    if (!metrics || !CHandleTable::Get().View(dc, view) || !view.m_Font)
        return FALSE;
    view.m_Font->FillMetrics(*metrics);
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    SDCView view;
    if (!metrics || !CHandleTable::Get().View(dc, view) || !view.m_Font)
        return FALSE;
    view.m_Font->FillMetrics(*metrics);
    return TRUE;
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths)
{
    SDCView view;
    if (!widths || last < first || !CHandleTable::Get().View(dc, view) || !view.m_Font)
        return FALSE;
    CFontObject& font = *view.m_Font;
    std::lock_guard lock(font.m_Mutex);
    // Collected aside first, so an unmapped code in the middle of the range fails the call with
    // the caller's array untouched.
    std::vector<ABC> result;
    for (UINT code = first;; ++code) {
        const SGlyphImage& glyph = font.Glyph(code);
        if (!glyph.m_Mapped)
            return FALSE;
        // The three parts add up to the advance: left 1, width 7 and advance 9 leave 1 on the
        // right. A glyph that reaches past its advance gets a negative last part.
        result.push_back({glyph.m_Left, UINT(glyph.m_Width), glyph.m_Advance - glyph.m_Left - glyph.m_Width});
        if (code == last)
            break;
    }
    std::copy(result.begin(), result.end(), widths);
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths)
{
    SDCView view;
    if (!widths || last < first || !CHandleTable::Get().View(dc, view) || !view.m_Font)
        return FALSE;
    CFontObject& font = *view.m_Font;
    std::lock_guard lock(font.m_Mutex);
    // The end is tested after the work and by equality, because with last at the highest UINT a
    // "code <= last" condition would hold for ever.
    for (UINT code = first;; ++code) {
        widths[code - first] = font.Glyph(code).m_Advance;
        if (code == last)
            break;
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, INT count, SIZE* size)
{
    STextLayout layout;
    if (!size || count < 0 || !LayoutText(dc, text, count, DT_SINGLELINE | DT_NOPREFIX, layout))
        return FALSE;
    // With these flags breaks and ampersands are ordinary characters, so there is exactly one line
    // and front() is the whole text. Unlike DrawTextW, this call refuses a count of -1.
    size->cx = layout.m_LineWidths.front();
    size->cy = layout.m_LineHeight;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset)
{
    // Cleared before any check, so each failure leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if ((dc != 0 && !CHandleTable::Get().IsDC(dc)) || !info || usage != DIB_RGB_COLORS || section || offset)
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32))
        return 0;
    // Negative heights mean top-down rows. Widening first keeps abs defined for the lowest LONG.
    const int64 height = std::abs(int64(header.biHeight));
    if (header.biWidth <= 0 || header.biWidth > kMaxBitmapSide || height == 0 || height > kMaxBitmapSide)
        return 0;
    auto bitmap = std::make_shared<SBitmapObject>();
    bitmap->m_Width = header.biWidth;
    bitmap->m_Height = int32(height);
    bitmap->m_TopDown = header.biHeight < 0;
    bitmap->m_BytesPerPixel = header.biBitCount / 8;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of (15 + 3) &
    // ~3 = 16.
    bitmap->m_Stride = (bitmap->m_Width * bitmap->m_BytesPerPixel + 3) & ~3;
    bitmap->m_Bits.assign(size_t(bitmap->m_Stride) * size_t(bitmap->m_Height), 0);
    // Taken before the shared pointer is moved away. The move hands over ownership and leaves the
    // pixels where they are, so the address holds until the bitmap is freed.
    void* memory = bitmap->m_Bits.data();
    SEntry entry;
    entry.m_Kind = EKind::Bitmap;
    entry.m_Bitmap = std::move(bitmap);
    const HBITMAP handle = CHandleTable::Get().Add(std::move(entry));
    if (bits)
        *bits = memory;
    return handle;
}

namespace
{

// Sets a DC setting and answers the one before; failed for no DC.
template <typename TValue> TValue ExchangeSetting(HDC dc, TValue SDCObject::*setting, TValue value, TValue failed)
{
    // Change does not run the lambda for a handle that is no DC, so the failure value then stands.
    TValue previous = failed;
    CHandleTable::Get().Change(dc, [&](SDCObject& state) { previous = std::exchange(state.*setting, value); });
    return previous;
}

} // namespace

INT SetBkMode(HDC dc, INT mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return ExchangeSetting(dc, &SDCObject::m_BkMode, mode, 0);
}

// CLR_INVALID (0xFFFFFFFF) for a handle that is no DC.
COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    // Keeping 24 bits means that no stored colour can equal the failure value.
    return ExchangeSetting(dc, &SDCObject::m_TextColour, colour & 0xFFFFFF, COLORREF(0xFFFFFFFF));
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return ExchangeSetting(dc, &SDCObject::m_BkColour, colour & 0xFFFFFF, COLORREF(0xFFFFFFFF));
}

INT DrawTextW(HDC dc, const WCHAR* text, INT count, RECT* rect, UINT format)
{
    SDCView view;
    size_t length = 0;
    if (!rect || !CHandleTable::Get().View(dc, view) || !view.m_Font || !TextCount(text, count, length))
        return 0;
    CFontObject& font = *view.m_Font;
    // Held to the end, since glyph images are read from the font's cache while drawing.
    std::lock_guard lock(font.m_Mutex);
    STextLayout layout;
    Layout(font, text, length, format, layout);
    const int32 lines = int32(layout.m_LineWidths.size());
    const int32 height = lines * layout.m_LineHeight;
    // Measures without drawing: right and bottom are moved to fit the widest line and all lines,
    // while left and top stay.
    if (format & DT_CALCRECT) {
        const int32 width = *std::max_element(layout.m_LineWidths.begin(), layout.m_LineWidths.end());
        rect->right = LONG(std::clamp<int64>(int64(rect->left) + width, INT_MIN, INT_MAX));
        rect->bottom = LONG(std::clamp<int64>(int64(rect->top) + height, INT_MIN, INT_MAX));
        return height;
    }
    if (!view.m_Bitmap)
        return height;
    SBitmapObject& bitmap = *view.m_Bitmap;
    SClip clip{0, 0, bitmap.m_Width, bitmap.m_Height};
    if (!(format & DT_NOCLIP)) {
        clip.m_Left = int32(std::clamp<int64>(rect->left, 0, bitmap.m_Width));
        clip.m_Top = int32(std::clamp<int64>(rect->top, 0, bitmap.m_Height));
        // Clamped to at least the left edge, so an inverted rectangle gives an empty clip.
        // DT_NOCLIP ignores the rectangle, yet the bitmap's own bounds still apply.
        clip.m_Right = int32(std::clamp<int64>(rect->right, clip.m_Left, bitmap.m_Width));
        clip.m_Bottom = int32(std::clamp<int64>(rect->bottom, clip.m_Top, bitmap.m_Height));
    }
    const int64 left = rect->left;
    const int64 top = rect->top;
    // All backgrounds are filled before the first glyph, so that a line's background does not
    // paint over parts of a glyph reaching in from the line above.
    if (view.m_State.m_BkMode == OPAQUE) {
        for (int32 line = 0; line < lines; ++line) {
            const int64 lineTop = top + int64(line) * layout.m_LineHeight;
            FillRect(bitmap, clip, left, lineTop, left + layout.m_LineWidths[size_t(line)],
                     lineTop + layout.m_LineHeight, view.m_State.m_BkColour, 255);
        }
    }
    const COLORREF colour = view.m_State.m_TextColour;
    for (const SGlyphPlace& place : layout.m_Glyphs) {
        const SGlyphImage& glyph = font.Glyph(place.m_Code);
        const int64 x0 = left + place.m_X + glyph.m_Left;
        const int64 y0 = top + int64(place.m_Line) * layout.m_LineHeight + layout.m_Ascent - glyph.m_Top;
        for (int32 y = 0; y < glyph.m_Height; ++y) {
            const int64 py = y0 + y;
            if (py < clip.m_Top || py >= clip.m_Bottom)
                continue;
            for (int32 x = 0; x < glyph.m_Width; ++x) {
                const int64 px = x0 + x;
                const uint8 coverage = glyph.m_Coverage[size_t(y) * size_t(glyph.m_Width) + size_t(x)];
                if (coverage && px >= clip.m_Left && px < clip.m_Right)
                    Blend(bitmap.Pixel(int32(px), int32(py)), colour, coverage);
            }
        }
    }
    // Underlines and strike-outs come last, at full coverage in the text colour, and so lie over
    // the glyphs.
    for (const STextLayout::SLineRun& run : layout.m_Runs) {
        const int64 y = top + int64(run.m_Line) * layout.m_LineHeight + layout.m_Ascent + run.m_Offset;
        FillRect(bitmap, clip, left + run.m_X, y, left + run.m_X + run.m_Width, y + run.m_Thickness, colour, 255);
    }
    return height;
}
