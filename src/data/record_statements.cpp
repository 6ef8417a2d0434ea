#include "data/record_statements.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <variant>

#include "catalog/table_def_types.h"
#include "core/identifiers.h"
#include "jet/ado/value_text.h"
#include "jet/common/value.h"
#include "util/cls_string.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoPrimaryKey = QStringLiteral("......");

// A number as the user may type it once blanks and thousands separators are gone.
const QRegularExpression& numberPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern;
}

QString withoutSeparators(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char(' '));
    plain.remove(QLatin1Char(','));
    return plain;
}

std::optional<double> readDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return jet::ado::dateFromText(trimmed.toStdString());
}

double readNumber(const QString& text) {
    const qrnl::NumberOrText n = qrnl::clsString().F_StrToNumber(text.toStdString());
    if (const double* d = std::get_if<double>(&n)) return *d;
    return std::nan("");
}

// Yes/No columns: True, Yes, On or any number but 0 mean yes; False, No, Off and 0 mean no.
std::optional<bool> readYesNo(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off")) return false;
    const QString plain = withoutSeparators(t);
    if (!numberPattern().match(plain).hasMatch()) return std::nullopt;
    return plain.toDouble() != 0.0;
}

QString textLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The date as a Japanese system writes it by default, the time left out at midnight and the date
// for the zero date; a text that is no date goes in as typed and the database judges it.
QString dateLiteral(const QString& text) {
    const std::optional<double> days = readDate(text);
    const QString written = days ? QString::fromStdString(jet::ado::valueText(jet::Value::dateTime(*days))) : text;
    return QLatin1Char('#') + written + QLatin1Char('#');
}

// The number as typed, without blanks and separators: going through a double would cut decimal
// and currency values beyond fifteen digits.
QString numberLiteral(const QString& text) {
    QString plain = withoutSeparators(text);
    if (numberPattern().match(plain).hasMatch()) {
        if (plain.startsWith(QLatin1Char('+'))) plain.remove(0, 1);
        return plain;
    }
    const double value = readNumber(text);
    return std::isnan(value) ? text.trimmed() : QString::number(value, 'g', 15);
}

QString yesNoLiteral(const QString& text) {
    const std::optional<bool> yes = readYesNo(text);
    return yes.value_or(false) ? QStringLiteral("True") : QStringLiteral("False");
}

// "= literal", "IS NULL", or nothing for a column that cannot be compared.
QString condition(const ColumnInfo& column, const FieldValue& field, const QString& isNull) {
    if (column.Kind == kKindUnsupported) return {};
    const QString name = F_Bracket(column.Name);
    if (field.isNull) return name + isNull;
    return name + QStringLiteral(" = ") + F_ValueLiteral(field.text, column.Kind);
}

QString joinConditions(const QStringList& conditions) {
    QString out;
    for (int i = 0; i < conditions.size(); ++i)
        out += (i == 0 ? QStringLiteral(" WHERE ") : kCrLf + QStringLiteral("   AND ")) + conditions[i];
    return out;
}

const FieldValue& fieldAt(const std::vector<FieldValue>& fields, size_t i) {
    static const FieldValue empty;
    return i < fields.size() ? fields[i] : empty;
}

}  // namespace

bool RecordTable::isKey(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= columns.size()) return false;
    return !hasPrimaryKey || columns[static_cast<size_t>(column)].IsPK != 0;
}

RecordTable F_LoadedRecordTable(const QString& tableName) {
    const AppState& s = appState();
    const size_t count = s.gColumnCount < 0 ? 0 : std::min(static_cast<size_t>(s.gColumnCount) + 1, s.gColumns.size());
    return {tableName, std::span<const ColumnInfo>(s.gColumns.data(), count), s.gPKList != kNoPrimaryKey};
}

QString F_ValueLiteral(const QString& text, int kind) {
    switch (kind) {
        case kKindText: return textLiteral(text);
        case kKindDateTime: return dateLiteral(text);
        case kKindNumber: return numberLiteral(text);
        case kKindYesNo: return yesNoLiteral(text);
        default: return {};
    }
}

QString F_RereadSQL(const RecordTable& table, const QString& rowData) {
    const QStringList cells = rowData.split(QLatin1Char('\t'));
    QStringList conditions;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (!table.isKey(static_cast<int>(i)) || static_cast<int>(i) >= cells.size()) continue;
        const QString cell = cells[static_cast<int>(i)].trimmed();
        const FieldValue field{cell, cell == QLatin1String("NULL")};
        const QString c = condition(table.columns[i], field, QStringLiteral(" Is Null"));
        if (!c.isEmpty()) conditions << c;
    }
    if (conditions.isEmpty()) return {};
    return QStringLiteral("SELECT *") + kCrLf + QStringLiteral("  FROM ") + F_QuoteName(table.name) + kCrLf +
           joinConditions(conditions);
}

QString F_MakeValues(const RecordTable& table, const std::vector<FieldValue>& fields) {
    QStringList entries;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const FieldValue& field = fieldAt(fields, i);
        const QString literal = field.isNull ? QString() : F_ValueLiteral(field.text, table.columns[i].Kind);
        entries << (literal.isEmpty() ? QStringLiteral("NULL") : literal);
    }
    return QStringLiteral(" VALUES(") + entries.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString F_MakeSet(const RecordTable& table, const std::vector<FieldValue>& fields, const std::vector<bool>& changed) {
    QString out;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnInfo& column = table.columns[i];
        if (i >= changed.size() || !changed[i] || column.Kind == kKindUnsupported) continue;
        const FieldValue& field = fieldAt(fields, i);
        const QString value = field.isNull ? QStringLiteral("NULL") : F_ValueLiteral(field.text, column.Kind);
        out += (out.isEmpty() ? QStringLiteral("   SET ") : QLatin1Char(',') + kCrLf + QStringLiteral("       ")) +
               F_Bracket(column.Name) + QStringLiteral(" = ") + value;
    }
    return out;
}

QString F_MakeWhere(const RecordTable& table, const std::vector<FieldValue>& fields) {
    QStringList conditions;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (!table.isKey(static_cast<int>(i))) continue;
        const QString c = condition(table.columns[i], fieldAt(fields, i), QStringLiteral(" IS NULL"));
        if (!c.isEmpty()) conditions << c;
    }
    return joinConditions(conditions);
}

QString F_InsertSQL(const RecordTable& table, const std::vector<FieldValue>& fields) {
    return QStringLiteral("INSERT INTO ") + F_QuoteName(table.name) + F_MakeValues(table, fields);
}

QString F_UpdateSQL(const RecordTable& table, const std::vector<FieldValue>& fields, const std::vector<bool>& changed,
                    const QString& where) {
    return QStringLiteral("UPDATE ") + F_QuoteName(table.name) + kCrLf + F_MakeSet(table, fields, changed) + kCrLf +
           where;
}

QString F_DeleteSQL(const RecordTable& table, const std::vector<FieldValue>& fields) {
    return QStringLiteral("DELETE FROM ") + F_QuoteName(table.name) + kCrLf + F_MakeWhere(table, fields);
}

bool F_CheckValue(const QString& text, int kind) {
    switch (kind) {
        case kKindDateTime: return readDate(text).has_value();
        case kKindNumber: return numberPattern().match(withoutSeparators(text)).hasMatch();
        case kKindYesNo: return readYesNo(text).has_value();
        default: return true;
    }
}

QString F_RangeWarning(const QString& text, int adoType) {
    struct Range {
        double max, min;
        const char* maxText;
        const char* minText;
    };
    Range range{};
    switch (adoType) {
        case 16:
        case 17: range = {255, 0, "255", "0"}; break;
        case 2: range = {32767, -32768, "32,767", "-32,768"}; break;
        case 3: range = {2147483647.0, -2147483648.0, "2,147,483,647", "-2,147,483,648"}; break;
        case 6: range = {922337203685477.0, -922337203685477.0, "922,337,203,685,477", "-922,337,203,685,477"}; break;
        default: return {};
    }
    const double value = readNumber(text);
    if (value > range.max)
        return QStringLiteral("このカラムの最大値は ") + QString::fromUtf8(range.maxText) + QStringLiteral(" です！");
    if (value < range.min)
        return QStringLiteral("このカラムの最小値は ") + QString::fromUtf8(range.minText) + QStringLiteral(" です！");
    return {};
}

QString F_YesNoFieldText(const QString& valueText) {
    const std::optional<bool> yes = readYesNo(valueText);
    return yes ? (*yes ? QStringLiteral("1") : QStringLiteral("0")) : valueText;
}

QString F_CommaNumberText(const QString& text) {
    const double value = readNumber(text);
    if (std::isnan(value)) return text;
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(std::round(value), 'f', 0);
}

QString F_JoinRecordText(const RecordText& record) {
    return record.values.join(QLatin1Char('\t')) + kCrLf + record.markers.join(QLatin1Char('\t'));
}

RecordText F_SplitRecordText(const QString& text) {
    const qsizetype lineEnd = text.indexOf(kCrLf);
    const QString values = lineEnd < 0 ? text : text.left(lineEnd);
    const QString markers = lineEnd < 0 ? QString() : text.mid(lineEnd + 2);
    return {values.split(QLatin1Char('\t')), markers.split(QLatin1Char('\t'))};
}

}  // namespace quarnel
