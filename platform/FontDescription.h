#pragma once
// The font description the GUI hands to its renderer, in the Win32 layout the
// GUI's font code is written against: creation values and a face name of at
// most 31 UTF-16 units, NUL-terminated.

#include "platform/PlatformTypes.h"

constexpr int32 LF_FACESIZE = 32;

struct LOGFONTW
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
