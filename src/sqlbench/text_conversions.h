#pragma once
// The edits the SQL screen offers on a selected piece of text: wide/narrow characters,
// katakana/hiragana and upper/lower case, as a Japanese desktop converts them.
#include <QString>

namespace quarnel {

enum class TextConversion { Wide, Narrow, Katakana, Hiragana, Upper, Lower };

// The converted text. Wide/narrow may change its length: half-width katakana with a sound mark
// ("ｶﾞ") is one full-width character ("ガ").
QString F_ConvertText(const QString& text, TextConversion conversion);

}  // namespace quarnel
