/*
 * Scrolls a loaded text up through the label, with DrawContent as the driver of each frame: it
 * waits out the load delay, fills the text object, turns the time since the last frame into a
 * smoothed step and draws the text shifted by the scroll position. OnCreate must have obtained the
 * text object's ID before that, because loading and drawing both skip the text engine while the ID
 * is -1. Restart rewinds the scroll state and asks for a fresh load, but leaves the speed as it
 * was.
 */
#include "menus/hud/CreditsLabel.h"

#include "engine/files/EngineFile.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextFormat.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{

// Rectangles that do not meet give an empty result instead of an inverted one: a right edge of 10
// against a left edge of 20 ends as left 20, right 20.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

} // namespace

CGUIWndCreditsLabel::CGUIWndCreditsLabel() : CGUIWndLabel("")
{
    ResetState();
}

CGUIWndCreditsLabel::CGUIWndCreditsLabel(const CGUIWndCreateParams& settings, const Params& params,
                                         float pixelsPerSecond)
    : CGUIWndLabel(settings, params, nullptr)
{
    ResetState();
    // Stored in pixels per millisecond to match the tick count, so 50 becomes 0.05.
    m_Speed = pixelsPerSecond * 0.001f;
}

CGUIWndCreditsLabel::~CGUIWndCreditsLabel()
{
    m_Window.clear();
    if (m_TextObject != -1)
        if (CTextEngine* engine = CTextEngine::GetInstance()) {
            engine->RemoveText(m_TextObject);
            engine->ReleaseProcessedText(m_TextObject);
        }
}

void CGUIWndCreditsLabel::ResetState()
{
    m_ScrollPosition = 0.0f;
    m_Speed = 0.0f;
    m_TextHeight = 0;
    m_TextObject = -1;
    m_FrameTime = 0;
    m_Window.clear();
    m_Paused = false;
    m_LoadPending = true;
}

void CGUIWndCreditsLabel::Restart()
{
    const RECT rect = GetRect(false);
    // A label 300 pixels high starts at -300, which puts the text one label height down, just
    // below the visible area.
    m_ScrollPosition = -static_cast<float>(rect.bottom - rect.top);
    m_LastTick = 0;
    m_FrameTime = 0;
    m_Window.clear();
    m_Paused = false;
    m_LoadPending = true;
    m_LoadTime = Platform::GetTickCount() + kLoadDelay;
}

bool CGUIWndCreditsLabel::OnCreate()
{
    if (CTextEngine* engine = CTextEngine::GetInstance())
        m_TextObject = engine->NewTextID();
    m_LoadTime = Platform::GetTickCount() + kLoadDelay;
    return CGUIWndLabel::OnCreate();
}

void CGUIWndCreditsLabel::LoadText()
{
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        return;
    const CZQString path = core->GetLocalisationSettings().GetLanguageFolder() + kFileName;
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_READ))
        return;
    std::string bytes(file.GetSize(), '\0');
    const uint32 read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<uint32>(bytes.size()));
    bytes.resize(read);
    LoadTextBytes(bytes);
}

void CGUIWndCreditsLabel::LoadTextBytes(const std::string& bytes)
{
    CTextEngine* engine = CTextEngine::GetInstance();
    const RECT rect = GetRect(false);
    const SGUISize area{rect.right - rect.left, rect.bottom - rect.top};
    CTextFormat format;
    format.m_FontName = kFontName;
    format.m_Color = kTextColor;
    format.m_Flags = kFormatFlags;
    // Whole 16-bit units only, little-endian whatever the host.
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<uint8>(bytes[i]) | (static_cast<uint8>(bytes[i + 1]) << 8)));
    int32 height = 0;
    if (!units.empty() && units[0] == 0xFEFF && engine != nullptr && m_TextObject != -1) {
        std::u16string line;
        for (size_t i = 1; i < units.size(); ++i) {
            const char16_t unit = units[i];
            if (unit != 13 && unit != 10) {
                line.push_back(unit);
                continue;
            }
            // The line feed of a CR LF pair arrives here with an empty line and is dropped, as are
            // lines of a single unit.
            if (line.size() >= 2) {
                // The extent covers the lines added so far, so its growth is the height of this
                // line alone, wrapping included.
                const int32 before = engine->GetTextExtent(m_TextObject).y;
                engine->AddText(line.c_str(), area, format, m_TextObject);
                height += engine->GetTextExtent(m_TextObject).y - before;
            }
            line.clear();
        }
    }
    m_TextHeight = height;
    // A height of 2400 gives 0.02 pixels per millisecond, and 2400 / 0.02 is 120000 ms. A speed
    // that is already set, even one derived by an earlier load, is kept.
    if (m_Speed == 0.0f)
        m_Speed = static_cast<float>(height) * kSpeedPerHeight;
    m_ScrollPosition = -static_cast<float>(area.m_Height);
    m_LastTick = 0;
    m_FrameTime = 0;
    m_Window.clear();
}

// Returns a moving average of the recent steps. While fewer than 15 are held the average is
// returned as it is; after that it is rounded to whole pixels, so 2.4 becomes 2 and the text moves
// evenly.
float CGUIWndCreditsLabel::SmoothStep(float step)
{
    if (m_Window.size() > kWindow)
        m_Window.pop_front();
    const float sum = std::accumulate(m_Window.begin(), m_Window.end(), 0.0f);
    const float average = m_Window.empty() ? 0.0f : sum / static_cast<float>(m_Window.size());
    float result = average;
    // With a full window averaging 2, a step of 19 is taken in and one of 20 is not. Each refusal
    // also shortens the window, so a lasting change of frame time gets in once fewer than 15 steps
    // remain.
    if (average * 10.0f > step || m_Window.size() < kSettledCount) {
        m_Window.push_back(step);
        result = (sum + step) / static_cast<float>(m_Window.size());
    } else if (!m_Window.empty()) {
        // A step ten times the usual is a stall: it is left out.
        m_Window.pop_front();
    }
    if (m_Window.size() < kSettledCount)
        return result;
    float settled = std::floor(result + 0.5f);
    if (settled == 0.0f)
        settled = std::floor((result + 0.5f) * 8.0f) * 0.125f;
    return settled > 0.0f ? settled : result;
}

void CGUIWndCreditsLabel::DrawContent(const RECT& pixelClip)
{
    CTextEngine* engine = CTextEngine::GetInstance();
    const uint32 now = Platform::GetTickCount();
    if (m_LoadPending) {
        // The signed difference still orders the two times correctly when the tick counter wraps
        // around.
        if (static_cast<int32>(now - m_LoadTime) <= 0)
            return;
        // Loading adds lines to the same text object, so the old ones must go first or a restart
        // would stack a second copy.
        if (engine != nullptr && m_TextObject != -1) {
            engine->RemoveText(m_TextObject);
            engine->ReleaseProcessedText(m_TextObject);
        }
        LoadText();
        // Cleared even when the file did not open, so the load is not tried again each frame.
        m_LoadPending = false;
    }
    if (IsFinished())
        return;
    // The first frame after a load has no earlier tick and gets a step of 0.
    if (m_LastTick != 0)
        m_FrameTime = now - m_LastTick;
    m_LastTick = now;
    const float step = SmoothStep(m_Speed * static_cast<float>(m_FrameTime));
    // Ticks and smoothing run on during a pause, so resuming does not add the paused time as one
    // big step.
    if (!m_Paused)
        m_ScrollPosition += step;
    if (engine != nullptr && m_TextObject != -1) {
        RECT box = GetPixelRect();
        const RECT clip = Intersect(box, pixelClip);
        const int32 moved = static_cast<int32>(m_ScrollPosition);
        box.top -= moved;
        box.bottom -= moved;
        engine->DrawText(m_TextObject, box, clip, kDrawColor, SGUIPointF{1.0f, 1.0f}, SGUIPointF{0.0f, 0.0f});
    }
    CGUIWndLabel::DrawContent(pixelClip);
}
