/*
 * Reads texts, enumeration names and flag sets into values that already hold the inherited
 * setting; a reader returns before touching its value when the archive is not reading or the
 * element is absent.
 */
#include "data/PropertyDataValues.h"

namespace PropertyRead {

void Text(CInOut& ar, const char* key, CZQString& value)
{
    if (!ar.IsReading() || !ar.HasElementTolerant(key)) {
        return;
    }
    // The tolerant test may have matched a name that the exact read below misses; emptying first
    // keeps the inherited text from surviving then.
    value.Empty();
    ar.SerializeString(key, value);
}

void Enum(CInOut& ar, const char* key, int32& value, const SEnumNameTable& table)
{
    if (!ar.IsReading() || !ar.HasElement(key)) {
        return;
    }
    CZQString text;
    ar.SerializeString(key, text);
    // The current value is the lookup's fallback.
    value = table.FromName(text.GetString(), value);
}

void AddFlagsFromText(const CZQString& text, const SEnumNameTable& table, uint32* words, int32 wordCount)
{
    int32 position = 0;
    while (position >= 0) {
        const CZQString name = text.Tokenize(";", position);
        if (name.IsEmpty()) {
            break;
        }
        // The count means "not found" and is never a flag.
        const int32 index = table.FromName(name.GetString(), table.m_Count);
        if (index >= 0 && index < table.m_Count && index < wordCount * 32) {
            // Index 37, for example, sets bit 5 of word 1.
            words[index / 32] |= 1u << (index % 32);
        }
    }
}

void FlagSet(CInOut& ar, const char* key, const SEnumNameTable& table, uint32* words, int32 wordCount)
{
    if (!ar.IsReading() || !ar.HasElementTolerant(key)) {
        return;
    }
    CZQString text;
    ar.SerializeString(key, text);
    for (int32 i = 0; i < wordCount; ++i) {
        words[i] = 0;
    }
    AddFlagsFromText(text, table, words, wordCount);
}

} // namespace PropertyRead
