#pragma once
// A picture list: a named list of pictures the GUI draws by number, shared
// by the GFX manager under its name.
//
// TODO: least form (issue "GUI renderer on the render engine, the desktop,
// graphics…"): the list file is not read yet, so Load answers false and the
// GFX manager hands out no picture list meanwhile.

#include "gui/definitions/GFXContainer.h"

class CPictureListContainer : public CGFXContainer
{
public:
    explicit CPictureListContainer(const char* name) : CGFXContainer(kKindPictureList)
    {
        m_Name = name != nullptr ? name : "";
    }
    // Reads the list of the container's name; false when it fails.
    bool Load() { return false; }
};
