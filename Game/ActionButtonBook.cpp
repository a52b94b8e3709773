/*
 * Turns the GUI core's update message into the enabled state of the two game speed buttons. The
 * base class is registered as a listener for its whole lifetime and passes the first parameter of
 * event 1 to the virtual handler. The derived class reads the speed from the main control anew on
 * each call, so it holds no state that could go stale.
 */
#include "Game/ActionButtonBook.h"

#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"

ActionButtonBookFrameBase::ActionButtonBookFrameBase() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

ActionButtonBookFrameBase::~ActionButtonBookFrameBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 ActionButtonBookFrameBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&)
{
    if (DispatchHandlerNumber(message, 1) != 1)
        return -1;
    return OnUpdateActionButtonBook(ParameterToInt(message.GetParameter(0)));
}

int32 CActionButtonBookListener::OnUpdateActionButtonBook(int32 /*argument*/)
{
    IMainControlLink* main = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (!main)
        return 1;
    const int64 speed = main->GetGameSpeed();
    // Both tests include 4096, so normal speed enables both buttons; 8192 leaves only decrease
    // enabled, 2048 only increase.
    if (CGUIWndButton* decrease = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(m_GamespeedDecreaseButton))
        decrease->SetEnabled(speed >= kNormalSpeed);
    if (CGUIWndButton* increase = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(m_GamespeedIncreaseButton))
        increase->SetEnabled(speed <= kNormalSpeed);
    return 1;
}
