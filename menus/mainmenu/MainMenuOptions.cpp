// The options card's frame and its common page: quality preset, display
// mode, window or full screen, gamma, and the autosave and master volume
// shown there. Each build reads the settings, the profile, the sound manager
// and the render layer afresh; the pages keep no state of their own.

#include "Game/GameEngine/GameEngine.h"
#include "app/InitFile.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "online/PlayerProfiles.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <string>

namespace
{
// Turns choices on the common options page into settings and rebuilds the page from the stored
// values. The handlers write g_InitFile in memory first and then have the host or
// ApplyRenderSettings act on it; writing the settings out is left to OnSaveSettings.
// m_DisplayModes links the two directions: BuildCommonOptionsPage fills it in step with the
// resolution rows, and OnSetDisplayResolution uses the selected row as an index into it.
constexpr uint32 kMinOfferedWidth = 900;
constexpr uint32 kMinOfferedHeight = 720;

void Toggle(CGUIWndButton* button)
{
    if (button != nullptr)
        button->SetToggled(true, false);
}
} // namespace

// Passes on what the settings hold, so callers must store the new size or format before calling.
void CMainMenuListener::RequestCommonScreenChange()
{
    if (g_InitFile == nullptr || m_Host == nullptr)
        return;
    // Format 1 is a window and 0 a full screen, the reverse of the values OnSetScreenMode
    // receives.
    const bool windowed = g_InitFile->m_ScreenFormat == 1;
    // A window is requested with depth 0, a full screen with the stored depth. The refresh rate is
    // not an argument and stays in the settings.
    m_Host->ApplyScreenSettings(g_InitFile->m_ScreenXSize, g_InitFile->m_ScreenYSize, windowed,
                                windowed ? 0 : g_InitFile->m_ScreenDepth, true);
}

void CMainMenuListener::UpdateOptionsPages()
{
    UpdateTabBackgrounds(m_MainMenuOptionsTabsButtons, m_MainMenuOptionsTabsLabels);
    BuildCommonOptionsPage();
    BuildGraphicsOptionsPage();
    BuildInterfaceOptionsPage();
    BuildSoundOptionsPage();
}

void CMainMenuListener::BuildCommonOptionsPage()
{
    CInitFile* settings = g_InitFile;
    if (settings == nullptr)
        return;
    // 1. Quality preset.
    const int32 level = settings->GetQualityLevel();
    // Levels 0 to 3 are also the rows of the combo box. Level 2 selects row 2 and hides the custom
    // label; level 4 selects nothing (-1) and shows it; a negative level selects nothing and hides
    // it.
    CGUIWndComboBox* quality = m_MainMenuOptionsCommonQualityCombo.Get();
    CGUIWndLabel* custom = m_MainMenuOptionsCommonCustomQualityLabel.Get();
    if (quality != nullptr)
        quality->SetSelection(level >= 0 && level <= 3 ? level : -1);
    if (custom != nullptr) {
        custom->SetVisible(level > 3, true, false);
        custom->SetEnabled(quality != nullptr && quality->IsEnabledInTree());
    }
    // 2. Screen mode.
    Toggle(m_MainMenuOptionsCommonScreenModeButtons[settings->m_ScreenFormat == 1 ? 0 : 1]);
    // 3. Autosave, repaired to 30 when it is none of the offered intervals.
    const int32 autosave = m_Profiles != nullptr ? GetProfileOption(m_Profiles->GetCurrentProfile(), 0) : 0;
    int32 autosaveButton = -1;
    for (size_t i = 0; i < std::size(OptionsValues::kAutosaveMinutes); ++i) {
        // The position of the interval is also the position of its button, so both arrays must
        // keep the same order.
        if (OptionsValues::kAutosaveMinutes[i] == autosave)
            autosaveButton = static_cast<int32>(i);
    }
    // The repaired value is written only when there is a current profile, but button 2 is toggled
    // either way. That index has to follow if the order of the intervals changes.
    if (autosaveButton < 0) {
        if (m_Profiles != nullptr && m_Profiles->GetCurrentProfile() != nullptr)
            SetProfileOption(0, m_Profiles, OptionsValues::kAutosaveRepair);
        autosaveButton = 2;
    }
    Toggle(m_MainMenuOptionsCommonAutosaveButtons[static_cast<size_t>(autosaveButton)]);
    // 4. Resolutions of at least 900 x 720; of several matches the last stays selected.
    CGUIWndComboBox* resolutions = m_MainMenuOptionsCommonResolutionCombo.Get();
    if (resolutions != nullptr && resolutions->GetListbox() != nullptr)
        resolutions->GetListbox()->ClearRows();
    // Cleared along with the rows above, because row n must stay entry n of this list.
    m_DisplayModes.clear();
    int32 selected = -1;
    std::vector<SDisplayMode> modes;
    if (m_Host != nullptr)
        m_Host->GetDisplayModes(modes);
    for (const SDisplayMode& offered : modes) {
        // Both sides must reach the minimum: 1024x700 is wide enough but is dropped for its
        // height. Skipping comes before both additions below, so rows and entries stay aligned.
        if (static_cast<uint32>(offered.m_Width) < kMinOfferedWidth ||
            static_cast<uint32>(offered.m_Height) < kMinOfferedHeight)
            continue;
        m_DisplayModes.push_back(offered);
        char text[64];
        std::snprintf(text, sizeof(text), "%dx%d @ %d Hz", offered.m_Width, offered.m_Height, offered.m_RefreshRate);
        if (resolutions != nullptr)
            resolutions->AddItem(CZQStringW(text), 0);
        // A stored refresh rate of 0 accepts any rate. With 1920x1080 stored at rate 0 and offered
        // at 60 Hz in row 4 and 144 Hz in row 5, row 5 ends up selected; with 60 stored, it is row
        // 4.
        if (offered.m_Width == settings->m_ScreenXSize && offered.m_Height == settings->m_ScreenYSize &&
            (offered.m_RefreshRate == settings->m_RefreshRate || settings->m_RefreshRate == 0))
            selected = static_cast<int32>(m_DisplayModes.size()) - 1;
    }
    // Without a match the first entry stays selected; an empty list selects nothing.
    if (resolutions != nullptr)
        resolutions->SetSelection(m_DisplayModes.empty() ? -1 : (selected >= 0 ? selected : 0));
    // 5. Master volume.
    const CSoundManager* sounds = CSoundManager::GetInstance();
    // Without a sound manager the slider shows the position for volume 0.
    if (CGUIWndSlider* volume = m_MainMenuOptionsCommonMainVolumeSlider.Get())
        volume->SetValue(OptionsValues::VolumeToSlider(sounds != nullptr ? sounds->GetMasterVolume() : 0), false);
    // 6. Gamma, which only a full screen can change.
    if (CGUIWndSlider* gamma = m_MainMenuOptionsCommonMainGammaSlider.Get()) {
        gamma->SetValue(OptionsValues::GammaToSlider(settings->m_Gamma), false);
        gamma->SetEnabled(settings->m_ScreenFormat == 0);
    }
}

int32 CMainMenuListener::OnUpdateOptionsDialog(const CGUIEventContext& /*context*/)
{
    UpdateOptionsPages();
    return 1;
}

int32 CMainMenuListener::OnSetGraphicsQuality(const CGUIEventContext& /*context*/)
{
    CGUIWndComboBox* quality = m_MainMenuOptionsCommonQualityCombo.Get();
    const int32 index = quality != nullptr ? quality->GetSelection() : -1;
    // An index outside the presets (nothing selected) changes nothing.
    if (g_InitFile != nullptr && index >= 0 && index <= 3) {
        // Stored before ApplyRenderSettings runs. Without an engine the level is only remembered.
        g_InitFile->SetQualityLevel(index);
        if (g_GameEngine != nullptr)
            ApplyRenderSettings();
    }
    // Runs even when the choice was rejected, which puts the combo box back to the stored level.
    UpdateOptionsPages();
    return 1;
}

int32 CMainMenuListener::OnSetDisplayResolution(const CGUIEventContext& /*context*/)
{
    CGUIWndComboBox* resolutions = m_MainMenuOptionsCommonResolutionCombo.Get();
    const int32 index = resolutions != nullptr ? resolutions->GetSelection() : -1;
    // The index is -1 when there is no combo box or the list was empty; the upper bound keeps it
    // within the modes of the last build.
    if (g_InitFile == nullptr || index < 0 || index >= static_cast<int32>(m_DisplayModes.size()))
        return 1;
    const SDisplayMode& mode = m_DisplayModes[static_cast<size_t>(index)];
    g_InitFile->m_ScreenXSize = mode.m_Width;
    g_InitFile->m_ScreenYSize = mode.m_Height;
    g_InitFile->m_RefreshRate = mode.m_RefreshRate;
    RequestCommonScreenChange();
    return 1;
}

int32 CMainMenuListener::OnSetScreenMode(int32 value, const CGUIEventContext& /*context*/)
{
    if (g_InitFile != nullptr) {
        // Value 0 chooses the window and 1 the full screen. Another value leaves the format alone,
        // yet the screen change below is still requested.
        if (value == 0)
            g_InitFile->m_ScreenFormat = 1;
        else if (value == 1)
            g_InitFile->m_ScreenFormat = 0;
    }
    RequestCommonScreenChange();
    // Needed after the switch so that the toggled mode button and the gamma slider, enabled only
    // in full screen, match the new format.
    BuildCommonOptionsPage();
    return 1;
}

// Reads the slider itself, as the event's text is not used. The value is kept in the settings even
// when there is no host to apply it.
int32 CMainMenuListener::OnSetGamma(const CZQString& /*unused*/, const CGUIEventContext& /*context*/)
{
    CGUIWndSlider* slider = m_MainMenuOptionsCommonMainGammaSlider.Get();
    if (g_InitFile == nullptr || slider == nullptr)
        return 1;
    const float gamma = OptionsValues::SliderToGamma(slider->GetValue());
    g_InitFile->m_Gamma = gamma;
    if (m_Host != nullptr)
        m_Host->SetGamma(gamma);
    return 1;
}

// The other handlers here change the settings in memory only; this is the step that has them
// saved.
int32 CMainMenuListener::OnSaveSettings(const CGUIEventContext& /*context*/)
{
    if (g_InitFile != nullptr)
        g_InitFile->Save();
    return 1;
}
