#pragma once
// The endless-game wizard's card and the computer-player selection card of
// the main menu: windows nested in their page cards and entry frames, so
// that showing a page or an entry shows its controls with it.

#include "platform/PlatformTypes.h"

#include <functional>
#include <set>
#include <string>

// Writes the bound window of that name at the extent with the children
// inside it.
using BoundWindowWriter = std::function<std::string(const std::string& name, int32 left, int32 top, int32 width,
                                                    int32 height, const std::string& inside)>;

// A writer that also remembers each name it writes as laid out.
struct SWriter
{
    const BoundWindowWriter& m_Bound;
    std::set<std::string>& m_LaidOut;
    std::string operator()(const std::string& name, int32 left, int32 top, int32 width, int32 height,
                           const std::string& inside = std::string()) const
    {
        m_LaidOut.insert(name);
        return m_Bound(name, left, top, width, height, inside);
    }
};

// The wizard card's contents: the title, the card layout of the five pages
// (each with its settings' labels and buttons; the diplomacy page with the
// three computer-player slots, the world page with the seed field), the
// difficulty bar with its labels and the back and forward buttons. Every
// name written is added to laidOut.
std::string WizardCardWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut);

// The selection card's contents: three rows (easy, medium, hard) of four
// entry frames, each holding its portrait, name and button.
std::string ComputerPlayerSelectionWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut);
