#pragma once
// Expands the game's tags of GUI strings (icons by GUID, player names,
// numbers): the game's text-tag interface.
//
// TODO: least form (issue of the game's text tags): the 351 tag names and
// their expansion are not registered yet, so no tag is expanded.

#include "gui/text/TextEngineInterface.h"

class CTextTagProcessor : public CTextEngineInterface
{
};
