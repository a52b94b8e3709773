// One line per enumeration: its name, its count and its names in index
// order. The names are the data files' own texts and stay exactly as they
// are written there, odd spellings and the blank in "Building materials"
// included. The comment above a line names the elements read with it.
//
// Included by EnumNames.h and EnumNames.cpp with QUOR_ENUM_NAMES defined;
// no include guard on purpose.

// read under "AnimalType"
QUOR_ENUM_NAMES(AnimalType, 3, "Wildanimal", "Predator", "Minianimal")

QUOR_ENUM_NAMES(ArmyStatus, 7,
    "Idle", "Moving", "OnBoat", "MovingToAttack", "UnderSiege", "Fighting", "Retreating")

// read under "BlockingRules" as a set
QUOR_ENUM_NAMES(BlockingRule, 14,
    "WallBuilding", "OverWallBuilding", "HabourBuilding", "OverHabourBuilding", "OverRiver",
    "CoastBuilding", "OverCoastBuilding", "CivilBuilding", "OverCivilBuilding",
    "OverStreetAndOrnament", "RiverBuilding", "OverRiverBuilding", "NoRiverBlocking",
    "Ornament")

QUOR_ENUM_NAMES(Boolean, 2, "False", "True")

QUOR_ENUM_NAMES(BuildCheckResult, 15,
    "OK", "AreaBlocked", "NeedProductionInfluence", "NeedResidenceInfluence",
    "NeedMilitaryInfluence", "NeedProductionInfluenceIntersection", "NeedMineSlot",
    "NeedRiverSlot", "NeedCoast", "NeedHarbor", "NeedWaterAccess", "EnemyMilitaryInfluence",
    "NeedHarborInfluence", "NeedCoastOrWater", "SandStorm")

// read under "BuildingType", "CheckBuildingType"
QUOR_ENUM_NAMES(BuildingType, 24,
    "NoBuildingType", "Kontor", "Markethouse", "Residence", "Farm", "Factory", "Farmfield",
    "PublicBuilding", "Noria", "Ornament", "Military", "MarketPlace", "Marine", "Fort",
    "Support", "Monument", "NativeMainBuilding", "StoreHouse", "HarbourMaster", "Pier",
    "ShipRepair", "TaskBased", "Wall", "Bridge")

// read under "Category", "BuildingDemandCategories" as a set
QUOR_ENUM_NAMES(DemandCategory, 13,
    "NoCategory", "Food", "Drink", "Clothes", "Property", "OrientDrink", "OrientProperty",
    "Company", "Faith", "Amusement", "Security", "OrientFaith", "OrientAmusement")

QUOR_ENUM_NAMES(CitySizeClass, 2, "Small", "ExtraLarge")

// read under "CityStatus", "CityStatusNeeded" as a set
QUOR_ENUM_NAMES(SettlementLevel, 10,
    "Camp", "Settlement", "Village", "Town", "City", "Majorcity", "SmallMetropolis",
    "Metropolis", "HugeMetropolis", "MajorMetropolis")

// read under "Clime"
QUOR_ENUM_NAMES(Clime, 2, "North", "South")

QUOR_ENUM_NAMES(DebugCheat, 14,
    "Scheich", "Buildmaterial", "FillHouse", "VitaminB", "AddGoods", "StartInfection",
    "StartPlague", "StartSooting", "AddHitpoints", "StartFire", "ToggleBuildingRules",
    "DiscoverAll", "StartQuest", "IncreasePlayerReputation")

// read under "DisasterType"
QUOR_ENUM_NAMES(DisasterType, 3, "Twister", "Thunderstorm", "Sandstorm")

QUOR_ENUM_NAMES(SpecialImpact, 3, "Explosion", "Segnung", "TrebuchetImpact")

QUOR_ENUM_NAMES(GameDifficultyPreset, 10,
    "Easy", "Medium", "Hard", "Preset1", "Preset2", "Preset3", "Preset4", "Preset5", "Preset6",
    "Custom")

// read under "Fertility", "Farmtype", "GeneratedFertility"
QUOR_ENUM_NAMES(Fertility, 19,
    "NoFertility", "Grass", "Wood", "Dates", "Spices", "Cider", "Hemp", "Wheat", "Herbs",
    "Grape", "Bees", "Clay", "Rose", "Coffee", "Indigo", "Silk", "Almond", "Sugarcane",
    "Wildcard")

// read under "ActionType", "GameAction"
QUOR_ENUM_NAMES(GameActionType, 18,
    "Ingratiate", "ForeignFlag", "ShipExplosion", "Intimidate", "Denigrate", "Upgrade",
    "Eloquence", "EnforcePeace", "Expedition", "BoardingShip", "WhiteFlag", "LetterOfMarque",
    "ShroudOfSmoke", "Fertility", "ForceTreaty", "Pet", "ConstructionPlan", "SeaChart")

// read under "Version", "Versions" as a set
QUOR_ENUM_NAMES(DataVersion, 11,
    "Quorvessa", "Beta01", "Beta02", "Demo01", "Demo02", "Addon01", "Addon02",
    "BETA_TEXTURE_NONE", "BETA_TEXTURE_FIRST_VARIATION", "Patch01", "Patch02")

// read under "GenericEventType"
QUOR_ENUM_NAMES(GenericEventType, 14,
    "None", "ShipArrived", "ShipLeft", "FreeDummy", "CleanUp", "QuestComplete",
    "CaravanArrived", "FireStarted", "SearchPlague", "FeedbackUnitArrived", "Tournament",
    "QuestRewardChosen", "ShipTradeFeedback", "CleanUpTakeOverFeedback")

// read under "GrowType"
QUOR_ENUM_NAMES(GrowType, 3, "GrowByScale", "GrowByHeight", "ShrinkByScaleAndDie")

// read under "GUIType"
QUOR_ENUM_NAMES(GUIType, 23,
    "Undefined", "Factory", "Farm", "House", "MilitaryCastle", "MilitaryOrientFort",
    "MilitaryCamp", "MilitaryCampRelocationPlaceholder", "MilitaryTower", "Marine",
    "MarketPlace", "NeutralBase", "NeutralBuilding", "Noria", "Pier", "Resource", "Ruin",
    "Ship", "Storehouse", "TournamentArena", "Warehouse", "WarehouseLand", "Bailiwick")

// read under "InfluenceRadiusType", "InfluenceRadiusTypeNeeded" as a set
QUOR_ENUM_NAMES(InfluenceType, 5,
    "Production", "Residence", "Military", "OrientResidence", "Harbour")

// read under "InfoLayerType", "MapInfoLayer", "ItemInfo", "QuestObjectInfoIcon"
QUOR_ENUM_NAMES(StatusIcon, 84,
    "ABLQuest", "Quest", "Quarantine", "NoStreetConnectionToMarketplace", "Pest",
    "ResidentsMilitary", "ResidentsSandStorm", "ResidentsLeaving", "UpgradeReady",
    "ProductionStopped", "ProductionMilitary", "ProductionSandStorm", "IslandStorageFull",
    "PickupMissing", "InternalStorageFull", "FertilityMissing", "FarmfieldsMissing",
    "NoriaMissing", "ProductivityNull", "BuildmaterialBlocked", "ThirdPartyOutOfRange",
    "ThirdPartyWithoutStreet", "MapIsland", "Hint", "OccidentHarbour", "OrientHarbour",
    "Caravanserai", "GoodsTraded", "WaitForDocking", "Repairing", "ShipToCatch",
    "BoardEnemyShipAttacker", "BoardEnemyShipTarget", "ShipToEscort", "RewardProduced",
    "ShipOnExpedition", "ShipReturnedFromExpedition", "ShipIsExploding", "ShipWhiteFlag",
    "ShipLetterOfMarque", "Stone", "Quartz", "FurAnimals", "Pearls", "Iron", "Coal", "Copper",
    "Gold", "Brine", "TreasureHunt", "Neutral", "RiverSnap", "ShipHasBeenBoarded", "ShipToSell",
    "ShipSold", "ShipBought", "QuestItem", "ShipShroudOfSmoke", "StartShip", "RewardShip",
    "QuestFlotsam", "QuestCastaway", "QuestFleetMainShip", "QuestFleetItem", "QuestEscortItem",
    "QuestShipAccident", "QuestMapIslandItem", "QuestShipHuntItem", "QuestgiverKontor",
    "QuestgiverWarehouse", "QuesttakerObject", "QuestCatchShipItem", "QuestShipBlockadeShip",
    "QuestShipBlockadeItem", "QuestTreasureItem", "QuestPuzzlePictureItem", "QuestShipHuntShip",
    "QuestMappingSuccessfull", "QuestTreasureHuntSuccessfull", "None",
    "QuestRobinsonCrusoeExplore", "QuestRobinsonCrusoeItem", "EspionageBuildingIsInfiltrated",
    "EspionageSpyBaseDetected")

// read under "LevelReached", "IntermediateLevelOccident", "IntermediateLevelOrient",
//    "VisibleFromIntermediatelevel", "EfficientFromIntermediatelevel"
QUOR_ENUM_NAMES(IntermediateLevel, 108,
    "NoIntermediate", "IntermediateBeggarLevel", "IntermediatePeasantLevel",
    "IntermediateCitizenLevel", "IntermediatePatricianLevel", "IntermediateNoblemenLevel",
    "IntermediateNomadLevel", "IntermediateAmbassadorLevel", "IntermediateSpices",
    "IntermediateSaltFish", "IntermediateCider", "IntermediateMilk", "IntermediateBread",
    "IntermediateLinenHabit", "IntermediateBeer", "IntermediateLeatherJerkin",
    "IntermediateSaltMeat", "IntermediateBook", "IntermediateWine", "IntermediateFurCoat",
    "IntermediateGlasses", "IntermediateDates", "IntermediateCoffee",
    "IntermediateBrocadedRobe", "IntermediatePerfume", "IntermediateCandleStick",
    "IntermediateMarzipan", "IntermediateCarpets", "IntermediatePearlNecklace",
    "IntermediateTools", "IntermediateStone", "IntermediateGlass", "IntermediateMosaic",
    "IntermediateRopes", "IntermediateWeapons", "IntermediateWarMachines",
    "IntermediateCannons", "IntermediateSaltSaltpond", "IntermediateSaltSaltmine",
    "IntermediateCoalCharburner", "IntermediateCoalCoalmine", "IntermediateMarketplace",
    "IntermediateTavern", "IntermediateBathhouse", "IntermediateBazaar", "IntermediateChapel",
    "IntermediateChurch", "IntermediateMosque", "IntermediateImperialCathedralPart0",
    "IntermediateImperialCathedralPart1", "IntermediateImperialCathedralPart2",
    "IntermediateImperialCathedral", "IntermediateImperialMosquePart0",
    "IntermediateImperialMosquePart1", "IntermediateImperialMosquePart2",
    "IntermediateHarbourMonumentPart0", "IntermediateHarbourMonumentPart1",
    "IntermediateHarbourMonumentPart2", "IntermediateHarbourMonument",
    "IntermediateImperialMosque", "IntermediateDebtorsPrison", "IntermediateBailwick",
    "IntermediateTournamentArea", "IntermediateKeepSmall", "IntermediateKeepBig",
    "IntermediateFort", "IntermediateOrientalKeep", "IntermediateAmbassadorLvl0",
    "IntermediateAmbassadorLvl1", "IntermediateAmbassadorLvl2", "IntermediateAmbassadorLvl3",
    "IntermediateAmbassadorLvl4", "IntermediateAmbassadorLvl5", "IntermediateAmbassadorLvl6",
    "IntermediateAmbassadorLvl7", "IntermediateOrientCryForHelp1",
    "IntermediateOrientCryForHelp2", "IntermediateOrientCryForHelp3",
    "IntermediateHarbourCitizen", "IntermediateHarbourPatrician",
    "IntermediateHarbourNomblemen", "IntermediateShipyardSmall", "IntermediateShipyardBig",
    "IntermediateShipyardOrient", "IntermediateCarpenter", "IntermediateFire",
    "IntermediatePlague", "IntermediateWallsSmall", "IntermediateWallsBig",
    "IntermediateProvisionHouse", "IntermediateSettlementOccident",
    "IntermediateVillageOccident", "IntermediateTownOccident", "IntermediateCityOccident",
    "IntermediateMajorCityOccident", "IntermediateSmallMetropolisOccident",
    "IntermediateMetropolisOccident", "IntermedieateBigMetropolisOccident",
    "IntermediateMajorMetropolisOccident", "IntermediateSettlementOrient",
    "IntermediateVillageOrient", "IntermediateTownOrient", "IntermediateCityOrient",
    "IntermediateMajorCityOrient", "IntermediateSmallMetropolisOrient",
    "IntermediateMetropolisOrient", "IntermediateBigMetropolisOrient",
    "IntermediateMegaMetropolisOrient")

QUOR_ENUM_NAMES(ClimeZone, 6, "North", "South", "Orient", "Oxident", "Water", "Storm")

// read under "ItemCategory"
QUOR_ENUM_NAMES(ItemCategory, 6, "None", "Ship", "Warehouse", "Quest", "Document", "Prestige")

// read under "ItemTarget"
QUOR_ENUM_NAMES(ItemTarget, 4, "None", "Object", "Island", "Global")

// read under "MaintenanceType"
QUOR_ENUM_NAMES(MaintenanceType, 3, "Building", "Military", "Ship")

// read under "MilitaryInfoLayerType"
QUOR_ENUM_NAMES(MilitaryInfoLayerType, 13,
    "None", "Attacked", "Sieged", "UnderFire", "Attacking", "Supporting", "Mining", "Cooldown",
    "TakeOver", "AgressiveRelocation", "Hitpoints", "AttackedTendency", "BoardingTendency")

QUOR_ENUM_NAMES(MoraleBlocker, 6,
    "CriticalMissing", "Burning", "Infected", "Sandstorm", "EnemyMilitary",
    "MoraleDemandMissing")

// read under "Music"
QUOR_ENUM_NAMES(MusicList, 17,
    "Empty", "musiclist_oxident", "musiclist_orient", "start_habour_orient",
    "start_harbour_occident", "start_harbour_corsair_lair", "thirdparty_karawanserei",
    "thirdparty_mountain", "thirdparty_place_of_pilgrimage", "thirdparty_excavation_site",
    "thirdparty_alchemists_tower", "thirdparty_the_old_tree", "thirdparty_academy_of_wisdom",
    "thirdparty_black_castle", "thirdparty_assassins_fortress", "imperial_cathedral",
    "sultans_mosque")

// read under "NatureType"
QUOR_ENUM_NAMES(NatureType, 7,
    "Tree", "Stone", "Grass", "Mountain", "Overbuildable", "MinePath", "Bush")

QUOR_ENUM_NAMES(QualityTier, 3, "Normal", "Silver", "Gold")

QUOR_ENUM_NAMES(NoriaEffect, 3, "Moisture", "Green", "Saturated")

// read under "ObjectPlacement"
QUOR_ENUM_NAMES(ObjectPlacement, 6,
    "Terrain", "Water", "None", "CoastAnimal", "Lake", "TerrainOnRender")

// read under "ObjectPosition", "PositionType"
QUOR_ENUM_NAMES(ObjectPosition, 9,
    "Nothing", "Warehouse", "Mine", "Fishground", "Saltground", "Coast", "Harbour",
    "StartshipSpawnpoint", "River")

// read under "ObjectType"
QUOR_ENUM_NAMES(ObjectType, 4, "Simple", "Handle", "Nature", "Grass")

QUOR_ENUM_NAMES(PaymentStatus, 5,
    "payable", "missingMoney", "missingHonour", "missingBuildMaterial", "missingMilitaryClaim")

// read under "PlayerType", "AllowedPlayerTypes" as a set
QUOR_ENUM_NAMES(PlayerType, 6, "Empty", "Human", "Computer", "Harbour", "Neutral", "Disconnected")

// read under "Product", "Ware"
QUOR_ENUM_NAMES(Product, 68,
    "NoProduct", "Wood", "Tools", "Stone", "Glass", "Mosaic", "BuildMaterialCount", "Spices",
    "SaltFish", "Bread", "SaltMeat", "Dates", "Marzipan", "Cider", "Milk", "Beer", "Wine",
    "Coffee", "LinenHabit", "LeatherJerkin", "FurCoat", "BrocadeRobe", "Book", "Glasses",
    "Perfume", "CandleStick", "PearlNecklace", "Carpets", "FinalGoodsCount", "Salt", "Dummy",
    "Hemp", "Brine", "IronOre", "Iron", "Flour", "Coal", "AnimalHides", "Wheat", "Herbs",
    "Potash", "Paper", "Fur", "Barrel", "CopperOre", "Brass", "Grapes", "Meat", "RoseOil",
    "BeesWax", "Candles", "CoffeeBeans", "GoldOre", "Indigo", "Gold", "Sugar", "SugarCane",
    "Almonds", "Clay", "Silk", "Pearls", "Quartz", "Ropes", "Weapons", "WarMaschines",
    "Cannons", "SupplyPackage", "Water")

QUOR_ENUM_NAMES(FarmlandZone, 3, "Farmland", "Desert", "WrongZone")

// read under "ResidentLevel", "BuildingLevel", "Level", "MaxCivilizationLevel",
//    "NomadStartLevel", "MinPlayerLevel", "MaxPlayerLevel"
QUOR_ENUM_NAMES(PopulationLevel, 11,
    "Outlaw", "Beggar_on_street", "Beggar_in_hospice", "Ruin_of_ambassador", "Nomad",
    "Ambassador", "Ruin_of_peasant", "Peasant", "Citizen", "Patrician", "Nobleman")

// read under "ResidentSatisfaction", "BuildingDemandMoralCap"
QUOR_ENUM_NAMES(ResidentSatisfaction, 6,
    "none", "very_unhappy", "unhappy", "neutral", "happy", "very_happy")

// read under "ResourceKind"
QUOR_ENUM_NAMES(ResourceKind, 3, "Mine", "Radius", "River")

// read under "ResourceType"
QUOR_ENUM_NAMES(ResourceType, 9,
    "Stone", "Quartz", "Brine", "Coal", "Copper", "Iron", "Gold", "Pearls", "FurAnimals")

QUOR_ENUM_NAMES(DiseaseType, 1, "Plague")

// read under "DefaultIdleSequence", "IdleSequence", "WalkSequence", "PortraitStatus"
QUOR_ENUM_NAMES(AnimationSequence, 92,
    "stand01", "stand02", "stand03", "sleep01", "sleep02", "sleep03", "idle01", "idle02",
    "idle03", "idle04", "walk01", "walk02", "walk03", "walk04", "walk05", "walk06",
    "walk01_blend", "walk02_blend", "walk03_blend", "run01", "run02", "die01", "die02",
    "fight01", "fight02", "fight03", "fight04", "fight05", "fight06", "fight07", "fight08",
    "fight09", "fight10", "fight11", "fight12", "fight13", "fight14", "fight15", "fight16",
    "work01", "work02", "work03", "work04", "work05", "work06", "cheer01", "cheer02", "cheer03",
    "look_at01", "look_at02", "look_at03", "homage01", "homage02", "homage03", "greet01",
    "greet02", "greet03", "buy01", "talk01", "romance01", "protest01", "portrait_menue01",
    "clearfire_fight01", "clearfire_fight02", "clearfire_walk01", "clearfire_walk02",
    "panicrun01", "panicrun02", "demo_walk01", "demo_walk02", "demo_stand01",
    "portrait_idle_very_friendly", "portrait_idle_friendly", "portrait_idle_neutral",
    "portrait_idle_angry", "portrait_idle_very_angry", "portrait_talk_very_friendly",
    "portrait_talk_friendly", "portrait_talk_neutral", "portrait_talk_angry",
    "portrait_talk_very_angry", "drunk_walk01", "drunkduo_stand01", "drunkduo_stand02",
    "drunkduo_walk01", "drunkduo_walk02", "drunkduomix_stand01", "drunkduomix_walk01",
    "donate01", "siege01", "siege02", "siege03")

QUOR_ENUM_NAMES(ShipStatus, 9,
    "None", "OnExpedition", "WhiteFlag", "LetterOfMarque", "PowderKeg", "Traderoute", "Escort",
    "Patrol", "Fight")

QUOR_ENUM_NAMES(Specialization, 4, "Diplomat", "Strategist", "Guildmaster", "Masterbuilder")

QUOR_ENUM_NAMES(TargetRole, 3, "My", "Target", "DisableTarget")

// read under "WalkingType" as a set
QUOR_ENUM_NAMES(WalkingType, 8,
    "Land", "Water", "River", "OnlyStreet", "PreferStreet", "Size_1X1", "HumanMovement",
    "ShipMovement")

QUOR_ENUM_NAMES(RewardLevel, 3, "Low", "Normal", "Many")

QUOR_ENUM_NAMES(QuestResultLevel, 4, "Failed", "Few", "Normal", "Many")

// read under "PlayerAction", "Action"
QUOR_ENUM_NAMES(PlayerAction, 21,
    "MovedShip", "IslandDiscovered", "UsedPassiveTrade", "PricesTooLow",
    "TransportRouteCreated", "GotHonour", "OutlawsKicked", "UpgradeRightsExhausted",
    "PricesTooHigh", "BoughtAchievement", "OutlawsInTown", "UsedPatrol", "UsedEscort",
    "ItemGot", "BoughtTools", "UsedSeed", "HonourSpend", "TurnedOffAutomaticUpgrade",
    "OrientDiscovered", "InfoBarEdited", "HelperQuestStarted")

// read under "PlayerCounter", "Counter"
QUOR_ENUM_NAMES(Statistic, 41,
    "BurningHouses", "InfectedHouses", "DamagedShips", "DamagedHouses", "TransportRoutes",
    "SolvedQuests", "KilledShips", "SuccessfulExpeditions", "Gold", "Honour",
    "BoughtAchievements", "BeggarsKicked", "OutlawAttacks", "FreeUpgradeRights",
    "DiscoveredIslands", "OtherLivingPlayers", "NonAlliedPlayers", "ColonizedIslands", "Ships",
    "Troops", "KilledCorsairShips", "BoughtCorsairTradeTreaties", "Balance", "Titles", "Medals",
    "RewardAchievements", "Residents", "Ambassadors", "Nobleman", "SolvedEmperorQuests",
    "SolvedSultanQuests", "SolvedMetropolisQuests", "PrestigeLevel", "Prestige", "Warships",
    "BeggarShipsSpawned", "Enemies", "GlobalEnemyCount", "MilitaryPoints", "MilitaryPointsLeft",
    "AllFlagShips")

// read under "SpecialPreconditions" as a set
QUOR_ENUM_NAMES(SpecialPrecondition, 5,
    "MayLevelUp", "ProductionIslandNeeded", "OrientDiscovered", "Easter", "SinglePlayer")

// read under "Difficulty"
QUOR_ENUM_NAMES(QuestDifficulty, 4, "None", "Easy", "Normal", "Hard")

// read under "ExecutionPlace"
QUOR_ENUM_NAMES(ExecutionPlace, 9,
    "None", "ClientKontor", "PlayerKontor", "ClientWarehouse", "AnyPlayerIsland", "SpawnedShip",
    "QuestObject", "OrientKontor", "OccidentKontor")

// read under "SpecialFlags" as a set
QUOR_ENUM_NAMES(QuestSpecialFlag, 2, "IgnorePointsIfNotStarted", "CollectVictoryConditions")

// read under "Mission", "StartedMissions" as a set
QUOR_ENUM_NAMES(MissionType, 17,
    "None", "PuzzlePicture", "MapIsland", "TreasureHunt", "RobinsonCrusoe", "CatchShip",
    "Fleet", "Escort", "ShipBlockade", "GetWares", "KillCorsairShips", "KillShips",
    "ShipAccident", "CallForHelp", "GetPrestigeItems", "CastAway", "Flotsam")

// read under "Priority"
QUOR_ENUM_NAMES(QuestPriority, 7, "A", "B", "C", "D", "E", "F", "Z")

// read under "QuestType"
QUOR_ENUM_NAMES(QuestType, 13,
    "SideQuest", "MainQuest", "HelperQuest", "WinQuest", "LooseQuest", "FollowUpQuest",
    "DummyQuest", "KillCorsairShipsQuest", "BuyCorsairTreatiesQuest", "StoryQuest",
    "EasySideQuest", "NormalSideQuest", "HardSideQuest")

// read under "Amount", "GoldAmount"
QUOR_ENUM_NAMES(AmountLevel, 7, "None", "Less", "VeryLess", "Normal", "Much", "VeryMuch", "Ultra")

// read under "DangerType"
QUOR_ENUM_NAMES(DangerType, 3, "Predator", "Influence", "Disaster")

// read under "Targetplace"
QUOR_ENUM_NAMES(TargetPlace, 4, "All", "Marketplace", "Public", "Street")

// read under "FeedbackEvent", "Feedback"
QUOR_ENUM_NAMES(FeedbackAction, 36,
    "Church", "Talk", "Greet", "Trade", "Caravan", "Marketplace", "Ship", "Neutral_Worker",
    "Neutral_Ship", "Neutral_Pet", "VillageFestival", "Fishing", "HolyMass", "Protest",
    "Neutral_Buy", "Flee", "Fire", "Tavern", "Tournament", "TalkAtPlace", "GatherBeggar",
    "Prison", "LookAt", "BeggarAlms", "ResidentAlms", "Twister", "Fight", "Romance",
    "BeggarFood", "ImperialCathedralMass", "MosqueMess", "TavernInnkeeper", "Maypole",
    "Sandstorm", "FleeFromMilitary", "LookAtKing")

// read under "PlayerIDRestriction"
QUOR_ENUM_NAMES(PlayerIDRestriction, 3, "None", "OnlySamePlayer", "OnlyOtherPlayer")

QUOR_ENUM_NAMES(DistanceBound, 2, "MinDistance", "MaxDistance")

// read under "FeedbackUnitType", "UnitType"
QUOR_ENUM_NAMES(FeedbackUnitType, 6, "None", "Man", "Woman", "Boy", "Girl", "Beggar")

// read under "IndividualFeedback"
QUOR_ENUM_NAMES(IndividualFeedback, 10,
    "Greet", "Cheer", "Dance", "Homage", "Protest", "Mob", "Buy", "LookAt", "Pet", "Demo")

QUOR_ENUM_NAMES(IntervalBound, 2, "IntervalMin", "IntervalMax")

QUOR_ENUM_NAMES(OffsetAxis, 2, "OffsetX", "OffsetZ")

QUOR_ENUM_NAMES(FeedbackUnitState, 43,
    "Idle", "Goto_Buy", "Buy", "Goto_Jubilation", "Jubilation", "Goto_Protest", "Protest",
    "Goto_Greet", "Greet", "Goto_Talk", "Talk", "Goto_Watch", "Watch", "Goto_Church",
    "InBuilding", "Waitfor_Talk", "Goto_Home", "Goto_Marketplace", "Goto_Ship", "AtShip",
    "Goto_Work", "Goto_Mass", "Flee", "Unassigned", "Demonstration", "Goto_Tavern",
    "WaitFor_TalkAtPlace", "Goto_TalkAtPlace", "WaitAtTalkPlace", "TalkAtPlace",
    "WaitFor_AlmsPartner", "Goto_Alms", "Alms", "WaitFor_FightPartner", "Goto_Fight", "Fight",
    "WaitFor_RomancePartner", "Goto_Romance", "Romance", "Goto_BeggarFood", "BeggarFood",
    "Goto_Maypole", "Dance_Maypole")

// read under "Difficulty"
QUOR_ENUM_NAMES(ProfileDifficulty, 4, "None", "Easy", "Medium", "Hard")

// read under "Pool"
QUOR_ENUM_NAMES(AudioPool, 159,
    "None", "Angry", "Pleased", "Affirmation", "PleasedWelcome", "NeutralWelcome",
    "AngryWelcome", "FirstContact", "IceAge", "Treaty_PactOffered", "PeaceTreaty_PactOffered",
    "TradeTreaty_PactOffered", "AllianceTreaty_PactOffered", "PlayerDenyOffer",
    "PlayerAcceptOffer", "CspDenyOffer", "CspAcceptOffer", "CspDissolveTreaty", "CspDeclareWar",
    "PlayerDeclareWar", "DiplomacyPositive", "DiplomacyNegative", "HelpWanted", "PlayerHelp",
    "PlayerHelpNot", "CspHelpWar", "TradeMenuActive", "TributePay", "TributeReceive",
    "PaymentDemand", "IngratiateSuccess", "IngratiateFail", "IntimidateSuccess",
    "IntimidateFail", "CspTakeoverStart", "CspFail", "CspSuccess", "PausePassiveTradePlague",
    "RestartPassiveTradePlague", "QuestStart", "QuestFinish", "QuestInvite", "QuestRemind",
    "QuestFail", "QuestCorveeStart", "AIStrong", "AIWeak", "MilitaryNegative", "AIKill",
    "AIComebackAngry", "FeedbackSettlementNegative", "FeedbackSettlementPositive",
    "PlayerSettleAIIsland", "AIWantIsland", "DomeBuilt", "MosqueBuilt", "AIResign",
    "SmalltalkSelf", "SmalltalkCsp", "SmalltalkNeutralIsland", "MenuMemoryAngry",
    "MenuMemoryPleased", "MenuNeutral", "MenuCspKill", "MenuPlayerKill", "NG_Welcome",
    "NG_FunctionNotAvailableStreet", "NG_FunctionNotAvailableCooldown",
    "NG_FunctionNotAvailableWares", "NG_FunctionNotAvailableShutdown", "NG_FunctionRefused",
    "NG_FunctionInvitationStarted", "NG_FunctionInvitationAccepted", "NG_FunctionRunning",
    "NG_FunctionFinished", "NG_FunctionFail", "NG_FunctionRemind", "NG_QuestStart",
    "NG_QuestFinish", "NG_QuestInvite", "NG_QuestInviteCancel", "NG_QuestFail",
    "NG_SmalltalkSelf", "NG_PilgrimageRun", "NG_Prediction_Plague", "NG_Prediction_Alliance",
    "NG_Prediction_War", "NG_Prediction_Tornado", "NG_Prediction_Fire", "NI_Pleased",
    "NI_Angry", "NI_ActivateKontor", "NI_AngryWelcome", "NI_StartKontor", "NI_StartShip",
    "NI_GetFirstShip", "NI_StartGoldenShip", "NI_CreditPayed", "NI_TributeReceive",
    "NI_ConfederationStarted", "NI_TreatyDurationReached", "NI_TradeMenuActive",
    "NI_TradeFinished", "NI_PausePassiveTradePlague", "NI_RestartPassiveTradePlague",
    "NI_ColonyEstablished", "NI_FeedbackSettlement", "NI_Metropolis", "NI_SmalltalkSelf",
    "NI_SmalltalkNeutralIslands", "NI_ImperialCathedralStartBuilding",
    "NI_ImperialCathedralPartFinished", "NI_ImperialCathedralFinished",
    "NI_StorehouseStartBuilding", "NI_StorehousePartFinished", "NI_StorehouseFinished",
    "NI_MonumentInvitationStarted", "NI_MonumentInvitationCancelled",
    "NI_MonumentBuildImpossible", "NI_MonumentBuilding", "NI_MonumentNotBuilding",
    "NI_EmperorArrive", "NI_EmperorLeave", "NI_SultanArrive", "NI_SultanLeave",
    "NI_QuestStarted", "NI_QuestReminder", "NI_QuestInvitationStarted", "NI_QuestFinished",
    "NI_QuestFailed", "NI_InvitationCancelled", "NI_EndQuestStartCustom",
    "NI_EndQuestFinishedCustom", "NI_FirstContact", "NI_MosqueStartBuilding",
    "NI_MosquePartFinished", "NI_MosqueFinished", "NI_PaymentDemanded", "NI_DissolveTreaty",
    "NI_AllianceTreatyOffered", "NI_PlayerDenyOffer", "NI_PaymentOffered", "RES_Pleased",
    "RES_Angry", "RES_Invitation", "RES_InvitationAccepted", "RES_InvitationCancelled",
    "RES_QuestStarted", "RES_QuestReminder", "RES_QuestInvitationStarted",
    "RES_QuestInvitationCancelled", "RES_QuestFinished", "RES_QuestFailed", "RES_TalkAngry",
    "RES_TalkUnhappy", "RES_TalkBalanced", "RES_TalkHappy", "RES_TalkEuphoric",
    "NI_AudienceDeny")

// read under "Priority"
QUOR_ENUM_NAMES(MessagePriority, 5, "A", "B", "C", "D", "E")

QUOR_ENUM_NAMES(CompetenceCategory, 21,
    "Buildings", "MilitaryBuildings", "TradingShips", "MilitaryShips", "Resources",
    "Fertilities", "NeutralBuildings", "GoldAmount", "CivilizationLevel", "Peasant", "Citizen",
    "Patrician", "Nobleman", "Honour", "Enemies", "Allies", "Disasters", "Talents", "Nomad",
    "Ambassador", "Islands")

// read under "CompetenceType"
QUOR_ENUM_NAMES(CompetenceType, 2, "Normal", "Military")

QUOR_ENUM_NAMES(CompetenceAction, 18,
    "PeacePact", "TradePact", "AlliancePact", "PayTribute", "MilitaryStronger",
    "MilitaryWeaker", "DeclareWar", "OrderTribute", "OfferPeace", "OfferCredit", "BegForPeace",
    "OrderMilitarySupport", "IsCrazy", "IsSuperior", "ExecuteAssistance", "DemandForAssistance",
    "ForceTreaty", "OfferPeacePact")

// read under "DiplomacyAction"
QUOR_ENUM_NAMES(DiplomacyAction, 6,
    "OrderTribute", "OfferCredit", "Ingratiate", "Intimidate", "Denigrate",
    "OrderMilitarySupport")

// read under "Category"
QUOR_ENUM_NAMES(MessageCategory, 11,
    "Misc", "Diplomacy", "Trade", "Quests", "Comments", "Special", "PlayerActions",
    "NeutralBuilding", "Settlement", "Monument", "Beggars_Bandits")

// read under "Mood"
QUOR_ENUM_NAMES(Mood, 4, "Default", "Bad", "Neutral", "Good")

// read under "Nation", "UnitNation", "FeatureNation"
QUOR_ENUM_NAMES(Faction, 18,
    "Player", "Orient", "Okzident", "Caravan", "Corsair", "GlobalEnemy", "MountainMonastery",
    "Alchemist", "WitchCottage", "ExcavationSite", "Inventor", "Pilgrim", "Juggler",
    "BlackCastle", "Assassin", "Resident", "Emperor", "Sultan")

// read under "NeutralBuildingType"
QUOR_ENUM_NAMES(NeutralBuildingType, 7,
    "None", "Harbour", "Trade", "Honor", "WareProduction", "PassiveSupport", "UnitProduction")

// read under "Regression"
QUOR_ENUM_NAMES(Regression, 6,
    "Neutral", "Negative", "Positive", "Center", "IncreaseToCenter", "DecreaseToCenter")

QUOR_ENUM_NAMES(Relationship, 6, "Neutral", "War", "Peace", "Trade", "Ally", "AvoidWar")

QUOR_ENUM_NAMES(ReputationLevel, 4, "Level1", "Level2", "Level3", "Level4")

// read under "Sex"
QUOR_ENUM_NAMES(Sex, 2, "Male", "Female")

// read under "Executor"
QUOR_ENUM_NAMES(Executor, 4, "None", "Player", "Self", "Third")

// read under "Reaction"
QUOR_ENUM_NAMES(Reaction, 13,
    "None", "IncreaseReputation", "DecreaseReputation", "SetReputation_01", "SetReputation_02",
    "SetReputation_03", "SetReputation_04", "DeclareWar", "CallForHelp", "SetTradeTreaty",
    "SetAlliance", "EnableShipTrade", "DisableShipTrade")

// read under "ThirdPartyTrigger", "StartedTrigger", "FinishedTrigger"
QUOR_ENUM_NAMES(TriggerEvent, 221,
    "NONE", "ACTIVATE_KONTOR", "ACTIVATE_KONTOR_FIRST_TIME", "ACTIVATE_KONTOR_TROOPS_ON_ISLAND",
    "ACTIVE_TRADE_CANCELLED", "AI_RETREAT", "AI_WANT_ISLAND", "ALLY_KILLED", "ALLY_WITH_ENEMY",
    "ASSISTANCE_DENIED", "ASSISTANCE_EXECUTED", "ASSISTANCE_WANTED", "ATTACK_UNIT",
    "ATTACK_UNIT_ON_CPU_ISLAND", "CALL_FOR_HELP", "COLONY_ESTABLISHED", "COLONY_AT_CPU",
    "CORSAIR_SHIP_KILLED", "CREDIT_ACCEPTED", "CREDIT_DENIED", "CREDIT_FAILED",
    "CREDIT_OFFERED", "CREDIT_OFFERED_COOLDOWN", "DIPLOMACY_MENU_SELECTED", "DIPLOMACY_TALK",
    "FIRST_CONTACT", "HELP_ENEMY_UNIT_KILLED", "ICE_AGE", "ICE_AGE_WITH_TEXT", "INGRATIATE",
    "INGRATIATE_FAILED", "INGRATIATE_FAILED_COOLDOWN", "KONTOR_TALK", "KILLED",
    "KILLED_BY_DISASTER", "LEVEL_PEASANT_REACHED", "LEVEL_CITIZEN_REACHED",
    "LEVEL_PATRICIAN_REACHED", "LEVEL_NOBLEMAN_REACHED", "MARKETPLACE_AT_CPU",
    "MILITARY_COMPARE_STRONGER", "MILITARY_COMPARE_WEAKER", "MILITARY_PRODUCED",
    "MILITARY_PRODUCED_AT_CPU", "OTHER_SHIP_KILLED", "PESTILENCE_BOYCOTT",
    "PESTILENCE_BOYCOTT_FINISHED", "QUEST_FAILED", "QUEST_FINISHED",
    "QUEST_INVITATION_CANCELLED", "QUEST_NO_SPACE", "QUEST_REMINDER", "QUEST_STARTED",
    "QUEST_INVITATION_STARTED", "REPUTATION_LEVEL_REACHED", "SCENARIO", "SHIP_ATTACK",
    "SHIP_KILLED", "SHIP_SELECT", "SPECIAL_TRADED", "TRADING_FINISHED",
    "TRADING_MENU_ACTIVATED", "TRADING_TALK", "TRIBUTE_DENIED", "TRIBUTE_DENIED_COOLDOWN",
    "TRIBUTE_PAYED", "TRIBUTE_WANTED", "TROUPS_IN_INFLUENCE", "WAR_WITH_ALLY", "WAR_WITH_ENEMY",
    "WARES_TRADED", "WARSHIPS_IN_INFLUENCE", "STARTMESSAGE_NORMAL", "STARTMESSAGE_EASYMODE",
    "LAND_TRADE_START", "AWARDSCREEN_SMALLTALK", "MAINMENU_STARTMESSAGE", "MAINMENU_SMALLTALK",
    "TREATY_OFFERED", "TREATY_OFFERED_TRIBUTE", "TREATY_OFFERED_TRIBUTE_AFTER_DEMAND",
    "TREATY_OFFERED_CREDIT", "TREATY_ACCEPTED", "TREATY_DENIED", "TREATY_DENIED_TRIBUTE",
    "TREATY_DISSOLVED", "TREATY_DISSOLVED_TRIBUTE", "INTIMIDATE", "INTIMIDATE_FAILED",
    "INTIMIDATE_FAILED_COOLDOWN", "MERCHANTFLEET_START", "SHIP_TRADING_FINISHED",
    "HOSTILE_TAKEOVER_ISLAND_STARTED", "HOSTILE_TAKEOVER_ISLAND_STOPPED",
    "HOSTILE_TAKEOVER_ISLAND_PREVENTED", "HOSTILE_TAKEOVER_ISLAND_FAILED",
    "HOSTILE_TAKEOVER_ISLAND_SUCCEEDED", "QUEST_FINISHED_ENEMY", "FORT_BUILT", "COMEBACK",
    "LEVEL_AMBASSADOR_REACHED", "METROPOLIS_REACHED", "MOSQUE_BUILT",
    "IMPERIAL_CATHEDRAL_BUILT", "GAME_MENU_TALK_MEMORY", "GAME_MENU_TALK", "GAME_MENU_KILLED",
    "GAME_MENU_KILLER", "TROOPS_LANDING", "TALK_ABOUT_CHARACTER", "TALK_ABOUT_SELF",
    "FUNCTION_NOT_AVAILABLE_STREET", "FUNCTION_NOT_AVAILABLE_COOLDOWN",
    "FUNCTION_NOT_AVAILABLE_SHUTDOWN", "FUNCTION_NOT_AVAILABLE_WARES", "FUNCTION_QUEST_STARTED",
    "FUNCTION_QUEST_REMINDER", "FUNCTION_QUEST_INVITATION_STARTED",
    "FUNCTION_QUEST_INVITATION_ACCEPTED", "FUNCTION_QUEST_INVITATION_CANCELLED",
    "FUNCTION_FINISHED", "FUNCTION_FAILED", "FUNCTION_RUNNING", "FUNCTION_WARES_CHANGED",
    "LOW_HONOUR_BILLING", "MIDDLE_HONOUR_BILLING", "HIGH_HONOUR_BILLING", "RESIDENT_TALK_01",
    "RESIDENT_TALK_02", "RESIDENT_TALK_03", "RESIDENT_TALK_04", "RESIDENT_TALK_05",
    "CONFEDERATION_STARTED", "CONFEDERATION_DENIED", "CONFEDERATION_DENIED_COOLDOWN",
    "SHIPBOARD_STARTED", "SELLSHIP_INVITATION", "SELLSHIP_ACCEPTED", "SELLSHIP_CANCELLED",
    "BUYSHIP_INVITATION", "BUYSHIP_ACCEPTED", "BUYSHIP_CANCELLED", "PREDICTION_PLAGUE",
    "PREDICTION_ALLIANCE", "PREDICTION_WAR", "PREDICTION_TORNADO", "PREDICTION_FIRE",
    "IMPERIAL_CATHEDRAL_STARTED", "IMPERIAL_CATHEDRAL_PART_FINISHED",
    "IMPERIAL_CATHEDRAL_FINISHED", "STOREHOUSE_TOWN_STARTED", "STOREHOUSE_TOWN_PART_FINISHED",
    "STOREHOUSE_TOWN_FINISHED", "MOSQUE_STARTED", "MOSQUE_PART_FINISHED", "MOSQUE_FINISHED",
    "MONUMENT_PART_IMPOSSIBLE", "MONUMENT_PART_INVITATION_STARTED",
    "MONUMENT_PART_INVITATION_ACCEPTED", "MONUMENT_INVITATION_CANCELLED", "MONUMENT_BUILDING",
    "MONUMENT_NOT_BUILDING", "EMPEROR_ARRIVE", "EMPEROR_LEAVE", "SULTAN_ARRIVE", "SULTAN_LEAVE",
    "OKZIDENT_FIRST_SHIP_SENT", "HOSPICE_BUILT", "BEGGARS_ACCEPTED", "BEGGARS_EXPELLED",
    "TOURNAMENT_SMALL_ENDED", "TOURNAMENT_MEDIUM_ENDED", "TOURNAMENT_LARGE_ENDED",
    "FUNCTION_AVAILABLE", "FUNCTION_EXECUTED", "TREATY_DURATION_REACHED", "BEGGARS_INVITATION",
    "BEGGARS_INVITATION_ACCEPTED", "BEGGARS_INVITATION_CANCELLED", "HOSPICE_DEMOLISHED",
    "BEGGARS_EXPEL_CANCELLED", "BEGGARS_EXPEL", "BEGGARS_EXPEL_ACCEPTED", "BANDITS_ARRIVE",
    "BANDITS_KILLED", "BANDITS_WIN", "BANDITS_INVITATION", "BANDITS_INVITATION_ACCEPTED",
    "BANDITS_INVITATION_CANCELLED", "BANDITS_LEAVE", "VISIT_DENY", "COLONY_ESTABLISHED_NORTH",
    "COLONY_ESTABLISHED_SOUTH", "GAME_MENU_BAD", "GAME_MENU_GOOD", "GAME_MENU_NEUTRAL",
    "OBJECT_BUILD", "UNIT_KILLED", "CITYSTATUS_REACHED", "ORIENTSTATUS_REACHED",
    "BUILDING_MENU_ACTIVATED", "QUEST_DENIED", "QUEST_FINISHED_PROFILE",
    "ESCORTQUEST_INVITATION_STARTED", "ESCORTQUEST_INVITATION_ACCEPTED",
    "ESCORTQUEST_INVITATION_DENIED", "STREETCONNECTION_ESTABLISHED", "ISCRAZY",
    "RESIDENT_TALK_METROPOLISGOODS_MISSING", "TREATY_WITH_RIVAL", "TREATY_WITH_FRIEND",
    "QUEST_FINISHED_RIVAL", "QUEST_FINISHED_FRIEND", "TRIBUTE_PAID_RIVAL",
    "TRIBUTE_PAID_FRIEND", "RIVAL_KILLED", "FRIEND_KILLED", "CREDIT_FAILED_ICEAGE",
    "WARSHIP_PRODUCED", "SHIP_PRODUCED", "ASSISTANCE_EXECUTED_WAR")

// read under "Treaty", "StartTreaty", "MaxTreatyForSecretDiplomacy", "TreatyState" as a set
QUOR_ENUM_NAMES(TreatyStatus, 8,
    "None", "War", "PeaceTreaty", "PeacePact", "TradeTreaty", "TradePact", "AllianceTreaty",
    "AlliancePact")

// read under "Status"
QUOR_ENUM_NAMES(EditStatus, 5, "New", "Edit", "Exported", "Final", "Revised")

QUOR_ENUM_NAMES(Language, 12,
    "German", "English", "French", "Spanish", "Italian", "Chinese", "Polish", "Czech",
    "Russian", "EnglishUS", "SpanishUS", "FrenchUS")

QUOR_ENUM_NAMES(TextState, 3, "Standard", "Disabled", "Enabled")

// read under "ActionID"
QUOR_ENUM_NAMES(TargetAction, 21,
    "NOACTION", "COLLECT_FLOTSAM", "SHIP_ATTACK", "SHIP_ESCORT", "SHIP_PATROL",
    "SHIP_PATROL_START", "WALK_TRADE", "WALK", "RELOCATE_MILITARY_CAMP", "MILITARY_ATTACK",
    "MILITARY_SUPPORT", "CREATE_MILITARY_CAMP", "MILITARY_ATTACK_RANGE", "MILITARY_ATTACK_WALL",
    "SHIP_BOARD", "MILITARY_MINER_ATTACK", "MILITARY_MINER_SPECIAL_ATTACK",
    "SHIPYARD_ASSEMBLY_POINT", "WAREHOUSE_TRADE", "MILITARY_MINER_BUILDING_ATTACK",
    "SABOTAGE_PLAGUE_ACTION")

// read under "Flags" as a set
QUOR_ENUM_NAMES(TargetMatchFlag, 33,
    "My", "Foreign", "Enemy", "Pact", "Neutral", "CheckProperty", "CheckNotProperty",
    "CheckGUID", "CheckNotGUID", "AndNextMatch", "OrNextMatch", "AndNotNextMatch",
    "OrNotNextMatch", "Tree", "Collectable", "IsMoving", "NotSelf", "CloseCombat",
    "RangeCombat", "InCloseCombatRange", "InRangeCombatRange", "CheckBuildingType",
    "ReadyForRelocation", "SingleSelection", "ActionsAreNotBlocked", "MinerCombat",
    "CanTradeWithShip", "MinerSpecialCombat", "Escortable", "ReadyForMilitaryAction",
    "InShipTradingDistance", "TradeTreaty", "IsSieged")

QUOR_ENUM_NAMES(TargetMatchList, 9,
    "MyMatch", "MyMatch2", "MyMatch3", "TargetMatch", "TargetMatch2", "TargetMatch3",
    "DisableMatch", "DisableMatch2", "DisableMatch3")

// read under "MouseIconTarget", "MouseIconDisable", "MouseIconMode"
QUOR_ENUM_NAMES(MouseCursor, 50,
    "NoCursor", "Normal", "Normal_Flash", "Build", "Build_ani", "Build_disable",
    "Build_disable_resource", "Delete", "Delete_ani", "Delete_disable", "dnd_grab", "dnd_hold",
    "Move", "Move_ani", "Rotate", "Pipette", "Pipette_ani", "Pipette_disable", "DropGoods",
    "pickup", "Pickup_ani", "Pickup_disable", "Fight", "Fight_ani", "Fight_disable", "Blank",
    "Bomb", "Bomb_ani", "Bomb_disable", "checkin", "checkin_ani", "checkin_disable", "drop",
    "drop_ani", "drop_disable", "follow", "follow_ani", "follow_disable", "nobuild",
    "nobuild_ani", "normal_disable", "normal_ani", "scroll", "Wait", "Waypoint", "Waypoint_ani",
    "Waypoint_disable", "dnd_hold_ani", "hyperlink", "hand_drop_disable_ani")

// read under "PositionCheck", "PositionCheckDisable"
QUOR_ENUM_NAMES(PositionCheck, 7,
    "None", "Land", "Water", "RelocationPossible", "RelocationImpossible", "Wall",
    "TradeNearby")

// read under "TargetType", "ActorType"
QUOR_ENUM_NAMES(GameActionParty, 5, "None", "Player", "Handle", "Fertility", "BuildGUID")

// read under "Level"
QUOR_ENUM_NAMES(BuildMenuLevel, 11,
    "Peasant", "Citizen", "Patrician", "Nobleman", "PublicBuildings", "Production1",
    "Production2", "Military", "Ornament", "Nomad", "Ambassador")

QUOR_ENUM_NAMES(GUIArea, 5,
    "Buildmenu", "FullscreenDialogs", "GameOptions", "Roster", "EndlessGame")

// read under "ActionType"
QUOR_ENUM_NAMES(ObjectAction, 7,
    "Build", "StopProduction", "Cultivate", "InstantPickup", "BlockBuildMaterial", "Upgrade",
    "Refill")

QUOR_ENUM_NAMES(Intensity, 3, "high", "medium", "low")

// read under "TargetCategories" as a set
QUOR_ENUM_NAMES(UpgradeTarget, 32,
    "AllBuildingsIsland", "Ships", "SouthernIslandResource", "NorthernIslandResource",
    "TradeBuildings", "ClothingChainBuildings", "FoodChainBuildings", "DrinkChainBuildings",
    "BuildingmaterialChainBuildings", "PropertyChainBuildings", "CommunityBuildings",
    "SafetyBuildings", "FaithBuildings", "AmusementBuildings", "MilitaryBuildings",
    "MonumentBuildings", "HarbourBuildings", "MilitaryNavyChainBuildings", "ResidentHouses",
    "ProductionBuildings", "DemandBuildings", "FoodChainEndBuildings", "DrinkChainEndBuildings",
    "ClothChainEndBuildings", "PropertyChainEndBuildings", "BuildingMaterialChainEndBuildings",
    "MilitaryNavyChainEndBuildings", "SpecialBuildings", "StorageBuildings", "MilitaryArmy",
    "MilitaryFortification", "ProductionBuildingsOrient")

QUOR_ENUM_NAMES(UpgradeValue, 26,
    "MoneyCost", "HonorCost", "ActiveCost", "InactiveCost", "Capacity", "MaxHitpoints",
    "VisionRadius", "SlotCapacity", "SlotCount", "WalkingSpeed", "InfluenceRadius", "NewTreaty",
    "ConstructionPlanObject", "ProductCost", "LoadDamageCap", "SelfHealingPointsPerMinute",
    "ShipDamagePerSecond", "ShipAttackSpeed", "MilitaryUnitDamage", "MilitaryUnitAttackDelay",
    "PrestigePoints", "ProductionCount", "WorkerCount", "UpgradeRights", "RawNeeded1",
    "ProductionTime")

QUOR_ENUM_NAMES(ProductionBuildingKind, 3, "Mine", "ProcessingPlant", "Farm")

QUOR_ENUM_NAMES(QuantityLevel, 4, "VeryFew", "Few", "Many", "VeryMany")

// read under "NamePool"
QUOR_ENUM_NAMES(NamePool, 11,
    "None", "OccidentWarehouse", "OrientWarehouse", "OccidentShip", "OrientShip", "CorsairShip",
    "OccidentArmy", "OrientArmy", "CorsairHarbour", "OccidentHarbour", "OrientHarbour")

QUOR_ENUM_NAMES(TooltipStyle, 12,
    "Civ1", "Civ2", "Civ3", "Civ4", "WareTooltip_Sell", "WareTooltip_Buy",
    "WareTooltip_StockEmpty", "WareTooltip_Locked", "ItemTooltip_Sell", "ItemTooltip_Locked",
    "WareTooltip_ShipFull", "ItemTooltip_ShipFull")

QUOR_ENUM_NAMES(TradeTooltipState, 9,
    "NoStreetConnection", "ConnectedToPlayer", "WareTooltip_NotConnected",
    "WareTooltip_StockEmpty", "WareTooltip_CaravanFull", "AcceptButton_NotConnected",
    "AcceptButton_CooldownActive", "AcceptButton_NoRessources", "AcceptButton_NoWares")

QUOR_ENUM_NAMES(LandscapeType, 5, "Forest", "Coast", "Meadow", "Water", "Clay")

QUOR_ENUM_NAMES(ProductionState, 5,
    "ResourceAvailable", "ResouceMissing", "ProducedWare", "FullStock", "FullWarehouse")

QUOR_ENUM_NAMES(ColorChannel, 4, "R", "G", "B", "A")

QUOR_ENUM_NAMES(InfoCategory, 9,
    "Residents", "Public", "Warehouses", "Food", "Drink", "Clothes", "Property",
    "Building materials", "Military")

QUOR_ENUM_NAMES(RouteLineKind, 2, "RouteLines", "ShipLines")

QUOR_ENUM_NAMES(RouteKind, 5,
    "Traderoute", "TraderouteConnection", "MilitaryRelocate", "Patrol", "Escort")

QUOR_ENUM_NAMES(DetailLevel, 3, "Low", "Medium", "High")

QUOR_ENUM_NAMES(RouteColorSet, 11,
    "Civ1", "Civ2", "Civ3", "Civ4", "Nomads", "Faction", "Type1", "Type2", "Type3", "Type4",
    "Type5")

QUOR_ENUM_NAMES(PassiveTradeMenuSize, 2, "PassiveTradeMenu_Small", "PassiveTradeMenu_Big")

QUOR_ENUM_NAMES(WebLink, 4, "WEB20_PORTAL", "ACCOUNT_CREATION", "TES_SURVEY", "EULA")

QUOR_ENUM_NAMES(ArmyMarch, 3, "Relocation", "Offensive", "Return")

// read under "CombatType"
QUOR_ENUM_NAMES(CombatType, 11,
    "CloseCombatArmy", "RangeCombatArmy", "Fortress", "Tower", "Wall", "CivilBuilding", "Ship",
    "SpecialForces", "Baggage", "TransportBoat", "ConstructionSite")

QUOR_ENUM_NAMES(ArmyCommand, 8,
    "Create", "Relocate", "Attack", "AbortAttack", "Support", "AbortSupport", "Camouflage",
    "AggressiveRelocate")

QUOR_ENUM_NAMES(ArmyState, 8,
    "Idle", "Relocating", "Attacking", "Sieged", "Attacked", "Supporting",
    "RelocatingInEnemyArea", "StandingBaggage")

QUOR_ENUM_NAMES(ImpactMaterial, 3, "Stone", "Wood", "Water")

QUOR_ENUM_NAMES(BudgetCategory, 4, "WarShips", "Trade", "PassiveTrade", "MilitaryBudget")

QUOR_ENUM_NAMES(ShipFightTarget, 16,
    "TradingShip", "WarShip", "TransportShip", "Kontor", "ShipRepair", "Tower", "Fort",
    "FortOnPlayerIsland", "FortOnMainIsland", "Building", "ShipAttackingTradingShip",
    "ShipAttackingWarShip", "ShipAttackingBuilding", "BuildingOnPlayerIsland",
    "BuildingOnMainIsland", "EscortShip")

// read under "OrderMilitarySupportPreconditions" as a set
QUOR_ENUM_NAMES(SupportPrecondition, 3, "Never", "War", "LessWarships")

// read under "ShipTask"
QUOR_ENUM_NAMES(ShipTask, 30,
    "None", "AttackShip", "AttackKontor", "Patrol", "ColonizeIsland", "TradeRoute",
    "DiscoverOrient", "DiscoverWorld", "Flee", "GoHome", "Escort", "Repair", "Quest",
    "LeaveWorld", "GuardPosition", "KillQuestObjects", "Die", "Campaign", "SellShip",
    "ActionsBlocked", "BuyItem", "UseItem", "ActiveTrade", "UseAttackItem", "UseTradeItem",
    "ProductTrade", "ShipToEscort", "Runaway", "KillWarship", "CallForHelp")

QUOR_ENUM_NAMES(ShipEvent, 2, "ShipDamaged", "ShipReturned")

// read under "ItemQuality"
QUOR_ENUM_NAMES(ItemQuality, 6, "A", "B", "C", "QuestItem", "Document", "PrestigeItem")

// read under "ItemRemoveConditions" as a set
QUOR_ENUM_NAMES(ItemRemoveCondition, 4,
    "SinglePlayer", "DiscoveredWorld", "NoDisasterFire", "NoDisasterPlague")

// read under "ItemType"
QUOR_ENUM_NAMES(ItemType, 67,
    "None", "ShipBoost", "ShipUpgrade", "ExpeditionMap", "Pet", "ForceTreaty", "Seeds",
    "Boarders", "ConstructionPlan", "PowderKeg", "Toll", "WhiteFlag", "LetterOfMarque",
    "ShroudOfSmoke", "ExpertNautics", "ExpertMarine", "BuildingUpgrade", "ExpertConstruction",
    "MilitaryUpgrade", "MilitaryBoost", "PopulationBoost", "EconomyUpgrade", "EconomyBoost",
    "ExpertEconomy", "PopulationUpgrade", "QuestObject", "Document", "Prestige",
    "ExpertMarineCorsair", "ExpertNauticsCorsair", "CorsairCrap", "InfluenceRadiusUpgrade",
    "BuildCostUpgrade", "UpkeepUpgrade", "ShipCapacityUpgrade", "ShipLoadFactorUpgrade",
    "ShipSpeedUpgrade", "ShipHitpointUpgrade", "ShipDamageUpgrade", "ShipSightUpgrade",
    "ShipDamageSpeedUpgrade", "ShipRepairUpgrade", "InfluenceRadiusFaithUpgrade",
    "InfluenceRadiusPleasureUpgrade", "InfluenceRadiusSecurityUpgrade",
    "InfluenceRadiusFaithOrientUpgrade", "ExpertMilitaryArmy", "ExpertMilitaryCastle",
    "MilitaryHitpointArmy", "MilitaryHitpointCastle", "MilitaryDamageArmy",
    "MilitaryDamageCastle", "MilitaryAttackSpeedArmy", "MilitaryAttackSpeedCastle",
    "ExcavationStuff", "LuciusStuff", "BaronessaStuff", "GiovanniStuff", "GuyStuff",
    "MarieStuff", "HelenaStuff", "GavinStuff", "WillemStuff", "HildegardStuff", "LeifStuff",
    "SeaChart", "EndlessResource")

// read under "TargetPlayer"
QUOR_ENUM_NAMES(TargetPlayer, 11,
    "All", "Player0", "Player1", "Player2", "Player3", "Player4", "Player5", "Player6",
    "Player7", "Occident", "Orient")

// read under "Context"
QUOR_ENUM_NAMES(StatisticContext, 6,
    "CurrentGameMin", "CurrentGameMax", "CurrentGameSum", "AllGamesMin", "AllGamesMax",
    "AllGamesSum")

// read under "Difficulty"
QUOR_ENUM_NAMES(AchievementDifficulty, 6,
    "Easy", "Medium", "Hard", "EasyAndMedium", "MediumAndHard", "All")

// read under "Relation"
QUOR_ENUM_NAMES(Comparison, 5, "Less", "LessOrEqual", "Equal", "GreaterOrEqual", "Greater")

// read under "AchievementConditionValueType", "ValueType"
QUOR_ENUM_NAMES(QuestCondition, 124,
    "QuestCompleted", "QuestNotCompleted", "QuestTypeCompleted", "QuestTypeNotCompleted",
    "TotalQuestsCompleted", "TotalQuestsNotCompleted", "PresetCompleted", "MissionCompleted",
    "MissionCompletedWithAllSidequests", "CampaignCompleted",
    "CampaignCompletedWithAllSidequests", "CSPKilled", "CSPKillTime", "FemaleCSPsKilled",
    "MaleCSPsKilled", "TotalCSPsKilled", "Treaty", "MilitarySupportRequested", "Intimidated",
    "Ingratiated", "TributePaid", "TributeReceived", "CorsairShipBought",
    "TotalCorsairShipsBought", "EnemyShipDestroyed", "TotalEnemyShipsDestroyed",
    "EnemyTroopDestroyed", "TotalEnemyTroopsDestroyed", "TotalBanditCampsDestroyed",
    "EnemyBuildingDestroyed", "TotalEnemyBuildingsDestroyed", "EnemyBuildingTakenOver",
    "TotalEnemyBuildingsTakenOver", "OwnShipDestroyed", "TotalOwnShipsDestroyed",
    "OwnTroopDestroyed", "TotalOwnTroopsDestroyed", "OwnBuildingDestroyed",
    "TotalOwnBuildingsDestroyed", "OwnBuildingTakenOver", "TotalOwnBuildingsTakenOver",
    "ColonisedIslands", "BuildingBuilt", "TotalBuildingsBuilt", "BuildingBuiltOnIsland",
    "TotalBuildingsBuiltOnIsland", "OrnamentBuilt", "TotalOrnamentsBuilt",
    "OrnamentBuiltOnIsland", "TotalOrnamentsBuiltOnIsland", "StreetBuilt", "TotalStreetsBuilt",
    "TreeBuilt", "TotalTreesBuilt", "ShipBuilt", "TotalShipsBuilt", "TroopBuilt",
    "TotalTroopsBuilt", "BuildingDemolished", "TotalBuildingsDemolished", "Residents",
    "TotalResidents", "ResidentsOnIsland", "TotalResidentsOnIsland", "BeggarsDeclined",
    "MaxNoblemenAndAmbassadors", "MaxNoblemenAndAmbassadorsOnIsland", "MaxResidentLevel",
    "MaxCityStatus", "MaxPrestigeLevel", "ItemUsed", "ItemTypeUsed", "TotalItemsUsed",
    "FlagshipDistance", "Traderoutes", "TraderouteLength", "ShipsOnTraderoutes", "PassiveTrade",
    "GamePaused", "GameSaved", "ScreenshotTaken", "InstantPickupUsed", "ProductionHalted",
    "TotalProductionsHalted", "BuildingSelected", "TotalBuildingsSelected", "CargoDiscarded",
    "TotalCargoDiscarded", "NoriaWaterUsed", "Playtime", "PlaytimeInPerspective",
    "ContinuousPlaytime", "Gametime", "GametimeAccelerated", "GametimeSlowed", "PlayedOnDay",
    "MouseClicksPerMinute", "Morale", "TotalMorale", "IslandBalance", "TotalBalance", "Income",
    "Maintenance", "Gold", "Honor", "ProvisionManufactured", "TotalProvisionsManufactured",
    "TotalProductsManufactured", "ProductManufactured", "ItemInStorage", "RefillCostSpent",
    "TotalRefillCostSpent", "AllWares", "AllWaresOnIsland", "Carnival", "Achievement",
    "GameType", "MissionNumber", "StartedAtNight", "ShipName", "CityName", "Talent",
    "TotalTalents", "GameSetting")

// read under "Group"
QUOR_ENUM_NAMES(AchievementGroup, 7,
    "Diplomacy", "Economy", "Presets", "Profile", "Quests", "Hidden", "Professional")

QUOR_ENUM_NAMES(MedalTier, 3, "Bronze", "Silver", "Gold")

// read under "Type"
QUOR_ENUM_NAMES(AchievementType, 3, "Medal", "Title", "Dummy")

// read under "Group"; the four-name table (achievement code that speaks of
// "medal groups" with these four names reads this table)
QUOR_ENUM_NAMES(TitleGroup, 4, "Diplomacy", "Economy", "Preset", "Profile")

// read under "Group"; the six-name table
QUOR_ENUM_NAMES(MedalGroup, 6, "Quest", "Diplomacy", "Economy", "Hidden", "Pro", "Preset")

// read under "SubCategory"
QUOR_ENUM_NAMES(AchievementSubCategory, 3, "Default", "Pro", "Hidden")

QUOR_ENUM_NAMES(TextTag, 351,
    "PROGRESS", "SETPLAYERCOLOR", "VARIABLE", "GUIDCOUNTER", "TASKSTATUS", "COUNTDOWN", "KEYID",
    "PLAYERNAME", "GUIDNAME", "SEL_HANDLE_HITPOINTS_CUR", "SEL_HANDLE_HITPOINTS_MAX",
    "SPEAKTEXT", "MSGQUEUE_CITYNAME", "MSGQUEUE_GUIDNAME", "BUILDING_COSTS_FROM_SHIP",
    "BUILDING_COSTS", "HIGHEST_CIV_INHABITANTS", "NUM_INHABITANTS", "WEALTH",
    "RESOURCES_FERTILE", "RESOURCES", "RESOURCENAME", "RESOURCETYPE", "SEL_HANDLE_HITPOINTS",
    "SEL_HANDLE_ATTACKSTRENGTH", "SEL_HANDLE_MAINTENANCE", "SEL_RESOURCE_AMOUNT",
    "SEL_HANDLE_WAREHOUSE_CAPACITY", "SHIP_LOAD_CAPACITY", "FLOWCONTROL_VARIABLE_VALUE_NUMBER",
    "FLOWCONTROL_VARIABLE_VALUE_TEXTID", "SHIP_COSTS", "UNIT_COSTS", "THIRDPARTY_ACTIVE_PLAYER",
    "THIRDPARTY_PASSIVE_PLAYER", "THIRDPARTY_RESIDENT_LEVEL", "THIRDPARTY_TRIBUTE",
    "THIRDPARTY_SENDER_PLAYER", "THIRDPARTY_THIRD_PLAYER", "THIRDPARTY_CITY",
    "MSGQUEUE_WARESAMOUNT", "MSGQUEUE_MONEYAMOUNT", "MSGQUEUE_TREATYPARTNER",
    "SEL_HANDLE_CARTCOUNT", "TRADELOG_ENTRY", "TRADELOG_ENTRY_SHORT", "HANDLE_NAME",
    "PLAYERDESCRIPTION", "THIRDPARTY_OBJECT", "MULTIPLAYER_LEVELNAME", "PROGRESSBARVALUE",
    "THIRDPARTY_WARES", "UPGRADE_COSTS", "UPGRADE_INFO", "SCENARIONAME",
    "VICTORYCONDITION_CAPITAL", "VICTORYCONDITION_CITIZENS", "VICTORYCONDITION_QUESTS",
    "SEL_HANDLE_PLAYER", "SEL_NEUTRALBUILDING_USER", "VICTORYPLAYERNAME", "VICTORYREASON",
    "MSGQUEUE_IMPROVEDMINE", "LAPTOPBATTERY", "LAPTOPWLAN", "CAMPAIGNINFO",
    "CURRENT_DIFFICULTY_TEXT", "ABLTIMER", "ABLVARIABLE", "HIGHLIGHTED_GAMEVERSION_NAME",
    "FILECHECKINFO", "PROFILE_PLAYERNAME", "BUILDING_MAINTENANCE", "MONEY_INCOME",
    "SHIP_MAINTENANCE", "CURRENT_BALANCE", "NUM_CITIZENS", "NUM_PEASANTS",
    "CURRENT_WOOD_AMOUNT", "CURRENT_TOOL_AMOUNT", "CURRENT_CITY_NAME", "RESERVED_WOOD_AMOUNT",
    "RESERVED_TOOLS_AMOUNT", "SEL_BUILDING_LEVEL_INCOME", "SEL_BUILDING_EFFICIENCY",
    "SEL_BUILDING_RAW_MATERIAL1_AMOUNT", "SEL_BUILDING_RAW_MATERIAL2_AMOUNT",
    "SEL_BUILDING_PRODUCED_AMOUNT", "SEL_WAREHOUSE_ISLAND_INCOME", "SEL_WAREHOUSE_ISLAND_COSTS",
    "SEL_WAREHOUSE_ISLAND_BALANCE", "SEL_WAREHOUSE_CITY_NAME", "SEL_SHIP_WAREHOUSE_CITY_NAME",
    "CURRENT_HONOUR", "RESERVED_MONEY", "RESERVED_HONOUR", "HONOUR_BY_PEASANTS",
    "HONOUR_BY_CITIZENS", "GOLD_COINS_BY_PEASANTS", "GOLD_COINS_BY_CITIZENS",
    "CURRENT_STONE_AMOUNT", "RESERVED_STONE_AMOUNT", "CURRENT_GLASS_AMOUNT",
    "RESERVED_GLASS_AMOUNT", "CURRENT_MOSAIC_AMOUNT", "RESERVED_MOSAIC_AMOUNT",
    "SHIP_LISTBOX_TOOLTIP", "GOLD_COINS_BY_PATRICIANS", "SEL_BUILDING_ISLAND_COUNT",
    "SEL_BUILDING_RESIDENTS_COUNT", "SEL_BUILDING_UPGRADABLE_COUNT", "QUEST_NAME",
    "QUEST_INFOTEXT", "QUEST_TOOLTIP", "QUEST_TIMELEFT", "QUEST_GETWARES", "QUEST_STORYTEXT",
    "QUEST_REWARD", "QUEST_MAPWARES", "QUEST_SENDER", "QUEST_CITY", "QUEST_AMOUNT",
    "SELECTED_HANDLE_PLAYER_DIPLOMACY_STATUS", "THIRDPARTY_QUEST_WARES",
    "INHABITANT_PRECONDITION", "UNLOCK_REQUIREMENTS", "DEMAND_REQUIREMENT",
    "SEL_HANDLE_CIVLEVEL", "UPGRADE_LEVEL", "CIVLEVEL_HAPPINESS", "RESIDENTS_MISSINGDEMANDS",
    "INFOLAYER_PRODUCED_AMOUNT", "NEUTRAL_BUILDIN_TRADE_COSTS", "TRANSFER_AMOUNT",
    "THIRDPARTY_QUEST_NAME", "ORDERED_GOODS", "ITEM_EFFECT", "ITEM_RANGE", "ITEM_DURATION",
    "ITEM_COOLDOWN", "THIRDPARTY_QUEST_REWARD", "SATISFIED_NEED", "SATISFACTION_CURRENT",
    "SATISFACTION_MAX", "SUPPORTEDSHIPLIMIT", "CURRENTSHIPCOUNT", "SHIPPRODUCECOUNT",
    "THIRDPARTY_REWARD", "THIRDPARTY_REWARD_TOOLTIP", "DEMAND_CATEGORY",
    "MARKETPLACE_DEMAND_WARELIST", "MARKETPLACE_DEMAND_BUILDINGLIST",
    "MARKETPLACE_ADDITIONAL_DEMANDS", "TALENT_UNLOCK_PRECONDITIONS", "TALENT_PRECONDITIONS",
    "TALENT_EXECUTION_COSTS", "DEMAND_AMOUNT", "DEMAND_PRICE", "SEL_FARM_FARMFIELD_COSTS",
    "SEL_FARM_CULTIVATION_COSTS", "NATIVE_QUEST_AMOUNT", "ACTIVE_TRADE_COSTS",
    "PICKUP_COOLDOWN_TIME", "NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME",
    "ITEM_POWDERKEG_EXPLOSIONCOUNTDOWN", "FERTILITYNAME",
    "ITEM_EXPEDITIONMAP_REMAININGDURATION", "ITEM_WHITEFLAG_DURATION",
    "ITEM_LETTEROFMARQUE_DURATION", "ITEM_SOCKETED_INFO", "ITEM_TOLL_PRODUCTLIST",
    "MSGQUEUE_TREATYSTATUS", "CURRENT_INFOBAR_WARE_AMOUNT", "CURRENT_INFOBAR_WARE_RESERVED",
    "MILITARY_CLAIM_USED", "MILITARY_CLAIM_COMPLETE", "ACTIVETRADE_GOLDCOST",
    "ACTIVETRADE_HONOURCOST", "ACTIVETRADE_INFO_TEXT", "THIRDPARTY_QUEST_INFOTEXT",
    "THIRDPARTY_QUEST_AMOUNT", "QUEST_NUMBER", "QUEST_MONEYTOPAY", "THIRDPARTY_QUEST_NUMBER",
    "ITEM_TOOLTIP", "ITEM_TOOLTIP_DISABLED", "ITEM_TOOLTIP_PRESSED", "PRODUCT_OR_ITEM_TOOLTIP",
    "ITEM_SPECIAL_DESCRIPTION", "ITEM_TYPE", "ITEM_QUALITY_COLOR", "ITEM_TYPE_DESCRIPTION",
    "THIRDPARTY_PREFERRED_GOODS", "SEL_CENTER_RESIDENTBUILDINGSCOUNT",
    "SEL_CENTER_UPGRADE_CHARGES", "SEL_CENTER_BEGGARCOUNT",
    "SEL_HANDLE_BONUSUPGRADERIGHTS_COUNT", "PLAYER_STATS", "GAME_ID_COUNT",
    "THIRDPARTY_REPUTATION", "THIRDPARTY_HONOUR", "DOWNLOADED_PROFILES_COUNT",
    "PRODUCT_OR_ITEM_NAME", "SEL_WAREHOUSE_BUILDING_COUNT", "SEL_WAREHOUSE_CITIZEN_COUNT",
    "RESIDENT_CAPACITY", "SEL_HANDLE_ISLAND_CITY_STATUS",
    "RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT", "CATEGORY_SATISFACTION_CURRENT",
    "CATEGORY_MINQUOTE_CURRENT", "CATEGORY_UPGRADEQUOTE_CURRENT", "CITY_STATUS_REQUIREMENTS",
    "WARE_DETAIL_INFO", "REMAINING_ACHIEVEMENT_POINTS", "ARMY_MAINTENANCE",
    "BEGGAR_MAINTENANCE", "NUM_PATRICIANS", "NUM_NOBLEMEN", "NUM_BEGGARS", "NUM_AMBASSADORS",
    "NUM_NOMADS", "QUEST_VICTORYCONDITION_PLAYERCOUNTER",
    "QUEST_VICTORYCONDITION_PLAYERCOUNTER_MIN", "QUEST_VICTORYCONDITION_OBJECTSTOWIN",
    "QUEST_WINCONDITION_OBJECTS", "VOLUME", "QUEST_VALUE", "GUIDNAME2", "CONTEXT_INTEGER",
    "PLAYERNAME2", "TRADEROUTE_NAME", "CONTEXT_STRING", "OBJECTEFFECT_TOOLTIP",
    "OBJECTEFFECT_DURATION", "OBJECTEFFECT_TITLE", "SEL_HANDLE_GUIDNAME", "MILITARY_CLAIM",
    "ITEM_SHROUDOFSMOKE_DURATION", "MSGQUEUE_PLAYERNAME", "SEL_SHIP_ESCORT_TARGET",
    "SEL_SHIP_ROUTENAME", "PLAYER_PROFILE_TYPE", "EARNED_MEDAL_COUNT",
    "EARNED_MEDAL_GROUP_COUNT", "EARNED_TITEL_COUNT", "EARNED_TITLE_GROUP_COUNT",
    "EARNED_ACHIEVEMENT_COUNT", "CUR_ISLAND_WARE_AMOUNT", "ACHIEVEMENT_DESCRIPTION",
    "THIRDPARTY_TRADEQUEST_CURRENTGOLD", "THIRDPARTY_TRADEQUEST_MAXGOLD",
    "THIRDPARTY_TRADEQUEST_HONOUR", "PLAYERCOUNTER", "CORSAIR_NEEDED_TREATIES",
    "CORSAIR_NEEDED_SHIPSTOKILL", "THIRDPARTY_CITYSTATUS", "THIRDPARTY_DATA",
    "THIRDPARTY_UPGRADEREQUIREMENTS", "THIRDPARTY_SELECTED_PLAYER", "THIRDPARTY_GUID",
    "SEL_HANDLE_SUB_DEMAND_FULFILLMENT_TEXT", "ITEM_STORAGE_CONTEXTINFO", "ORIENT_HONOUR_TITLE",
    "ORIENT_PRESTIGE_COST", "SEL_CENTER_MAX_UPGRADE_CHARGES", "ACHIEVEMENT_REQUIREMENTS",
    "MSGQUEUE_TRADEROUTE_NAME", "ACTIVETRADE_WARES_WARNING", "PASSIVE_TRADE_WARE",
    "PASSIVE_TRADE_WARE_STORAGE", "PASSIVE_TRADE_WARE_AMOUNT", "PASSIVE_TRADE_WARE_DIFFERENCE",
    "PASSIVE_TRADE_WARE_PRICE", "BINDING", "QUEST_EXECUTIONCITY", "QUEST_PLAYERCOUNTER",
    "SELECTED_PRESET", "QUEST_MINSURVIVORS", "SEL_HOUSE_BUILDING_COUNT_RATIO",
    "RIGHTS_RATIO_FOR_RESIDENTLEVEL", "AMBASSADORBONUSRIGHTS", "BEGGARBONUSRIGHTS",
    "RELEASE_BEGGAR_COOLDOWN", "TREATYPARTNER_REPUTATION", "TREATYPARTNER_REPUTATION_THRESHOLD",
    "SHIPINFO", "TREATYPARTNER_NEXT_TREATY", "MONUMENT_WARES_PROGRESS",
    "NUM_BEGGARS_IN_HOSPICES", "QUEST_SENDER_AUTOSIZE_ICON", "QUEST_TYPE_READABLE",
    "QUEST_DIFFICULTY", "QUEST_ESCORTWAITINGTIME", "QUEST_GETRESIDENTSPERLEVEL",
    "PA_CONDITIONS", "PA_CONDITION_CURVALUE", "PA_CONDITION_CURVALUE_CAPPED",
    "PA_CONDITION_VALUE", "PA_POINTS", "PA_DATE", "QUEST_ENEMY", "SUPPORTFLEET_SHIPS",
    "SUPPORTFLEET_HONOUR_COSTS", "SUPPORTFLEET_COOLDOWN", "SUPPORTFLEET_PRECONDITIONS",
    "SEL_SHIP_LIST", "DIPLOMACY_SUCCESSPERCENTAGE", "ARMYINFO", "KONTORINFO", "PLAYERTITLE",
    "CITY_NAME", "DIFFICULTY_MIN_VALUE", "DIFFICULTY_MAX_VALUE", "NEW_DIFFICULTY_LEVEL",
    "CURRENT_TIME", "OVERALL_PLAY_TIME", "CURRENT_GAME_PLAY_TIME", "CURRENT_DIFFICULTY_POINTS",
    "DIFFICULTY_POINTS_BY_NAME", "MSGQUEUE_SHIPNAME", "SEL_CENTER_BEGGAR_IN_HOSPICES_COUNT",
    "QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE",
    "QUEST_VICTORYCONDITION_PLAYERCOUNTER_CURVALUE", "QUEST_ISLANDCOUNT", "SCREENSHOT_PATH",
    "MILITARY_COOLDOWN", "TAKEOVER_REMAINING_TIME", "MILITARY_OBJECT_STRENGTH",
    "OBJECT_HITPOINTS", "ONLINE_ACCOUNT_USERNAME", "ITEM_ACTIVATION_INFO",
    "STRATEGYMAP_POPUP_LOAD_AMOUNT", "TRADEROUTE_WAYPOINT_WARE_AMOUNT",
    "TRADEROUTE_WAYPOINT_WARE_PRICE", "SHIP_CLAIM", "GAMEVERSION", "PLAYER_PROFILE_NAME",
    "THIRDPARTY_VISIBLE_PLAYER", "THIRDPARTY_QUEST_REPUTATION", "GUID_OR_SPYBASE_NAME",
    "GUID_OR_SPYBASE_ICON", "SHUFFLE_HONOUR", "SHUFFLE_COOLDOWN", "SHUFFLE_GOLD",
    "QUEST_CALLCOUNT", "COOLDOWN_TOURNAMENT_ARENA", "DIPLOMACY_OFFER_TRIBUTE_SUCCESSPERCENTAGE",
    "DIPLOMACY_DEMAND_TRIBUTE_SUCCESSPERCENTAGE", "SEL_HANDLE_STORAGE",
    "SEL_HOUSE_CITIZEN_COUNT", "SEL_HOUSE_RESIDENT_CAPACITY")

// read under "CorsairStrength"
QUOR_ENUM_NAMES(CorsairStrength, 4, "Off", "Easy", "Medium", "Hard")

QUOR_ENUM_NAMES(ComputerPlayerSlot, 3, "CSP1", "CSP2", "CSP3")

// read under "DemolitionReturn"
QUOR_ENUM_NAMES(DemolitionReturn, 3, "Nothing", "Half", "Full")

// read under "Disasters" as a set
QUOR_ENUM_NAMES(Catastrophe, 5, "Fire", "Plague", "Tornado", "Sandstorm", "Thunderstrom")

// read under "Fertilities"
QUOR_ENUM_NAMES(FertilityAmount, 3, "Spare", "Medium", "Plenty")

QUOR_ENUM_NAMES(TermLength, 4, "Off", "Shortterm", "Midterm", "Longterm")

// read under "InitialTreaties", "Treaty", "CG_InitialTreaty"
QUOR_ENUM_NAMES(InitialTreaty, 4, "War", "Peace", "Trade", "Alliance")

// read under "IslandDifficulty"
QUOR_ENUM_NAMES(IslandDifficulty, 3, "Easy", "Medium", "Hard")

// read under "IslandSize"
QUOR_ENUM_NAMES(IslandSize, 3, "Small", "Medium", "Large")

// read under "NeutralBuildingAmount"
QUOR_ENUM_NAMES(NeutralBuildingAmount, 3, "None", "Standard", "Full")

// read under "QuestFrequency"
QUOR_ENUM_NAMES(QuestFrequency, 3, "Off", "Standard", "Often")

// read under "Resources"
QUOR_ENUM_NAMES(ResourceAmount, 3, "Spare", "Medium", "Plenty")

// read under "StartCredit"
QUOR_ENUM_NAMES(StartCredit, 4, "Spare", "Medium", "Plenty", "VeryMuch")

// read under "StartHonour"
QUOR_ENUM_NAMES(StartHonour, 4, "Off", "Spare", "Medium", "Plenty")

// read under "StartItems"
QUOR_ENUM_NAMES(StartItems, 3, "None", "StandardPool", "PowerfulPool")

// read under "StartShips"
QUOR_ENUM_NAMES(StartShips, 4, "Off", "Standard", "Support", "Armada")

// read under "StartWithWarehouse"
QUOR_ENUM_NAMES(StartWithWarehouse, 4, "Off", "StandardStore", "FullStore", "Maximum")

// read under "WorldSize"
QUOR_ENUM_NAMES(WorldSize, 4, "Small", "Medium", "Large", "Extralarge")

QUOR_ENUM_NAMES(BasicDifficulty, 3, "Easy", "Medium", "Hard")

// read under "StartOption"
QUOR_ENUM_NAMES(StartOption, 8,
    "Default", "StartWithNothing", "StartWithShipStandard", "StartWithShipSupport",
    "StartWithShipArmada", "StartWithWarehouseStandard", "StartWithWarehouseFull",
    "StartWithWarehouseMaximum")

// read under "VCSurvivor", "VCAllianceWithAllCSP", "VCAllHonourUnlocks"
QUOR_ENUM_NAMES(VictorySwitch, 2, "Off", "On")

// read under "VCGoldEarned", "VCInhabitants", "VCQuestsFinished"
QUOR_ENUM_NAMES(VictoryAmount, 4, "Off", "Few", "Medium", "Plenty")

// read under "VCMonumentBuilt"
QUOR_ENUM_NAMES(VictoryMonument, 4,
    "Off", "MonumentOccident", "MonumentOrient", "MonumentOccidentAndOrient")

QUOR_ENUM_NAMES(BlurTechnique, 2, "Technique_None", "Technique_Blur")
