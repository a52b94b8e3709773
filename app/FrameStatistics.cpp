/*
 * Measures the time between successive calls of Update and, at a stop, turns the recorded times
 * into a summary, a frame-rate curve and one message to connected clients. Channel messages and
 * direct calls only set or clear bits in m_Flags; Update reads those bits to decide whether to
 * record and whether to draw. A stop runs BuildResultPath, WriteResults and SendFrames in that
 * order, as the writer needs the paths the first one sets. The curve is built on a second list,
 * m_TimeList, which is filled from m_Frames, given sample points, walked and released within
 * WriteResults. Both lists hold pool records, which go back to their pool before the list is
 * cleared.
 */
#include "app/FrameStatistics.h"

#include "Game/GameCreateParameters.h"
#include "Game/ZQUFileList.h"
#include "al/ALImplementation.h"
#include "al/ALScreenText.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "engine/files/EngineFile.h"
#include "engine/services/SystemInfo.h"
#include "engine/services/Timer.h"
#include "platform/File.h"
#include "platform/LocalTime.h"
#include "platform/WideString.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace
{

const char* const kOverlayFace = "MS Sanserif";
constexpr int32 kOverlayHeight = 25;
constexpr int32 kOverlayWeight = 700;
constexpr int32 kOverlayX = 2;
constexpr int32 kOverlayY = 2;
constexpr int32 kShownFpsPeriod = 20;
constexpr float kBytesPerMB = 1048576.0f;

// One byte per character, as the result files hold the texts.
std::string NarrowBytes(const char16_t* text)
{
    // Only the low byte of each UTF-16 unit is kept, so U+00E9 becomes 0xE9 and U+20AC becomes
    // 0xAC. A null text gives an empty string.
    std::string narrow;
    for (; text != nullptr && *text != 0; ++text)
        narrow.push_back(static_cast<char>(*text & 0xFF));
    return narrow;
}

CZQStringW WidenBytes(const std::string& text)
{
    // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9
    // becomes U+00E9 and not U+FFE9.
    std::u16string wide;
    for (const char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return CZQStringW(wide.c_str(), static_cast<int32>(wide.size()));
}

// One "\r\n" line of printf text.
void AddLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddLine(std::string& out, const char* format, ...)
{
    // vsnprintf cuts a text that does not fit the buffer and still terminates it. The line end is
    // added outside the buffer, so a cut line is ended as well.
    char buffer[ENGINEFILE_PRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    out += buffer;
    out += "\r\n";
}

// True only when the open, the full byte count and the close all succeed. Close stands first in
// the return expression so that it also runs after a short write.
bool WriteWholeFile(const CZQStringW& path, const std::string& text)
{
    CEngineFile file;
    if (!file.Open(path.GetString(), ENGINEFILE_WRITE))
        return false;
    const bool written = file.Write(text.data(), static_cast<uint32>(text.size())) == text.size();
    file.Flush();
    return file.Close() && written;
}

// The quality values of the summary: text and index (-1: the terrain render mode).
struct SQualityLine
{
    const char* m_Format;
    int32 m_Index;
};
constexpr int32 kTerrainRenderMode = -1;
// The row order is the order of the lines in the summary. Each format takes exactly one int,
// because BuildSummary passes it one value.
const SQualityLine kQualityLines[] = {
    {"\tAntialiasing: %d", 2},         {"\tWater: %d", 19},
    {"\tReflection: %d", 13},          {"\tRefraction: %d", 14},
    {"\tShadow: %d", 16},              {"\tForce: %d", 6},
    {"\tTerrain: %d", 17},             {"\tTerrainRenderMode: %d", kTerrainRenderMode},
    {"\tTexture: %d", 18},             {"\tPostEffect: %d", 12},
    {"\tLighting: %d", 7},             {"\tBorderline: %d", 3},
    {"\tScattering: %d", 15},          {"\tNormal mapping: %d", 10},
    {"\tParallax mapping: %d", 11},    {"\tAnisotropic filtering: %d", 1},
    {"\tAlpha to coverage: %d", 0},    {"\tMax. level of detail: %d", 9},
    {"\tInfluence: %d", 8},            {"\tCloth: %d", 4},
    {"\tEffects: %d", 5},
};

// A value of the settings, 0 without a settings object.
template <class T>
int32 Setting(T CInitFile::*member)
{
    return g_InitFile != nullptr ? static_cast<int32>(g_InitFile->*member) : 0;
}

} // namespace

CFrameStatistics::CFrameStatistics() { OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, -1); }

CFrameStatistics::~CFrameStatistics()
{
    // The lists are emptied here, while the member pools they return their records to still exist.
    ClearFrames();
    ReleaseTimeList();
}

int32 CFrameStatistics::RateOf(int32 milliseconds)
{
    // The cast cuts the fraction: 16 ms give 62.5 and so 62, and a frame longer than 1000 ms gives
    // 0.
    const int32 divisor = milliseconds == 0 ? 1 : milliseconds;
    return static_cast<int32>(1000.0f / static_cast<float>(divisor));
}

void CFrameStatistics::SetRecording(bool start)
{
    if (start) {
        if (IsRecording())
            return;
        // The old frames stay readable after a stop and are dropped only here, at the next start.
        // With m_StartTaken cleared, the next Update takes the start time, and the zero in
        // m_ShownFps makes the next overlay draw compute a new rate.
        ClearFrames();
        m_Flags |= kFlagRecording;
        m_StartTime = 0;
        m_StartTaken = false;
        m_CurrentTime = 0;
        m_PreviousTime = 0;
        m_ShownFps = 0;
        return;
    }
    if (!IsRecording())
        return;
    // The flag goes first, so a second stop returns above and writes nothing. The frames are sent
    // whatever WriteResults answers, but only while a client is connected.
    m_Flags &= ~kFlagRecording;
    BuildResultPath();
    WriteResults();
    if (m_Flags & kFlagClient)
        SendFrames();
}

void CFrameStatistics::ShowOverlay(bool show)
{
    if (show)
        m_Flags |= kFlagOverlay;
    else
        m_Flags &= ~kFlagOverlay;
}

void CFrameStatistics::OnMessage(int32 clientId, const int32* message)
{
    // The base class handles the message first, so the client count read below already reflects a
    // client that has left.
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    switch (message[0]) {
    case kMsgStart:
        SetRecording(true);
        break;
    case kMsgStop:
        SetRecording(false);
        break;
    case kMsgShowOverlay:
        ShowOverlay(true);
        break;
    case kMsgHideOverlay:
        ShowOverlay(false);
        break;
    case SOCKETMSG_CLIENT_CONNECTED:
        m_Flags |= kFlagClient;
        break;
    case SOCKETMSG_CLIENT_GONE:
        // The base moved a further client up already: the flag goes only
        // when no client is left at all.
        if (GetClientCount() == 0)
            m_Flags &= ~kFlagClient;
        break;
    default:
        break;
    }
}

void CFrameStatistics::Update()
{
    m_CurrentTime = CTimer::Instance().GetTime();
    // The first step after a start has no earlier step to measure from and records no frame. With
    // clock readings of 5000, 5016 and 5033 the recording holds two frames, 16 and 17 ms, and
    // lasts 33 ms.
    if (!m_StartTaken) {
        m_StartTime = m_CurrentTime;
        m_StartTaken = true;
    } else {
        if (IsRecording()) {
            FRAME_INFO* frame = m_FramePool.Allocate();
            frame->m_FrameTime = m_CurrentTime - m_PreviousTime;
            m_Frames.push_back(frame);
        }
        if (IsOverlayShown() && m_AL != nullptr)
            DrawOverlay();
    }
    // This must stay last: the recorded frame time and the overlay's rate both need the time of
    // the step before.
    m_PreviousTime = m_CurrentTime;
}

void CFrameStatistics::DrawOverlay()
{
    CALScreenText& screen = m_AL->GetScreenText();
    // The font is made at the first draw and its id is kept; -1 means there is none yet.
    if (m_FontId == -1)
        m_FontId = screen.CreateFont(kOverlayFace, kOverlayHeight, kOverlayWeight);
    // The number changes only on a step whose clock reading is a multiple of 20, and holds still
    // in between: a step at 1040 refreshes it, one at 1047 does not. A shown rate of 0 is computed
    // again at every draw.
    if (m_ShownFps == 0 || m_CurrentTime % kShownFpsPeriod == 0)
        m_ShownFps = RateOf(m_CurrentTime - m_PreviousTime);
    // The size counts 4 bytes for each frame, so 262144 frames show as 1.00 MB.
    char text[128];
    if (IsRecording())
        std::snprintf(text, sizeof(text), "%d: %d fps (%.2f MB)", GetFrameCount(), m_ShownFps,
                      static_cast<double>(static_cast<float>(GetRecordedBytes()) / kBytesPerMB));
    else
        std::snprintf(text, sizeof(text), "%d fps", m_ShownFps);
    screen.DrawText(m_FontId, WidenBytes(text), kOverlayX, kOverlayY, kOverlayColour);
}

void CFrameStatistics::ClearFrames()
{
    // The vector holds bare pointers, so each record has to go back to the pool before clear drops
    // them.
    for (FRAME_INFO* frame : m_Frames)
        m_FramePool.Free(frame);
    m_Frames.clear();
}

std::vector<int32> CFrameStatistics::GetFrameTimes() const
{
    std::vector<int32> times;
    times.reserve(m_Frames.size());
    for (const FRAME_INFO* frame : m_Frames)
        times.push_back(frame->m_FrameTime);
    return times;
}

int32 CFrameStatistics::GetShortestFrameTime() const
{
    int32 shortest = INT_MAX;
    for (const FRAME_INFO* frame : m_Frames)
        shortest = std::min(shortest, frame->m_FrameTime);
    return shortest;
}

int32 CFrameStatistics::GetLongestFrameTime() const
{
    int32 longest = 0;
    for (const FRAME_INFO* frame : m_Frames)
        longest = std::max(longest, frame->m_FrameTime);
    return longest;
}

int32 CFrameStatistics::GetAverageFrameTime() const
{
    if (m_Frames.empty())
        return 0;
    // The mean is taken over the times and not over the rates: frames of 10 and 30 ms average 20
    // ms, which RateOf turns into 50 fps. The division cuts, so 16, 17 and 17 ms give 16.
    uint32 sum = 0;
    for (const FRAME_INFO* frame : m_Frames)
        sum += static_cast<uint32>(frame->m_FrameTime);
    return static_cast<int32>(sum / static_cast<uint32>(m_Frames.size()));
}

CZQStringW CFrameStatistics::ResultBaseName(const CZQStringW& levelText)
{
    const std::u16string text(levelText.GetString(), static_cast<size_t>(levelText.GetLength()));
    // Either kind of slash ends the folder part, so "maps/a\\island.v2.map" gives "island.v2.map"
    // here and "island.v2" at the end.
    const size_t folderEnd = text.find_last_of(u"/\\");
    std::u16string name = folderEnd == std::u16string::npos ? text : text.substr(folderEnd + 1);
    // The name is tested with its extension still on; the text comes from the game's set-up and
    // becomes part of a path.
    if (!CZQUFileEntry::IsPlainFileName(CZQStringW(name.c_str(), static_cast<int32>(name.size()))))
        return CZQStringW(u"level");
    const size_t dot = name.rfind(u'.');
    // A dot in first place is no extension: cutting there would leave an empty name, so ".map"
    // stays whole.
    if (dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    return CZQStringW(name.c_str(), static_cast<int32>(name.size()));
}

void CFrameStatistics::BuildResultPath()
{
    const CZQStringW base = ResultBaseName(g_GameCreateParameters.GetRandomMapString());
    Platform::SLocalTime now;
    if (!Platform::GetLocalTime(now))
        now = Platform::SLocalTime();
    CZQStringW name;
    name.Format(u"%s_%02d-%02d-%04d_%02d-%02d-%02d", base.GetString(), now.m_Month, now.m_Day, now.m_Year,
                now.m_Hour, now.m_Minute, now.m_Second);
    // Later stops put their files into the folder named after the first one, each under its own
    // level and time. WriteResults creates this folder.
    if (m_ResultFolder.IsEmpty())
        m_ResultFolder.Format(u"%s\\%s", GetBenchmarkFolder(CMainControl::GetDocumentsFolderName()).GetString(),
                              name.GetString());
    m_ResultPath.Format(u"%s\\%s", m_ResultFolder.GetString(), name.GetString());
}

std::string CFrameStatistics::BuildSummary() const
{
    // An empty recording prints 0 for all three rates. Without this test the 0 ms from the longest
    // and average times would count as 1 ms and print 1000 fps.
    const bool empty = m_Frames.empty();
    std::string out;
    AddLine(out, "%s", "");
    AddLine(out, "Result:");
    AddLine(out, "%s", "");
    // Whole seconds, with the rest cut: 125900 ms print as 02:05.
    const int32 seconds = GetDuration() / 1000;
    AddLine(out, "\tDuration: %02d:%02d", (seconds / 60) % 60, seconds % 60);
    AddLine(out, "\tFrame count: %d", GetFrameCount());
    // Rate and time run opposite ways, so the longest frame gives the minimum: 40 ms is 25 fps.
    AddLine(out, "\tMinimum fps: %d", empty ? 0 : RateOf(GetLongestFrameTime()));
    AddLine(out, "\tMaximum fps: %d", empty ? 0 : RateOf(GetShortestFrameTime()));
    AddLine(out, "\tAverage fps: %d", empty ? 0 : RateOf(GetAverageFrameTime()));
    AddLine(out, "%s", "");
    AddLine(out, "Settings:");
    AddLine(out, "%s", "");
    AddLine(out, "\tOS: %s", CSystemInfo::GetOSName().GetString());
    AddLine(out, "\tRAM: %u", CSystemInfo::GetPhysicalMemoryMiB());
    AddLine(out, "\tCPU: %s", CSystemInfo::GetProcessorBrand().GetString());
    // m_AL is not tested here; WriteResults calls this only after it has checked the pointer.
    const DeviceInfoRecord& device = m_AL->GetDeviceInfo();
    AddLine(out, "\tGPU: %s", NarrowBytes(device.m_AdapterDescription).c_str());
    AddLine(out, "\tVideoMem: %d", static_cast<int32>(device.m_VideoMemoryMB));
    const std::u16string version = Platform::Utf8ToUtf16(CMainControl::GetVersionText().GetString());
    const CZQStringW build = CMainControl::DecorateVersionText(CZQStringW(version.c_str()));
    AddLine(out, "\tBuild: %s", Platform::Utf16ToUtf8(build.GetString()).c_str());
    AddLine(out, "\tLevel: %s", NarrowBytes(g_GameCreateParameters.GetRandomMapString().GetString()).c_str());
    const CInitFile* settings = g_InitFile;
    AddLine(out, "\tResolution: %dx%dx%d", Setting(&CInitFile::m_ScreenXSize),
            Setting(&CInitFile::m_ScreenYSize),
            Setting(&CInitFile::m_ScreenDepth));
    AddLine(out, "\tDirectX: %u", static_cast<uint32>(device.m_Direct3DVersion));
    AddLine(out, "\tShader: %u", static_cast<uint32>(device.m_ShaderModel));
    AddLine(out, "\tDevice: %d", Setting(&CInitFile::m_RE_Device));
    // The index -1 is no quality value: it selects the terrain render mode, a field of its own.
    // Without a settings object every row prints 0.
    for (const SQualityLine& line : kQualityLines)
        AddLine(out, line.m_Format,
                settings == nullptr                   ? 0
                : line.m_Index == kTerrainRenderMode ? settings->m_RE_TerrainRenderMode
                                                      : settings->GetQualityValue(line.m_Index));
    AddLine(out, "\tUse dds: %d", Setting(&CInitFile::m_UseDDSTextures));
    AddLine(out, "\tUndiscovered: %d", Setting(&CInitFile::m_EnableUndiscovered));
    AddLine(out, "\tAI: %d", Setting(&CInitFile::m_EnableAI));
    AddLine(out, "\tSound system: %d", Setting(&CInitFile::m_SoundSystem));
    AddLine(out, "\tSound driver: %d", Setting(&CInitFile::m_SoundDriver));
    AddLine(out, "\tBink: %d", Setting(&CInitFile::m_SoundEnableBink));
    AddLine(out, "\tThread loading: %d", Setting(&CInitFile::m_EnableThreadLoading));
    AddLine(out, "\tProcessor count: %s", settings != nullptr ? settings->GetProcessorCountText().GetString() : "");
    return out;
}

bool CFrameStatistics::WriteResults()
{
    // The folder is empty until BuildResultPath has run once, so a call before that fails here.
    if (m_AL == nullptr || m_ResultFolder.IsEmpty())
        return false;
    // An existing folder counts as made.
    if (!CreateFolder(m_ResultFolder) && !Platform::IsDirectory(Platform::ToNativePath(m_ResultFolder.GetString())))
        return false;
    CZQStringW textPath(m_ResultPath);
    textPath += u".txt";
    if (!WriteWholeFile(textPath, BuildSummary()))
        return false;
    BuildTimeList();
    // The call in the condition does the work, and its first false ends the loop. With the last
    // frame starting at 1200 ms, the points 0, 500 and 1000 succeed and 1500 stops it.
    for (int32 p = 0; InsertSamplePoint(p); p += kSampleSpacing) {
    }
    // With an empty recording this heading is the whole curve file.
    std::string csv = "Time;Fps\r\n";
    csv += WriteSampleRows();
    ReleaseTimeList();
    CZQStringW csvPath(m_ResultPath);
    csvPath += u".csv";
    return WriteWholeFile(csvPath, csv);
}

void CFrameStatistics::BuildTimeList()
{
    ReleaseTimeList();
    // Each start is the sum of the frame times before it: 16, 17 and 20 ms start at 0, 16 and 33.
    // This leaves the list sorted by start, which InsertSamplePoint relies on.
    int32 start = 0;
    for (const FRAME_INFO* frame : m_Frames) {
        TIME_INFO* record = m_TimePool.Allocate();
        record->m_Start = start;
        record->m_FrameTime = frame->m_FrameTime;
        m_TimeList.push_back(record);
        start += frame->m_FrameTime;
    }
}

bool CFrameStatistics::InsertSamplePoint(int32 p)
{
    if (p < 0 || m_TimeList.empty())
        return false;
    const TIME_INFO* last = m_TimeList.back();
    if (last->m_Start + last->m_FrameTime < p)
        return false;
    const TIME_INFO* previous = nullptr;
    // Searching from the back finds the last record that starts at or before p, also when frames
    // of 0 ms share one start.
    for (auto it = m_TimeList.rbegin(); it != m_TimeList.rend(); ++it)
        if ((*it)->m_Start <= p) {
            previous = *it;
            break;
        }
    if (previous == nullptr)
        return false;
    // A frame that starts exactly at p serves as the sample, and nothing is inserted.
    if (previous->m_Start == p)
        return true;
    auto next = std::find_if(m_TimeList.begin(), m_TimeList.end(), [p](const TIME_INFO* record) {
        return record->m_Start >= p;
    });
    // A point inside the last frame has no later record to interpolate towards. If that frame
    // starts at 1200 and takes 400 ms, 1500 passes the length test above and ends here.
    if (next == m_TimeList.end())
        return false;
    if ((*next)->m_Start == p)
        return true;
    // The previous record starts before p and the next one at p or later, so the divisor is never
    // 0. With records at 490 (20 ms) and 510 (30 ms), p = 500 gives a share of 0.5 and a sample of
    // 25 ms.
    const float share = static_cast<float>(p - previous->m_Start) /
                        static_cast<float>((*next)->m_Start - previous->m_Start);
    TIME_INFO* sample = m_TimePool.Allocate();
    sample->m_Start = p;
    sample->m_FrameTime = static_cast<int32>(
        static_cast<float>((*next)->m_FrameTime - previous->m_FrameTime) * share +
        static_cast<float>(previous->m_FrameTime));
    // Inserting before the next record keeps the list sorted. The starts of the other records do
    // not move, so a sample adds a value to the averages without lengthening the time axis.
    m_TimeList.insert(next, sample);
    return true;
}

std::string CFrameStatistics::WriteSampleRows() const
{
    std::string rows;
    int32 total = 0;
    int32 count = 0;
    for (size_t i = 0; i < m_TimeList.size(); ++i) {
        const TIME_INFO* record = m_TimeList[i];
        total += record->m_FrameTime;
        ++count;
        // A row closes at each multiple of 500 ms and at the last record, and averages all records
        // since the row before, including its own. Frames of 400, 400 and 300 ms get a sample of
        // 375 ms at 500. The rows are 0;2 from the first frame alone, 500;2 from the mean of 400
        // and 375, and 800;3 from the last frame.
        if (record->m_Start % kSampleSpacing == 0 || i + 1 == m_TimeList.size()) {
            const int32 average = static_cast<int32>(static_cast<float>(total) / static_cast<float>(count));
            AddLine(rows, "%d;%d", record->m_Start, RateOf(average));
            total = 0;
            count = 0;
        }
    }
    return rows;
}

void CFrameStatistics::ReleaseTimeList()
{
    // These are copies made for the curve, so the recorded frames stay as they are. BuildTimeList
    // also calls this first, which returns the records of an earlier build to the pool.
    for (TIME_INFO* record : m_TimeList)
        m_TimePool.Free(record);
    m_TimeList.clear();
}

void CFrameStatistics::SendFrames()
{
    if (m_Frames.empty())
        return;
    // The records lie apart in the pool, so the times are first copied into one contiguous block;
    // three frames make a message of 12 bytes.
    const std::vector<int32> times = GetFrameTimes();
    Broadcast(kMsgFrames, times.data(), static_cast<int32>(times.size() * sizeof(int32)));
}
