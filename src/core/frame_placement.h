#pragma once
// A window placed before it is shown is placed by its client area or by its frame depending on
// whether the window manager has told Qt the frame's size yet, so a stored position could come
// back a title bar's height off. This keeps the frame where it was asked to be until the window
// manager has framed the window.
#include <QPoint>

class QWidget;

namespace quarnel {

// Moves the window's frame to `framePos` now and again once its frame is known.
void S_PlaceFrameAt(QWidget* window, QPoint framePos);

}  // namespace quarnel
