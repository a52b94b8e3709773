#pragma once
// Two small object menus: the public building menu (the fort upgrade
// button, the action buttons' card, the military panel; entry 32 of the
// in-game listener set) and the resource menu (a deposit's tons left and
// the icon of its product; entry 14). Neither posts a command.

#include "menus/info/PublicResourceMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

class CGameEngine;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndFrame;
class CGUIWndLabel;
class CHandle;
class CPropertyResource;

QUOR_OM_BASE(ObjectmenuPublicBase, MenuNumbers::kObjectmenuPublic, QUOR_OBJECTMENU_PUBLIC_ELEMENTS,
             QUOR_OBJECTMENU_PUBLIC_EVENTS)
QUOR_OM_BASE(ObjectmenuResourceBase, MenuNumbers::kObjectmenuResource, QUOR_OBJECTMENU_RESOURCE_ELEMENTS,
             QUOR_OBJECTMENU_RESOURCE_EVENTS)

class CObjectMenuPublicListener : public ObjectmenuPublicBase
{
public:
    explicit CObjectMenuPublicListener(CGameEngine* engine);
    int32 OnUpdatePublicMenu(const CGUIEventContext& context) override;
    // Whether the fort on its island may become a Kontor: the fort's GUID,
    // no Kontor of its owner there, its place in no other player's area and
    // not blocked by other players.
    bool IsFortUpgradeOffered(CHandle& object) const;

private:
    CGameEngine* m_Engine;
};

class CObjectmenuResourceListener : public ObjectmenuResourceBase
{
public:
    // The product icon of a deposit without a snap record.
    static constexpr int32 kTypeWithoutRecord = 9;

    explicit CObjectmenuResourceListener(CGameEngine* engine);
    int32 OnUpdateResourceMenu(const CGUIEventContext& context) override;
    // The selected object's (group-resolved) Resource property, else its
    // snap partner's; null when neither has one.
    CPropertyResource* GetSelectedResourceProperty() const;
    // "%st" of the grouped number of whole tons (kilograms / 1000).
    static CZQStringW TonsText(int32 kilograms);

private:
    CGameEngine* m_Engine;
};
