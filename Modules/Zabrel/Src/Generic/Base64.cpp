#include "Modules/Zabrel/Src/Generic/Base64.h"

#include <string>

namespace Ov {
namespace Zabrel {

namespace {

int32 valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

bool decodeBase64(const char* text, uint32 length, uint8* output, uint32& size)
{
    if (text == nullptr && length > 0)
        return false;
    uint32 written = 0;
    uint32 group[4] = {};
    uint32 inGroup = 0;
    uint32 dataInGroup = 0;
    uint32 padding = 0;
    for (uint32 i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '=') {
            if (++padding > 3)
                return false;
        } else {
            const int32 value = valueOf(c);
            if (value < 0)
                continue;
            if (padding > 0)
                return false;
            group[inGroup] = uint32(value);
            ++dataInGroup;
        }
        if (++inGroup < 4)
            continue;
        if (dataInGroup < 2)
            return false;
        const uint32 bytes = dataInGroup - 1;
        if (output == nullptr || size - written < bytes)
            return false;
        const uint32 bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
        for (uint32 b = 0; b < bytes; ++b)
            output[written++] = uint8(bits >> (16 - 8 * b));
        inGroup = 0;
        dataInGroup = 0;
        group[0] = group[1] = group[2] = group[3] = 0;
    }
    if (inGroup != 0)
        return false;
    size = written;
    return true;
}

Pivra::PivraString encodeBase64(const uint8* bytes, uint32 count)
{
    static const char s_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (uint32 i = 0; i < count; i += 3) {
        const uint32 left = count - i;
        const uint32 group = uint32(bytes[i]) << 16 | (left > 1 ? uint32(bytes[i + 1]) << 8 : 0) |
                             (left > 2 ? uint32(bytes[i + 2]) : 0);
        text += s_alphabet[(group >> 18) & 63];
        text += s_alphabet[(group >> 12) & 63];
        text += left > 1 ? s_alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? s_alphabet[group & 63] : '=';
    }
    return Pivra::PivraString(text.c_str());
}

} // namespace Zabrel
} // namespace Ov
