#pragma once
// The object-menu listener: one listener with six binding bases, so the GUI
// core holds six registrations of the one object and hands each menu's
// events to its base. It serves the house menu with its sub-demand wheel,
// the noria's names, the foreign building menu, the object-button strip, the
// tournament arena and the effect bar. One listener per level, entry 12 of
// the in-game listener set.

#include "engine/base/ZQString.h"
#include "menus/objectmenus/ObjectMenuBases.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <map>
#include <vector>

class CBaseObject;
class CGameEngine;
class CGUIWndButton;
class CHandle;
class CIsland;
class CPropertyBuilding;
class CPropertyResidenceBuilding;
class CWarehouse;
class CWorldManager;

class CObjectMenuListener : public ObjectmenuHouseBase,
                            public ObjectmenuNoriaBase,
                            public ObjectmenuForeignGeneralBase,
                            public ObjectmenuButtonsBase,
                            public ObjectmenuTournamentArenaBase,
                            public EffectBarBase
{
public:
    static constexpr int32 kCategoryCount = 12;
    static constexpr int32 kSegmentCount = 8;
    static constexpr int32 kEffectLabelCount = 6;

    explicit CObjectMenuListener(CGameEngine* engine);
    ~CObjectMenuListener() override;

#define QUOR_OML_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_HOUSE_MENU_EVENTS(QUOR_OML_OVERRIDE)
    QUOR_FOREIGN_GENERAL_EVENTS(QUOR_OML_OVERRIDE)
    QUOR_OBJECT_BUTTONS_EVENTS(QUOR_OML_OVERRIDE)
    QUOR_TOURNAMENT_ARENA_EVENTS(QUOR_OML_OVERRIDE)
    QUOR_EFFECT_BAR_EVENTS(QUOR_OML_OVERRIDE)
#undef QUOR_OML_OVERRIDE

    // --- House menu ---------------------------------------------------------------
    // Whether a red demand of the category shows yellow at the level.
    static bool IsDemandShownNotCritical(int32 category, int32 level);
    // The base text of a demand button's state tool-tips.
    static int32 DemandToolTipBase(bool critical, int32 state, int32 level);
    void CloseSubDemandWheel();
    void UpdateDemandPanels(const CWarehouse& warehouse, const CPropertyResidenceBuilding& residence, int32 level);
    void UpdateDemandButton(int32 category, int32 level, int32 value, int32 state);
    void ShowDemandPanel(int32 category, bool available);
    void PlaceSelectedDemandIndicator(CGUIWndButton* button);
    // The category whose "CategoryIconGUID" is the icon; 0 when none.
    static int32 CategoryOfIcon(int32 icon);

    // --- Sub-demand wheel ---------------------------------------------------------
    void UpdateWareWheel(const CWarehouse& warehouse, int32 level);
    void UpdatePublicWheel(CPropertyBuilding* building, const CWarehouse& warehouse, int32 level);
    int32 IdlePublicBuildingText(CPropertyBuilding* building, CWorldManager* world, int32 guid) const;
    void LayoutSubDemandSegment(int32 segment, int32 start, int32 end, int32 total);
    void ColourSubDemandSegment(int32 segment, bool isBuilding, int32 id);
    int32 FindSubDemandUnderMouse();
    bool IsMouseOnCategoryIndicator();
    // The arc of a segment in whole degrees clockwise from straight up.
    static void SegmentAngles(int32 start, int32 end, int32 total, int32& a0, int32& a1);
    // A direction angle of the fixed vector (whole degrees) as the wheel measures it.
    static int32 WheelAngleOfDirection(int32 angle);
    // The first of the end angles above the wheel angle; -1 when none.
    static int32 SegmentOfAngle(const std::vector<int32>& endAngles, int32 angle);
    static uint32 LightenColour(uint32 colour);
    // The icon layout's rectangle in a segment label of width x height.
    static RECT IconLayoutRect(int32 a0, int32 a1, int32 width, int32 height, int32 layoutWidth, int32 layoutHeight);

    // --- Effect bar ---------------------------------------------------------------
    struct SEffect
    {
        bool m_Good = false;
        int32 m_Icon = 0;
        // 0 for the fixed effects, -1 - j for entry j of the object's upgrades.
        int32 m_WindowValue = 0;
    };
    // The object's effects in the order they take labels.
    static std::vector<SEffect> CollectEffects(const CHandle& object);
    // Each label's value: which effect it shows (the widgets carry no value of their own).
    std::array<int32, kEffectLabelCount> m_EffectLabelValues{};

    // --- Tournament arena ---------------------------------------------------------
    struct STournamentTimers
    {
        int32 m_MaxCooldownPercent = 0;
        int32 m_LatestStart = -1;
        bool m_Running = false;
    };
    static STournamentTimers ComputeTournamentTimers(int32 now, const std::array<int32, 3>& starts, int32 cooldown,
                                                     int32 duration);
    struct SCostLine
    {
        int32 m_Icon = -1;
        int32 m_Amount = 0;
        const char* m_Unit = "";
    };
    static std::vector<SCostLine> TournamentCostLines(int32 money, const std::map<int32, int32>& goods, size_t lines);

    int32 m_SelectedDemandCategory = 0;
    uint8 m_SelectedDemandCritical = 0;
    int32 m_HoveredSubDemand = -1;
    std::array<CZQString, 5> m_ProgressBackgrounds;

private:
    CHandle* SelectedObject() const;
    // The head of the world manager's selection list as a game object.
    CHandle* HeadOfSelection() const;
    int32 LocalPlayer() const;
    void PostCommand(const std::vector<int32>& record) const;
    CGUIWndButton* DemandButton(int32 category) const;
    CGUIWnd* DemandPanel(int32 category) const;
    CGUIWndProgressBar* DemandBar(int32 category) const;
    // The last toggled start button's kind (1 to 3), 0 when none.
    int32 ToggledTournamentKind() const;

    CGameEngine* m_Engine;
};
