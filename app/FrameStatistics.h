#pragma once
// Frame statistics and benchmark results. Between a start and a stop (a
// trigger action of the level, or a tool on debug channel 13) the time of
// every frame is recorded; the stop writes a result pair into the per-user
// benchmark folder: a ".txt" summary with the machine's settings and a
// ".csv" frame-rate curve, and sends the frame times to the channel's
// clients. An overlay in the top left corner shows the frame rate.
//
// Why it is built this way:
// - A frame time of 0 ms (a millisecond clock between two steps of one
//   millisecond) divides as 1 ms: 1000 fps is the most such a clock can show.
// - The start time is "not yet taken" by its own flag: a clock that reads 0
//   at the first step would otherwise be taken again at the next one.
// - The result files are named after the level's final name component, and
//   one that is no plain file name becomes "level": a map or a host's set-up
//   chooses that text, and the files never leave the benchmark folder.
// - Everything runs on the main thread (the sync step and the frame loop's
//   channel poll); the object has no lock.

#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "engine/services/SocketMsgHandler.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CALImplementation;

// One recorded frame.
struct FRAME_INFO
{
    int32 m_FrameTime = 0;
};

class CFrameStatistics : public CSocketMsgHandler
{
public:
    // A frame of the CSV walk: its start after the first frame and its time.
    struct TIME_INFO
    {
        int32 m_Start = 0;
        int32 m_FrameTime = 0;
    };

    static constexpr int32 kChannel = 13;
    static constexpr int32 kRecordsPerBlock = 100;
    static constexpr uint32 kFlagRecording = 0x1;
    static constexpr uint32 kFlagOverlay = 0x2;
    static constexpr uint32 kFlagClient = 0x4;
    // Message types on the channel.
    static constexpr int32 kMsgStart = 0;
    static constexpr int32 kMsgStop = 1;
    static constexpr int32 kMsgShowOverlay = 2;
    static constexpr int32 kMsgHideOverlay = 3;
    static constexpr int32 kMsgFrames = 4;
    // The CSV's sample spacing in ms.
    static constexpr int32 kSampleSpacing = 500;
    static constexpr uint32 kOverlayColour = 0xFFFFFF00u;

    // Opens debug channel 13 (nothing while the channel is disabled).
    CFrameStatistics();
    ~CFrameStatistics() override;

    // A start while recording and a stop while not recording do nothing; a
    // stop writes the result pair and sends the frames to connected clients.
    void SetRecording(bool start);
    bool IsRecording() const { return (m_Flags & kFlagRecording) != 0; }
    void ShowOverlay(bool show);
    bool IsOverlayShown() const { return (m_Flags & kFlagOverlay) != 0; }
    // The main control runs Update only while a flag is set.
    bool HasAnyFlag() const { return m_Flags != 0; }
    uint32 GetFlags() const { return m_Flags; }

    // 0 start, 1 stop, 2 and 3 show and hide the overlay; a client's
    // connecting and leaving set and clear the client flag.
    void OnMessage(int32 clientId, const int32* message) override;

    // The render side of the overlay and of the device facts; not owned.
    void SetLayer(CALImplementation* layer) { m_AL = layer; }
    // The per-frame step: times the frame, records it and draws the overlay.
    void Update();

    void ClearFrames();
    // Names the result pair after the level and the local time now; the
    // folder is chosen at the first stop and kept.
    void BuildResultPath();
    // False without a layer, when the folder can not be made or a file does
    // not open (the files after it are skipped).
    bool WriteResults();
    // One message of all frame times, 4 bytes each; nothing without frames.
    void SendFrames();

    // 2147483647, 0 and 0 for an empty recording.
    int32 GetShortestFrameTime() const;
    int32 GetLongestFrameTime() const;
    int32 GetAverageFrameTime() const;
    int32 GetRecordedBytes() const { return static_cast<int32>(m_Frames.size() * sizeof(int32)); }
    int32 GetDuration() const { return m_PreviousTime - m_StartTime; }
    int32 GetFrameCount() const { return static_cast<int32>(m_Frames.size()); }
    std::vector<int32> GetFrameTimes() const;
    int32 GetShownFps() const { return m_ShownFps; }
    const CZQStringW& GetResultPath() const { return m_ResultPath; }
    const CZQStringW& GetResultFolder() const { return m_ResultFolder; }

    // The CSV's samples: the frames as start and time, the interpolated
    // sample points, then the "%d;%d" rows of the walk.
    void BuildTimeList();
    // Inserts a sample at p between the frames around it; false once p lies
    // past the last frame's start (or for a negative p or an empty list).
    bool InsertSamplePoint(int32 p);
    const std::vector<TIME_INFO*>& GetTimeList() const { return m_TimeList; }
    // The rows after "Time;Fps", each ended by "\r\n".
    std::string WriteSampleRows() const;
    void ReleaseTimeList();

    // 1000 / ms cut toward zero in 32-bit floating point; 0 ms counts as 1.
    static int32 RateOf(int32 milliseconds);
    // The level text's final component without extension, or "level".
    static CZQStringW ResultBaseName(const CZQStringW& levelText);

private:
    std::string BuildSummary() const;
    void DrawOverlay();

    CALImplementation* m_AL = nullptr;
    uint32 m_Flags = 0;
    int32 m_StartTime = 0;
    bool m_StartTaken = false;
    int32 m_CurrentTime = 0;
    int32 m_PreviousTime = 0;
    std::vector<FRAME_INFO*> m_Frames;
    CFreeingObjectPool<FRAME_INFO> m_FramePool {kRecordsPerBlock};
    CFreeingObjectPool<TIME_INFO> m_TimePool {kRecordsPerBlock};
    std::vector<TIME_INFO*> m_TimeList;
    CZQStringW m_ResultPath;
    CZQStringW m_ResultFolder;
    int32 m_FontId = -1;
    int32 m_ShownFps = 0;
};
