/*
 * Loads a list of pictures from a file and shows them in a label above a black background. Load
 * fills the state and creates the child windows; after that each drawn frame runs Update, which
 * checks the time and refreshes the label. Clicks and keys only raise the index and restart the
 * clock, so the picture itself changes with the next Update. The index may run one or more past
 * the last picture, which Update treats as the end and reports through the callback.
 */
#include "menus/hud/SlideShow.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUIScreen.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Clock.h"
#include "platform/WideString.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t kMaxFileName = 260;

// The extent starts at the origin, the flags are added to the defaults, and one layout mode serves
// both axes.
CGUIWndCreateParams LabelSettings(const char* name, int32 right, int32 bottom, uint32 flags, int32 layout)
{
    CGUIWndCreateParams settings(name);
    settings.m_Extent[0] = 0;
    settings.m_Extent[1] = 0;
    settings.m_Extent[2] = right;
    settings.m_Extent[3] = bottom;
    settings.m_Flags |= flags;
    settings.m_LayoutModeH = layout;
    settings.m_LayoutModeV = layout;
    return settings;
}

// A file name as the picture label takes it: at most 260 characters.
CZQStringW PictureName(const CZQString& name)
{
    std::string text = name.GetString();
    // The length is counted in bytes before the conversion: a name of 300 bytes is cut to 259.
    if (text.size() >= kMaxFileName)
        text.resize(kMaxFileName - 1);
    return CZQStringW(Platform::Utf8ToUtf16(text.c_str()).c_str());
}
} // namespace

CGUIWndSlideShow::CGUIWndSlideShow(const CGUIWndCreateParams& settings)
    : CGUIWndFrame(settings, CGUIWndFrame::Params{}, nullptr)
{
    SetDebugName("SlideShow");
}

// 1.6 is the design ratio 1920 / 1200, so the scaled picture fits the screen either way. 1280 x
// 1024 has ratio 1.25 and scales by 1280 / 1920, giving 1280 x 800; 1920 x 1080 scales by 1080 /
// 1200 = 0.9, giving 1728 x 1080. A height of 0 skips the division and yields 0.
float CGUIWndSlideShow::ScaleFor(int32 screenWidth, int32 screenHeight)
{
    if (screenHeight > 0 && static_cast<float>(screenWidth) / static_cast<float>(screenHeight) < 1.6f)
        return static_cast<float>(screenWidth) * (1.0f / kDesignWidth);
    return static_cast<float>(screenHeight) * (1.0f / kDesignHeight);
}

bool CGUIWndSlideShow::IsWebLink(const CZQString& link)
{
    // rfind with position 0 can match only at the start, so this is a prefix test. It is
    // case-sensitive.
    const std::string text = link.GetString();
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// Reads into locals and assigns the members only after a complete read, so a failed load hides the
// window but leaves the earlier show's data intact.
bool CGUIWndSlideShow::Load(const char* fileName)
{
    std::list<CZQString> pictures;
    int32 duration = 0;
    int32 linkPage = -1;
    CZQString link;
    RECT linkRect{0, 0, 0, 0};
    bool read = false;
    CEngineFile file;
    if (fileName != nullptr && file.OpenA(fileName, ENGINEFILE_READ)) {
        CInOut archive;
        if (archive.Open(&file, true, true, true)) {
            // Fields missing from the file keep the defaults above: link page -1 means no picture
            // carries the link, and a negative duration, if given, turns the timer off.
            archive.SerializeInt("ShowLinkPageIndex", linkPage, CInOut::OPTIONAL);
            archive.SerializeInt("Duration", duration, CInOut::OPTIONAL);
            archive.SerializeObjectMember("PictureFilenames", pictures, CInOut::OPTIONAL);
            archive.SerializeString("Link", link, CInOut::OPTIONAL);
            archive.SerializeObjectMember("LinkRect", linkRect, CInOut::OPTIONAL);
            read = !archive.EndsInsideElement();
        }
        file.Close();
    }
    if (!read) {
        SetVisible(false, true, false);
        return false;
    }
    for (CZQString& picture : pictures)
        picture.Trim();
    m_Pictures = std::move(pictures);
    m_Duration = duration;
    m_LinkPageIndex = linkPage;
    m_Link = link;
    m_LinkRect = linkRect;
    m_Index = 0;
    m_ShownTick = Platform::GetTickCount();

    const CGUIScreen* screen = CGUIScreen::GetInstance();
    const float scale = ScaleFor(screen->GetScreenWidth(), screen->GetScreenHeight());
    // The labels are created by the first successful load and reused by later ones.
    if (m_Background == nullptr) {
        CGUILabelSetting background;
        background.m_BackgroundColor = 0xFF000000u;
        m_Background = new CGUIWndLabel(LabelSettings("SLIDESHOW_BACKGROUND", kDesignWidth, kDesignHeight, 0x20000020u, 1),
                                        background, nullptr);
        AddChild(m_Background);
        m_Picture = new CGUIWndLabel(LabelSettings("SLIDESHOW_PICTURE", static_cast<int32>(kDesignWidth * scale),
                                                   static_cast<int32>(kDesignHeight * scale), 0x200000C0u, 3),
                                     CGUILabelSetting{}, nullptr);
        AddChild(m_Picture);
    }
    SetVisible(true, true, false);
    m_Background->SetVisible(true, true, false);
    m_Picture->SetVisible(true, true, false);
    ShowPicture();

    // The button is created at most once, and only for a link that IsWebLink accepts.
    if (m_LinkButton == nullptr && IsWebLink(m_Link)) {
        CGUIWndCreateParams settings("SLIDESHOW_LINK");
        // The rectangle is given in design units and scaled like the picture, whose child the
        // button is: left 960 at scale 0.9 becomes 864.
        settings.m_Extent[0] = static_cast<int32>(m_LinkRect.left * scale);
        settings.m_Extent[1] = static_cast<int32>(m_LinkRect.top * scale);
        settings.m_Extent[2] = static_cast<int32>(m_LinkRect.right * scale);
        settings.m_Extent[3] = static_cast<int32>(m_LinkRect.bottom * scale);
        m_LinkButton = new CGUIWndButton(settings, CGUIWndButton::Params{}, nullptr);
        m_Picture->AddChild(m_LinkButton);
        m_LinkButton->SetVisible(false, true, true);
        auto* handler = new CGUIEventHandler("OnLeftClick");
        handler->AddMessage("OPENWEBSITE", m_Link.GetString());
        m_LinkButton->AddEventHandler(handler);
        // The call above ran before the button existed; this one shows it at once if the first
        // picture is the link page.
        ShowPicture();
    }
    SetFocus();
    return true;
}

void CGUIWndSlideShow::ShowPicture()
{
    // An index past the end leaves the last picture in the label.
    if (m_Picture != nullptr && m_Index >= 0 && m_Index < static_cast<int32>(m_Pictures.size())) {
        auto it = m_Pictures.begin();
        std::advance(it, m_Index);
        m_ShownPicture = PictureName(*it);
        m_Picture->SetPicture(m_ShownPicture);
    }
    if (m_LinkButton != nullptr)
        m_LinkButton->SetVisible(m_Index == m_LinkPageIndex, true, true);
}

void CGUIWndSlideShow::NextPicture()
{
    // There is no upper bound here; Update deals with an index that has reached the count.
    ++m_Index;
    m_ShownTick = Platform::GetTickCount();
}

bool CGUIWndSlideShow::OnLeftClick(const POINT& /*point*/)
{
    NextPicture();
    return false;
}

bool CGUIWndSlideShow::OnRightClick(const POINT& /*point*/)
{
    NextPicture();
    return false;
}

bool CGUIWndSlideShow::OnKey(const CKeyDef& /*key*/)
{
    NextPicture();
    return false;
}

void CGUIWndSlideShow::DrawContent(const RECT& pixelClip)
{
    // Runs before the base class draws, so a picture change is visible in the same frame.
    Update();
    CGUIWndFrame::DrawContent(pixelClip);
}

void CGUIWndSlideShow::Update()
{
    const int32 count = static_cast<int32>(m_Pictures.size());
    // Reached by clicking past the last picture, or at once when the list is empty. The index
    // stays, so the callback runs again on each further update.
    if (m_Index >= count) {
        if (m_OnFinished)
            m_OnFinished();
        return;
    }
    // The unsigned difference stays right when the tick counter wraps: 0x10 - 0xFFFFFFF0 is 0x20,
    // or 32 ms. The sign test comes first, since a negative duration would turn into a huge value
    // in the cast.
    if (m_Duration >= 0 && Platform::GetTickCount() - m_ShownTick > static_cast<DWORD>(m_Duration)) {
        // The last picture stays on screen while the end is reported.
        if (m_Index == count - 1) {
            // The index is not raised here, so a timed end stays at count - 1 and reports again on
            // each update, unlike an end by click, which reaches count.
            if (m_OnFinished)
                m_OnFinished();
            return;
        }
        NextPicture();
    }
    // A click or key may have moved on since the last frame.
    ShowPicture();
}
