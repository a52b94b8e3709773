/*
 * Holds one X-macro that lists the menu's GUI elements a single time, so that each consumer can
 * turn the same rows into its own code. A consumer passes two macros: N receives a single element
 * as member name, widget type and dialog element name, and F receives a numbered family, which has
 * two more numbers. ObjectmenuNeutralBaseBase passes QUOR_OM_NAMED and QUOR_OM_FAMILY inside its
 * class body, so the rows expand there. Nothing is expanded here, which means that the widget
 * types must be declared where the macro is used, not in this header.
 */
#pragma once
// The name table of the neutral base menu (menu 0x1a).

#include "menus/frame/MenuBase.h"

// The rows form one logical line. Each row but the last must end in a backslash, and a line
// comment between rows would swallow the rows after it, because lines are joined before comments
// are removed. Member names must be unique over both kinds of row, while element names may
// overlap: NEUTRALBASE_ITEM_PANEL is the single m_NeutralbaseItemPanel and also the base name of
// the family m_ItemPanel. The type column decides the widget, not the wording of the name: the
// ICONLABEL and WARE_ARROW families are buttons. Slider values are numbered from 0, the other
// families from 1.
#define QUOR_NEUTRAL_BASE_ELEMENTS(N, F) \
    N(m_LockIconLabelItems, CGUIWndLabel, "LOCK_ICON_LABEL_ITEMS") \
    N(m_LockIconLabelWares, CGUIWndLabel, "LOCK_ICON_LABEL_WARES") \
    N(m_NeutralbaseDefaultCard, CGUIWndLabel, "NEUTRALBASE_DEFAULT_CARD") \
    N(m_NeutralbaseHighlightBox, CGUIWndLabel, "NEUTRALBASE_HIGHLIGHT_BOX") \
    N(m_NeutralbaseItemPanel, CGUIWndLabel, "NEUTRALBASE_ITEM_PANEL") \
    N(m_NeutralbaseItemsetButton, CGUIWndButton, "NEUTRALBASE_ITEMSET_BUTTON") \
    N(m_NeutralbaseItemsetUnlockedLabel, CGUIWndLabel, "NEUTRALBASE_ITEMSET_UNLOCKED_LABEL") \
    N(m_NeutralbaseItemshuffleButton, CGUIWndButton, "NEUTRALBASE_ITEMSHUFFLE_BUTTON") \
    N(m_NeutralbaseItemshuffleCooldown, CGUIWndCircularlyProgressBar, "NEUTRALBASE_ITEMSHUFFLE_COOLDOWN") \
    N(m_NeutralbaseLockBackgroundBig, CGUIWndLabel, "NEUTRALBASE_LOCK_BACKGROUND_BIG") \
    N(m_NeutralbaseLockBackgroundCards, CGUIWndCardLayout, "NEUTRALBASE_LOCK_BACKGROUND_CARDS") \
    N(m_NeutralbaseLockBackgroundSmall, CGUIWndLabel, "NEUTRALBASE_LOCK_BACKGROUND_SMALL") \
    N(m_NeutralbaseMainCards, CGUIWndCardLayout, "NEUTRALBASE_MAIN_CARDS") \
    N(m_NeutralbaseMainPanel, CGUIWndLabel, "NEUTRALBASE_MAIN_PANEL") \
    N(m_NeutralbaseObjectButton, CGUIWndButton, "NEUTRALBASE_OBJECT_BUTTON") \
    N(m_NeutralbaseObjectButtonCards, CGUIWndCardLayout, "NEUTRALBASE_OBJECT_BUTTON_CARDS") \
    N(m_NeutralbaseObjectmenuSingleButton, CGUIWndButton, "NEUTRALBASE_OBJECTMENU_SINGLE_BUTTON") \
    N(m_NeutralbasePopupCard, CGUIWndLabel, "NEUTRALBASE_POPUP_CARD") \
    N(m_NeutralbaseQuantityInf, CGUIWndButton, "NEUTRALBASE_QUANTITY_INF") \
    N(m_NeutralbaseQuantityOne, CGUIWndButton, "NEUTRALBASE_QUANTITY_ONE") \
    N(m_NeutralbaseQuantityTen, CGUIWndButton, "NEUTRALBASE_QUANTITY_TEN") \
    N(m_NeutralbaseSeparator, CGUIWndLabel, "NEUTRALBASE_SEPARATOR") \
    N(m_NeutralbaseShipTrade, CGUIWndButton, "NEUTRALBASE_SHIP_TRADE") \
    N(m_NeutralbaseSingleButtonCard, CGUIWndLabel, "NEUTRALBASE_SINGLE_BUTTON_CARD") \
    N(m_NeutralbaseSlider, CGUIWndLabel, "NEUTRALBASE_SLIDER") \
    N(m_NeutralbaseSliderCityStatusIcon, CGUIWndLabel, "NEUTRALBASE_SLIDER_CITY_STATUS_ICON") \
    N(m_NeutralbaseSliderHonourLevel, CGUIWndProgressBar, "NEUTRALBASE_SLIDER_HONOUR_LEVEL") \
    N(m_NeutralbaseSliderLeftIcon, CGUIWndLabel, "NEUTRALBASE_SLIDER_LEFT_ICON") \
    N(m_NeutralbaseSliderPanel, CGUIWndLabel, "NEUTRALBASE_SLIDER_PANEL") \
    N(m_NeutralbaseSliderPlayerIcon, CGUIWndLabel, "NEUTRALBASE_SLIDER_PLAYER_ICON") \
    N(m_NeutralbaseSliderPlayername, CGUIWndLabel, "NEUTRALBASE_SLIDER_PLAYERNAME") \
    N(m_NeutralbaseSliderPortrait, CGUIWndRenderTarget, "NEUTRALBASE_SLIDER_PORTRAIT") \
    N(m_NeutralbaseSliderPortraitBackground, CGUIWndLabel, "NEUTRALBASE_SLIDER_PORTRAIT_BACKGROUND") \
    N(m_NeutralbaseSliderPortraitPicture, CGUIWndLabel, "NEUTRALBASE_SLIDER_PORTRAIT_PICTURE") \
    N(m_NeutralbaseSliderReputationIcon, CGUIWndLabel, "NEUTRALBASE_SLIDER_REPUTATION_ICON") \
    N(m_NeutralbaseSliderRightIcon, CGUIWndLabel, "NEUTRALBASE_SLIDER_RIGHT_ICON") \
    N(m_NeutralbaseSliderThumbPanel, CGUIWndLabel, "NEUTRALBASE_SLIDER_THUMB_PANEL") \
    N(m_NeutralbaseSliderThumbText, CGUIWndLabel, "NEUTRALBASE_SLIDER_THUMB_TEXT") \
    N(m_NeutralbaseStatusPanel, CGUIWndLabel, "NEUTRALBASE_STATUS_PANEL") \
    N(m_NeutralbaseTradeQuantityButtons, CGUIWndBoxLayout, "NEUTRALBASE_TRADE_QUANTITY_BUTTONS") \
    N(m_NeutralbaseWaresAndItemsPanel, CGUIWndLabel, "NEUTRALBASE_WARES_AND_ITEMS_PANEL") \
    N(m_NeutralbaseWaresetBtn, CGUIWndButton, "NEUTRALBASE_WARESET_BTN") \
    N(m_ObjectmenuNeutralBase, CGUIWndFrame, "OBJECTMENU_NEUTRAL_BASE") \
    F(m_Civtab, CGUIWndButton, "NEUTRALBASE_CIVTAB", 1, 6) \
    F(m_ItemIconbutton, CGUIWndButton, "NEUTRALBASE_ITEM_ICONBUTTON", 1, 3) \
    F(m_ItemIconlabel, CGUIWndButton, "NEUTRALBASE_ITEM_ICONLABEL", 1, 3) \
    F(m_ItemPopupbutton, CGUIWndButton, "NEUTRALBASE_ITEM_POPUPBUTTON", 1, 3) \
    F(m_ItemLock, CGUIWndLabel, "NEUTRALBASE_ITEM_LOCK", 1, 3) \
    F(m_ItemPanel, CGUIWndLabel, "NEUTRALBASE_ITEM_PANEL", 1, 3) \
    F(m_ItemPrice, CGUIWndLabel, "NEUTRALBASE_ITEM_PRICE", 1, 3) \
    F(m_ItemtypeIcon, CGUIWndLabel, "NEUTRALBASE_ITEMTYPE_ICON", 1, 3) \
    F(m_SliderValueIndex, CGUIWndLabel, "NEUTRALBASE_SLIDER_VALUE_INDEX", 0, 4) \
    F(m_WareArrow, CGUIWndButton, "NEUTRALBASE_WARE_ARROW", 1, 3) \
    F(m_WareIconbutton, CGUIWndButton, "NEUTRALBASE_WARE_ICONBUTTON", 1, 3) \
    F(m_WareIconlabel, CGUIWndButton, "NEUTRALBASE_WARE_ICONLABEL", 1, 3) \
    F(m_WarePopupbutton, CGUIWndButton, "NEUTRALBASE_WARE_POPUPBUTTON", 1, 3) \
    F(m_WareAmount, CGUIWndLabel, "NEUTRALBASE_WARE_AMOUNT", 1, 3) \
    F(m_WareLock, CGUIWndLabel, "NEUTRALBASE_WARE_LOCK", 1, 3) \
    F(m_WarePanel, CGUIWndLabel, "NEUTRALBASE_WARE_PANEL", 1, 3) \
    F(m_WarePrice, CGUIWndLabel, "NEUTRALBASE_WARE_PRICE", 1, 3)
