// Volume lines on screen through the engine's frame on the Direct3D 9 front:
// a line queued with the renderer's own shader is drawn in the main pass
// where the camera sees it, as wide as its description says in world units
// or in pixels, whatever the records' fourth words hold, for every record
// format.

#include "render/renderers/VolumeLineRenderer.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{
class VolumeLinePixelsTest : public ModelScreenFixture
{
protected:
    CVolumeLineRenderer* Lines() const
    {
        return dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    }
    // One frame with the batch queued after its start; the back buffer.
    std::vector<uint8> LineFrame(const VOLUMELINE_DESC& description, const std::vector<float>& records, int32 immediate = 0)
    {
        m_Engine->BeginFrame(0, nullptr);
        // The main pass bit, as every frame after the first has it.
        m_Engine->SetPassFlags(1);
        EXPECT_EQ(Lines()->AddPrimitives(description, records.data(),
                                         static_cast<int32>(records.size() * sizeof(float)) /
                                             (description.Format >= 2 ? 48 : 32),
                                         immediate, nullptr, 0, -1, 0),
                  1);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    static bool IsRed(const uint8* pixel) { return pixel[0] < 40 && pixel[1] < 40 && pixel[2] > 215; }
    // The red rows of a column.
    static int32 RedRows(const std::vector<uint8>& pixels, int32 x, int32& first)
    {
        int32 rows = 0;
        first = -1;
        for (int32 y = 0; y < 64; ++y)
            if (IsRed(Pixel(pixels, x, y))) {
                if (first < 0)
                    first = y;
                ++rows;
            }
        return rows;
    }
    static int32 RedPixels(const std::vector<uint8>& pixels)
    {
        int32 red = 0;
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                red += IsRed(Pixel(pixels, x, y)) ? 1 : 0;
        return red;
    }
    // A line from (-2, 0, 0) to (2, 0, 0) in the records of the format, each
    // point's fourth word the given value, formats 2 and 3 with a white
    // record colour.
    static std::vector<float> Line(int32 format, float fourth)
    {
        std::vector<float> record = {-2.0f, 0.0f, 0.0f, fourth, 2.0f, 0.0f, 0.0f, fourth};
        if (format >= 2)
            record.insert(record.end(), {1.0f, 1.0f, 1.0f, 1.0f});
        return record;
    }
    static VOLUMELINE_DESC Red(int32 format, int32 flags, float width)
    {
        VOLUMELINE_DESC description;
        description.Format = format;
        description.Flags = flags;
        description.Colour[0] = 1.0f;
        description.Colour[1] = 0.0f;
        description.Colour[2] = 0.0f;
        description.Colour[3] = 1.0f;
        description.Width = width;
        return description;
    }
};

// Looking down from 10 over the origin with a field of view of 0.5, the
// 64 rows see 20 tan(0.25) = 5.107 units: 0.4 units are 5 rows, and the
// line's four units 50 columns round the middle one.
TEST_F(VolumeLinePixelsTest, EveryFormatDrawsTheDescriptionsWidthWhateverTheRecordsFourthWordsHold)
{
    struct
    {
        int32 m_Format;
        int32 m_Flags;
        float m_Width;
        float m_Fourth;
        int32 m_Rows;
    } const cases[] = {
        {0, 0, 0.4f, 0.0f, 5},
        {1, 0, 0.4f, 0.0f, 5},
        {2, 0, 0.4f, 0.0f, 5},
        {3, 0, 0.4f, 0.0f, 5},
        {0, 0, 0.4f, 3.0f, 5},
        {3, 0, 0.4f, 3.0f, 5},
        // In pixels the width does not follow the distance.
        {0, VOLUMELINE_PIXEL_WIDTH, 4.0f, 0.0f, 4},
        {2, VOLUMELINE_PIXEL_WIDTH, 4.0f, 0.0f, 4},
        {0, VOLUMELINE_PIXEL_WIDTH, 8.0f, 0.5f, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.m_Format) + " flags " + std::to_string(c.m_Flags) + " width " +
                     std::to_string(c.m_Width) + " fourth " + std::to_string(c.m_Fourth));
        const std::vector<uint8> pixels = LineFrame(Red(c.m_Format, c.m_Flags, c.m_Width), Line(c.m_Format, c.m_Fourth), 0);
        int32 first = -1;
        EXPECT_NEAR(RedRows(pixels, 32, first), c.m_Rows, 1);
        // Centred on the middle of the screen.
        EXPECT_NEAR(first + c.m_Rows / 2.0, 32.0, 1.5);
        // Along the line, and nowhere past its ends.
        EXPECT_GE(RedRows(pixels, 10, first), c.m_Rows - 1);
        EXPECT_GE(RedRows(pixels, 54, first), c.m_Rows - 1);
        EXPECT_EQ(RedRows(pixels, 4, first), 0);
        EXPECT_EQ(RedRows(pixels, 60, first), 0);
    }
}

TEST_F(VolumeLinePixelsTest, AWorldWidthNarrowsWithDistanceAndAPixelWidthDoesNot)
{
    LookDown(0.0f, 0.0f, 20.0f);
    int32 first = -1;
    // Twice as far: 0.8 units are 5 rows, 4 pixels stay 4.
    EXPECT_NEAR(RedRows(LineFrame(Red(0, 0, 0.8f), Line(0, 0.0f), 0), 32, first), 5, 1);
    EXPECT_NEAR(RedRows(LineFrame(Red(0, VOLUMELINE_PIXEL_WIDTH, 4.0f), Line(0, 0.0f), 0), 32, first), 4, 1);
}

TEST_F(VolumeLinePixelsTest, ALineAboveTheCameraLookingDownIsOutOfSight)
{
    const std::vector<float> above = {-2.0f, 15.0f, 0.0f, 0.0f, 2.0f, 15.0f, 0.0f, 0.0f};
    EXPECT_EQ(RedPixels(LineFrame(Red(0, VOLUMELINE_PIXEL_WIDTH, 4.0f), above, 0)), 0);
    // The same frame sees the line in front of it.
    EXPECT_GT(RedPixels(LineFrame(Red(0, VOLUMELINE_PIXEL_WIDTH, 4.0f), Line(0, 0.0f), 0)), 100);
}
} // namespace
