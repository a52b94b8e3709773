#pragma once
// What the campaign's triggers may forbid of the in-game menu buttons: the
// menu buttons' listener implements it, and trigger action 1452 reaches it
// through the in-game listener set.

class IMenuButtonsState
{
public:
    virtual ~IMenuButtonsState() = default;
    virtual void SetBuildMenuAllowed(bool allowed) = 0;
    virtual void SetTearDownAllowed(bool allowed) = 0;
};
