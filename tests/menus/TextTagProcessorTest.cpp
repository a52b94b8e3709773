// The game's text-tag expander: its table of names, the parse of a tag, the
// shared line builders, the tag families on the bundled map, nesting and
// the rule that game state is read only where the game job stands still.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextProcessor.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each UTF-16 unit is cut down to one char, so the result is exact for ASCII only. A unit above
// 0xFF loses its high byte, which stays harmless where both sides of a comparison pass through
// this function.
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

// The colour prefixes and number texts the builders put around values.
void FillTexts(CTableTextEngine& texts)
{
    // Each colour text is a readable marker, so an expected string shows which colour was picked.
    // The colour index given to FormatSignedAmount selects among the first four: 0 is <red>, 1
    // <sell>, 2 <green> and 3 <buy>.
    texts.m_Texts[198212] = "<red>";
    texts.m_Texts[198224] = "<sell>";
    texts.m_Texts[198213] = "<green>";
    texts.m_Texts[198225] = "<buy>";
    texts.m_Texts[198257] = "<k4>";
    texts.m_Texts[198259] = "<k5>";
    texts.m_Texts[198258] = "<k6>";
    // The number texts shape the expected amounts: "," groups thousands as in "2,500", "." is the
    // decimal point in "1.2 M", and "M" and "k" are the units of shortened values.
    texts.m_Texts[1500000] = ",";
    texts.m_Texts[1500004] = ".";
    texts.m_Texts[1500005] = "M";
    texts.m_Texts[137764] = "k";
}

// A processor on a recording GUI core's text table, without a game.
class TextTagNoGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillTexts(m_GUI.m_Texts);
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
    }
    // The processor is declared after the GUI core and so is destroyed before it. Detaching it
    // here keeps the text table from holding a pointer to a dead processor.
    void TearDown() override { m_GUI.m_Texts.SetTagProcessor(nullptr); }
    // A default format carries no context, so a tag expanded without one has only its own
    // arguments and the game to draw on.
    std::string Expand(const std::u16string& text, const CTextFormat& format = CTextFormat())
    {
        CZQStringW out;
        // A failed expansion is reported without ending the helper, so the caller still compares
        // whatever text was written.
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), format, out));
        return Narrow(out);
    }

    CRecordingGUICore m_GUI;
    CTextTagProcessor m_Processor;
};

// Builds "[NAME]" or, with arguments, "[NAME args]": Tag("GUIDCOUNTER", "1 2") gives "[GUIDCOUNTER
// 1 2]". The chars are widened one by one, which is right for ASCII names only.
std::u16string Tag(std::string_view name, const std::string& args = std::string())
{
    std::string text = "[" + std::string(name) + (args.empty() ? "" : " " + args) + "]";
    return std::u16string(text.begin(), text.end());
}
} // namespace

// --- The table ---------------------------------------------------------------------

TEST(TextTagTable, NamesStandAtTheirIdsAndNoneTwice)
{
    struct SPair
    {
        int32 m_Id;
        const char* m_Name;
    };
    // The list has gaps on purpose of the check below: an id without a row, such as 7, is not
    // compared here. Adding or moving a tag in the table shifts the ids after it and makes these
    // rows fail.
    const std::vector<SPair> pairs = {{0, "PROGRESS"}, {8, "GUIDNAME"}, {9, "SEL_HANDLE_HITPOINTS_CUR"}, {10, "SEL_HANDLE_HITPOINTS_MAX"}, {11, "SPEAKTEXT"}, {12, "MSGQUEUE_CITYNAME"}, {13, "MSGQUEUE_GUIDNAME"}, {14, "BUILDING_COSTS_FROM_SHIP"}, {15, "BUILDING_COSTS"}, {16, "HIGHEST_CIV_INHABITANTS"}, {22, "RESOURCETYPE"}, {23, "SEL_HANDLE_HITPOINTS"}, {28, "SHIP_LOAD_CAPACITY"}, {29, "FLOWCONTROL_VARIABLE_VALUE_NUMBER"}, {30, "FLOWCONTROL_VARIABLE_VALUE_TEXTID"}, {31, "SHIP_COSTS"}, {32, "UNIT_COSTS"}, {33, "THIRDPARTY_ACTIVE_PLAYER"}, {39, "THIRDPARTY_CITY"}, {40, "MSGQUEUE_WARESAMOUNT"}, {42, "MSGQUEUE_TREATYPARTNER"}, {43, "SEL_HANDLE_CARTCOUNT"}, {44, "TRADELOG_ENTRY"}, {45, "TRADELOG_ENTRY_SHORT"}, {46, "HANDLE_NAME"}, {47, "PLAYERDESCRIPTION"}, {48, "THIRDPARTY_OBJECT"}, {49, "MULTIPLAYER_LEVELNAME"}, {50, "PROGRESSBARVALUE"}, {51, "THIRDPARTY_WARES"}, {52, "UPGRADE_COSTS"}, {53, "UPGRADE_INFO"}, {54, "SCENARIONAME"}, {55, "VICTORYCONDITION_CAPITAL"}, {57, "VICTORYCONDITION_QUESTS"}, {58, "SEL_HANDLE_PLAYER"}, {59, "SEL_NEUTRALBUILDING_USER"}, {60, "VICTORYPLAYERNAME"}, {62, "MSGQUEUE_IMPROVEDMINE"}, {63, "LAPTOPBATTERY"}, {66, "CURRENT_DIFFICULTY_TEXT"}, {67, "ABLTIMER"}, {68, "ABLVARIABLE"}, {69, "HIGHLIGHTED_GAMEVERSION_NAME"}, {71, "PROFILE_PLAYERNAME"}, {72, "BUILDING_MAINTENANCE"}, {82, "RESERVED_TOOLS_AMOUNT"}, {83, "SEL_BUILDING_LEVEL_INCOME"}, {92, "SEL_SHIP_WAREHOUSE_CITY_NAME"}, {93, "CURRENT_HONOUR"}, {105, "RESERVED_MOSAIC_AMOUNT"}, {106, "SHIP_LISTBOX_TOOLTIP"}, {107, "GOLD_COINS_BY_PATRICIANS"}, {108, "SEL_BUILDING_ISLAND_COUNT"}, {110, "SEL_BUILDING_UPGRADABLE_COUNT"}, {111, "QUEST_NAME"}, {121, "QUEST_AMOUNT"}, {122, "SELECTED_HANDLE_PLAYER_DIPLOMACY_STATUS"}, {123, "THIRDPARTY_QUEST_WARES"}, {124, "INHABITANT_PRECONDITION"}, {127, "SEL_HANDLE_CIVLEVEL"}, {128, "UPGRADE_LEVEL"}, {129, "CIVLEVEL_HAPPINESS"}, {130, "RESIDENTS_MISSINGDEMANDS"}, {133, "TRANSFER_AMOUNT"}, {134, "THIRDPARTY_QUEST_NAME"}, {135, "ORDERED_GOODS"}, {136, "ITEM_EFFECT"}, {139, "ITEM_COOLDOWN"}, {140, "THIRDPARTY_QUEST_REWARD"}, {141, "SATISFIED_NEED"}, {142, "SATISFACTION_CURRENT"}, {143, "SATISFACTION_MAX"}, {144, "SUPPORTEDSHIPLIMIT"}, {146, "SHIPPRODUCECOUNT"}, {147, "THIRDPARTY_REWARD"}, {148, "THIRDPARTY_REWARD_TOOLTIP"}, {149, "DEMAND_CATEGORY"}, {152, "MARKETPLACE_ADDITIONAL_DEMANDS"}, {153, "TALENT_UNLOCK_PRECONDITIONS"}, {155, "TALENT_EXECUTION_COSTS"}, {156, "DEMAND_AMOUNT"}, {159, "SEL_FARM_CULTIVATION_COSTS"}, {160, "NATIVE_QUEST_AMOUNT"}, {161, "ACTIVE_TRADE_COSTS"}, {162, "PICKUP_COOLDOWN_TIME"}, {163, "NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME"}, {164, "ITEM_POWDERKEG_EXPLOSIONCOUNTDOWN"}, {170, "ITEM_TOLL_PRODUCTLIST"}, {171, "MSGQUEUE_TREATYSTATUS"}, {172, "CURRENT_INFOBAR_WARE_AMOUNT"}, {178, "ACTIVETRADE_INFO_TEXT"}, {179, "THIRDPARTY_QUEST_INFOTEXT"}, {183, "THIRDPARTY_QUEST_NUMBER"}, {184, "ITEM_TOOLTIP"}, {191, "ITEM_TYPE_DESCRIPTION"}, {192, "THIRDPARTY_PREFERRED_GOODS"}, {193, "SEL_CENTER_RESIDENTBUILDINGSCOUNT"}, {196, "SEL_HANDLE_BONUSUPGRADERIGHTS_COUNT"}, {197, "PLAYER_STATS"}, {201, "DOWNLOADED_PROFILES_COUNT"}, {202, "PRODUCT_OR_ITEM_NAME"}, {203, "SEL_WAREHOUSE_BUILDING_COUNT"}, {212, "WARE_DETAIL_INFO"}, {213, "REMAINING_ACHIEVEMENT_POINTS"}, {220, "NUM_NOMADS"}, {221, "QUEST_VICTORYCONDITION_PLAYERCOUNTER"}, {224, "QUEST_WINCONDITION_OBJECTS"}, {225, "VOLUME"}, {231, "CONTEXT_STRING"}, {232, "OBJECTEFFECT_TOOLTIP"}, {234, "OBJECTEFFECT_TITLE"}, {235, "SEL_HANDLE_GUIDNAME"}, {236, "MILITARY_CLAIM"}, {237, "ITEM_SHROUDOFSMOKE_DURATION"}, {238, "MSGQUEUE_PLAYERNAME"}, {239, "SEL_SHIP_ESCORT_TARGET"}, {240, "SEL_SHIP_ROUTENAME"}, {241, "PLAYER_PROFILE_TYPE"}, {246, "EARNED_ACHIEVEMENT_COUNT"}, {247, "CUR_ISLAND_WARE_AMOUNT"}, {248, "ACHIEVEMENT_DESCRIPTION"}, {249, "THIRDPARTY_TRADEQUEST_CURRENTGOLD"}, {259, "THIRDPARTY_GUID"}, {260, "SEL_HANDLE_SUB_DEMAND_FULFILLMENT_TEXT"}, {261, "ITEM_STORAGE_CONTEXTINFO"}, {262, "ORIENT_HONOUR_TITLE"}, {265, "ACHIEVEMENT_REQUIREMENTS"}, {266, "MSGQUEUE_TRADEROUTE_NAME"}, {267, "ACTIVETRADE_WARES_WARNING"}, {272, "PASSIVE_TRADE_WARE_PRICE"}, {273, "BINDING"}, {274, "QUEST_EXECUTIONCITY"}, {277, "QUEST_MINSURVIVORS"}, {278, "SEL_HOUSE_BUILDING_COUNT_RATIO"}, {282, "RELEASE_BEGGAR_COOLDOWN"}, {283, "TREATYPARTNER_REPUTATION"}, {286, "TREATYPARTNER_NEXT_TREATY"}, {287, "MONUMENT_WARES_PROGRESS"}, {288, "NUM_BEGGARS_IN_HOSPICES"}, {289, "QUEST_SENDER_AUTOSIZE_ICON"}, {293, "QUEST_GETRESIDENTSPERLEVEL"}, {294, "PA_CONDITIONS"}, {299, "PA_DATE"}, {300, "QUEST_ENEMY"}, {301, "SUPPORTFLEET_SHIPS"}, {304, "SUPPORTFLEET_PRECONDITIONS"}, {305, "SEL_SHIP_LIST"}, {308, "KONTORINFO"}, {309, "PLAYERTITLE"}, {319, "MSGQUEUE_SHIPNAME"}, {320, "SEL_CENTER_BEGGAR_IN_HOSPICES_COUNT"}, {321, "QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE"}, {323, "QUEST_ISLANDCOUNT"}, {324, "SCREENSHOT_PATH"}, {325, "MILITARY_COOLDOWN"}, {328, "OBJECT_HITPOINTS"}, {329, "ONLINE_ACCOUNT_USERNAME"}, {330, "ITEM_ACTIVATION_INFO"}, {331, "STRATEGYMAP_POPUP_LOAD_AMOUNT"}, {334, "SHIP_CLAIM"}, {335, "GAMEVERSION"}, {336, "PLAYER_PROFILE_NAME"}, {337, "THIRDPARTY_VISIBLE_PLAYER"}, {338, "THIRDPARTY_QUEST_REPUTATION"}, {339, "GUID_OR_SPYBASE_NAME"}, {340, "GUID_OR_SPYBASE_ICON"}, {341, "SHUFFLE_HONOUR"}, {344, "QUEST_CALLCOUNT"}, {345, "COOLDOWN_TOURNAMENT_ARENA"}, {347, "DIPLOMACY_DEMAND_TRIBUTE_SUCCESSPERCENTAGE"}, {348, "SEL_HANDLE_STORAGE"}, {350, "SEL_HOUSE_RESIDENT_CAPACITY"}};
    // This has to hold before the loop, since the rows index the table directly with ids up to
    // 350.
    ASSERT_EQ(TextTags::kTagCount, 351);
    for (const SPair& pair : pairs)
        EXPECT_EQ(TextTags::kTagNames[static_cast<size_t>(pair.m_Id)], pair.m_Name) << pair.m_Id;
    // A set drops repeats, so 351 distinct names out of 351 entries means that no name stands
    // twice. A repeated name would make the name-to-id map ambiguous.
    const std::set<std::string_view> names(TextTags::kTagNames.begin(), TextTags::kTagNames.end());
    EXPECT_EQ(names.size(), 351u);
}

TEST(TextTagTable, RegistrationGivesEveryNameItsIdAndStopsBrowsing)
{
    CTextTagProcessor processor;
    processor.RegisterTags();
    // The size and the loop below work together: 351 entries, each table name found under its own
    // index, leave no room for an additional name. A missing name makes at() throw, which fails
    // the test.
    ASSERT_EQ(processor.GetTags().size(), 351u);
    for (int32 id = 0; id < TextTags::kTagCount; ++id)
        EXPECT_EQ(processor.GetTags().at(std::string(TextTags::kTagNames[static_cast<size_t>(id)])), id);
    EXPECT_FALSE(processor.IsBrowsing());
}

// The reload notification of the text engine registers the tags.
TEST(TextTagTable, TheEnginesNotificationRegistersTheTags)
{
    CTextTagProcessor processor;
    // The call goes through the interface reference, the way a text engine that knows only the
    // interface reaches the processor. It shows that Notify leads to the registration without a
    // direct RegisterTags call.
    CTextEngineInterface& base = processor;
    base.Notify();
    EXPECT_EQ(processor.GetTags().size(), 351u);
}

// Without a game: the false ids stay as written, every other tag goes (with
// or without text), and none crashes.
TEST_F(TextTagNoGameTest, TextTagTableFalseIdsKeepTheTagAllOthersAreHandled)
{
    // For these ids the processor reports the tag as not handled, and the expansion then copies
    // the bracket unchanged. Id 153, for example, must come out as
    // "a[TALENT_UNLOCK_PRECONDITIONS]b".
    const std::set<int32> falseIds = {2, 153, 154, 155, 339, 340};
    for (int32 id = 0; id < TextTags::kTagCount; ++id) {
        const std::u16string tag = Tag(TextTags::kTagNames[static_cast<size_t>(id)]);
        // The letters on both sides show that only the tag itself is replaced. For the handled ids
        // the check is loose: they may insert text, but no opening bracket may be left over.
        const std::string out = Expand(u"a" + tag + u"b");
        if (falseIds.count(id) != 0)
            EXPECT_EQ(out, "a" + std::string(tag.begin(), tag.end()) + "b") << id;
        else
            EXPECT_EQ(out.find('['), std::string::npos) << id << " " << out;
    }
}

TEST_F(TextTagNoGameTest, TextTagTableSilentIdsInsertNothing)
{
    // The arguments "1 2" are passed so that a tag which would react to a number gets the chance
    // to. The result must still be empty between the angle brackets, which rules out both inserted
    // text and a tag left as written.
    for (int32 id : {4, 5, 6, 11, 44, 45, 55, 56, 57, 128, 129, 135, 143, 161})
        EXPECT_EQ(Expand(u"<" + Tag(TextTags::kTagNames[static_cast<size_t>(id)], "1 2") + u">"), "<>") << id;
}

// --- Parsing -------------------------------------------------------------------------

TEST(TextTagParse, NameEndsAtTheFirstDelimiterArgumentsLoseTrailingBrackets)
{
    CTextTagProcessor processor;
    processor.RegisterTags();
    struct SCase
    {
        // GetTagId takes this text, returns the id and leaves the arguments behind in the same
        // string. An id of -1 means no known tag, and the arguments of such a row are not
        // compared.
        const char* m_Text;
        int32 m_Id;
        const char* m_Args;
    };
    // Traced for "[PLAYERNAME 3]]]": the blank ends the name, which gives id 7, the rest is
    // "3]]]", and dropping the closing brackets leaves "3". With "[QUEST_NAME;QUEST_INFOTEXT 5]"
    // the semicolon comes first, so the second tag's text becomes the arguments.
    const std::vector<SCase> cases = {
        {"[PLAYERNAME]", 7, ""},
        {"[PLAYERNAME 3]", 7, "3"},
        {"[PLAYERNAME 3]]]", 7, "3"},
        {"[GUIDCOUNTER 1 2]", 3, "1 2"},
        // The first delimiter ends the name, whichever it is.
        {"[QUEST_NAME 5;QUEST_INFOTEXT 5]", 111, "5;QUEST_INFOTEXT 5"},
        {"[QUEST_NAME;QUEST_INFOTEXT 5]", 111, "QUEST_INFOTEXT 5"},
        {"[PLAYER_STATS SUM PLAYING TIME]", 197, "SUM PLAYING TIME"},
        // Names are matched exactly.
        {"[playername 3]", -1, ""},
        {"[PlayerName]", -1, ""},
        // No delimiter, or the delimiter first.
        {"[PLAYERNAME", -1, ""},
        {"]PLAYERNAME", -1, ""},
        {"[]", -1, ""},
        {"[NOSUCHTAG 1]", -1, ""},
    };
    for (const SCase& c : cases) {
        // A fresh copy is needed for each row because GetTagId changes the string it is given.
        std::string text = c.m_Text;
        EXPECT_EQ(processor.GetTagId(text), c.m_Id) << c.m_Text;
        // What an unknown tag leaves in the string is deliberately left open, so only found tags
        // have their arguments checked.
        if (c.m_Id >= 0) {
            EXPECT_EQ(text, c.m_Args) << c.m_Text;
        }
    }
}

TEST_F(TextTagNoGameTest, TextTagParseTwoTagsInOneBracketAndUnknownOnes)
{
    CTextFormat format;
    TagContext::SetInteger(format, 7);
    TagContext::SetValue(format, 42);
    // The semicolon splits one bracket into two tags that are expanded in turn and joined without
    // a separator: the integer 7 followed by the value 42 reads "742".
    EXPECT_EQ(Expand(u"[CONTEXT_INTEGER;PROGRESS]", format), "742");
    // Unknown names stay in the plain expansion.
    EXPECT_EQ(Expand(u"x[NOSUCHTAG 5]y", format), "x[NOSUCHTAG 5]y");
    // An overlong tag is not expanded (and nothing is read past it).
    const std::u16string longTag = u"[CONTEXT_INTEGER " + std::u16string(3000, u'9') + u"]";
    // The argument consists of nines, so a 7 in the output could only come from the context
    // integer, that is, from the tag having been expanded after all.
    EXPECT_EQ(Expand(longTag, format).find("7"), std::string::npos);
}

// --- Builders ------------------------------------------------------------------------

TEST_F(TextTagNoGameTest, TagBuildersSignedNumbers)
{
    struct SCase
    {
        // The two numbers after the value are colour indexes, one for values from zero upwards and
        // one for values below zero. Only the one that matches the sign is used.
        int32 m_Value;
        int32 m_Positive;
        int32 m_Negative;
        const char* m_Text;
    };
    // Zero counts as positive and gets a plus sign. An index without a colour, such as 9, leaves
    // the prefix out, so 5 becomes just "+5". The row of -2000000000 expects its digits without
    // separators.
    const std::vector<SCase> cases = {
        {0, 2, 0, "<green>+0"},       {1, 2, 0, "<green>+1"},     {-1, 2, 0, "<red>-1"},
        {1234, 3, 1, "<buy>+1,234"},  {-25, 3, 1, "<sell>-25"},   {5, 9, 0, "+5"},
        {-2000000000, 2, 0, "<red>-2000000000"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Narrow(FormatSignedAmount(c.m_Value, c.m_Positive, c.m_Negative)), c.m_Text) << c.m_Value;
}

TEST_F(TextTagNoGameTest, TagBuildersCostLinesAroundTheirThresholds)
{
    STagCall call(0, "", CTextFormat(), nullptr);
    // Amounts of zero or less add no line at all, so callers can pass every cost without testing
    // it first. The two calls here must leave the collected text empty.
    InsertCostLine(call, 0, CZQStringW(u"[I]"), true);
    InsertCostLine(call, -3, CZQStringW(u"[I]"), true);
    EXPECT_EQ(Narrow(call.m_Collected), "");
    // One is the smallest amount that gives a line. The last argument says whether the cost is
    // covered and picks green for true and red for false.
    InsertCostLine(call, 1, CZQStringW(u"[I]"), true);
    EXPECT_EQ(Narrow(call.m_Collected), "[CR]<green>[I] 1[DEFAULTCOLOR]");
    // A later line stands before the earlier one, as in the parsed text.
    AppendIconCostLine(call, 7, 1234, false);
    // The line of 7 was added second but stands first. Code that builds a list through these
    // helpers therefore has to add its lines from the bottom up to show them in the wanted order.
    EXPECT_EQ(Narrow(call.m_Collected),
              "[CR]<red>[AUTOSIZE_ICONGUID 1234 0] 7[DEFAULTCOLOR][CR]<green>[I] 1[DEFAULTCOLOR]");
    // A new call is used because the first one already holds two lines, and an empty result could
    // not be seen there.
    STagCall none(0, "", CTextFormat(), nullptr);
    AppendIconCostLine(none, 0, 1234, true);
    EXPECT_EQ(Narrow(none.m_Collected), "");
}

TEST_F(TextTagNoGameTest, TagBuildersRewardLinesOfWaresAndGUIDs)
{
    // A ware is passed by its small number, but its icon and its name are found under its GUID.
    // The name text is therefore stored under the GUID that belongs to ware 1.
    const int32 wareIcon = GetWareGUID(1);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(wareIcon)] = "Wood";
    m_GUI.m_Texts.m_Texts[700100] = "Spyglass";
    struct SCase
    {
        // The id decides the form of the line: ware 1 is translated to its GUID and its amount
        // gets the unit "t", while 700100 is used as a GUID directly and its amount stands without
        // a unit.
        int32 m_What;
        int32 m_Amount;
        bool m_NewLine;
        bool m_Red;
        bool m_WithAmount;
        std::string m_Text;
    };
    const std::string wood = "[AUTOSIZE_ICONGUID " + std::to_string(wareIcon) + " 0]";
    // The line break comes before the colour, and the colour is closed again after the name, so
    // following text is not tinted. A negative amount is written as it is, unlike in the cost
    // lines, which drop it.
    const std::vector<SCase> cases = {
        {1, 5, false, false, true, "pre" + wood + " 5t Wood"},
        {1, 5, true, true, true, "pre[CR][COLOR FFFF0000]" + wood + " 5t Wood[DEFAULTCOLOR]"},
        {700100, 2, true, false, true, "pre[CR][AUTOSIZE_ICONGUID 700100 0] 2 Spyglass"},
        {700100, 2, false, false, false, "pre[AUTOSIZE_ICONGUID 700100 0] Spyglass"},
        {1, -4, false, false, true, "pre" + wood + " -4t Wood"},
    };
    for (const SCase& c : cases) {
        // Starting from "pre" proves that the line is appended and earlier text is kept.
        CZQStringW text(u"pre");
        AppendRewardLine(c.m_What, text, c.m_Amount, c.m_NewLine, c.m_Red, c.m_WithAmount);
        EXPECT_EQ(Narrow(text), c.m_Text) << c.m_What;
    }
}

TEST(TagBuilders, SplitNameAndNumber)
{
    EXPECT_EQ(SplitNameAndNumber("name 12"), (std::pair<std::string, int32>{"name", 12}));
    // Three outcomes must stay apart: no second word gives -1, a second word that is not a number
    // gives 0, and a number too large for 32 bits is held at 0x7FFFFFFF.
    EXPECT_EQ(SplitNameAndNumber("name"), (std::pair<std::string, int32>{"name", -1}));
    EXPECT_EQ(SplitNameAndNumber("name x"), (std::pair<std::string, int32>{"name", 0}));
    EXPECT_EQ(SplitNameAndNumber("a 99999999999"), (std::pair<std::string, int32>{"a", 0x7FFFFFFF}));
    EXPECT_EQ(SplitNameAndNumber(""), (std::pair<std::string, int32>{"", -1}));
}

TEST(TagBuilders, IntArgumentReadsALeadingNumberWithinBoundsElseTheFallback)
{
    // The fallback of -7 differs from every number written in the rows, so a result of -7 can only
    // mean that none was read. Blanks before the number are skipped, and text after it is ignored:
    // "12 rest" gives 12.
    const struct {
        const char* args;
        int32 expected;
    } cases[] = {{"3", 3},          {"  -2 ", -2},  {"12 rest", 12},        {"", -7},
                 {"x", -7},         {"infolayertooltip", -7}, {"99999999999", 0x7FFFFFFF},
                 {"-99999999999", static_cast<int32>(-0x7FFFFFFFLL - 1)}};
    for (const auto& c : cases) {
        // Out-of-range numbers are held at the nearest 32-bit limit instead of falling back. Text
        // such as "x" takes the fallback here, whereas SplitNameAndNumber turns it into 0.
        const STagCall call(0, c.args, CTextFormat(), nullptr);
        EXPECT_EQ(TextTags::IntArgument(call, -7), c.expected) << '"' << c.args << '"';
    }
}

// --- Nesting -------------------------------------------------------------------------

TEST_F(TextTagNoGameTest, TagNestingExpansionsExpandTheirTagsAndStopAtTheLimit)
{
    // This text names itself. Each expansion adds one "x" and meets the same tag again, so without
    // a nesting limit it would never end.
    m_GUI.m_Texts.m_Texts[900001] = "x[GUIDNAME 900001]";
    m_GUI.m_Texts.m_Texts[900002] = "<[GUIDNAME 900003]>";
    m_GUI.m_Texts.m_Texts[900003] = "inner";
    EXPECT_EQ(Expand(u"[GUIDNAME 900002]"), "<inner>");
    // At the limit the innermost tag inserts nothing, which leaves exactly one "x" for each
    // permitted level.
    const std::string limit(CTextTagProcessor::kMaxNesting, 'x');
    EXPECT_EQ(Expand(u"[GUIDNAME 900001]"), limit);
    // A tag after an expansion is not nested in it: both reach the limit.
    EXPECT_EQ(Expand(u"[GUIDNAME 900001]-[GUIDNAME 900001]"), limit + "-" + limit);
}

// --- The thread rule -----------------------------------------------------------------

TEST_F(TextTagNoGameTest, TagThreadRuleNothingIsReadWhileTheGameJobRuns)
{
    CTextFormat format;
    TagContext::SetInteger(format, 5);
    bool readable = false;
    // The test function is asked at expansion time. It captures the flag by reference, so changing
    // the flag below is enough to switch between a running and a resting game job.
    m_Processor.SetGameStateTest([&readable] { return readable; });
    // The counter is static and shared by everything that ran earlier in the process, so only its
    // growth from this point can be checked.
    const uint32 before = CTextEngineInterface::GetDeferredCount();
    // The tag is removed, not left as written, so a player would see a gap and never a raw
    // bracket. The counter records that the text still waits for its value.
    EXPECT_EQ(Expand(u"a[CONTEXT_INTEGER]b", format), "ab");
    EXPECT_EQ(CTextEngineInterface::GetDeferredCount(), before + 1);
    // Unknown and false tags are not game tags: they keep their text.
    EXPECT_EQ(Expand(u"[VARIABLE 1]", format), "[VARIABLE 1]");
    readable = true;
    // A successful read does not raise the counter, and neither did the unhandled tag above. The
    // result "5" is also kept for later use, which the next step relies on.
    EXPECT_EQ(Expand(u"a[CONTEXT_INTEGER]b", format), "a5b");
    EXPECT_EQ(CTextEngineInterface::GetDeferredCount(), before + 1);
    // Off the readable thread again: the last expansion shows, and the text
    // still counts as waiting for the next step.
    readable = false;
    EXPECT_EQ(Expand(u"a[CONTEXT_INTEGER]b", format), "a5b");
    EXPECT_EQ(CTextEngineInterface::GetDeferredCount(), before + 2);
    // Another context is another expansion: nothing kept for it yet.
    TagContext::SetInteger(format, 6);
    // The kept "5" belongs to the context with integer 5. Showing it for integer 6 would be a
    // wrong value, so the tag stays empty until the state can be read again.
    EXPECT_EQ(Expand(u"a[CONTEXT_INTEGER]b", format), "ab");
}

// --- Families on the bundled map -------------------------------------------------------

namespace
{
class TextTagGameTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use the engine and the
        // players.
        CTradeRouteGameTest::SetUp();
        FillTexts(m_GUI.m_Texts);
        m_GUI.m_Texts.m_Texts[7310] = "Peasants";
        m_GUI.m_Texts.m_Texts[32080] = "Nobody";
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        // Player 0 and island 1 are the defaults that tags fall back on when neither an argument
        // nor the context names one. Tests that change the local player rely on this start value
        // being set again for each test.
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
        Player(0)->m_Name = CZQStringW(u"Alice");
        if (Player(1) != nullptr)
            Player(1)->m_Name = CZQStringW(u"Bob");
    }
    void TearDown() override
    {
        // The processor belongs to this class and is destroyed before the members of the base, so
        // the text table must let go of it first.
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        CTradeRouteGameTest::TearDown();
    }
    std::string Expand(const std::u16string& text, const CTextFormat& format = CTextFormat())
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), format, out));
        return Narrow(out);
    }
    // City 0 of island 1, where player 0 keeps its wares. The result can be null, which is why
    // tests that use it directly check it first.
    CWarehouse* Stock() { return Island(1)->GetWarehouse(0); }

    CTextTagProcessor m_Processor;
};
} // namespace

TEST_F(TextTagGameTest, PlayerTagsNamesAndResources)
{
    ASSERT_NE(Stock(), nullptr);
    // ChangeStock takes a difference, so subtracting the present stock sets an exact amount
    // whatever the map starts with. Stocks are in kilograms and shown in whole tons, cut off:
    // 25000 reads "25" and 3999 reads "3".
    Stock()->ChangeStock(1, 25000 - Stock()->GetStock(1));
    Stock()->ChangeStock(2, 3999 - Stock()->GetStock(2));
    // The reservation of 30000 is above the stock of 25000, which turns the reserved amount red.
    // The reserved money of 100 is far below the 1234567 owned and stays green.
    Stock()->SetReservedStock(1, 30000);
    Player(0)->SetResource(0, 1234567);
    Player(0)->SetResource(1, 2500);
    Player(0)->m_ReservedMoney = 100;
    CTextFormat other;
    TagContext::SetPlayer(other, 1);
    struct SCase
    {
        std::u16string m_Text;
        CTextFormat m_Format;
        std::string m_Expected;
    };
    // The player is taken from the argument, then from the context, then from the local player.
    // Numbers such as 15, 99 and -7 that lead to no named player give an empty text. Shortened
    // amounts are cut, not rounded: 2500 honour reads "2k".
    const std::vector<SCase> cases = {
        {u"[PLAYERNAME 0]", CTextFormat(), "Alice"},
        {u"[PLAYERNAME]", CTextFormat(), "Alice"},
        {u"[PLAYERNAME]", other, "Bob"},
        {u"[PLAYERNAME 15]", CTextFormat(), ""},
        {u"[PLAYERNAME 99]", CTextFormat(), ""},
        {u"[PLAYERNAME -7]", CTextFormat(), ""},
        {u"[CURRENT_WOOD_AMOUNT]", CTextFormat(), "25"},
        {u"[CURRENT_TOOL_AMOUNT]", CTextFormat(), "3"},
        {u"[RESERVED_WOOD_AMOUNT]", CTextFormat(), "<red>30"},
        {u"[WEALTH]", CTextFormat(), "1.2 M"},
        {u"[CURRENT_HONOUR]", CTextFormat(), "2k"},
        {u"[CURRENT_HONOUR long]", CTextFormat(), "2,500"},
        {u"[RESERVED_MONEY]", CTextFormat(), "<green>100"},
        {u"[HONOUR_BY_PEASANTS]", CTextFormat(), "0"},
        {u"[CURRENT_CITY_NAME]", CTextFormat(), Narrow(Island(1)->GetCityName(0))},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text, c.m_Format), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    Player(0)->SetResource(0, -5);
    // Debt is coloured even though positive wealth is not. An argument switches the colour from
    // the <sell> set to the <red> set, as the next check shows.
    EXPECT_EQ(Expand(u"[WEALTH]"), "<sell>-5");
    EXPECT_EQ(Expand(u"[WEALTH x]"), "<red>-5");
}

TEST_F(TextTagGameTest, PlayerTagsMaintenanceSumsTheIslandsKinds)
{
    // The loaded map may bring its own running costs, so every island is cleared first and the
    // sums come from the values below alone. The kinds are 0 for buildings, 1 for the army and 2
    // for ships.
    for (const auto& entry : World()->GetIslands())
        for (int32 kind = 0; kind < 3; ++kind)
            entry.second->SetMaintenance(0, kind, 0);
    // 20.12 values: 30 and 12 per minute of buildings on two islands, 5 of ships.
    Island(1)->SetMaintenance(0, 0, int64{30} << 12);
    Island(2)->SetMaintenance(0, 0, int64{12} << 12);
    Island(1)->SetMaintenance(0, 2, int64{5} << 12);
    // The sum runs over both islands, 30 + 12 = 42, and is shown as an expense with a minus sign.
    // A sum of zero counts as positive and becomes "+0" in green.
    EXPECT_EQ(Expand(u"[BUILDING_MAINTENANCE]"), "<red>-42");
    EXPECT_EQ(Expand(u"[SHIP_MAINTENANCE]"), "<red>-5");
    EXPECT_EQ(Expand(u"[ARMY_MAINTENANCE]"), "<green>+0");
    // Players above 7 keep no such sums.
    m_Engine->m_CurPlayerID = 9;
    EXPECT_EQ(Expand(u"[BUILDING_MAINTENANCE]"), "");
}

TEST_F(TextTagGameTest, PlayerTagsTheOrientTitlesAndTheirPrestigeCost)
{
    // The bundled titles: 106001 (held from the start), 106002 for 180, 106003 for 50 prestige.
    m_GUI.m_Texts.m_Texts[106001] = "Knight";
    m_GUI.m_Texts.m_Texts[106002] = "Baron";
    m_GUI.m_Texts.m_Texts[106003] = "Count";
    // Resource 2 is the prestige the cost tag shows as owned. At 40 it is below both prices, 180
    // and 50, so a green price cannot come from the amount owned.
    Player(0)->SetResource(2, 40);
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // Without an argument the cost tag compares the owned prestige with the price of the next
    // title, "40 / 180". With a number it shows the price of that title alone, counted from 0.
    const std::vector<SCase> firstTitle = {
        {u"[ORIENT_HONOUR_TITLE]", "Knight"},
        {u"[ORIENT_HONOUR_TITLE next]", "Baron"},
        {u"[ORIENT_HONOUR_TITLE NEXT]", "Baron"},
        {u"[ORIENT_HONOUR_TITLE 2]", "Count"},
        // Title 0 and titles past the list have no text of their own here.
        {u"[ORIENT_HONOUR_TITLE 0]", ""},
        {u"[ORIENT_HONOUR_TITLE 3]", ""},
        {u"[ORIENT_PRESTIGE_COST]", "[AUTOSIZE_ICONGUID 150004] 40 / 180"},
        {u"[ORIENT_PRESTIGE_COST 1]", "[AUTOSIZE_ICONGUID 150004]<red> 180"},
        {u"[ORIENT_PRESTIGE_COST 2]", "[AUTOSIZE_ICONGUID 150004]<red> 50"},
        {u"[ORIENT_PRESTIGE_COST 0]", ""},
        {u"[ORIENT_PRESTIGE_COST 3]", ""},
    };
    for (const SCase& c : firstTitle)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    // Holding the second title moves the level: "next" is the third, the second is paid for.
    World()->ChangeGuidCount(0, 106002, 1, false);
    // Title 1 turns green because it is now held, although 40 prestige would not pay its 180. The
    // colour tells whether a title has been gained, not whether it can be afforded.
    const std::vector<SCase> secondTitle = {
        {u"[ORIENT_HONOUR_TITLE]", "Baron"},
        {u"[ORIENT_HONOUR_TITLE next]", "Count"},
        {u"[ORIENT_PRESTIGE_COST]", "[AUTOSIZE_ICONGUID 150004] 40 / 50"},
        {u"[ORIENT_PRESTIGE_COST 1]", "[AUTOSIZE_ICONGUID 150004]<green> 180"},
        {u"[ORIENT_PRESTIGE_COST 2]", "[AUTOSIZE_ICONGUID 150004]<red> 50"},
    };
    for (const SCase& c : secondTitle)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    World()->ChangeGuidCount(0, 106003, 1, false);
    // With the last title held there is no next one, and the tag gives an empty text instead of
    // repeating the current title.
    EXPECT_EQ(Expand(u"[ORIENT_HONOUR_TITLE next]"), "");
    // A player of no game has no titles.
    m_Engine->m_CurPlayerID = 40;
    EXPECT_EQ(Expand(u"[ORIENT_HONOUR_TITLE]"), "");
    EXPECT_EQ(Expand(u"[ORIENT_PRESTIGE_COST]"), "");
}

TEST_F(TextTagGameTest, PlayerTagsWithoutAGameInsertNothing)
{
    // The pointer is kept so that it can be put back at the end. The tear-down and later tests
    // need the real engine, and the loop uses EXPECT so that a failure cannot skip the restoring
    // line.
    CGameEngine* engine = g_GameEngine;
    g_GameEngine = nullptr;
    for (const char16_t* text : {u"[PLAYERNAME 0]", u"[CURRENT_WOOD_AMOUNT]", u"[WEALTH]", u"[NUM_PEASANTS]",
                                 u"[SEL_HANDLE_HITPOINTS_CUR]", u"[BUILDING_COSTS 101001]", u"[QUEST_NAME 1]"})
        EXPECT_EQ(Expand(text), "") << std::string(text, text + std::char_traits<char16_t>::length(text));
    g_GameEngine = engine;
}

TEST_F(TextTagGameTest, SelectionTagsOfTheSelectedWarehouse)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    // The tags below read the selection, so exactly one selected object is required for their
    // values to belong to this warehouse.
    ASSERT_EQ(World()->GetSelectionCount(), 1);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(warehouse->m_GUID)] = "Warehouse";
    EXPECT_EQ(Expand(u"[SEL_HANDLE_HITPOINTS_CUR]"), std::to_string(warehouse->GetHitpoints()));
    EXPECT_EQ(Expand(u"[SEL_HANDLE_HITPOINTS_MAX]"), std::to_string(warehouse->GetMaxHitpoints()));
    EXPECT_EQ(Expand(u"[SEL_HANDLE_GUIDNAME]"), "Warehouse");
    // Given neither an argument nor a GUID in the context, the general name tag also takes the
    // selected object, so it agrees with the tag above.
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "Warehouse");
    EXPECT_EQ(Expand(u"[SEL_HANDLE_PLAYER]"), "Alice");
}

TEST_F(TextTagGameTest, SelectionTagsTheSelectedWarehousesIslandSums)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    // Both islands are cleared for all three kinds, so costs that came with the map cannot enter
    // the sums.
    for (int32 kind = 0; kind < 3; ++kind) {
        Island(1)->SetMaintenance(0, kind, 0);
        Island(2)->SetMaintenance(0, kind, 0);
    }
    // 20.12 values: 30 of buildings and 5 of ships here; another island's 12 is not this island's.
    Island(1)->SetMaintenance(0, 0, int64{30} << 12);
    Island(1)->SetMaintenance(0, 2, int64{5} << 12);
    Island(2)->SetMaintenance(0, 0, int64{12} << 12);
    // The income depends on the map and is read instead of being written down. The rows below
    // therefore build their expected text from it.
    const int32 income = Island(1)->GetTotalIncome(0);
    ASSERT_GE(income, 0);
    // Expected texts use the same formatter as the tags. Its own output is pinned by literal
    // strings in TagBuildersSignedNumbers, so this does not hide a formatting error.
    const auto signedText = [](int32 value, int32 positive, int32 negative) {
        return Narrow(FormatSignedAmount(value, positive, negative));
    };
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // The costs add all kinds of this island, 30 + 5 = 35, and the balance is the income less
    // those 35. The word "light" moves the income from colours 2 and 0 to colours 3 and 1.
    const std::vector<SCase> cases = {
        {u"[SEL_WAREHOUSE_ISLAND_INCOME]", signedText(income, 2, 0)},
        {u"[SEL_WAREHOUSE_ISLAND_INCOME light]", signedText(income, 3, 1)},
        {u"[SEL_WAREHOUSE_ISLAND_COSTS]", "<sell>-35"},
        {u"[SEL_WAREHOUSE_ISLAND_BALANCE]", signedText(income - 35, 3, 1)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    // A local player who keeps no island sums sees none.
    m_Engine->m_CurPlayerID = 9;
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_ISLAND_COSTS]"), "");
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_ISLAND_BALANCE]"), "");
    // Without a selection the rows are empty.
    m_Engine->m_CurPlayerID = 0;
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_ISLAND_INCOME]"), "");
}

TEST_F(TextTagGameTest, SelectionTagsTheCitysCapacityAndAWaresStock)
{
    ASSERT_NE(Stock(), nullptr);
    // One kilogram short of 26 tons: the expected "25" shows that the amount is cut off and not
    // rounded.
    Stock()->ChangeStock(1, 25999 - Stock()->GetStock(1));
    CTextFormat wood;
    TagContext::SetGUID(wood, 1);
    TagContext::SetIsland(wood, 1);
    // A copy that differs in the island alone, so a different result can only come from the
    // island.
    CTextFormat elsewhere = wood;
    TagContext::SetIsland(elsewhere, 987654);
    // Nothing selected: the local player's warehouse on the context island.
    EXPECT_EQ(Expand(u"[CUR_ISLAND_WARE_AMOUNT]", wood), "25");
    EXPECT_EQ(Expand(u"[CUR_ISLAND_WARE_AMOUNT]", elsewhere), "");
    // Without a context there is no ware to look up, so the local player's stock is not shown
    // either.
    EXPECT_EQ(Expand(u"[CUR_ISLAND_WARE_AMOUNT]"), "");
    EXPECT_EQ(Expand(u"[SEL_HANDLE_WAREHOUSE_CAPACITY]"), "");
    // A selected warehouse answers for its own city, whatever the context island.
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    ASSERT_EQ(warehouse->GetCity(), Stock());
    // The context names an island that does not exist, yet the amount appears. The selection
    // therefore takes precedence over the context for this tag.
    EXPECT_EQ(Expand(u"[CUR_ISLAND_WARE_AMOUNT]", elsewhere), "25");
    EXPECT_EQ(Expand(u"[SEL_HANDLE_WAREHOUSE_CAPACITY]"), std::to_string(Stock()->GetCapacity() / 1000));
    // A capacity below one ton would read "0", and the comparison above would then say little.
    EXPECT_GT(Stock()->GetCapacity(), 999);
}

TEST_F(TextTagGameTest, SelectionTagsTheWarehousesBuildingCountLeavesOutTwoKinds)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    CIsland* island = Island(1);
    // The expected count is worked out from the island's own lists: all objects of player 0 less
    // those of the categories 22 and 23. This keeps the test independent of what the map places
    // there.
    const int32 before = island->CountObjects(0) - static_cast<int32>(island->GetBuildingList(22, 0).size()) -
                         static_cast<int32>(island->GetBuildingList(23, 0).size());
    ASSERT_GT(before, 0);
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_BUILDING_COUNT]"), std::to_string(before));
    // Two factories count; objects of the kinds 22 and 23 and another player's factory do not.
    const int32 factory = CIsland::CATEGORY_FACTORY;
    // Each row holds category, player and HID. Of the five rows only the first two belong to
    // player 0 and to a counted category, so the count has to rise by exactly 2.
    const std::vector<std::array<int32, 3>> added = {
        {factory, 0, 900001}, {factory, 0, 900002}, {22, 0, 900003}, {23, 0, 900004}, {factory, 1, 900005}};
    for (const auto& [category, player, hid] : added)
        island->RegisterObject(category, player, hid);
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_BUILDING_COUNT]"), std::to_string(before + 2));
    // The HIDs are made up for the lists, so they are taken out again before the test goes on and
    // the island is left as it was found.
    for (const auto& [category, player, hid] : added)
        island->UnregisterObject(category, player, hid);
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_BUILDING_COUNT]"), "");
}

TEST_F(TextTagGameTest, SelectionTagsBuildingCostsColourWhatIsMissing)
{
    SBuildCosts costs;
    Island(1)->GetAssetCosts(costs, 0, 100, kHouse);
    // A house without costs would give an empty text, and the search for red lines would pass
    // without proving anything.
    ASSERT_FALSE(costs.IsEmpty());
    // Rich in everything: every line green.
    Player(0)->SetResource(0, 1000000);
    Player(0)->SetResource(1, 1000000);
    // The needed amount plus a ton is added on top of the present stock, so each ware is covered
    // whatever the map starts with.
    for (const auto& [ware, kg] : costs.goods)
        Stock()->ChangeStock(ware, kg + 1000);
    CTextFormat format;
    TagContext::SetGUID(format, kHouse);
    const std::string all = Expand(u"[BUILDING_COSTS]", format);
    EXPECT_EQ(all.find("<red>"), std::string::npos) << all;
    // Gold first, then honour, then the wares.
    if (costs.money > 0) {
        // Position 0 is required, so the gold line must open the text, including its leading line
        // break.
        EXPECT_EQ(all.find("[CR]<green>[AUTOSIZE_ICONGUID " +
                           std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon) + " 0] " +
                           std::to_string(costs.money) + "[DEFAULTCOLOR]"),
                  0u)
            << all;
    }
    // Without gold the gold line turns red; the GUID as an argument does the same.
    Player(0)->SetResource(0, 0);
    const std::string poor = Expand(u"[BUILDING_COSTS 102001]");
    if (costs.money > 0) {
        EXPECT_EQ(poor.find("[CR]<red>"), 0u) << poor;
    }
    // No such GUID or no island: the tag is not handled.
    EXPECT_EQ(Expand(u"[BUILDING_COSTS]"), "[BUILDING_COSTS]");
}

// Outside build mode a building's costs end with its running cost (the
// Kontor: 20 a minute) under the maintenance icon; in build mode that line
// is left out. A building that needs military claim gets a claim line,
// green exactly while the free claim covers the need.
TEST_F(TextTagGameTest, SelectionTagsBuildingCostsCarryRunningCostAndClaimLines)
{
    Player(0)->SetResource(0, 1000000);
    // This line carries no colour marker after the line break: a running cost is information and
    // is not compared with what the player owns.
    const std::string maintenance = "[CR][AUTOSIZE_ICONGUID 140007 0] 20[DEFAULTCOLOR]";
    const std::string kontor = Expand(u"[BUILDING_COSTS 101001]");
    // Were the text shorter than the expected ending, the subtraction below would wrap around and
    // substr would throw. Stopping here gives a readable failure instead.
    ASSERT_GE(kontor.size(), maintenance.size()) << kontor;
    EXPECT_EQ(kontor.substr(kontor.size() - maintenance.size()), maintenance) << kontor;
    EXPECT_EQ(kontor.find("[CR]<green>[AUTOSIZE_ICONGUID " +
                          std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon) + " 0] 2000"),
              0u)
        << kontor;
    // The gate's military claim of one whole claim (20.12).
    const int64 total = World()->GetMilitaryClaimTotal(0);
    const int64 used = World()->GetMilitaryClaimUsed(0);
    const std::string claim = "[AUTOSIZE_ICONGUID 1172 0] 1[DEFAULTCOLOR]";
    // One claim is 4096 in 20.12 form. Setting the used part to total - 4096 leaves exactly one
    // claim free, the smallest amount that still covers the gate.
    World()->AddMilitaryClaimUsed(0, (total - 4096) - used);
    const std::string covered = Expand(u"[BUILDING_COSTS 38033]");
    // One unit more leaves 4095 of the 4096 free, so the same line must now turn red.
    World()->AddMilitaryClaimUsed(0, 1);
    const std::string missing = Expand(u"[BUILDING_COSTS 38033]");
    // Undoes both changes. With total 8192 and used 1000 the steps are +3096, +1 and -3097, which
    // add up to zero.
    World()->AddMilitaryClaimUsed(0, used - (total - 4096) - 1);
    // The green line is checked only for a total that is not negative, while the red line is
    // expected in either case.
    if (total >= 0) {
        EXPECT_NE(covered.find("[CR]<green>" + claim), std::string::npos) << covered;
    }
    EXPECT_NE(missing.find("[CR]<red>" + claim), std::string::npos) << missing;
    EXPECT_EQ(Expand(u"[BUILDING_COSTS 102001]").find("1172"), std::string::npos) << "no claim needed, no claim line";
    // A Kontor has no claim need, a gate no running cost.
    EXPECT_EQ(kontor.find("1172"), std::string::npos) << kontor;
    EXPECT_EQ(covered.find("140007"), std::string::npos) << covered;
}

TEST_F(TextTagGameTest, QuestTagsMessageFields)
{
    CTextFormat format;
    // The first two entries of this array carry the message's numbers: entry 0 is read as the
    // amount of wares and entry 1 as the amount of money.
    format.m_Values3[0] = 12;
    format.m_Values3[1] = 340;
    TagContext::SetIsland(format, 1);
    TagContext::SetPlayer(format, 0);
    EXPECT_EQ(Expand(u"[MSGQUEUE_WARESAMOUNT]/[MSGQUEUE_MONEYAMOUNT]", format), "12/340");
    // The message stores an island and a player, not a city name. The tag finds the city through
    // them, here city 0 of island 1.
    EXPECT_EQ(Expand(u"[MSGQUEUE_CITYNAME]", format), Narrow(Island(1)->GetCityName(0)));
    EXPECT_EQ(Expand(u"[MSGQUEUE_PLAYERNAME]", format), "Alice");
    // A quest id that no list holds names nothing.
    EXPECT_EQ(Expand(u"[QUEST_NAME 123456]"), "");
}
