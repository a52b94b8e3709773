#include "Game/ThirdParty/ThirdPartyManager.h"

int32 CThirdPartyManager::SendQuestAction(int32, int32, int32, int32)
{
    // TODO: needs the third party message layer and quest instances.
    return -1;
}

int32 CThirdPartyManager::SendQuestAction(const std::vector<int32>&, int32, int32, int32, int32,
                                          const std::vector<int32>&)
{
    return -1;
}
