#pragma once
// Every group class of the quest family, for the factory and for readers
// that walk several groups.

#include "data/QuestDataBalancing.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataReward.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
