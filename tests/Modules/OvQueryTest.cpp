#include "Modules/Zabrel/Src/Generic/Query.h"
#include "Modules/Zabrel/Src/Generic/SearchRequest.h"
#include "OvTestSupport.h"
#include "RequestTestSupport.h"
#include "base/MemoryInterface.h"

#include <string>
#include <vector>

namespace {

using namespace Ov::Zabrel;
using OvTest::kEnvelopeStart;
using OvTest::kSchema;
using OvTest::kService;
using OvTest::utf8;

class OvQuery : public OvTest::OvFixture {
protected:
    void SetUp() override
    {
        OvTest::OvFixture::SetUp();
        m_definition = Pivra::PivraNewWith<QueryDefinition>(Pivra::GetDefaultAllocator(), 1u);
        addField(3, Ov::Any::TYPE_INT32);
        addField(5, Ov::Any::TYPE_STRING);
        addField(6, Ov::Any::TYPE_STRING);
        addField(0x20, Ov::Any::TYPE_UINT8);
        m_query = Pivra::PivraNewWith<QueryInternal>(Pivra::GetDefaultAllocator(), m_definition);
    }
    void TearDown() override
    {
        // Freed before the base library stops.
        m_query = nullptr;
        m_definition = nullptr;
        OvTest::OvFixture::TearDown();
    }
    void addField(uint32 id, uint32 type)
    {
        Ov::SharedPointer<FieldDefinition> field(Pivra::PivraNewWith<FieldDefinition>(Pivra::GetDefaultAllocator()));
        field->setAttributeID(id);
        field->setValueType(type);
        field->setSearchable(true);
        m_definition->addParameter(field);
    }
    std::vector<std::string> errors() const
    {
        std::vector<std::string> found;
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.level == Ov::LOG_ERROR)
                found.push_back(line.message);
        return found;
    }
    std::string search(OvTest::FixedUser& user, const Ov::Any& platform, uint32 start = 0, uint32 max = 10)
    {
        SearchArguments spec;
        spec.query = m_query;
        spec.startIndex = start;
        spec.maxResult = max;
        SearchRequest request(user, OvTest::gameIdentity(platform), spec);
        return utf8(request.getEnvelope().getText());
    }
    static Ov::Any text(const char16_t* value) { return Ov::Any(Pivra::PivraWideString(value)); }

    Ov::SharedPointer<QueryDefinition> m_definition;
    Ov::SharedPointer<QueryInternal> m_query;
};

TEST_F(OvQuery, ParametersOutsideTheDefinitionOrOfAnotherTypeAreRefused)
{
    EXPECT_FALSE(m_query->setParameter(4, Ov::Any(int32(1)), 1));
    EXPECT_FALSE(m_query->setParameter(3, text(u"7"), 1));
    EXPECT_TRUE(m_query->setParameter(3, Ov::Any(int32(7)), 1));
    EXPECT_TRUE(m_query->setParameter(3, Ov::Any(int32(8)), 2));
    EXPECT_EQ(errors(), (std::vector<std::string>{"ParameterID=0x00000004 is not configured for QueryID=0x1",
                                                  "ParameterID=0x00000003 value type is 12, was expecting 6"}));
    // A parameter set again adds a criterion; a refused one leaves the query as it was.
    const auto& values = m_query->getParameterValues();
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values.at(3).size(), 2u);
    EXPECT_EQ(values.at(3).back().op, 2u);

    // A list stops at its first refused value and keeps the ones before it.
    EXPECT_FALSE(m_query->setParameterValues(5, {text(u"a"), Ov::Any(int32(2)), text(u"c")}, 8));
    EXPECT_EQ(m_query->getParameterValues().at(5).size(), 1u);
    EXPECT_TRUE(m_query->setParameterValues(6, {}, 8));
    EXPECT_EQ(m_query->getParameterValues().count(6), 0u);
}

TEST_F(OvQuery, OnlyOneFieldSorts)
{
    struct Step {
        uint32 field;
        uint32 ascending;
        uint8 index;
        bool accepted;
        const char* error;
    };
    const Step steps[] = {
        {9, 1, 0, false, "ParameterID=0x00000009 is not configured for this query (ID=0x1)"},
        {5, 1, 2, true, nullptr},
        {5, 0, 4, true, nullptr},
        {6, 1, 0, false, "Allow only a single sorting parameter"},
    };
    for (const Step& step : steps) {
        m_lines.clear();
        EXPECT_EQ(m_query->setSortOrder(step.field, step.ascending, step.index), step.accepted) << step.field;
        EXPECT_EQ(errors(), step.error ? std::vector<std::string>{step.error} : std::vector<std::string>{});
    }
    ASSERT_EQ(m_query->getSortCriteria().size(), 1u);
    const QueryInternal::SortCriterion& only = m_query->getSortCriteria().front();
    EXPECT_EQ(only.fieldID, 5u);
    EXPECT_EQ(only.ascending, 0u);
    EXPECT_EQ(only.orderByIndex, 4u);
}

TEST_F(OvQuery, SearchBodyWritesCriteriaListsSortAndResultFields)
{
    ASSERT_TRUE(m_query->setParameter(5, text(u"x"), 8));
    ASSERT_TRUE(m_query->setParameter(5, text(u"z<"), 1));
    ASSERT_TRUE(m_query->setParameterValues(5, {text(u"y"), text(u"a&b")}, 8));
    ASSERT_TRUE(m_query->setParameter(0x20, Ov::Any(uint8(200)), 3));
    ASSERT_TRUE(m_query->setSortOrder(6, 1, 2));
    m_query->addResultField(13);
    m_query->addResultField(2);
    OvTest::FixedUser user(u"tester", u"tok&en", 0);
    const std::string body = search(user, Ov::Any(int32(1)), 20, 10);
    const std::string expected =
        std::string(kEnvelopeStart) + "<Search xmlns=\"" + kService + "\"><UserInfo xmlns:a=\"" + kSchema +
        "\"><a:UserToken>tok&amp;en</a:UserToken></UserInfo><ZabrelRequestInfo xmlns:a=\"" + kSchema +
        "\"><a:OrvikGameID>00112233445566778899aabbccddeeff</a:OrvikGameID><a:PlatformID>1</a:PlatformID>"
        "</ZabrelRequestInfo><SearchInfo xmlns:a=\"" +
        kSchema +
        "\" xmlns:arr=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><a:MaxResult>10</a:MaxResult>"
        "<a:QueryID>1</a:QueryID><a:ResultFields><arr:int>13</arr:int><arr:int>2</arr:int></a:ResultFields>"
        "<a:SearchCriterias>"
        "<a:SearchCriteria><a:FieldID>5</a:FieldID><a:Operator>1</a:Operator><a:Value>z&lt;</a:Value></a:SearchCriteria>"
        "<a:SearchCriteria><a:FieldID>5</a:FieldID><a:Operator>8</a:Operator><a:Value>'x','y','a&amp;b'</a:Value>"
        "</a:SearchCriteria>"
        "<a:SearchCriteria><a:FieldID>32</a:FieldID><a:Operator>3</a:Operator><a:Value>200</a:Value></a:SearchCriteria>"
        "</a:SearchCriterias><a:SortCriterias><a:SortCriteria><a:FieldID>6</a:FieldID><a:OrderByIndex>2"
        "</a:OrderByIndex><a:SortDirection>ASC</a:SortDirection></a:SortCriteria></a:SortCriterias>"
        "<a:StartIndex>20</a:StartIndex></SearchInfo></Search></s:Body></s:Envelope>";
    EXPECT_EQ(body, expected);
    // The parameters without criteria are named at DEBUG, in ascending order.
    std::vector<std::string> skipped;
    for (const OvTest::LoggedLine& line : m_lines)
        if (line.level == Ov::LOG_DEBUG)
            skipped.push_back(line.message);
    EXPECT_EQ(skipped, (std::vector<std::string>{"Parameter[id:0x3] not set in query",
                                                 "Parameter[id:0x6] not set in query"}));
}

TEST_F(OvQuery, AnEmptyQueryWritesAnEmptyCriteriaElementAndNoArrayNamespace)
{
    m_query->setSortOrder(3, 0, 1);
    OvTest::FixedUser user(u"tester", u"t", 0);
    const std::string body = search(user, Ov::Any(int32(2)), 0, 25);
    const std::string info = std::string("<SearchInfo xmlns:a=\"") + kSchema +
                             "\"><a:MaxResult>25</a:MaxResult><a:QueryID>1</a:QueryID><a:SearchCriterias>"
                             "</a:SearchCriterias><a:SortCriterias><a:SortCriteria><a:FieldID>3</a:FieldID>"
                             "<a:OrderByIndex>1</a:OrderByIndex><a:SortDirection>DESC</a:SortDirection>"
                             "</a:SortCriteria></a:SortCriterias><a:StartIndex>0</a:StartIndex></SearchInfo>";
    EXPECT_NE(body.find(info), std::string::npos) << body;
    EXPECT_EQ(body.find("arr"), std::string::npos);
    EXPECT_NE(body.find("<a:PlatformID>2</a:PlatformID>"), std::string::npos);
}

TEST_F(OvQuery, TheIpnElementOnlyForPlatformOneAndANumber)
{
    struct Case {
        Ov::Any platform;
        uint32 ipn;
        bool written;
    };
    const Case cases[] = {
        {Ov::Any(int32(1)), 4000000000u, true},
        {Ov::Any(int32(1)), 0, false},
        {Ov::Any(int32(2)), 77, false},
        {Ov::Any(uint32(1)), 77, false}, // an id of another type is not platform 1
        {Ov::Any(), 77, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipn);
        m_lines.clear();
        OvTest::FixedUser user(u"tester", u"t", c.ipn);
        const std::string body = search(user, c.platform);
        const std::string block = std::string("<UserInfo xmlns:a=\"") + kSchema + "\">" +
                                  (c.written ? "<a:IPN>" + std::to_string(c.ipn) + "</a:IPN>" : "") +
                                  "<a:UserToken>t</a:UserToken></UserInfo>";
        EXPECT_NE(body.find(block), std::string::npos) << body;
        bool logged = false;
        for (const OvTest::LoggedLine& line : m_lines)
            logged |= line.message == "SearchRequest, Using IPN = " + std::to_string(c.ipn);
        EXPECT_EQ(logged, c.written);

        GetSlotInfoByGameRequest slots(user, OvTest::gameIdentity(c.platform));
        EXPECT_NE(utf8(slots.getEnvelope().getText()).find(block), std::string::npos);
    }
}

TEST_F(OvQuery, ConfigurationAndSlotBodies)
{
    GetConfigurationRequest configuration(Pivra::PivraWideString(u"00112233445566778899aabbccddeeff"));
    EXPECT_EQ(utf8(configuration.getEnvelope().getText()),
              std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:a=\"") + kService +
                  "\"><s:Body><a:GetFieldsDefinitions><a:OrvikGameID>00112233445566778899aabbccddeeff"
                  "</a:OrvikGameID></a:GetFieldsDefinitions></s:Body></s:Envelope>");

    OvTest::FixedUser user(u"tester", u"token", 0);
    GetSlotInfoByGameRequest slots(user, OvTest::gameIdentity(Ov::Any(int32(3))));
    EXPECT_EQ(utf8(slots.getEnvelope().getText()),
              std::string(kEnvelopeStart) + "<GetSlotInfoByGame xmlns=\"" + kService + "\"><UserInfo xmlns:a=\"" +
                  kSchema + "\"><a:UserToken>token</a:UserToken></UserInfo><ZabrelRequestInfo xmlns:a=\"" + kSchema +
                  "\"><a:OrvikGameID>00112233445566778899aabbccddeeff</a:OrvikGameID><a:PlatformID>3</a:PlatformID>"
                  "</ZabrelRequestInfo></GetSlotInfoByGame></s:Body></s:Envelope>");
}

} // namespace
