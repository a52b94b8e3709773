#include "Modules/Zabrel/Src/Generic/ValueText.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "platform/TextFormat.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/Configuration";

template <typename T, typename Getter>
T valueOf(const Any& value, Getter getter)
{
    T out{};
    (value.*getter)(out);
    return out;
}

// The printf forms of floating values: the base formatter drops trailing zeros.
Pivra::PivraWideString printfNumber(const char* format, double value)
{
    char text[512];
    Platform::FormatNarrow(text, sizeof text, format, value);
    return toWide(text);
}

template <typename Char>
uint8 parseByte(const Char* text, const Char** end)
{
    uint8 value = 0;
    const Char* p = text;
    while (p && *p >= Char('0') && *p <= Char('9')) {
        value = uint8(value * 10 + uint8(*p - Char('0')));
        ++p;
    }
    if (end)
        *end = p;
    return value;
}

} // namespace

bool AnyToWString(const Any& value, Pivra::PivraWideString& out)
{
    const uint32 type = value.getType();
    switch (type) {
    case Any::TYPE_BOOL:
        out = valueOf<bool>(value, &Any::getBool) ? u"true" : u"false";
        return true;
    case Any::TYPE_INT8: out = formatWideString(u"%d", int32(valueOf<int8>(value, &Any::getInt8))); return true;
    case Any::TYPE_UINT8: out = formatWideString(u"%u", uint32(valueOf<uint8>(value, &Any::getUInt8))); return true;
    case Any::TYPE_INT16: out = formatWideString(u"%d", int32(valueOf<int16>(value, &Any::getInt16))); return true;
    case Any::TYPE_UINT16:
        out = formatWideString(u"%u", uint32(valueOf<uint16>(value, &Any::getUInt16)));
        return true;
    case Any::TYPE_INT32: out = formatWideString(u"%d", valueOf<int32>(value, &Any::getInt32)); return true;
    case Any::TYPE_UINT32: out = formatWideString(u"%u", valueOf<uint32>(value, &Any::getUInt32)); return true;
    case Any::TYPE_INT64:
        out = formatWideString(u"%lld", static_cast<long long>(valueOf<int64>(value, &Any::getInt64)));
        return true;
    case Any::TYPE_UINT64:
        out = formatWideString(u"%llu", static_cast<unsigned long long>(valueOf<uint64>(value, &Any::getUInt64)));
        return true;
    case Any::TYPE_FLOAT: out = printfNumber("%f", double(valueOf<float>(value, &Any::getFloat))); return true;
    case Any::TYPE_DOUBLE: out = printfNumber("%g", valueOf<double>(value, &Any::getDouble)); return true;
    case Any::TYPE_STRING: value.getString(out); return true;
    case Any::TYPE_BYTE_BUFFER:
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::AnyToWString", "No string conversion defined for Any type=%d",
               int32(type));
        return false;
    default:
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::AnyToWString", "Unsupported Any type=%d", int32(type));
        return false;
    }
}

bool AnyToString(const Any& value, Pivra::PivraString& out)
{
    Pivra::PivraWideString text;
    if (!AnyToWString(value, text))
        return false;
    out = toNarrow(text);
    return true;
}

bool escapeXml(Pivra::PivraWideString& text)
{
    Pivra::PivraWideString out;
    bool replaced = false;
    for (uint32 i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.Data()[i];
        const char16_t* entity = c == u'&'   ? u"&amp;"
                                 : c == u'<'  ? u"&lt;"
                                 : c == u'>'  ? u"&gt;"
                                 : c == u'\'' ? u"&apos;"
                                 : c == u'"'  ? u"&quot;"
                                              : nullptr;
        if (entity) {
            out.Append(entity);
            replaced = true;
        } else {
            out.Append(&c, 1);
        }
    }
    text = out;
    return replaced;
}

bool unescapeXml(uint32 first, uint32 last, Pivra::PivraWideString& text)
{
    struct Entity {
        const char16_t* name;
        uint32 length;
        char16_t character;
    };
    static const Entity entities[] = {
        {u"lt;", 3, u'<'}, {u"amp;", 4, u'&'}, {u"gt;", 3, u'>'}, {u"apos;", 5, u'\''}, {u"quot;", 5, u'"'},
    };
    Pivra::PivraWideString out;
    bool decoded = false;
    const uint32 length = text.GetLength();
    if (length == 0 || first > last) {
        text = out;
        return false;
    }
    if (last >= length)
        last = length - 1;
    const char16_t* characters = text.Data();
    for (uint32 i = first; i <= last; ++i) {
        const char16_t c = characters[i];
        bool matched = false;
        if (c == u'&') {
            for (const Entity& entity : entities) {
                // Only a name that ends within the range is tried.
                if (i + entity.length > last)
                    continue;
                bool same = true;
                for (uint32 k = 0; k < entity.length && same; ++k)
                    same = characters[i + 1 + k] == entity.name[k];
                if (same) {
                    out.Append(&entity.character, 1);
                    i += entity.length;
                    matched = decoded = true;
                    break;
                }
            }
        }
        if (!matched)
            out.Append(&c, 1);
    }
    text = out;
    return decoded;
}

uint8 parseDecimalByte(const char* text, const char** end)
{
    return parseByte(text, end);
}

uint8 parseDecimalByte(const char16_t* text, const char16_t** end)
{
    return parseByte(text, end);
}

bool equalsTrueIgnoringCase(const Pivra::PivraWideString& text)
{
    if (text.GetLength() != 4)
        return false;
    const char16_t* letters = u"true";
    for (uint32 i = 0; i < 4; ++i) {
        char16_t c = text.Data()[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != letters[i])
            return false;
    }
    return true;
}

int64 parseSignedDecimal(const Pivra::PivraWideString& text)
{
    const char16_t* p = text.Data() ? text.Data() : u"";
    while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r')
        ++p;
    const bool negative = *p == u'-';
    if (negative)
        ++p;
    uint64 value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + uint64(*p - u'0');
    return negative ? -int64(value) : int64(value);
}

uint64 parseUnsignedDecimal(const Pivra::PivraWideString& text)
{
    uint64 value = 0;
    for (const char16_t* p = text.Data() ? text.Data() : u""; *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + uint64(*p - u'0');
    return value;
}

} // namespace Zabrel
} // namespace Ov
