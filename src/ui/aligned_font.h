#pragma once
// The font of statement boxes whose texts are padded in code-page bytes: they line up only where
// a full-width character is exactly two half-width ones wide.
#include <QFont>
#include <QString>

namespace quarnel {

inline QFont F_AlignedTextFont() {
    QFont fixed(QStringLiteral("Noto Sans Mono CJK JP"));
    fixed.setStyleHint(QFont::Monospace);
    return fixed;
}

}  // namespace quarnel
