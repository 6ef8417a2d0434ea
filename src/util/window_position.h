#pragma once
// Where a screen opens: centred at its designed size, or where it was last left when positions
// are saved. Everything is in twips (1440 per inch), as the settings file keeps it.
#include <optional>
#include <string>
#include <string_view>

namespace qrnl {

inline constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct TwipsSize {
    long width = 0;
    long height = 0;
};

// The texts read from the settings file; a screen that keeps only its position has no size texts.
struct StoredPosition {
    std::string left = "-1";
    std::string top = "-1";
    std::optional<std::string> width;
    std::optional<std::string> height;
};

// Without saved positions: centred at `designed`. With them: a negative stored Left or Top centres
// on that axis; a stored Width or Height above 0 is used, else `defaultSize` (or the designed size
// for a screen that keeps no size).
TwipsRect F_PlaceWindow(bool savePositions, const StoredPosition& stored, TwipsSize screen, TwipsSize designed,
                        TwipsSize defaultSize);

// The leading number of a text as VBA's Val reads it, rounded half to even like CLng; 0 without one.
long F_LeadingWholeNumber(std::string_view text);

long F_TwipsToPixels(long twips, double dpi);
long F_PixelsToTwips(long pixels, double dpi);

}  // namespace qrnl
