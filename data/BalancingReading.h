#pragma once
// The six reading modes of the global tuning group, each written once and
// used by every key of that mode. They build on the shared readers of the
// property groups; what they add is the rule for a group whose container has
// no parent (the defaults container): its tables and blocks start from the
// class-level defaults even where its XML is silent.

#include "data/PropertyDataValues.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "platform/PlatformTypes.h"

#include <initializer_list>
#include <vector>

namespace BalancingRead {

// Mode 1: a 32-bit or a raw 20.12 value under the key; missing keeps it.
inline void Scalar(CInOut& ar, const char* key, int32& value)
{
    PropertyRead::Int(ar, key, value);
}
inline void Scalar(CInOut& ar, const char* key, int64& value)
{
    PropertyRead::Fixed(ar, key, value);
}

// Mode 2: a table by the outer names of rows by the inner names, 32-bit
// values (entries[outer * inner count + inner]); nothing is reset.
inline void Grid(CInOut& ar, const char* key, const SEnumNameTable& outer, const SEnumNameTable& inner,
                 int32* entries)
{
    PropertyRead::Grid(ar, key, outer, inner, entries,
                       [](CInOut& a, const char* name, int32& value) { PropertyRead::Int(a, name, value); });
}

// Mode 3: a present element zeroes every entry, then each name of the table
// is read as a 32-bit key directly inside it.
inline void ClearedRow(CInOut& ar, const char* key, const SEnumNameTable& table, int32* values)
{
    PropertyRead::ClearedTable(ar, key, table, values,
                               [](CInOut& a, const char* name, int32& value) { PropertyRead::Int(a, name, value); });
}

// Mode 4: with fillFirst (the container has no parent, or an inner table
// that is always reset) every row is first set to the default row. A present
// element sets every row to the default row again and reads each row that
// has an element of its name by readFields(ar, row) inside that element.
template <class T, class TRead>
void DefaultedTable(CInOut& ar, const char* key, const SEnumNameTable& table, T* rows, const T& defaultRow,
                    bool fillFirst, TRead&& readFields)
{
    if (!ar.IsReading()) {
        return;
    }
    if (fillFirst) {
        for (int32 i = 0; i < table.m_Count; ++i) {
            rows[i] = defaultRow;
        }
    }
    PropertyRead::DefaultedTable(ar, key, table, rows, defaultRow, [&readFields](CInOut& a, const char* name, T& row) {
        if (a.BeginElement(name)) {
            readFields(a, row);
            a.EndElement(name);
        }
    });
}

// Mode 4 for rows of one value under one key inside the row's element.
template <class T>
void DefaultedKeyTable(CInOut& ar, const char* key, const SEnumNameTable& table, T* rows, const T& defaultRow,
                       bool fillFirst, const char* valueKey)
{
    DefaultedTable(ar, key, table, rows, defaultRow, fillFirst,
                   [valueKey](CInOut& a, T& row) { PropertyRead::Int(a, valueKey, row); });
}
inline void DefaultedFixedTable(CInOut& ar, const char* key, const SEnumNameTable& table, int64* rows,
                                const int64& defaultRow, bool fillFirst, const char* valueKey)
{
    DefaultedTable(ar, key, table, rows, defaultRow, fillFirst,
                   [valueKey](CInOut& a, int64& row) { PropertyRead::Fixed(a, valueKey, row); });
}
inline void DefaultedEnumTable(CInOut& ar, const char* key, const SEnumNameTable& table, int32* rows,
                               const int32& defaultRow, bool fillFirst, const char* valueKey,
                               const SEnumNameTable& valueTable)
{
    DefaultedTable(ar, key, table, rows, defaultRow, fillFirst, [valueKey, &valueTable](CInOut& a, int32& row) {
        PropertyRead::Enum(a, valueKey, row, valueTable);
    });
}

// Mode 5: a present element sets the block to its default and reads its
// fields over it; a missing one sets the default only when the container
// has no parent, else the block keeps its value.
template <class T, class TRead>
void DefaultedBlock(CInOut& ar, const char* key, T& block, const T& defaultBlock, bool parentless,
                    TRead&& readFields)
{
    if (!ar.IsReading()) {
        return;
    }
    if (ar.BeginElement(key)) {
        block = defaultBlock;
        readFields(ar, block);
        ar.EndElement(key);
    } else if (parentless) {
        block = defaultBlock;
    }
}

// Mode 6: a present element (also with one trailing blank) empties the list;
// each "Item" child appends a copy of the default entry read by
// readFields(ar, entry).
template <class T, class TRead>
void ItemList(CInOut& ar, const char* key, std::vector<T>& list, const T& defaultEntry, TRead&& readFields)
{
    PropertyRead::List(ar, key, list, defaultEntry, readFields);
}

// Class-level data: runs read inside the element when it is present.
template <class TRead>
void InElement(CInOut& ar, const char* key, TRead&& read)
{
    if (ar.IsReading() && ar.BeginElement(key)) {
        read(ar);
        ar.EndElement(key);
    }
}

// A run of keys read in order; a missing key keeps its value.
struct SIntKey {
    const char* m_Key;
    int32* m_Value;
};
inline void ReadInts(CInOut& ar, std::initializer_list<SIntKey> keys)
{
    for (const SIntKey& key : keys) {
        PropertyRead::Int(ar, key.m_Key, *key.m_Value);
    }
}

// The element of inner defaults that a class-level element may start with.
template <class TRead>
void ContainerValues(CInOut& ar, TRead&& read)
{
    InElement(ar, "ContainerValues", read);
}

} // namespace BalancingRead
