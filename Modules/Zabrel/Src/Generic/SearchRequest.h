#pragma once
// The bodies of the content service's search, the configuration service's
// field definitions and the user service's slot information.
#include "Modules/Zabrel/Src/Generic/Query.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"

namespace Ov {
namespace Zabrel {

class UserInfo;
class ZabrelInfo;

struct SearchArguments {
    SharedPointer<QueryInternal> query;
    uint32 startIndex = 0;
    uint32 maxResult = 0;
};

class SearchRequest : public SOAPRequest {
public:
    SearchRequest(UserInfo& user, const ZabrelInfo& info, const SearchArguments& search);
};

class GetConfigurationRequest : public SOAPRequest {
public:
    // The game id goes in as it stands (the application key).
    explicit GetConfigurationRequest(const Pivra::PivraWideString& gameID);
};

class GetSlotInfoByGameRequest : public SOAPRequest {
public:
    GetSlotInfoByGameRequest(UserInfo& user, const ZabrelInfo& info);
};

} // namespace Zabrel
} // namespace Ov
