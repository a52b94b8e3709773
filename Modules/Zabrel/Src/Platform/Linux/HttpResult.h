#pragma once
// What a failed transfer of the HTTP sender means as a result of the client.
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "platform/http/HttpTransfer.h"

namespace Ov {
namespace Zabrel {

// SUCCESS for a transfer that ended with an answer.
Result resultOfTransfer(Platform::Http::EFailure failure);

} // namespace Zabrel
} // namespace Ov
