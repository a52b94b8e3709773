// The small routines many subsystems share: the 20.12 division in place, the
// position helpers and the archive overloads' edges that callers rely on.

#include "InOutTestStream.h"

#include "engine/base/FixedPoint.h"
#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace
{
// Runs the body against an archive opened for writing and returns what reached the memory file.
std::string WriteText(const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        // The inner scope destroys the archive before the text is taken, while the file it points
        // to still exists.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        body(archive);
    }
    return file.Text();
}

struct SReader {
    // The file is declared before the archive because the archive keeps a pointer to it: it is
    // built first and destroyed last.
    CTestMemoryFile file;
    CInOut archive;
    explicit SReader(const std::string& bytes) : file(bytes) { EXPECT_TRUE(archive.Open(&file, true, true, false)); }
};
} // namespace

TEST(SharedRoutinesTest, FixedDivInPlaceTruncatesTowardZeroAndSaturatesOnZero)
{
    // Values carry 12 fraction bits, so 4096 is 1.0. For -4096 / 12288 the dividend becomes -4096
    // * 4096 = -16777216, and the quotient -1365.33 is cut to -1365, where rounding down would
    // give -1366. A zero divisor gives the largest int64 whatever the sign of the dividend.
    const struct {
        int64 v;
        int64 d;
        int64 out;
    } cases[] = {
        {4096, 8192, 2048},
        {-4096, 12288, -1365},
        {4096, -12288, -1365},
        {12288, 4096, 12288},
        {4096, 0, 0x7FFFFFFFFFFFFFFF},
        {-4096, 0, 0x7FFFFFFFFFFFFFFF},
        // The shifted value is INT64_MIN; its quotient by -1 wraps to itself.
        {-(int64(1) << 51), -1, INT64_MIN},
    };
    for (const auto& c : cases) {
        int64 v = c.v;
        FixedDivInPlace(v, c.d);
        EXPECT_EQ(v, c.out) << c.v << " / " << c.d;
        EXPECT_EQ(FixedDiv(c.v, c.d), c.out);
    }
}

TEST(SharedRoutinesTest, PointsBecomePositionsAtHeightZeroAndCompareByAllThree)
{
    // The start values are all nonzero, so a component left unwritten would show. The point's
    // second coordinate lands in the third component, and the middle one becomes 0.
    CFixedVector3 out(1, 2, 3);
    const CFixedVector2 point(-7 * 4096, 9 * 4096);
    EXPECT_EQ(&Point3FromPoint2(out, point), &out);
    EXPECT_TRUE(CFixedVector3::Equals(out, CFixedVector3(-7 * 4096, 0, 9 * 4096)));
    // Each of these differs from the result in one component, twice by a single raw unit, so
    // equality has no tolerance.
    for (const CFixedVector3& other : {CFixedVector3(-7 * 4096, 1, 9 * 4096), CFixedVector3(-7 * 4096, 0, 9 * 4096 + 1),
                                       CFixedVector3(7 * 4096, 0, 9 * 4096)})
        EXPECT_FALSE(CFixedVector3::Equals(out, other));
}

TEST(SharedRoutinesTest, AMissingKeyValueMapIsFineOnlyWhenOptional)
{
    SReader missing("<n/>");
    // The map starts with an entry to show that neither the failed nor the optional read clears
    // it.
    std::map<int32, int32> map = {{9, 9}};
    EXPECT_FALSE(missing.archive.SerializeKeyValueMap("m", map));
    EXPECT_TRUE(missing.archive.SerializeKeyValueMap("m", map, CInOut::OPTIONAL));
    EXPECT_EQ(map, (std::map<int32, int32> {{9, 9}}));
}

TEST(SharedRoutinesTest, TheIntSetIsOneAscendingRawBlockAndReadingReplacesIt)
{
    std::set<int32> set = {30, -2, 7};
    const std::string written = WriteText([&](CInOut& a) { a.SerializeIntSetMember("s", set); });
    // 12 is the size in bytes of three 4-byte values, not their number.
    EXPECT_EQ(written, "<s>CDATA[" + LE32(12) + LE32(static_cast<uint32>(-2)) + LE32(7) + LE32(30) + "]</s>\r\n");
    SReader reader(written);
    std::set<int32> back = {1, 2, 99};
    EXPECT_TRUE(reader.archive.SerializeIntSetMember("s", back));
    EXPECT_EQ(back, set);
    // A missing element keeps the set and is a failure.
    EXPECT_FALSE(reader.archive.SerializeIntSetMember("t", back));
    EXPECT_EQ(back, set);
}

TEST(SharedRoutinesTest, AMissingPositionKeepsItsValueAndIsFineOnlyWhenOptional)
{
    SReader reader("<n/>");
    CFixedVector3 position(1, 2, 3);
    EXPECT_FALSE(reader.archive.SerializePosition("p", position));
    EXPECT_TRUE(reader.archive.SerializePosition("p", position, CInOut::OPTIONAL));
    EXPECT_TRUE(CFixedVector3::Equals(position, CFixedVector3(1, 2, 3)));
}
