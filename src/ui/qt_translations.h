#pragma once
// Qt's own words (the buttons of message boxes, the file and folder dialogs, the context menus of
// text boxes) in Japanese, to match the screens around them.
class QTranslator;

namespace quarnel {

// Installs Qt's Japanese catalogue into the running application (which owns it); null when it
// is not there (the package of Qt's translations is missing), and Qt's English stays.
QTranslator* S_LoadQtTranslations();

}  // namespace quarnel
