#pragma once
// The GDI calls the engine's fonts use, on FreeType and fontconfig, CPU only.
// Text is measured and rasterised from the installed font files so that every
// machine with the same font package gets the same glyphs: the game's own
// family is DejaVu Sans, and the Windows names the GUI's font definitions use
// map to it (see Gdi.cpp for the table).
//
// Handles are 32-bit values in one process-wide table; 0 is none, and a
// deleted or unknown handle fails the call. The calls may run on several
// threads at once on different DCs (a font shared between DCs serialises its
// own glyph work).

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"
#include "platform/Results.h"

using HGDIOBJ = uint32;
using HDC = uint32;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using COLORREF = DWORD;
using INT = int32;

constexpr COLORREF RGB(uint32 r, uint32 g, uint32 b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

constexpr int32 LF_FACESIZE = 32;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// tmPitchAndFamily bits; TMPF_FIXED_PITCH set means a variable-pitch face,
// as GDI has it.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

constexpr DWORD FR_PRIVATE = 0x10;

constexpr int32 TRANSPARENT = 1;
constexpr int32 OPAQUE = 2;

constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;

struct LOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

template <typename TChar> struct TTextMetric
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    TChar tmFirstChar;
    TChar tmLastChar;
    TChar tmDefaultChar;
    TChar tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRICA = TTextMetric<BYTE>;
using TEXTMETRICW = TTextMetric<WCHAR>;

struct ABC
{
    INT abcA;
    UINT abcB;
    INT abcC;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A memory DC; the argument is null or a DC (whose settings are not copied:
// a new DC has no font, no bitmap, TRANSPARENT off, black text on white).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// A logical font; 0 when the face can not be resolved or loaded (logged).
HFONT CreateFontIndirectW(const LOGFONTW* logFont);
// Selects a font or a DIB section and answers the one of the same kind that
// was selected before (0 when none was); 0 on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for an object still selected into a DC, as GDI.
BOOL DeleteObject(HGDIOBJ object);

// Adds the faces of a font file for this process; answers how many, 0 for
// an unreadable or damaged file (which changes nothing). Added faces stay
// until the process ends.
INT AddFontResourceExA(const char* path, DWORD flags, void* reserved);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// FALSE when any code of the range is not in the face.
BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
// Advances; unmapped codes get the missing glyph's advance.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);
// cx = the sum of the advances (no kerning), cy = tmHeight.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, INT count, SIZE* size);

// A DIB section of 24 or 32 bits, BI_RGB, at most 4096 x 4096; the zeroed
// bits belong to the bitmap.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);

INT SetBkMode(HDC dc, INT mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);

// Left and top aligned text into the selected DIB section; the first pen at
// the rectangle's left, the baseline at top + tmAscent. count -1 takes a
// NUL-terminated text. Answers the text's height, 0 on failure.
INT DrawTextW(HDC dc, const WCHAR* text, INT count, RECT* rect, UINT format);
