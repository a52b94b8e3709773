#pragma once
// Expands the game's tags of GUI strings (icons by GUID, player names,
// numbers): the game's text-tag interface.
//
// TODO: least form (issue "Game tags in GUI texts"): of the game's tags only
// the laptop status's two ("LAPTOPBATTERY", "LAPTOPWLAN") are expanded; the
// others are not registered yet.

#include "app/IntelGamingSingleton.h"
#include "gui/text/TextEngineInterface.h"
#include "gui/text/TextProcessor.h"

#include <string>

class CTextTagProcessor : public CTextEngineInterface
{
public:
    bool ExpandTag(CTextProcessor& processor) override
    {
        const std::u16string& tag = processor.GetToken();
        if (tag == u"[LAPTOPBATTERY]") {
            processor.InsertText(CIntelGamingSingleton::Instance().GetBatteryText());
            return true;
        }
        if (tag == u"[LAPTOPWLAN]") {
            processor.InsertText(CIntelGamingSingleton::Instance().GetWirelessText());
            return true;
        }
        return false;
    }
};
