/*
 * Declares small data holders that Serialize fills and const getters expose. Groups with values
 * inherit CopyFromDefaults through TQuestDataGroup, while the two without values derive from
 * CQuestData directly and define it themselves. A new group with values should follow the first
 * pattern, with its own GROUP_ID and an initialiser for each member.
 */
#pragma once
// The small groups that complete the task types: the definition's GUID
// (Standard), singular and plural texts, the time limit, honour tasks, an
// item to use, a puzzle picture, and two groups whose presence alone marks
// a task type. Without a defaults group every member is zero.

#include "data/QuestDataContainer.h"

// Singular and plural are held as int32 numbers that stand for texts, not as the texts themselves.
// Choosing between them by count is left to the caller.
class CQuestDataNumber : public TQuestDataGroup<CQuestDataNumber> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_NUMBER;
    explicit CQuestDataNumber(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetSingular() const { return m_Singular; }
    int32 GetPlural() const { return m_Plural; }

private:
    int32 m_Singular = 0;
    int32 m_Plural = 0;
};

// Carries the GUID as data of the definition; GROUP_ID is something else, namely the constant
// number of this kind of group, equal for all its objects.
class CQuestDataStandard : public TQuestDataGroup<CQuestDataStandard> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_STANDARD;
    explicit CQuestDataStandard(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetGUID() const { return m_GUID; }

private:
    int32 m_GUID = 0;
};

// A value of 0 is also what an object holds when no limit was given, so the two cases cannot be
// told apart through the getter.
class CQuestDataTime : public TQuestDataGroup<CQuestDataTime> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_TIME;
    explicit CQuestDataTime(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetMaxTime() const { return m_MaxTime; }

private:
    int32 m_MaxTime = 0;
};

// The counterpart of CQuestDataPayHonourPoints: here the points are to be gained, there they are
// to be paid. The two use different groups and different keys, so one definition value never fills
// both.
class CQuestDataGetHonourPoints : public TQuestDataGroup<CQuestDataGetHonourPoints> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETHONOURPOINTS;
    explicit CQuestDataGetHonourPoints(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetHonourPoints() const { return m_HonourPoints; }

private:
    int32 m_HonourPoints = 0;
};

// Has no getters because there is nothing to ask beyond whether the group exists. If it ever gains
// a member, both CopyFromDefaults and Serialize need code for it, since neither does any work now.
class CQuestDataGetPrestigeItemsQuest : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETPRESTIGEITEMSQUEST;
    explicit CQuestDataGetPrestigeItemsQuest(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;
};

class CQuestDataPayHonourPoints : public TQuestDataGroup<CQuestDataPayHonourPoints> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_PAYHONOURPOINTS;
    explicit CQuestDataPayHonourPoints(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetHonourPointsToPay() const { return m_HonourPointsToPay; }

private:
    int32 m_HonourPointsToPay = 0;
};

// The unit and its count describe what to find; the message is again a number and not a text.
class CQuestDataPuzzlePicture : public TQuestDataGroup<CQuestDataPuzzlePicture> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_PUZZLEPICTURE;
    explicit CQuestDataPuzzlePicture(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetPuzzlePictureUnit() const { return m_PuzzlePictureUnit; }
    int32 GetPuzzlePictureUnitCount() const { return m_PuzzlePictureUnitCount; }
    int32 GetUnitFoundMessage() const { return m_UnitFoundMessage; }

private:
    int32 m_PuzzlePictureUnit = 0;
    int32 m_PuzzlePictureUnitCount = 0;
    int32 m_UnitFoundMessage = 0;
};

class CQuestDataTreasureHunt : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_TREASUREHUNT;
    explicit CQuestDataTreasureHunt(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    // Overrides the base function with an empty body, in place of the version that TQuestDataGroup
    // would provide.
    void CopyFromDefaults() override;
};

// Names a single item by number; there is no count, so a task needing several uses cannot be
// expressed in this group.
class CQuestDataUseItemQuest : public TQuestDataGroup<CQuestDataUseItemQuest> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_USEITEMQUEST;
    explicit CQuestDataUseItemQuest(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetItemToUse() const { return m_ItemToUse; }

private:
    int32 m_ItemToUse = 0;
};
