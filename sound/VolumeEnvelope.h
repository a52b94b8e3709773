#pragma once
// The volume envelope of a speech recording: one loudness byte per step,
// stored in a ".sp" file beside the recording and shaped by the folder's
// "volume.xml". The speech manager reads it to animate a speaking portrait.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CVolumeEnvelope
{
public:
    static constexpr int32 kDefaultStepsPerSecond = 50;
    // The settings of "volume.xml" when the file or a value is absent.
    struct SShaping {
        int32 m_Volume = 2000; // percent applied to every value
        int32 m_Up = 128;      // the most a value may rise over its predecessor
        int32 m_Down = 32;     // the most it may fall
        int32 m_Pause = 7;     // the longest quiet run bridged at full level
    };

    // The name with the part after its last "." replaced by the extension.
    static CZQString MakeFileName(const char* name, const char* extension);

    // Reads the ".sp" file of the speech file, then shapes it by the
    // folder's "volume.xml". False (and no data kept) for a missing or
    // damaged file, an empty envelope or a path without a folder.
    bool Load(const char* speechFile);
    // Writes the ".sp" file; false without data or when it does not open.
    bool Save(const char* speechFile, uint32 extraFlags) const;
    // The level 0 to 255 at a play position in milliseconds.
    int32 GetValue(int32 milliseconds) const;
    // Computes an envelope from 16-bit PCM (the tool that makes ".sp" files).
    void Build(const int16* samples, int32 sampleCount, int32 sampleRate, int32 stepsPerSecond, int32 mode,
               int32 scalePercent);

    // The two shaping steps of a load, on values already read.
    static void Shape(std::vector<uint8>& values, const SShaping& shaping);
    static SShaping ReadShaping(const char* folder);

    // Sets the values directly (tests and tools).
    void Assign(std::vector<uint8> values, int32 stepsPerSecond, bool loop);
    const std::vector<uint8>& GetValues() const { return m_Data; }
    int32 GetStepsPerSecond() const { return m_StepsPerSecond; }
    int32 GetMode() const { return m_Mode; }
    bool IsEmpty() const { return m_Data.empty(); }

    // The speech manager's older name for GetValue.
    int32 GetValueAt(int32 milliseconds) const { return GetValue(milliseconds); }

private:
    std::vector<uint8> m_Data;
    int32 m_StepsPerSecond = kDefaultStepsPerSecond;
    // 0 played once, 1 looped.
    int32 m_Mode = 0;
};

// The speech manager's name for the envelope.
using CLoudnessEnvelope = CVolumeEnvelope;
