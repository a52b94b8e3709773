#pragma once
// One row of the web dialog's lists: a screenshot, savegame or scenario as
// the web companion reports it (here, online or both), its buttons for the
// transfers and the progress or error of a running one. The windows belong
// to the GUI tree; the row only points at them and is rebuilt from the
// link's entry at every list update.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>

class CGUIEventHandler;
class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndLabel;
class CGUIWndProgressBar;

// The web file kinds and their texts in event parameters.
enum EWebFileKind : int32 { kWebFileScreenshot = 0, kWebFileSavegame = 1, kWebFileScenario = 2 };
const char* GetWebFileKindText(int32 kind);

class CWebFileSlot
{
public:
    // The status texts of SetState and the error texts of SetError.
    static constexpr int32 kTextLocalAndOnline = 124055;
    static constexpr int32 kTextLocalOnly = 124053;
    static constexpr int32 kTextOnlineOnly = 124054;
    static constexpr int32 kTextNowhere = 124056;
    static constexpr int32 kTextDeleteQuestion = 124071;
    static constexpr int32 kTextTransfer1 = 124062;
    static constexpr int32 kTextTransfer2 = 124061;
    static constexpr int32 kTextTransfer3 = 124063;

    explicit CWebFileSlot(int32 kind) : m_Kind(kind) {}

    // The windows from the kind's templates and one left-click handler per button.
    void Create();
    CGUIWnd* GetRoot() const;
    // The file name shown and the buttons' parameters for this entry; the
    // view button's path is the screenshots folder, "\" and the local name.
    void SetEntry(const CZQStringW& entryName, const CZQStringW& localFileName, const CZQStringW& screenshotsFolder);
    void RenameElements(const CZQStringW& entryName);
    // Set and marked for reloading only when it changed.
    void SetPicture(const CZQStringW& path);
    void SetState(bool local, bool online, bool cancellable);
    // Codes 2 to 6 show their text; any other shows none.
    void SetError(int32 code);
    void SetTransferProgress1(int32 value);
    void SetTransferProgress2(int32 value);
    void SetTransferProgress3(int32 value);
    void UpdateProgress();
    // The error, progress or buttons card; the transfer buttons only while
    // the link is idle.
    void UpdateCards(bool linkBusy);

    int32 GetKind() const { return m_Kind; }
    int32 GetTransferProgress(int32 index) const { return m_Progress[index]; }

    CGUIWndLabel* m_Root = nullptr;
    CGUIWndButton* m_SelectButton = nullptr;
    CGUIWndLabel* m_PictureFrame = nullptr;
    CGUIWndLabel* m_Picture = nullptr;
    CGUIWndLabel* m_FileNameLabel = nullptr;
    CGUIWndLabel* m_StatusLabel = nullptr;
    CGUIWndCardLayout* m_CardLayout = nullptr;
    CGUIWndBoxLayout* m_ButtonsBox = nullptr;
    CGUIWndButton* m_ViewButton = nullptr;
    CGUIWndButton* m_DownloadButton = nullptr;
    CGUIWndButton* m_DeleteButton = nullptr;
    CGUIWndButton* m_UploadButton = nullptr;
    CGUIWndLabel* m_ProgressCard = nullptr;
    CGUIWndProgressBar* m_ProgressBar = nullptr;
    CGUIWndLabel* m_ProgressStatusLabel = nullptr;
    CGUIWndButton* m_CancelButton = nullptr;
    CGUIWndLabel* m_ErrorCard = nullptr;
    CGUIWndLabel* m_ErrorLabel = nullptr;
    CGUIWndButton* m_ErrorButton = nullptr;
    // Owned by their buttons.
    CGUIEventHandler* m_ViewHandler = nullptr;
    CGUIEventHandler* m_DownloadHandler = nullptr;
    CGUIEventHandler* m_DeleteHandler = nullptr;
    CGUIEventHandler* m_UploadHandler = nullptr;
    CGUIEventHandler* m_CancelHandler = nullptr;
    CGUIEventHandler* m_ErrorHandler = nullptr;

private:
    // The kind's template and access-id stem: "MAIN_MENU_WEB_SCREENSHOT", ….
    const char* GetStem() const;
    std::string Name(const char* suffix) const;

    int32 m_Kind;
    int32 m_Progress[3] = {-1, -1, -1};
};

struct CWebScreenshotSlot : CWebFileSlot {
    CWebScreenshotSlot() : CWebFileSlot(kWebFileScreenshot) {}
};
struct CWebSavegameSlot : CWebFileSlot {
    CWebSavegameSlot() : CWebFileSlot(kWebFileSavegame) {}
};
struct CWebUsercontentSlot : CWebFileSlot {
    CWebUsercontentSlot() : CWebFileSlot(kWebFileScenario) {}
};
