// The credits card: the credits label scrolls the text while the outtakes
// play one after the other (a computer player's portrait fades in, speaks
// its lines and fades out); when all have played and the text is out, the
// closing video rises from below the text, grows to the card and plays, and
// the credits start again. Without the language's closing-video marker they
// start again at once. Times are the menu's tick count, not game time.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/SpeachManager.h"
#include "app/InitFile.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/hud/CreditsLabel.h"
#include "platform/Clock.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
// Set on the label that StartCredits creates and searched for by FindCreditsLabel; this ID is the
// only link between the two, as no pointer is kept.
constexpr const char* kCreditsLabelId = "CREDITS_LABEL";
constexpr int32 kTalkingHint = 8;

const std::vector<CreditsOuttake>& Outtakes()
{
    // Static, because the function returns a reference that has to outlive the call.
    static const std::vector<CreditsOuttake> none;
    return g_GUIBalancing != nullptr ? g_GUIBalancing->GetCreditsOuttakes() : none;
}

float CreditsTextSpeed()
{
    // The balancing value is in steps of 1/4096: 4096 gives 1.0 and 2048 gives 0.5. Without
    // balancing data the speed is 0.
    return g_GUIBalancing != nullptr ? static_cast<float>(g_GUIBalancing->GetCreditsTextSpeed()) / 4096.0f : 0.0f;
}

// Only whether the variant exists matters here; the path it yields is dropped.
bool HasText(uint32 guid, int32 variant)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    CZQString path;
    return texts != nullptr && texts->GetTextVariant(guid, path, variant);
}

// The marker is looked up per language and only its presence counts; its content is not read.
bool HasClosingVideo()
{
    const std::string language = g_InitFile != nullptr ? std::string(g_InitFile->m_LanguageTAG.GetString()) : std::string();
    const std::string marker = "data/loca/" + language + "/movies/playCreditsMovie.txt";
    return FileExistsA(marker.c_str(), 0);
}

int32 Width(const RECT& r) { return r.right - r.left; }
int32 Height(const RECT& r) { return r.bottom - r.top; }

void Place(CGUIWnd* window, const RECT& r)
{
    if (window != nullptr)
        window->SetRect(r.left, r.top, r.right, r.bottom);
}

// A missing window gives an empty rectangle at the origin, so the layout sums below need no null
// checks.
RECT RectOf(CGUIWnd* window)
{
    return window != nullptr ? window->GetRect(false) : RECT{0, 0, 0, 0};
}
} // namespace

// Searches the parent's children each time, ignoring case in the ID. The first child with the ID
// decides: if it is of another class the result is null.
CGUIWndCreditsLabel* CMainMenuListener::FindCreditsLabel()
{
    CGUIWnd* parent = m_CreditsParent.Get();
    if (parent == nullptr)
        return nullptr;
    for (CGUIWnd* child : parent->GetChildren()) {
        if (child != nullptr && CZQString(child->GetAccessID()).CompareNoCase(kCreditsLabelId) == 0)
            return dynamic_cast<CGUIWndCreditsLabel*>(child);
    }
    return nullptr;
}

// Finds the panel by its ID and uses the result without a null check, relying on the element map
// to hand out a dummy when there is none.
bool CMainMenuListener::IsCreditsVideoPlaying()
{
    return GetGUIElementMap().GetElementOrDummy<CGUIWndVideoPanel>(CZQString("CREDITS_VIDEO"))->IsPlaying();
}

// The first call creates the label and lays out the video; later calls find the label and only
// restart it. Both set the time from which the first outtake's delay is counted.
int32 CMainMenuListener::StartCredits()
{
    if (CGUIWndCreditsLabel* label = FindCreditsLabel()) {
        label->Restart();
    } else if (CGUIWnd* parent = m_CreditsParent.Get()) {
        CGUIWndCreateParams settings;
        settings.m_Flags |= CGUIWndCreateParams::kFlagTransparent;
        settings.m_LayoutModeH = 1;
        settings.m_LayoutModeV = 1;
        auto* created = new CGUIWndCreditsLabel(settings, CGUIWndLabel::Params{}, CreditsTextSpeed());
        const RECT p = RectOf(parent);
        Place(created, p);
        // Without this ID the next StartCredits would not find the label and would create a second
        // one.
        created->SetAccessID(kCreditsLabelId);
        parent->AddChild(created);
        created->SetVisible(true, true, false);
        const RECT d = RectOf(m_MainMenuCreditsDialogue.Get());
        if (CGUIWnd* videoParent = m_CreditsVideoParent.Get()) {
            RECT vp = RectOf(videoParent);
            // Extends the video's parent down to the line below the text, where the video starts.
            vp.bottom = p.bottom + d.top;
            Place(videoParent, vp);
        }
        RECT v = RectOf(m_CreditsVideo.Get());
        const int32 dx = d.left + p.left;
        const int32 dy = p.bottom + d.top;
        // Moves the video's layout rectangle below the text. With p.bottom 600 and d.top 50, a top
        // of 0 becomes 650. This is done only when the label is created, since the offset is added
        // to the current position and would pile up if repeated.
        m_CreditsVideoStart = RECT{v.left + dx, v.top + dy, v.right + dx, v.bottom + dy};
        Place(m_CreditsVideo.Get(), m_CreditsVideoStart);
    }
    m_CreditsReferenceTime = Platform::GetTickCount();
    return 1;
}

// Brings outtakes, speech and video back to their starting state. The label is left alone;
// StartCredits restarts it.
int32 CMainMenuListener::StopCredits()
{
    // Takes back the 1 that the first outtake sets.
    if (m_Host != nullptr)
        m_Host->SetCreditsRenderWord(0);
    if (CSpeachManager* speeches = CSpeachManager::GetInstance())
        speeches->StopAll();
    const std::vector<CreditsOuttake>& outtakes = Outtakes();
    // Must run before m_CreditsOuttake is reset, as the index tells which window is to be hidden.
    // It equals the list size once the outtakes are through, hence the range check.
    if (m_CreditsOuttake >= 0 && static_cast<size_t>(m_CreditsOuttake) < outtakes.size()) {
        const size_t target = static_cast<size_t>(outtakes[static_cast<size_t>(m_CreditsOuttake)].m_RenderTarget);
        if (target < m_MainMenuCreditsOuttakes.GetCount())
            ShowWindow(m_MainMenuCreditsOuttakes[target], false);
    }
    CGUIWndVideoPanel* video = m_CreditsVideo.Get();
    if (video != nullptr) {
        ShowWindow(video, false);
        video->SetUnclipped(false);
    }
    m_CreditsOuttake = 0;
    m_CreditsLine = 0;
    m_CreditsSpeech = -1;
    m_CreditsPhase = 0;
    m_CreditsState = 0;
    Place(video, m_CreditsVideoStart);
    // The rise and the rectangle have to go back together with the video's place, or the next run
    // would continue from the old height.
    m_CreditsRise = 0.0f;
    m_CreditsVideoRect = SGUIRectF{static_cast<float>(m_CreditsVideoStart.left), static_cast<float>(m_CreditsVideoStart.top),
                                   static_cast<float>(m_CreditsVideoStart.right),
                                   static_cast<float>(m_CreditsVideoStart.bottom)};
    return 1;
}

// Advances the current outtake by one step per update: phase 0 prepares it, 1 fades the portrait
// in, 2 speaks the lines, 3 fades it out and moves on. The caller must have checked that
// m_CreditsOuttake is inside the list.
void CMainMenuListener::UpdateCreditsOuttake()
{
    const std::vector<CreditsOuttake>& outtakes = Outtakes();
    const CreditsOuttake& record = outtakes[static_cast<size_t>(m_CreditsOuttake)];
    const uint32 now = Platform::GetTickCount();
    // The delay runs from StartCredits or from the end of the previous outtake. The unsigned
    // difference stays right when the tick count wraps around.
    if (record.m_Audio.empty() || static_cast<int64>(now - m_CreditsReferenceTime) <= record.m_StartDelay)
        return;
    const size_t targetIndex = static_cast<size_t>(record.m_RenderTarget);
    // Null for an index without a window; the phases then still run and the lines are spoken
    // without a portrait.
    CGUIWndRenderTarget* target =
        targetIndex < m_MainMenuCreditsOuttakes.GetCount() ? m_MainMenuCreditsOuttakes[targetIndex] : nullptr;
    // False for a blending time of 0 or less, so a fade ends at once and the divisions by the
    // blending time below are never reached with 0.
    const auto fade = [&](uint32 elapsed) {
        return record.m_BlendingTime > 0 && elapsed < static_cast<uint32>(record.m_BlendingTime);
    };
    switch (m_CreditsPhase) {
    case 0: {
        // Done once per run, at the first outtake; StopCredits sets it back to 0.
        if (m_CreditsOuttake == 0 && m_Host != nullptr)
            m_Host->SetCreditsRenderWord(1);
        const size_t line = m_CreditsLine >= 0 ? static_cast<size_t>(m_CreditsLine) : 0;
        // The outtake plays only if its first line has a text; otherwise it is skipped as a whole.
        if (line < record.m_Audio.size() && HasText(static_cast<uint32>(record.m_Audio[line]), 0)) {
            m_CreditsPhaseStart = now;
            if (target != nullptr) {
                ShowWindow(target, true);
                // Starts invisible, so the portrait does not flash up before the fade-in.
                target->SetAlpha(0.0f);
                CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
                CProfileDataContainer* container =
                    definitions != nullptr ? definitions->FindByGUID(record.m_AIProfile) : nullptr;
                if (const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr)
                    target->SetFileName(standard->GetPortraitFilename().GetString());
                // The status indexes the animation sequences, so a value outside their range gives
                // content ID -1 instead of a lookup.
                const bool known = record.m_PortraitStatus >= 0 && record.m_PortraitStatus < kAnimationSequenceCount;
                target->SetContentID(known && g_Balancing != nullptr ? g_Balancing->GetSequenceID(record.m_PortraitStatus)
                                                                     : -1);
                target->SetRenderHint(kTalkingHint);
            }
            m_CreditsPhase = 1;
        } else {
            ++m_CreditsOuttake;
            // The next outtake's delay starts counting from here, not from the start of the
            // credits.
            m_CreditsReferenceTime = now;
        }
        break;
    }
    case 1: {
        const uint32 t = now - m_CreditsPhaseStart;
        // With a blending time of 500 and 125 elapsed, the alpha is 0.25.
        if (fade(t)) {
            if (target != nullptr)
                target->SetAlpha(static_cast<float>(t) / static_cast<float>(record.m_BlendingTime));
        } else {
            if (target != nullptr)
                target->SetAlpha(1.0f);
            // Set before the first line, because phase 2 adds one before it speaks.
            m_CreditsLine = -1;
            m_CreditsSpeech = -1;
            m_CreditsPhase = 2;
        }
        break;
    }
    case 2: {
        // Waits while the current line is heard. A handle of -1 means that nothing was started, so
        // a line without speech is passed over at the next update.
        if (m_CreditsSpeech != -1 && CSpeachManager::IsHandlePlaying(m_CreditsSpeech))
            break;
        const int32 next = m_CreditsLine + 1;
        // After the last line the index goes back to 0, where phase 0 of the next outtake expects
        // it, and the fade-out gets its own start time.
        if (next >= static_cast<int32>(record.m_Audio.size())) {
            m_CreditsPhase = 3;
            m_CreditsLine = 0;
            m_CreditsSpeech = -1;
            m_CreditsPhaseStart = now;
            break;
        }
        m_CreditsLine = next;
        const int32 guid = record.m_Audio[static_cast<size_t>(next)];
        CSpeachManager* speeches = CSpeachManager::GetInstance();
        m_CreditsSpeech = speeches != nullptr && HasText(static_cast<uint32>(guid), -1)
                              ? speeches->PlaySpeech(guid, 1, true, 2)
                              : -1;
        break;
    }
    case 3: {
        const uint32 t = now - m_CreditsPhaseStart;
        // Mirrors the fade-in: 125 of 500 elapsed gives an alpha of 0.75.
        if (fade(t)) {
            if (target != nullptr)
                target->SetAlpha(1.0f - static_cast<float>(t) / static_cast<float>(record.m_BlendingTime));
        } else {
            if (target != nullptr) {
                // The last fade step may fall short of 0, so the alpha is set outright before the
                // window is hidden.
                target->SetAlpha(0.0f);
                ShowWindow(target, false);
            }
            ++m_CreditsOuttake;
            m_CreditsPhase = 0;
            m_CreditsReferenceTime = now;
        }
        break;
    }
    default: break;
    }
}

// Runs the card by m_CreditsState: 0 plays outtakes and text, 1 lets the video rise and grow, 2
// waits for it to end, 3 restarts the credits.
void CMainMenuListener::UpdateCredits()
{
    CGUIWndVideoPanel* video = m_CreditsVideo.Get();
    if (m_CreditsState == 0) {
        // The text's end is looked at only after the last outtake, so a text that finishes early
        // waits for them.
        if (m_CreditsOuttake >= 0 && static_cast<size_t>(m_CreditsOuttake) < Outtakes().size()) {
            UpdateCreditsOuttake();
            return;
        }
        CGUIWndCreditsLabel* label = FindCreditsLabel();
        if (label == nullptr || !label->IsFinished())
            return;
        if (HasClosingVideo() && video != nullptr) {
            ShowWindow(video, true);
            video->SetPlaying(false);
            // Loaded again from its beginning and held until it has risen.
            const CZQString file = video->GetVideoFile();
            video->Stop();
            video->SetVideoFile(file.GetString());
            m_CreditsState = 1;
            // Starts the clock for the rise, so the first step does not include the time spent on
            // the outtakes.
            m_CreditsLastRise = Platform::GetTickCount();
            const RECT vp = RectOf(m_CreditsVideoParent.Get());
            // The start position expressed relative to the video's parent, by taking off that
            // window's left and top.
            m_CreditsVideoRect = SGUIRectF{static_cast<float>(m_CreditsVideoStart.left - vp.left),
                                           static_cast<float>(m_CreditsVideoStart.top - vp.top),
                                           static_cast<float>(m_CreditsVideoStart.right - vp.left),
                                           static_cast<float>(m_CreditsVideoStart.bottom - vp.top)};
            Place(video, RECT{static_cast<int32>(m_CreditsVideoRect.m_Left), static_cast<int32>(m_CreditsVideoRect.m_Top),
                              static_cast<int32>(m_CreditsVideoRect.m_Right),
                              static_cast<int32>(m_CreditsVideoRect.m_Bottom)});
        } else {
            // Stop before start: the reset puts the outtake index back to 0, without which the
            // next update would end up here again instead of playing them.
            StopCredits();
            StartCredits();
        }
        return;
    }
    CGUIWndCreditsLabel* label = FindCreditsLabel();
    if (label == nullptr || video == nullptr)
        return;
    // The growth step hid these two buttons, so they are shown again before the next run begins.
    if (m_CreditsState == 3) {
        ShowWindow(m_MainMenuBackButtonLabel.Get(), true);
        ShowWindow(m_MainMenuExitButton.Get(), true);
        StopCredits();
        StartCredits();
        return;
    }
    // Nothing moves while the video plays; the restart follows at the update after its end has
    // been noticed.
    if (m_CreditsState == 2) {
        if (!video->IsPlaying())
            m_CreditsState = 3;
        return;
    }
    const uint32 now = Platform::GetTickCount();
    const RECT v = RectOf(video);
    const RECT c = RectOf(m_MainMenuCardCredits.Get());
    const RECT d = RectOf(m_MainMenuCreditsDialogue.Get());
    const RECT p = RectOf(m_CreditsParent.Get());
    // Half the width of the text's area, as the card's layout has it.
    const int32 stopLine = static_cast<int32>(static_cast<float>(p.top + d.top) + 0.5f * static_cast<float>(p.right - p.left));
    // State 1 has two parts, told apart by position: above this test's limit the video still
    // rises, at the line it grows. With p.top 100, d.top 50 and a text area 400 wide, the stop
    // line is at 350.
    if (v.top > stopLine) {
        const uint32 dt = now - m_CreditsLastRise;
        m_CreditsLastRise = now;
        // The rise is summed as a float, so steps smaller than a pixel are not lost: speed 1.0
        // over 16 ticks is 0.032 before smoothing. The label smooths the step.
        m_CreditsRise += label->SmoothStep(CreditsTextSpeed() * static_cast<float>(dt) * 0.002f);
        const int32 rise = static_cast<int32>(m_CreditsRise);
        // Computed from the start rectangle and the total rise each time, not from the last
        // position, so rounding does not add up.
        RECT r = m_CreditsVideoStart;
        r.top -= rise;
        r.bottom -= rise;
        // Clamped to the line exactly, so that the next update goes on to the growth. The
        // reference time is set here because the growth counts from it.
        if (r.top <= stopLine) {
            r.top = stopLine;
            r.bottom = stopLine + Height(m_CreditsVideoStart);
            m_CreditsReferenceTime = now;
        }
        Place(video, r);
        m_CreditsVideoRect = SGUIRectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                                       static_cast<float>(r.bottom)};
        // Overwritten at each step of the rise, so the growth begins from the last risen
        // rectangle.
        m_CreditsGrowthStart = m_CreditsVideoRect;
        // The video starts running once it has risen by more than its own height or has reached
        // the stop line.
        if (m_CreditsRise > static_cast<float>(Height(m_CreditsVideoStart)) || r.top == stopLine)
            video->SetPlaying(true);
        return;
    }
    // The growth is over when the video covers the card in both directions; from then on state 2
    // waits for its end.
    if (Width(v) >= Width(c) && Height(v) >= Height(c)) {
        video->SetPlaying(true);
        m_CreditsState = 2;
        return;
    }
    ShowWindow(m_MainMenuBackButtonLabel.Get(), false);
    ShowWindow(m_MainMenuExitButton.Get(), false);
    // Stays on while the video plays; StopCredits switches it off again.
    video->SetUnclipped(true);
    const double t = static_cast<double>(now - m_CreditsReferenceTime) * 0.001;
    // Eases from 0 to 1 over one second along a sine: 0.25 s gives about 0.15, 0.5 s gives 0.5 and
    // 1 s gives 1.
    const double progress = (std::sin(std::numbers::pi * t - std::numbers::pi / 2.0) + 1.0) * 0.5;
    const SGUIRectF& s = m_CreditsGrowthStart;
    // Moves one edge from its start to the card's. Left and top count as reached at or below the
    // target, right and bottom at or above it. From 200 to 0 at progress 0.5 the edge is at 100.
    // After one second the target is taken outright, because the sine would run back again.
    const auto edge = [&](float from, int32 to, bool lowEdge) {
        const float value = from + (static_cast<float>(to) - from) * static_cast<float>(progress);
        const bool reached = lowEdge ? value <= static_cast<float>(to) : value >= static_cast<float>(to);
        return reached || t >= 1.0 ? static_cast<float>(to) : value;
    };
    m_CreditsVideoRect.m_Left = edge(s.m_Left, c.left, true);
    m_CreditsVideoRect.m_Top = edge(s.m_Top, c.top, true);
    m_CreditsVideoRect.m_Right = edge(s.m_Right, c.right, false);
    m_CreditsVideoRect.m_Bottom = edge(s.m_Bottom, c.bottom, false);
    // The edges are kept as floats and cut to whole pixels only for the window.
    Place(video, RECT{static_cast<int32>(m_CreditsVideoRect.m_Left), static_cast<int32>(m_CreditsVideoRect.m_Top),
                      static_cast<int32>(m_CreditsVideoRect.m_Right), static_cast<int32>(m_CreditsVideoRect.m_Bottom)});
}

int32 CMainMenuListener::OnStartCredits(const CGUIEventContext& /*context*/)
{
    StartCredits();
    return 1;
}

int32 CMainMenuListener::OnStopCredits(const CGUIEventContext& /*context*/)
{
    StopCredits();
    return 1;
}

// Pauses the text only. The outtakes run on the tick count and advance with each OnUpdateCredits.
int32 CMainMenuListener::OnPauseCredits(const CGUIEventContext& /*context*/)
{
    if (CGUIWndCreditsLabel* label = FindCreditsLabel())
        label->Pause();
    return 1;
}

int32 CMainMenuListener::OnContinueCredits(const CGUIEventContext& /*context*/)
{
    if (CGUIWndCreditsLabel* label = FindCreditsLabel())
        label->Resume();
    return 1;
}

// Drives the whole sequence: without this event neither the outtakes nor the video advance.
int32 CMainMenuListener::OnUpdateCredits(const CGUIEventContext& /*context*/)
{
    UpdateCredits();
    return 1;
}
