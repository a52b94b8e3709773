/*
 * Holds the player profiles in a map by id with one of them current, and moves them between the
 * profiles folder, a registry value and the online store. Load fills the map but leaves no profile
 * current, so a selection has to follow. Changes set two flags on the record: one is cleared by a
 * successful save, the other by the upload listener. Online work is queued on the service as
 * login, transfer and logout, and listeners finish it when the matching event arrives. The
 * functions at the end compare the current profile with the balancing tables to count awards and
 * activation points.
 */
#include "online/PlayerProfiles.h"

#include "app/KeyFunctionTable.h"
#include "data/ProfileDefinitions.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResourceArchive.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "online/ProfileFile.h"
#include "online/ProfileKeyBindings.h"
#include "platform/Crypto.h"
#include "platform/WideString.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace
{

const WCHAR* const kSelectedProfileValue = u"selectedProfile";
const char* const kProfileExtension = ".profile";
// A folder with more files than this is not read further.
constexpr size_t kMaxProfileFiles = 1024;

void LogProfile(const char* text, const std::string& file)
{
    CZQString line;
    line.Format("%s: %s", text, file.c_str());
    CLogger::GetInstance()->Log("Online", "Profiles", "Load", line.GetString());
}

// A character the name can not carry into files and the lobby: control
// characters and those a file name refuses.
bool IsRefusedNameCharacter(WCHAR c)
{
    // The no-break space 0xA0 lies just past the refused range: it may stand inside a name, while
    // IsBlank trims it at the ends.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return true;
    for (const char refused : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) {
        if (c == static_cast<WCHAR>(refused))
            return true;
    }
    return false;
}

bool IsBlank(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0x3000;
}

// Two flags because the two copies catch up separately: SaveProfile clears m_Unsaved, the upload
// listener clears m_OnlineChange.
void MarkChanged(CPlayerProfile* profile)
{
    profile->m_Unsaved = true;
    profile->m_OnlineChange = true;
}

// Adds to the caller's counts instead of starting them at zero, so several tables can be summed.
// Entries that cost nothing count neither as offered nor as owned.
template <class TTable, class TTest>
void CountActivations(const TTable& table, TTest&& owned, int32& ownedCount, int32& offeredCount)
{
    for (const auto& entry : table) {
        if (entry.m_Costs == 0)
            continue;
        ++offeredCount;
        if (owned(entry))
            ++ownedCount;
    }
}

} // namespace

// --- the record's free functions ------------------------------------------------------------

int32 GetProfileOption(const CPlayerProfile* profile, int32 key)
{
    return CPlayerProfiles::GetProfileOption(profile, key);
}

bool HasGainedAchievement(const CPlayerProfile* profile, int32 achievement)
{
    return profile != nullptr && profile->m_GainedAchievements.count(achievement) != 0;
}

bool GetAchievementDate(const CPlayerProfile* profile, int32 achievement, int64& time)
{
    if (!HasGainedAchievement(profile, achievement))
        return false;
    // A gained achievement can lack a date, so this second lookup can fail; time is then left as
    // the caller had it.
    const auto found = profile->m_AchievementDates.find(achievement);
    if (found == profile->m_AchievementDates.end())
        return false;
    time = found->second;
    return true;
}

bool GainProfileAchievement(CPlayerProfile* profile, int32 achievement, int64 time)
{
    if (profile == nullptr || profile->m_GainedAchievements.count(achievement) != 0)
        return false;
    // An edited profile stays not authentic: it gets no fresh code.
    const bool authentic = IsProfileAuthentic(profile);
    // The authenticity test has to stand before these lines: they change the record the code
    // covers, and a later test would fail for a genuine profile as well.
    profile->m_GainedAchievements.insert(achievement);
    profile->m_AchievementDates[achievement] = time;
    if (authentic)
        UpdateProfileAuthenticationCode(profile);
    MarkChanged(profile);
    return true;
}

bool IsPortraitActivated(const CPlayerProfile* profile, int32 portraitGUID)
{
    return profile != nullptr && profile->m_PortraitActivations.count(portraitGUID) != 0;
}

bool IsOrnamentActivated(const CPlayerProfile* profile, int32 ornamentGUID)
{
    return profile != nullptr && profile->m_OrnamentActivations.count(ornamentGUID) != 0;
}

void SetProfileOnlineAccountName(CPlayerProfile* profile, const CZQStringW& name)
{
    if (profile != nullptr)
        profile->m_OnlineAccountUsername = name;
}

// Two positions close in from both ends: for "  Ann " they stop at 2 and 5, and Mid takes 3
// characters. An all-blank name ends with both at the length and gives an empty text.
CZQStringW TrimProfileName(const CZQStringW& name)
{
    int32 first = 0;
    int32 last = name.GetLength();
    while (first < last && IsBlank(name.GetAt(first)))
        ++first;
    while (last > first && IsBlank(name.GetAt(last - 1)))
        --last;
    return name.Mid(first, last - first);
}

bool IsValidProfileName(const CZQStringW& name)
{
    const CZQStringW trimmed = TrimProfileName(name);
    // The length counts after trimming, so a single letter between blanks is refused as too short.
    const int32 length = trimmed.GetLength();
    if (length < 2 || length > 20)
        return false;
    for (int32 i = 0; i < length; ++i) {
        if (IsRefusedNameCharacter(trimmed.GetAt(i)))
            return false;
    }
    if (const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance()) {
        for (const auto& [guid, container] : definitions->GetProfiles()) {
            const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
            if (standard != nullptr && CZQStringW(standard->GetName()) == trimmed)
                return false;
        }
    }
    return true;
}

bool RenameProfile(const CZQStringW& name, CPlayerProfile* profile)
{
    if (profile == nullptr)
        return false;
    // Compared after trimming, so a name that differs only in outer blanks leaves the profile
    // unmarked.
    const CZQStringW trimmed = TrimProfileName(name);
    if (trimmed == profile->m_Name)
        return false;
    profile->m_Name = trimmed;
    MarkChanged(profile);
    return true;
}

// The position in this list is what m_ColorIndex and m_ColorActivations hold, so reordering the
// table changes the colour of existing profiles.
std::vector<int32> GetPlayerColorTable()
{
    std::vector<int32> colors;
    if (g_Balancing != nullptr) {
        for (const SBalancingPlayerColor& entry : *g_Balancing->GetPlayerColors())
            colors.push_back(entry.m_Color);
    }
    return colors;
}

int32 GetPlayerColorByIndex(int32 index)
{
    const std::vector<int32> colors = GetPlayerColorTable();
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return static_cast<int32>(0xFF0000FFu);
    return colors[static_cast<size_t>(index)];
}

// --- the list ---------------------------------------------------------------------------------

std::string CPlayerProfiles::GetProfilePath(int32 profileID) const
{
    return m_Folder + "/" + std::to_string(profileID) + kProfileExtension;
}

bool CPlayerProfiles::Load()
{
    m_Profiles.clear();
    m_CurrentProfileID = -1;
    if (m_Folder.empty())
        return true;
    std::error_code error;
    // The error-code form reports a missing folder without throwing; that counts as a list without
    // profiles, and Load still returns true.
    std::filesystem::directory_iterator it(m_Folder, error);
    if (error)
        return true;
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry : it) {
        if (entry.path().extension() == kProfileExtension && entry.is_regular_file(error))
            files.push_back(entry.path().string());
        if (files.size() >= kMaxProfileFiles)
            break;
    }
    // Directory order is not fixed, so sorting decides which of two files with the same id is
    // taken: the first by path as text, where 10.profile comes before 9.profile.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        CPlayerProfile profile;
        if (!ReadProfileFile(file, profile)) {
            LogProfile("Profile file skipped, it can not be read", file);
            continue;
        }
        // The id comes from the record, not from the file name, so a copy of a file under another
        // name ends here.
        if (m_Profiles.count(profile.m_ProfileID) != 0) {
            LogProfile("Profile file skipped, its id is taken", file);
            continue;
        }
        if (profile.m_ReadNotAuthentic)
            LogProfile("Profile file is not authentic", file);
        m_Profiles.emplace(profile.m_ProfileID, std::move(profile));
    }
    return true;
}

void CPlayerProfiles::SelectStoredProfile()
{
    m_MadeDefaultProfile = false;
    // An empty list gets a fresh profile, so there is a current one after this call either way.
    if (m_Profiles.empty()) {
        const int32 id = MakeDefaultProfile();
        m_MadeDefaultProfile = true;
        SelectProfile(id);
        return;
    }
    // -1 means no stored choice. CreateProfile draws ids from 1 up, so it never gives out this
    // value.
    int32 stored = -1;
    if (m_RegistryKey != nullptr) {
        uint32 bits = 0;
        DWORD type = 0;
        DWORD size = sizeof(bits);
        if (Platform::RegQueryValueExW(m_RegistryKey, kSelectedProfileValue, &type, reinterpret_cast<BYTE*>(&bits),
                                       &size) == Platform::ERROR_SUCCESS &&
            type == Platform::REG_DWORD && size == sizeof(bits))
            stored = static_cast<int32>(bits);
    }
    // SelectProfile writes the choice back, also the smallest id.
    if (!SelectProfile(stored))
        SelectProfile(m_Profiles.begin()->first);
}

bool CPlayerProfiles::SelectProfile(int32 profileID)
{
    if (m_Profiles.count(profileID) == 0)
        return false;
    // Set before the calls below, because ApplyPortraitSex looks up the portrait of the current
    // profile.
    m_CurrentProfileID = profileID;
    if (m_RegistryKey != nullptr) {
        const uint32 bits = static_cast<uint32>(profileID);
        Platform::RegSetValueExW(m_RegistryKey, kSelectedProfileValue, Platform::REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&bits), sizeof(bits));
    }
    ApplyPortraitSex();
    ApplyProfileKeyBindings(m_Profiles.at(profileID), CKeyFunctionTable::GetInstance());
    return true;
}

void CPlayerProfiles::ApplyPortraitSex() const
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (texts == nullptr)
        return;
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const int32 portrait = GetCurrentPortraitGUID();
    const CProfileDataContainer* container = definitions != nullptr && portrait != 0 ? definitions->FindByGUID(portrait) : nullptr;
    const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
    // Also called when no portrait or definition was found, so that a setting from the previously
    // selected profile does not linger.
    texts->SetSubstitutionActive(standard != nullptr && standard->GetSex() == 1);
}

int32 CPlayerProfiles::CreateProfile()
{
    // Seeded once, on first use, with the two halves of the tick count folded into 32 bits by
    // exclusive or.
    if (!m_IdGeneratorSeeded) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        m_IdGenerator.seed(static_cast<uint32>(ticks) ^ static_cast<uint32>(static_cast<uint64>(ticks) >> 32));
        m_IdGeneratorSeeded = true;
    }
    // Ids run from 1 to 2147483647, which keeps 0 (a record's initial id) and -1 (no profile)
    // free. A taken id is drawn again.
    std::uniform_int_distribution<int32> draw(1, std::numeric_limits<int32>::max());
    int32 id = draw(m_IdGenerator);
    while (m_Profiles.count(id) != 0)
        id = draw(m_IdGenerator);
    CPlayerProfile profile;
    profile.m_ProfileID = id;
    UpdateProfileAuthenticationCode(&profile);
    profile.m_Unsaved = true;
    m_Profiles.emplace(id, std::move(profile));
    return id;
}

int32 CPlayerProfiles::MakeDefaultProfile()
{
    return CreateProfile();
}

// Leaves m_CurrentProfileID alone, so a caller that forgets the current profile has to select
// another, as DeleteProfile does.
void CPlayerProfiles::ForgetProfile(int32 profileID)
{
    m_Profiles.erase(profileID);
    if (!m_Folder.empty())
        std::remove(GetProfilePath(profileID).c_str());
}

void CPlayerProfiles::DeleteProfile(int32 profileID)
{
    if (m_Profiles.count(profileID) == 0)
        return;
    ForgetProfile(profileID);
    if (profileID != m_CurrentProfileID)
        return;
    // The erased profile is out of the map by now, so the first entry is a remaining one. With
    // none left, a new default profile takes its place.
    m_CurrentProfileID = -1;
    if (m_Profiles.empty())
        SelectProfile(MakeDefaultProfile());
    else
        SelectProfile(m_Profiles.begin()->first);
}

bool CPlayerProfiles::SaveProfile(int32 profileID)
{
    CPlayerProfile* profile = FindProfile(profileID);
    // Without a folder profiles live in memory only; m_Unsaved stays set.
    if (profile == nullptr || m_Folder.empty())
        return false;
    // An authentic record keeps its code current over its own changes (the
    // statistics of played games among them); one read with a wrong code
    // keeps that code.
    if (!profile->m_ReadNotAuthentic)
        UpdateProfileAuthenticationCode(profile);
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    if (!WriteProfileFile(GetProfilePath(profileID), *profile))
        return false;
    // Reached only after a successful write, so a failed one is tried again by the next
    // SaveChangedProfiles.
    profile->m_Unsaved = false;
    return true;
}

void CPlayerProfiles::SaveChangedProfiles()
{
    for (auto& [id, profile] : m_Profiles) {
        // The statistics carry their own change mark, so both are asked. SaveProfile neither adds
        // nor removes entries, which is why it can be called inside the loop.
        if (profile.m_Unsaved || profile.m_GameStats.IsChanged())
            SaveProfile(id);
    }
}

std::vector<SPlayerProfileListEntry> CPlayerProfiles::GetProfileList() const
{
    std::vector<SPlayerProfileListEntry> list;
    for (const auto& [id, profile] : m_Profiles)
        list.push_back({id, profile.m_Name, !profile.m_OnlineAccountUsername.IsEmpty()});
    return list;
}

int32 CPlayerProfiles::GetOpponentMessageCategory(int32 aiProfileGUID) const
{
    const CPlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr)
        return kNoMessageCategory;
    const auto found = profile->m_MessageCategories.find(aiProfileGUID);
    return found == profile->m_MessageCategories.end() ? kNoMessageCategory : found->second;
}

void CPlayerProfiles::SetCurrentPortrait(int32 portraitGUID)
{
    CPlayerProfile* profile = GetCurrentProfile();
    // A profile that is not authentic is refused, since the new code below would make an edited
    // record count as authentic.
    if (profile == nullptr || portraitGUID == GetCurrentPortraitGUID() || !IsProfileAuthentic(profile))
        return;
    profile->m_PlayerProfileGUID = portraitGUID;
    UpdateProfileAuthenticationCode(profile);
    MarkChanged(profile);
    ApplyPortraitSex();
}

// Generates the four methods that add an activation, which differ only in the set they fill. The
// insert comes before the new code, which has to cover it. A value already owned leaves the set as
// it is, but the profile is marked changed all the same.
#define QUOR_PROFILE_ADD_ACTIVATION(function, set)                                                                     \
    void CPlayerProfiles::function(int32 value)                                                                        \
    {                                                                                                                  \
        CPlayerProfile* profile = GetCurrentProfile();                                                                 \
        if (profile == nullptr)                                                                                        \
            return;                                                                                                    \
        profile->set.insert(value);                                                                                    \
        UpdateProfileAuthenticationCode(profile);                                                                      \
        MarkChanged(profile);                                                                                          \
    }
QUOR_PROFILE_ADD_ACTIVATION(AddPortraitActivation, m_PortraitActivations)
QUOR_PROFILE_ADD_ACTIVATION(AddColorActivation, m_ColorActivations)
QUOR_PROFILE_ADD_ACTIVATION(AddEmblemActivation, m_EmblemActivations)
QUOR_PROFILE_ADD_ACTIVATION(AddOrnamentActivation, m_OrnamentActivations)
#undef QUOR_PROFILE_ADD_ACTIVATION

void CPlayerProfiles::GetActivationProgress(int32& owned, int32& offered) const
{
    // owned and offered are added to, and stay untouched without a profile or balancing data, so
    // the caller sets them beforehand.
    const CPlayerProfile* profile = GetCurrentProfile();
    if (g_Balancing == nullptr || profile == nullptr)
        return;
    CountActivations(*g_Balancing->GetPlayerOrnaments(),
                     [&](const SBalancingPlayerOrnament& e) { return profile->m_OrnamentActivations.count(e.m_Ornament) != 0; },
                     owned, offered);
    CountActivations(*g_Balancing->GetPlayerPortraits(),
                     [&](const SBalancingPlayerPortrait& e) { return profile->m_PortraitActivations.count(e.m_Portrait) != 0; },
                     owned, offered);
    // Colours are owned by table index, so the index also has to advance over free ones: with
    // costs 0, 5, 3 the last colour is index 2, though it is the second with a price.
    int32 index = 0;
    for (const SBalancingPlayerColor& entry : *g_Balancing->GetPlayerColors()) {
        if (entry.m_Costs != 0) {
            ++offered;
            if (profile->m_ColorActivations.count(index) != 0)
                ++owned;
        }
        ++index;
    }
    CountActivations(*g_Balancing->GetPlayerEmblems(),
                     [&](const SBalancingPlayerEmblem& e) { return profile->m_EmblemActivations.count(e.m_IconGUID) != 0; },
                     owned, offered);
}

int32 CPlayerProfiles::GetSpentActivationPoints() const
{
    const CPlayerProfile* profile = GetCurrentProfile();
    if (g_Balancing == nullptr || profile == nullptr)
        return 0;
    // Summed afresh from the tables: raising a price in the balancing data raises what existing
    // profiles have spent, and an activation missing from the tables adds nothing.
    int32 spent = 0;
    for (const SBalancingPlayerOrnament& e : *g_Balancing->GetPlayerOrnaments())
        if (profile->m_OrnamentActivations.count(e.m_Ornament) != 0)
            spent += e.m_Costs;
    for (const SBalancingPlayerPortrait& e : *g_Balancing->GetPlayerPortraits())
        if (profile->m_PortraitActivations.count(e.m_Portrait) != 0)
            spent += e.m_Costs;
    int32 index = 0;
    for (const SBalancingPlayerColor& e : *g_Balancing->GetPlayerColors())
        if (profile->m_ColorActivations.count(index++) != 0)
            spent += e.m_Costs;
    for (const SBalancingPlayerEmblem& e : *g_Balancing->GetPlayerEmblems())
        if (profile->m_EmblemActivations.count(e.m_IconGUID) != 0)
            spent += e.m_Costs;
    return spent;
}

// --- online copies ------------------------------------------------------------------------

void CPlayerProfiles::CRemovalListener::OnTransactionEvent(int32 type)
{
    // The local profile goes only after this event. Resetting the id keeps a second event from
    // deleting again.
    if (type == 23 && m_ProfileID != -1) {
        m_Owner->DeleteProfile(m_ProfileID);
        m_ProfileID = -1;
    }
}

void CPlayerProfiles::CUploadListener::OnTransactionEvent(int32 type)
{
    // Events carry no id, so each of the three types takes the oldest waiting one. With 7 and 9
    // waiting, a 29 followed by a 31 drops 7 unchanged and clears the flag of 9.
    if (type < 29 || type > 31 || m_ProfileIDs.empty())
        return;
    const int32 id = m_ProfileIDs.front();
    m_ProfileIDs.pop_front();
    if (type == 31)
        if (CPlayerProfile* profile = m_Owner->FindProfile(id))
            profile->m_OnlineChange = false;
}

void CPlayerProfiles::CDownloadListener::OnTransactionEvent(int32 type)
{
    if (type == 19)
        m_Owner->TakeDownloadedProfiles();
}

void CPlayerProfiles::DeleteProfileWithOnlineCopy(int32 profileID, const CZQStringW& password,
                                                  CTransactionListener* listener)
{
    const CPlayerProfile* profile = FindProfile(profileID);
    if (profile == nullptr)
        return;
    // With no online copy to reach, the profile is deleted at once and the listener is not used.
    if (profile->m_OnlineAccountUsername.IsEmpty() || m_Service == nullptr) {
        DeleteProfile(profileID);
        return;
    }
    CZQStringW file;
    file.Format(u"%d.profile", profileID);
    // Set before anything is queued, so the listener knows the id when the event comes; until then
    // the profile stays in the list.
    m_RemovalListener.m_ProfileID = profileID;
    m_Service->QueueLogin(profile->m_OnlineAccountUsername, password);
    m_Service->AddListener(&m_RemovalListener);
    if (listener != nullptr)
        m_Service->AddListener(listener);
    m_Service->QueueRemoval(file);
    m_Service->QueueLogout();
    m_Service->RemoveListener(&m_RemovalListener);
    if (listener != nullptr)
        m_Service->RemoveListener(listener);
}

bool CPlayerProfiles::StoreCurrentProfileOnline(const CZQStringW& password, CTransactionListener* listener)
{
    CPlayerProfile* profile = GetCurrentProfile();
    // A profile earned on modified data never reaches its online copy.
    if (profile == nullptr || m_Service == nullptr || m_Folder.empty() || profile->m_OnlineAccountUsername.IsEmpty() ||
        !IsProfileAuthentic(profile) || IsDataModified())
        return false;
    // A unique file made exclusively in the profiles folder; gone on every path.
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    std::string temporary = m_Folder + "/temp.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::close(fd);
    std::vector<BYTE> image;
    // Writing the file and reading it back gives the upload the same format that ReadProfileImage
    // takes when it is downloaded.
    const bool written = WriteProfileFile(temporary, *profile) && ReadWholeDiskFile(temporary, image, PROFILE_FILE_MAX_SIZE);
    std::remove(temporary.c_str());
    if (!written)
        return false;
    CZQStringW file;
    file.Format(u"%d.profile", profile->m_ProfileID);
    if (listener != nullptr)
        m_Service->AddListener(listener);
    // Pushed only when no early return can follow, so each waiting id belongs to one queued
    // upload.
    m_UploadListener.m_ProfileIDs.push_back(profile->m_ProfileID);
    m_Service->AddListener(&m_UploadListener);
    m_Service->QueueLogin(profile->m_OnlineAccountUsername, password);
    m_Service->QueueReplacement(file, image);
    m_Service->QueueLogout();
    m_Service->RemoveListener(&m_UploadListener);
    if (listener != nullptr)
        m_Service->RemoveListener(listener);
    // True means queued; whether the upload worked shows only in the listener's event.
    return true;
}

bool CPlayerProfiles::TryAutoLogin(const CZQStringW& password)
{
    CPlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr)
        return false;
    // Saved even when no upload follows. The save clears m_Unsaved but not m_OnlineChange, which
    // is why the test below can still see the change.
    SaveProfile(profile->m_ProfileID);
    // An unsynchronized profile is held back, so it does not overwrite an online copy that this
    // run has not fetched.
    if (profile->m_OnlineAccountUsername.IsEmpty() ||
        !(profile->m_OnlineChange || profile->m_GameStats.IsChanged()) || !profile->m_Synchronized)
        return false;
    return StoreCurrentProfileOnline(password, nullptr);
}

void CPlayerProfiles::SynchronizeCurrentProfile(const CZQStringW& password, CTransactionListener* listener)
{
    const CPlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr || m_Service == nullptr || profile->m_Synchronized || profile->m_OnlineAccountUsername.IsEmpty())
        return;
    CZQStringW file;
    file.Format(u"%d.profile", profile->m_ProfileID);
    m_Service->AddListener(&m_DownloadListener);
    if (listener != nullptr)
        m_Service->AddListener(listener);
    m_Service->QueueLogin(profile->m_OnlineAccountUsername, password);
    m_Service->QueueDownload(file);
    m_Service->QueueLogout();
    m_Service->RemoveListener(&m_DownloadListener);
    if (listener != nullptr)
        m_Service->RemoveListener(listener);
}

void CPlayerProfiles::DownloadOnlineProfiles(const CZQStringW& account, const CZQStringW& password,
                                             CTransactionListener* listener)
{
    // Works without a current profile: the account comes from the caller, and the pattern below
    // asks for profile files of any id.
    if (m_Service == nullptr || account.IsEmpty())
        return;
    m_Service->AddListener(&m_DownloadListener);
    if (listener != nullptr)
        m_Service->AddListener(listener);
    m_Service->QueueLogin(account, password);
    m_Service->QueueDownload(CZQStringW(u"*.profile"));
    m_Service->QueueLogout();
    m_Service->RemoveListener(&m_DownloadListener);
    if (listener != nullptr)
        m_Service->RemoveListener(listener);
}

void CPlayerProfiles::TakeDownloadedProfiles()
{
    if (m_Service == nullptr)
        return;
    for (auto& [name, bytes] : m_Service->TakeDownloads()) {
        CPlayerProfile profile;
        // Stricter than Load, which keeps a profile with a wrong code: here it is dropped.
        if (!ReadProfileImage(bytes.data(), bytes.size(), profile) || profile.m_ReadNotAuthentic)
            continue;
        const CPlayerProfile* local = FindProfile(profile.m_ProfileID);
        // A profile synchronized in this run may have changed since, so the download does not
        // replace it. Any other local profile with the id is overwritten as a whole, unsaved
        // changes included.
        if (local != nullptr && local->m_Synchronized)
            continue;
        const int32 id = profile.m_ProfileID;
        profile.m_Synchronized = true;
        // Adds a new id or assigns over the old record in place, so the current profile stays
        // current with its new contents.
        m_Profiles[id] = std::move(profile);
        SaveProfile(id);
        ++m_DownloadedProfileCount;
    }
}

// --- free forms on the current profile ----------------------------------------------------

void SetProfileOption(int32 key, CPlayerProfiles* profiles, int32 value)
{
    CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return;
    profile->m_Options[key] = value;
    MarkChanged(profile);
}

int32 GetReachedMedalLevel(const SBalancingMedal& medal)
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return -1;
    // Searched from the top, so a gap does not matter: with levels 0 and 2 gained the result is 2.
    for (int32 level = kMedalTierCount - 1; level >= 0; --level) {
        if (HasGainedAchievement(profile, medal.m_Levels[level].m_Name))
            return level;
    }
    return -1;
}

int32 CountProfileAwards(int32 kind, const CPlayerProfile* profile)
{
    if (profile == nullptr) {
        const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
        profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    }
    if (profile == nullptr || g_Balancing == nullptr)
        return 0;
    int32 count = 0;
    // Each gained level counts by itself, so one medal with two levels gained adds 2. Kinds other
    // than 0 and 1 give 0.
    if (kind == 0) {
        for (const SBalancingMedal& medal : *g_Balancing->GetMedals()) {
            for (const SBalancingMedalLevel& level : medal.m_Levels)
                if (HasGainedAchievement(profile, level.m_Name))
                    ++count;
        }
    } else if (kind == 1) {
        for (const SBalancingTitle& title : *g_Balancing->GetTitles())
            if (title.m_Type != 5 && HasGainedAchievement(profile, title.m_Name))
                ++count;
    }
    return count;
}

namespace
{
// Counts levels, not records, and adds to both numbers so that two tables can be summed.
template <class TRecord>
void CountGainedLevels(const CPlayerProfile* profile, const std::vector<TRecord>& records, int32& gained, int32& total)
{
    for (const TRecord& record : records)
        for (const auto& level : record.m_Levels) {
            ++total;
            gained += HasGainedAchievement(profile, level.m_Name) ? 1 : 0;
        }
}
} // namespace

void CountOwnAchievements(const CPlayerProfile* profile, int32& gained, int32& total)
{
    gained = 0;
    total = 0;
    if (profile == nullptr) {
        const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
        profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    }
    // A profile still missing here is allowed: HasGainedAchievement answers false for null, so
    // gained stays 0 while total is counted in full.
    if (g_Balancing == nullptr)
        return;
    CountGainedLevels(profile, *g_Balancing->GetTotalAchievements(), gained, total);
    CountGainedLevels(profile, *g_Balancing->GetGameAchievements(), gained, total);
}

float GetAchievementProgress()
{
    if (g_Balancing == nullptr)
        return 1.0f;
    int32 titles = 0;
    for (const SBalancingTitle& title : *g_Balancing->GetTitles())
        if (title.m_Type != 5)
            ++titles;
    // No countable title means complete, and the division by zero is avoided.
    if (titles == 0)
        return 1.0f;
    // Both numbers leave out titles of type 5, which keeps the result from 0 to 1: 3 of 12 gives
    // 0.25.
    return static_cast<float>(CountProfileAwards(1)) / static_cast<float>(titles);
}

int32 GetEarnedActivationPoints()
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return 0;
    // The base is counted even without balancing data. With base 10, medal levels worth 5 and 10
    // and a title worth 20, the result is 45.
    int32 points = profiles->m_PointsAccountBase;
    if (g_Balancing == nullptr)
        return points;
    for (const SBalancingMedal& medal : *g_Balancing->GetMedals())
        for (const SBalancingMedalLevel& level : medal.m_Levels)
            if (HasGainedAchievement(profile, level.m_Name))
                points += level.m_Points;
    // Unlike the title counts above, titles of type 5 are not left out here.
    for (const SBalancingTitle& title : *g_Balancing->GetTitles())
        if (HasGainedAchievement(profile, title.m_Name))
            points += title.m_Points;
    return points;
}
