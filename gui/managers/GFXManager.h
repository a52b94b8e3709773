#pragma once
// The GFX manager: the GUI's graphics containers shared by name with
// reference counts, the fonts and the icon file map. Owned by the GUI core.
//
// TODO: least form (issue "GUI graphics, text layout and animation
// services"): no container, font or icon map exists yet; the core only owns
// the object.
class CGFXManager
{
public:
    virtual ~CGFXManager() = default;
};
