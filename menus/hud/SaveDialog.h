#pragma once
// The save dialog: shown while the game is saved, with the card of a save
// the player asked for or of an automatic one, and a bar that follows the
// save's progress. It handles no events.

#include "gui/core/GUIListener.h"
#include "platform/PlatformTypes.h"

class CSaveMessageListener : public CGUIListener
{
public:
    static constexpr const char* kStandardCard = "SAVE_MESSAGE_STANDARD";
    static constexpr const char* kAutoCard = "SAVE_MESSAGE_AUTO";

    // Registers with the GUI core when one exists.
    CSaveMessageListener();
    ~CSaveMessageListener() override;

    // "SAVE_DIALOG" shown on the card, its bar at 0.
    void ShowSaveMessage(const char* card);
    // The bar takes a value above its own; it never moves back.
    void SetSaveProgress(int32 value);
    void HideSaveMessage();
};
