#pragma once
// The compact binary object records of the "BinaryObjects" block: the many
// trees and grass patches of a savegame are stored as packed records instead
// of one XML element each.
//
// Why it is built this way:
// - The block format is fixed (little-endian, no padding, a leading int32
//   count, records without a length field), so a reader can only reach the
//   next record by understanding every payload of the one before.
// - Blocks come from files, so every read is bounded by the block's size: a
//   short block, an unknown GUID or a payload for an empty slot stops the
//   block and reports failure instead of guessing where the next record
//   starts or reading past the data.

#include "platform/PlatformTypes.h"

class CBaseObject;
class CByteStream;
class CGOPManager;
class CIslandRecord;

class CBinaryObjectRecord {
public:
    // Bytes of a record before its payload entries (version .. payload count).
    static constexpr int32 kHeaderSize = 53;
    static constexpr int32 kSlotCount = 32;

    // The asset's "BinarySerializeVersion"; -1 without asset or object group,
    // or when a present property's binary version differs from it.
    static int32 GetBinaryVersion(const CBaseObject& object);

    // Appends the whole record of the object: version, GUID, HID, variation,
    // position, player, direction, the number of occupied slots and per
    // occupied slot (ascending) its index and the property's payload. False
    // when the savegame flag is clear or a property cannot write its payload.
    static bool Write(CByteStream& stream, CBaseObject& object, int32 version, bool savegame, CIslandRecord* island);

    // Reads every record of a block (count first) and creates its objects
    // through the manager. Stops at the first record that cannot be read in
    // full and answers false; read is the number of objects made.
    static bool ReadBlock(CGOPManager& manager, const void* data, int32 size, bool savegame, CIslandRecord* island,
                          int32& read);
};
