#pragma once
// Walks over the children of the current element of an archive being read.
// Maps and lists in the stored forms are read child by child in file order,
// by each child's name, so one walk serves all of them.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

// Enters each child of the current element in file order and calls visit with
// its name while inside it; a visit that returns false ends the walk.
template <class TVisit>
void ForEachChildElement(CInOut& ar, TVisit&& visit)
{
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    while (position != 0) {
        CZQString name;
        if (!ar.EnterChildWithText(position, name)) {
            ar.LeaveNode();
            break;
        }
        const bool more = visit(name);
        ar.LeaveNode();
        if (!more)
            break;
    }
}

// Reads the children of a "k" / "v" map: each "v" is handed to readValue,
// inside it, with the key of the "k" before it (0 when there is none); a
// readValue that returns false ends the read.
template <class TRead>
void ReadKeyedChildren(CInOut& ar, TRead&& readValue)
{
    int32 key = 0;
    ForEachChildElement(ar, [&](const CZQString& name) {
        const char first = name.GetString()[0];
        if (first == 'k') {
            key = 0;
            ar.SerializeIntText(ar.GetCurrentNode(), key);
        } else if (first == 'v') {
            return readValue(key);
        }
        return true;
    });
}
