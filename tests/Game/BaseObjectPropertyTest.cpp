/*
 * Checks how an object looks up its properties by slot number, using a test object whose slots are
 * filled by hand with properties local to each test.
 */
#include "Components2/GOP/BaseObject.h"
#include "Game/GameProperties.h"

#include <gtest/gtest.h>

namespace
{
// Fills property slots directly; the slots are not owned here.
class CSlotObject : public CBaseObject
{
public:
    // Runs before the base destructor, which then finds only empty slots. The properties, declared
    // after the object, are already gone by now, so the pointers may be overwritten but not
    // followed.
    ~CSlotObject() override
    {
        for (CObjectProperty*& slot : m_Properties)
            slot = nullptr;
    }
    void Put(int32 type, CObjectProperty* property) { m_Properties[type] = property; }
};
} // namespace

TEST(BaseObjectPropertyTest, HasPropertyTestsTheSlotAndOnlyIdsZeroTo31)
{
    CSlotObject object;
    CPropertyBuilding building;
    object.Put(PROPERTYTYPE_BUILDING, &building);
    object.Put(31, &building);
    EXPECT_TRUE(object.HasProperty(PROPERTYTYPE_BUILDING));
    EXPECT_TRUE(object.HasProperty(31));
    // Slots 0 and 9 are merely empty. Cut to five bits, -1 would become 31, which is filled, so
    // the range must be tested first.
    for (const int32 id : {0, 9, 32, -1, -32, 1 << 30})
        EXPECT_FALSE(object.HasProperty(id)) << id;
}

TEST(BaseObjectPropertyTest, TheProductionPropertyPrefersTheFarmSlot)
{
    CSlotObject object;
    CPropertyFarm farm;
    CPropertyFactory factory;
    EXPECT_EQ(object.GetProductionProperty(), nullptr);
    object.Put(PROPERTYTYPE_FACTORY, &factory);
    EXPECT_EQ(object.GetProductionProperty(), &factory);
    object.Put(PROPERTYTYPE_FARM, &farm);
    EXPECT_EQ(object.GetProductionProperty(), &farm);
    // The slot decides, whatever class fills it.
    object.Put(PROPERTYTYPE_FARM, &factory);
    EXPECT_EQ(object.GetProductionProperty(), &factory);
}
