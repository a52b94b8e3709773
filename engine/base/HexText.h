#pragma once
// Wide texts as four upper-case hexadecimal digits per character, so that
// paths and names survive the ';'-separated parameters of GUI events.

#include "engine/base/ZQString.h"

// The value of one hexadecimal digit (either case), -1 for any other character.
int32 HexDigitValue(WCHAR c);
// Appends each character of text to out as "%04X".
void WideToHex(const CZQStringW& text, CZQStringW& out);
// Clears out, then reads one character per group of four hexadecimal digits
// (either case). A length that is not a multiple of four, or any group that
// is not four hexadecimal digits, leaves out empty.
void HexToWide(const CZQStringW& text, CZQStringW& out);
