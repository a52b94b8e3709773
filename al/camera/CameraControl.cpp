/*
 * Keeps named camera sequences in a map and turns the play time of the active one into an eye,
 * target, roll and field of view on the layer's camera handle. UpdateCamera drives a frame: it
 * advances the time, lets ApplySequenceCamera evaluate the paths and FireVariableKeys pass due
 * values to the listener, and holds the sequence once its end is passed. The other playback calls
 * mostly change the flag word and the time, which the next update picks up. Methods call each
 * other with m_Lock already taken, so the lock has to allow re-entry by its own thread. A capture
 * is a playback with a fixed frame time, whose frames CaptureFrame numbers and saves.
 */
#include "al/camera/CameraControl.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/TriggerEngineInterface.h"
#include "engine/base/FilePath.h"
#include "engine/files/FileQueries.h"
#include "platform/WideString.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Wraps the array so that the blend functions can return three floats by value.
struct SVector3
{
    float v[3];
};

SVector3 Lerp(const float a[3], const float b[3], float w)
{
    return {{a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w, a[2] + (b[2] - a[2]) * w}};
}

// The cubic with its inner control points at 10 % and 90 % of the chord:
// the blend starts and ends slowly.
SVector3 ChordBezier(const float from[3], const float to[3], float w)
{
    SVector3 out{};
    for (int32 i = 0; i < 3; ++i) {
        const float p0 = from[i];
        const float p3 = to[i];
        const float p1 = p0 + 0.1f * (p3 - p0);
        const float p2 = p3 + 0.1f * (p0 - p3);
        // Power-basis coefficients of the Bezier cubic. For a chord from 0 to 1 they are c = 0.3,
        // b = 2.1 and a = -1.4, so w = 0.25 gives about 0.18, w = 0.5 gives 0.5 and w = 1 gives 1.
        const float c = 3.0f * (p1 - p0);
        const float b = 3.0f * (p2 - p1) - c;
        const float a = p3 - p0 - c - b;
        out.v[i] = p0 + c * w + b * w * w + a * w * w * w;
    }
    return out;
}

// Interpolates a built path at path length s: the points around s, blended.
template <typename Point, typename Take>
bool InterpolatePath(const std::vector<Point>& points, float s, Take&& take)
{
    if (points.empty())
        return false;
    // Takes the last point at or before s and the first at or after it, which relies on path
    // lengths that do not decrease. With lengths 0, 10 and 30, s = 15 blends the second and third
    // point with w = 0.25. The defaults clamp: an s before the first or past the last point makes
    // both pointers the same end point.
    const Point* a = &points.front();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (it->PathLength <= s) {
            a = &*it;
            break;
        }
    const Point* b = &points.back();
    for (const Point& point : points)
        if (point.PathLength >= s) {
            b = &point;
            break;
        }
    const float span = b->PathLength - a->PathLength;
    // The span is zero when s hits a point exactly, lies outside the path, or falls on points of
    // equal length; the weight 0 then takes point a and avoids the division.
    const float w = span != 0.0f ? (s - a->PathLength) / span : 0.0f;
    take(*a, *b, w);
    return true;
}

} // namespace

CCameraControl::CCameraControl(bool openChannel) : m_WantChannel(openChannel)
{
    // 25 frames a second make a capture frame time of 40 ms. StartCapture replaces these settings
    // with those of its request.
    m_CaptureSettings.FramesPerSecond = 25;
    // The channel stays switched off unless the developer setting switched
    // it on, and then it only listens locally.
    OpenEditorChannel();
}

CCameraControl::~CCameraControl()
{
    // The debug objects belong to the render side, so they are released by a command through the
    // layer's writer queue; without a layer or queue this step is skipped. An id of -1 marks an
    // unused slot.
    if (CMessageQueue* queue = m_AL != nullptr ? m_AL->GetWriterQueue() : nullptr)
        for (const int32 id : m_EditorObjects)
            if (id != -1)
                WriteRenderCommand(queue, RC_RELEASE_DEBUG_OBJECT, id);
    ClearAllSequences();
}

void CCameraControl::SetListener(CTriggerEngineInterface* listener)
{
    CScopedLock lock(m_Lock);
    m_Listener = listener;
}

CTriggerEngineInterface* CCameraControl::GetListener() const
{
    CScopedLock lock(m_Lock);
    return m_Listener;
}

// Brings a name to the form used as map key: at most kCameraNameSize - 1 characters, and empty for
// null. Lookups, creation and renaming all pass through it, so a long name and its cut form mean
// the same sequence. The bounded length also copes with fixed-size name fields that have no
// terminator.
std::string CCameraControl::CutName(const char* name)
{
    if (name == nullptr)
        return {};
    return std::string(name, strnlen(name, kCameraNameSize - 1));
}

// The pointer returned stays owned by the map and is valid until that sequence is deleted or all
// are cleared; the lock covers the lookup, not the later use.
CCSEQUENCE* CCameraControl::FindSequence(const char* name) const
{
    CScopedLock lock(m_Lock);
    const auto it = m_Sequences.find(CutName(name));
    return it != m_Sequences.end() ? it->second.get() : nullptr;
}

CCSEQUENCE* CCameraControl::GetActiveSequence() const
{
    CScopedLock lock(m_Lock);
    return m_Active;
}

std::vector<std::string> CCameraControl::GetSequenceNames() const
{
    CScopedLock lock(m_Lock);
    std::vector<std::string> names;
    for (const auto& entry : m_Sequences)
        names.push_back(entry.first);
    return names;
}

bool CCameraControl::CreateSequence(const char* name)
{
    CScopedLock lock(m_Lock);
    const std::string key = CutName(name);
    // The comparison is made on the cut name, so two long names that differ only after the cut
    // count as duplicates and the second is refused.
    if (m_Sequences.count(key) != 0)
        return false;
    auto sequence = std::make_unique<CCSEQUENCE>();
    sequence->SetName(key.c_str());
    m_Sequences.emplace(key, std::move(sequence));
    return true;
}

bool CCameraControl::DeleteSequence(const char* name)
{
    CScopedLock lock(m_Lock);
    const auto it = m_Sequences.find(CutName(name));
    if (it == m_Sequences.end())
        return false;
    // m_Active is a plain pointer into the map's object, so it has to be dropped before the erase
    // destroys that object.
    if (m_Active == it->second.get())
        DeactivateLocked();
    m_Sequences.erase(it);
    return true;
}

bool CCameraControl::ActivateSequence(const char* name)
{
    CScopedLock lock(m_Lock);
    // An unknown name returns before any state is touched, so the sequence active until now stays
    // active and keeps playing.
    CCSEQUENCE* sequence = FindSequence(name);
    if (sequence == nullptr)
        return false;
    // Activating the active sequence again rewinds it but keeps the selected key; switching to
    // another goes through DeactivateLocked, which drops the selection as well.
    if (m_Active == sequence)
        m_Flags &= ~(FLAG_STARTED | FLAG_HELD);
    else
        DeactivateLocked();
    m_Time = 0;
    m_PreviousTime = 0;
    m_Active = sequence;
    return true;
}

// Expects the caller to hold m_Lock. It clears the raw pointers and the play state together, so no
// started or held flag outlives the sequence it referred to.
void CCameraControl::DeactivateLocked()
{
    m_SelectedKey = nullptr;
    m_Flags &= ~(FLAG_STARTED | FLAG_HELD);
    m_Time = 0;
    m_PreviousTime = 0;
    m_Active = nullptr;
}

void CCameraControl::DeactivateSequence()
{
    CScopedLock lock(m_Lock);
    DeactivateLocked();
}

bool CCameraControl::RenameActiveSequence(const char* name)
{
    CScopedLock lock(m_Lock);
    if (m_Active == nullptr)
        return false;
    const std::string key = CutName(name);
    // A copy is needed, because SetName below overwrites the name this key is read from.
    const std::string old = m_Active->Name;
    if (key == old)
        return true;
    if (m_Sequences.count(key) != 0)
        return false;
    auto it = m_Sequences.find(old);
    if (it == m_Sequences.end())
        return false;
    // Only the owning pointer moves to the new key. The sequence object keeps its address, so
    // m_Active and the selected key remain valid through the rename.
    std::unique_ptr<CCSEQUENCE> sequence = std::move(it->second);
    m_Sequences.erase(it);
    sequence->SetName(key.c_str());
    m_Sequences.emplace(key, std::move(sequence));
    return true;
}

void CCameraControl::ClearAllSequences()
{
    CScopedLock lock(m_Lock);
    DeactivateSequence();
    m_Sequences.clear();
}

void CCameraControl::RebuildSequence(CCSEQUENCE* sequence, bool notify, bool refreshEditor)
{
    CScopedLock lock(m_Lock);
    if (sequence == nullptr)
        return;
    // An empty function stands for a step that is not wanted: path lengths are reported only to a
    // connected tool, and the display is rebuilt only while it is switched on.
    PathLengthNotify lengths;
    if (notify && (m_Flags & FLAG_TOOL_CONNECTED) != 0)
        lengths = [this](int32 type, int32 index, float length) {
            struct
            {
                int32 Type;
                int32 Index;
                float PathLength;
            } change{type, index, length};
            // The struct is sent as raw bytes, so its layout is the message format: three 4-byte
            // fields without padding.
            static_assert(sizeof(change) == 12);
            Notify(26, &change, sizeof(change));
        };
    std::function<void()> refresh;
    if (refreshEditor && (m_Flags & FLAG_EDITOR_DISPLAY) != 0)
        refresh = [this] { BuildEditorDisplay(); };
    BuildCameraSequence(*sequence, lengths, refresh);
}

void CCameraControl::RebuildAllSequences(bool refreshEditor)
{
    CScopedLock lock(m_Lock);
    for (auto& entry : m_Sequences)
        RebuildSequence(entry.second.get(), false, refreshEditor);
    // This also refreshes the display when the map is empty and the loop has rebuilt nothing.
    if (refreshEditor && (m_Flags & FLAG_EDITOR_DISPLAY) != 0)
        BuildEditorDisplay();
}

// Activation resets the time to 0, so starting a sequence that is already running plays it from
// the beginning. The lock is released before the camera handle is switched and the tool is told.
bool CCameraControl::StartSequence(const char* name)
{
    if (!ActivateSequence(name))
        return false;
    {
        CScopedLock lock(m_Lock);
        m_Flags = (m_Flags & ~FLAG_HELD) | FLAG_STARTED;
    }
    if (CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL))
        handle->SetFreeCamera(true);
    NotifyText(9, CutName(name).c_str());
    return true;
}

void CCameraControl::StopSequence()
{
    {
        CScopedLock lock(m_Lock);
        // The active sequence and its time stay as they are; only playback and a capture in
        // progress end.
        m_Flags &= ~(FLAG_STARTED | FLAG_HELD | FLAG_CAPTURING);
    }
    if (CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL))
        handle->SetFreeCamera(false);
    NotifyType(10);
}

void CCameraControl::HoldSequence()
{
    {
        CScopedLock lock(m_Lock);
        // FLAG_STARTED stays set, so IsRunning still answers true for a held sequence.
        // UpdateCamera advances the time only when started and not held.
        m_Flags |= FLAG_HELD;
    }
    NotifyType(11);
}

void CCameraControl::ResumeSequence()
{
    {
        CScopedLock lock(m_Lock);
        m_Flags &= ~FLAG_HELD;
    }
    NotifyType(12);
}

void CCameraControl::SetPlayTime(uint32 ms)
{
    CScopedLock lock(m_Lock);
    m_Time = ms;
    // A held sequence is not evaluated by the frame update, so a new time would not show. The flag
    // requests one evaluation; a running sequence needs none, as it is evaluated each update
    // anyway.
    if ((m_Flags & (FLAG_STARTED | FLAG_HELD)) == (FLAG_STARTED | FLAG_HELD))
        m_Flags |= FLAG_REEVALUATE;
}

uint32 CCameraControl::StepTime(uint32 ms)
{
    CScopedLock lock(m_Lock);
    if (m_Active != nullptr) {
        SetPlayTime(m_Time + ms);
        NotifyWord(32, static_cast<int32>(m_Time));
    }
    return m_Time;
}

uint32 CCameraControl::StepTimeBack(uint32 ms)
{
    CScopedLock lock(m_Lock);
    if (m_Active != nullptr) {
        // The times are unsigned, so a step larger than the current time is stopped at 0 instead
        // of wrapping: 50 ms back from 30 gives 0.
        SetPlayTime(ms > m_Time ? 0 : m_Time - ms);
        NotifyWord(32, static_cast<int32>(m_Time));
    }
    return m_Time;
}

uint32 CCameraControl::GetPlayTime() const
{
    CScopedLock lock(m_Lock);
    return m_Time;
}

uint32 CCameraControl::GetFlags() const
{
    CScopedLock lock(m_Lock);
    return m_Flags;
}

// Copies the four values under one lock, so that flags, sequence and times belong to the same
// moment. The sequence itself is not copied; Active is still the map's object.
CCameraControl::SPlayState CCameraControl::TakePlayState() const
{
    CScopedLock lock(m_Lock);
    return {m_Flags, m_Active, m_Time, m_PreviousTime};
}

bool CCameraControl::IsRunning() const
{
    const SPlayState state = TakePlayState();
    return state.Active != nullptr && (state.Flags & FLAG_STARTED) != 0;
}

bool CCameraControl::IsHeld() const
{
    const SPlayState state = TakePlayState();
    return state.Active != nullptr && (state.Flags & FLAG_HELD) != 0;
}

bool CCameraControl::IsSequenceRunning(const char* name) const
{
    const SPlayState state = TakePlayState();
    return state.Active != nullptr && CutName(name) == state.Active->Name && (state.Flags & FLAG_STARTED) != 0;
}

bool CCameraControl::IsSequenceHeld(const char* name) const
{
    const SPlayState state = TakePlayState();
    return state.Active != nullptr && CutName(name) == state.Active->Name && (state.Flags & FLAG_HELD) != 0;
}

bool CCameraControl::UpdateCamera(uint32 elapsed)
{
    // Held throughout: the swap runs it while the game job is stopped, so the
    // trigger engine, which it calls, is not waiting for this lock.
    CScopedLock whole(m_Lock);
    bool running = false;
    SPlayState state{};
    {
        CScopedLock lock(m_Lock);
        running = (m_Flags & FLAG_STARTED) != 0 && (m_Flags & FLAG_HELD) == 0;
        if (running)
            m_Time += elapsed;
        // PreviousTime is still the time of the last update here, so the snapshot spans exactly
        // the stretch that FireVariableKeys has to cover.
        state = {m_Flags, m_Active, m_Time, m_PreviousTime};
    }
    bool applied = false;
    if (running || (state.Flags & FLAG_REEVALUATE) != 0) {
        applied = ApplySequenceCamera(state);
        // The call stands on the left of the || so that the variable keys are processed even when
        // the camera was already applied.
        applied = FireVariableKeys(state) || applied;
        const uint32 endTime = m_Active != nullptr ? m_Active->EndTime : 0;
        // The comparison is strict, so a variable key placed exactly at the end time still fires:
        // it is due in the first update past that time, which runs before this hold. With an end
        // of 1000 and 40 ms steps the hold comes at 1040.
        if (m_Time > endTime)
            HoldSequence();
        if (running)
            NotifyWord(32, static_cast<int32>(m_Time));
        m_Flags &= ~FLAG_REEVALUATE;
    }
    NotifyCamera();
    CScopedLock lock(m_Lock);
    // Closes the stretch for variable keys; the next update begins where this one ended. After a
    // jump back it also brings the previous time down to the new one.
    m_PreviousTime = m_Time;
    // A held sequence keeps the game camera on the handle even in updates that evaluate nothing,
    // unless FLAG_TOOL_FREES_CAMERA is set; then the result depends on whether this update applied
    // something.
    if ((m_Flags & FLAG_HELD) != 0 && (m_Flags & FLAG_TOOL_FREES_CAMERA) == 0)
        return true;
    return applied;
}

bool CCameraControl::ApplySequenceCamera(const SPlayState& state)
{
    CCSEQUENCE* sequence = state.Active;
    CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL);
    if (sequence == nullptr || handle == nullptr)
        return false;
    // Starts from the handle's present camera, so a sequence without camera points keeps the eye,
    // roll and field of view, and one without target points keeps the target.
    float eye[3], target[3], up[3];
    handle->GetEye(eye);
    handle->GetTarget(target);
    handle->GetUp(up);
    float roll = handle->GetRoll();
    float fov = handle->GetFieldOfViewPreset(0);
    bool applied = false;

    // The time may run past the end before the hold takes effect; clamping it keeps the last frame
    // on the end of the path.
    const uint32 tc = std::min(state.Time, sequence->EndTime);
    const float u = sequence->EndTime != 0 ? static_cast<float>(tc) / static_cast<float>(sequence->EndTime) : 0.0f;

    // The timing curve maps the played fraction of the sequence to a path length, so the speed
    // along the path comes from the curve and not from the spacing of the points.
    const float s = sequence->CameraTiming.Evaluate(u).y;
    applied |= InterpolatePath(sequence->CameraPoints, s,
                               [&](const CCCAMERASPLINEPOINT& a, const CCCAMERASPLINEPOINT& b, float w) {
                                   const SVector3 p = Lerp(a.Position, b.Position, w);
                                   std::copy(p.v, p.v + 3, eye);
                                   roll = a.Roll + (b.Roll - a.Roll) * w;
                                   fov = a.Fov + (b.Fov - a.Fov) * w;
                               });
    const float st = sequence->TargetTiming.Evaluate(u).y;
    applied |= InterpolatePath(sequence->TargetPoints, st,
                               [&](const CCTARGETSPLINEPOINT& a, const CCTARGETSPLINEPOINT& b, float w) {
                                   const SVector3 p = Lerp(a.Position, b.Position, w);
                                   std::copy(p.v, p.v + 3, target);
                               });

    // Look-at names of the target keys around the time.
    const CCSEQUENCE::KeyArray& targets = sequence->Keys[CAMERAKEY_TARGET];
    const CCTARGETKEY* previous = nullptr;
    const CCTARGETKEY* next = nullptr;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (*it != nullptr && (*it)->Type == CAMERAKEY_TARGET && (*it)->Time <= tc) {
            previous = static_cast<const CCTARGETKEY*>(it->get());
            break;
        }
    for (const auto& key : targets)
        if (key != nullptr && key->Type == CAMERAKEY_TARGET && key->Time >= tc) {
            next = static_cast<const CCTARGETKEY*>(key.get());
            break;
        }
    auto firstOrLast = [&](bool first) -> const CCTARGETKEY* {
        if (first) {
            for (const auto& key : targets)
                if (key != nullptr && key->Type == CAMERAKEY_TARGET)
                    return static_cast<const CCTARGETKEY*>(key.get());
        } else {
            for (auto it = targets.rbegin(); it != targets.rend(); ++it)
                if (*it != nullptr && (*it)->Type == CAMERAKEY_TARGET)
                    return static_cast<const CCTARGETKEY*>(it->get());
        }
        return nullptr;
    };
    // Before the first target key, or after the last one, both pointers end up on the same key.
    // Its look-at name then applies outside the keyed range too.
    if (previous == nullptr)
        previous = firstOrLast(true);
    if (next == nullptr)
        next = firstOrLast(false);
    CTriggerEngineInterface* listener = GetListener();
    auto resolve = [&](const CCTARGETKEY& key, float out[3]) {
        return listener != nullptr && listener->GetObjectPosition(CZQString(CutName(key.LookAt).c_str()), out);
    };
    if (previous != nullptr && next != nullptr) {
        const bool hasPrevious = previous->LookAt[0] != '\0';
        const bool hasNext = next->LookAt[0] != '\0';
        if (hasPrevious && hasNext) {
            // A name no object bears takes the other resolved point, else the path's target.
            float from[3], to[3];
            std::copy(target, target + 3, from);
            std::copy(target, target + 3, to);
            const bool fromFound = resolve(*previous, from);
            const bool toFound = resolve(*next, to);
            if (!fromFound && toFound)
                std::copy(to, to + 3, from);
            else if (fromFound && !toFound)
                std::copy(from, from + 3, to);
            const uint32 span = next->Time - previous->Time;
            // The blend runs over the whole time between the keys: with keys at 1000 and 3000,
            // time 1500 gives w = 0.25. If both pointers name one key, the span is 0 and the
            // weight stays 0.
            const float w = span != 0 ? static_cast<float>(tc - previous->Time) / static_cast<float>(span) : 0.0f;
            const SVector3 p = ChordBezier(from, to, w);
            std::copy(p.v, p.v + 3, target);
            applied = true;
        } else if (hasPrevious) {
            float look[3];
            std::copy(target, target + 3, look);
            resolve(*previous, look);
            // Only one of two names being set means two distinct keys, and those lie on either
            // side of tc, so this unsigned difference can not wrap.
            const uint32 d = next->Time - tc;
            // The look-at point holds until the fade-out time before the next key, then moves over
            // to the path's target. With a fade-out of 500 and 100 ms left, w is 0.8. A fade-out
            // of 0 does not enter this branch, so the division is not reached.
            if (d < previous->LookAtFadeOutTime) {
                const float w = 1.0f - static_cast<float>(d) / static_cast<float>(previous->LookAtFadeOutTime);
                const SVector3 p = ChordBezier(look, target, w);
                std::copy(p.v, p.v + 3, target);
            } else {
                std::copy(look, look + 3, target);
            }
            applied = true;
        } else if (hasNext) {
            const uint32 d = next->Time - tc;
            // The mirrored case: until the fade-in time before the next key the path's target
            // stands unchanged, then the target moves to the named object and reaches it at the
            // key.
            if (d < next->LookAtFadeInTime) {
                float look[3];
                std::copy(target, target + 3, look);
                resolve(*next, look);
                const float w = 1.0f - static_cast<float>(d) / static_cast<float>(next->LookAtFadeInTime);
                const SVector3 p = ChordBezier(target, look, w);
                std::copy(p.v, p.v + 3, target);
                applied = true;
            }
        }
    }

    // With neither a path nor a look-at name to apply, the handle is left untouched and the caller
    // learns that this sequence gave no camera.
    if (applied) {
        handle->SetUpEyeAndTarget(up, roll, eye, target, 0);
        handle->SetFieldOfView(fov, 0);
    }
    return applied;
}

bool CCameraControl::FireVariableKeys(const SPlayState& state)
{
    CCSEQUENCE* sequence = state.Active;
    // No time has passed, or it was set back; keys do not fire backwards.
    if (sequence == nullptr || state.PreviousTime >= state.Time)
        return false;
    CTriggerEngineInterface* listener = GetListener();
    if (listener == nullptr)
        return false;
    // In the first update from time 0 the variable "<sequence>_Reset" is set to 1, ahead of the
    // keys due in the same update. It does not count as a fired key in the result.
    if (state.PreviousTime == 0 && (state.Flags & FLAG_RESET_VARIABLE) != 0) {
        CZQString reset;
        reset.Format("%s_Reset", CutName(sequence->Name).c_str());
        listener->SetVariable(reset, 1);
    }
    bool fired = false;
    for (const auto& key : sequence->Keys[CAMERAKEY_VARIABLE]) {
        if (key == nullptr || key->Type != CAMERAKEY_VARIABLE)
            continue;
        // The range includes its start and excludes its end, so successive updates neither skip
        // nor repeat a key. From 40 to 80, keys at 40 and 79 fire and one at 80 waits for the next
        // update; a key at 0 fires in the first. A forward jump fires the keys it passes over.
        if (state.PreviousTime <= key->Time && key->Time < state.Time) {
            const auto& variable = static_cast<const CCVARIABLEKEY&>(*key);
            listener->SetVariable(CZQString(CutName(variable.Variable).c_str()), variable.Value);
            fired = true;
        }
    }
    return fired;
}

bool CCameraControl::StartCapture(const SCaptureSettings& settings)
{
    std::string name;
    {
        CScopedLock lock(m_Lock);
        if (m_Active == nullptr || (m_Flags & FLAG_CAPTURING) != 0)
            return false;
        // The name is copied so that the folder can be made without holding the lock; the sequence
        // is looked up again by this name at the end.
        name = m_Active->Name;
    }
    // The frame time is 1000 / frames per second.
    if (settings.FramesPerSecond <= 0)
        return false;
    const std::string path(settings.Path, strnlen(settings.Path, sizeof(settings.Path)));
    // A length equal to the array size means the path had no terminator, so it may be incomplete
    // and is refused.
    if (path.size() >= sizeof(settings.Path) || m_CaptureRoot.empty())
        return false;
    // Only the file name is taken: the frames go below the capture root,
    // wherever the request pointed.
    std::string flat = path;
    std::replace(flat.begin(), flat.end(), '\\', '/');
    const size_t slash = flat.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? flat : flat.substr(slash + 1);
    const size_t dot = fileName.find_last_of('.');
    // The request "shots\flight.bmp" gives the title "flight" and the extension ".bmp", so the
    // first frame becomes "flight/flight00000.bmp" below the root. Only the last dot separates the
    // extension.
    const std::string title = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    // The title becomes a folder name, so it must name a folder of its own: "." would be the root
    // itself and ".." its parent. A name such as ".bmp" has an empty title and is refused too.
    if (title.empty() || title == "." || title == "..")
        return false;
    const std::string folder = m_CaptureRoot + "/" + title;
    if (!CreateDirectoriesA(folder.c_str()))
        return false;
    {
        CScopedLock lock(m_Lock);
        m_CaptureSettings = settings;
        m_CaptureFolder = folder;
        m_CaptureTitle = title;
        m_CaptureExtension = extension;
        m_CaptureFrame = 0;
        // Set before the start, which leaves this flag alone and rewinds the active sequence to
        // time 0.
        m_Flags |= FLAG_CAPTURING;
    }
    return StartSequence(name.c_str());
}

// Replaces the measured frame time while capturing, so the flight advances evenly however long
// saving an image takes. The division is in whole milliseconds: 25 frames a second give 40, 30
// give 33. Otherwise the argument stays unchanged.
void CCameraControl::OverrideFrameTime(int32& frameTime) const
{
    CScopedLock lock(m_Lock);
    if ((m_Flags & FLAG_CAPTURING) != 0 && m_Active != nullptr && m_CaptureSettings.FramesPerSecond > 0)
        frameTime = 1000 / m_CaptureSettings.FramesPerSecond;
}

void CCameraControl::CaptureFrame()
{
    std::string fileName;
    {
        CScopedLock lock(m_Lock);
        if ((m_Flags & FLAG_CAPTURING) == 0 || m_Active == nullptr)
            return;
        // A held sequence adds no images, and the number does not advance, so the series has no
        // gaps after a resume.
        if ((m_Flags & FLAG_HELD) == 0) {
            char number[16];
            std::snprintf(number, sizeof(number), "%05d", m_CaptureFrame);
            fileName = m_CaptureFolder + "/" + m_CaptureTitle + number + m_CaptureExtension;
            ++m_CaptureFrame;
        }
        // The same strict test as in UpdateCamera, which holds the sequence in the update that
        // passes the end. A call after that update writes no image and finishes the capture here.
        if (m_Active->EndTime < m_Time)
            m_Flags &= ~FLAG_CAPTURING;
    }
    // An empty name means that no frame is due. The image is saved after the lock is released, so
    // other threads do not wait for the file.
    if (!fileName.empty() && m_AL != nullptr) {
        const std::u16string wide = Platform::Utf8ToUtf16(fileName.c_str(), -1, Platform::EUtfInvalid::Escape);
        m_AL->SaveRenderTarget(CZQStringW(wide.c_str()), -1, false);
    }
}
