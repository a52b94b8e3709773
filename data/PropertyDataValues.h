#pragma once
// The value shapes that the property groups share: numbers, flags, texts and
// enumeration names, ";"-separated flag sets, "Item" lists and tables with
// one row per name of an enumeration.
//
// Why it is built this way:
// - Every group reads its keys by the same few rules; writing them once
//   keeps the groups to their key lists. A missing key, an unknown name or
//   unreadable text keeps the inherited value: reading never fails.
// - A present flag set or list replaces the inherited one as a whole; the
//   element is found by the tolerant test (the name with one trailing blank
//   also counts) but read under its exact name only.

#include "data/DefinitionFramework.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

namespace PropertyRead {

// Signed 32-bit decimal; a missing element or one without text keeps the value.
inline void Int(CInOut& ar, const char* key, int32& value)
{
    ar.SerializeInt(key, value);
}
// A 20.12 value written as its raw 64-bit integer.
inline void Fixed(CInOut& ar, const char* key, int64& value)
{
    ar.SerializeInt64(key, value);
}
// False only for the text "0"; any other text is true.
inline void Flag(CInOut& ar, const char* key, bool& value)
{
    ar.SerializeBool(key, value);
}
// A present element (tolerant test) empties the text, which is then read
// under the exact name; an empty element leaves it empty.
void Text(CInOut& ar, const char* key, CZQString& value);
// The element's text as a whole name of the table, without regard to case;
// a missing element or an unknown name keeps the value.
void Enum(CInOut& ar, const char* key, int32& value, const SEnumNameTable& table);

// Names separated by ";" set the flag of their index (bit i % 32 of word
// i / 32): a run of ";" after a name counts as one, the first empty name
// ends the list (so a leading ";" sets nothing), blanks belong to the name,
// unknown names set nothing. The words are not cleared first.
void AddFlagsFromText(const CZQString& text, const SEnumNameTable& table, uint32* words, int32 wordCount);
// A present element (tolerant test) clears all words; then the text under
// the exact name sets its flags. A missing element keeps the set.
void FlagSet(CInOut& ar, const char* key, const SEnumNameTable& table, uint32* words, int32 wordCount);
inline void FlagSet(CInOut& ar, const char* key, const SEnumNameTable& table, uint32& word)
{
    FlagSet(ar, key, table, &word, 1);
}
inline bool HasFlag(const uint32* words, int32 wordCount, int32 index)
{
    return index >= 0 && index < wordCount * 32 && (words[index / 32] & (1u << (index % 32))) != 0;
}

// "Item" without regard to case, or so with one trailing blank.
using DefinitionRead::IsItemName;

// An item list: a present element (tolerant test) empties the list; each
// "Item" child of the element under its exact name appends a copy of the
// class default, read by readItem(ar, entry) inside the child. Children of
// other names are skipped. Only reads.
template <class T, class TRead>
void List(CInOut& ar, const char* key, std::vector<T>& list, const T& classDefault, TRead&& readItem)
{
    if (ar.IsReading()) {
        DefinitionRead::List(ar, key, list, classDefault, readItem);
    }
}

// Name-indexed tables: one row per name of the table, read by
// readRow(ar, rowName, row) with the row's name as its key. The table's
// element is entered under its exact name only; a missing element keeps the
// whole table.

// Every row is first zeroed (a value-initialised record).
template <class T, class TRead>
void ClearedTable(CInOut& ar, const char* key, const SEnumNameTable& table, T* rows, TRead&& readRow)
{
    if (!ar.IsReading() || !ar.BeginElement(key)) {
        return;
    }
    for (int32 i = 0; i < table.m_Count; ++i) {
        rows[i] = T{};
    }
    for (int32 i = 0; i < table.m_Count; ++i) {
        readRow(ar, table.m_Names[i], rows[i]);
    }
    ar.EndElement(key);
}

// Every row is first set to the class default of the table's rows.
template <class T, class TRead>
void DefaultedTable(CInOut& ar, const char* key, const SEnumNameTable& table, T* rows, const T& classDefault,
                    TRead&& readRow)
{
    if (!ar.IsReading() || !ar.BeginElement(key)) {
        return;
    }
    for (int32 i = 0; i < table.m_Count; ++i) {
        rows[i] = classDefault;
    }
    for (int32 i = 0; i < table.m_Count; ++i) {
        readRow(ar, table.m_Names[i], rows[i]);
    }
    ar.EndElement(key);
}

// A table by the outer enumeration of tables by the inner one: each outer
// row present as a child is entered and its entries are read as keys inside
// it (readEntry(ar, innerName, entry)); nothing is reset.
template <class T, class TRead>
void Grid(CInOut& ar, const char* key, const SEnumNameTable& outer, const SEnumNameTable& inner, T* entries,
          TRead&& readEntry)
{
    if (!ar.IsReading() || !ar.BeginElement(key)) {
        return;
    }
    for (int32 row = 0; row < outer.m_Count; ++row) {
        if (!ar.BeginElement(outer.m_Names[row])) {
            continue;
        }
        for (int32 column = 0; column < inner.m_Count; ++column) {
            readEntry(ar, inner.m_Names[column], entries[row * inner.m_Count + column]);
        }
        ar.EndElement(outer.m_Names[row]);
    }
    ar.EndElement(key);
}

} // namespace PropertyRead
