#include "util/window_position.h"

#include <cmath>
#include <limits>

#include "util/cls_string.h"

namespace qrnl {

long F_LeadingWholeNumber(std::string_view text) {
    const auto number = clsString().F_StrToNumber(text);
    if (!std::holds_alternative<double>(number)) return 0;
    const double value = std::nearbyint(std::get<double>(number));  // banker's rounding by default
    if (!(std::fabs(value) < static_cast<double>(std::numeric_limits<int32_t>::max()))) return 0;
    return static_cast<long>(value);
}

TwipsRect F_PlaceWindow(bool savePositions, const StoredPosition& stored, TwipsSize screen, TwipsSize designed,
                        TwipsSize defaultSize) {
    TwipsRect rect{0, 0, designed.width, designed.height};
    if (savePositions) {
        if (stored.width) {
            const long width = F_LeadingWholeNumber(*stored.width);
            rect.width = width > 0 ? width : defaultSize.width;
        }
        if (stored.height) {
            const long height = F_LeadingWholeNumber(*stored.height);
            rect.height = height > 0 ? height : defaultSize.height;
        }
    }
    const long centredLeft = (screen.width - rect.width) / 2;
    const long centredTop = (screen.height - rect.height) / 2;
    if (!savePositions) return {centredLeft, centredTop, rect.width, rect.height};
    const long left = F_LeadingWholeNumber(stored.left);
    const long top = F_LeadingWholeNumber(stored.top);
    rect.left = left < 0 ? centredLeft : left;
    rect.top = top < 0 ? centredTop : top;
    return rect;
}

long F_TwipsToPixels(long twips, double dpi) {
    if (dpi <= 0) return 0;
    return std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch);
}

long F_PixelsToTwips(long pixels, double dpi) {
    if (dpi <= 0) return 0;
    return std::lround(static_cast<double>(pixels) * kTwipsPerInch / dpi);
}

}  // namespace qrnl
