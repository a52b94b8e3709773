// Saving the running game, the quick save and quick load, the checks before
// a savegame is loaded and the preview picture of every save. The save and
// the load themselves run later from the main-control message list.

#include "app/MainControl.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMessageQueue.h"
#include "Game/ZQUFileList.h"
#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "al/ALCameraHandle.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "app/InitFile.h"
#include "app/UserFolders.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResourceFileIO.h"
#include "engine/services/Logger.h"
#include "online/OnlineServices.h"
#include "online/ProfileAccountEntry.h"
#include "gui/core/GUICore.h"
#include "gui/input/DIEngine.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// This bit stays set while SaveGame works. Both ways out after the name check clear it again: the
// fail helper and the normal end.
constexpr int32 kFlagSaving = 0x100;
constexpr int32 kSaveFreeMegabytes = 50;
constexpr int32 kTextNoSpace = 124303;
constexpr int32 kTextNotOpened = 124304;
constexpr int32 kTextNotWritten = 124305;
constexpr int32 kTextMissing = 124306;
constexpr int32 kTextUnopenable = 124307;
constexpr int32 kTextTampered = 124308;
constexpr int32 kTextUserMaps = 104609;
// The savegame's picture: its size in pixels and the target format code.
constexpr int32 kPreviewWidth = 321;
constexpr int32 kPreviewHeight = 248;
constexpr int32 kPreviewFormat = 5;
constexpr int32 kTextQuickLoadQuestion = 108010;
constexpr int32 kCampaignGameType = 4;
constexpr int32 kNoQuickSaveGameType = 2;
constexpr int32 kMsgQuickSave = 0x10000026;
constexpr int32 kMsgNextLevel = 0x10000043;
constexpr int32 kPointerBusy = 43;
constexpr int32 kPointerNormal = 1;
constexpr int32 kProgressReady = 2000;
// Ten frames of 100 ms each keep the saving box on screen for at least a second before the engine
// starts writing.
constexpr int32 kSavingFrames = 10;
constexpr DWORD kSavingFrameSleep = 100;
const char16_t* const kSavegameExtension = u".sww";

// Stands in for m_FreeSpaceQuery when that pointer is null, so it must keep the same signature.
bool QueryFreeSpace(const char* nativeFolder, uint64& freeBytes)
{
    return Platform::GetDiskFreeSpace(nativeFolder, freeBytes);
}

std::string NativeOf(const CZQStringW& path)
{
    return Platform::ToNativePath(path.GetString());
}

} // namespace

// --- Saving ----------------------------------------------------------------------------

CZQStringW CMainControl::GetSavegameFolder() const
{
    return GetSavegamesFolder(GetDocumentsFolderName());
}

// Deletes what an interrupted save left in the savegame folder. SaveGame writes to
// "<name>.sww.partial" and renames it when complete, so a file that still has that ending, or a
// temporary file beside it, belongs to no finished savegame.
void CMainControl::RemoveKilledSaves() const
{
    const std::string folder = NativeOf(GetSavegameFolder());
    const std::string ending = NativeOf(CZQStringW(kSavegameExtension)) + ".partial";
    // The temporary file of a write: the written name, ".tmp" and six characters.
    constexpr size_t kTempSuffix = 10;
    // Accepts "a.sww.partial" by its ending and "a.sww.partial.tmpXXXXXX" by cutting ten
    // characters: 23 minus 10 leaves the 13 of "a.sww.partial", which must have the ending too.
    // The ending alone, with nothing before it, does not match, because the text has to be longer
    // than the tail.
    const auto ours = [&ending](const std::string& name) {
        const auto endsWith = [](const std::string& text, const std::string& tail) {
            return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(name, ending))
            return true;
        if (name.size() <= kTempSuffix)
            return false;
        const std::string written = name.substr(0, name.size() - kTempSuffix);
        return endsWith(written, ending) && Platform::IsTempNameBeside(name, written);
    };
    // The pattern ignores case; the names are checked exactly before any goes.
    std::vector<std::string> killed;
    Platform::FindDataA entry;
    const Platform::FindHandle walk = Platform::FindFirstFileA((folder + "/*" + ending + "*").c_str(), &entry);
    // The names are collected first and deleted after the walk, so that the folder does not change
    // while it is being enumerated.
    for (bool more = walk != Platform::kInvalidFindHandle; more; more = Platform::FindNextFileA(walk, &entry)) {
        if (ours(entry.cFileName))
            killed.push_back(folder + "/" + entry.cFileName);
    }
    Platform::FindClose(walk);
    for (const std::string& path : killed)
        Platform::DeleteFile(path);
}

// Says no only when a shortage was really measured. If the folder has no native path, the current
// directory is too long or the query fails, the answer is true and the caller goes on to try the
// write.
bool CMainControl::HasFreeDiskSpace(int32 megabytes, const CZQStringW& folder) const
{
    std::string native = folder.IsEmpty() ? Platform::GetCurrentDirectoryString() : NativeOf(folder);
    // The current directory is read as the system would give it: at most 260 characters.
    if (native.empty() || (folder.IsEmpty() && native.size() >= static_cast<size_t>(Platform::kMaxPath)))
        return true;
    uint64 freeBytes = 0;
    const FreeSpaceQuery query = m_FreeSpaceQuery != nullptr ? m_FreeSpaceQuery : &QueryFreeSpace;
    if (!query(native.c_str(), freeBytes))
        return true;
    // The factor is widened before the multiplication: 50 megabytes become 52,428,800 bytes, and a
    // 32-bit signed product would already overflow at 2048 megabytes.
    return freeBytes >= static_cast<uint64>(megabytes) * 0x100000u;
}

void CMainControl::ShowSavingBox(bool show)
{
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    windows.SetVisible("SAVING_BOX", show);
    windows.SetMousePointer(show ? kPointerBusy : kPointerNormal);
}

// Returns 0 on success, otherwise the id of the text shown in the popup. The call blocks until the
// file is written. Without a game engine the writing step is skipped and the result is 0.
int32 CMainControl::SaveGame(const CZQStringW& name)
{
    // Names from the console and the GUI become a path as the command's do:
    // a plain file name only.
    if (!CZQUFileEntry::IsPlainFileName(name)) {
        CLogger::GetInstance()->Log("App", "MainControl", "Save", "save name refused: no plain file name");
        ShowSavingBox(false);
        ShowPopupInfo(kTextNotOpened);
        return kTextNotOpened;
    }
    // 1. The saving box is seen before the game stops for the save.
    m_Flags |= kFlagSaving;
    for (int32 frame = 0; frame < kSavingFrames; ++frame) {
        Platform::Sleep(kSavingFrameSleep);
        RenderLoadingStep(0);
    }
    // 2.
    StoreCurrentProfileAccountEntry(m_PlayerProfiles, m_AccountStore);
    // The common way out for failures from here on: it tells the player, clears the saving bit and
    // hands back the text id, so that a caller can return its result directly.
    const auto fail = [this](int32 text, bool hideBox) {
        if (hideBox)
            ShowSavingBox(false);
        ShowPopupInfo(text);
        m_Flags &= ~kFlagSaving;
        return text;
    };
    // 3.
    if (m_GameEngine != nullptr) {
        // The trigger steps of the ticks simulated so far belong to the saved
        // game: a loaded game starts with none pending.
        RunPendingTriggerStepsAtSyncPoint();
        // The folder is made before its space is asked for. A query on a missing folder could
        // fail, and HasFreeDiskSpace takes a failed query for enough space.
        const CZQStringW folder = GetSavegameFolder();
        CreateFolder(folder);
        // The space of the folder written to, not of the current directory.
        if (!HasFreeDiskSpace(kSaveFreeMegabytes, folder))
            return fail(kTextNoSpace, true);
        // The extension is compared in lower case, so "mygame" becomes "mygame.sww" while
        // "mygame.SWW" stays as typed.
        CZQStringW fileName = name;
        if (CGameEngine::LowerExtension(fileName.GetString()) != kSavegameExtension)
            fileName += kSavegameExtension;
        CZQStringW path = folder;
        path += u"/";
        path += fileName;
        // The game goes into a file of its own; the old savegame is replaced
        // only by a complete one.
        CZQStringW partial = path;
        // The partial file lies in the same folder as the final one, so the later rename stays
        // within one file system. Its ending must match the one RemoveKilledSaves searches for.
        partial += u".partial";
        // A save of this name that was killed left its temporary files.
        Platform::RemoveTempFilesBeside(NativeOf(partial));
        {
            // Opening and closing the file for writing finds an unusable target before the engine
            // spends time on the game, and lets this case have its own text. The file is closed
            // again before the real writer opens it.
            CEngineFile probe;
            if (!probe.Open(partial.GetString(), ENGINEFILE_WRITE) || !probe.Close())
                return fail(kTextNotOpened, false);
        }
        bool written = false;
        // An installed writer replaces the engine's own. It gets the partial path, not the final
        // one, and must return true only for a complete file, because the rename below relies on
        // that.
        if (m_SavegameWriter) {
            written = m_SavegameWriter(*m_GameEngine, partial);
        } else {
            // Without settings the savegame is binary with compression level 5.
            const bool binary = g_InitFile == nullptr || g_InitFile->m_UseBinarySavegames != 0;
            const int32 level = g_InitFile != nullptr ? g_InitFile->m_SaveGameCompressLevel : 5;
            written = m_GameEngine->WriteSavegame(partial, binary, level, !g_bLooseDataFlag);
        }
        const std::string partialNative = NativeOf(partial);
        // std::rename returns 0 on success. A failed rename counts as a failed write, so both end
        // in the same branch, which removes the partial file and leaves the previous savegame in
        // place.
        if (written)
            written = std::rename(partialNative.c_str(), NativeOf(path).c_str()) == 0;
        if (!written) {
            std::remove(partialNative.c_str());
            return fail(kTextNotWritten, true);
        }
        // A preview asked for the file of its own names the savegame now.
        {
            // The name becomes "<folder>/mygame.sww|Preview.jpg". This waits until after the
            // rename because the final path names the new savegame only from then on. The lock is
            // the one RenderPreviewImage takes to read the name.
            CScopedLock lock(&m_Lock);
            if (m_PreviewPending) {
                CZQStringW preview = path;
                preview += u"|Preview.jpg";
                m_PreviewName = preview;
            }
        }
        // A pause the player set ends with the save; any other pause state is left as it is.
        if (m_GameEngine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER)
            m_GameEngine->TogglePause();
    }
    // 4.
    ShowSavingBox(false);
    RenderLoadingStep(kProgressReady);
    m_Flags &= ~kFlagSaving;
    return 0;
}

// True when the path has a folder part that resolves to the savegame folder and a plain file name
// after it. It judges place and name only; the content is checked by LoadSavegameFile.
bool CMainControl::IsOwnSavegame(const CZQStringW& level) const
{
    const std::u16string text(level.GetString());
    const size_t slash = text.find_last_of(u"/\\");
    if (slash == std::u16string::npos)
        return false;
    const CZQStringW name(text.substr(slash + 1).c_str());
    if (!CZQUFileEntry::IsPlainFileName(name))
        return false;
    const std::string folder = Platform::ResolvePath(NativeOf(CZQStringW(text.substr(0, slash).c_str())));
    const std::string own = Platform::ResolvePath(NativeOf(GetSavegameFolder()));
    // Both folders are compared in resolved form, so different spellings of one folder can match.
    // The test for empty keeps two folders that could not be resolved from counting as equal.
    return !own.empty() && folder == own;
}

// --- Quick save and quick load -----------------------------------------------------------

namespace
{

// "<prefix><slot>_<profile>", the campaign's prefix in a campaign.
CZQStringW SlotSaveName(const WCHAR* prefix, const WCHAR* campaignPrefix, int32 slot, const CZQStringW& profile)
{
    // Slot 2 of a profile "Player" gives "quicksave_2_Player", in a campaign
    // "quicksave_campaign_2_Player". Campaign saves therefore fill their own slots and do not
    // replace those of other games.
    const bool campaign = g_GameCreateParameters.m_GameType == kCampaignGameType;
    CZQStringW name;
    name.Format(u"%s%d_%s", campaign ? campaignPrefix : prefix, slot, profile.GetString());
    return name;
}

} // namespace

// The bare name, as it is put into m_SaveName. QuickSaveFileName adds the folder and the extension
// for the checks on disk.
CZQStringW CMainControl::QuickSaveName(int32 slot) const
{
    return SlotSaveName(u"quicksave_", u"quicksave_campaign_", slot, GetProfileName());
}

CZQStringW CMainControl::QuickSaveFileName(int32 slot) const
{
    CZQStringW name;
    name.Format(u"%s/%s%s", GetSavegameFolder().GetString(), QuickSaveName(slot).GetString(), kSavegameExtension);
    return name;
}

// --- Autosave ------------------------------------------------------------------------

CZQStringW CMainControl::AutosaveName(int32 slot) const
{
    return SlotSaveName(u"autosave_", u"autosave_campaign_", slot, GetProfileName());
}

int32 CMainControl::GetAutosaveMinutes() const
{
    constexpr int32 kDefaultMinutes = 30;
    const CPlayerProfile* profile = m_PlayerProfiles != nullptr ? m_PlayerProfiles->GetCurrentProfile() : nullptr;
    // A stored 0 and a missing option differ: 0 turns autosave off, while a missing option gives
    // the default of 30 minutes, as does a stored value other than 0, 15, 30 or 60.
    if (profile == nullptr || profile->m_Options.count(0) == 0)
        return kDefaultMinutes;
    const int32 minutes = CPlayerProfiles::GetProfileOption(profile, 0);
    return minutes == 0 || minutes == 15 || minutes == 30 || minutes == 60 ? minutes : kDefaultMinutes;
}

// Queues an autosave when the game time in milliseconds is an exact multiple of the interval: with
// 15 minutes at 900000, 1800000 and so on. A time that steps over the multiple queues nothing for
// that interval.
void CMainControl::CheckAutosave(int32 gameTime)
{
    constexpr int32 kMsgShowSavingBox = 0x10000041;
    constexpr int32 kMsgAutosave = 0x1000003D;
    const int32 minutes = GetAutosaveMinutes();
    const int32 slots = g_InitFile != nullptr ? g_InitFile->m_AutoSaveCount : CInitFile::kDefaultAutoSaveCount;
    // The tests for zero come before the modulo, which would otherwise divide by zero, and the
    // start of the game is excluded because 0 is a multiple of every interval.
    if (minutes <= 0 || slots <= 0 || gameTime <= 0 || gameTime % (minutes * 60000) != 0)
        return;
    // With three slots the order is 0, 1, 2, 0. A stored slot outside the current count starts
    // again at 0.
    const int32 slot = m_NextAutosaveSlot >= 0 && m_NextAutosaveSlot < slots ? m_NextAutosaveSlot : 0;
    m_NextAutosaveSlot = (slot + 1) % slots;
    m_SaveName = AutosaveName(slot);
    // A message record is the id, the number of arguments and then the arguments. The box is
    // queued ahead of the save so that it is handled first.
    const int32 box[2] = {kMsgShowSavingBox, 0};
    const int32 save[4] = {kMsgAutosave, 2, -1, -1};
    QueueMessage(box, this);
    QueueMessage(save, this);
}

namespace
{

// Without balancing data there are no slots, so QuickSave picks no name and QuickLoad finds no
// file.
int32 MaxQuicksaveSlots()
{
    return g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetMaxQuicksaveIndexCount() : 0;
}

} // namespace

// Takes the first slot without a file, or the one with the oldest file when all are used. File
// times 300, 100 and 200 choose slot 1. Only the name is chosen here; the queued message starts
// the save.
void CMainControl::QuickSave()
{
    if (m_GameEngine == nullptr || g_GameCreateParameters.m_GameType == kNoQuickSaveGameType)
        return;
    CZQStringW chosen;
    int64 oldest = 0;
    for (int32 slot = 0; slot < MaxQuicksaveSlots(); ++slot) {
        const CZQStringW file = QuickSaveFileName(slot);
        if (!FileExists(file.GetString(), ENGINEFILE_LOOSE_ONLY)) {
            chosen = QuickSaveName(slot);
            break;
        }
        const int64 time = GetFileTime(file.GetString(), ENGINEFILE_LOOSE_ONLY);
        // The empty name marks the first candidate, so the starting value 0 of the time is not
        // compared. At equal times the lower slot stays chosen.
        if (chosen.IsEmpty() || time < oldest) {
            chosen = QuickSaveName(slot);
            oldest = time;
        }
    }
    if (!chosen.IsEmpty())
        m_SaveName = chosen;
    const int32 record[2] = {kMsgQuickSave, 0};
    QueueMessage(record, this);
}

// Works in two calls. Unconfirmed, it opens the question and returns "ok" without loading; the
// confirmed call searches for the newest slot again and loads it. A refusal by LoadSavegameFile is
// reported in its own popup.
CZQString CMainControl::QuickLoad(bool confirmed)
{
    CZQStringW newest;
    int64 newestTime = 0;
    for (int32 slot = 0; slot < MaxQuicksaveSlots(); ++slot) {
        const CZQStringW file = QuickSaveFileName(slot);
        if (!FileExists(file.GetString(), ENGINEFILE_LOOSE_ONLY))
            continue;
        const int64 time = GetFileTime(file.GetString(), ENGINEFILE_LOOSE_ONLY);
        if (newest.IsEmpty() || time > newestTime) {
            newest = file;
            newestTime = time;
        }
    }
    if (newest.IsEmpty())
        return CZQString("No quicksave game found. Quickload aborted!\n");
    if (!confirmed) {
        CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
        windows.SetVisible("SAFETY_CHECK_DIALOG", true);
        windows.SetCurrentCard("SAFETY_CHECK_MAIN_CARDLAYOUT", "QUICKLOAD_QUESTION");
        windows.SetLabelTextId("SAFETY_QUESTION", kTextQuickLoadQuestion);
        return CZQString("ok");
    }
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetInputEngine().ClearInputBuffer();
    LoadSavegameFile(newest);
    return CZQString("ok");
}

// --- Loading a savegame --------------------------------------------------------------------

bool CMainControl::LoadSavegameFile(const CZQStringW& fileName)
{
    // The result true means that the load was queued, not that it has taken place. Every refusal
    // shows a popup and leaves the running game untouched.
    const WCHAR* name = fileName.GetString();
    // 1.
    if (fileName.IsEmpty() || !FileExists(name, ENGINEFILE_LOOSE_ONLY)) {
        ShowPopupInfo(kTextMissing);
        return false;
    }
    // 2. and 3.
    {
        CResourceFileIO file;
        if (!file.Open(name, ENGINEFILE_READ)) {
            ShowPopupInfo(kTextUnopenable);
            return false;
        }
        // The signature is checked unless the game runs on loose data, the same condition under
        // which SaveGame asks for a signed file.
        if (!g_bLooseDataFlag && !CCryptUtils::VerifyResourceFile(file)) {
            ShowPopupInfo(kTextTampered);
            return false;
        }
        file.Close();
    }
    // 4. A savegame of this version or an older one, with its user maps here.
    const std::u16string text(name);
    // Names with another extension skip the version and user-map checks and go straight to the
    // queue.
    if (CGameEngine::LowerExtension(text) == kSavegameExtension) {
        CGameCreateParameters params;
        // "game.xml" is tried only when "game2.xml" cannot be read.
        const bool read =
            params.LoadFromFile(fileName, CZQStringW(u"game2.xml")) || params.LoadFromFile(fileName, CZQStringW(u"game.xml"));
        // Major 1 with a minor of at most 3; none stored reads as 1.0.
        if (!read || !params.IsBuildCounterSupported()) {
            ShowPopupInfo(kTextMissing);
            return false;
        }
        CZQUFileEntry failed;
        if (!params.m_ZQUFiles.VerifyLocalFiles(failed)) {
            CLogger::GetInstance()->Printf("App", "MainControl", "Load", "user map does not match: %s",
                                           Platform::Utf16ToUtf8(failed.m_FileName.GetString()).c_str());
            ShowPopupInfo(kTextUserMaps);
            return false;
        }
    }
    // 5. One UTF-16 unit per argument.
    std::vector<int32> record;
    // For "ab.sww" the record is the id, 6, then 97, 98, 46, 115, 119, 119. The count in the
    // second place must equal the number of units that follow, hence the room for two more.
    record.reserve(text.size() + 2);
    record.push_back(kMsgNextLevel);
    record.push_back(static_cast<int32>(text.size()));
    for (const char16_t unit : text)
        record.push_back(static_cast<int32>(static_cast<uint16>(unit)));
    QueueMessage(record.data(), this);
    return true;
}

// --- The preview picture ------------------------------------------------------------------

void CMainControl::RequestPreviewImage(const CZQStringW& fileName)
{
    // Name and flag change under one lock, since RenderPreviewImage relies on both. A new request
    // replaces a waiting one, and an empty name withdraws it.
    CScopedLock lock(&m_Lock);
    m_PreviewName = fileName;
    m_PreviewPending = fileName.IsEmpty() ? 0 : 1;
}

// Draws the scene into a small target, either for a waiting request or for the menu listener. A
// target made here for a request is also released here; with neither source nothing is drawn.
void CMainControl::RenderPreviewImage()
{
    if (m_AL == nullptr)
        return;
    bool pending = false;
    {
        CScopedLock lock(&m_Lock);
        pending = m_PreviewPending != 0;
    }
    CMessageQueue* queue = m_AL->GetWriterQueue();
    int32 target = -1;
    if (pending) {
        target = m_AL->GetIDManager().GetNewID();
        ALCommands::WriteCreateRenderTarget(queue, target, kPreviewWidth, kPreviewHeight, kPreviewFormat);
    } else if (m_MainMenuListener != nullptr) {
        // A savegame window's picture of the running game.
        target = m_MainMenuListener->TakeSavePreviewTarget();
    }
    if (target == -1)
        return;
    CALCameraHandle* camera = m_AL->GetCameraHandle();
    const float aspect = camera != nullptr ? camera->GetAspect(0) : 0.0f;
    if (camera != nullptr) {
        // The aspect is height over width, 248 / 321 or about 0.77. The old value was read before
        // this so that it can be put back after the frame.
        m_AL->SetCameraAspect(static_cast<float>(kPreviewHeight) / static_cast<float>(kPreviewWidth));
        camera->CommitCamera();
    }
    // The whole scene as the screen shows it: a target frame otherwise keeps
    // only the models and draws no filed object, which left the picture black.
    m_AL->BeginFrame(true, target, true, true);
    m_AL->Update(false, 0xFFFFFFFF, true);
    {
        CScopedLock lock(&m_Lock);
        // The name is read only now, after drawing, so a change SaveGame made to it in the
        // meantime still counts.
        if (m_PreviewPending != 0) {
            // Signed unless the game runs on loose data.
            m_AL->SaveRenderTarget(m_PreviewName, target, !g_bLooseDataFlag);
            // The release is queued after the save of the target, and the id goes back last, so no
            // new target can receive it before the release stands in the queue.
            WriteRenderCommand(queue, RC_RELEASE_RENDER_TARGET, target);
            m_AL->GetIDManager().ReleaseID(target);
            m_PreviewName = CZQStringW();
            m_PreviewPending = 0;
        }
    }
    if (camera != nullptr) {
        m_AL->SetCameraAspect(aspect);
        camera->CommitCamera();
    }
}
