#pragma once
// What the main menu asks of the main control that owns it.

class CMainMenuHost
{
public:
    virtual ~CMainMenuHost() = default;
    // The quit question: the main control asks it at its next frame step.
    virtual void RequestQuitQuestion() = 0;
    // Read by the main control when the game has ended.
    virtual void SetReturnToCampaign() = 0;
    virtual void SetReturnToPresets() = 0;
};
