// The web dialog: the player's screenshots, savegames and scenarios as the
// web companion reports them, the transfers its rows ask for, and the
// full-screen view of a local screenshot.

#include "app/InitFile.h"
#include "engine/base/HexText.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOnlineDialogs.h"
#include "menus/mainmenu/WebFileFilters.h"
#include "online/OnlineStorageInterface.h"
#include "online/UsercontentList.h"

#include <string>

namespace
{
constexpr int32 kTextCompanionMissing = 124073;
constexpr int32 kTextCompanionBusy = 124074;
constexpr int32 kBusyPointer = 43;
constexpr int32 kNormalPointer = 1;
constexpr int32 kAttributeVersion = 7173;
constexpr int32 kAttributePlayingTime = 7169;
constexpr int32 kAttributeGameType = 7168;
constexpr int32 kAttributeInhabitants = 7170;
constexpr int32 kAttributeGold = 7171;
constexpr int32 kAttributeScenarioVersion = 7426;


// Each byte one character: the rows narrowed the names the same way.
CZQStringW WidenBytes(const CZQString& text)
{
    // The cast to unsigned char comes first because char may be signed: the byte 0xE4 must become
    // 0x00E4, while widening a negative char directly would give 0xFFE4, another character.
    std::u16string wide;
    wide.reserve(static_cast<size_t>(text.GetLength()));
    for (int32 i = 0; i < text.GetLength(); ++i)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text.GetString()[i])));
    return CZQStringW(wide.c_str(), static_cast<int32>(wide.size()));
}

// The attributes are keyed by text, so an id goes in as its decimal digits: 7173 becomes "7173".
CZQStringW AttributeKey(int32 key)
{
    return CZQStringW(std::to_string(key).c_str());
}

// The slash is added without a look at the folder's end, so the folder comes without one. An empty
// folder would give "/name"; both callers turn an empty folder away first.
CZQStringW JoinPath(const CZQStringW& folder, const CZQStringW& name)
{
    CZQStringW path = folder;
    path += u"/";
    path += name;
    return path;
}

} // namespace

void CMainMenuListener::ShowInfoPopup(int32 text) const
{
    // A host shows the popup itself and the windows are left alone. Without one the popup is
    // raised directly through its window names.
    if (m_Host != nullptr) {
        m_Host->ShowPopupInfo(text);
        return;
    }
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    windows.SetVisible("POPUP_INFO", true);
    windows.SetLabelTextId("POPUP_INFO_TEXT_LABEL", text);
}

CZQStringW CMainMenuListener::GetScreenshotsFolder() const
{
    // Without a host the folder is an empty string; the callers pass it on as it is, to the rows
    // and to ResolveScreenshotPath.
    return m_Host != nullptr ? m_Host->GetScreenshotsFolder() : CZQStringW();
}

void CMainMenuListener::ResizeWebScreenshotSlots(size_t count)
{
    m_WebScreenshotSlots.Resize(count);
}

void CMainMenuListener::ResizeWebSavegameSlots(size_t count)
{
    m_WebSavegameSlots.Resize(count);
}

void CMainMenuListener::ResizeWebUsercontentSlots(size_t count)
{
    m_WebUsercontentSlots.Resize(count);
}

int32 CMainMenuListener::ParseWebFileKind(const CZQString& kind)
{
    // Counts through the kinds and compares with the text GetWebFileKindText gives for each, so
    // the spellings are not repeated here. This relies on the kinds being consecutive numbers from
    // screenshot to scenario. Unknown text gives -1, which no caller passes on as a request.
    for (int32 each = kWebFileScreenshot; each <= kWebFileScenario; ++each) {
        if (kind == GetWebFileKindText(each))
            return each;
    }
    return -1;
}

bool CMainMenuListener::IsWebRequestPossible() const
{
    // True also promises that m_OnlineStorage is set: the request handlers use it right after this
    // call without a test of their own. On false the popup is already up, so they have nothing
    // left to report.
    if (m_OnlineStorage != nullptr && m_OnlineStorage->IsConnected())
        return true;
    // The companion carries every transfer: without it nothing can go, and
    // the player hears so instead of a row that never moves.
    ShowInfoPopup(kTextCompanionMissing);
    return false;
}

// --- Opening and closing -----------------------------------------------------------------------

int32 CMainMenuListener::OnOpenWebDialog(const CGUIEventContext& /*context*/)
{
    // Each check below that fails ends the call before the card is pushed. A missing profile list
    // gives a null profile too, so the lines after this test use m_Profiles freely.
    CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return 1;
    // A profile not yet synchronized starts its synchronization, with this listener handed along,
    // and the dialog does not open in this call.
    if (!profile->m_Synchronized) {
        ShowMainMenuOnlineStatus();
        m_Profiles->SynchronizeCurrentProfile(GetStoredPassword(m_Profiles->GetCurrentOnlineAccountName()), this);
        return 1;
    }
    if (m_OnlineStorage == nullptr || !m_OnlineStorage->IsConnected()) {
        ShowInfoPopup(kTextCompanionMissing);
        return 1;
    }
    // Stands after the connection test because it needs the storage object. The account asked
    // about is the current profile's, the same one OnWebDialogOpened logs in with.
    if (m_OnlineStorage->IsOtherAccountBusy(m_Profiles->GetCurrentOnlineAccountName())) {
        ShowInfoPopup(kTextCompanionBusy);
        return 1;
    }
    PushCard("MAIN_MENU_CARD_WEB");
    return 1;
}

int32 CMainMenuListener::OnWebDialogOpened(const CGUIEventContext& /*context*/)
{
    if (m_OnlineStorage == nullptr || m_Profiles == nullptr)
        return 1;
    const CZQStringW account = m_Profiles->GetCurrentOnlineAccountName();
    // The link carries a session token, never the password; the link sends
    // nothing while the host has none.
    const CZQStringW token = m_Host != nullptr ? m_Host->GetWebSessionToken(account) : CZQStringW();
    m_OnlineStorage->SendLogin(account, token);
    return 1;
}

int32 CMainMenuListener::OnWebDialogClosed(const CGUIEventContext& /*context*/)
{
    // The connection is tested directly and not through IsWebRequestPossible, so closing the
    // dialog without the companion raises no popup.
    if (m_OnlineStorage != nullptr && m_OnlineStorage->IsConnected())
        m_OnlineStorage->SendClose();
    return 1;
}

// --- The lists -----------------------------------------------------------------------------------

int32 CMainMenuListener::OnUpdateWebDialog(const CGUIEventContext& context)
{
    UpdateTabBackgrounds(m_MainMenuWebTabsButtons, m_MainMenuWebTabsLabels);
    OnUpdateWebScreenshotsDialog(context);
    OnUpdateWebSavegamesDialog(context);
    OnUpdateWebUsercontentDialog(context);
    return 1;
}

template <class Slot>
void CMainMenuListener::UpdateWebFileList(int32 kind, GUISlotList<Slot>& slots)
{
    // Without the storage the list stays empty, which resizes the rows to none and counts as not
    // busy.
    std::vector<COnlineStorageEntry> entries;
    if (m_OnlineStorage != nullptr)
        m_OnlineStorage->GetFileList(entries, kind);
    // Filtering comes before the resize and the fill: the row count is the filtered count, and row
    // i shows entry i of the filtered list. Screenshots are not filtered here.
    if (kind == kWebFileSavegame)
        FilterWebSavegameEntries(entries);
    else if (kind == kWebFileScenario)
        FilterWebUsercontentEntries(entries);
    // Kind and slots must belong together, as in the three callers: the kind picks the list that
    // is resized, while the loop below fills the list passed in. The loop checks both counts, so
    // it never runs past the shorter one.
    switch (kind) {
    case kWebFileScreenshot:
        ResizeWebScreenshotSlots(entries.size());
        break;
    case kWebFileSavegame:
        ResizeWebSavegameSlots(entries.size());
        break;
    default:
        ResizeWebUsercontentSlots(entries.size());
        break;
    }
    const bool busy = m_OnlineStorage != nullptr && m_OnlineStorage->IsBusy();
    const CZQStringW screenshots = GetScreenshotsFolder();
    for (size_t i = 0; i < entries.size() && i < slots.GetCount(); ++i) {
        const COnlineStorageEntry& entry = entries[i];
        CWebFileSlot& slot = slots[i];
        // While a transfer keeps the storage busy no picture path is set, and the row keeps the
        // one it has. A screenshot is its own picture; the other kinds show a jpg preview whose
        // name is made from the entry's name.
        if (!busy && m_OnlineStorage != nullptr) {
            CZQStringW path = m_OnlineStorage->GetWebFileCacheFolder(kind);
            path += kind == kWebFileScreenshot ? entry.m_Name : MakePreviewFileName(entry.m_Name, u"jpg");
            slot.SetPicture(path);
        }
        const int32 flags = entry.m_Flags;
        slot.SetEntry(entry.m_Name, entry.m_SecondText, screenshots);
        slot.SetState((flags & COnlineStorageInterface::kFlagLocal) != 0,
                      (flags & COnlineStorageInterface::kFlagOnline) != 0,
                      (flags & COnlineStorageInterface::kFlagCancellable) != 0);
        slot.SetError(entry.m_SecondValue);
        // One value serves three progress displays and the flag bits choose which of them get it;
        // -1 goes to the others. With flags 0x08 and a value of 40 the three calls receive -1, 40
        // and -1.
        slot.SetTransferProgress1((flags & 0x04) != 0 ? entry.m_FirstValue : -1);
        slot.SetTransferProgress2((flags & 0x08) != 0 ? entry.m_FirstValue : -1);
        slot.SetTransferProgress3((flags & 0x10) != 0 ? entry.m_FirstValue : -1);
        slot.UpdateCards(busy);
    }
    // The pointer goes back to normal only if the busy pointer is the one shown, so a pointer set
    // elsewhere for another reason survives this update.
    CMousePointer& pointer = CMousePointer::Instance();
    if (busy)
        pointer.SetPointer(kBusyPointer);
    else if (pointer.GetShownPointer() == kBusyPointer)
        pointer.SetPointer(kNormalPointer);
}

int32 CMainMenuListener::OnUpdateWebScreenshotsDialog(const CGUIEventContext& /*context*/)
{
    UpdateWebFileList(kWebFileScreenshot, m_WebScreenshotSlots);
    return 1;
}

int32 CMainMenuListener::OnUpdateWebSavegamesDialog(const CGUIEventContext& /*context*/)
{
    UpdateWebFileList(kWebFileSavegame, m_WebSavegameSlots);
    return 1;
}

int32 CMainMenuListener::OnUpdateWebUsercontentDialog(const CGUIEventContext& /*context*/)
{
    UpdateWebFileList(kWebFileScenario, m_WebUsercontentSlots);
    return 1;
}

// --- The rows' requests ----------------------------------------------------------------------

int32 CMainMenuListener::OnDownloadFile(const CZQString& kind, const CZQString& name,
                                        const CGUIEventContext& /*context*/)
{
    // A kind no row sends names no entry.
    const int32 each = ParseWebFileKind(kind);
    // The kind is tested first, so an unknown kind ends quietly instead of raising the popup about
    // the companion.
    if (each >= 0 && IsWebRequestPossible())
        m_OnlineStorage->RequestDownload(WidenBytes(name), each);
    return 1;
}

int32 CMainMenuListener::OnCancelOnlineTransaction(const CZQString& kind, const CZQString& name,
                                                   const CGUIEventContext& /*context*/)
{
    // A kind no row sends names no entry.
    const int32 each = ParseWebFileKind(kind);
    if (each >= 0 && IsWebRequestPossible())
        m_OnlineStorage->RequestCancelTransfer(WidenBytes(name), each);
    return 1;
}

int32 CMainMenuListener::OnResetOnlineTransactionError(const CZQString& kind, const CZQString& name,
                                                       const CGUIEventContext& /*context*/)
{
    // The entry's error goes even without the companion, so the row leaves
    // its error card.
    const int32 each = ParseWebFileKind(kind);
    if (each >= 0 && m_OnlineStorage != nullptr)
        m_OnlineStorage->RequestResetError(WidenBytes(name), each);
    return 1;
}

int32 CMainMenuListener::OnDeleteFileLocal(int32 /*question*/, const CZQString& kind, const CZQString& name,
                                           const CGUIEventContext& context)
{
    const int32 each = ParseWebFileKind(kind);
    // The order matters: an unknown kind never raises the safety question, and while
    // ShowSafetyCheckDialog returns true nothing is deleted. The event context goes along to the
    // dialog. The request is sent only on a call where it returns false.
    if (each < 0 || ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    if (IsWebRequestPossible())
        m_OnlineStorage->RequestDeleteLocal(WidenBytes(name), each);
    return 1;
}

bool CMainMenuListener::ReadSavegameUploadAttributes(const CZQStringW& path, COnlineAttributes& attributes) const
{
    CZQStringW member;
    CombinePath(member, path.GetString(), u"stats.xml", true);
    // Declared before the archive that reads from it, so the archive is destroyed first and never
    // outlives its file.
    CEngineFile file;
    if (!file.Open(member.GetString(), kSettingsReadFlags))
        return false;
    CInOut ar;
    if (!ar.Open(&file, true, true, false))
        return false;
    if (!ar.BeginElement("GameStats"))
        return false;
    CZQStringW version;
    int64 playingTime = 0;
    int32 gameType = 0;
    int32 inhabitants = 0;
    int32 gold = 0;
    if (!ar.SerializeStringW("Version", version))
        return false;
    // Each value is stored as soon as it is read, so a later missing field returns false with the
    // map partly filled. The caller then gives up the upload and the map with it.
    attributes[AttributeKey(kAttributeVersion)] = version;
    if (!ar.SerializeInt64("PlayingTimeMilliSec", playingTime))
        return false;
    attributes[AttributeKey(kAttributePlayingTime)] = playingTime;
    if (!ar.SerializeInt("GameType", gameType))
        return false;
    attributes[AttributeKey(kAttributeGameType)] = gameType;
    if (!ar.SerializeInt("Inhabitants", inhabitants))
        return false;
    attributes[AttributeKey(kAttributeInhabitants)] = inhabitants;
    if (!ar.SerializeInt("GoldAmount", gold))
        return false;
    attributes[AttributeKey(kAttributeGold)] = gold;
    ar.EndElement("GameStats");
    return true;
}

int32 CMainMenuListener::OnUploadFile(const CZQString& kindText, const CZQString& name, const CZQString& hexFile,
                                      const CGUIEventContext& /*context*/)
{
    const int32 kind = ParseWebFileKind(kindText);
    COnlineAttributes attributes;
    // The hex text holds the local file's name and serves only to find the file whose attributes
    // are read. The upload itself is asked for under the name parameter.
    CZQStringW file;
    HexToWide(WidenBytes(hexFile), file);
    // The row names a file of the kind's own folder; anything that climbs
    // out of it or names another folder is no such file.
    if (kind != kWebFileScreenshot && !IsPlainFileName(file))
        return 1;
    switch (kind) {
    case kWebFileScreenshot:
        break;
    case kWebFileSavegame: {
        // A savegame goes up only with its complete statistics: no folder, no readable stats.xml
        // or one missing field ends the upload without a popup.
        const CZQStringW folder = GetSavegamesFolder();
        if (folder.IsEmpty() || !ReadSavegameUploadAttributes(JoinPath(folder, file), attributes))
            return 1;
        break;
    }
    case kWebFileScenario: {
        const CZQStringW folder = m_Host != nullptr ? m_Host->GetScenariosFolder() : CZQStringW();
        if (folder.IsEmpty())
            return 1;
        // The version is sent as text under the single scenario key: version 3 is stored as "3".
        const int32 version = ReadUsercontentVersion(JoinPath(folder, file));
        attributes[AttributeKey(kAttributeScenarioVersion)] = CZQStringW(std::to_string(version).c_str());
        break;
    }
    default:
        return 1;
    }
    // The companion is checked last, so its popup appears only for a request that is otherwise
    // complete. A screenshot arrives here with no attributes.
    if (IsWebRequestPossible())
        m_OnlineStorage->RequestUpload(kind, WidenBytes(name), attributes);
    return 1;
}

// --- The screenshot view -------------------------------------------------------------------------

int32 CMainMenuListener::OnShowScreenshot(const CZQString& hexPath, const CGUIEventContext& /*context*/)
{
    GUIRenderer* renderer = GetGUIRenderer();
    // The texture of the last view is released before a new one is loaded, since the member holds
    // only one. Zero stands for no texture, and OnRenderScreenshot draws nothing then.
    if (m_ScreenshotTexture != 0 && renderer != nullptr)
        renderer->ReleaseTexture(m_ScreenshotTexture);
    m_ScreenshotTexture = 0;
    CZQStringW decoded;
    HexToWide(WidenBytes(hexPath), decoded);
    // Only a picture of the screenshots folder is shown: the path is made
    // again from that folder and the parameter's last name.
    const CZQStringW path = ResolveScreenshotPath(GetScreenshotsFolder(), decoded);
    CGUIWndLabel* picture = m_MainMenuScreenshotPicture.Get();
    // No path means nothing to show: the label's old picture is dropped as well, so the previous
    // screenshot does not stay on screen.
    if (path.IsEmpty()) {
        if (picture != nullptr) {
            picture->ReleasePicture();
            picture->SetPicture(CZQStringW());
        }
        return 1;
    }
    if (renderer != nullptr)
        m_ScreenshotTexture = renderer->LoadTextureW(path.GetString());
    // The label is touched only when the path changes; showing the same screenshot again keeps its
    // loaded picture.
    if (picture != nullptr && picture->GetPicture() != path) {
        picture->ReleasePicture();
        picture->SetPicture(path);
    }
    return 1;
}

int32 CMainMenuListener::OnRenderScreenshot(const CGUIEventContext& /*context*/)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr || m_ScreenshotTexture == 0 || g_InitFile == nullptr)
        return 1;
    // The texture loaded by OnShowScreenshot is used here for its size. FitScreenshot turns that
    // and the screen's size into a rectangle, and the label, not the texture, is placed there.
    const SGUISize size = renderer->GetTextureSize(m_ScreenshotTexture);
    RECT rect{0, 0, 0, 0};
    if (!FitScreenshot(size.m_Width, size.m_Height, g_InitFile->m_ScreenXSize, g_InitFile->m_ScreenYSize, rect))
        return 1;
    int32 left = rect.left;
    int32 top = rect.top;
    int32 right = rect.right;
    int32 bottom = rect.bottom;
    // The rectangle is in screen pixels and the label wants GUI units. ScreenToGUI changes a pair
    // of coordinates in place, so the two corners are converted separately. Without a screen
    // object the pixel values are used as they are.
    if (const CGUIScreen* screen = CGUIScreen::GetInstance()) {
        screen->ScreenToGUI(left, top);
        screen->ScreenToGUI(right, bottom);
    }
    if (CGUIWndLabel* picture = m_MainMenuScreenshotPicture.Get())
        picture->SetRect(left, top, right, bottom);
    return 1;
}
