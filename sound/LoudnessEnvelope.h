#pragma once
// The loudness envelope of a speech recording: its amplitude curve, used to
// animate a speaking portrait.

#include "platform/PlatformTypes.h"

#include <vector>

class CLoudnessEnvelope
{
public:
    static constexpr int32 kDefaultSampleRate = 50;

    // Loads the envelope file named after the recording.
    // TODO: the envelope file's form is not laid down, so it has no reader;
    // no envelope loads, the curve stays empty and every value is 0.
    bool Load(const char* recordingName);
    // The loader's result: the bytes, samples per second, loop mode.
    void Assign(std::vector<uint8> samples, int32 sampleRate, bool loop);

    // The value at a position in milliseconds: index = position * rate / 1000,
    // blended linearly with the next sample; 0 past the end unless it loops.
    int32 GetValueAt(int32 positionMs) const;
    bool IsEmpty() const { return m_Samples.empty(); }

private:
    std::vector<uint8> m_Samples;
    int32 m_SampleRate = kDefaultSampleRate;
    bool m_Loop = false;
};
