/*
 * Turns an incoming quality record into stored settings and the derived values read through the
 * getters. Apply limits each setting, compares it with the stored one, stores it and then calls
 * DeriveValues, which works from the stored settings alone and asks the back end only for feature
 * support. Both add to one set of change flags, which describes the latest Apply call and is lost
 * at the next.
 */
#include "render/core/EngineSettings.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"

#include <algorithm>
#include <cstring>

// A second ceiling on top of the back end's answer. QuerySettingsLimits also passes these values
// as requests to learn what a device allows.
const int32 CEngineSettings::kSettingMaxima[kSettingCount] = {255, 4, 1, 1, 2, 1, 2, 2, 2, 2, 2,
                                                              2,   1, 1, 4, 1, 1, 2, 2, 1, 1, 1};

void CEngineSettings::Apply(const RenderSettingsRecord& record)
{
    // The flags are cleared before the comparison, so an identical record leaves none set. The
    // stored copy holds limited settings, so a request above a limit takes the full path each
    // time, yet its setting flag stays clear because limited values are compared.
    m_ChangeFlags = 0;
    if (std::memcmp(&record, &m_Record, sizeof(record)) == 0)
        return;

    int32 settings[kSettingCount];
    // With an anisotropy limit of 4, a request of 9 for setting 14 is stored as 4. Only the upper
    // end is limited: a negative request stays negative.
    for (int32 i = 0; i < kSettingCount; ++i)
        settings[i] = std::min(Validate(i, record.m_Settings[i]), kSettingMaxima[i]);

    const int32* stored = m_Record.m_Settings;
    SetFlagWhen(record.m_Word22 != m_Record.m_Word22, ENGINESETTINGS_S22);
    SetFlagWhen(settings[0] != stored[0], ENGINESETTINGS_MULTISAMPLE);
    SetFlagWhen(settings[14] != stored[14], ENGINESETTINGS_ANISOTROPY);
    SetFlagWhen(settings[15] != stored[15], ENGINESETTINGS_ALPHA_TO_COVERAGE);
    SetFlagWhen(settings[12] != stored[12], ENGINESETTINGS_GLOBAL_NORMAL);
    SetFlagWhen(settings[13] != stored[13], ENGINESETTINGS_GLOBAL_PARALLAX);
    SetFlagWhen(settings[16] != stored[16], ENGINESETTINGS_S16);
    // The flags above need the old settings and DeriveValues needs the new ones, so this copy has
    // to stay between them.
    std::memcpy(m_Record.m_Settings, settings, sizeof(settings));

    DeriveValues();

    // The ninth interface version has one level of it at most.
    int32 word22 = record.m_Word22;
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (device && device->GetDeviceType() == 2 && word22 > 1)
        word22 = 1;
    m_Record.m_Word22 = word22;
    m_Record.m_Word23 = record.m_Word23;
    // Only ten floats are taken from the caller; the last two are computed here as squares of the
    // distances, so a distance of 50 is stored with 2500.
    std::memcpy(m_Record.m_Floats, record.m_Floats, 10 * sizeof(float));
    m_Record.m_Floats[10] = record.m_Floats[8] * record.m_Floats[8];
    m_Record.m_Floats[11] = record.m_Floats[9] * record.m_Floats[9];
}

// Each group follows one pattern: remember the old value, derive the new one, raise the flag on a
// difference. A new group must save its old value before the first write.
void CEngineSettings::DeriveValues()
{
    const int32* s = m_Record.m_Settings;

    const SShadowSettings oldShadows = m_Shadows;
    const bool depthShadowMaps = IsSupported(0);
    m_Shadows.m_Enabled = s[4] == 1 || s[4] == 2;
    m_Shadows.m_Unused = false;
    m_Shadows.m_Width = m_Shadows.m_Enabled ? 2048 : 0;
    m_Shadows.m_Height = m_Shadows.m_Width;
    m_Shadows.m_Variant = s[4] == 2 ? 1 : 0;
    // The count is 1 even with shadows off, while a fresh object holds 0, so the first full pass
    // raises the shadow flag whatever the settings are.
    m_Shadows.m_Count = m_Shadows.m_Enabled ? 4 : 1;
    m_Shadows.m_MapKind = depthShadowMaps ? 2 : 1;
    m_Shadows.m_ColourlessTarget = depthShadowMaps && IsSupported(1);
    m_Shadows.m_One = 1;
    SetFlagWhen(!(m_Shadows == oldShadows), ENGINESETTINGS_SHADOWS);

    SetFlagWhen(m_C7 != s[7], ENGINESETTINGS_C7);
    m_C7 = s[7];

    const int32 oldPairA[2] = {m_PairA[0], m_PairA[1]};
    // A value outside 0 to 2 keeps the previous word instead of falling back to a default.
    if (s[6] >= 0 && s[6] <= 2)
        m_PairA[0] = s[6];
    if (s[21] == 1)
        m_PairA[1] = 2;
    else if (s[21] == 0)
        m_PairA[1] = 0;
    SetFlagWhen(oldPairA[0] != m_PairA[0] || oldPairA[1] != m_PairA[1], ENGINESETTINGS_PAIR_A);

    const SSettingsBlockB oldB = m_BlockB;
    const SSettingsBlockC oldC = m_BlockC;
    m_BlockC.m_Width = 512;
    m_BlockC.m_Height = 512;
    m_BlockC.m_Zero = 0;
    const uint8 detail = s[2] != 0 ? 1 : 0;
    const uint8 parallax = s[3] != 0 ? 1 : 0;
    switch (s[1]) {
    case 0:
        m_BlockB.m_B0 = 0;
        break;
    case 1:
    case 2:
        // With s[1], s[2] and s[3] at 2, 1 and 1 the first four bytes become 1, 1, 1, 1 and m_W
        // becomes 1. With s[1] at 1 the fourth byte is 0.
        m_BlockB = SSettingsBlockB {1, detail, parallax, static_cast<uint8>(s[1] == 2 ? parallax : 0), m_BlockB.m_D, 1};
        m_BlockC.m_E = 0;
        break;
    case 3:
    case 4:
        m_BlockB = SSettingsBlockB {1, detail, 1, static_cast<uint8>(s[1] == 4 ? 1 : 0), m_BlockB.m_D, 0};
        m_BlockC.m_E = 1;
        break;
    default:
        break;
    }
    // Has to follow the switch, since it depends on m_W: s[1] at 3 with s[20] at 1 gives 1, while
    // s[1] at 2 gives 0.
    m_BlockB.m_D = (m_BlockB.m_W == 0 && s[20] != 0) ? 1 : 0;
    SetFlagWhen(!(m_BlockB == oldB), ENGINESETTINGS_BLOCK_B);
    SetFlagWhen(!(m_BlockC == oldC), ENGINESETTINGS_BLOCK_C);

    // The top entry is the shared constant, which ties the largest setting to the size of the
    // shaders' light arrays.
    static const int32 kC8[3] = {0, 3, kMaxPointLightsPerObject};
    static const int32 kC9[3] = {8, 9, 10};
    const int32 oldC8 = m_C8;
    const int32 oldC9 = m_C9;
    if (s[8] >= 0 && s[8] <= 2)
        m_C8 = kC8[s[8]];
    if (s[9] >= 0 && s[9] <= 2)
        m_C9 = kC9[s[9]];
    SetFlagWhen(oldC8 != m_C8, ENGINESETTINGS_C8);
    SetFlagWhen(oldC9 != m_C9, ENGINESETTINGS_C9);

    const uint8 oldC10[2] = {m_C10[0], m_C10[1]};
    if (s[10] == 1) {
        m_C10[0] = 1;
        m_C10[1] = 1;
    } else if (s[10] == 2) {
        m_C10[0] = 1;
        m_C10[1] = 0;
    } else {
        m_C10[0] = 0;
    }
    SetFlagWhen(oldC10[0] != m_C10[0] || oldC10[1] != m_C10[1], ENGINESETTINGS_SCATTERING);

    const int32 oldC11 = m_C11;
    m_C11 = (s[11] == 1 || s[11] == 2) ? s[11] : 0;
    SetFlagWhen(oldC11 != m_C11, ENGINESETTINGS_HDR);

    static const int32 kC17[3][2] = {{4, 10000}, {5, 40000}, {7, 160000}};
    const int32 oldC17[2] = {m_C17[0], m_C17[1]};
    // Both words come from the same row, so they change together: setting 1 gives 5 and 40000.
    if (s[17] >= 0 && s[17] <= 2) {
        m_C17[0] = kC17[s[17]][0];
        m_C17[1] = kC17[s[17]][1];
    }
    SetFlagWhen(oldC17[0] != m_C17[0] || oldC17[1] != m_C17[1], ENGINESETTINGS_C17);
}
