/*
 * Gives the menus their fixed numbers and turns a number into the base of that menu's event id
 * range. The ranges lie 1048576 ids apart, so two menus cannot collide as long as their numbers
 * differ. kAll repeats the constants as a table to loop over; nothing ties the two together at
 * compile time, so a constant added or removed here has to be changed there as well.
 */
#pragma once
// The menu numbers of the generated menu bases. A menu's listener owns the
// event ids number << 20 + 1 upwards; listeners without a number pass 0.

#include "platform/PlatformTypes.h"

namespace MenuNumbers
{
// The numbers have gaps, such as 2, 6 and 16, so a number is not an index into kAll:
// kSafetyCheckDialog is 3 but stands at index 1.
constexpr int32 kMainlistener = 1;
constexpr int32 kSafetyCheckDialog = 3;
constexpr int32 kObjectmenuWarehouse = 4;
constexpr int32 kObjectListMenu = 5;
constexpr int32 kMainMenu = 7;
constexpr int32 kThirdparty = 8;
constexpr int32 kActionBar = 9;
constexpr int32 kObjectmenuPublic = 10;
constexpr int32 kStrategymap = 11;
constexpr int32 kObjectmenuHouse = 12;
constexpr int32 kObjectmenuHousePortrait = 13;
constexpr int32 kMenubuttons = 14;
constexpr int32 kMainMenuDownloadProfilesDlg = 15;
constexpr int32 kObjectmenuShip = 17;
constexpr int32 kObjectmenuManufactory = 18;
constexpr int32 kInfobarIslandInfo = 19;
constexpr int32 kObjectmenuMilitaryBuilding = 20;
constexpr int32 kObjectmenuForeignGeneral = 21;
constexpr int32 kDiplomacymenu = 23;
constexpr int32 kFullscreenDialogsMenu = 24;
constexpr int32 kInfobar = 25;
constexpr int32 kObjectmenuNeutralBase = 26;
constexpr int32 kMinimap = 27;
constexpr int32 kBuildmenu = 28;
constexpr int32 kObjectmenuNeutralBuilding = 29;
constexpr int32 kObjectmenuButtons = 30;
constexpr int32 kActiveTrade = 31;
constexpr int32 kObjectmenuCspWarehouse = 32;
constexpr int32 kPopupApplyGraphicsSettings = 33;
constexpr int32 kObjectmenuMarineBuilding = 35;
constexpr int32 kQuestmenu = 36;
constexpr int32 kObjectmenuMarketplace = 37;
constexpr int32 kObjectmenuMultiselection = 39;
constexpr int32 kPopupTransferAmount = 40;
constexpr int32 kPopupWaresView = 41;
constexpr int32 kNewsmenu = 42;
constexpr int32 kCultureMenu = 43;
constexpr int32 kMainMenuProfileOnlineAccountDlg = 45;
constexpr int32 kObjectmenuResource = 46;
constexpr int32 kRightClickFrame = 47;
constexpr int32 kUploadDialog = 48;
constexpr int32 kEffectBar = 49;
constexpr int32 kExitGameMenu = 50;
constexpr int32 kActionButtonBookFrame = 53;
constexpr int32 kObjectmenuTournamentArena = 55;
constexpr int32 kMainMenuChangePasswordDlg = 56;
constexpr int32 kGlobalInfoDetailView = 58;
constexpr int32 kPopupPassiveTradeModifier = 59;
constexpr int32 kLoadingScreen = 60;
constexpr int32 kSystemmessages = 61;
constexpr int32 kTooltipFrame = 62;
constexpr int32 kMainMenuProfileChangeName = 68;

// Every number above, ascending.
constexpr int32 kAll[] = {1,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                          23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 39, 40, 41, 42,
                          43, 45, 46, 47, 48, 49, 50, 53, 55, 56, 58, 59, 60, 61, 62, 68};

// The low 20 bits stay free for the menu's events: number 3 gives 3145728, its first event is
// 3145729, and 4194303 is the last id before number 4 begins. Numbers up to 2047 keep the result
// positive in an int32; the highest one here, 68, gives 71303168.
constexpr int32 MenuID(int32 number) { return number << 20; }
} // namespace MenuNumbers
