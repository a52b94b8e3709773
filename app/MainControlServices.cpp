// Small services of the main control that several screens use: the
// screenshot countdown and its file names, the information popup, the screen
// fade, the memory-information file, display changes, the version texts,
// the key bindings, the trigger-engine installation, the loading music and
// the survey time.

#include "app/MainControl.h"

#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Player.h"
#include "Game/ZQUFileList.h"
#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "app/Console.h"
#include "app/InitFile.h"
#include "app/KeyFunctionTable.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "engine/files/EngineFile.h"
#include "engine/files/LooseData.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/text/FontContainer.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/TextEngine.h"
#include "menus/SystemMessages.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "platform/WideString.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace
{

constexpr uint32 kDocumentsFolderText = 1500007;
constexpr int32 kTextNoScreenshotSpace = 124313;
constexpr int32 kTextScreenshotSaved = 304502;
constexpr int32 kScreenshotFreeMegabytes = 10;
// The countdown leaves room between the request and the picture: the first step hides the system
// messages and the third one saves.
constexpr int32 kScreenshotCountdown = 4;
// The off-screen picture: its target and the camera's field of view for it.
constexpr int32 kOffscreenImageWidth = 1280;
constexpr int32 kOffscreenImageHeight = 1024;
constexpr int32 kOffscreenImageFormat = 5;
constexpr float kOffscreenFieldOfView = 0.8f;
constexpr int32 kStatisticScreenshots = 80;
constexpr int32 kMsgReleaseConsole = 0x1000003B;
constexpr int32 kFadeNone = 0;
constexpr int32 kFadeFromBlack = 1;
constexpr int32 kFadeToBlack = 2;
constexpr float kFadeOpaque = 255.0f;
constexpr int32 kLastScreenshotNumber = 9999;
constexpr int32 kLoadingMusicPlayMode = 30;
constexpr int32 kFadeEndStop = 1;
constexpr int32 kSurveyTimeUnset = 0;
constexpr int32 kAllLayouts = 5;
const char* const kKeyMapFile = "data/config/game/keymapgold.ini";
const char* const kBindingsFile = "data/config/game/bindings.ini";

// The picture file's extension by the settings' screenshot format.
CZQStringW ScreenshotExtension()
{
    // Format 1 gives "bmp" and 2 gives "tga"; any other value, or missing settings, gives "jpg".
    const int32 format = g_InitFile != nullptr ? g_InitFile->m_ScreenshotFormat : 0;
    return CZQStringW(format == 1 ? u"bmp" : format == 2 ? u"tga" : u"jpg");
}

// The picture's path in the folder, which is made; empty without a name.
CZQStringW NewScreenshotPath(const CZQStringW& folder, const CZQStringW& name)
{
    // An empty name, as NextScreenshotName returns when no number is free, passes through as an
    // empty path, and both callers then stop.
    CreateFolder(folder);
    CZQStringW path;
    if (!name.IsEmpty())
        path.Format(u"%s/%s", folder.GetString(), name.GetString());
    return path;
}

const char16_t* const kMemoryInfoDefault = u"Quordane_MemoryInfo.txt";

// The last path component of a name.
CZQStringW PlainNameOf(const CZQStringW& name)
{
    // Both kinds of slash separate folders: "a\b/c.txt" gives "c.txt". A name that ends in a slash
    // gives an empty result, which WriteMemoryInfo replaces with its default.
    const std::u16string text(name.GetString());
    const size_t slash = text.find_last_of(u"/\\");
    const std::u16string tail = slash == std::u16string::npos ? text : text.substr(slash + 1);
    return CZQStringW(tail.c_str(), static_cast<int32>(tail.size()));
}

// The decimal number at the start of the text, 0 when none (as _wtoi reads it).
int32 LeadingNumber(const std::u16string& text)
{
    // "0042" gives 42, "12ab" gives 12, and a leading sign or blank gives 0. The screenshot search
    // passes four characters, so the value stays at or below 9999 and cannot overflow.
    int32 value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// --- Screenshots ---------------------------------------------------------------------

CZQStringW CMainControl::NextScreenshotName(const CZQStringW& folder, const CZQStringW& extension)
{
    // Reads the folder once to collect the used numbers and then takes the lowest free one. With
    // 0, 1 and 3 taken the result is "screenshot0002.jpg", so gaps left by deleted pictures are
    // filled again.
    const std::u16string ext(extension.GetString());
    std::set<int32> taken;
    std::u16string pattern(folder.GetString());
    pattern += u"/screenshot????.";
    pattern += ext;
    Platform::FindDataW data;
    const Platform::FindHandle handle = Platform::FindFirstFileW(pattern.c_str(), &data);
    if (handle != Platform::kInvalidFindHandle) {
        do {
            const std::u16string name(data.cFileName);
            // The tail is four digits, the dot and the extension. For "jpg" it has 8 characters,
            // which makes a valid name 18 long and puts the digits at position 10.
            const size_t tail = ext.size() + 5;
            // The wildcard "?" also takes fewer characters on some systems: the
            // form is checked again here.
            if (name.size() != 10 + tail ||
                CZQStringW(name.substr(0, 10).c_str()).CompareNoCaseChars(u"screenshot") != 0 ||
                CZQStringW(name.substr(name.size() - ext.size()).c_str()).CompareNoCaseChars(ext.c_str()) != 0)
                continue;
            // A matching name without digits, such as "screenshotabcd.jpg", counts as number 0, so
            // 0 is then passed over.
            taken.insert(LeadingNumber(name.substr(name.size() - tail, 4)));
        } while (Platform::FindNextFileW(handle, &data));
        Platform::FindClose(handle);
    }
    // The numbers 0 to 9998 are tried. When all are taken the name stays empty and no picture is
    // made.
    for (int32 number = 0; number < kLastScreenshotNumber; ++number) {
        if (taken.count(number) == 0) {
            CZQStringW result;
            result.Format(u"%s%04d.%s", u"screenshot", number, ext.c_str());
            return result;
        }
    }
    return CZQStringW();
}

// Each call is one step of the countdown. A request starts it at 4 and takes the first step in the
// same call: 4 to 3 hides the system messages, 3 to 2 waits, 2 to 1 saves the picture, and a last
// call brings it to 0.
void CMainControl::TakeScreenshotStep(bool request)
{
    const CZQStringW folder = GetScreenshotsFolder(CMainControl::GetDocumentsFolderName());
    if (request) {
        // The space of the folder the picture goes to.
        if (!HasFreeDiskSpace(kScreenshotFreeMegabytes, folder)) {
            ShowPopupInfo(kTextNoScreenshotSpace);
            return;
        }
        m_ScreenshotCountdown = kScreenshotCountdown;
    }
    if (m_ScreenshotCountdown <= 0)
        return;
    const bool first = m_ScreenshotCountdown == kScreenshotCountdown;
    --m_ScreenshotCountdown;
    // The system messages are not in the picture.
    if (first && m_SystemMessagesListener != nullptr)
        m_SystemMessagesListener->SetPanelHidden(true);
    if (m_ScreenshotCountdown != 1)
        return;
    const CZQStringW name = NextScreenshotName(folder, ScreenshotExtension());
    const CZQStringW path = NewScreenshotPath(folder, name);
    if (path.IsEmpty())
        return;
    // The back buffer of the next presented frame goes to the file.
    if (m_AL)
        m_AL->SaveRenderTarget(path, -1, !g_bLooseDataFlag);
    CLogger::GetInstance()->Printf("App", "MainControl", "Screenshot", "%s",
                                   Platform::Utf16ToUtf8(path.GetString()).c_str());
    if (m_SystemMessagesListener != nullptr) {
        m_SystemMessagesListener->SetPanelHidden(false);
        m_SystemMessagesListener->ShowScreenshot();
    }
    // The message and the statistic need a running game; a picture taken in the menus is saved
    // without them. The message carries the file name without its folder.
    if (m_GameEngine != nullptr) {
        if (CGameMessageQueue* queue = m_GameEngine->GetMessageQueue()) {
            CGameMessage message;
            message.m_MsgId = kTextScreenshotSaved;
            message.m_type = 2;
            message.m_Text = name;
            queue->AddMessage(message);
        }
        if (CPlayer* player = m_GameEngine->GetPlayer(m_GameEngine->m_CurPlayerID))
            player->AddStatistic(kStatisticScreenshots, 0, 1);
    }
}

// Only checks the space and starts the countdown; the picture comes from the TakeScreenshotStep
// calls that follow. False means that the popup about missing space was shown.
bool CMainControl::RequestScreenshot()
{
    if (!HasFreeDiskSpace(kScreenshotFreeMegabytes, GetScreenshotsFolder(CMainControl::GetDocumentsFolderName()))) {
        ShowPopupInfo(kTextNoScreenshotSpace);
        return false;
    }
    m_ScreenshotCountdown = kScreenshotCountdown;
    return true;
}

// Draws a picture of fixed size at once, without the countdown, into a target of its own that
// lives for this one frame. The screen's own size plays no part.
void CMainControl::RenderOffscreenImage()
{
    if (m_AL == nullptr)
        return;
    const CZQStringW folder = GetScreenshotsFolder(CMainControl::GetDocumentsFolderName());
    const CZQStringW path = NewScreenshotPath(folder, NextScreenshotName(folder, ScreenshotExtension()));
    if (path.IsEmpty())
        return;
    CMessageQueue* queue = m_AL->GetWriterQueue();
    const int32 target = m_AL->GetIDManager().GetNewID();
    ALCommands::WriteCreateRenderTarget(queue, target, kOffscreenImageWidth, kOffscreenImageHeight,
                                        kOffscreenImageFormat);
    CALCameraHandle* camera = m_AL->GetCameraHandle();
    // The old field of view is read before the change so that the last step can restore it.
    // Without a camera the value 0 is not used, since both changes are guarded.
    const float fieldOfView = camera != nullptr ? camera->GetSlot(0).m_FieldOfView : 0.0f;
    // The frame sends the committed camera: the wider view is committed for
    // it and the old one after it.
    if (camera != nullptr) {
        camera->SetFieldOfView(kOffscreenFieldOfView, 0);
        camera->CommitCamera();
    }
    m_AL->BeginFrame(true, target, false, false);
    m_AL->Update(false, 0xFFFFFFFF, false);
    m_AL->SaveRenderTarget(path, target, !g_bLooseDataFlag);
    // The target is released after the save has been requested, and its id is returned last, so
    // that it is not handed out again while commands for the old target are still to be queued.
    WriteRenderCommand(queue, RC_RELEASE_RENDER_TARGET, target);
    m_AL->GetIDManager().ReleaseID(target);
    if (camera != nullptr) {
        camera->SetFieldOfView(fieldOfView, 0);
        camera->CommitCamera();
    }
}

// --- The information popup -------------------------------------------------------------

void CMainControl::ShowPopupInfo(int32 textId)
{
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    windows.SetVisible("POPUP_INFO", true);
    windows.SetLabelTextId("POPUP_INFO_TEXT_LABEL", textId);
    // Headless the window is not seen: its text goes to the log and stderr.
    CZQStringW text;
    // Without a GUI core or text engine the text stays empty, but the id still reaches the log, as
    // in "Popup 124313: ".
    if (CGUICore* core = CGUICore::GetInstance())
        if (CTextEngine* engine = core->GetTextEngine())
            text = engine->GetText(static_cast<uint32>(textId));
    const std::string narrow = Platform::Utf16ToUtf8(text.GetString());
    CZQString line;
    line.Format("Popup %d: %s", textId, narrow.c_str());
    CLogger::GetInstance()->Log("App", "MainControl", "Popup", line.GetString());
    std::fprintf(stderr, "%s\n", line.GetString());
    m_LastPopupTextId = textId;
}

// --- The screen fade -------------------------------------------------------------------------

void CMainControl::StartFade(int32 milliseconds, bool fromBlack)
{
    // The console is held from here until the message that UpdateFade queues at the end of the
    // time. The alpha runs between 0 and 255, where 255 is fully black.
    m_FadeRemaining = milliseconds;
    SetConsoleHold(true);
    // The span is at least 1 so that a fade of no length does not divide by zero. For 500 ms the
    // speed is 0.51 per millisecond, negative when the picture comes out of black.
    const float span = milliseconds > 0 ? static_cast<float>(milliseconds) : 1.0f;
    if (fromBlack) {
        m_FadeAlpha = kFadeOpaque;
        m_FadeState = kFadeFromBlack;
        m_FadeSpeed = -kFadeOpaque / span;
    } else {
        m_FadeAlpha = 0.0f;
        m_FadeState = kFadeToBlack;
        m_FadeSpeed = kFadeOpaque / span;
    }
}

// The elapsed time must be in milliseconds, like the length given to StartFade.
void CMainControl::UpdateFade(int32 elapsed)
{
    if (m_FadeState == kFadeNone)
        return;
    m_FadeAlpha += static_cast<float>(elapsed) * m_FadeSpeed;
    // True in just the one step in which the time runs out: with 40 ms left and 50 elapsed the
    // message is queued, and the remainder of -10 fails the first test from then on.
    if (m_FadeRemaining > 0 && m_FadeRemaining <= elapsed) {
        const int32 record[2] = {kMsgReleaseConsole, 0};
        QueueMessage(record, this);
    }
    m_FadeRemaining -= elapsed;
    if (m_FadeRemaining <= 0) {
        // The last step can overshoot, so the alpha is set to its exact end value instead of being
        // left at the sum.
        m_FadeAlpha = m_FadeState == kFadeFromBlack ? 0.0f : kFadeOpaque;
        if (m_FadeState == kFadeToBlack)
            m_FadeState = kFadeNone;
    }
}

void CMainControl::ResetFade()
{
    // Ends a fade at once and queues no message. The alpha of 255 is the value a finished fade to
    // black leaves behind.
    m_FadeRemaining = 0;
    m_FadeState = kFadeNone;
    m_FadeAlpha = kFadeOpaque;
}

// --- The memory information ----------------------------------------------------------------

bool CMainControl::WriteMemoryInfo(const CZQStringW& name)
{
    // Only into the per-user log folder, under a plain name of the program's.
    CZQStringW fileName = PlainNameOf(name);
    // Any folder part has already been cut off, so "../x.txt" ends up as "x.txt" in the log
    // folder. What is still no plain file name is replaced by the default.
    if (fileName.IsEmpty() || !CZQUFileEntry::IsPlainFileName(fileName))
        fileName = kMemoryInfoDefault;
    const CZQStringW folder = GetLogsFolder();
    CreateFolder(folder);
    CZQStringW path = folder;
    path += u"\\";
    path += fileName;
    CEngineFile file;
    if (!file.Open(path.GetString(), ENGINEFILE_WRITE))
        return false;
    std::string text(74, '-');
    text += "\n";
    char line[256];
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world != nullptr) {
        std::snprintf(line, sizeof(line), "Gametime: %d\n", world->GetGameTime());
        text += line;
    } else {
        text += "No game running\n";
    }
    // The figures are divided by 1024 to print them as KB, and narrowed to 32 bits after that
    // division, not before it.
    const CMemoryLog::SFigures figures = CMemoryLog::Instance().GetFigures();
    std::snprintf(line, sizeof(line), "Current: %10d KB   Virtual: %10d KB   Actual: %10d KB\n",
                  static_cast<int32>(figures.m_Current / 1024), static_cast<int32>(figures.m_Virtual / 1024),
                  static_cast<int32>(figures.m_Actual / 1024));
    text += line;
    if (m_GameEngine != nullptr) {
        text += "\nGame:\n";
        // The labels all have 13 characters, the last one through its blank, so that the counts
        // line up.
        const struct {
            const char* m_Label;
            int32 m_Registry;
        } kinds[] = {{"HandleObjects", CGOPManager::REGISTRY_HANDLE},
                     {"SimpleObjects", CGOPManager::REGISTRY_SIMPLE},
                     {"NatureObjects", CGOPManager::REGISTRY_NATURE},
                     {"GrassObjects ", CGOPManager::REGISTRY_GRASS}};
        for (const auto& kind : kinds) {
            // Before the world is loaded the counts are unknown.
            if (world != nullptr)
                std::snprintf(line, sizeof(line), "%s   : %d\n", kind.m_Label,
                              world->GetRegistryObjectCount(kind.m_Registry));
            else
                std::snprintf(line, sizeof(line), "%s   : unknown\n", kind.m_Label);
            text += line;
        }
    }
    file.Write(text.data(), static_cast<uint32>(text.size()));
    return file.Close();
}

// --- Display changes ----------------------------------------------------------------------------

void CMainControl::RequestDisplayChange(bool windowed, int32 width, int32 height)
{
    // Only notes the wish; ApplyScreenSettings carries it out when it is next called. A later
    // request before that replaces this one.
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingWindowed = windowed ? 1 : 0;
    // A depth of 0 makes ApplyScreenSettings take the depth from the settings, so a window gets
    // that one too.
    m_PendingDepth = windowed ? 0 : (g_InitFile != nullptr ? g_InitFile->m_ScreenDepth : 0);
    m_PendingPlacement = 1;
    m_DisplayChangePending = 1;
}

// --- Version texts ---------------------------------------------------------------------------------

WCHAR* CMainControl::strcrypt2(WCHAR* text, const WCHAR* key)
{
    // Combines the text in place with the repeated key by exclusive or, so a second call with the
    // same key brings the old text back: 0x61 with key 0x42 gives 0x23, and 0x23 gives 0x61 again.
    // A missing or empty key leaves the text unchanged.
    if (text == nullptr || key == nullptr || key[0] == 0)
        return text;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    size_t keyLength = 0;
    while (key[keyLength] != 0)
        ++keyLength;
    if (length == 0 || (length & 0x40000000u) != 0)
        return text;
    for (size_t i = 0; i < length; ++i) {
        // A unit equal to its key unit is left alone, because the result would be 0 and end the
        // string early. The second call meets the same pair and skips it as well, so the text can
        // still be restored.
        const WCHAR k = key[i % keyLength];
        if (k != text[i])
            text[i] = static_cast<WCHAR>(text[i] ^ k);
    }
    return text;
}

CZQString CMainControl::GetVersionText()
{
    CZQStringW wide;
    GetBuildCounterString(wide);
    return CZQString(Platform::Utf16ToUtf8(wide.GetString()).c_str());
}

CZQStringW CMainControl::GetDocumentsFolderName()
{
    // The name comes from the text engine, so it is empty until the GUI core and its texts exist.
    // The savegame and screenshot folders are built from it and depend on that.
    if (CGUICore* core = CGUICore::GetInstance())
        if (CTextEngine* engine = core->GetTextEngine())
            return engine->GetText(kDocumentsFolderText);
    return CZQStringW();
}

CZQStringW CMainControl::DecorateVersionText(const CZQStringW& text)
{
    if (!g_bLooseDataFlag)
        return text;
    CZQStringW decorated(u"[game modding detected achievements deactivated] ");
    decorated += text;
    return decorated;
}

void CMainControl::DrawVersionOverlay()
{
    // Drawn only on loose data, the same condition that makes DecorateVersionText add its prefix,
    // so the overlay shows the prefix whenever it is visible.
    if (m_ConsoleFont == nullptr || (m_Flags & 0x80) == 0 || !g_bLooseDataFlag)
        return;
    CZQStringW version;
    GetBuildCounterString(version);
    const std::u16string text(DecorateVersionText(version).GetString());
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    const int32 width = screen->GetScreenWidth();
    const int32 height = screen->GetScreenHeight();
    // The measured size sets the text against the lower right corner: on a screen 1920 wide, a
    // text 400 wide starts at 1520 and its dark copy at 1518.
    const SGUISize size = m_ConsoleFont->GetTextExtent(text);
    const RECT clip{0, 0, width, height};
    const SGUIPointF none{0.0f, 0.0f};
    const SGUIPointF unscaled{1.0f, 1.0f};
    // A dark copy behind the text keeps it readable on any background.
    const RECT shadow{width - size.m_Width - 2, height - size.m_Height - 2, width - 2, height - 2};
    m_ConsoleFont->DrawText(shadow, clip, text, 0x96000000u, none, unscaled);
    const RECT place{width - size.m_Width, height - size.m_Height, width, height};
    m_ConsoleFont->DrawText(place, clip, text, 0xC8FFFFFFu, none, unscaled);
}

// The size counts characters including the final zero. With a four-digit year the name has 24
// characters and needs a buffer of 25; a smaller one gets the start of it, so a size of 10 leaves
// "savegame_".
void CMainControl::DefaultSaveName(WCHAR* buffer, int32 size)
{
    if (buffer == nullptr || size <= 0)
        return;
    Platform::SLocalTime now;
    Platform::GetLocalTime(now);
    CZQStringW name;
    name.Format(u"savegame_%04d_%02d_%02d_%02d%02d", now.m_Year, now.m_Month, now.m_Day, now.m_Hour, now.m_Minute);
    // One place is kept back for the final zero, so the buffer is terminated even when the name is
    // cut.
    const int32 count = std::min(name.GetLength(), size - 1);
    for (int32 i = 0; i < count; ++i)
        buffer[i] = name.GetString()[i];
    buffer[count] = 0;
}

CZQStringW FormatVersionString(uint32 version)
{
    CZQStringW text;
    // The number packs major, minor and build as 8, 8 and 16 bits: 0x01030456 gives "v1.03.1110".
    // The widths are minimums, so a build of 65535 prints all five digits.
    text.Format(u"v%d.%02d.%04d", static_cast<int32>((version >> 24) & 0x8F), static_cast<int32>((version >> 16) & 0xFF),
                static_cast<int32>(version & 0xFFFF));
    return text;
}

namespace
{

// A decimal number as a stream reads it: blanks skipped, an optional sign,
// at least one digit. False (value -1) when none is there.
bool ReadNumber(const std::u16string& text, size_t& at, int64& value)
{
    // The position moves past what was read, so the caller goes on at the next character. When
    // nothing usable is found it may already have moved past blanks and a sign.
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r' ||
                                text[at] == u'\v' || text[at] == u'\f'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const size_t start = at;
    int64 number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        number = number * 10 + (text[at] - u'0');
        // Stopping above 2147483647 also keeps the 64-bit sum from overflowing on a long row of
        // digits.
        if (number > 0x7FFFFFFF) {
            value = -1;
            return false;
        }
        ++at;
    }
    // No digit was read if the position has not moved since the sign, so a lone "+" or "-" is no
    // number.
    if (at == start) {
        value = -1;
        return false;
    }
    value = negative ? -number : number;
    return true;
}

} // namespace

// The reverse of FormatVersionString: "v1.03.1110" gives 1 * 0x1000000 + 3 * 0x10000 + 1110, which
// is 0x01030456. Text in another form gives 0, the same value as "v0.00.0000", so a caller cannot
// tell the two apart.
uint32 ParseVersionString(const CZQStringW& version)
{
    const std::u16string text(version.GetString());
    size_t at = 0;
    if (text.empty() || text[at++] != u'v')
        return 0;
    int64 major = -1;
    int64 minor = -1;
    int64 build = -1;
    // The order of the tests matters: the end of the text is checked before the character is read,
    // and reading it also steps over the dot.
    if (!ReadNumber(text, at, major) || at >= text.size() || text[at++] != u'.')
        return 0;
    if (!ReadNumber(text, at, minor) || at >= text.size() || text[at++] != u'.')
        return 0;
    // The build number must end the text, so "v1.3.5 beta" is refused.
    if (!ReadNumber(text, at, build) || at != text.size())
        return 0;
    // ReadNumber accepts a sign, so negative parts are sorted out here. The upper limits keep one
    // part from spilling into the bits of the next.
    if (major < 0 || major > 0x8F || minor < 0 || minor > 0xFF || build < 0 || build > 0xFFFF)
        return 0;
    return static_cast<uint32>(major) * 0x1000000u + static_cast<uint32>(minor) * 0x10000u + static_cast<uint32>(build);
}

// True from the day before Easter Sunday to the day after it, with the month counted from 0. The
// year 125 (2025) gives h 23, l 6, m 0 and s 50, hence month 3 and day 20, so the 19th to the 21st
// of April match.
bool IsEasterWeekend(int32 yearSince1900, int32 month, int32 day)
{
    const int32 y = yearSince1900 + 1900;
    int32 s = 0;
    // Years after 1582 follow the Gregorian calendar, earlier ones the Julian. Both branches leave
    // in s the number of days from the first of March to Easter Sunday.
    if (y > 1582) {
        const int32 a = y % 19;
        const int32 b = y / 100;
        const int32 c = y % 100;
        const int32 d = b / 4;
        const int32 e = b % 4;
        const int32 f = (b + 8) / 25;
        const int32 g = (b - f + 1) / 3;
        const int32 h = (19 * a + b - d - g + 15) % 30;
        const int32 i = c / 4;
        const int32 k = c % 4;
        const int32 l = (32 + 2 * e + 2 * i - h - k) % 7;
        const int32 m = (a + 11 * h + 22 * l) / 451;
        s = h + l - 7 * m + 21;
    } else {
        // The Julian rule needs no correction for centuries, since every fourth year is a leap
        // year there.
        const int32 h = (19 * (y % 19) + 15) % 30;
        const int32 l = (2 * (y % 4) + 4 * (y % 7) - h + 34) % 7;
        s = h + l + 21;
    }
    // March has 31 days, so s / 31 is 0 in March and 1 in April, and adding 2 gives the month
    // counted from 0.
    const int32 easterMonth = s / 31 + 2;
    const int32 easterDay = s % 31 + 1;
    return month == easterMonth && day >= easterDay - 1 && day <= easterDay + 1;
}

// --- Key bindings and console -----------------------------------------------------------------------

void CMainControl::ResetKeyBindings()
{
    // The old bindings go first, so none of them outlives the reset. The bindings file runs after
    // the key map is loaded and so works on the new table.
    if (m_KeyFunctions != nullptr) {
        m_KeyFunctions->Clear(kAllLayouts);
        m_KeyFunctions->LoadKeyMap(kKeyMapFile, 0);
    }
    if (m_Console != nullptr) {
        m_Console->ExecuteFile(kBindingsFile);
        m_Console->ProcessQueue();
    }
    CMemoryLog::Instance().LogFootprint("Console loaded bindings", false);
}

// --- Trigger engine ------------------------------------------------------------------------------------

CTriggerEngine* CMainControl::NewTriggerEngine()
{
    // The engine belongs to the main control from here on. The returned pointer is for use, not
    // for deleting, and ends with the next SetTriggerEngine call that brings another engine.
    CTriggerEngine* engine = new CTriggerEngine;
    SetTriggerEngine(engine);
    return engine;
}

// Takes over the engine and deletes the one before it. Passing the current engine again deletes
// nothing and just connects it anew, for example after one of its users was created; null
// disconnects them all.
void CMainControl::SetTriggerEngine(CTriggerEngine* engine)
{
    if (m_TriggerEngine != nullptr && m_TriggerEngine != engine) {
        m_TriggerEngine->SetTelnet(nullptr);
        delete m_TriggerEngine;
    }
    m_TriggerEngine = engine;
    // Each user of the engine gets the new pointer, null included, so that none is left with the
    // deleted one. A further class that keeps this pointer has to be added here.
    if (engine != nullptr)
        engine->SetTelnet(m_TriggerTelnet);
    if (m_TriggerTelnet != nullptr)
        m_TriggerTelnet->SetEngine(engine);
    if (m_StateMachines != nullptr)
        m_StateMachines->SetTriggerEngine(engine);
    if (m_CameraControl != nullptr) {
        m_CameraControl->SetListener(engine);
        m_CameraControl->SetCaptureRoot(
            Platform::Utf16ToUtf8(GetScreenshotsFolder(CMainControl::GetDocumentsFolderName()).GetString()));
    }
    if (m_GameEngine != nullptr)
        m_GameEngine->SetTriggerEngine(engine);
}

// --- Music and survey ----------------------------------------------------------------------------------

void CMainControl::PlayLoadingMusic(int32 soundId)
{
    // Handle 0 is the music now playing. It is faded out only while the sound manager still knows
    // it, and the new piece starts at once, so the two overlap during the fade.
    CSoundManager* sounds = CSoundManager::GetInstance();
    const auto current = m_MusicHandles.find(0);
    if (sounds != nullptr && current != m_MusicHandles.end() && sounds->IsKnownSound(current->second) != -1)
        sounds->FadeOut(current->second, kMusicFadeMs, kFadeEndStop);
    m_LoadingMusicId = soundId;
    m_LoadingMusicCount = 1;
    // Without a sound manager the handle is -1, but the entry still exists, and the id and count
    // above are kept all the same.
    m_MusicHandles[0] = sounds != nullptr ? sounds->PlaySound2D(kLoadingMusicPlayMode, soundId, 0) : -1;
}

void CMainControl::CountDownSurveyTime()
{
    // A negative value means that no countdown is running and it stays unchanged; 0 is a countdown
    // that has reached its end.
    if (g_InitFile == nullptr || g_InitFile->m_TesSurveyTime < kSurveyTimeUnset)
        return;
    const int64 unitsPerSecond = CTimer::Instance().GetUnitsPerSecond();
    // The timer units become whole seconds and the rest is dropped: 90500 units at 1000 per second
    // are 90 seconds, which takes 300 down to 210. The total is not reset here, so a second call
    // with it would subtract it again.
    const int64 seconds = unitsPerSecond > 0 ? m_TickTiming[TICKTIMING_TOTAL] / unitsPerSecond : 0;
    // The difference is formed in 64 bits and stopped at 0, so the value cannot slip below zero
    // and read as unset.
    g_InitFile->m_TesSurveyTime = static_cast<int32>(std::max<int64>(0, g_InitFile->m_TesSurveyTime - seconds));
}
