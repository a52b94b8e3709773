/*
 * Reads animation sequences from XML, plays them, and answers what a track looks like at the
 * current moment. Loading goes through the same AddTrack, AddKeyframe and setter calls that other
 * callers can use. Start picks a section and Advance moves the time through it. The getters then
 * pass that time through the time curve, find the two keyframes around it with Bracket and blend
 * them. Keyframes and markers are kept sorted by time, and both the search and the choice of a
 * section's end rely on that.
 */
#include "gui/managers/GUISequence.h"

#include "engine/base/ConfigDoc.h"
#include "gui/definitions/GUIRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr float kChannelFactor = 0.003921569f;
constexpr size_t kMinBackgroundLength = 3;

// A translation between two keyframes, in floats as drawn; keyframes read
// from a file may lie at the ends of the range, whose difference and blend
// do not fit an int32.
float BlendTranslation(int32 from, int32 to, float f)
{
    return static_cast<float>(from) + static_cast<float>(static_cast<int64>(to) - from) * f;
}

// Rounds toward zero and clamps, because converting a float outside the int32 range is undefined
// in C++. The negated test also catches NaN, which becomes 0.
int32 ToTranslation(float value)
{
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT32_MIN;
    return value < 2147483648.0f ? static_cast<int32>(value) : INT32_MAX;
}

// Text that does not start with a number reads as 0, not as the keyframe's default.
float NodeFloat(const CConfigDocTemplate& reader, const char* name)
{
    return std::strtof(reader.GetNodeText(name).GetString(), nullptr);
}

// The colour is a decimal number. It is read in 64 bits so that values above 2147483647 survive,
// then cut to the low 32 bits: 16777215 gives 0x00FFFFFF and -1 gives 0xFFFFFFFF.
uint32 NodeColour(const CConfigDocTemplate& reader, const char* name)
{
    const long long value = std::strtoll(reader.GetNodeText(name).GetString(), nullptr, 10);
    return static_cast<uint32>(static_cast<unsigned long long>(value) & 0xFFFFFFFFull);
}

// Names shorter than three characters count as no background.
bool HasBackground(const std::string& name)
{
    return name.size() >= kMinBackgroundLength;
}

// The reader looks values up under its current node, so each SetCurrent has to come before the
// reads that belong to that node. Unknown elements are skipped.
std::unique_ptr<CGUISequence> ReadDocument(CConfigDocTemplate& reader, bool loaded)
{
    CConfigNode* file = loaded ? reader.GetCurrent() : nullptr;
    CConfigNode* top = nullptr;
    // Comments may stand before the top element, so the first child that is not a comment is
    // taken.
    for (int32 i = 0; file != nullptr && i < file->GetChildCount(); ++i) {
        CConfigNode* child = file->GetChild(i);
        if (child != nullptr && !child->IsComment()) {
            top = child;
            break;
        }
    }
    if (top == nullptr || top->GetName() != "sequence")
        return nullptr;
    reader.SetCurrent(top);
    // The duration has to be known before any track is read, since AddKeyframe refuses times
    // beyond it.
    auto sequence = std::make_unique<CGUISequence>(reader.GetNodeInt("duration"));
    sequence->SetBlocking(reader.GetNodeInt("blocking") == 1);
    for (int32 i = 0; i < top->GetChildCount(); ++i) {
        CConfigNode* child = top->GetChild(i);
        if (child == nullptr || child->IsComment())
            continue;
        if (child->GetName() == "track") {
            sequence->AddTrack();
            const int32 track = sequence->GetTrackCount() - 1;
            for (int32 k = 0; k < child->GetChildCount(); ++k) {
                CConfigNode* frame = child->GetChild(k);
                if (frame == nullptr || frame->IsComment() || frame->GetName() != "keyframe")
                    continue;
                reader.SetCurrent(frame);
                // Keyframes may stand in any order in the file. The index is where this one was
                // sorted in, and it holds only until the next insertion, so all values are set
                // right away.
                const int32 key = sequence->AddKeyframe(track, reader.GetNodeInt("time"));
                if (key < 0)
                    continue;
                sequence->SetAlpha(track, key, NodeFloat(reader, "alpha"));
                sequence->SetColor(track, key, NodeColour(reader, "color"));
                sequence->SetColorOp(track, key, reader.GetNodeInt("colorop"));
                sequence->SetBackground(track, key, reader.GetNodeText("background").GetString());
                sequence->SetBackgroundLayer(track, key, reader.GetNodeInt("backgroundLayer"));
                sequence->SetBackgroundFading(track, key, reader.GetNodeInt("backgroundFading"));
                // Translation and scale are optional children. Without them the keyframe keeps
                // what AddKeyframe gave it: the defaults, or blended values once the track had two
                // keyframes.
                for (int32 v = 0; v < frame->GetChildCount(); ++v) {
                    CConfigNode* value = frame->GetChild(v);
                    if (value == nullptr || value->IsComment())
                        continue;
                    reader.SetCurrent(value);
                    if (value->GetName() == "translation")
                        sequence->SetTranslation(track, key, reader.GetNodeInt("x"), reader.GetNodeInt("y"));
                    else if (value->GetName() == "scale")
                        sequence->SetScale(track, key, NodeFloat(reader, "x"), NodeFloat(reader, "y"));
                }
            }
        } else if (child->GetName() == "marker") {
            reader.SetCurrent(child);
            sequence->AddMarker(reader.GetNodeText("name").GetString(), reader.GetNodeInt("time"),
                                reader.GetNodeInt("soundGUID"), reader.GetNodeInt("loop") != 0);
        } else if (child->GetName() == "interpolationfunction") {
            for (int32 p = 0; p < child->GetChildCount(); ++p) {
                CConfigNode* point = child->GetChild(p);
                if (point == nullptr || point->IsComment() || point->GetName() != "point")
                    continue;
                reader.SetCurrent(point);
                // These points are added to the two end knots that the constructor has already
                // set.
                sequence->AddPoint(NodeFloat(reader, "x"), NodeFloat(reader, "y"));
            }
        }
    }
    return sequence;
}
} // namespace

// The curve starts with knots at 0 and 1, each mapped to itself. Both axes are shares of the
// duration, not times.
CGUISequence::CGUISequence(int32 duration) : m_Duration(duration)
{
    m_TimeCurve.SetScale(1.0f);
    m_TimeCurve.SetOffset(0.0f);
    m_TimeCurve.AddKnot(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    m_TimeCurve.AddKnot(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

std::unique_ptr<CGUISequence> CGUISequence::ReadFile(const char* path)
{
    // Declared before the reader, which is given its address, so that it is destroyed after it.
    CConfigDoc document;
    CConfigDocTemplate reader(path, &document);
    const bool loaded = path != nullptr && reader.Load(path);
    return ReadDocument(reader, loaded);
}

std::unique_ptr<CGUISequence> CGUISequence::ReadMemory(const char* path, const std::string& text)
{
    CConfigDoc document;
    CConfigDocTemplate reader(path, &document);
    const bool loaded = reader.LoadFromMemory(path, text.data(), text.size());
    return ReadDocument(reader, loaded);
}

// The running flag and the section come along while this object's own time stays, so a copy of a
// running sequence goes on from the time this one had.
void CGUISequence::CopyFrom(const CGUISequence& other)
{
    m_Duration = other.m_Duration;
    m_Blocking = other.m_Blocking;
    m_LoopStart = other.m_LoopStart;
    m_SectionEnd = other.m_SectionEnd;
    m_Running = other.m_Running;
    m_Tracks = other.m_Tracks;
    m_Markers = other.m_Markers;
    m_TimeCurve = other.m_TimeCurve;
}

// The shared index check of the setters, which do nothing when it gives null. The pointer is good
// only until the track gets another keyframe.
CGUISequenceKeyframe* CGUISequence::Key(int32 track, int32 key)
{
    if (track < 0 || track >= static_cast<int32>(m_Tracks.size()))
        return nullptr;
    Track& frames = m_Tracks[static_cast<size_t>(track)];
    if (key < 0 || key >= static_cast<int32>(frames.size()))
        return nullptr;
    return &frames[static_cast<size_t>(key)];
}

int32 CGUISequence::AddKeyframe(int32 track, int32 time)
{
    if (time < 0 || time > m_Duration || track < 0 || track >= static_cast<int32>(m_Tracks.size()))
        return -1;
    Track& frames = m_Tracks[static_cast<size_t>(track)];
    CGUISequenceKeyframe frame;
    frame.m_Time = time;
    // With two or more keyframes the new one takes the blend at its time, so adding it does not
    // make the movement jump. With x 0 at time 0 and x 100 at time 1000, a keyframe at 250 starts
    // with x 25. Alpha, background and layer start at their defaults.
    if (frames.size() >= 2) {
        CGUISequenceKeyframe values;
        ValuesAt(frames, time, values);
        frame.m_BackgroundFading = values.m_BackgroundFading;
        frame.m_TranslationX = values.m_TranslationX;
        frame.m_TranslationY = values.m_TranslationY;
        frame.m_ScaleX = values.m_ScaleX;
        frame.m_ScaleY = values.m_ScaleY;
        frame.m_Color = values.m_Color;
        frame.m_ColorOp = values.m_ColorOp;
    }
    // Keeps the track sorted; a keyframe with the time of an existing one goes behind it.
    const auto at = std::upper_bound(frames.begin(), frames.end(), time,
                                     [](int32 t, const CGUISequenceKeyframe& k) { return t < k.m_Time; });
    const auto inserted = frames.insert(at, frame);
    return static_cast<int32>(inserted - frames.begin());
}

void CGUISequence::AddMarker(const char* name, int32 time, int32 soundId, bool loop)
{
    CGUISequenceMarker marker{name != nullptr ? name : "", time, soundId, loop};
    // Sorted by time because Start takes the next marker in the list as the end of a section.
    const auto at = std::upper_bound(m_Markers.begin(), m_Markers.end(), time,
                                     [](int32 t, const CGUISequenceMarker& m) { return t < m.m_Time; });
    m_Markers.insert(at, marker);
}

void CGUISequence::AddPoint(float x, float y)
{
    m_TimeCurve.AddKnot(x, y, y, y, y);
}

// Stored as given; GetAlpha limits the result to 0 to 1.
void CGUISequence::SetAlpha(int32 track, int32 key, float alpha)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_Alpha = alpha;
}

void CGUISequence::SetColor(int32 track, int32 key, uint32 colour)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_Color = colour;
}

void CGUISequence::SetColorOp(int32 track, int32 key, int32 op)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_ColorOp = op;
}

void CGUISequence::SetBackground(int32 track, int32 key, const char* background)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_Background = background != nullptr ? background : "";
}

void CGUISequence::SetBackgroundFading(int32 track, int32 key, int32 fading)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_BackgroundFading = fading;
}

void CGUISequence::SetBackgroundLayer(int32 track, int32 key, int32 layer)
{
    if (CGUISequenceKeyframe* frame = Key(track, key))
        frame->m_BackgroundLayer = layer;
}

void CGUISequence::SetTranslation(int32 track, int32 key, int32 x, int32 y)
{
    if (CGUISequenceKeyframe* frame = Key(track, key)) {
        frame->m_TranslationX = x;
        frame->m_TranslationY = y;
    }
}

void CGUISequence::SetScale(int32 track, int32 key, float x, float y)
{
    if (CGUISequenceKeyframe* frame = Key(track, key)) {
        frame->m_ScaleX = x;
        frame->m_ScaleY = y;
    }
}

// Sets up a play of the whole sequence first, then narrows it to the marker's section if the
// marker is found; an unknown name therefore plays everything. With markers at 400 and 900,
// starting the first runs from 400 to 900, and starting the last runs from 900 to the duration.
void CGUISequence::Start(const char* marker, bool loop)
{
    m_Time = 0;
    m_SectionEnd = m_Duration;
    m_Running = true;
    m_LoopStart = loop ? 0 : -1;
    const char* name = marker != nullptr ? marker : "";
    // This name is reserved for the whole sequence and is tested in any case, before the markers,
    // whose names must match exactly.
    if (strcasecmp(name, "complete") == 0)
        return;
    for (size_t i = 0; i < m_Markers.size(); ++i) {
        const CGUISequenceMarker& found = m_Markers[i];
        if (found.m_Name != name)
            continue;
        m_Time = found.m_Time;
        // Either the marker or the caller can ask for the loop, which then returns to the marker
        // and not to 0.
        if (found.m_Loop || loop)
            m_LoopStart = found.m_Time;
        if (i + 1 < m_Markers.size())
            m_SectionEnd = m_Markers[i + 1].m_Time;
        // The sound belongs to the start of the section; Advance does not play it again when the
        // section loops.
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->PlaySound(static_cast<uint32>(found.m_SoundId));
        return;
    }
}

// Returns kRunning also when the play wraps, so the caller is not told about a new round. An end
// is reported once; later calls return kNotRunning.
int32 CGUISequence::Advance(int32 elapsed)
{
    if (!m_Running)
        return kNotRunning;
    m_Time += elapsed;
    if (m_Time < m_SectionEnd)
        return kRunning;
    // A sequence without length can not wrap: its looping play stops as a plain one.
    if (m_LoopStart == -1 || m_Duration <= 0) {
        // The overshoot is dropped, so the getters go on showing the section's exact end after the
        // stop.
        m_Time = m_SectionEnd;
        m_Running = false;
        // A section that reaches the duration counts as the end of the sequence, also when it
        // began at a marker.
        return m_SectionEnd == m_Duration ? kEnd : kSectionEnd;
    }
    // The overshoot is carried into the next round. With a loop from 400 to 900, time 880 plus 50
    // gives 930, which becomes 430.
    m_Time = m_LoopStart + (m_Time - m_SectionEnd) % m_Duration;
    return kRunning;
}

// Does not stop the play itself. It moves the time past the section and drops the loop, so that
// the next Advance, given 0 or more, stops and reports the end as usual.
void CGUISequence::Finish()
{
    if (!m_Running)
        return;
    m_Time = m_SectionEnd + 1;
    m_LoopStart = -1;
}

// Looks only at real markers and compares case, so "complete", which Start accepts, is found only
// if a marker has that name.
bool CGUISequence::HasMarker(const char* name) const
{
    const std::string wanted = name != nullptr ? name : "";
    return std::any_of(m_Markers.begin(), m_Markers.end(),
                       [&](const CGUISequenceMarker& marker) { return marker.m_Name == wanted; });
}

int32 CGUISequence::GetWarpedTime() const
{
    // A stopped sequence uses its raw time, so its last picture does not depend on the curve. The
    // second test also keeps the division below from dividing by 0.
    if (!m_Running || m_Duration <= 0)
        return m_Time;
    const float duration = static_cast<float>(m_Duration);
    // The curve works on shares: if it gives 0.25 for time 500 of 1000, the lookups use 250.
    return static_cast<int32>(duration * m_TimeCurve.Evaluate(static_cast<float>(m_Time) / duration));
}

// Outside the keyframes both pointers name the nearest end, so callers must compare the two times
// before they divide by their difference. The pointers lead into the track and do not outlive a
// change to it.
bool CGUISequence::Bracket(const Track& track, int32 time, const CGUISequenceKeyframe*& k0,
                           const CGUISequenceKeyframe*& k1) const
{
    if (track.empty())
        return false;
    if (time < track.front().m_Time) {
        k0 = k1 = &track.front();
        return true;
    }
    if (time > track.back().m_Time) {
        k0 = k1 = &track.back();
        return true;
    }
    // Throughout the search the keyframe at lo is not later than the time and the one at hi is not
    // earlier. With keyframes at 0, 100 and 200, time 100 gives the pair 100 and 200, but time 200
    // gives 100 and 200 too, with a fraction of 1. Of several inner keyframes at one time the last
    // becomes k0, which makes a hard jump possible.
    size_t lo = 0;
    size_t hi = track.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (time < track[mid].m_Time)
            hi = mid;
        else
            lo = mid;
    }
    k0 = &track[lo];
    k1 = &track[hi];
    return true;
}

// Needs k1 later than k0. The differences are taken in 64 bits because two int32 times can lie
// further apart than an int32 holds.
float CGUISequence::Fraction(const CGUISequenceKeyframe& k0, const CGUISequenceKeyframe& k1, int32 time)
{
    return static_cast<float>(static_cast<int64>(time) - k0.m_Time) /
           static_cast<float>(static_cast<int64>(k1.m_Time) - k0.m_Time);
}

// Blends the four bytes separately, so none carries into its neighbour. The result is cut, not
// rounded: halfway from 0 to 255 is 127.5 and gives 127.
uint32 CGUISequence::BlendColor(uint32 c0, uint32 c1, float f)
{
    uint32 result = 0;
    for (int32 shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((c0 >> shift) & 0xFFu) * kChannelFactor;
        const float b = static_cast<float>((c1 >> shift) & 0xFFu) * kChannelFactor;
        const int32 channel = static_cast<int32>((a + (b - a) * f) * 255.0f);
        result |= (static_cast<uint32>(channel) & 0xFFu) << shift;
    }
    return result;
}

// For a track without keyframes the output is left alone, so the defaults of the caller's fresh
// keyframe stand. Background name and layer are not filled in.
void CGUISequence::ValuesAt(const Track& track, int32 time, CGUISequenceKeyframe& out) const
{
    const CGUISequenceKeyframe* k0 = nullptr;
    const CGUISequenceKeyframe* k1 = nullptr;
    if (!Bracket(track, time, k0, k1))
        return;
    // These two are modes and can not be blended; between two keyframes the earlier one's apply.
    out.m_ColorOp = k0->m_ColorOp;
    out.m_BackgroundFading = k0->m_BackgroundFading;
    // One keyframe, or two at the same time: there is no span to divide by, so the values are
    // taken as they are.
    if (k1->m_Time <= k0->m_Time) {
        out.m_TranslationX = k1->m_TranslationX;
        out.m_TranslationY = k1->m_TranslationY;
        out.m_ScaleX = k1->m_ScaleX;
        out.m_ScaleY = k1->m_ScaleY;
        out.m_Alpha = k1->m_Alpha;
        out.m_Color = k1->m_Color;
        out.m_ColorOp = k1->m_ColorOp;
        return;
    }
    const float f = Fraction(*k0, *k1, time);
    out.m_TranslationX = ToTranslation(BlendTranslation(k0->m_TranslationX, k1->m_TranslationX, f));
    out.m_TranslationY = ToTranslation(BlendTranslation(k0->m_TranslationY, k1->m_TranslationY, f));
    out.m_ScaleX = k0->m_ScaleX + (k1->m_ScaleX - k0->m_ScaleX) * f;
    out.m_ScaleY = k0->m_ScaleY + (k1->m_ScaleY - k0->m_ScaleY) * f;
    out.m_Alpha = k0->m_Alpha + (k1->m_Alpha - k0->m_Alpha) * f;
    out.m_Color = BlendColor(k0->m_Color, k1->m_Color, f);
}

// Does not use ValuesAt, which stores whole numbers: halfway from 0 to 5 this returns 2.5, where
// ValuesAt would give 2. Slow movements stay smooth that way.
std::pair<float, float> CGUISequence::GetTranslation(int32 track) const
{
    if (track < 0 || track >= GetTrackCount())
        return {0.0f, 0.0f};
    const CGUISequenceKeyframe* k0 = nullptr;
    const CGUISequenceKeyframe* k1 = nullptr;
    const int32 w = GetWarpedTime();
    if (!Bracket(m_Tracks[static_cast<size_t>(track)], w, k0, k1))
        return {0.0f, 0.0f};
    if (k1->m_Time <= k0->m_Time)
        return {static_cast<float>(k1->m_TranslationX), static_cast<float>(k1->m_TranslationY)};
    const float f = Fraction(*k0, *k1, w);
    return {BlendTranslation(k0->m_TranslationX, k1->m_TranslationX, f),
            BlendTranslation(k0->m_TranslationY, k1->m_TranslationY, f)};
}

std::pair<float, float> CGUISequence::GetScale(int32 track) const
{
    if (track < 0 || track >= GetTrackCount())
        return {1.0f, 1.0f};
    CGUISequenceKeyframe values;
    ValuesAt(m_Tracks[static_cast<size_t>(track)], GetWarpedTime(), values);
    return {values.m_ScaleX, values.m_ScaleY};
}

float CGUISequence::GetAlpha(int32 track) const
{
    if (track < 0 || track >= GetTrackCount())
        return 1.0f;
    CGUISequenceKeyframe values;
    ValuesAt(m_Tracks[static_cast<size_t>(track)], GetWarpedTime(), values);
    // The negated tests also handle NaN, which comes out as 1.
    if (!(values.m_Alpha < 1.0f))
        return 1.0f;
    if (!(values.m_Alpha > 0.0f))
        return 0.0f;
    return values.m_Alpha;
}

uint32 CGUISequence::GetColor(int32 track) const
{
    // The same colour a new keyframe has, so a missing track looks like one without keyframes.
    if (track < 0 || track >= GetTrackCount())
        return 0x00FFFFFFu;
    CGUISequenceKeyframe values;
    ValuesAt(m_Tracks[static_cast<size_t>(track)], GetWarpedTime(), values);
    return values.m_Color;
}

int32 CGUISequence::GetColorOp(int32 track) const
{
    if (track < 0 || track >= GetTrackCount())
        return 0;
    CGUISequenceKeyframe values;
    ValuesAt(m_Tracks[static_cast<size_t>(track)], GetWarpedTime(), values);
    return values.m_ColorOp;
}

// Only the two keyframes around the current time count, not the whole track. The outputs are set
// one by one, so the caller must fill in defaults first.
void CGUISequence::GetBackgroundBlend(int32 track, std::string& from, std::string& to, float& weight,
                                      int32& mode) const
{
    const CGUISequenceKeyframe* k0 = nullptr;
    const CGUISequenceKeyframe* k1 = nullptr;
    const int32 w = GetWarpedTime();
    if (track < 0 || track >= GetTrackCount() || !Bracket(m_Tracks[static_cast<size_t>(track)], w, k0, k1))
        return;
    const bool first = HasBackground(k0->m_Background);
    const bool second = HasBackground(k1->m_Background);
    if (!first && !second)
        return;
    // Once the later keyframe's time is reached its background takes over, unless it has none;
    // then the earlier one stays. If only the later one has a background, from is left as it was.
    if (first)
        from = w < k1->m_Time || !second ? k0->m_Background : k1->m_Background;
    if (second)
        to = k1->m_Background;
    mode = k0->m_BackgroundFading;
    // The weight is the share of the earlier keyframe: between 0 and 1000 it is 0.75 at time 250.
    // In other fading modes, or without a span, the caller's weight stays.
    if (mode == 0 && k1->m_Time > k0->m_Time)
        weight = std::clamp(1.0f - Fraction(*k0, *k1, w), 0.0f, 1.0f);
}

void CGUISequence::GetBackgroundLayer(int32 track, int32& layer, int32& nextLayer) const
{
    const CGUISequenceKeyframe* k0 = nullptr;
    const CGUISequenceKeyframe* k1 = nullptr;
    const int32 w = GetWarpedTime();
    if (track < 0 || track >= GetTrackCount() || !Bracket(m_Tracks[static_cast<size_t>(track)], w, k0, k1))
        return;
    layer = k0->m_BackgroundLayer;
    // With fading 2 and the same background on both sides, the layer counts through the numbers
    // between them. From layer 0 at time 0 to layer 8 at time 400, time 150 shows layer 3.
    if (!k0->m_Background.empty() && k1->m_Background == k0->m_Background && k0->m_BackgroundFading == 2 &&
        k1->m_Time != k0->m_Time) {
        layer = k0->m_BackgroundLayer +
                static_cast<int32>(static_cast<float>(k1->m_BackgroundLayer - k0->m_BackgroundLayer) *
                                   static_cast<float>(w - k0->m_Time) / static_cast<float>(k1->m_Time - k0->m_Time));
        // No second layer to blend with while counting.
        nextLayer = -1;
        return;
    }
    // Otherwise the layer does not move in between; it switches when the later keyframe's time is
    // reached, and that keyframe's layer is handed out as the next one.
    layer = w < k1->m_Time ? k0->m_BackgroundLayer : k1->m_BackgroundLayer;
    nextLayer = k1->m_BackgroundLayer;
}
