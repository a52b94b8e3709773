#include "app/MainControl.h"

#include "al/ALImplementation.h"
#include "al/CameraControl.h"
#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/TextDefinitions.h"
#include "gui/GUICore.h"
#include "gui/TextEngine.h"

namespace
{

// Major in bits 24 to 31, minor in 16 to 23, build in 0 to 15.
constexpr uint32 kVersionWord = 0x01030E42;

} // namespace

int32 CMainControl::GetBuildCounter()
{
    return 3650;
}

void CMainControl::GetBuildCounterString(CZQStringW& out)
{
    CZQStringW version;
    version.Format(u"v%d.%02d.%04d", static_cast<int32>(kVersionWord >> 24), static_cast<int32>((kVersionWord >> 16) & 0xFF),
                   static_cast<int32>(kVersionWord & 0xFFFF));
    out.Format(u"%s", version.GetString());
}

void CMainControl::InitTextEngine()
{
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        core = new CGUICore;
    // The families in this order: later ones look up names the earlier
    // ones define. A family that fails to load stays empty; the game then
    // finds no such definitions rather than stopping here.
    CAssetDefinitions::GetInstance()->Load();
    CProfileDefinitions::GetInstance()->Load();
    CFeatureDefinitions::GetInstance()->Load();
    CTextDefinitions::GetInstance()->Load();
    // TODO: make the text tag processor and read "localisation.xml".
    CZQString folder("data/loca/");
    if (g_InitFile != nullptr)
        folder += g_InitFile->m_LanguageTAG;
    core->GetTextEngine()->SetLanguageFolder(folder);
}

void CMainControl::Init()
{
    m_MainFrame = g_MainFrame;
    // TODO: the GUI screen, the "MENU" dispatcher, the tooltip listener, the
    // user interface, the profiles, the session, the start step and the intro.
    m_Initialised = 1;
}

void CMainControl::ShutDown()
{
    // TODO: free the other owned objects once they exist.
    delete m_CameraControl;
    m_CameraControl = nullptr;
    m_TimeKeeperOutput = nullptr;
    ClearSystemMessages();
}

void CMainControl::EndGameForProgramExit()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->SetShuttingDown(true);
    // TODO: ShutDownGame when a game runs, and delete the console.
}

bool CMainControl::FillRenderStartParameters(CALImplementation* layer, CALStartParameters* record)
{
    if (layer == nullptr)
        layer = m_AL;
    if (record == nullptr) {
        if (layer == nullptr)
            return true;
        record = &layer->GetStartParameters();
    }
    if (g_InitFile == nullptr)
        return true;
    const CInitFile& settings = *g_InitFile;
    record->m_Width = settings.m_ScreenXSize;
    record->m_Height = settings.m_ScreenYSize;
    record->m_InverseAspect = 1.0f / settings.GetAspectRatio();
    record->m_ColourDepth = settings.m_ScreenDepth;
    record->m_Windowed = (settings.m_ScreenFormat != 0 || settings.m_EnableFPPPreloading) ? 1 : 0;
    record->m_Gamma = settings.m_Gamma;
    record->m_Reserved = 0;
    record->m_Value100 = 100;
    record->m_ObjectLOD = settings.GetQualityValue(9);
    record->m_TextureFormat = settings.m_UseDDSTextures == 1 ? 1 : 0;
    record->m_TextureMemoryManagement = settings.m_EnableTextureMemoryManagement == 1 ? 1 : 0;
    record->m_ModelMemoryManagement = settings.m_EnableModelMemoryManagement == 1 ? 1 : 0;
    record->m_DeviceNumber = settings.m_RE_Device;
    record->m_VSync = settings.m_RE_VSync == 1 ? 1 : 0;
    record->m_PreloadShaders = settings.m_PreloadCachedShaders;
    record->m_RenderScheduler = settings.m_EnableRenderEngineScheduler;
    // TODO: the 88-byte render quality block, once the render side defines its layout.
    return true;
}
