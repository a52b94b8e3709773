#include "gui/managers/LocalisationSettings.h"

#include <string>

namespace
{
CZQString& LocalisedTextureFolder()
{
    static CZQString s_Folder;
    return s_Folder;
}
} // namespace

void CLocalisationSettings::SetLanguageFolder(const CZQString& folder)
{
    m_LanguageFolder = folder;
    std::string text = folder.GetString();
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    while (!text.empty() && (text.back() == '/' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    LocalisedTextureFolder() = CZQString(text.c_str());
}

const CZQString& GetLocalisedTextureFolder()
{
    return LocalisedTextureFolder();
}
