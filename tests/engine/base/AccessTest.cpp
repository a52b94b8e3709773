/*
 * Sends nested objects through a CInOut archive over an in-memory file, in text and in binary
 * form, and checks what comes back. The two sample classes describe their members once in
 * Serialize, and the mode given to Open decides whether that call writes or reads. Further tests
 * read hand-written XML to fix how absent members, foreign children and count hints are treated.
 */
#include "engine/base/Access.h"

#include "InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class CWaypoint : public CAccess {
public:
    bool Serialize(CInOut& archive) override
    {
        archive.SerializeInt("m_id", m_Id);
        archive.SerializePosition("m_waypointLocation", m_Location);
        return true;
    }
    // The default of -1 lets a test tell a member that was never read from one that was read as 0.
    int32 m_Id = -1;
    CFixedVector3 m_Location;
};

// Holds one member for each archive call under test, including a single nested object and a vector
// of them.
class CRoute : public CAccess {
public:
    bool Serialize(CInOut& archive) override
    {
        archive.SerializeInt("m_id", m_Id);
        archive.SerializeBool("m_forceTrade", m_ForceTrade);
        archive.SerializeStringW("m_Name", m_Name);
        archive.SerializeArrayMember("m_Ships", m_Ships);
        archive.SerializeObjectMember("m_kontorID", m_Kontor);
        archive.SerializeObjectVector("m_Waypoints", m_Waypoints);
        return true;
    }
    int32 m_Id = 0;
    bool m_ForceTrade = false;
    CZQStringW m_Name;
    std::vector<int32> m_Ships;
    CWaypoint m_Kontor;
    std::vector<CWaypoint> m_Waypoints;
};

std::string WriteRoute(CRoute& route, bool binary)
{
    // The file outlives the archive, which goes out of scope before the text is taken, so output
    // written on its destruction is included.
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.SerializeObjectMember("Route", route);
    }
    return file.Text();
}

// Returns false if the archive cannot be opened or the Route member cannot be read.
bool ReadRoute(const std::string& bytes, bool binary, CRoute& route)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary)) {
        return false;
    }
    return archive.SerializeObjectMember("Route", route);
}

} // namespace

// The parameter is the binary flag handed to Open, for writing and reading alike.
class AccessRoundTripTest : public ::testing::TestWithParam<bool> {
};

TEST_P(AccessRoundTripTest, WrittenMembersReadBackEqual)
{
    CRoute route;
    route.m_Id = 12;
    route.m_ForceTrade = true;
    // The name holds a character outside ASCII, so its encoding is tested too.
    route.m_Name = CZQStringW(u"Route \u00e4");
    route.m_Ships = {3, 4};
    route.m_Kontor.m_Id = 8;
    for (int32 i = 0; i < 3; ++i) {
        CWaypoint waypoint;
        waypoint.m_Id = i;
        // The axes get different values, such as (2, 4, 6) for the last waypoint, so swapped
        // coordinates show.
        waypoint.m_Location = CFixedVector3(i, i * 2, i * 3);
        route.m_Waypoints.push_back(waypoint);
    }
    CRoute back;
    ASSERT_TRUE(ReadRoute(WriteRoute(route, GetParam()), GetParam(), back));
    EXPECT_EQ(back.m_Id, 12);
    EXPECT_TRUE(back.m_ForceTrade);
    EXPECT_EQ(back.m_Name, route.m_Name);
    EXPECT_EQ(back.m_Ships, route.m_Ships);
    EXPECT_EQ(back.m_Kontor.m_Id, 8);
    // Stops the test before the loop would index past a shorter vector.
    ASSERT_EQ(back.m_Waypoints.size(), 3u);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(back.m_Waypoints[static_cast<size_t>(i)].m_Id, i);
        const CFixedVector3& location = back.m_Waypoints[static_cast<size_t>(i)].m_Location;
        EXPECT_EQ(location.m_x, i);
        EXPECT_EQ(location.m_y, i * 2);
        EXPECT_EQ(location.m_z, i * 3);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, AccessRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Text"; });

TEST(AccessTest, MissingMemberKeepsItsDefault)
{
    // The id is set to a value the input does not contain; reading must leave it alone.
    CRoute back;
    back.m_Id = 77;
    ASSERT_TRUE(ReadRoute("<Route><m_forceTrade>1</m_forceTrade></Route>", false, back));
    EXPECT_EQ(back.m_Id, 77);
    EXPECT_TRUE(back.m_ForceTrade);
    EXPECT_EQ(back.m_Kontor.m_Id, -1);
}

TEST(AccessTest, ObjectVectorTakesOnlyItemChildrenAndReplaces)
{
    CRoute back;
    // The five old entries must be gone after reading, and the x child must not count as an item.
    back.m_Waypoints.resize(5);
    ASSERT_TRUE(ReadRoute("<Route><m_Waypoints><i><m_id>1</m_id></i><x><m_id>9</m_id></x>"
                          "<i><m_id>2</m_id></i></m_Waypoints></Route>",
                          false, back));
    ASSERT_EQ(back.m_Waypoints.size(), 2u);
    EXPECT_EQ(back.m_Waypoints[0].m_Id, 1);
    EXPECT_EQ(back.m_Waypoints[1].m_Id, 2);

    // The size follows from the items found, not from the arraysize element, and an empty item
    // still yields an entry.
    CRoute hinted;
    ASSERT_TRUE(ReadRoute("<Route><m_Waypoints><arraysize>2000000000</arraysize><i></i></m_Waypoints></Route>",
                          false, hinted));
    EXPECT_EQ(hinted.m_Waypoints.size(), 1u);
}

TEST(AccessTest, ObjectVectorIsWrittenAsItemElementsWithoutCount)
{
    CRoute route;
    route.m_Waypoints.resize(1);
    const std::string written = WriteRoute(route, false);
    EXPECT_NE(written.find("<m_Waypoints><i><m_id>-1</m_id>\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("arraysize"), std::string::npos);
}
