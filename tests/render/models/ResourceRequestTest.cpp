// The resource loader's request record: its path forms and its data block.

#include "render/resources/ResourceLoader.h"

#include <gtest/gtest.h>

// Checks the request record on its own, with neither loader nor file. Assigning a path must
// normalise the text and withdraw an earlier done mark, and reserving must keep one data block
// whose used size and capacity move separately. Reservations on one record build on each other, so
// their order inside a test matters.
TEST(ResourceRequestTest, APathIsStoredInLowerCaseWithBackslashesAndClearsTheLoadedFlag)
{
    CResourceRequest request;
    request.SetDone();
    request.AssignResourcePath("Data/Graphics/Buildings/Warehouse_01_LOD1.model");
    EXPECT_FALSE(request.IsDone());
    EXPECT_STREQ(request.m_NarrowPath.GetString(), "data\\graphics\\buildings\\warehouse_01_lod1.model");
    EXPECT_EQ(CZQString(request.m_Path), request.m_NarrowPath);
}

TEST(ResourceRequestTest, ReservationsGrowOnlyWhenLargerAndAnswerTheGrowth)
{
    CResourceRequest request;
    EXPECT_EQ(request.ReserveResourceData(100), 100u);
    ASSERT_NE(request.m_pBuffer, nullptr);
    const uint8* first = request.m_pBuffer->m_pData;
    EXPECT_EQ(request.ReserveResourceData(40), 0u);
    EXPECT_EQ(request.m_pBuffer->m_pData, first) << "a smaller file keeps the block";
    EXPECT_EQ(request.m_pBuffer->m_Size, 40u);
    // The answer counts growth of capacity, not of size: 40 bytes are in use but the block still
    // holds 100, so 150 - 100 = 50.
    EXPECT_EQ(request.ReserveResourceData(150), 50u);
    EXPECT_EQ(request.m_pBuffer->m_Size, 150u);
    EXPECT_EQ(request.m_pBuffer->m_Capacity, 150u);
    EXPECT_EQ(request.ReserveResourceData(0), 0u);
    EXPECT_EQ(request.GetSize(), 0u);
    EXPECT_EQ(request.m_pBuffer->m_Capacity, 150u) << "a reused record keeps its capacity";
}

TEST(ResourceRequestTest, ReservingNothingOnARecordWithoutBlockMakesNone)
{
    CResourceRequest request;
    EXPECT_EQ(request.ReserveResourceData(0), 0u);
    EXPECT_EQ(request.m_pBuffer, nullptr);
    EXPECT_EQ(request.GetData(), nullptr);
}
