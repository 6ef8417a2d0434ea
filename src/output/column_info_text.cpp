#include "output/column_info_text.h"

#include <QStringList>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "output/export_loop.h"
#include "ui/message_service.h"
#include "util/cp932.h"
#include "util/replacing_file.h"

namespace quarnel {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

QString quoted(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// The three columns that may be empty go out as nothing at all then, without quotes.
QString quotedOrNothing(const QString& value) { return value.isEmpty() ? QString() : quoted(value); }

}  // namespace

QString F_GetColumnInfoText(bool header, const QString& separator) {
    const AppState& s = appState();
    QString text;
    if (header) {
        QStringList headings;
        for (const char* h : {"No", "カラム名", "データ型", "桁数", "小数", "主キー", "NULL", "初期値", "一意", "外部参照"})
            headings << quoted(QString::fromUtf8(h));
        text += headings.join(separator) + kCrlf;
    }
    for (int i = 0; i <= s.gColumnCount && i < static_cast<int>(s.gColumns.size()); ++i) {
        const ColumnInfo& c = s.gColumns[static_cast<size_t>(i)];
        const QStringList fields = {
            quoted(QString::number(i + 1)),
            quoted(c.Name),
            quoted(F_TypeName(c.ADOType, false)),
            quoted(QString::number(c.DefinedSize)),
            quotedOrNothing(c.Scale != 0 ? QString::number(c.Scale) : QString()),
            quotedOrNothing(c.IsPK ? QStringLiteral("○") : QString()),
            quotedOrNothing(c.IsNullable ? QString() : QStringLiteral("×")),
            quoted(c.DefaultValue),
            quoted(c.UniqueGroup),
            quoted(c.FKTable),
        };
        text += fields.join(separator) + kCrlf;
    }
    return text + kCrlf;
}

bool F_WriteOutputFile(QWidget* parent, const QString& path, QString text) {
    const AppState& s = appState();
    while (text.endsWith(kCrlf + kCrlf)) text.chop(2);
    qrnl::Status written = [&]() -> qrnl::Status {
        auto file = qrnl::ReplacingFile::begin(path.toStdString());
        if (!file.isOk()) return file.error();
        if (qrnl::Status w = file->write(qrnl::cp932::encode(text.toStdString())); !w.isOk()) return w;
        return file->commit();
    }();
    if (!written.isOk()) {
        MessageService::instance().warning(parent, F_WriteErrorText(written.error()), s.gAppTitle);
        return false;
    }
    if (!s.gOptNoMsg) MessageService::instance().information(parent, QStringLiteral("出力しました。"), s.gAppTitle);
    return true;
}

}  // namespace quarnel
