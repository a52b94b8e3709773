#pragma once
// Frame statistics and benchmark results: per-frame timings, recorded while a
// benchmark or a trigger asks for it.
//
// TODO: least form for the main control, which owns one: the recording, the
// statistics channel and the benchmark result files are not built.

class CALImplementation;

class CFrameStatistics
{
public:
    // Starts or stops the frame-time recording.
    void SetRecording(bool recording) { m_Recording = recording; }
    bool IsRecording() const { return m_Recording; }
    // True when any statistics flag is set; the sync step then runs Step.
    bool HasAnyFlag() const { return m_Recording; }
    void Step(CALImplementation* layer) { (void)layer; }

private:
    bool m_Recording = false;
};
