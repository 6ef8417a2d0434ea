#pragma once
// Widths of screen texts counted as the settings and the lists count them: bytes in code page 932.
#include <QString>

namespace quarnel {

int ByteLengthCp932(const QString& text);

// The longest leading part of `text` that fits into `bytes`, never splitting a character.
QString LeftBytesCp932(const QString& text, int bytes);

}  // namespace quarnel
