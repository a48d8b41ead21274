#include "CodePoints.h"

#include <unictype.h>
#include <uniwidth.h>

namespace {

constexpr std::uint32_t kZeroWidthNonJoiner = 0x200C, kZeroWidthJoiner = 0x200D;
constexpr std::uint32_t kFirstVariationSelector = 0xFE00, kLastVariationSelector = 0xFE0F;
// East Asian Ambiguous characters count as narrow, as UTF-8 terminals show them.
constexpr char kEncoding[] = "UTF-8";

bool IsNeeded(std::uint32_t c) {
    return c == kZeroWidthNonJoiner || c == kZeroWidthJoiner ||
           (c >= kFirstVariationSelector && c <= kLastVariationSelector);
}

}  // namespace

bool IsInvisible(std::uint32_t codePoint) {
    return (uc_is_general_category(codePoint, UC_CATEGORY_Cf) ||
            uc_is_property_default_ignorable_code_point(codePoint)) &&
           !IsNeeded(codePoint);
}

std::size_t Columns(std::uint32_t codePoint) {
    const int width = uc_width(codePoint, kEncoding);
    return width < 0 ? 1 : static_cast<std::size_t>(width);
}
