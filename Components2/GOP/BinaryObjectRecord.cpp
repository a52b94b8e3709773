/*
 * Packs objects into little-endian savegame records and rebuilds them from such a block. Writing
 * collects the property payloads in a side stream first and then appends header and payloads to
 * the target. Reading walks the block with one cursor, creates an object from the GUID, fills its
 * header state through Initialise and then lets its properties consume their payloads in turn.
 * Because payloads carry no length, the cursor moves by what a property reports as read, so the
 * first failure ends the whole block.
 */
#include "Components2/GOP/BinaryObjectRecord.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/ByteStream.h"

#include <cstring>

namespace {

// Shifts take the bytes out lowest first, so the file layout does not depend on the machine's byte
// order. The cast to unsigned keeps negative values bit for bit: -2 becomes FE FF FF FF.
void PutInt32(CByteStream& stream, int32 value)
{
    const uint32 bits = static_cast<uint32>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
                           static_cast<BYTE>(bits >> 24)};
    stream.Write(bytes, 4);
}

void PutInt64(CByteStream& stream, int64 value)
{
    const uint64 bits = static_cast<uint64>(value);
    BYTE bytes[8];
    for (int32 i = 0; i < 8; ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
    stream.Write(bytes, 8);
}

// Reads from a block that came from a file: every read checks what is left.
class CBlockReader {
public:
    CBlockReader(const BYTE* data, int32 size) : m_Data(data), m_Size(size) {}

    // On failure neither the value nor the cursor changes. The bytes 01 02 00 00 give 1 + 2 * 256
    // = 513.
    bool Int32(int32& value)
    {
        if (Left() < 4)
            return false;
        uint32 bits = 0;
        for (int32 i = 0; i < 4; ++i)
            bits |= static_cast<uint32>(m_Data[m_Offset + i]) << (8 * i);
        m_Offset += 4;
        value = static_cast<int32>(bits);
        return true;
    }
    bool Int64(int64& value)
    {
        if (Left() < 8)
            return false;
        uint64 bits = 0;
        for (int32 i = 0; i < 8; ++i)
            bits |= static_cast<uint64>(m_Data[m_Offset + i]) << (8 * i);
        m_Offset += 8;
        value = static_cast<int64>(bits);
        return true;
    }
    bool Byte(BYTE& value)
    {
        if (Left() < 1)
            return false;
        value = m_Data[m_Offset++];
        return true;
    }
    int32 Left() const { return m_Size - m_Offset; }
    const BYTE* Here() const { return m_Data + m_Offset; }
    // Clamped to the range 0 to Left(), so the cursor neither moves back nor passes the end,
    // whatever count a property's stream reports.
    void Skip(int32 count) { m_Offset += count < 0 ? 0 : (count > Left() ? Left() : count); }

private:
    const BYTE* m_Data;
    int32 m_Size;
    int32 m_Offset = 0;
};

// Reads one record after its version and GUID; false when the record cannot be read in full.
bool ReadRecordBody(CBlockReader& reader, CBaseObject& object, int32 version, int32 guid,
                    bool savegame, CIslandRecord* island)
{
    int32 hid = 0;
    int32 variation = 0;
    int32 player = 0;
    int64 direction = 0;
    CFixedVector3 position;
    // The order is part of the format and matches Write: the position is stored as x, z, y. The
    // short circuit stops at the first field that does not fit.
    if (!reader.Int32(hid) || !reader.Int32(variation) || !reader.Int64(position.m_x) ||
        !reader.Int64(position.m_z) || !reader.Int64(position.m_y) || !reader.Int32(player) ||
        !reader.Int64(direction))
        return false;
    BYTE payloads = 0;
    if (!reader.Byte(payloads))
        return false;
    // A variation the asset does not have falls back to 0 instead of failing the record, since the
    // bytes after it can still be read.
    if (variation < 0 || variation >= GetVariationCount(guid))
        variation = 0;
    object.m_GUID = guid;
    object.m_ID = hid;
    // Comes before the payload loop: the header state is set up first, and the properties then
    // read their own data over it.
    object.Initialise(player, guid, variation, position, direction, 0, true, savegame);
    for (int32 entry = 0; entry < payloads; ++entry) {
        BYTE slot = 0;
        if (!reader.Byte(slot) || slot >= CBinaryObjectRecord::kSlotCount)
            return false;
        // A payload for a slot this object does not fill cannot be skipped, because its length is
        // unknown; the record fails here.
        CObjectProperty* property = object.GetProperty(slot);
        if (!property)
            return false;
        // The property reads from a stream that holds only what is left of
        // the block, so its reads can never pass the block's end.
        CByteStream payload;
        payload.Write(reader.Here(), reader.Left());
        if (!property->BinarySerialize(payload, version, savegame, island))
            return false;
        // The read position of the temporary stream is the payload's length. If 120 bytes were
        // left and the property read 12, the next slot index is taken from the remaining 108.
        reader.Skip(payload.GetReadPosition());
    }
    return true;
}

} // namespace

int32 CBinaryObjectRecord::GetBinaryVersion(const CBaseObject& object)
{
    const CPropertyDataContainer* asset = object.GetPropertyData();
    const CPropertyDataObject* objectData = asset ? asset->GetObject() : nullptr;
    if (!objectData)
        return -1;
    const int32 version = objectData->GetBinarySerializeVersion();
    // One version number is stored per record and handed to every property, so a single property
    // with another version rules out the compact form for the whole object.
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        const CObjectProperty* property = object.GetProperty(slot);
        if (property && property->GetBinaryVersion() != version)
            return -1;
    }
    return version;
}

bool CBinaryObjectRecord::Write(CByteStream& stream, CBaseObject& object, int32 version, bool savegame,
                                CIslandRecord* island)
{
    // Mirrors ReadBlock, which accepts no records outside savegames.
    if (!savegame)
        return false;
    // Payloads first, so a property that cannot write leaves the stream untouched.
    CByteStream payloads;
    BYTE occupied = 0;
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        CObjectProperty* property = object.GetProperty(slot);
        if (!property)
            continue;
        const BYTE index = static_cast<BYTE>(slot);
        payloads.Write(&index, 1);
        // An empty stream tells the property to write.
        CByteStream payload;
        if (!property->BinarySerialize(payload, version, savegame, island))
            return false;
        payloads.Write(payload.GetData(), payload.GetSize());
        ++occupied;
    }
    // Header of 53 bytes: four int32 (16), three int64 for the position (24), the player (4), the
    // direction (8) and the slot count (1). A change here has to be made in ReadBlock,
    // ReadRecordBody and kHeaderSize too.
    PutInt32(stream, version);
    PutInt32(stream, object.m_GUID);
    PutInt32(stream, object.m_ID);
    PutInt32(stream, object.m_Variation);
    PutInt64(stream, object.m_Position.m_x);
    PutInt64(stream, object.m_Position.m_z);
    PutInt64(stream, object.m_Position.m_y);
    PutInt32(stream, object.m_PlayerID);
    PutInt64(stream, object.m_Direction);
    stream.Write(&occupied, 1);
    stream.Write(payloads.GetData(), payloads.GetSize());
    return true;
}

bool CBinaryObjectRecord::ReadBlock(CGOPManager& manager, const void* data, int32 size, bool savegame,
                                    CIslandRecord* island, int32& read)
{
    read = 0;
    // A size of 0 counts as an empty block and succeeds; 1 to 3 bytes cannot hold the count and
    // fail. This also guarantees that the count read below succeeds, so its answer is not checked.
    if (!data || size < 4)
        return size == 0;
    CBlockReader reader(static_cast<const BYTE*>(data), size);
    int32 count = 0;
    reader.Int32(count);
    if (count < 0)
        return false;
    // Records exist only in savegames; island and map data never carry them.
    if (!savegame)
        return count == 0;
    // The count alone sets no limit on memory or reads: a count larger than the data fails at the
    // first record that runs out of bytes. Objects made before that stay, and read tells how many
    // there are.
    for (int32 record = 0; record < count; ++record) {
        int32 version = 0;
        int32 guid = 0;
        if (!reader.Int32(version) || !reader.Int32(guid))
            return false;
        // The object has to exist before its body is read, because only its properties know how
        // long their payloads are.
        CBaseObject* object = manager.CreateObjectForAsset(GetAssetByGUID(guid));
        if (!object)
            return false;
        if (!ReadRecordBody(reader, *object, version, guid, savegame, island)) {
            // A half-read object would carry guessed state: it goes again.
            if (object->GetRegisteredIndex() >= 0)
                manager.RemoveObject(object);
            else if (manager.GetPoolManager())
                manager.GetPoolManager()->FreeObject(object);
            return false;
        }
        ++read;
        manager.StepLoadProgress(1000);
    }
    return true;
}
