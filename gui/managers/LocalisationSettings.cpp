/*
 * Stores the language folder and passes it to the icon container, whose adjusted form becomes the
 * shared texture folder.
 */
#include "gui/managers/LocalisationSettings.h"

#include "gui/definitions/IconSheet.h"

namespace
{
// Stays empty until SetLanguageFolder is first called, whatever the constructor's default.
CZQString& LocalisedTextureFolder()
{
    static CZQString s_Folder;
    return s_Folder;
}
} // namespace

void CLocalisationSettings::SetLanguageFolder(const CZQString& folder)
{
    m_LanguageFolder = folder;
    C3DIconContainer::SetLocalisationFolder(folder.GetString());
    LocalisedTextureFolder() = CZQString(C3DIconContainer::GetLocalisationFolder().c_str());
}

const CZQString& GetLocalisedTextureFolder()
{
    return LocalisedTextureFolder();
}
