/*
 * Sends lists of areas through SerializeAreaList and single ones through SerializeOptionalArea,
 * then checks the names, shapes and empty slots that come back, and checks the centre worked out
 * for a point list. WriteAreas and ReadAreas are the two halves of the round trip: both bind a
 * CInOut to a memory file, in text or binary form as the caller asks, and the bytes of one are the
 * input of the other. A null pointer in a list is an empty slot and has to survive the trip.
 */
#include "world/WorldArea.h"

#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WorldFixtures;

namespace {

std::string WriteAreas(std::vector<std::unique_ptr<CWorldArea>>& areas, bool binary)
{
    CTestMemoryFile file;
    {
        // The archive ends with this scope, so whatever it does on destruction is done before
        // Text() is taken.
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, binary));
        EXPECT_TRUE(SerializeAreaList(ar, "Areas", areas));
    }
    return file.Text();
}

bool ReadAreas(const std::string& bytes, bool binary, std::vector<std::unique_ptr<CWorldArea>>& areas,
               int32 optional = 0)
{
    // Declared before the archive that is opened on it, so it is destroyed after it.
    CTestMemoryFile file(bytes);
    CInOut ar;
    EXPECT_TRUE(ar.Open(&file, true, true, binary));
    return SerializeAreaList(ar, "Areas", areas, optional);
}

} // namespace

TEST(WorldAreaTest, AreasKeepNameShapeAndEmptySlotsInBothForms)
{
    for (bool binary : {false, true}) {
        std::vector<std::unique_ptr<CWorldArea>> areas;
        areas.push_back(std::make_unique<CWorldArea>());
        areas[0]->m_Name = "harbour";
        areas[0]->m_Shape.SetPolygon({CFixedVector2(0, 0), CFixedVector2(4096, 0), CFixedVector2(0, 8192)});
        areas.push_back(nullptr);
        std::vector<std::unique_ptr<CWorldArea>> read;
        // The target is not empty at the start: a reader that appended would end with three
        // entries instead of two.
        read.push_back(std::make_unique<CWorldArea>());
        ASSERT_TRUE(ReadAreas(WriteAreas(areas, binary), binary, read)) << binary;
        ASSERT_EQ(read.size(), 2u);
        ASSERT_NE(read[0], nullptr);
        EXPECT_STREQ(read[0]->m_Name.GetString(), "harbour");
        EXPECT_EQ(read[0]->m_Shape.GetPoints(), areas[0]->m_Shape.GetPoints());
        EXPECT_EQ(read[1], nullptr);
    }
}

TEST(WorldAreaTest, AMissingHasValueCountsAsSetAndAMissingListKeepsTheAreas)
{
    std::vector<std::unique_ptr<CWorldArea>> read;
    ASSERT_TRUE(ReadAreas(El("Areas", El("i", El("m_Name", "north")) + El("i", El("hasValue", "0"))), false, read));
    ASSERT_EQ(read.size(), 2u);
    ASSERT_NE(read[0], nullptr);
    EXPECT_STREQ(read[0]->m_Name.GetString(), "north");
    EXPECT_EQ(read[1], nullptr);

    // Without an Areas element the answer depends on the flag, false by default and true with
    // OPTIONAL; the two entries read above stay either way.
    EXPECT_FALSE(ReadAreas(El("Other", ""), false, read));
    EXPECT_TRUE(ReadAreas(El("Other", ""), false, read, CInOut::OPTIONAL));
    EXPECT_EQ(read.size(), 2u);
}

TEST(WorldAreaTest, TheOptionalAreaFormWritesItsFlagFirst)
{
    auto area = std::make_unique<CWorldArea>();
    area->m_Name = "bay";
    const std::string text = WriteText([&](CInOut& ar) { EXPECT_TRUE(SerializeOptionalArea(ar, area)); });
    const std::string start = El("hasValue", "1") + El("m_Name", "bay") + "<m_Shape>";
    EXPECT_EQ(text.substr(0, start.size()), start);
    std::unique_ptr<CWorldArea> none;
    ReadText(El("hasValue", "0"), [&](CInOut& ar) { EXPECT_TRUE(SerializeOptionalArea(ar, none)); });
    EXPECT_EQ(none, nullptr);
}

TEST(WorldAreaTest, ThePointListCentreIsTheMeanOfThreeOrMorePoints)
{
    constexpr int64 kUnit = 1 << 12;
    struct SCase
    {
        const char* what;
        std::vector<CFixedVector2> points;
        CFixedVector2 centre;
    };
    // The arrowhead tells the mean from an area-weighted centre: x is (0 + 6 + 0 + 2) / 4 = 2
    // units, while weighting by area would give 2 2/3.
    const SCase cases[] = {
        {"triangle", {{0, 0}, {3 * kUnit, 0}, {0, 3 * kUnit}}, {kUnit, kUnit}},
        {"convex square off the origin", {{10 * kUnit, 10 * kUnit}, {14 * kUnit, 10 * kUnit},
                                          {14 * kUnit, 14 * kUnit}, {10 * kUnit, 14 * kUnit}},
         {12 * kUnit, 12 * kUnit}},
        {"concave arrowhead", {{0, 0}, {6 * kUnit, 3 * kUnit}, {0, 6 * kUnit}, {2 * kUnit, 3 * kUnit}},
         {2 * kUnit, 3 * kUnit}},
        {"negative quarter", {{-3 * kUnit, 0}, {0, -3 * kUnit}, {-3 * kUnit, -3 * kUnit}},
         {-2 * kUnit, -2 * kUnit}},
        // Two points make no shape: the origin, however far they lie.
        {"two points", {{500 * kUnit, 500 * kUnit}, {600 * kUnit, 700 * kUnit}}, {0, 0}},
    };
    for (const SCase& c : cases) {
        CAreaShape shape;
        shape.SetPoints(c.points);
        const CNamedAreaShape area(CZQString("Area"), shape);
        const CFixedVector2 centre = CNamedAreaShape::GetPointListCentre(area);
        EXPECT_EQ(centre.m_x, c.centre.m_x) << c.what;
        EXPECT_EQ(centre.m_z, c.centre.m_z) << c.what;
    }
}
