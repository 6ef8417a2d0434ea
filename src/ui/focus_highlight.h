#pragma once
// Input controls that turn yellow while they hold the focus and white again when they lose it, so
// the user sees at a glance where typing goes.
class QWidget;

namespace quarnel {

void S_HighlightWhileFocused(QWidget* control);

}  // namespace quarnel
