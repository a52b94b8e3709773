/*
 * Builds the objects the GDI tests work on and the numbers they compare with. A test fills a
 * LOGFONTW with MakeLogFont and hands it to SFontDC, which owns a DC, a font and, on request, a
 * bitmap, and answers metrics and the chosen face. FreeTypeNumbers opens the face file at
 * GameFontPath with a FreeType library of its own, so its results do not depend on the code under
 * test. Only the path itself comes from there, through ResolveFace.
 */
#pragma once
// Fonts, DCs and DIB sections of the GDI tests, and FreeType's own numbers
// for the installed face, worked out without the stand-in.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace QuorTest
{

// Fields not set here stay 0, among them lfWidth, which leaves the face at its natural width.
inline LOGFONTW MakeLogFont(const char* face, LONG height, LONG weight = FW_NORMAL,
                            BYTE quality = ANTIALIASED_QUALITY, BYTE italic = 0, BYTE underline = 0)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = quality;
    // Copies at most LF_FACESIZE - 1 characters, so the zeroed last element always ends the name.
    // The uint8 cast keeps bytes above 127 from turning negative: 0xE4 becomes 0x00E4, not 0xFFE4.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = WCHAR(uint8(face[i]));
    return font;
}

// A memory DC with a font selected; everything goes with the object.
struct SFontDC
{
    // A font that could not be made leaves m_Font at 0 and the DC without a font; tests that
    // depend on it check the handle first.
    explicit SFontDC(const LOGFONTW& logFont)
    {
        m_DC = CreateCompatibleDC(0);
        m_Font = CreateFontIndirectW(&logFont);
        if (m_DC && m_Font)
            SelectObject(m_DC, m_Font);
    }
    ~SFontDC()
    {
        // The DC goes first: DeleteObject refuses a font that is still selected.
        DeleteDC(m_DC);
        DeleteObject(m_Font);
        if (m_Bitmap)
            DeleteObject(m_Bitmap);
    }
    // A copy would delete the same handles a second time.
    SFontDC(const SFontDC&) = delete;
    SFontDC& operator=(const SFontDC&) = delete;

    TEXTMETRICW Metrics() const
    {
        TEXTMETRICW tm{};
        EXPECT_TRUE(GetTextMetricsW(m_DC, &tm));
        return tm;
    }
    INT Advance(UINT code) const
    {
        INT width = -1;
        EXPECT_TRUE(GetCharWidth32A(m_DC, code, code, &width));
        return width;
    }
    // Only the file name, as the font folder differs between machines. Empty when the handle has
    // no face.
    std::string File() const
    {
        Platform::Gdi::SFaceChoice face;
        bool bold = false, italic = false;
        if (!Platform::Gdi::GetFontFace(m_Font, face, bold, italic))
            return {};
        return std::filesystem::path(face.m_Path).filename().string();
    }
    std::string Family() const
    {
        Platform::Gdi::SFaceChoice face;
        bool bold = false, italic = false;
        return Platform::Gdi::GetFontFace(m_Font, face, bold, italic) ? face.m_Family : std::string();
    }
    // Selects a new DIB section (negative height: top-down) and answers its
    // bits.
    uint8* Bitmap(LONG width, LONG height, WORD bits = 24)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = bits;
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        // The pixel memory belongs to the bitmap, so the returned pointer is valid only while this
        // object lives.
        m_Bitmap = CreateDIBSection(m_DC, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        EXPECT_NE(m_Bitmap, 0u);
        SelectObject(m_DC, m_Bitmap);
        return static_cast<uint8*>(memory);
    }

    HDC m_DC = 0;
    HFONT m_Font = 0;
    HBITMAP m_Bitmap = 0;
};

// FreeType's metrics of a face file at an em of emPixels (26.6 exact), with
// the rounding FreeType's size metrics have.
struct SFreeTypeNumbers
{
    int32 m_Ascent = 0;
    // Distance below the baseline as a positive number, so that ascent plus descent is the line
    // height.
    int32 m_Descent = 0;
    int32 m_MaxAdvance = 0;
    int32 m_UnitsPerEm = 0;
    // usWinAscent + usWinDescent in font units, not pixels; 0 without an OS/2 table.
    int32 m_WinCell = 0;
};

// If the file can not be opened, the test fails and the numbers stay 0.
inline SFreeTypeNumbers FreeTypeNumbers(const std::string& path, FT_F26Dot6 em)
{
    SFreeTypeNumbers numbers;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    if (!face)
        return numbers;
    // At 72 dpi a point is a pixel, so em counts pixels in 26.6.
    EXPECT_EQ(FT_Set_Char_Size(face, em, em, 72, 72), 0);
    const FT_Size_Metrics& m = face->size->metrics;
    // Ascent and descent round away from the baseline, the advance to the nearest pixel. In 26.6,
    // an ascender of 1188 (18.56) gives 19, a descender of -302 (-4.72) gives 5, and an advance of
    // 2390 (37.34) gives 37.
    numbers.m_Ascent = int32((m.ascender + 63) / 64);
    numbers.m_Descent = int32(-(m.descender >> 6));
    numbers.m_MaxAdvance = int32((m.max_advance + 32) >> 6);
    numbers.m_UnitsPerEm = face->units_per_EM;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    numbers.m_WinCell = os2 ? os2->usWinAscent + os2->usWinDescent : 0;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return numbers;
}

// The installed game font file, as fontconfig names it to the stand-in.
inline std::string GameFontPath(LONG weight = FW_NORMAL)
{
    Platform::Gdi::SFaceChoice face;
    // EXPECT rather than ASSERT, which can not be used in a function that returns a value.
    EXPECT_TRUE(Platform::Gdi::ResolveFace("DejaVu Sans", weight >= FW_BOLD, false, face));
    return face.m_Path;
}

} // namespace QuorTest
