#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/Base64.h"
#include "Modules/Zabrel/Src/Generic/Configuration.h"
#include "Modules/Zabrel/Src/Generic/FileInfo.h"
#include "online/OnlineClient.h"
#include "tests/online/ContentServiceFixture.h"

#include <cmath>
#include <cstring>

namespace {

using namespace Ov::Zabrel;
using Ov::SharedPointer;
using OvTest::narrow;
using StandIn::Host;

Pivra::PivraWideString wide(const std::string& text)
{
    return Ov::utf8ToWideString(Pivra::PivraString(text.c_str()));
}

std::string answerOf(const std::string& groups)
{
    return "<s:Envelope xmlns:s=\"x\"><s:Body><GetFieldsDefinitionsResponse><GetFieldsDefinitionsResult>" + groups +
           "</GetFieldsDefinitionsResult></GetFieldsDefinitionsResponse></s:Body></s:Envelope>";
}

std::string field(const std::string& children)
{
    return "<a:FieldDefinitionDTO>" + children + "</a:FieldDefinitionDTO>";
}

std::string group(const std::string& type, const std::string& fields)
{
    return "<a:ContentTypeFields>" + type + "<a:FieldsDefinitions>" + fields +
           "</a:FieldsDefinitions></a:ContentTypeFields>";
}

// ---------------------------------------------------------------- configuration

class OvConfigurationService : public OvTest::ContentServiceFixture {};

TEST_F(OvConfigurationService, LoaderReadsGroupsAndFieldsInDocumentOrder)
{
    struct Case {
        const char* name;
        std::string answer;
        std::vector<int32> types;
        uint32 id;
        int32 contentType;
        uint32 valueType;
        bool common;
        bool searchable;
        bool updatable;
        std::string definition;
    };
    const std::vector<Case> cases = {
        {"type carried over", answerOf(group("<a:ContentType>5</a:ContentType>", field("<a:ID>10</a:ID>")) +
                                       group("", field("<a:ID>11</a:ID><a:ClientType>Int32</a:ClientType>"))),
         {5}, 11, 5, 6, true, false, false, ""},
        {"type 1 not listed", answerOf(group("<a:ContentType>1</a:ContentType>", field("<a:ID>3</a:ID>"))), {}, 3, 1,
         0, true, false, false, ""},
        {"TRUE is custom", answerOf(group("<a:ContentType>-4</a:ContentType>",
                                          field("<a:ID>20</a:ID><a:SpecificFieldDefinition>TRUE</a:SpecificFieldDefinition>"
                                                "<a:ClientDefinition>pro&amp;file</a:ClientDefinition>"
                                                "<a:SearchableField>True</a:SearchableField>"
                                                "<a:UpdatableField>tRuE</a:UpdatableField>"))),
         {-4}, 20, -4, 0, false, true, true, "pro&file"},
        {"yes is not true", answerOf(group("", field("<a:ID>21</a:ID><a:SearchableField>yes</a:SearchableField>"
                                                     "<a:UpdatableField>1</a:UpdatableField>"))),
         {}, 21, 0, 0, true, false, false, ""},
        {"type after the flags hides them",
         answerOf(group("", field("<a:ID>22</a:ID><a:SpecificFieldDefinition>true</a:SpecificFieldDefinition>"
                                  "<a:ClientDefinition>x</a:ClientDefinition><a:SearchableField>true</a:SearchableField>"
                                  "<a:ClientType>String</a:ClientType>"))),
         {}, 22, 0, 12, true, false, false, ""},
        {"lower-case type name unknown", answerOf(group("", field("<a:ID>23</a:ID><a:ClientType>int32</a:ClientType>"))),
         {}, 23, 0, 0, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationInternal configuration;
        ASSERT_TRUE(configuration.loadAttributesFromWString(wide(c.answer)));
        EXPECT_EQ(std::vector<int32>(configuration.getContentTypes().begin(), configuration.getContentTypes().end()),
                  c.types);
        auto found = configuration.getFieldDefinitions().find(c.id);
        ASSERT_NE(found, configuration.getFieldDefinitions().end());
        const FieldDefinition& f = *found->second;
        EXPECT_EQ(f.getContentType(), c.contentType);
        EXPECT_EQ(f.getValueType(), c.valueType);
        EXPECT_EQ(f.isCommon(), c.common);
        EXPECT_EQ(f.isSearchable(), c.searchable);
        EXPECT_EQ(f.isUpdatable(), c.updatable);
        EXPECT_EQ(std::string(f.getClientDefinition().Data() ? f.getClientDefinition().Data() : ""), c.definition);
        SharedPointer<QueryDefinition> query = configuration.getQueryDefinition(1);
        ASSERT_TRUE(query);
        EXPECT_EQ(query->getParameters().count(c.id), c.searchable ? 1u : 0u);
    }
}

TEST_F(OvConfigurationService, DuplicatesKeepTheFirstAndFieldsWithoutIdAreDropped)
{
    ConfigurationInternal configuration;
    ASSERT_TRUE(configuration.loadAttributesFromWString(
        wide(answerOf(group("<a:ContentType>7</a:ContentType><a:ContentType>8</a:ContentType>",
                            field("<a:ID>5</a:ID><a:ClientType>Bool</a:ClientType>") +
                                field("<a:ID>5</a:ID><a:ClientType>Double</a:ClientType>") +
                                field("<a:ClientType>Int8</a:ClientType>"))))));
    EXPECT_EQ(configuration.getFieldDefinitions().size(), 1u);
    EXPECT_EQ(configuration.getFieldDefinitions().at(5)->getValueType(), uint32(Ov::Any::TYPE_BOOL));
    EXPECT_EQ(configuration.getTypeId(u"ByteBuffer"), 13u);
    EXPECT_EQ(configuration.getTypeId(u"bool"), 0u);
    EXPECT_FALSE(configuration.getQueryDefinition(2));
    ConfigurationInternal none;
    EXPECT_FALSE(none.loadAttributesFromWString(wide("<s:Envelope><s:Body><Other/></s:Body></s:Envelope>")));
    EXPECT_FALSE(none.loadAttributesFromWString(wide("no markup at all")));
    EXPECT_FALSE(none.getQueryDefinition(1));
    EXPECT_TRUE(none.getFieldDefinitions().empty());
}

TEST_F(OvConfigurationService, CreationLoadsTheDefinitionsFromTheStandIn)
{
    createService();
    const StandIn::Request call = request(2);
    EXPECT_NE(call.body.find("GetFieldsDefinitions"), std::string::npos);
    EXPECT_EQ(Host::header(call, "SOAPAction"), "\"http://zabrel.invalid/2008/01/IConfigService/GetFieldsDefinitions\"");
    EXPECT_EQ(Host::header(call, "Host"), "127.0.0.1");
    EXPECT_NE(call.requestLine.find("/ConfigService.svc"), std::string::npos);
    SharedPointer<Configuration> configuration = m_service->getConfiguration();
    EXPECT_EQ(std::vector<int32>(configuration->getContentTypes().begin(), configuration->getContentTypes().end()),
              std::vector<int32>{7});
    EXPECT_EQ(configuration->getFieldDefinitions().size(), 14u);
    EXPECT_TRUE(m_service->getQuery(1));
    EXPECT_FALSE(m_service->getQuery(9));
    EXPECT_TRUE(logged("Invalid parameter: query definition (9) not found."));
    // The game id is written as asterisks.
    EXPECT_TRUE(logged("(game id = ********************************)"));
    for (const OvTest::LoggedLine& line : m_lines)
        EXPECT_EQ(line.message.find("00112233445566778899aabbccddeeff"), std::string::npos) << line.message;
}

TEST_F(OvConfigurationService, FailedOrMalformedConfigurationFailsTheCreation)
{
    struct Case {
        const char* name;
        StandIn::Reply reply;
        Ov::Result result;
    };
    const std::vector<Case> cases = {
        {"no envelope path", Host::soap("<Other/>"), ZabrelResult::INVALID_ATTRIBUTE_RESPONSE},
        {"not markup", Host::ok("plain words"), ZabrelResult::INVALID_ATTRIBUTE_RESPONSE},
        {"fault", Host::fault("s:65541", "no", "5", "none"), ZabrelResult::CONTENT_DOES_NOT_EXIST},
        {"empty 500", Host::emptyFault(), ZabrelResult::REQUEST_FAILED},
    };
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_created.m_calls = 0;
        EXPECT_EQ(create(c.reply), c.result);
        EXPECT_FALSE(m_created.m_service);
    }
}

TEST_F(OvConfigurationService, MissingEndPointsFailAtStart)
{
    m_account = Account::create(1);
    // No configuration was fetched: the end points are unknown.
    Ov::Zabrel::ZabrelService::create(m_account, &m_created);
    pumpUntil([&] { return m_created.m_calls > 0; });
    EXPECT_EQ(m_created.m_result, ZabrelResult::INVALID_PARAMETER);
    EXPECT_TRUE(logged("Failed to initialize session"));
    EXPECT_EQ(m_host.requestCount(), 0u);
}

// ---------------------------------------------------------------- records

class OvFileInfo : public OvTest::ContentServiceFixture {
protected:
    SharedPointer<FileInfoInternal> record(const std::string& groups)
    {
        SharedPointer<ConfigurationInternal> configuration(
            Pivra::PivraNewWith<ConfigurationInternal>(Pivra::GetDefaultAllocator()));
        configuration->loadAttributesFromWString(wide(answerOf(groups)));
        return SharedPointer<FileInfoInternal>(Pivra::PivraNewWith<FileInfoInternal>(
            Pivra::GetDefaultAllocator(), configuration, SharedPointer<ZabrelSoapSession>(),
            SharedPointer<AccountInternal>(), 3));
    }
};

TEST_F(OvFileInfo, ResponseTextsConvertByTheFieldType)
{
    const char* types[] = {"Bool", "Int8",  "Uint8",  "Int16",  "Uint16", "Int32",     "Uint32",
                           "Int64", "Uint64", "Float", "Double", "String", "ByteBuffer"};
    std::string fields;
    for (int i = 0; i < 13; ++i)
        fields += field("<a:ID>" + std::to_string(100 + i) + "</a:ID><a:ClientType>" + types[i] + "</a:ClientType>");
    SharedPointer<FileInfoInternal> info = record(group("", fields));
    struct Case {
        uint32 id;
        const char* text;
        std::string expected; // the value's text, or the type's check below
    };
    auto check = [&](uint32 id, const char* text) {
        EXPECT_TRUE(info->setAttributeValueFromResponse(id, wide(text))) << text;
        return info->getAttribute(id);
    };
    bool b = false;
    EXPECT_TRUE(check(100, "TRUE").getBool(b) && b);
    EXPECT_TRUE(check(100, "1").getBool(b) && !b);
    int8 i8 = 0;
    EXPECT_TRUE(check(101, " -300x").getInt8(i8));
    EXPECT_EQ(i8, int8(-300));
    uint8 u8 = 0;
    EXPECT_TRUE(check(102, "300").getUInt8(u8));
    EXPECT_EQ(u8, 44);
    int16 i16 = 0;
    EXPECT_TRUE(check(103, " -12ab").getInt16(i16));
    EXPECT_EQ(i16, -12);
    uint16 u16 = 7;
    EXPECT_TRUE(check(104, " -12ab").getUInt16(u16));
    EXPECT_EQ(u16, 0);
    int32 i32 = 0;
    EXPECT_TRUE(check(105, "-2147483648").getInt32(i32));
    EXPECT_EQ(i32, int32(-2147483647 - 1));
    uint32 u32 = 0;
    EXPECT_TRUE(check(106, "4294967295z").getUInt32(u32));
    EXPECT_EQ(u32, 4294967295u);
    int64 i64 = 0;
    EXPECT_TRUE(check(107, "-9000000000").getInt64(i64));
    EXPECT_EQ(i64, -9000000000ll);
    uint64 u64 = 0;
    EXPECT_TRUE(check(108, "18000000000000000000").getUInt64(u64));
    EXPECT_EQ(u64, 18000000000000000000ull);
    float f = 0;
    EXPECT_TRUE(check(109, "1.5e2").getFloat(f));
    EXPECT_EQ(f, 150.0f);
    EXPECT_TRUE(check(109, "1e200").getFloat(f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(check(109, " nan").getFloat(f));
    EXPECT_TRUE(std::isnan(f));
    double d = 0;
    EXPECT_TRUE(check(110, "-0.25").getDouble(d));
    EXPECT_EQ(d, -0.25);
    EXPECT_TRUE(check(110, "inf").getDouble(d));
    EXPECT_TRUE(std::isinf(d) && d > 0);
    Pivra::PivraWideString s;
    EXPECT_TRUE(check(111, "a&lt;b&amp;c").getString(s));
    EXPECT_EQ(narrow(s), "a<b&c");
    Ov::ByteBuffer bytes;
    EXPECT_TRUE(check(112, "AAEC/w==").getByteBuffer(bytes));
    ASSERT_EQ(bytes.getSize(), 4u);
    EXPECT_EQ(std::memcmp(bytes.getData(), "\x00\x01\x02\xff", 4), 0);
    // A value that does not decode stores nothing and keeps the old one.
    EXPECT_TRUE(info->setAttributeValueFromResponse(112, wide("AA=A")));
    EXPECT_TRUE(logged("AttributeID[0x00000070] failed to decode value!!!"));
    EXPECT_TRUE(info->getAttribute(112).getByteBuffer(bytes));
    EXPECT_EQ(bytes.getSize(), 4u);
    EXPECT_FALSE(info->setAttributeValueFromResponse(999, wide("1")));
    EXPECT_TRUE(logged("Attribute[0x000003E7] definition not found"));
    EXPECT_TRUE(info->getChangedIDs().empty());
}

TEST_F(OvFileInfo, SetsAreCheckedAndMarkedForUpdate)
{
    SharedPointer<FileInfoInternal> info = record(group(
        "", field("<a:ID>6</a:ID><a:ClientType>String</a:ClientType>") +
                field("<a:ID>101</a:ID><a:ClientType>Int32</a:ClientType>")));
    int32 platform = 0;
    EXPECT_TRUE(info->getAttribute(8).getInt32(platform));
    EXPECT_EQ(platform, 3);
    EXPECT_FALSE(info->setAttributeValue(101, Ov::Any(wide("x"))));
    EXPECT_TRUE(logged("Attribute[0x00000065] type 6, tried to assign a value of type 12"));
    EXPECT_EQ(info->getAttribute(101).getType(), 0u);
    EXPECT_TRUE(info->setAttributeValue(101, Ov::Any(int32(4))));
    EXPECT_TRUE(info->getChangedIDs().empty());
    EXPECT_TRUE(info->setAttributeValueForUpdate(6, Ov::Any(wide("title"))));
    EXPECT_EQ(info->getChangedIDs(), std::set<uint32>{6});
    Pivra::PivraWideString text;
    EXPECT_TRUE(info->getAttributeValue(101, text));
    EXPECT_EQ(narrow(text), "4");
    EXPECT_FALSE(info->getAttributeValue(7, text));
    EXPECT_TRUE(logged("Attribute[0x00000007] not found"));
}

// ---------------------------------------------------------------- content service

struct SearchHeard : ZabrelServiceListener {
    void onSearch(uint32, Ov::Result result, const std::list<SharedPointer<FileInfoInternal>>& records,
                  uint32 total) override
    {
        m_result = result;
        m_records.assign(records.begin(), records.end());
        m_total = total;
        ++m_calls;
    }
    void onGetSlotInfo(uint32, Ov::Result result, const std::list<SlotInfo>& slots) override
    {
        m_result = result;
        m_slots.assign(slots.begin(), slots.end());
        ++m_calls;
    }
    Ov::Result m_result = 0;
    std::vector<SharedPointer<FileInfoInternal>> m_records;
    std::vector<SlotInfo> m_slots;
    uint32 m_total = 0;
    int m_calls = 0;
};

class OvContentService : public OvTest::ContentServiceFixture {
protected:
    void TearDown() override
    {
        m_heard.m_records.clear();
        if (m_service)
            m_service->removeListener(&m_heard);
        OvTest::ContentServiceFixture::TearDown();
    }
    Ov::Result search(StandIn::Reply reply, int32 start = 0, int32 max = 10)
    {
        m_service->addListener(&m_heard);
        m_host.script(std::move(reply));
        m_heard.m_calls = 0;
        m_service->search(m_service->getQuery(1), start, max);
        pumpUntil([&] { return m_heard.m_calls > 0; });
        return m_heard.m_result;
    }
    std::string text(const SharedPointer<FileInfoInternal>& record, uint32 id)
    {
        Pivra::PivraWideString value;
        record->getAttribute(id).getString(value);
        return narrow(value);
    }
    SearchHeard m_heard;
};

TEST_F(OvContentService, SearchReadsTheContentsWithTheirData)
{
    createService();
    const std::string first =
        "<a:AdditionalDatas><a:AdditionalData><a:FieldID>0</a:FieldID><a:Value>z</a:Value></a:AdditionalData>"
        "<a:AdditionalData><a:FieldID>555</a:FieldID><a:Value>q</a:Value></a:AdditionalData>"
        "<a:AdditionalData><a:FieldID>100</a:FieldID><a:Value>map &amp; more</a:Value></a:AdditionalData>"
        "<a:AdditionalData><a:FieldID>101</a:FieldID><a:Value>-7</a:Value></a:AdditionalData>"
        "</a:AdditionalDatas><a:ContentSize>120</a:ContentSize><a:ContentType>7</a:ContentType>"
        "<a:DownloadURL>http://127.0.0.1/d/1</a:DownloadURL><a:ID>id-1</a:ID><a:Title>one.profile</a:Title>"
        "<a:UserName>tester</a:UserName><a:ModifiedDate>2026-12-01</a:ModifiedDate>";
    const std::string second = "<a:ID>id-2</a:ID><a:Title>two.profile</a:Title>";
    ASSERT_EQ(search(Host::search({first, second}, "2", "17"), 10, 25), Ov::CoreResult::SUCCESS);
    const StandIn::Request call = request(3);
    EXPECT_EQ(Host::element(call.body, "a:StartIndex"), "10");
    EXPECT_EQ(Host::element(call.body, "a:MaxResult"), "25");
    EXPECT_EQ(Host::header(call, "SOAPAction"), "\"http://zabrel.invalid/2008/01/IContentService/Search\"");
    EXPECT_NE(call.requestLine.find("/ContentService.svc"), std::string::npos);
    EXPECT_NE(call.body.find("tok-42"), std::string::npos);
    ASSERT_EQ(m_heard.m_records.size(), 2u);
    EXPECT_EQ(m_heard.m_total, 17u);
    const auto& one = m_heard.m_records[0];
    EXPECT_EQ(text(one, 1), "id-1");
    EXPECT_EQ(text(one, 6), "one.profile");
    EXPECT_EQ(text(one, 9), "http://127.0.0.1/d/1");
    EXPECT_EQ(text(one, 11), "2026-12-01");
    EXPECT_EQ(text(one, 100), "map & more");
    int32 value = 0;
    EXPECT_TRUE(one->getAttribute(101).getInt32(value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(one->getAttribute(5).getInt32(value));
    EXPECT_EQ(value, 120);
    EXPECT_TRUE(logged("AttributeID[0x0000022B] is not configured for this game!!!"));
    EXPECT_EQ(text(m_heard.m_records[1], 6), "two.profile");
}

TEST_F(OvContentService, CountsDecideWhatIsRead)
{
    createService();
    // No results announced: nothing is read, even when contents follow.
    EXPECT_EQ(search(Host::search({"<a:ID>x</a:ID>"}, "0", "5")), Ov::CoreResult::SUCCESS);
    EXPECT_TRUE(m_heard.m_records.empty());
    EXPECT_EQ(m_heard.m_total, 0u);
    // 300 results stay 300, not 44.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("<a:ID>c" + std::to_string(i) + "</a:ID>");
    EXPECT_EQ(search(Host::search(many, "300", "300")), Ov::CoreResult::SUCCESS);
    ASSERT_EQ(m_heard.m_records.size(), 300u);
    EXPECT_EQ(text(m_heard.m_records[299], 1), "c299");
    // The total count stands before the results.
    EXPECT_EQ(search(Host::soap("<a:TotalResultCount>9</a:TotalResultCount><a:ReturnedResultCount>1"
                                "</a:ReturnedResultCount><a:SearchResults><a:Content><a:ID>k</a:ID></a:Content>"
                                "</a:SearchResults>")),
              Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.m_total, 9u);
    EXPECT_EQ(search(Host::soap("<a:ReturnedResultCount>1</a:ReturnedResultCount>")),
              ZabrelResult::INVALID_ATTRIBUTE_RESPONSE);
}

TEST_F(OvContentService, SearchAfterLogOutIsRefusedAndAnExpiredTokenLogsOut)
{
    createService();
    EXPECT_EQ(search(Host::fault("s:65547", "expired", "11", "token expired")), ZabrelResult::EXPIRED_TOKEN);
    EXPECT_EQ(m_account->getState(), 0u);
    EXPECT_EQ(m_accountEvents.m_loggedOut, std::vector<Ov::Result>{ZabrelResult::EXPIRED_TOKEN});
    const size_t before = m_host.requestCount();
    EXPECT_EQ(search(Host::search({}, "0", "0")), ZabrelResult::USER_LOGGED_OUT);
    EXPECT_EQ(m_host.requestCount(), before);
    EXPECT_TRUE(logged("Can't send requests while user logged out"));
}

TEST_F(OvContentService, ASearchWhileLoggingInIsSent)
{
    createService();
    m_account->logout();
    // Both answers by their call, whichever connection comes first.
    StandIn::Reply either;
    either.answer = [](const StandIn::Request& request) {
        return Host::action(request) == "Search" ? Host::search({"<a:ID>k-1</a:ID>"}, "1", "1")
                                                 : Host::authenticated("tok-43");
    };
    m_host.script(either);
    m_host.script(either);
    m_service->addListener(&m_heard);
    m_heard.m_calls = 0;
    m_account->login("tester", "secret");
    ASSERT_EQ(m_account->getState(), uint32(Account::LOGGING_IN));
    EXPECT_NE(m_service->search(m_service->getQuery(1), 0, 10), 0u);
    pumpUntil([&] { return m_heard.m_calls > 0 && m_accountEvents.m_logins > 1; });
    EXPECT_EQ(m_heard.m_result, Ov::CoreResult::SUCCESS);
    ASSERT_EQ(m_heard.m_records.size(), 1u);
    EXPECT_EQ(text(m_heard.m_records[0], 1), "k-1");
    bool searched = false;
    for (const StandIn::Request& call : m_host.requests())
        searched = searched || Host::action(call) == "Search";
    EXPECT_TRUE(searched);
}

TEST_F(OvContentService, QueriesNeedAConfigurationAndAKnownDefinition)
{
    createService();
    EXPECT_FALSE(m_service->getQuery(99));
    EXPECT_TRUE(logged("Invalid parameter: query definition (99) not found."));
    ZabrelServiceInternal unconfigured(3, m_service->getAccountInternal(), SharedPointer<ConfigurationInternal>());
    EXPECT_FALSE(unconfigured.getQuery(1));
    EXPECT_TRUE(logged("Invalid parameter: no configuration specified."));
}

TEST_F(OvContentService, SlotInformationReadsEachSlot)
{
    createService();
    m_service->addListener(&m_heard);
    m_host.script(Host::soap("<GetSlotInfoByGameResponse><GetSlotInfoByGameResult><a:SlotInfo><a:Used>3</a:Used>"
                             "<a:Total>10</a:Total></a:SlotInfo><a:SlotInfo><a:ContentTypeID>-7</a:ContentTypeID>"
                             "</a:SlotInfo></GetSlotInfoByGameResult></GetSlotInfoByGameResponse>"));
    m_service->getSlotInfo();
    pumpUntil([&] { return m_heard.m_calls > 0; });
    ASSERT_EQ(m_heard.m_result, Ov::CoreResult::SUCCESS);
    ASSERT_EQ(m_heard.m_slots.size(), 2u);
    EXPECT_EQ(m_heard.m_slots[0].contentTypeID, 0);
    EXPECT_EQ(m_heard.m_slots[0].used, 3);
    EXPECT_EQ(m_heard.m_slots[0].total, 10);
    EXPECT_EQ(m_heard.m_slots[1].contentTypeID, -7);
    EXPECT_EQ(m_heard.m_slots[1].total, 0);
    const StandIn::Request call = request(3);
    EXPECT_EQ(Host::header(call, "SOAPAction"),
              "\"http://zabrel.invalid/2008/01/IZabrelUserService/GetSlotInfoByGame\"");
    EXPECT_NE(call.requestLine.find("/UserService.svc"), std::string::npos);
}

// ---------------------------------------------------------------- record tasks

struct RecordHeard : FileInfoListener {
    void onGenerateUniqueId(uint32, Ov::Result result, SharedPointer<FileInfo>) override { heard("id", result); }
    void onUpdateInfo(uint32, Ov::Result result, SharedPointer<FileInfo>) override { heard("update", result); }
    void onRate(uint32, Ov::Result result, SharedPointer<FileInfo>, int16 rating) override
    {
        heard("rate" + std::to_string(rating), result);
    }
    void onFlagInappropriate(uint32, Ov::Result result, SharedPointer<FileInfo>) override { heard("flag", result); }
    void onGetCompleteInfo(uint32, Ov::Result result, SharedPointer<FileInfo>) override { heard("details", result); }
    void onRemove(uint32, Ov::Result result, SharedPointer<FileInfo>) override { heard("remove", result); }
    void onUpload(uint32, Ov::Result result, SharedPointer<FileInfo>, Ov::InputStream*, uint64,
                  uint32 bytes) override
    {
        uploads.push_back({result, bytes});
        if (result != ZabrelResult::TRANSFER_IN_PROGRESS)
            heard("upload", result);
    }
    void onUpload(uint32, Ov::Result result, SharedPointer<FileInfo>, TransferThreadConfig* config, Ov::InputStream*,
                  uint64, uint32 bytes) override
    {
        uploads.push_back({result, bytes});
        configs.push_back(config);
        if (result != ZabrelResult::TRANSFER_IN_PROGRESS)
            heard("upload", result);
    }
    void heard(const std::string& what, Ov::Result result)
    {
        last = what;
        m_result = result;
        ++calls;
    }
    std::string last;
    Ov::Result m_result = 0;
    int calls = 0;
    std::vector<std::pair<Ov::Result, uint32>> uploads;
    std::vector<TransferThreadConfig*> configs;
};

class OvRecordTasks : public OvTest::ContentServiceFixture {
protected:
    void TearDown() override
    {
        if (m_record)
            m_record->removeListener(&m_heard);
        m_record = SharedPointer<FileInfoInternal>();
        OvTest::ContentServiceFixture::TearDown();
    }
    SharedPointer<FileInfoInternal> newRecord()
    {
        m_record = m_service->createFileInfoInternal();
        m_record->addListener(&m_heard);
        return m_record;
    }
    template <typename Start>
    Ov::Result run(Start start)
    {
        m_heard.calls = 0;
        start();
        pumpUntil([&] { return m_heard.calls > 0; });
        return m_heard.m_result;
    }
    RecordHeard m_heard;
    SharedPointer<FileInfoInternal> m_record;
};

TEST_F(OvRecordTasks, StartChecksEndTasksWithoutSending)
{
    createService();
    SharedPointer<FileInfoInternal> record = newRecord();
    const size_t before = m_host.requestCount();
    EXPECT_EQ(run([&] { record->remove(); }), ZabrelResult::CONTENT_ID_NOT_FOUND);
    EXPECT_EQ(run([&] { record->getCompleteInfo(); }), ZabrelResult::CONTENT_ID_NOT_FOUND);
    EXPECT_EQ(run([&] { record->rate(3); }), ZabrelResult::CONTENT_ID_NOT_FOUND);
    EXPECT_EQ(run([&] { record->generateUniqueId(); }), ZabrelResult::CONTENT_TYPE_NOT_FOUND);
    ASSERT_TRUE(record->setAttributeValueForUpdate(5, Ov::Any(int32(3))));
    EXPECT_EQ(run([&] { record->updateInfo(); }), ZabrelResult::FIELD_NOT_UPDATABLE);
    ASSERT_TRUE(record->setAttributeValue(1, Ov::Any(wide("c-1"))));
    m_account->logout();
    EXPECT_EQ(run([&] { record->remove(); }), ZabrelResult::USER_LOGGED_OUT);
    EXPECT_EQ(m_host.requestCount(), before);
}

TEST_F(OvRecordTasks, CallsReachTheServiceAndReadTheirAnswers)
{
    createService();
    SharedPointer<FileInfoInternal> record = newRecord();
    ASSERT_TRUE(record->setAttributeValue(4, Ov::Any(int32(7))));
    m_host.script(Host::newContentID("c-9"));
    EXPECT_EQ(run([&] { record->generateUniqueId(); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.last, "id");
    Pivra::PivraWideString id;
    EXPECT_TRUE(record->getAttribute(1).getString(id));
    EXPECT_EQ(narrow(id), "c-9");
    StandIn::Request call = request(3);
    EXPECT_EQ(Host::element(call.body, "a:ContentTypeID"), "7");
    EXPECT_EQ(Host::element(call.body, "a:PlatformID"), "3");
    EXPECT_EQ(Host::element(call.body, "a:OrvikGameID"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(Host::header(call, "Host"), "127.0.0.1");

    ASSERT_TRUE(record->setAttributeValueForUpdate(6, Ov::Any(wide("new <title>"))));
    ASSERT_TRUE(record->setAttributeValueForUpdate(100, Ov::Any(wide("custom"))));
    m_host.script(Host::soap("<UpdateContentResponse/>"));
    EXPECT_EQ(run([&] { record->updateInfo(); }), Ov::CoreResult::SUCCESS);
    call = request(4);
    EXPECT_EQ(Host::element(call.body, "a:Title"), "new &lt;title&gt;");
    EXPECT_NE(call.body.find("<a:FieldID>100</a:FieldID>"), std::string::npos);
    EXPECT_TRUE(record->getChangedIDs().empty());

    m_host.script(Host::soap("<RateResponse/>"));
    EXPECT_EQ(run([&] { record->rate(4); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.last, "rate4");
    EXPECT_EQ(Host::element(request(5).body, "a:RatingType"), "User");
    m_host.script(Host::soap("<RateResponse/>"));
    EXPECT_EQ(run([&] { record->flagInappropriate(); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.last, "flag");
    EXPECT_EQ(Host::element(request(6).body, "a:RatingType"), "Inappropriate");

    m_host.script(Host::soap("<GetContentDetailsResponse><a:UserName>someone</a:UserName><a:AdditionalDatas>"
                             "<a:AdditionalData><a:FieldID>77</a:FieldID><a:Value>1</a:Value></a:AdditionalData>"
                             "<a:AdditionalData><a:FieldID>101</a:FieldID><a:Value>12</a:Value></a:AdditionalData>"
                             "</a:AdditionalDatas></GetContentDetailsResponse>"));
    EXPECT_EQ(run([&] { record->getCompleteInfo(); }), Ov::CoreResult::SUCCESS);
    Pivra::PivraWideString title;
    EXPECT_TRUE(record->getAttribute(6).getString(title));
    EXPECT_EQ(narrow(title), "new <title>");
    int32 value = 0;
    EXPECT_TRUE(record->getAttribute(101).getInt32(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(logged("AttributeID[0x0000004D] is not configured for this game!!!"));

    m_host.script(Host::soap("<DeleteContentResponse/>"));
    EXPECT_EQ(run([&] { record->remove(); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(Host::element(request(8).body, "a:ContentID"), "c-9");
    EXPECT_EQ(Host::header(request(8), "SOAPAction"), "\"http://zabrel.invalid/2008/01/IContentService/DeleteContent\"");
}

TEST_F(OvRecordTasks, FaultsMapAndAnExpiredTokenLogsTheAccountOut)
{
    createService();
    SharedPointer<FileInfoInternal> record = newRecord();
    ASSERT_TRUE(record->setAttributeValue(1, Ov::Any(wide("c-1"))));
    m_host.script(Host::fault("s:65546", "invalid", "10", "token invalid"));
    EXPECT_EQ(run([&] { record->remove(); }), ZabrelResult::INVALID_TOKEN);
    EXPECT_EQ(m_account->getState(), 2u);
    m_host.script(Host::emptyFault());
    EXPECT_EQ(run([&] { record->remove(); }), ZabrelResult::REQUEST_FAILED);
    m_host.script(Host::fault("s:65547", "expired", "11", "token expired"));
    EXPECT_EQ(run([&] { record->getCompleteInfo(); }), ZabrelResult::EXPIRED_TOKEN);
    EXPECT_EQ(m_account->getState(), 0u);
    EXPECT_EQ(m_accountEvents.m_loggedOut, std::vector<Ov::Result>{ZabrelResult::EXPIRED_TOKEN});
    EXPECT_EQ(run([&] { record->remove(); }), ZabrelResult::USER_LOGGED_OUT);
}

// ---------------------------------------------------------------- uploads

class OvUpload : public OvRecordTasks {
protected:
    SharedPointer<FileInfoInternal> uploadRecord()
    {
        SharedPointer<FileInfoInternal> record = newRecord();
        EXPECT_TRUE(record->setAttributeValue(4, Ov::Any(int32(7))));
        EXPECT_TRUE(record->setAttributeValue(1, Ov::Any(wide("c-5"))));
        EXPECT_TRUE(record->setAttributeValueForUpdate(6, Ov::Any(wide("p.profile"))));
        return record;
    }
};

TEST_F(OvUpload, ContentGoesUpAndItsByteCountCompletesIt)
{
    createService();
    TransferThreadConfig thread;
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "plain");
        SharedPointer<FileInfoInternal> record = uploadRecord();
        const std::string bytes = OvTest::patternBytes(70000);
        Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
        const size_t first = m_host.requestCount();
        m_host.script(Host::soap("<SaveContentResponse/>"));
        m_host.script(Host::soap("<SaveContentCompleteResponse/>"));
        m_heard.uploads.clear();
        if (threaded) {
            EXPECT_EQ(run([&] { record->upload(&thread, &stream, uint32(bytes.size()), 0); }), Ov::CoreResult::SUCCESS);
        } else {
            EXPECT_EQ(run([&] { record->upload(&stream, uint32(bytes.size()), 0); }), Ov::CoreResult::SUCCESS);
        }
        ASSERT_EQ(m_host.requestCount(), first + 2);
        const StandIn::Request content = request(first);
        const StandIn::Multipart parts = Host::multipart(content);
        ASSERT_TRUE(parts.ok);
        EXPECT_TRUE(parts.binary == bytes);
        EXPECT_EQ(parts.binaryContentID, "c-5");
        // The plain task gives the length; the threaded one sends in chunks.
        EXPECT_EQ(Host::header(content, "Transfer-Encoding"), threaded ? "chunked" : "<none>");
        EXPECT_NE(content.requestLine.find("/TransferService.svc"), std::string::npos);
        const StandIn::Request complete = request(first + 1);
        EXPECT_EQ(Host::element(complete.body, "b:SignatureValue"), "70000");
        EXPECT_EQ(Host::element(complete.body, "b:SignatureTypeID"), "1");
        ASSERT_EQ(m_heard.uploads.size(), 1u);
        EXPECT_EQ(m_heard.uploads[0].second, 70000u);
        if (threaded) {
            ASSERT_EQ(m_heard.configs.size(), 1u);
            EXPECT_EQ(m_heard.configs[0], &thread);
            // The threaded upload leaves the changed ids as they are.
            EXPECT_EQ(record->getChangedIDs(), std::set<uint32>{6});
        } else {
            EXPECT_TRUE(record->getChangedIDs().empty());
        }
        record->removeListener(&m_heard);
    }
}

TEST_F(OvUpload, AFailedContentCallNeverCompletes)
{
    createService();
    SharedPointer<FileInfoInternal> record = uploadRecord();
    const std::string bytes = OvTest::patternBytes(1000);
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    const size_t first = m_host.requestCount();
    m_host.script(Host::fault("s:65541", "gone", "5", "no such content"));
    EXPECT_EQ(run([&] { record->upload(&stream, 0); }), ZabrelResult::CONTENT_DOES_NOT_EXIST);
    EXPECT_EQ(m_host.requestCount(), first + 1);
    EXPECT_EQ(record->getChangedIDs(), std::set<uint32>{6});
    // Missing content id or stream: refused at start.
    SharedPointer<FileInfoInternal> bare = newRecord();
    ASSERT_TRUE(bare->setAttributeValue(4, Ov::Any(int32(7))));
    EXPECT_EQ(run([&] { bare->upload(&stream, 0); }), ZabrelResult::MISSING_ATTRIBUTE);
    EXPECT_EQ(run([&] { bare->upload(nullptr, 0); }), ZabrelResult::INVALID_PARAMETER);
    EXPECT_EQ(m_host.requestCount(), first + 1);
}

TEST_F(OvUpload, ProgressComesAtTheIntervalWhileTheContentIsOnItsWay)
{
    createService();
    SharedPointer<FileInfoInternal> record = uploadRecord();
    const std::string bytes = OvTest::patternBytes(3000);
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    StandIn::Reply held = Host::soap("<SaveContentResponse/>");
    held.gate = std::make_shared<std::atomic<bool>>(false);
    held.holdFrom = 0;
    m_host.script(held);
    m_host.script(Host::soap("<SaveContentCompleteResponse/>"));
    m_heard.calls = 0;
    m_heard.uploads.clear();
    record->upload(&stream, uint32(bytes.size()), 50);
    // Progress reports until every byte has gone out, then the answer is let through.
    pumpUntil([&] {
        return !m_heard.uploads.empty() && m_heard.uploads.back().second == bytes.size() &&
               m_heard.uploads.size() >= 3;
    });
    held.gate->store(true);
    pumpUntil([&] { return m_heard.calls > 0; });
    EXPECT_EQ(m_heard.m_result, Ov::CoreResult::SUCCESS);
    ASSERT_GE(m_heard.uploads.size(), 4u);
    for (size_t i = 0; i + 1 < m_heard.uploads.size(); ++i) {
        EXPECT_EQ(m_heard.uploads[i].first, ZabrelResult::TRANSFER_IN_PROGRESS);
        if (i > 0) {
            EXPECT_GE(m_heard.uploads[i].second, m_heard.uploads[i - 1].second);
        }
    }
    EXPECT_EQ(m_heard.uploads.back().first, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.uploads.back().second, 3000u);
}

// Takes itself off the record when the upload ends.
struct LeavesOnUpload : FileInfoListener {
    void onUpload(uint32, Ov::Result result, SharedPointer<FileInfo> record, Ov::InputStream*, uint64,
                  uint32) override
    {
        if (result == ZabrelResult::TRANSFER_IN_PROGRESS)
            return;
        ++ends;
        record->removeListener(this);
    }
    int ends = 0;
};

TEST_F(OvUpload, AListenerThatLeavesOnTheEndLetsTheOthersHearIt)
{
    createService();
    LeavesOnUpload leaving;
    SharedPointer<FileInfoInternal> record = uploadRecord();
    m_record->removeListener(&m_heard);
    record->addListener(&leaving);
    record->addListener(&m_heard);
    const std::string bytes = OvTest::patternBytes(500);
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    m_host.script(Host::soap("<SaveContentResponse/>"));
    m_host.script(Host::soap("<SaveContentCompleteResponse/>"));
    EXPECT_EQ(run([&] { record->upload(&stream, uint32(bytes.size()), 0); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(leaving.ends, 1);
    // Gone: the next end reaches only the listener that stayed.
    Ov::MemoryInputStream again(bytes.data(), uint32(bytes.size()));
    m_host.script(Host::soap("<SaveContentResponse/>"));
    m_host.script(Host::soap("<SaveContentCompleteResponse/>"));
    EXPECT_EQ(run([&] { record->upload(&again, uint32(bytes.size()), 0); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(leaving.ends, 1);
}

TEST_F(OvUpload, AStreamThatEndsEarlyFailsWithoutCompletionAndItsIdCanGo)
{
    createService();
    SharedPointer<FileInfoInternal> record = uploadRecord();
    const std::string bytes = OvTest::patternBytes(400);
    // The stream holds 400 bytes of the 1000 announced.
    Ov::MemoryInputStream stream(bytes.data(), uint32(bytes.size()));
    const size_t first = m_host.requestCount();
    m_host.script(Host::soap("<SaveContentResponse/>"));
    m_host.script(Host::soap("<DeleteContentResponse/>"));
    const Ov::Result result = run([&] { record->upload(&stream, 1000, 0); });
    EXPECT_NE(result, Ov::CoreResult::SUCCESS);
    EXPECT_NE(result, ZabrelResult::TRANSFER_IN_PROGRESS);
    EXPECT_EQ(m_heard.last, "upload");
    for (const StandIn::Request& call : m_host.requests()) {
        EXPECT_NE(Host::action(call), "SaveContentComplete");
    }
    // The content id is still there to be deleted, as the game does after a failed upload.
    EXPECT_EQ(run([&] { record->remove(); }), Ov::CoreResult::SUCCESS);
    EXPECT_EQ(m_heard.last, "remove");
    const std::vector<StandIn::Request> calls = m_host.requests();
    ASSERT_GE(calls.size(), first + 1);
    EXPECT_EQ(Host::action(calls.back()), "DeleteContent");
    EXPECT_EQ(Host::element(calls.back().body, "a:ContentID"), "c-5");
}

// ---------------------------------------------------------------- downloads

struct DownloadHeard : FileInfoListener {
    void onDownload(uint32, Ov::Result result, SharedPointer<FileInfo>, TransferThreadConfig* config,
                    Ov::OutputStream* stream, uint64, uint32 bytes) override
    {
        if (result == ZabrelResult::TRANSFER_IN_PROGRESS)
            return;
        m_result = result;
        m_config = config;
        m_stream = stream;
        m_bytes = bytes;
        ++m_calls;
    }
    Ov::Result m_result = 0;
    TransferThreadConfig* m_config = nullptr;
    Ov::OutputStream* m_stream = nullptr;
    uint32 m_bytes = 0;
    int m_calls = 0;
};

TEST_F(OvRecordTasks, AThreadedDownloadBringsTheRecordsBytes)
{
    createService();
    SharedPointer<FileInfoInternal> record = newRecord();
    DownloadHeard heard;
    record->addListener(&heard);
    const std::string url = "http://127.0.0.1:" + std::to_string(m_host.port()) + "/d/c-7";
    ASSERT_TRUE(record->setAttributeValue(9, Ov::Any(wide(url))));
    const std::string bytes = OvTest::patternBytes(150000);
    m_host.script(Host::download(bytes, 5));
    TransferThreadConfig thread;
    CBoundedMemoryOutputStream sink(1 << 20);
    EXPECT_NE(record->download(&thread, &sink, 0), 0u);
    pumpUntil([&] { return heard.m_calls > 0; });
    record->removeListener(&heard);
    EXPECT_EQ(heard.m_result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(heard.m_config, &thread);
    EXPECT_EQ(heard.m_stream, &sink);
    EXPECT_EQ(heard.m_bytes, 150000u);
    EXPECT_TRUE(std::string(sink.GetBytes().begin(), sink.GetBytes().end()) == bytes);
    EXPECT_NE(m_host.requests().back().requestLine.find("GET /d/c-7 "), std::string::npos);
}

} // namespace
