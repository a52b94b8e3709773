#pragma once
// The ids of the content records' common fields, the same for every game's
// configuration (the game's own fields come after them).
#include "platform/PlatformTypes.h"

namespace Ov {
namespace Zabrel {

constexpr uint32 kContentIDField = 1;
constexpr uint32 kUserNameField = 2;
constexpr uint32 kContentTypeField = 4;
constexpr uint32 kContentSizeField = 5;
constexpr uint32 kTitleField = 6;
constexpr uint32 kDescriptionField = 7;
constexpr uint32 kPlatformField = 8;
constexpr uint32 kDownloadURLField = 9;
constexpr uint32 kModifiedDateField = 11;
constexpr uint32 kCreatedDateField = 12;
constexpr uint32 kUserIDField = 13;

} // namespace Zabrel
} // namespace Ov
