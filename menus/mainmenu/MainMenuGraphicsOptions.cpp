// The graphics page of the options card: a working copy of the twenty render
// values that the page's buttons edit, and the popup that asks, when the page
// is left with changes, whether to apply them. Controls the device can not
// do are disabled from the render layer's capabilities.

#include "Game/GameEngine/GameEngine.h"
#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndListbox.h"
#include "menus/mainmenu/MainMenuListener.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The text of the combos' first entry ("off").
constexpr uint32 kOffText = 100044;
const char* const kApplyPopup = "POPUP_APPLY_GRAPHICS_SETTINGS";

// Working-copy indices of the render keys.
enum ERenderValue : int32 {
    // The numbers are positions in the settings' preset column, so they must not be renumbered.
    // Positions 3, 6, 7 and 8 have no control here; they travel through the working copy
    // unchanged.
    kAlphaToCoverage = 0,
    kAnisotropic = 1,
    kAntialiasing = 2,
    kCloth = 4,
    kEffects = 5,
    kObjectLOD = 9,
    kNormalMapping = 10,
    kParallaxMapping = 11,
    kPostEffects = 12,
    kReflection = 13,
    kRefraction = 14,
    kScattering = 15,
    kShadows = 16,
    kTerrain = 17,
    kTextureManager = 18,
    kWater = 19,
};

CZQStringW LocalText(uint32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    // Without a text engine the number itself is shown, such as "100044".
    return texts != nullptr ? texts->GetText(guid) : CZQStringW(std::to_string(guid).c_str());
}

// Button k enabled when the capability is not 0 and k is at most its limit.
void EnableUpTo(const GUIPointerArray<CGUIWndButton>& group, bool supported, int32 limit)
{
    // Sets the state of every button, so a rebuild also disables what was enabled before. With
    // limit 2, buttons 0 to 2 of four are enabled; when unsupported, even button 0 is disabled.
    for (size_t k = 0; k < group.GetCount(); ++k) {
        if (CGUIWndButton* button = group[k])
            button->SetEnabled(supported && static_cast<int32>(k) <= limit);
    }
}

void ToggleIndex(const GUIPointerArray<CGUIWndButton>& group, int32 k)
{
    // Out-of-range values are ignored, which the page relies on: a stored water value of 0 arrives
    // here as -1 and toggles nothing.
    if (k < 0 || k >= static_cast<int32>(group.GetCount()))
        return;
    if (CGUIWndButton* button = group[static_cast<size_t>(k)])
        button->SetToggled(true, false);
}
} // namespace

// Pushes the stored settings, not the page's working copy, to the host. The common screen change
// is requested even when the settings or the host are missing.
void CMainMenuListener::ApplyRenderSettings()
{
    CInitFile* settings = g_InitFile;
    if (settings != nullptr && m_Host != nullptr) {
        RenderQualitySettings quality;
        settings->FillRenderQuality(quality);
        // The 23 integers (the first 22 and the object detail), -1, and the
        // three distances with their squares; the record keeps its other limits.
        RenderSettingsRecord record;
        // The block copy below relies on this layout: the object detail must sit directly behind
        // the first 22 integers. Inserting a field before it in RenderQualitySettings stops the
        // build here.
        static_assert(offsetof(RenderQualitySettings, m_ObjectLOD) == 22 * sizeof(int32),
                      "the quality values lead the record in its order");
        std::memcpy(record.m_Settings, &quality, sizeof(record.m_Settings));
        record.m_Word22 = quality.m_ObjectLOD;
        record.m_Word23 = -1;
        for (int32 k = 0; k < 3; ++k) {
            record.m_Floats[k] = quality.m_Distances[k];
            // Slots 0 to 2 hold the distances and slots 3 to 5 their squares, in the same order.
            record.m_Floats[3 + k] = quality.m_DistancesSquared[k];
        }
        m_Host->SetRenderSettings(record);
    }
    RequestCommonScreenChange();
}

// Changes the working copy only; the settings stay as they are until ApplyGraphicsSettings. An
// unknown name changes nothing.
void CMainMenuListener::SetGraphicsOption(const CZQString& name, int32 value)
{
    std::vector<int32>& copy = m_GraphicsWorkingCopy;
    // Brings the copy to full size before any index is used; a copy of the wrong size loses its
    // values and becomes all zero.
    if (copy.size() != static_cast<size_t>(kRenderValueCount))
        copy.assign(kRenderValueCount, 0);
    const std::string word = name.GetString();
    const auto comboIndex = [](CGUIWndComboBox* combo) { return combo != nullptr ? combo->GetSelection() : -1; };
    if (word == "ATOC") {
        copy[kAlphaToCoverage] = value;
    } else if (word == "POST_EFFECTS") {
        copy[kPostEffects] = value;
    } else if (word == "NORMAL_MAPPING") {
        // One three-way choice is kept in two values: 0 stores 0 and 0, 1 stores 1 and 0, 2 stores
        // 1 and 1. Other values are ignored.
        if (value >= 0 && value <= 2) {
            copy[kNormalMapping] = value >= 1 ? 1 : 0;
            copy[kParallaxMapping] = value == 2 ? 1 : 0;
        }
    } else if (word == "SHADOW_QUALITY") {
        copy[kShadows] = value;
    } else if (word == "TEXTURE_QUALITY") {
        // Stored in reverse: button 0 stores 2 and button 2 stores 0. BuildGraphicsOptionsPage
        // turns it back with the same subtraction.
        copy[kTextureManager] = 2 - value;
    } else if (word == "OBJECT_QUALITY") {
        copy[kObjectLOD] = value;
    } else if (word == "EFFECTS_QUALITY") {
        copy[kEffects] = value;
    } else if (word == "CLOTH_QUALITY") {
        copy[kCloth] = value;
    } else if (word == "TERRAIN_QUALITY") {
        copy[kTerrain] = value;
    } else if (word == "WATER_QUALITY") {
        // The buttons start at stored value 1, so button 1 stores 2 and thereby switches the
        // refractions on as well.
        copy[kWater] = value + 1;
        // Good water needs its refractions.
        if (copy[kWater] >= 2)
            SetGraphicsOption(CZQString("WATER_REFRACTIONS"), 1);
    } else if (word == "WATER_REFLECTIONS") {
        copy[kReflection] = value;
    } else if (word == "WATER_REFRACTIONS") {
        copy[kRefraction] = value;
    } else if (word == "ATMO_SCATTERING") {
        // Shifted by one like the water quality; stored 0 has no button.
        copy[kScattering] = value + 1;
    } else if (word == "ANISOTROPIC_FILTERING") {
        // The passed value is not used for the two combos; their current selection is stored, or
        // -1 when the combo is missing.
        copy[kAnisotropic] = comboIndex(m_MainMenuOptionsGraphicsAnisotropicCombo.Get());
    } else if (word == "ANTIALIASING") {
        copy[kAntialiasing] = comboIndex(m_MainMenuOptionsGraphicsAntialiasingCombo.Get());
        // Alpha to coverage is cleared together with antialiasing, because the page disables its
        // buttons while antialiasing is 0.
        if (copy[kAntialiasing] == 0)
            SetGraphicsOption(CZQString("ATOC"), 0);
    }
}

// Works in two passes: first the capabilities and the dependent values decide what is enabled,
// then the working copy decides what is toggled. It can run again after each change, since it
// reads the working copy and alters it only to give it its full size.
void CMainMenuListener::BuildGraphicsOptionsPage()
{
    // Starts at zero, so without a host the groups that depend on a capability are disabled,
    // except for the first normal mapping button.
    int32 c[CMainMenuHost::kRenderCapabilityCount] = {};
    if (m_Host != nullptr)
        m_Host->GetRenderCapabilities(c);
    if (m_GraphicsWorkingCopy.size() != static_cast<size_t>(kRenderValueCount))
        m_GraphicsWorkingCopy.assign(kRenderValueCount, 0);
    const std::vector<int32>& w = m_GraphicsWorkingCopy;

    // Enabling, in the groups' order.
    EnableUpTo(m_MainMenuOptionsGraphicsAtocButtons, w[kAntialiasing] != 0 && c[15] != 0, c[15]);
    EnableUpTo(m_MainMenuOptionsGraphicsPostEffectsButtons, c[11] != 0, c[11]);
    for (size_t k = 0; k < m_MainMenuOptionsGraphicsNormalMappingButtons.GetCount(); ++k) {
        // Button 0 is always available, button 1 needs capability 12, and button 2 needs
        // capability 13 as well.
        if (CGUIWndButton* button = m_MainMenuOptionsGraphicsNormalMappingButtons[k])
            button->SetEnabled(k == 0 || (k == 1 && c[12] >= 1) || (k == 2 && c[12] >= 1 && c[13] >= 1));
    }
    EnableUpTo(m_MainMenuOptionsGraphicsShadowQualityButtons, c[4] != 0, c[4]);
    EnableUpTo(m_MainMenuOptionsGraphicsTextureQualityButtons, c[7] != 0, c[7]);
    EnableUpTo(m_MainMenuOptionsGraphicsEffectsQualityButtons, c[18] != 0, c[18]);
    EnableUpTo(m_MainMenuOptionsGraphicsClothQualityButtons, c[17] != 0, c[17]);
    EnableUpTo(m_MainMenuOptionsGraphicsTerrainQualityButtons, c[6] != 0, c[6]);
    // Button k stands for stored value k + 1, hence the limit is one lower: capability 2 enables
    // buttons 0 and 1.
    EnableUpTo(m_MainMenuOptionsGraphicsWaterQualityButtons, c[1] != 0, c[1] - 1);
    EnableUpTo(m_MainMenuOptionsGraphicsWaterReflectionsButtons, c[2] != 0, c[2]);
    // From water value 2 on the refraction buttons are locked, since SetGraphicsOption has
    // switched refractions on for that water.
    EnableUpTo(m_MainMenuOptionsGraphicsWaterRefractionsButtons, c[3] != 0 && w[kWater] < 2, c[3]);
    EnableUpTo(m_MainMenuOptionsGraphicsAtmoScatteringButtons, c[10] != 0, c[10] - 1);

    // The values shown.
    ToggleIndex(m_MainMenuOptionsGraphicsAtocButtons, w[kAlphaToCoverage]);
    ToggleIndex(m_MainMenuOptionsGraphicsPostEffectsButtons, w[kPostEffects]);
    // Joins the two stored values into one button again; the parallax value counts only while
    // normal mapping is on.
    ToggleIndex(m_MainMenuOptionsGraphicsNormalMappingButtons,
                w[kNormalMapping] == 0 ? 0 : (w[kParallaxMapping] != 0 ? 2 : 1));
    ToggleIndex(m_MainMenuOptionsGraphicsShadowQualityButtons, w[kShadows]);
    ToggleIndex(m_MainMenuOptionsGraphicsTextureQualityButtons, 2 - w[kTextureManager]);
    ToggleIndex(m_MainMenuOptionsGraphicsObjectQualityButtons, w[kObjectLOD]);
    ToggleIndex(m_MainMenuOptionsGraphicsEffectsQualityButtons, w[kEffects]);
    ToggleIndex(m_MainMenuOptionsGraphicsClothQualityButtons, w[kCloth]);
    ToggleIndex(m_MainMenuOptionsGraphicsTerrainQualityButtons, w[kTerrain]);
    ToggleIndex(m_MainMenuOptionsGraphicsWaterQualityButtons, w[kWater] - 1);
    ToggleIndex(m_MainMenuOptionsGraphicsWaterReflectionsButtons, w[kReflection]);
    ToggleIndex(m_MainMenuOptionsGraphicsWaterRefractionsButtons, w[kRefraction]);
    ToggleIndex(m_MainMenuOptionsGraphicsAtmoScatteringButtons, w[kScattering] - 1);
    ToggleIndex(m_MainMenuOptionsGraphicsVsyncButtons, m_GraphicsWorkingVSync);

    // Anisotropic levels: off, then 2x, 4x, ... below capability 14.
    if (CGUIWndComboBox* anisotropic = m_MainMenuOptionsGraphicsAnisotropicCombo.Get()) {
        // The old rows go first, otherwise every rebuild would append the entries again.
        if (anisotropic->GetListbox() != nullptr)
            anisotropic->GetListbox()->ClearRows();
        anisotropic->AddItem(LocalText(kOffText), 0);
        // Capability 14 of 5 gives 2x, 4x, 8x and 16x at entries 1 to 4. The bound of 31 keeps the
        // shift below within a 32-bit integer.
        for (int32 i = 1; i < c[14] && i < 31; ++i) {
            char text[16];
            std::snprintf(text, sizeof(text), "%dx", 2 << (i - 1));
            anisotropic->AddItem(CZQStringW(text), 0);
        }
        anisotropic->SetSelection(w[kAnisotropic]);
        anisotropic->SetEnabled(c[14] != 1);
    }
    // Antialiasing: off and the device's multisample modes.
    if (CGUIWndComboBox* antialiasing = m_MainMenuOptionsGraphicsAntialiasingCombo.Get()) {
        if (antialiasing->GetListbox() != nullptr)
            antialiasing->GetListbox()->ClearRows();
        std::vector<std::string> names;
        if (m_Host != nullptr)
            m_Host->GetMultisampleModeNames(names);
        if (!names.empty()) {
            antialiasing->AddItem(LocalText(kOffText), 0);
            // The first mode name is replaced by the "off" text, and the others keep their
            // positions, so the combo's selection is also the mode's index.
            for (size_t i = 1; i < names.size(); ++i)
                antialiasing->AddItem(CZQStringW(names[i].c_str()), 0);
        }
        antialiasing->SetSelection(w[kAntialiasing]);
        antialiasing->SetEnabled(names.size() > 1);
    }
}

int32 CMainMenuListener::OnSetGraphicsOption(const CZQString& name, int32 value, const CGUIEventContext& /*context*/)
{
    // The value is stored before the refresh, because one option can change or lock another.
    SetGraphicsOption(name, value);
    UpdateOptionsPages();
    return 1;
}

int32 CMainMenuListener::OnSetVsync(int32 value, const CGUIEventContext& /*context*/)
{
    // VSync is kept beside the twenty values in its own member, so opening, comparing and applying
    // each handle it separately.
    m_GraphicsWorkingVSync = value;
    BuildCommonOptionsPage();
    return 1;
}

int32 CMainMenuListener::OnOpenOptionsGraphicsDialog(const CGUIEventContext& /*context*/)
{
    m_GraphicsPageOpen = true;
    if (g_InitFile != nullptr) {
        // Each opening starts from the stored settings and drops edits left from an earlier visit.
        // This has to come before the page is built from the copy.
        m_GraphicsWorkingCopy = g_InitFile->m_Presets[CInitFile::kCurrentColumn];
        m_GraphicsWorkingVSync = g_InitFile->m_RE_VSync;
    }
    BuildGraphicsOptionsPage();
    return 1;
}

int32 CMainMenuListener::OnCloseOptionsGraphicsDialog(const CGUIEventContext& /*context*/)
{
    // Both the twenty values and VSync are compared with the stored settings, so changing an
    // option and setting it back does not ask. The working copy is kept on closing, so
    // ApplyGraphicsSettings can still take it afterwards.
    if (m_GraphicsPageOpen && g_InitFile != nullptr &&
        (m_GraphicsWorkingCopy != g_InitFile->m_Presets[CInitFile::kCurrentColumn] ||
         m_GraphicsWorkingVSync != g_InitFile->m_RE_VSync)) {
        if (CGUIWnd* popup = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kApplyPopup)))
            popup->SetVisible(true, true, false);
    }
    // Cleared so that a second close without a new opening does not ask again.
    m_GraphicsPageOpen = false;
    return 1;
}

void CMainMenuListener::ApplyGraphicsSettings()
{
    CInitFile* settings = g_InitFile;
    if (settings == nullptr)
        return;
    // A copy that was never filled has the wrong size and must not replace the current column.
    if (m_GraphicsWorkingCopy.size() == static_cast<size_t>(kRenderValueCount))
        settings->m_Presets[CInitFile::kCurrentColumn] = m_GraphicsWorkingCopy;
    settings->m_RE_VSync = m_GraphicsWorkingVSync;
    BuildCommonOptionsPage();
    settings->Save();
    // ApplyRenderSettings reads from the settings, so it has to follow the writes above. Without a
    // running engine it is left out here; the handlers that start a game call it themselves.
    if (g_GameEngine != nullptr)
        ApplyRenderSettings();
}
