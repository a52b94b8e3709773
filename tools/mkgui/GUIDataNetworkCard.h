#pragma once
// The main menu's network-game card and the start card's button that opens it.

#include "platform/PlatformTypes.h"

#include <string>

// The card's label inside the main menu's card layout.
std::string NetworkGameCard(int32 width, int32 height);
// The start card's button.
std::string NetworkGameStartButton();
