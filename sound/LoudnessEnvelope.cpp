/*
 * Holds a curve of byte samples and answers its value at a time in milliseconds.
 */
#include "sound/LoudnessEnvelope.h"

#include <utility>

bool CLoudnessEnvelope::Load(const char* recordingName)
{
    (void)recordingName;
    m_Samples.clear();
    m_SampleRate = kDefaultSampleRate;
    m_Loop = false;
    return false;
}

void CLoudnessEnvelope::Assign(std::vector<uint8> samples, int32 sampleRate, bool loop)
{
    m_Samples = std::move(samples);
    m_SampleRate = sampleRate > 0 ? sampleRate : kDefaultSampleRate;
    m_Loop = loop;
}

int32 CLoudnessEnvelope::GetValueAt(int32 positionMs) const
{
    if (m_Samples.empty() || positionMs < 0)
        return 0;
    const int64 count = static_cast<int64>(m_Samples.size());
    // In thousandths of a sample, so the blend needs no float.
    const int64 scaled = static_cast<int64>(positionMs) * m_SampleRate;
    // At rate 50, position 30 gives 1500 thousandths: index 1, fraction 500, halfway between
    // samples 1 and 2.
    int64 index = scaled / 1000;
    const int64 fraction = scaled % 1000;
    if (index >= count) {
        if (!m_Loop)
            return 0;
        index %= count;
    }
    // A looping curve blends its last sample into the first; otherwise the last sample blends with
    // itself and holds its value.
    int64 next = index + 1;
    if (next >= count)
        next = m_Loop ? 0 : index;
    const int64 a = m_Samples[static_cast<size_t>(index)];
    const int64 b = m_Samples[static_cast<size_t>(next)];
    return static_cast<int32>(a + (b - a) * fraction / 1000);
}
