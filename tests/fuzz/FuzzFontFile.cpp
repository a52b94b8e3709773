// libFuzzer target: arbitrary bytes as a font file of the game (the text
// engine's "FontFilename"), added as the game adds it, then measured and drawn
// in the game's family as the GUI's fonts are. A font that loads must answer
// metrics that fit together.
//
// Every input is written to the same path: an accepted file stays registered
// for the process (as in the game), and it is the family's first choice from
// then on, so later inputs reach the font loader through that path too.

#include "FuzzSupport.h"

#include "gui/text/GameFontFile.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

LOGFONTW MakeFont(LONG height, LONG weight, BYTE italic, BYTE quality)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = quality;
    const char* face = "DejaVu Sans";
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = WCHAR(uint8(face[i]));
    return font;
}

void MeasureAndDraw(const LOGFONTW& logFont)
{
    const HFONT font = CreateFontIndirectW(&logFont);
    if (font == 0)
        return;
    const HDC dc = CreateCompatibleDC(0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == 0 || bitmap == 0)
        std::abort();
    SelectObject(dc, font);
    SelectObject(dc, bitmap);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics) != 0;
    if (measured && (metrics.tmHeight != metrics.tmAscent + metrics.tmDescent || metrics.tmMaxCharWidth < 0))
        std::abort();
    ABC widths[96]{};
    GetCharABCWidthsW(dc, 32, 127, widths);
    INT advances[224]{};
    GetCharWidth32A(dc, 32, 255, advances);
    static const WCHAR kText[] = {'Q', 'u', 'o', 'r', ' ', 0xE4, 0xDF, 0x20AC, 'W', 0};
    SIZE extent{};
    if (GetTextExtentPoint32W(dc, kText, 9, &extent) && measured && extent.cy != metrics.tmHeight)
        std::abort();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT rect{0, 0, 64, 32};
    DrawTextW(dc, kText, -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, kText, -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(font);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("game.ttf", data, size);
    AddGameFontFile(path.c_str());
    // The GUI's fonts: a regular text size, a made bold and slant, a cell
    // height and an unsmoothed one.
    MeasureAndDraw(MakeFont(-20, FW_NORMAL, 0, ANTIALIASED_QUALITY));
    MeasureAndDraw(MakeFont(-11, FW_BOLD, 1, ANTIALIASED_QUALITY));
    MeasureAndDraw(MakeFont(16, FW_NORMAL, 0, NONANTIALIASED_QUALITY));
    return 0;
}
