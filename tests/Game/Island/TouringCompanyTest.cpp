// The touring company's formation: the pattern file read through the
// configuration documents, the company width, a member's place narrowed by
// the passable width, the speeds towards the place, the next member's GUID
// and the saved form.

#include "Game/Island/TouringCompany.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

// One unit of length in the fixed-point coordinates; offsets, widths and speeds below are
// multiples of it.
constexpr int64 kUnit = 4096;

// Builds entries that differ only in their sideways offset, given in whole units, since the width
// depends on nothing else.
std::vector<STouringPatternEntry> Pattern(std::initializer_list<int64> offsets)
{
    std::vector<STouringPatternEntry> pattern;
    for (const int64 offset : offsets)
        pattern.push_back({offset * kUnit, 0, 0, 0});
    return pattern;
}

// The process id keeps parallel test runs apart, but a second call in the same process returns the
// same path and overwrites the first file. The temporary stream closes at the end of its
// statement, so the text is on disk before the path is returned.
std::string TempFile(const std::string& text)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quor_touring_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

} // namespace

// The width runs from the smallest to the largest offset with 0 always included: {3, 5} gives 5 -
// 0 = 5, not 2, and {-4, -1} gives 0 + 4 = 4.
TEST(TouringCompanyTest, TheCompanyWidthCountsTheCentreLine)
{
    EXPECT_EQ(CTouringCompany::PatternWidth(Pattern({-2, 6})), 8 * kUnit);
    EXPECT_EQ(CTouringCompany::PatternWidth(Pattern({3, 5})), 5 * kUnit);
    EXPECT_EQ(CTouringCompany::PatternWidth(Pattern({-4, -1})), 4 * kUnit);
    EXPECT_EQ(CTouringCompany::PatternWidth({}), 0);
}

TEST(TouringCompanyTest, ThePatternFileGivesTheMembersInDocumentOrder)
{
    const std::string path = TempFile("<touringCompany>\n"
                                      " <member><guid>500</guid><offsetX>-8192</offsetX><offsetZ>-4096</offsetZ>"
                                      "<animationID>7</animationID></member>\n"
                                      " <other><guid>9</guid></other>\n"
                                      " <member><guid>501</guid><offsetX>24576</offsetX></member>\n"
                                      " <member><guid></guid></member>\n"
                                      "</touringCompany>\n");
    CTouringCompany company(1);
    company.LoadPattern(CZQString(path.c_str()));
    // Three, because the element named "other" is skipped while the member with the empty GUID
    // still takes a place.
    ASSERT_EQ(company.m_CompanyPattern.size(), 3u);
    EXPECT_EQ(company.m_CompanyPattern[0], (STouringPatternEntry {-8192, -4096, 500, 7}));
    // The file leaves out offsetZ and animationID for this member; both read as 0.
    EXPECT_EQ(company.m_CompanyPattern[1], (STouringPatternEntry {24576, 0, 501, 0}));
    EXPECT_EQ(company.m_CompanyPattern[2].m_GUID, 0) << "an empty value reads as 0";
    // From -8192 to 24576 is 32768, or 8 units.
    EXPECT_EQ(company.m_CompanyWidth, 8 * kUnit);
    EXPECT_EQ(company.m_HalfCompanyWidth, 4 * kUnit);
    EXPECT_EQ(company.m_CurrentPatternFilename, CZQString(path.c_str()));
    // The next member's GUID follows the members; 0 once every entry has one.
    EXPECT_EQ(company.GetNextMemberGUID(), 500);
    company.m_Members = {11, 12};
    // The number of members is the index of the next entry. With two members that is the third
    // entry, whose own GUID is 0; with three, below, the index is past the end. Both give 0, for
    // different reasons.
    EXPECT_EQ(company.GetNextMemberGUID(), 0);
    company.m_Members = {11, 12, 13};
    EXPECT_EQ(company.GetNextMemberGUID(), 0);
    // Another root, or no file: an empty pattern of width 0.
    const std::string other = TempFile("<company><member><guid>1</guid></member></company>");
    // This is the same path as before with new content, so the name already stored in the company
    // must not keep the file from being read again.
    company.LoadPattern(CZQString(other.c_str()));
    EXPECT_TRUE(company.m_CompanyPattern.empty());
    EXPECT_EQ(company.m_CompanyWidth, 0);
    company.LoadPattern(CZQString("/nonexistent/touring.xml"));
    EXPECT_TRUE(company.m_CompanyPattern.empty());
    // Both temporary files shared this path, so one removal is enough.
    std::filesystem::remove(path);
}

TEST(TouringCompanyTest, AMemberIsPlacedWithinThePassableWidth)
{
    // Heading 0: the sideways axis is (0, 1). A passable width of half the
    // company width (8): offsetX 4 lands 2 units beside the centre.
    const CFixedVector2 left(10 * kUnit, 18 * kUnit);
    const CFixedVector2 right(10 * kUnit, 22 * kUnit);
    // The points are 4 units apart around z 20, so the offset shrinks to 4 x 4 / 8 = 2. As 4 is
    // the outer edge of a company 8 wide, the member lands exactly on the right point.
    const CFixedVector2 place = CTouringCompany::PlaceBetween(left, right, 0, 4 * kUnit, 8 * kUnit);
    EXPECT_EQ(place.m_x, 10 * kUnit);
    EXPECT_EQ(place.m_z, 22 * kUnit);
    // The full width keeps the offset; a company of width 0 stands at the centre.
    const CFixedVector2 wide = CTouringCompany::PlaceBetween(CFixedVector2(0, -4 * kUnit), CFixedVector2(0, 4 * kUnit),
                                                             0, -3 * kUnit, 8 * kUnit);
    EXPECT_EQ(wide.m_z, -3 * kUnit);
    // With a company width of 0 there is no ratio to scale by, so this case must not reach the
    // division.
    const CFixedVector2 centre = CTouringCompany::PlaceBetween(left, right, 0, 0, 0);
    EXPECT_EQ(centre.m_z, 20 * kUnit);
}

// The speed grows with the distance, by the whole default for one unit, and is capped there: 2 x
// (1 + 0.5) = 3 at half a unit, 4 from one unit on.
TEST(TouringCompanyTest, AMemberFarFromItsPlaceWalksFasterUpToTwiceTheDefault)
{
    CTouringCompany company(1);
    company.m_DefaultWalkingSpeed = 2 * kUnit;
    EXPECT_EQ(company.SpeedFor(0), 2 * kUnit);
    // Without the radius, 32 would already raise the speed from 8192 to 8256.
    EXPECT_EQ(company.SpeedFor(32), 2 * kUnit) << "within the approximation radius";
    EXPECT_EQ(company.SpeedFor(kUnit / 2), 3 * kUnit) << "half a unit away: 1.5 times";
    EXPECT_EQ(company.SpeedFor(3 * kUnit), 4 * kUnit) << "three units away: twice";
}

TEST(TouringCompanyTest, TheSavedFormReadsBackIntoAnEmptiedPattern)
{
    CTouringCompany company(42);
    company.m_Members = {7, 8};
    company.m_CompanyPattern = {{-4096, 2048, 500, 3}, {8192, 0, 501, 4}};
    company.m_CompanyWidth = 12288;
    company.m_HalfCompanyWidth = 6144;
    company.m_SuspendSteering = true;
    company.m_CurrentPatternFilename = CZQString("data/company.xml");
    CTestMemoryFile file;
    {
        // The writing archive lives only in this block, so it is gone before the file's text is
        // read.
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("m_pTouringCompany");
        company.Serialize(archive);
        archive.EndElement("m_pTouringCompany");
    }
    CTouringCompany back(0);
    // A stale entry that reading must drop; if entries were appended, the comparison below would
    // find three instead of two.
    back.m_CompanyPattern = {{1, 1, 1, 1}};
    CTestMemoryFile in(file.Text());
    CInOut archive;
    ASSERT_TRUE(archive.Open(&in, true, true, false));
    ASSERT_TRUE(archive.BeginElement("m_pTouringCompany"));
    EXPECT_TRUE(back.Serialize(archive));
    // The stored leader replaces the 0 given to the constructor.
    EXPECT_EQ(back.m_LeaderHID, 42);
    EXPECT_EQ(back.m_Members, company.m_Members);
    EXPECT_EQ(back.m_CompanyPattern, company.m_CompanyPattern);
    EXPECT_EQ(back.m_HalfCompanyWidth, 6144);
    EXPECT_TRUE(back.m_SuspendSteering);
    EXPECT_EQ(back.m_CurrentPatternFilename, CZQString("data/company.xml"));
}
