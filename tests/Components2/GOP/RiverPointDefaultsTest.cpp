/*
 * Reads river points from small XML texts in memory and checks that members absent from the text
 * keep the values a new point starts with.
 */
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CRiverPoint ReadPoint(const std::string& members)
{
    CTestMemoryFile file("<Root><Point>" + members + "</Point></Root>");
    CInOut archive;
    CRiverPoint point;
    EXPECT_TRUE(archive.Open(&file, true, true, false));
    EXPECT_TRUE(archive.BeginElement("Root"));
    EXPECT_TRUE(archive.BeginElement("Point"));
    EXPECT_TRUE(point.Serialize(archive));
    // Elements are closed in the reverse order of opening, inner one first.
    archive.EndElement("Point");
    archive.EndElement("Root");
    return point;
}

} // namespace

TEST(RiverPointTest, KeysMissingFromTheFileKeepTheirDefaults)
{
    const CRiverPoint empty = ReadPoint("");
    EXPECT_FLOAT_EQ(empty.m_Width, 1.0f);
    EXPECT_FLOAT_EQ(empty.m_Border, 1.0f);
    EXPECT_FLOAT_EQ(empty.m_Depth, 0.4f);

    // Width and border differ from their default of 1.0, so a match proves they were read, while
    // 0.4 can only be the untouched default depth.
    const CRiverPoint noDepth = ReadPoint("<width>2.5</width><border>0.5</border>");
    EXPECT_FLOAT_EQ(noDepth.m_Width, 2.5f);
    EXPECT_FLOAT_EQ(noDepth.m_Border, 0.5f);
    EXPECT_FLOAT_EQ(noDepth.m_Depth, 0.4f);
}
