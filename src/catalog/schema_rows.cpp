#include "catalog/schema_rows.h"

#include "core/app_state.h"
#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"

namespace quarnel {

const jet::Value* SchemaRow::value(const char* name) {
    auto field = rs_.Fields().Item(name);
    if (!field.isOk()) {
        if (!error_) error_ = field.error();
        return nullptr;
    }
    auto v = (*field)->Value();
    if (!v.isOk()) {
        if (!error_) error_ = v.error();
        return nullptr;
    }
    return *v;
}

QString SchemaRow::text(const char* name) {
    const jet::Value* v = value(name);
    if (!v || v->isNull()) return QString();
    return QString::fromStdString(jet::ado::valueText(*v));
}

bool SchemaRow::isNull(const char* name) {
    const jet::Value* v = value(name);
    return !v || v->isNull();
}

bool SchemaRow::flag(const char* name) {
    const jet::Value* v = value(name);
    return v && v->kind() == jet::ValueKind::Boolean && v->asBoolean();
}

QString SchemaRow::date(const char* name) {
    const jet::Value* v = value(name);
    if (!v || v->kind() != jet::ValueKind::DateTime) return QString();
    return QString::fromStdString(jet::ado::dateTimeText(v->asDateTime().days));
}

std::vector<std::string> F_RestrictAt(size_t length, size_t position1Based, const QString& value) {
    std::vector<std::string> r(length);
    r[position1Based - 1] = value.toStdString();
    return r;
}

jet::Status F_ForEachSchemaRow(jet::ado::Schema schema, const std::vector<std::string>& restrictions,
                               const std::function<bool(SchemaRow&)>& take) {
    auto& conn = appState().gConn;
    if (!conn || !conn->isOpen()) return jet::Error{jet::err::Generic, "データベースに接続されていません。"};
    auto opened = conn->OpenSchema(schema, restrictions);
    if (!opened.isOk()) return opened.error();
    jet::ado::Recordset& rs = **opened;
    jet::Status outcome;
    while (!rs.IsEOF()) {
        SchemaRow row(rs);
        const bool more = take(row);
        if (row.error()) {
            outcome = *row.error();
            break;
        }
        if (!more) break;
        if (jet::Status moved = rs.MoveNext(); !moved.isOk()) {
            outcome = moved;
            break;
        }
    }
    rs.Close();
    return outcome;
}

}  // namespace quarnel
