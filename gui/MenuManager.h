#pragma once
// The menu manager: reads the GUI definition files of a folder and keeps the
// compiled definition cache.
//
// TODO: least form for the command line's "/compilegui"; reading the "*.dlg"
// and "*.tpl" definitions and writing "data/config/gui/quor.cdf" come with
// the GUI definitions subsystem.

#include "engine/base/ZQString.h"

class CMenuManager
{
public:
    // Takes the folder that holds the definition files.
    bool Init(const CZQString& definitionFolder);
    // Compiles every definition file of the folder into the definition cache.
    bool CompileDefinitions();
    const CZQString& GetDefinitionFolder() const { return m_DefinitionFolder; }

private:
    CZQString m_DefinitionFolder;
};
