#include "ui/text_width.h"

#include "util/cls_string.h"
#include "util/cp932.h"

namespace quarnel {

int ByteLengthCp932(const QString& text) {
    return static_cast<int>(qrnl::cp932::byteLength(text.toStdString()));
}

QString LeftBytesCp932(const QString& text, int bytes) {
    return QString::fromStdString(qrnl::clsString().F_LeftByte(text.toStdString(), bytes));
}

}  // namespace quarnel
