/*
 * Tests the device's event queries: how they are created, issued and polled, and how they end when
 * the device is lost. SetQueryPendingPolls makes the outcome repeatable by fixing how many polls
 * answer S_FALSE before the real fence is asked. It has to be set before Issue, because the count
 * belongs to the query from then on.
 */
#include "D3D9TestSupport.h"

#include <chrono>
#include <thread>

using QuorTest::TRef;

using D3D9Query = QuorTest::D3D9Fixture;

namespace
{

// Polls as the engine's flush does, up to a bound; S_FALSE answers counted.
HRESULT PollUntilDone(IDirect3DQuery9& query, int& pending)
{
    // The bound keeps a fence that never passes from hanging the test: after five seconds the last
    // S_FALSE is returned and the caller's check for S_OK fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    HRESULT result = S_FALSE;
    while ((result = query.GetData(nullptr, 0, D3DGETDATA_FLUSH)) == S_FALSE &&
           std::chrono::steady_clock::now() < deadline) {
        ++pending;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return result;
}

} // namespace

TEST_F(D3D9Query, EventQueriesCompleteAfterThePendingPolls)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DQuery9* raw = nullptr;
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &raw), S_OK);
    TRef<IDirect3DQuery9> query(raw);
    EXPECT_EQ(query->GetType(), D3DQUERYTYPE_EVENT);
    // Before the first issue it counts as done.
    BOOL done = FALSE;
    EXPECT_EQ(query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(done, TRUE);

    SetQueryPendingPolls(3);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1, 0), S_OK);
    ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
    // Setting it back to 0 does not shorten the wait already issued; the three polls below still
    // answer S_FALSE.
    SetQueryPendingPolls(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH), S_FALSE) << i;
        EXPECT_EQ(done, FALSE);
    }
    // Then the fence decides; the driver passes it.
    int pending = 0;
    EXPECT_EQ(PollUntilDone(*query, pending), S_OK);

    EXPECT_EQ(query->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
    // One byte is too small for the BOOL result, so the size is refused.
    EXPECT_EQ(query->GetData(&done, 1, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Query, OnlyEventQueriesExistAndALossEndsTheWait)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DQuery9* raw = nullptr;
    EXPECT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &raw), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(raw, nullptr);
    // A null pointer asks only whether the type is supported and creates nothing.
    EXPECT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), S_OK);
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &raw), S_OK);
    TRef<IDirect3DQuery9> query(raw);
    // So many pending polls keep the query from finishing by itself, so only the loss can end the
    // wait below.
    SetQueryPendingPolls(1000000);
    ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
    SetQueryPendingPolls(0);
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), S_FALSE);
    ASSERT_EQ(LoseDevice(m_Device.get(), 0), S_OK);
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
    // The query is let go first, so that the reset runs with none alive.
    query.reset();
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
}
