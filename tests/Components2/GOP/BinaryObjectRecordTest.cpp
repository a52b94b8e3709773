/*
 * Tests the compact form in which savegames keep objects: one BinaryObjects block in a registry
 * instead of an Object element for each object. WriteRocks fills a manager and writes its
 * registries, and NatureBlock takes the raw block out of the written bytes. The tests then check
 * the layout, read the bytes back through SerializeRegistries, or hand a changed copy to
 * CBinaryObjectRecord::ReadBlock and count what arrives. Reading has to stop at the first bad
 * record, keep those before it and report the failure.
 */
#include "Components2/GOP/BinaryObjectRecord.h"

#include "WorldFileTestDoubles.h"

#include <cstring>
#include <vector>

using namespace WorldFileTest;

namespace {

class BinaryObjectRecordTest : public CGameFolderTest {};

// Three rocks with payloads, written as a savegame section of the registries.
std::vector<CFixedVector3> g_Positions;

// Places rocks on tiles (4, 9), (5, 10) and (6, 11), varying player, variation, direction and
// growth so that mixed-up records show. HIDs are appended, so pass an empty vector; g_Positions is
// refilled on each call.
std::string WriteRocks(bool savegame, std::vector<int32>& hids)
{
    g_Positions.clear();
    CBinaryManager manager;
    manager.SetWorldSize(64, 64);
    for (int32 i = 0; i < 3; ++i) {
        const CFixedVector3 at((4 + i) * 4096 + 11, 3 * 4096, (9 + i) * 4096);
        CBaseObject* rock = manager.CreateObject(i + 1, kRock, i % 2, &at, (30 + i) * 4096, 0);
        EXPECT_NE(rock, nullptr);
        NatureOf(rock)->m_Growth = 100 + i;
        hids.push_back(rock->m_ID);
        // Taken from the object rather than from the requested position: readers compare the
        // height with what the rock really had, while x and z must match the request.
        g_Positions.push_back(rock->m_Position);
    }
    return Write(false, [&](CInOut& ar) {
        manager.SerializeRegistries(ar, savegame ? CBaseObjectManager::SERIALIZE_SAVEGAME : 0, nullptr);
    });
}

// The raw "BinaryObjects" data of the "Nature" registry, or empty.
std::vector<BYTE> NatureBlock(const std::string& bytes, int32& objectElements)
{
    std::vector<BYTE> block;
    objectElements = 0;
    Read(bytes, false, [&](CInOut& ar) {
        // A failed ASSERT leaves just the lambda; NatureBlock then returns an empty block and a
        // count of 0.
        ASSERT_TRUE(ar.BeginElement("Objects"));
        ASSERT_TRUE(ar.BeginElement("Nature"));
        ASSERT_TRUE(ar.BeginElement("Objects"));
        CXMLNode* node = ar.GetCurrentNode();
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            CXMLNode* child = node->GetChildAt(i);
            if (std::strcmp(child->GetNamePointer(), "Object") == 0)
                ++objectElements;
            if (std::strcmp(child->GetNamePointer(), "BinaryObjects") == 0) {
                const BYTE* data = static_cast<const BYTE*>(child->GetData());
                // Copied while the archive is open, because the result outlives this callback.
                block.assign(data, data + child->GetDataSize());
            }
        }
        ar.EndElement("Objects");
        ar.EndElement("Nature");
        ar.EndElement("Objects");
    });
    return block;
}

// Reads by memcpy because records are not aligned: with 58 bytes per record, the second one starts
// at offset 62. The caller makes sure that four bytes exist at the offset.
int32 Int32At(const std::vector<BYTE>& block, size_t offset)
{
    int32 value = 0;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

} // namespace

TEST_F(BinaryObjectRecordTest, ASavegameStoresCompactObjectsInOneBlockAndReadsThemBack)
{
    std::vector<int32> hids;
    const std::string bytes = WriteRocks(true, hids);
    int32 elements = 0;
    const std::vector<BYTE> block = NatureBlock(bytes, elements);
    EXPECT_EQ(elements, 0);
    // Count, then per record a 53-byte header, one payload entry (slot byte and 4 bytes).
    ASSERT_EQ(block.size(), 4u + 3u * (53u + 1u + 4u));
    EXPECT_EQ(Int32At(block, 0), 3);
    EXPECT_EQ(Int32At(block, 4), 0);     // version
    EXPECT_EQ(Int32At(block, 8), kRock); // GUID
    EXPECT_EQ(Int32At(block, 12), hids[0]);
    // The first record starts at byte 4, behind the count. The last byte of its header, at 52,
    // tells how many payload entries follow.
    EXPECT_EQ(block[4 + 52], 1);                  // one payload
    EXPECT_EQ(block[4 + 53], PROPERTYTYPE_NATURE); // in the nature slot

    // A fresh manager, so whatever is found below must come from the bytes and not from the rocks
    // that were written.
    CBinaryManager loaded;
    loaded.SetWorldSize(64, 64);
    Read(bytes, false, [&](CInOut& ar) {
        loaded.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
    });
    EXPECT_FALSE(loaded.GetRegistry(CGOPManager::REGISTRY_NATURE)->HasReadFailed());
    EXPECT_EQ(loaded.GetLoadProgressTotal(), 4);
    for (int32 i = 0; i < 3; ++i) {
        CBaseObject* rock = loaded.FindObject(hids[i]);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->m_GUID, kRock);
        EXPECT_EQ(rock->m_PlayerID, i + 1);
        EXPECT_EQ(rock->m_Variation, i % 2);
        EXPECT_EQ(rock->m_Position.m_x, (4 + i) * 4096 + 11);
        EXPECT_EQ(rock->m_Position.m_y, g_Positions[i].m_y);
        EXPECT_EQ(rock->m_Position.m_z, (9 + i) * 4096);
        EXPECT_EQ(rock->m_Direction, (30 + i) * 4096);
        ASSERT_NE(NatureOf(rock), nullptr);
        EXPECT_EQ(NatureOf(rock)->m_Growth, 100 + i);
    }
}

TEST_F(BinaryObjectRecordTest, MapDataAndObjectsWithoutABinaryFormAreWrittenAsElements)
{
    std::vector<int32> hids;
    int32 elements = 0;
    EXPECT_TRUE(NatureBlock(WriteRocks(false, hids), elements).empty());
    EXPECT_EQ(elements, 3);

    // A property whose binary version differs from the asset's makes the object an element.
    CBinaryManager manager;
    manager.SetWorldSize(64, 64);
    const CFixedVector3 at(4 * 4096, 0, 4 * 4096);
    CBaseObject* rock = manager.CreateObject(0, kRock, 0, &at, 0, 0);
    NatureOf(rock)->m_Version = 2;
    // -1 stands for no binary form; the registry then falls back to an Object element.
    EXPECT_EQ(CBinaryObjectRecord::GetBinaryVersion(*rock), -1);
    const std::string bytes = Write(false, [&](CInOut& ar) {
        manager.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
    });
    EXPECT_TRUE(NatureBlock(bytes, elements).empty());
    EXPECT_EQ(elements, 1);
    CByteStream stream;
    // The refusal comes before a single byte is written, so the caller can choose the element form
    // without undoing anything in the stream.
    EXPECT_FALSE(CBinaryObjectRecord::Write(stream, *rock, 0, false, nullptr));
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST_F(BinaryObjectRecordTest, DamagedBlocksStopAtTheFirstBadRecordAndReportFailure)
{
    std::vector<int32> hids;
    int32 elements = 0;
    const std::vector<BYTE> good = NatureBlock(WriteRocks(true, hids), elements);
    // Header of 53 bytes, slot byte and 4 payload bytes: 58 per record, 178 for the whole block.
    const size_t record = 53 + 5;
    ASSERT_EQ(good.size(), 4 + 3 * record);

    struct Case {
        const char* name;
        std::vector<BYTE> block;
        int32 complete;
    };
    // Each case states how many records must survive. The cuts below run from 63 to 119 in steps
    // of 7, from one byte into the second record to one byte before its end at 120.
    std::vector<Case> cases;
    // Every cut inside the second record: the first comes back, nothing else.
    for (size_t cut = 4 + record + 1; cut < 4 + 2 * record; cut += 7)
        cases.push_back({"short block", std::vector<BYTE>(good.begin(), good.begin() + cut), 1});
    {
        std::vector<BYTE> more = good;
        // Lowest byte of the count: 9 records are announced but 3 are present, so reading fails at
        // the end of the data after all three were loaded.
        more[0] = 9;
        cases.push_back({"count above the records", more, 3});
    }
    {
        std::vector<BYTE> unknown = good;
        const int32 guid = 424242;
        // The GUID follows the 4-byte version, so the second record's GUID is at 4 + 58 + 4 = 66.
        std::memcpy(unknown.data() + 4 + record + 4, &guid, 4);
        cases.push_back({"unknown GUID", unknown, 1});
    }
    {
        std::vector<BYTE> badSlot = good;
        // The slot byte of the second record's payload, at 4 + 58 + 53 = 115.
        badSlot[4 + record + 53] = 40;
        cases.push_back({"slot index beyond 31", badSlot, 1});
    }
    {
        std::vector<BYTE> emptySlot = good;
        // The rock has no property in this slot, so nothing could take the payload.
        emptySlot[4 + record + 53] = PROPERTYTYPE_MESH;
        cases.push_back({"payload for an empty slot", emptySlot, 1});
    }
    {
        std::vector<BYTE> negative = good;
        const int32 count = -5;
        // Fails before the first record, so nothing is loaded.
        std::memcpy(negative.data(), &count, 4);
        cases.push_back({"negative count", negative, 0});
    }
    for (const Case& c : cases) {
        CBinaryManager loaded;
        loaded.SetWorldSize(64, 64);
        // Starts at -1 so that a call leaving it untouched fails even the case that expects 0.
        int32 read = -1;
        EXPECT_FALSE(CBinaryObjectRecord::ReadBlock(loaded, c.block.data(), static_cast<int32>(c.block.size()), true,
                                                    nullptr, read))
            << c.name;
        EXPECT_EQ(read, c.complete) << c.name;
        // An object created for the bad record must not stay registered either.
        EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), c.complete) << c.name;
        for (int32 i = 0; i < 3; ++i)
            EXPECT_EQ(loaded.FindObject(hids[i]) != nullptr, i < c.complete) << c.name;
    }
}

TEST_F(BinaryObjectRecordTest, AFailedBlockMarksTheRegistryAndOtherObjectsStillLoad)
{
    std::vector<int32> hids;
    std::string bytes = WriteRocks(true, hids);
    // Cut the block's stored length short by rewriting the count upwards.
    const std::string marker = std::string("BinaryObjects>CDATA[");
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Four bytes lie between the marker and the block, so this is the lowest byte of the count,
    // raised from 3 to 7.
    bytes[at + marker.size() + 4] = 7;
    CBinaryManager loaded;
    loaded.SetWorldSize(64, 64);
    Read(bytes, false, [&](CInOut& ar) {
        loaded.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
    });
    // The registry keeps the failure as a flag, and the three complete rocks stay loaded.
    EXPECT_TRUE(loaded.GetRegistry(CGOPManager::REGISTRY_NATURE)->HasReadFailed());
    EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), 3);
    // The progress total counts only the records the block has room for.
    EXPECT_EQ(loaded.GetLoadProgressTotal(), 4);

    // Highest byte of the count, which now announces 0x7f000007 records, over two billion. The
    // progress total must not follow it.
    bytes[at + marker.size() + 7] = 0x7f;
    CBinaryManager huge;
    huge.SetWorldSize(64, 64);
    Read(bytes, false, [&](CInOut& ar) {
        huge.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
    });
    EXPECT_EQ(huge.GetLoadProgressTotal(), 4);
    EXPECT_EQ(huge.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), 3);
}

// The block itself is sound; the savegame flag, false here, is what makes ReadBlock refuse it
// before the first record.
TEST_F(BinaryObjectRecordTest, ABinaryBlockInMapDataIsRefused)
{
    std::vector<int32> hids;
    int32 elements = 0;
    const std::vector<BYTE> good = NatureBlock(WriteRocks(true, hids), elements);
    CBinaryManager loaded;
    loaded.SetWorldSize(64, 64);
    int32 read = -1;
    EXPECT_FALSE(CBinaryObjectRecord::ReadBlock(loaded, good.data(), static_cast<int32>(good.size()), false, nullptr,
                                                read));
    EXPECT_EQ(read, 0);
    EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), 0);
    // An empty block holds nothing to refuse.
    const int32 zero = 0;
    EXPECT_TRUE(CBinaryObjectRecord::ReadBlock(loaded, &zero, 4, false, nullptr, read));
}
