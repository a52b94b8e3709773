/*
 * A volume envelope holds one loudness byte per time step and answers, through GetValue, how loud
 * a sound is at a given millisecond. The bytes come from a .sp file, from 16-bit samples or
 * straight from the caller; only those read from a file are shaped by the volume.xml in the same
 * folder. On disk the order is length, bytes, steps per second and mode, and Load and Save must
 * agree on it.
 */
#include "sound/VolumeEnvelope.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint32 kReadFlags = ENGINEFILE_READ;
constexpr uint32 kWriteFlags = ENGINEFILE_WRITE;
// Length, steps per second and mode around the values.
constexpr int64 kFixedBytes = 12;

// The bytes are put together low byte first, so the file reads the same whatever the byte order of
// the machine.
bool ReadInt32(CEngineFile& file, int32& value)
{
    uint8 bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = static_cast<int32>(static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8) |
                               (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24));
    return true;
}

bool WriteInt32(CEngineFile& file, int32 value)
{
    const uint32 v = static_cast<uint32>(value);
    const uint8 bytes[4] = {static_cast<uint8>(v), static_cast<uint8>(v >> 8), static_cast<uint8>(v >> 16),
                            static_cast<uint8>(v >> 24)};
    return file.Write(bytes, 4) == 4;
}

} // namespace

// Replaces whatever follows the last dot: "talk.wav" with ".sp" or "sp" gives "talk.sp". Null
// arguments count as empty strings.
CZQString CVolumeEnvelope::MakeFileName(const char* name, const char* extension)
{
    CZQString result(name != nullptr ? name : "");
    const int32 dot = result.ReverseFind('.');
    if (dot >= 0)
        result = result.Left(dot);
    const char* ext = extension != nullptr ? extension : "";
    if (ext[0] != '.')
        result += ".";
    result += ext;
    return result;
}

// A folder whose volume.xml is missing or cannot be opened as an archive gets the default shaping.
CVolumeEnvelope::SShaping CVolumeEnvelope::ReadShaping(const char* folder)
{
    SShaping shaping;
    CZQString path(folder != nullptr ? folder : "");
    path += "/volume.xml";
    CEngineFile file;
    if (!file.OpenA(path.GetString(), kReadFlags))
        return shaping;
    CInOut archive;
    if (!archive.Open(&file, true, true, false))
        return shaping;
    archive.SerializeInt("volume", shaping.m_Volume, CInOut::OPTIONAL);
    archive.SerializeInt("up", shaping.m_Up, CInOut::OPTIONAL);
    archive.SerializeInt("down", shaping.m_Down, CInOut::OPTIONAL);
    archive.SerializeInt("pause", shaping.m_Pause, CInOut::OPTIONAL);
    return shaping;
}

// Scales by m_Volume percent, then limits how far a value may rise or fall from the shaped value
// before it, starting from 0. At volume 100, up 50 and down 20, the values 200, 200, 0 become 50,
// 100, 80.
void CVolumeEnvelope::Shape(std::vector<uint8>& values, const SShaping& shaping)
{
    int64 previous = 0;
    for (uint8& value : values) {
        int64 x = std::min<int64>(255, static_cast<int64>(value) * shaping.m_Volume / 100);
        x = std::min<int64>(x, previous + shaping.m_Up);
        x = std::max<int64>(x, previous - shaping.m_Down);
        // A negative volume or limit cannot leave the byte's range.
        x = std::clamp<int64>(x, 0, 255);
        value = static_cast<uint8>(x);
        previous = x;
    }
    if (shaping.m_Pause <= 0)
        return;
    const size_t n = values.size();
    // Closes short gaps between loud values, those above 250. With m_Pause 3, the run 255, 0, 0,
    // 255 becomes 255 throughout; with 2 it stays, because the search from the first low value
    // ends before the next loud one. Each filled value counts as loud for the next index, which
    // carries the fill across the gap.
    for (size_t i = 1; i < n; ++i) {
        if (values[i - 1] <= 250)
            continue;
        const size_t end = std::min(n, i + static_cast<size_t>(shaping.m_Pause));
        for (size_t j = i; j < end; ++j) {
            if (values[j] > 250) {
                values[i] = 255;
                break;
            }
        }
    }
}

// The old data is cleared first, so a failed load leaves the envelope empty. Steps and mode are
// taken over only on success. A name without a folder part is refused, because the shaping is
// looked up by folder.
bool CVolumeEnvelope::Load(const char* speechFile)
{
    m_Data.clear();
    const CZQString name = MakeFileName(speechFile, ".sp");
    CEngineFile file;
    if (!file.OpenA(name.GetString(), kReadFlags))
        return false;
    const int64 size = file.GetSize();
    int32 length = 0;
    int32 steps = kDefaultStepsPerSecond;
    int32 mode = 0;
    // The length is outside input: it must fit the file before anything is
    // allocated for it.
    if (!ReadInt32(file, length) || length <= 0 || length > size - kFixedBytes)
        return false;
    std::vector<uint8> data(static_cast<size_t>(length));
    if (file.Read(data.data(), static_cast<uint32>(length)) != static_cast<uint32>(length) ||
        !ReadInt32(file, steps) || !ReadInt32(file, mode))
        return false;
    file.Close();

    int32 cut = name.ReverseFind('\\');
    if (cut < 0)
        cut = name.ReverseFind('/');
    if (cut < 0)
        return false;
    Shape(data, ReadShaping(name.Left(cut).GetString()));
    m_Data = std::move(data);
    m_StepsPerSecond = steps;
    m_Mode = mode;
    return true;
}

// An empty envelope is not written and gives false. The bytes go out as they stand in m_Data,
// which after Load means already shaped.
bool CVolumeEnvelope::Save(const char* speechFile, uint32 extraFlags) const
{
    if (m_Data.empty())
        return false;
    const CZQString name = MakeFileName(speechFile, ".sp");
    CEngineFile file;
    if (!file.OpenA(name.GetString(), extraFlags | kWriteFlags))
        return false;
    const uint32 n = static_cast<uint32>(m_Data.size());
    const bool written = WriteInt32(file, static_cast<int32>(n)) && file.Write(m_Data.data(), n) == n &&
                         WriteInt32(file, m_StepsPerSecond) && WriteInt32(file, m_Mode);
    // Close comes first in the condition so that it also runs when a write has failed.
    return file.Close() && written;
}

// Interpolates between neighbouring steps, counting time in thousandths of a step. At 20 steps per
// second, 130 ms gives a = 2600, so k = 3 and f = 600: values of 100 at index 2 and 200 at index 3
// yield 160. An empty envelope reads as 0.
int32 CVolumeEnvelope::GetValue(int32 milliseconds) const
{
    const int64 length = static_cast<int64>(m_Data.size());
    if (length == 0)
        return 0;
    // A time before the start reads as the start.
    const int64 a = std::max<int64>(0, static_cast<int64>(m_StepsPerSecond) * milliseconds);
    int64 k = std::max<int64>(1, a / 1000 + 1);
    const int64 f = a % 1000;
    if (m_Mode == 1) {
        // In a loop, index 0 follows the last value, so the step across the seam blends from the
        // back of the data to its front.
        k %= length;
    } else if (k >= length) {
        const int64 over = k - length;
        if (over >= 1000)
            return 0;
        // Past the end the last value sinks by 16 per step, with f / 64 supplying 0 to 15 in
        // between. From 100, with over 2 and f 640, the level is 100 - 10 - 32 = 58.
        const int64 level = static_cast<int64>(m_Data.back()) - f / 64 - 16 * over;
        return static_cast<int32>(std::max<int64>(0, level));
    }
    const int64 current = m_Data[static_cast<size_t>(k)];
    const int64 before = k > 0 ? m_Data[static_cast<size_t>(k - 1)] : m_Data.back();
    return static_cast<int32>((current * f + before * (1000 - f)) / 1000);
}

// Each value is the mean absolute amplitude of one step, divided by 64 and scaled by scalePercent:
// a mean of 3200 gives 50, or 100 at 200 percent. Unusable input, or a sample rate below
// stepsPerSecond, leaves the data empty though mode and steps are already set.
void CVolumeEnvelope::Build(const int16* samples, int32 sampleCount, int32 sampleRate, int32 stepsPerSecond,
                            int32 mode, int32 scalePercent)
{
    m_Data.clear();
    m_Mode = mode;
    m_StepsPerSecond = stepsPerSecond;
    if (samples == nullptr || sampleCount <= 0 || sampleRate <= 0 || stepsPerSecond <= 0)
        return;
    const int32 perStep = sampleRate / stepsPerSecond;
    if (perStep <= 0)
        return;
    // Samples that do not fill a whole step are left out: 1050 samples at 100 per step give 10
    // values.
    const int32 length = sampleCount / perStep;
    m_Data.resize(static_cast<size_t>(length));
    for (int32 i = 0; i < length; ++i) {
        int64 sum = 0;
        for (int32 s = 0; s < perStep; ++s) {
            // Widened to int32 before the sign change, since 32768 does not fit an int16.
            const int32 v = samples[static_cast<size_t>(i) * perStep + s];
            sum += v < 0 ? -v : v;
        }
        const int64 mean = sum / perStep;
        const int64 value = (mean >> 6) * scalePercent / 100;
        m_Data[static_cast<size_t>(i)] = static_cast<uint8>(std::clamp<int64>(value, 0, 255));
    }
}

// Takes the values without shaping them. A step rate of zero or less falls back to the default.
void CVolumeEnvelope::Assign(std::vector<uint8> values, int32 stepsPerSecond, bool loop)
{
    m_Data = std::move(values);
    m_StepsPerSecond = stepsPerSecond > 0 ? stepsPerSecond : kDefaultStepsPerSecond;
    m_Mode = loop ? 1 : 0;
}
