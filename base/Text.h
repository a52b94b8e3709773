#pragma once
// Small routines on NUL-terminated texts and character ranges: Latin-1 class
// and case tables, comparisons, searches, bounded copies, wildcard matching,
// fill scans, byte swaps and bit counts.
#include "platform/PlatformTypes.h"

#include <cstddef>

namespace Pivra {

namespace CharClasses {
enum : uint8 {
    Binary = 0x01,
    Decimal = 0x02,
    Hexadecimal = 0x04,
    Letter = 0x08,
    Space = 0x10,
    Lower = 0x20,
    Upper = 0x40,
    Printable = 0x80,
};
}

uint8 GetCharClass(char c);
bool HasCharClass(char c, uint8 mask);
bool IsDecimalDigit(char c);
bool IsHexDigit(char c);
bool IsPrintable(char c);
char ToLowerChar(char c);
char ToUpperChar(char c);
// 0-15, or 16 for a character that is no hexadecimal digit.
uint32 HexDigitValue(char c);

// -1, 0 or 1; narrow characters compare as signed bytes.
int32 CompareText(const char* left, const char* right);
int32 CompareText(const char* left, const char* right, uint32 count);
int32 CompareTextNoCase(const char* left, const char* right);
int32 CompareTextNoCase(const char* left, const char* right, uint32 count);
// '/' counts as '\'; ignoreCase folds A-Z only.
int32 ComparePath(const char* left, const char* right, bool ignoreCase);
int32 ComparePath(const char* left, const char* right, uint32 count, bool ignoreCase);

// The first occurrence of c; searching for 0 finds the terminator.
const char* FindChar(const char* text, char c);
// The last occurrence of c, not examining the first character.
const char* FindLastChar(const char* text, char c);
const char* FindByte(const char* begin, const char* end, char c);
const char* FindLastByte(const char* begin, const char* end, char c);

// Copies at most count characters and at most size - 1, always terminating;
// answers the number copied (size - 1 when it was cut). Size 0 writes nothing.
uint32 CopyText(char* destination, const char* source, uint32 count, uint32 size);
uint32 CopyText(char* destination, const char* source, uint32 size);
uint32 AppendText(char* destination, const char* source, uint32 count, uint32 size);
uint32 AppendText(char* destination, const char* source, uint32 size);
uint32 CopyTextUpper(char* destination, const char* source);
void ReplaceChar(char* text, char from, char to);

// Wide texts: code units compare as unsigned 16-bit values.
int32 CompareText(const char16_t* left, const char16_t* right);
int32 CompareText(const char16_t* left, const char16_t* right, uint32 count);
// A range of count units against a text: the first difference, or -1 when the text goes on.
int32 CompareRangeWithText(const char16_t* range, uint32 count, const char16_t* text);
const char16_t* FindUnit(const char16_t* begin, const char16_t* end, char16_t unit);
// Plain copies including the terminator; each answers the text's length.
uint32 CopyWholeText(char* destination, const char* source);
uint32 CopyWholeText(char16_t* destination, const char16_t* source);
// Upper case through the Unicode mapping; in place when destination is source.
uint32 CopyTextUpper(char16_t* destination, const char16_t* source);
uint32 TextLength(const char16_t* text);

// '?' one character, '*' any run; case-sensitive; the whole text must match.
bool WildcardMatch(const char* pattern, const char* text);

// The first (last) byte of the range that differs from fill; null when none.
const uint8* FindFirstNotFill(const uint8* begin, size_t length, uint8 fill);
const uint8* FindLastNotFill(const uint8* begin, size_t length, uint8 fill);

uint16 SwapBytes16(uint16* value);
uint32 SwapBytes32(uint32* value);
uint64 SwapBytes64(uint64* value);
uint32 CountBits(uint32 value);
// Floor of the base-2 logarithm; 0 for 0 and 1.
uint32 FloorLog2(uint32 value);

} // namespace Pivra
