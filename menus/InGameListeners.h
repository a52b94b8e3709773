#pragma once
// The program installs the creators of the game engine's in-game objects
// that live in the menus (the game library does not link them): the tool
// bar and the in-game listener set's entries. The main control calls it at
// its construction; tests that need the objects call it too.
void InstallInGameCreators();

class CActionButtonBookListener;
class CBuildmenuListener;
class CCSPWarehouseListener;
class CEventHook;
class CFullscreenDialogsMenuListener;
class CGameEngine;
class CGUIListener;
class CManufactoryListener;
class CMilitaryBuildingListener;
class CNeutralBaseListener;
class CNeutralBuildingListener;
class CNewsMenuListener;
class CObjectMenuListener;
class CQuestLogListener;
class CSaveMessageListener;
class CWarehousemenuListener;

// Typed access to the entries of the game engine's listener set; null when
// there is no engine, no set or no entry.
CWarehousemenuListener* GetWarehouseMenuListener(const CGameEngine* engine);
CBuildmenuListener* GetBuildmenuListener(const CGameEngine* engine);
CActionButtonBookListener* GetActionButtonBookListener(const CGameEngine* engine);
CNewsMenuListener* GetNewsMenuListener(const CGameEngine* engine);
CQuestLogListener* GetQuestLogListener(const CGameEngine* engine);
CObjectMenuListener* GetObjectMenuListener(const CGameEngine* engine);
CManufactoryListener* GetManufactoryListener(const CGameEngine* engine);
CMilitaryBuildingListener* GetMilitaryBuildingListener(const CGameEngine* engine);
CCSPWarehouseListener* GetCSPWarehouseListener(const CGameEngine* engine);
CNeutralBaseListener* GetNeutralBaseListener(const CGameEngine* engine);
CNeutralBuildingListener* GetNeutralBuildingListener(const CGameEngine* engine);
CSaveMessageListener* GetSaveMessageListener(const CGameEngine* engine);
CFullscreenDialogsMenuListener* GetFullscreenDialogsMenuListener(const CGameEngine* engine);
// The set's event hook, the GUI core's while the set holds it.
CEventHook* GetEventHook(const CGameEngine* engine);
// The ship menu and the active trade panel are reached through their routers
// until their classes exist.
CGUIListener* GetShipMenuListener(const CGameEngine* engine);
CGUIListener* GetActiveTradeListener(const CGameEngine* engine);
