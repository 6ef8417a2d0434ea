#include "designers/column_spec.h"

namespace quarnel {

const std::array<DesignerType, kDesignerTypeCount>& designerTypes() {
    static const std::array<DesignerType, kDesignerTypeCount> types = {{
        {"Yes/No型", "bit", false, 0},
        {"バイト型", "byte", false, 0},
        {"整数型", "smallint", false, 0},
        {"長整数型", "int", false, 0},
        {"オートナンバー型", "counter", false, 0},
        {"単精度浮動小数点型", "single", false, 0},
        {"倍精度浮動小数点型", "double", false, 0},
        {"十進型", "decimal", false, 0},
        {"通貨型", "currency", false, 0},
        {"日付型", "datetime", false, '#'},
        {"テキスト型", "varchar", true, '\''},
        {"メモ型", "longtext", false, '\''},
        {"OLEオブジェクト型", "longbinary", false, 0},
    }};
    return types;
}

int F_DesignerTypeIndex(const QString& label) {
    const auto& types = designerTypes();
    for (int i = 0; i < kDesignerTypeCount; ++i)
        if (label == QString::fromUtf8(types[i].label)) return i;
    return -1;
}

QString F_DesignerTypeSQL(const QString& label) {
    const int index = F_DesignerTypeIndex(label);
    return index < 0 ? QString() : QString::fromUtf8(designerTypes()[index].sqlWord);
}

QString F_QuoteDefault(const QString& text, const QString& label) {
    const int index = F_DesignerTypeIndex(label);
    if (index < 0 || designerTypes()[index].quote == 0 || text.isEmpty()) return text;
    const QChar q = QLatin1Char(designerTypes()[index].quote);
    const bool opens = text.startsWith(q);
    // A lone quote character both opens and closes.
    const bool closes = text.endsWith(q);
    if (opens && closes) return text;
    if (opens) return text + q;
    if (closes) return q + text;
    return q + text + q;
}

QString F_TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' ')) ++first;
    while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

QString F_GetMark(const QString& text, int kind) {
    const QString t = F_TrimBlanks(text);
    if (kind == kNullMark && (t == QLatin1String("NOT NULL") || t == kNotNullMark)) return kNotNullMark;
    if (kind == kUniqueMark && (t == QLatin1String("UNIQUE") || t == kUniqueMarkText)) return kUniqueMarkText;
    return QString();
}

QStringList ColumnSpec::cells() const { return {Name, TypeLabel, Size, NotNullMark, DefaultText, UniqueMark}; }

QString ColumnSpec::text() const { return cells().join(QLatin1Char('\t')); }

ColumnSpec ColumnSpec::fromCells(const QStringList& cells) {
    ColumnSpec spec;
    QString* fields[kColumnSpecFields] = {&spec.Name,        &spec.TypeLabel,   &spec.Size,
                                          &spec.NotNullMark, &spec.DefaultText, &spec.UniqueMark};
    for (int i = 0; i < kColumnSpecFields; ++i) *fields[i] = i < cells.size() ? F_TrimBlanks(cells[i]) : QString();
    return spec;
}

std::optional<ColumnSpec> ColumnSpec::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('\t'));
    if (parts.size() != kColumnSpecFields) return std::nullopt;
    return fromCells(parts);
}

}  // namespace quarnel
