#pragma once
// The executor of the tool bar's orders: it turns the chosen order and its
// target into object commands (0x5000xxxx) and group commands (0x7000xxxx)
// for the subjects the tool bar collected, plays the waypoint effect at
// clicked positions and shows the floating messages of refused orders.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CBaseObject;
class CGameEngine;
class CHandle;
class CQuorToolBar;
struct COrderRequest;

class CGUIOrder
{
public:
    static constexpr int32 kGroupAttack = 0x7000002E;
    static constexpr int32 kGroupMove = 0x70000020;
    static constexpr int32 kInitialBufferWords = 100;
    static constexpr const char* kClickEffect = "data\\graphics\\ui\\cursoreffect\\waypoint_click.cfg";

    CGUIOrder(CGameEngine* engine, CQuorToolBar* toolBar);
    virtual ~CGUIOrder() = default;

    // The subjects: the first decides the rules of the order.
    void AddSubject(int32 hid) { m_Subjects.push_back(hid); }
    void ClearSubjects() { m_Subjects.clear(); }
    const std::vector<int32>& GetSubjects() const { return m_Subjects; }
    size_t GetBufferWords() const { return m_Buffer.size(); }

    // The whole order against its target; nothing without a live first subject.
    void Execute(const COrderRequest& order);
    // One command for every subject: id, count, the target HID (or the low
    // 32 bits of x and y), the subject count and the HIDs. Nothing for no
    // subjects.
    void PostGroupCommand(int32 id, const int32* targetHID, const CFixedVector3& position);
    // The click effect on the terrain at the position.
    void PlayWaypointEffect(const CFixedVector3& position);
    // 0x5000000F when the subject is a military object on an island, the
    // target lies in its range and no cooldown of it runs.
    void OrderAttack(CHandle* subject, int32 targetHID, int32 subjectHID);
    // The subjects go to where the first of them approaches the target.
    void MoveToObject(CHandle* target);
    // The trade dialogue with the target (the object list gives way to it).
    void OpenTrade(CHandle* target);

    // The floating messages of refused orders.
    static constexpr int32 kTextNoExchange = 145014;
    static constexpr int32 kTextEngaged = 145029;
    static constexpr int32 kTextNoBase = 145034;
    static constexpr int32 kTextOutsideInfluence = 145041;
    static constexpr int32 kTextPlacementRefused = 145002;

private:
    void BuildAtPosition(const COrderRequest& order, CHandle* subject, const CFixedVector3& position);
    void FloatingMessage(int32 textId, const CFixedVector3& position) const;
    void OrderByReadyGroup(const COrderRequest& order, CHandle* subject, CHandle* target);
    void ExecuteOnObject(const COrderRequest& order, CHandle* subject);
    void ExecuteOnPosition(const COrderRequest& order, CHandle* subject, const CFixedVector3& position);
    void Post(std::vector<int32> record);

    CGameEngine* m_Engine = nullptr;
    CQuorToolBar* m_ToolBar = nullptr;
    std::vector<int32> m_Subjects;
    std::vector<int32> m_Buffer;
};
