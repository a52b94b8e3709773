#pragma once
// The info record of a map: what the map lists show before anything is
// loaded (display name, description, preview image, difficulty). It travels
// as its own small document "WorldInfo", the entry "MapInfo.xml" of the
// map's container, so a list can read it without the world.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <functional>

class CInOut;

class CWorldInfo {
public:
    CWorldInfo() = default;
    virtual ~CWorldInfo() = default;

    // The element "WorldInfo" with "Name", "Description", "UserImage" and
    // "Difficulty". Reading keeps what is missing, cuts the name to 128
    // characters and wraps the description (WrapLongLines); false only when
    // "WorldInfo" is missing on reading.
    bool Serialize(CInOut& ar);
    // The entry of a container; false when it does not open or its text
    // holds no element.
    bool LoadFromContainer(const CZQStringW& container, const CZQStringW& entry);
    // Writes the record as the entry of a container, replacing an entry of
    // that name; false when the entry could not be stored.
    bool SaveToContainer(const CZQStringW& container, const CZQStringW& entry);

    CZQStringW Name;
    CZQStringW Description;
    CZQStringW UserImage;
    int32 Difficulty = 1;
};

// Breaks lines longer than 256 characters with a carriage return and line
// feed: after the last space of the line when there is one, else at the
// character that reached the limit. The positions it keeps are those before
// any insertion, as stored descriptions were wrapped that way.
void WrapLongLines(CZQStringW& text);

// "container|entry", the name the file layer resolves to a container entry.
CZQStringW MakeContainerEntryName(const CZQStringW& container, const CZQStringW& entry);
// Opens "container|entry" for reading as XML text with full end tags and
// hands the archive to reader; false when the entry does not open or its text
// holds no element, else the reader's answer.
bool ReadContainerDocument(const CZQStringW& container, const CZQStringW& entry,
                           const std::function<bool(CInOut&)>& reader);
// Writes a document into memory with writer, then stores it as the entry of
// the container in one rewrite of the container (an existing entry of that
// name is replaced only when the new one is stored); false when the writer
// fails or the entry does not open or store.
bool WriteContainerDocument(const CZQStringW& container, const CZQStringW& entry,
                            const std::function<bool(CInOut&)>& writer);
// Whether a reading archive's text held any element at all (a text that does
// not parse gives a tree without one).
bool HasDocument(const CInOut& ar);
