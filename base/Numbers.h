#pragma once
// Number texts of the base library: integers in any base up to 36, the
// fixed-point text of doubles (cut, not rounded), parsers, byte counts, a
// memory dump to the debug output and byte-order swapping by layout.
#include "platform/PlatformTypes.h"

namespace Pivra {

char* UnsignedToText(uint8 value, char* buffer, uint32 size, uint32 base);
char* UnsignedToText(uint32 value, char* buffer, uint32 size, uint32 base);
char* UnsignedToText(uint64 value, char* buffer, uint32 size, uint32 base);
char* SignedToText(int32 value, char* buffer, uint32 size, uint32 base);
char* SignedToText(int64 value, char* buffer, uint32 size, uint32 base);
char16_t* UnsignedToText(uint32 value, char16_t* buffer, uint32 size, uint32 base);
char16_t* UnsignedToText(uint64 value, char16_t* buffer, uint32 size, uint32 base);
char16_t* SignedToText(int32 value, char16_t* buffer, uint32 size, uint32 base);
char16_t* SignedToText(int64 value, char16_t* buffer, uint32 size, uint32 base);

void DoubleToText(double value, char* buffer, uint32 size, int32 precision);
void DoubleToText(double value, char16_t* buffer, uint32 size, int32 precision);

const char* ParseSigned(const char* text, int32& out);
const char* ParseUnsigned16(const char* text, uint16& out);
const char* ParseUnsigned(const char* text, uint32& out);
const char* ParseHex(const char* text, uint32& out);
const char* ParseNumber(const char* text, uint32& out);

char* FormatByteCount(char* buffer, uint32 size, uint64 value, const char* suffix, uint32 width);
void DumpMemory(uint32 channelMask, const void* address, uint32 length);

// One layout entry: count and kind (0 group, 1 skip, 2/4/8 swap); count 0 ends a list.
struct SwapLayoutEntry {
    uint32 m_Count;
    uint32 m_Kind;
};
void SwapByLayout(void* data, const SwapLayoutEntry* layout);

} // namespace Pivra
