// The sound page of the options card and the master volume of the common
// page: the volumes go to the sound manager at once and into the settings;
// a driver (speaker configuration) change restarts the sound back end.

#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "sound/SoundManager.h"

#include <string>
#include <vector>

namespace
{
// The OpenAL back end.
constexpr int32 kSoundSystem = 1;

// Ties the name a slider event carries to its sound group and its settings field, so that
// OnSetVolume handles all volumes with one piece of code. A new volume needs a row here and a case
// in GetVolumeSlider.
struct SVolumeControl {
    const char* m_Name;
    int32 m_Group;
    // A pointer to member: it names which field of CInitFile to write and is applied to g_InitFile
    // only when the volume changes.
    int32 CInitFile::*m_Key;
};
// In the order the names are compared; MAIN (group -1) is the master volume.
const SVolumeControl kVolumeControls[] = {
    {"MAIN", -1, &CInitFile::m_VolumeMain},      {"SPEECH", 2, &CInitFile::m_VolumeSpeech},
    {"ATMO", 3, &CInitFile::m_VolumeAmbiente},   {"MUSIC", 0, &CInitFile::m_VolumeMusic},
    {"SFX", 1, &CInitFile::m_VolumeSound},       {"MSG", 4, &CInitFile::m_VolumeMsg},
    {"GUI", 5, &CInitFile::m_VolumeAck},
};
} // namespace

// Maps driver names, as the sound manager reports them, to text GUIDs. The names are lookup keys,
// so a changed letter or space loses the translation and the raw name is shown. The array's size
// is kSoundDriverTextCount, which must match the entries: more entries do not compile, and fewer
// leave null names that FillSoundDriverTexts would use as keys.
const std::pair<const char*, int32> CMainMenuListener::kSoundDriverTextTable[kSoundDriverTextCount] = {
    {"Use Windows speaker configuration", 123367},
    {"Mono", 123368},
    {"Stereo headphones", 123369},
    {"Stereo speakers", 123370},
    {"Dolby Surround", 123371},
    {"SRS Circle Surround", 123372},
    {"4.0 discrete", 123373},
    {"5.1 discrete", 123374},
    {"6.1 discrete", 123375},
    {"7.1 discrete", 123376},
    {"8.1 discrete", 123377},
    {"DirectSound 3D hardware support", 123378},
};

// Has to run before the sound page is built; with an empty map GetSoundDriverDisplayName falls
// back to the raw names.
void CMainMenuListener::FillSoundDriverTexts()
{
    m_SoundDriverTexts.clear();
    for (const auto& [name, text] : kSoundDriverTextTable)
        m_SoundDriverTexts[name] = text;
}

// The group numbers are those in kVolumeControls. The result is null for an unknown group and also
// when the window is not set, so callers must test it.
CGUIWndSlider* CMainMenuListener::GetVolumeSlider(int32 group)
{
    switch (group) {
    case -1: return m_MainMenuOptionsCommonMainVolumeSlider.Get();
    case 0: return m_MainMenuOptionsSoundSliderMusic.Get();
    case 1: return m_MainMenuOptionsSoundSliderSfx.Get();
    case 2: return m_MainMenuOptionsSoundSliderSpeech.Get();
    case 3: return m_MainMenuOptionsSoundSliderAtmo.Get();
    case 4: return m_MainMenuOptionsSoundSliderMsg.Get();
    case 5: return m_MainMenuOptionsSoundSliderGui.Get();
    default: return nullptr;
    }
}

// Finds the row by exact, case-sensitive name, reads its slider and passes the volume to the sound
// manager and the settings. An unknown name changes nothing, and neither does a missing slider.
int32 CMainMenuListener::OnSetVolume(const CZQString& name, const CGUIEventContext& /*context*/)
{
    const std::string word = name.GetString();
    for (const SVolumeControl& control : kVolumeControls) {
        if (word != control.m_Name)
            continue;
        CGUIWndSlider* slider = GetVolumeSlider(control.m_Group);
        if (slider == nullptr)
            return 1;
        // Only the master slider is loudest at its right end.
        const int32 position = control.m_Group < 0 ? slider->GetValue() : OptionsValues::kSliderMax - slider->GetValue();
        // For a group slider at 0 the position is kSliderMax, and at kSliderMax it is 0.
        // BuildSoundOptionsPage does the same subtraction in the other direction; change only one
        // of them and the sliders jump when the page is built again.
        const int32 volume = OptionsValues::SliderToVolume(position);
        if (CSoundManager* sounds = CSoundManager::GetInstance()) {
            if (control.m_Group < 0)
                sounds->SetMasterVolume(volume);
            else
                sounds->SetGroupVolume(control.m_Group, volume);
        }
        // Stored even without a sound manager, so the choice is kept in the settings although
        // nothing can be heard. The member pointer selects the field, for example m_VolumeMusic
        // for "MUSIC".
        if (g_InitFile != nullptr)
            g_InitFile->*control.m_Key = volume;
        return 1;
    }
    return 1;
}

// Turns the selected row back into the driver index stored with it by BuildSoundOptionsPage, then
// restarts the sound with that driver and stores it.
int32 CMainMenuListener::OnSetSoundDriver(const CGUIEventContext& /*context*/)
{
    CGUIWndComboBox* combo = m_MainMenuOptionsSoundDriverCombo.Get();
    // Each entry keeps its driver's index, so a skipped name can not shift them.
    int32 driver = -1;
    if (combo != nullptr && combo->GetListbox() != nullptr) {
        const int32 row = combo->GetSelection();
        // The selection can be -1 when no row is chosen; driver then stays -1 and both the running
        // sound and the settings remain as they are.
        if (row >= 0 && row < combo->GetListbox()->GetRowCount())
            combo->GetListbox()->GetItemData(row, driver);
    }
    if (driver < 0)
        return 1;
    if (CSoundManager* sounds = CSoundManager::GetInstance()) {
        // The sound system is initialised again before the back end starts with the new driver;
        // keep this order.
        sounds->InitSoundSystem(kSoundSystem, 0, 1);
        sounds->StartBackEnd(driver, 1);
    }
    if (g_InitFile != nullptr)
        g_InitFile->m_SoundDriver = driver;
    return 1;
}

// Sets the group sliders from the sound manager's present volumes and fills the driver list. The
// master slider is not touched, since it belongs to the common page.
void CMainMenuListener::BuildSoundOptionsPage()
{
    const CSoundManager* sounds = CSoundManager::GetInstance();
    for (const int32 group : {2, 3, 0, 1, 4, 5}) {
        // Without a sound manager the volume counts as 0.
        const int32 volume = sounds != nullptr ? sounds->GetVolume(group) : 0;
        if (CGUIWndSlider* slider = GetVolumeSlider(group))
            slider->SetValue(OptionsValues::kSliderMax - OptionsValues::VolumeToSlider(volume), false);
    }
    CGUIWndComboBox* combo = m_MainMenuOptionsSoundDriverCombo.Get();
    CGUIWndLabel* label = m_MainMenuOptionsSoundDriverLabel.Get();
    // The rows of an earlier visit must go first: AddItem would append to them, and the row
    // numbers counted below from 0 would then be wrong.
    if (combo != nullptr && combo->GetListbox() != nullptr)
        combo->GetListbox()->ClearRows();
    std::vector<CSpeakerConfigurationInfo> drivers;
    if (sounds != nullptr)
        sounds->GetDriverNames(drivers);
    int32 selectedRow = -1;
    const int32 current = sounds != nullptr ? sounds->GetDriver() : -1;
    int32 row = 0;
    for (size_t i = 0; i < drivers.size(); ++i) {
        // Drivers with "EAX" anywhere in their name get no row, so row and driver index can differ
        // from here on. With the drivers "Mono", "EAX", "5.1 discrete", the last one is row 1 but
        // keeps the index 2 as its item data.
        if (std::string(drivers[i].m_Name.GetString()).find("EAX") != std::string::npos)
            continue;
        if (combo != nullptr) {
            combo->AddItem(GetSoundDriverDisplayName(drivers[i].m_Name), 0);
            if (combo->GetListbox() != nullptr)
                combo->GetListbox()->SetItemData(row, static_cast<int32>(i));
        }
        // Compares driver indexes but remembers the row. If the current driver was skipped or
        // there is none, selectedRow stays -1 and no row is selected.
        if (static_cast<int32>(i) == current)
            selectedRow = row;
        ++row;
    }
    if (drivers.empty()) {
        if (combo != nullptr)
            combo->SetSelection(-1);
        if (label != nullptr)
            label->SetText(CZQStringW(), true);
        return;
    }
    if (combo != nullptr)
        combo->SetSelection(selectedRow);
    // The label goes by the driver index and not by the row, so it names the current driver even
    // when that one has no row in the list. An index outside the list clears the label.
    if (label != nullptr) {
        if (current >= 0 && current < static_cast<int32>(drivers.size()))
            label->SetText(GetSoundDriverDisplayName(drivers[static_cast<size_t>(current)].m_Name), true);
        else
            label->SetText(CZQStringW(), true);
    }
}

// Gives the translated name if the map knows the driver and a text engine exists, otherwise the
// driver's own name.
CZQStringW CMainMenuListener::GetSoundDriverDisplayName(const CZQString& name) const
{
    const auto found = m_SoundDriverTexts.find(name.GetString());
    if (found != m_SoundDriverTexts.end()) {
        CGUICore* core = CGUICore::GetInstance();
        if (CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr)
            return texts->GetText(static_cast<uint32>(found->second));
    }
    CZQStringW wide;
    // Widens byte by byte. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended: 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (const char* c = name.GetString(); *c != '\0'; ++c)
        wide += static_cast<WCHAR>(static_cast<unsigned char>(*c));
    return wide;
}
