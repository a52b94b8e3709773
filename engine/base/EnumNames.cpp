/*
 * Expands EnumNameList.inl three times, each time with another meaning of QUOR_ENUM_NAMES: name
 * arrays with their tables, then the array of table pointers, then the free functions of each
 * enumeration. The tables come first because the other two expansions refer to them. The generated
 * functions forward to the SEnumNameTable methods, and NameSetFromText uses the same lookup to
 * turn a list of names into bits.
 */
#include "engine/base/EnumNames.h"

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <cstring>
#include <iterator>

namespace
{

// The stated count of each line must be its number of names: a name lost or
// split while editing the list fails the build instead of shifting values.
#define QUOR_ENUM_NAMES(Enum, Count, ...)                                        \
    constexpr const char* s_##Enum##Names[] = {__VA_ARGS__};                     \
    static_assert(std::size(s_##Enum##Names) == (Count), #Enum ": count differs from its names"); \
    const SEnumNameTable s_##Enum##Table = {#Enum, s_##Enum##Names, (Count)};
#include "engine/base/EnumNameList.inl"
#undef QUOR_ENUM_NAMES

const SEnumNameTable* const s_AllTables[] = {
#define QUOR_ENUM_NAMES(Enum, Count, ...) &s_##Enum##Table,
#include "engine/base/EnumNameList.inl"
#undef QUOR_ENUM_NAMES
};

} // namespace

int32 SEnumNameTable::FromName(const char* text, int32 defaultIndex) const
{
    return FindNameIndex(text, m_Names, m_Count, defaultIndex);
}

const char* SEnumNameTable::ToName(int32 value) const
{
    if (value < 0 || value >= m_Count) {
        return "";
    }
    return m_Names[value];
}

#define QUOR_ENUM_NAMES(Enum, Count, ...)                                        \
    int32 Enum##FromName(const char* text, int32 defaultIndex)                   \
    {                                                                            \
        return s_##Enum##Table.FromName(text, defaultIndex);                     \
    }                                                                            \
    const char* Enum##ToName(int32 value) { return s_##Enum##Table.ToName(value); } \
    const SEnumNameTable& Enum##Table() { return s_##Enum##Table; }
#include "engine/base/EnumNameList.inl"
#undef QUOR_ENUM_NAMES

std::span<const SEnumNameTable* const> GetEnumNameTables()
{
    return std::span<const SEnumNameTable* const>(s_AllTables);
}

void NameSetFromText(const char* text, const SEnumNameTable& table, uint32* words, int32 wordCount)
{
    if (words == nullptr || wordCount <= 0) {
        return;
    }
    // Cleared before the null test below, so a null text gives the empty set instead of leaving
    // old bits.
    for (int32 i = 0; i < wordCount; ++i) {
        words[i] = 0;
    }
    if (text == nullptr) {
        return;
    }
    const char* part = text;
    while (true) {
        const char* end = std::strchr(part, ';');
        const int32 length = end != nullptr ? static_cast<int32>(end - part) : static_cast<int32>(std::strlen(part));
        if (length > 0) {
            // FromName takes no length, so the part is cut out first; otherwise the comparison
            // would run on into ";" and the names after it.
            const CZQString name(part, length);
            // The count is the default here: an unknown name gives an index past the table and
            // sets no bit, where 0 would set the first name's bit.
            const int32 index = table.FromName(name.GetString(), table.m_Count);
            if (index >= 0 && index < table.m_Count && index / 32 < wordCount) {
                // Index 35 sets bit 3 of word 1.
                words[index / 32] |= 1u << (index % 32);
            }
        }
        if (end == nullptr) {
            break;
        }
        // A text ending in ";" leaves one last empty part, which the length test skips.
        part = end + 1;
    }
}

uint32 NameSetFromText(const char* text, const SEnumNameTable& table)
{
    uint32 word = 0;
    NameSetFromText(text, table, &word, 1);
    return word;
}
