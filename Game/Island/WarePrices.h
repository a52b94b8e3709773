#pragma once
// The prices of goods, items and tradable objects in gold and honour.
//
// A key is a product index 0..67, or the GUID of an item or of a tradable
// asset. Base prices come from the price balancing data, the items' features
// and the assets' trading-price groups; the market prices are the game
// engine's CIntermediatePrices; the price one party asks from another adds
// the trader's percentage and the ranges. Everything here runs on the game
// job and reads only simulation state.

#include "Game/Island/PricePair.h"

class CGameEngine;
class CIntermediatePrices;
class CPropertyDataPriceBalancing;

// The price balancing data the game reads: that of the first asset with the
// group (as for the other tuning groups), else the asset defaults'; null
// when neither has one.
const CPropertyDataPriceBalancing* GetPriceBalancing();

// Row k of the table for a product, the item's honour, the asset's gold.
CPricePair GetWareBasePrices(int32 key);
// The passive trade reference price: a product's base pair times its
// "PassiveTradeBasePriceFactor" / 100; a GUID's base pair unscaled.
CPricePair GetWareScaledPrices(int32 key);
// The gold range of a product (a product GUID is turned into its index) or
// an item; (-1, -1) when the key has none.
void GetWarePriceRange(int32 key, int32& minGold, int32& maxGold);
// The price of one unit (a ton of a good, one item) that the trader asks
// from the partner; direction set is the trader's buying side.
CPricePair ComputeWarePrice(int32 key, const CIntermediatePrices& table, int32 partner, int32 trader,
                            bool direction);
// The gold value of an object with its cargo, items and hit points, at least
// 1; 0 when the object is missing or not tradable.
int32 GetObjectTradePrice(int32 hid, const CIntermediatePrices& table, int32 partner, int32 trader, bool direction);
// gold + honour x "HonourToGoldFactor" / 100; 0 without price balancing data.
int32 PriceValueInGold(const CPricePair& price);
// The base value of all the player owns on the island, at least 1; 0 when
// the island, the player's warehouse or its building is missing.
int32 GetIslandPropertyValue(CGameEngine* engine, int32 islandId, int32 player);
// Writes "PriceMap.csv" into the working folder; nothing when it cannot be created.
void ExportPriceMap(const CIntermediatePrices& table, int32 partner, int32 trader, bool direction);
