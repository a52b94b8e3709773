#pragma once
// A GUI animation sequence: tracks of keyframes that move, scale, fade, tint
// and re-skin windows over time, markers that cut the time line into
// sections, and a time curve that reshapes time while it runs. Read from the
// XML files under "data/config/gui/sequences/"; the sequence player plays them.

#include "engine/services/KnotCurve.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CGUISequenceKeyframe
{
    int32 m_Time = 0;
    int32 m_TranslationX = 0;
    int32 m_TranslationY = 0;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Alpha = 1.0f;
    uint32 m_Color = 0x00FFFFFFu;
    int32 m_ColorOp = 0;
    std::string m_Background;
    int32 m_BackgroundFading = 1;
    int32 m_BackgroundLayer = 0;
};

struct CGUISequenceMarker
{
    std::string m_Name;
    int32 m_Time = 0;
    int32 m_SoundId = 0;
    bool m_Loop = false;
};

class CGUISequence
{
public:
    // What Advance reports.
    static constexpr int32 kNotRunning = 0;
    static constexpr int32 kRunning = 1;
    static constexpr int32 kSectionEnd = 2;
    static constexpr int32 kEnd = 3;

    explicit CGUISequence(int32 duration);

    // The sequence of a file; none when it does not open or its top element
    // is not "sequence".
    static std::unique_ptr<CGUISequence> ReadFile(const char* path);
    // The same for a document in memory, named like a file of that path.
    static std::unique_ptr<CGUISequence> ReadMemory(const char* path, const std::string& text);

    // Everything but the time.
    void CopyFrom(const CGUISequence& other);

    void AddTrack() { m_Tracks.emplace_back(); }
    // The new keyframe's index in the track, -1 when refused.
    int32 AddKeyframe(int32 track, int32 time);
    void AddMarker(const char* name, int32 time, int32 soundId, bool loop);
    void AddPoint(float x, float y);
    void SetAlpha(int32 track, int32 key, float alpha);
    void SetColor(int32 track, int32 key, uint32 colour);
    void SetColorOp(int32 track, int32 key, int32 op);
    void SetBackground(int32 track, int32 key, const char* background);
    void SetBackgroundFading(int32 track, int32 key, int32 fading);
    void SetBackgroundLayer(int32 track, int32 key, int32 layer);
    void SetTranslation(int32 track, int32 key, int32 x, int32 y);
    void SetScale(int32 track, int32 key, float x, float y);
    void SetBlocking(bool blocking) { m_Blocking = blocking; }

    void Start(const char* marker, bool loop);
    int32 Advance(int32 elapsed);
    void Finish();
    bool HasMarker(const char* name) const;

    std::pair<float, float> GetTranslation(int32 track) const;
    std::pair<float, float> GetScale(int32 track) const;
    float GetAlpha(int32 track) const;
    uint32 GetColor(int32 track) const;
    int32 GetColorOp(int32 track) const;
    // Outputs untouched when the track does not exist or no keyframe has a background.
    void GetBackgroundBlend(int32 track, std::string& from, std::string& to, float& weight, int32& mode) const;
    void GetBackgroundLayer(int32 track, int32& layer, int32& nextLayer) const;

    int32 GetDuration() const { return m_Duration; }
    int32 GetLoopStart() const { return m_LoopStart; }
    bool IsBlocking() const { return m_Blocking; }
    int32 GetTime() const { return m_Time; }
    int32 GetSectionEnd() const { return m_SectionEnd; }
    bool IsRunning() const { return m_Running; }
    int32 GetTrackCount() const { return static_cast<int32>(m_Tracks.size()); }
    const std::vector<CGUISequenceKeyframe>& GetTrack(int32 track) const { return m_Tracks[static_cast<size_t>(track)]; }
    const std::vector<CGUISequenceMarker>& GetMarkers() const { return m_Markers; }
    const CKnotCurve& GetTimeCurve() const { return m_TimeCurve; }
    // The time every lookup uses: the current time through the curve while running.
    int32 GetWarpedTime() const;

private:
    using Track = std::vector<CGUISequenceKeyframe>;
    CGUISequenceKeyframe* Key(int32 track, int32 key);
    // The two keyframes around the time; false for a track without keyframes.
    bool Bracket(const Track& track, int32 time, const CGUISequenceKeyframe*& k0,
                 const CGUISequenceKeyframe*& k1) const;
    static float Fraction(const CGUISequenceKeyframe& k0, const CGUISequenceKeyframe& k1, int32 time);
    static uint32 BlendColor(uint32 c0, uint32 c1, float f);
    // The interpolated values of a track at a time, for a keyframe added there.
    void ValuesAt(const Track& track, int32 time, CGUISequenceKeyframe& out) const;

    int32 m_Duration;
    int32 m_LoopStart = -1;
    bool m_Blocking = false;
    int32 m_Time = 0;
    int32 m_SectionEnd = 0;
    bool m_Running = false;
    std::vector<Track> m_Tracks;
    std::vector<CGUISequenceMarker> m_Markers;
    CKnotCurve m_TimeCurve;
};
