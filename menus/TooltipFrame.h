#pragma once
// The tool-tip dialog's binding (menu 62) and its listener, which answers
// "FIND_POSITION_FOR_TOOLTIP" by placing the tool-tip window beside the
// element whose tool tip is shown, inside the GUI area.

#include "gui/core/GUIListener.h"
#include "platform/Rect.h"

#include <string>

class CMenuManager;

class TooltipFrameBase : public CGUIListener
{
public:
    static constexpr int32 kMenuNumber = 62;
    static constexpr int32 kMenuID = kMenuNumber << 20;
    static constexpr int32 kEventFindPosition = kMenuID + 1;

    TooltipFrameBase() : CGUIListener(kMenuID) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    const std::string m_CardLayout = "TOOLTIP_CARDLAYOUT";
    const std::string m_FixedLabel = "TOOLTIP_FIXED_LABEL";
    const std::string m_FixedLayout = "TOOLTIP_FIXED_LAYOUT";
    const std::string m_Frame = "TOOLTIP_FRAME";
    const std::string m_MainPanel = "TOOLTIP_MAIN_PANEL";
    const std::string m_StandardBody = "TOOLTIP_STANDARD_BODY";
    const std::string m_StandardLabel = "TOOLTIP_STANDARD_LABEL";
    const std::string m_Titled = "TOOLTIP_TITLED";
    const std::string m_TitledBody = "TOOLTIP_TITLED_BODY";
    const std::string m_TitledHeader = "TOOLTIP_TITLED_HEADER";

protected:
    // "FIND_POSITION_FOR_TOOLTIP".
    virtual int32 OnFindPositionForTooltip(const CGUIEventContext& context) = 0;
};

class CToolTipListener : public TooltipFrameBase
{
public:
    explicit CToolTipListener(CMenuManager* menuManager);
    ~CToolTipListener() override;

    // Notification 388 is taken and goes no further.
    int32 OnNotification(const int32* block) override;

    // The top-left corner of a tool tip of the size beside the anchor, in a
    // GUI area of width x height: alignment 0 above, 1 below, 3 right, any
    // other left, each falling back to the left side and then to the
    // anchor's left edge when there is no room.
    static POINT PlaceToolTip(const RECT& anchor, int32 width, int32 height, int32 alignment, int32 areaWidth,
                              int32 areaHeight);

    CMenuManager* GetMenuManager() const { return m_MenuManager; }

protected:
    int32 OnFindPositionForTooltip(const CGUIEventContext& context) override;

private:
    CMenuManager* m_MenuManager;
};
