#pragma once
// The modal box that long work shows with its stop button. Statements and whole-file tasks both
// show it, so it must look and behave the same for both.
#include <QProgressDialog>
#include <QString>

namespace quarnel {

// Titled, modal, shown at once and never closing or resetting by itself: the work decides when
// it ends, not the bar.
void F_PrepareStopBox(QProgressDialog& box);

// After the stop is pressed the box says so and offers no second press while the work winds down.
void F_ShowStopping(QProgressDialog& box);

}  // namespace quarnel
