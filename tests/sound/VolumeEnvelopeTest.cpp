/*
 * Tests the loudness curves stored beside speech files: their values over time, their shaping,
 * their building from PCM and their file form. The pure calculations run as plain tests on tables
 * of cases, while the file tests use a fixture with a temporary folder and write the bytes
 * themselves, so that damaged files can be made at will. Saving writes the curve as it is; loading
 * shapes it by the settings of the folder, so a curve read back may differ from the one written.
 */
#include "sound/VolumeEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class VolumeEnvelopeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/quor_envelope_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Folder = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string Path(const char* name) const { return m_Folder + "/" + name; }
    void WriteBytes(const char* name, const std::vector<uint8>& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const char* name, const char* text) const { std::ofstream(Path(name)) << text; }

    std::string m_Folder;
};

// Writes the low byte first whatever the machine's own byte order. The cast to unsigned makes the
// shifts of negative numbers well defined: -5 becomes FB FF FF FF.
void AppendInt32(std::vector<uint8>& bytes, int32 v)
{
    const uint32 u = static_cast<uint32>(v);
    for (int32 shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8>(u >> shift));
}

// The layout is length, values, steps per second, mode. The length is passed apart from the
// values, so a file can claim more or fewer bytes than it holds. Four values give 4 + 4 + 4 + 4 =
// 16 bytes.
std::vector<uint8> SpFile(int32 length, const std::vector<uint8>& values, int32 steps, int32 mode)
{
    std::vector<uint8> bytes;
    AppendInt32(bytes, length);
    for (uint8 value : values)
        bytes.push_back(value);
    AppendInt32(bytes, steps);
    AppendInt32(bytes, mode);
    return bytes;
}

} // namespace

TEST(VolumeEnvelopeTest, FileNamesTakeTheNewExtension)
{
    struct SCase {
        const char* name;
        const char* ext;
        const char* result;
    };
    // Only the part after the last dot is replaced, so "a.b.c" keeps "a.b". The new extension may
    // come with or without its dot, and a name without one has it appended.
    const SCase cases[] = {
        {"data/loca/eng/speech/31101.mp3", ".sp", "data/loca/eng/speech/31101.sp"},
        {"speech/31101.mp3", "sp", "speech/31101.sp"},
        {"noextension", ".sp", "noextension.sp"},
        {"a.b.c", ".sp", "a.b.sp"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(CVolumeEnvelope::MakeFileName(c.name, c.ext).GetString(), c.result) << c.name;
}

TEST(VolumeEnvelopeTest, ValuesInterpolateFadeAfterTheEndAndLoop)
{
    // A ramp from 100 to 199. At 20 ms a step it lasts 2000 ms, so the case at 2000 ms is the
    // first step past its end.
    std::vector<uint8> hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i)
        hundred[i] = static_cast<uint8>(100 + i);
    struct SCase {
        std::vector<uint8> values;
        bool loop;
        int32 ms;
        int32 level;
    };
    // At 10 ms the first curve is half way from 0 to 100, hence 50. At 70 ms it is one step past
    // the end and half a step on, so f is 500 and 500 / 64 is 7: 200 - 7 - 16 = 177. Far past the
    // end the fade stops at 0 and does not go negative. Looped, the curve repeats every 60 ms, and
    // 50 ms lies half way from 200 back to 0.
    const SCase cases[] = {
        // 50 steps per second: a step every 20 ms.
        {{0, 100, 200}, false, 0, 0},
        {{0, 100, 200}, false, 10, 50},
        {{0, 100, 200}, false, 30, 150},
        {{0, 100, 200}, false, 40, 200},
        // Past the end: the last value, less 16 a step and f / 64.
        {{0, 100, 200}, false, 60, 184},
        {{0, 100, 200}, false, 70, 200 - 500 / 64 - 16},
        {hundred, false, 2000, 199 - 16},
        {hundred, false, 23000, 0},
        {hundred, false, 100000, 0},
        // Looped: step 0 blends from the last value.
        {{0, 100, 200}, true, 50, 100},
        {{0, 100, 200}, true, 60, 0},
        {{0, 100, 200}, true, 70, 50},
        {{0, 100, 200}, true, 80, 100},
    };
    for (const SCase& c : cases) {
        CVolumeEnvelope envelope;
        envelope.Assign(c.values, 50, c.loop);
        EXPECT_EQ(envelope.GetValue(c.ms), c.level) << c.ms << " ms, loop " << c.loop;
    }
    CVolumeEnvelope empty;
    EXPECT_EQ(empty.GetValue(0), 0);
    EXPECT_EQ(empty.GetValue(500), 0);
}

TEST(VolumeEnvelopeTest, ShapingLimitsRiseAndFallAndBridgesShortPauses)
{
    struct SCase {
        std::vector<uint8> in;
        CVolumeEnvelope::SShaping shaping;
        std::vector<uint8> out;
    };
    // The fields are volume percent, largest rise per step, largest fall per step and pause
    // length. With these limits 255, 255, 0 starts from silence and becomes 128, then 256 capped
    // to 255, then 255 - 32 = 223.
    const CVolumeEnvelope::SShaping flat{100, 128, 32, 0};
    // A gap of two silent steps is filled under a pause of 7 but left open under a pause of 2.
    // Silence at the end has no loud step after it and is never filled in these cases.
    const CVolumeEnvelope::SShaping pause7{100, 255, 255, 7};
    const CVolumeEnvelope::SShaping pause2{100, 255, 255, 2};
    const SCase cases[] = {
        {{0, 255}, flat, {0, 128}},
        {{255, 255, 0}, flat, {128, 255, 223}},
        // The volume percent scales before the limits, capped at 255.
        {{10, 100}, {2000, 255, 255, 0}, {200, 255}},
        {{100, 100}, {50, 255, 255, 0}, {50, 50}},
        {{255, 0, 0, 255}, pause7, {255, 255, 255, 255}},
        {{255, 0, 0, 255}, pause2, {255, 0, 0, 255}},
        {{255, 0, 0, 0}, pause7, {255, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        // Shape works in place, so each case is shaped on a copy.
        std::vector<uint8> values = c.in;
        CVolumeEnvelope::Shape(values, c.shaping);
        EXPECT_EQ(values, c.out);
    }
}

TEST(VolumeEnvelopeTest, BuildAveragesEachStepOfThePcm)
{
    // 1000 samples a second, 10 steps a second: 100 samples a step; the
    // 50 left over make no step.
    std::vector<int16> pcm(350);
    // The signs alternate, so a plain mean would be 0; the expected 100 needs the mean of the
    // magnitudes.
    for (size_t i = 0; i < 100; ++i)
        pcm[i] = static_cast<int16>(i % 2 == 0 ? 6400 : -6400); // mean 6400 >> 6 = 100
    for (size_t i = 100; i < 200; ++i)
        pcm[i] = 32767; // 511, capped
    CVolumeEnvelope envelope;
    envelope.Build(pcm.data(), static_cast<int32>(pcm.size()), 1000, 10, 1, 50);
    // At 50 percent the first step's 100 becomes 50. The second gives 511 / 2 = 255; capping to
    // 255 before scaling would give 127. The third step is silent.
    EXPECT_EQ(envelope.GetValues(), (std::vector<uint8>{50, 255, 0}));
    EXPECT_EQ(envelope.GetStepsPerSecond(), 10);
    EXPECT_EQ(envelope.GetMode(), 1);
}

TEST_F(VolumeEnvelopeFileTest, SaveThenLoadShapesByTheFoldersSettings)
{
    CVolumeEnvelope written;
    written.Assign({10, 20, 30, 250}, 25, true);
    const std::string speech = Path("31101.mp3");
    // The speech file itself need not exist: its path only supplies the folder and the name of the
    // ".sp" file.
    ASSERT_TRUE(written.Save(speech.c_str(), 0));
    ASSERT_TRUE(std::filesystem::exists(Path("31101.sp")));

    // Without "volume.xml" the defaults apply: 2000 % and rises of 128 at most.
    CVolumeEnvelope read;
    ASSERT_TRUE(read.Load(speech.c_str()));
    // At 2000 percent the 10 becomes 200, but a rise from silence is held to 128. The next step
    // may reach 256 and is capped at 255, where the rest stays.
    EXPECT_EQ(read.GetValues(), (std::vector<uint8>{128, 255, 255, 255}));
    EXPECT_EQ(read.GetStepsPerSecond(), 25);
    EXPECT_EQ(read.GetMode(), 1);

    // Full volume, limits that never bind and no pause filling return the stored bytes unchanged.
    // The same object loads again, so the settings must be read anew at each load.
    WriteText("volume.xml", "<volume>100</volume>\n<up>255</up>\n<down>255</down>\n<pause>0</pause>\n");
    ASSERT_TRUE(read.Load(speech.c_str()));
    EXPECT_EQ(read.GetValues(), (std::vector<uint8>{10, 20, 30, 250}));

    CVolumeEnvelope empty;
    EXPECT_FALSE(empty.Save(Path("empty.mp3").c_str(), 0));
}

TEST_F(VolumeEnvelopeFileTest, DamagedFilesAreRefusedAndKeepNoData)
{
    struct SCase {
        const char* label;
        std::vector<uint8> bytes;
    };
    std::vector<uint8> truncated = SpFile(4, {1, 2, 3, 4}, 50, 0);
    // Cuts 16 bytes to 14, which leaves the length and the values whole and breaks only the final
    // mode field.
    truncated.resize(truncated.size() - 2);
    const SCase cases[] = {
        {"negative length", SpFile(-5, {1, 2, 3}, 50, 0)},
        {"zero length", SpFile(0, {}, 50, 0)},
        {"length past the file", SpFile(0x7FFFFFF0, {1, 2, 3}, 50, 0)},
        {"truncated tail", truncated},
        {"no length", {1, 2}},
    };
    for (const SCase& c : cases) {
        WriteBytes("bad.sp", c.bytes);
        CVolumeEnvelope envelope;
        // The envelope holds data before the load, so a refusal that merely kept the old values
        // would fail the checks below.
        envelope.Assign({1, 2, 3}, 50, false);
        EXPECT_FALSE(envelope.Load(Path("bad.mp3").c_str())) << c.label;
        EXPECT_TRUE(envelope.IsEmpty()) << c.label;
        EXPECT_EQ(envelope.GetValue(0), 0) << c.label;
    }
    CVolumeEnvelope missing;
    EXPECT_FALSE(missing.Load(Path("missing.mp3").c_str()));
}

TEST_F(VolumeEnvelopeFileTest, APathWithoutAFolderIsRefused)
{
    // A name without a separator has no folder for its settings.
    const std::filesystem::path before = std::filesystem::current_path();
    // The file is valid and lies in the current folder, so the refusal can only come from the
    // missing folder part. The working folder belongs to the whole process and must be restored;
    // the checks in between use EXPECT, which lets the test reach that line.
    std::filesystem::current_path(m_Folder);
    WriteBytes("bare.sp", SpFile(2, {10, 20}, 50, 0));
    CVolumeEnvelope envelope;
    EXPECT_FALSE(envelope.Load("bare.mp3"));
    EXPECT_TRUE(envelope.IsEmpty());
    std::filesystem::current_path(before);
}

TEST(VolumeEnvelopeTest, TheBundledSpokenLinesCarryEnvelopesThatOpenAndCloseTheMouth)
{
    for (const char* language : {"eng", "ger"}) {
        for (const char* line : {"31111", "31112"}) {
            const std::string speech =
                std::string(QUOR_SOURCE_DIR) + "/game/data/loca/" + language + "/speech/" + line + ".mp3";
            ASSERT_TRUE(std::filesystem::exists(speech)) << speech;
            CVolumeEnvelope envelope;
            ASSERT_TRUE(envelope.Load(speech.c_str())) << speech;
            EXPECT_EQ(envelope.GetStepsPerSecond(), 50);
            EXPECT_EQ(envelope.GetMode(), 0);
            // Syllables are loud, the gaps between them fall to silence.
            const std::vector<uint8>& values = envelope.GetValues();
            EXPECT_GE(*std::max_element(values.begin(), values.end()), 200) << speech;
            // The minimum skips the first five steps, 100 ms at 50 steps a second, so that silence
            // before the first syllable cannot satisfy the check.
            EXPECT_EQ(*std::min_element(values.begin() + 5, values.end()), 0) << speech;
        }
    }
}
