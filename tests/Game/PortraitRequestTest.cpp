// Portrait requests: the state tables, the smoothed loudness of the speaking
// form and the content types that need game state.

#include "PlayerTestSupport.h"

#include "Game/PortraitRequest.h"
#include "Game/SpeachManager.h"
#include "Game/ThirdMessageList.h"
#include "data/ProfileDefinitions.h"

#include <gtest/gtest.h>

namespace {

// A speech that plays at a fixed loudness.
class CLoudSpeech : public CSpeachManager
{
public:
    bool IsCurrentSpeechPlaying() const override { return m_Playing; }
    int32 GetCurrentLevel() const override { return m_Level; }

    bool m_Playing = true;
    int32 m_Level = 64;
};

CPortraitRequest Request(int32 type, int32 content = 7)
{
    CPortraitRequest request;
    request.m_Pending = 1;
    request.m_ContentType = type;
    request.m_ContentID = content;
    request.m_PortraitName = CZQString("old");
    return request;
}

void ExpectUnchanged(const CPortraitRequest& request, int32 content = 7)
{
    EXPECT_EQ(request.m_Pending, 0);
    EXPECT_EQ(request.m_ContentID, content);
    EXPECT_STREQ(request.m_PortraitName.GetString(), "old");
}

} // namespace

TEST(PortraitRequest, ResidentStateAndTheSpeakingForm)
{
    ResetSmoothedSpeechLevel();
    CPortraitRequest request = Request(0);
    ApplyResidentPortrait(1, 0, request);
    EXPECT_EQ(request.m_ContentID, 20004);
    const int32 states[] = {0, 20004, 20003, 20002, 20001, 20000};
    for (int32 morale = 0; morale < 6; ++morale) {
        ApplyResidentPortrait(morale, 0, request);
        EXPECT_EQ(request.m_ContentID, states[morale]) << morale;
    }
    // Beyond the table the portrait stays.
    ApplyResidentPortrait(6, 0, request);
    EXPECT_EQ(request.m_ContentID, 20000);
    // A loud speech: the smoothed value reaches 32 with the first request.
    CLoudSpeech speech;
    ApplyResidentPortrait(1, 0, request);
    EXPECT_EQ(GetSmoothedSpeechLevel(), 32);
    EXPECT_EQ(request.m_ContentID, 21004);
    ResetSmoothedSpeechLevel();
}

TEST(PortraitRequest, SmoothedLoudnessOfAConstantLevel)
{
    ResetSmoothedSpeechLevel();
    CLoudSpeech speech;
    const int32 expected[] = {32, 48, 56, 60, 62};
    for (int32 value : expected) {
        CPortraitRequest request = Request(8, 20002);
        CPortraitRequest::Resolve(request);
        EXPECT_EQ(GetSmoothedSpeechLevel(), value);
        EXPECT_EQ(request.m_ContentID, 21002);
        EXPECT_EQ(request.m_Pending, 0);
    }
    // A quiet speech lets it fall below the speaking level; no speech keeps it.
    speech.m_Level = 0;
    CPortraitRequest quiet = Request(8, 20002);
    CPortraitRequest::Resolve(quiet);
    EXPECT_EQ(GetSmoothedSpeechLevel(), 31);
    EXPECT_EQ(quiet.m_ContentID, 20002);
    speech.m_Playing = false;
    CPortraitRequest::Resolve(quiet);
    EXPECT_EQ(GetSmoothedSpeechLevel(), 31);
    ResetSmoothedSpeechLevel();
}

TEST(PortraitRequest, WithoutAGameEngineOnlyTheOwnContentResolves)
{
    ASSERT_EQ(g_GameEngine, nullptr);
    for (int32 type : {0, 1, 2, 3, 4, 5, 6, 7, 9, 42}) {
        CPortraitRequest request = Request(type);
        CPortraitRequest::Resolve(request);
        ExpectUnchanged(request);
    }
    CPortraitRequest own = Request(8, 20001);
    CPortraitRequest::Resolve(own);
    EXPECT_EQ(own.m_ContentID, 20001);
    EXPECT_EQ(own.m_Extra, 0);
}

class PortraitRequestGame : public CBundledGameTest
{
};

TEST_F(PortraitRequestGame, FocusedPlayerCasesThatLeaveThePortrait)
{
    ResetSmoothedSpeechLevel();
    // The strategy map is shown and nothing on it is selected.
    m_MainControl.m_ShownWindow = "STRATEGYMAP";
    CPortraitRequest request = Request(1);
    CPortraitRequest::Resolve(request);
    ExpectUnchanged(request);
    // No diplomacy menu: its slots are empty.
    m_MainControl.m_ShownWindow.clear();
    for (int32 type = 3; type <= 7; ++type) {
        CPortraitRequest slot = Request(type);
        CPortraitRequest::Resolve(slot);
        ExpectUnchanged(slot);
    }
    // The resident waits for the residence property.
    CPortraitRequest resident = Request(0);
    CPortraitRequest::Resolve(resident);
    ExpectUnchanged(resident);
}

TEST_F(PortraitRequestGame, AThirdPartysMessageWithoutPlayerShowsItsProfile)
{
    ResetSmoothedSpeechLevel();
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    CThirdMessage message;
    message.m_PlayerID = -1;
    message.m_Mood = 0;
    message.m_ProfileGUID = 30001;
    const int32 id = list->AddMessage(message, false);
    ASSERT_GT(id, 0);
    CThirdMessage* shown = list->FindMessage(id);
    ASSERT_NE(shown, nullptr);
    CPortraitRequest request = Request(1);
    CPortraitRequest::Resolve(request);
    EXPECT_EQ(request.m_ContentID, 20002);
    const CProfileDataStandard* standard = CProfileDefinitions::GetInstance()->FindByGUID(30001)->GetStandard();
    EXPECT_STREQ(request.m_PortraitName.GetString(), standard->GetPortraitFilename().GetString());
    // A mood of its own picks its state.
    shown->m_Mood = 3;
    CPortraitRequest good = Request(1);
    CPortraitRequest::Resolve(good);
    EXPECT_EQ(good.m_ContentID, 20001);
    // An unknown profile leaves the portrait.
    shown->m_ProfileGUID = 999999;
    CPortraitRequest unknown = Request(1);
    CPortraitRequest::Resolve(unknown);
    ExpectUnchanged(unknown);
    EXPECT_EQ(GetFocusedPlayer(nullptr), -1);
    list->m_SelectedPlayerID = 12;
    EXPECT_EQ(GetFocusedPlayer(list), 12);
}
