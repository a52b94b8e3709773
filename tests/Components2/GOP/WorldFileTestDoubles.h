#pragma once
// Shared pieces of the world file, savegame and binary record tests: the
// bundled definitions loaded from the game folder, archives in memory, and a
// pool manager whose nature property has a binary payload (the engine's own
// nature property has none yet), so the compact records can be exercised.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "data/AssetDefinitions.h"
#include "engine/base/ByteStream.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace WorldFileTest {

constexpr int32 kRock = 100001;
constexpr int32 kWarehouse = 101001;
constexpr int32 kPeasantHouse = 102001;

inline std::string Write(bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("World");
        body(archive);
        archive.EndElement("World");
    }
    return file.Text();
}

inline void Read(const std::string& bytes, bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("World"));
    body(archive);
    archive.EndElement("World");
}

// A nature property with a four-byte binary payload (its growth value).
class CTestBinaryNature : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_NATURE; }
    void GetName(std::string& name) const override { name = "Nature"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetBinaryVersion() const override { return m_Version; }
    // An empty stream is written to, a filled one read from.
    bool BinarySerialize(CByteStream& stream, int32, bool, CIslandRecord*) override
    {
        if (stream.GetSize() == 0) {
            stream.Write(&m_Growth, 4);
            return true;
        }
        return stream.Read(&m_Growth, 4) == 4;
    }
    bool Serialize(CInOut& ar, bool) override
    {
        return ar.SerializeInt("m_Growth", m_Growth, ar.IsReading() ? CInOut::OPTIONAL : 0);
    }

    int32 m_Growth = 0;
    int32 m_Version = 0;
};

// Only the nature group gets a property, the test one.
class CTestBinaryPools : public CGOPMemPoolManager {
public:
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        return groupId == PROPERTYGROUP_NATURE ? new CTestBinaryNature() : nullptr;
    }
    void FreeProperty(CObjectProperty* property) override { delete property; }
};

// The plain manager with the test pools and the compact form switched on for
// "Nature" and "Grass", as the world manager does.
class CBinaryManager : public CRecordingManager {
public:
    CBinaryManager()
    {
        SetPoolManager(new CTestBinaryPools());
        for (int32 index : {REGISTRY_NATURE, REGISTRY_GRASS})
            GetRegistry(index)->SetAllowBinary(true);
    }
    ~CBinaryManager() override { ReleaseAllObjects(); }
};

// The managers of these tests release their objects while every registry
// still exists, so a property's tear-down may still look objects up.
class CEditorDouble : public CRecordingManager {
public:
    ~CEditorDouble() override { ReleaseAllObjects(); }
};
class CGameDouble : public CGameLikeManager {
public:
    ~CGameDouble() override { ReleaseAllObjects(); }
};

// What a stored object keeps over a save and a load, and the registry it
// stands in. Equal images are the same object; the registry is compared on
// its own where a test needs it.
struct SObjectImage {
    int32 m_ID;
    int32 m_GUID;
    int32 m_Variation;
    int32 m_PlayerID;
    int64 m_Direction;
    int64 m_X;
    int64 m_Y;
    int64 m_Z;
    int32 m_Registry;
    bool operator==(const SObjectImage& other) const
    {
        return m_ID == other.m_ID && m_GUID == other.m_GUID && m_Variation == other.m_Variation &&
               m_PlayerID == other.m_PlayerID && m_Direction == other.m_Direction && m_X == other.m_X &&
               m_Y == other.m_Y && m_Z == other.m_Z;
    }
};

// Every registered object, in HID order.
inline std::vector<SObjectImage> ImagesOf(CGOPManager& manager)
{
    std::vector<SObjectImage> images;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        for (CBaseObject* object : manager.GetRegistry(index)->GetObjectList())
            images.push_back({object->m_ID, object->m_GUID, object->m_Variation, object->m_PlayerID,
                              object->m_Direction, object->m_Position.m_x, object->m_Position.m_y,
                              object->m_Position.m_z, index});
    std::sort(images.begin(), images.end(), [](const SObjectImage& a, const SObjectImage& b) { return a.m_ID < b.m_ID; });
    return images;
}

inline CTestBinaryNature* NatureOf(CBaseObject* object)
{
    return object ? static_cast<CTestBinaryNature*>(object->GetProperty(PROPERTYTYPE_NATURE)) : nullptr;
}

} // namespace WorldFileTest
