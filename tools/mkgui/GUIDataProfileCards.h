#pragma once
// The main menu's profile cards (character, activations, medals, titles),
// the endless game's presets and quick-start cards and the web card: each
// card's windows nested in its tab panes and slots, so that a tab shows its
// own controls and a slot its picture, name and button.

#include "GUIDataWizardCard.h"

#include <map>
#include <set>
#include <string>

// The keys of the cards' tab buttons (one radio group per strip; a tab of a
// card with panes shows its pane, then the page is rebuilt); empty for any
// other name.
std::string ProfileCardTabKeys(const std::string& name);

// The contents of the seven cards by card name; profileList is the
// character card's profile list with its buttons, placed in its management
// tab. Every name written is added to laidOut.
std::map<std::string, std::string> ProfileCardsWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut,
                                                       const std::string& profileList);

// The wizard card's difficulty glass panes over its bar at the extent.
std::string WizardDifficultyGlassPanes(const BoundWindowWriter& bound, std::set<std::string>& laidOut, int32 left,
                                       int32 top, int32 width, int32 height);
