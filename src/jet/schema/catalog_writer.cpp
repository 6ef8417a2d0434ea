#include "jet/schema/catalog_writer.h"

#include <algorithm>

#include "jet/catalog/catalog_columns.h"
#include "jet/catalog/database.h"
#include "jet/common/name_compare.h"
#include "jet/expr/datetime.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

constexpr const char* kAcesTable = "MSysACEs";
constexpr int32_t kTopContainerParent = 0x0F000000;
constexpr uint32_t kFirstNonTableId = 0x80000000u;
constexpr size_t kMaxNameLength = 64;

struct AceColumns {
    int objectId, sid, acm, inheritable;
    explicit AceColumns(const TableDef& t)
        : objectId(t.findColumn("ObjectId")), sid(t.findColumn("SID")), acm(t.findColumn("ACM")),
          inheritable(t.findColumn("FInheritable")) {}
};

void setIfPresent(std::vector<Value>& row, int col, Value v) {
    if (col >= 0) row[size_t(col)] = std::move(v);
}

std::unique_ptr<TableWriter> openWriter(Database& db, const char* table) {
    auto w = TableWriter::open(db, table);
    if (!w.isOk()) raise(w.error());
    return std::move(*w);
}

// Where the object's row lies in MSysObjects, and the row.
struct FoundRow {
    RowLocation location;
    std::vector<Value> values;
};

std::optional<FoundRow> findObjectRow(Database& db, const TableDef& objects, int32_t id) {
    CatalogColumns cols(objects);
    TableCursor cursor = db.openCursor(objects);
    while (cursor.next())
        if (integerField(cursor.values(), cols.id) == id) return FoundRow{cursor.location(), cursor.values()};
    raiseIfFailed(cursor.status());
    return std::nullopt;
}

// The owner and permission entries a new object of `type` gets: those of an existing user
// object of that kind, else the database's owner and the container's inheritable entries.
struct Ownership {
    Value owner;
    std::vector<std::vector<Value>> aces;  // ObjectId left for the caller
};

Ownership ownershipFor(Database& db, int16_t type, int32_t containerId) {
    auto objects = db.tableDef(Database::kCatalogTableName);
    if (!objects.isOk()) raise(objects.error());
    CatalogColumns cols(*objects);
    Ownership result;
    std::optional<int32_t> modelId;
    Value databaseOwner;
    TableCursor cursor = db.openCursor(*objects);
    while (cursor.next()) {
        const auto& row = cursor.values();
        int64_t rowType = integerField(row, cols.type);
        if (rowType == object_type::Database && databaseOwner.isNull() && cols.owner >= 0)
            databaseOwner = row[size_t(cols.owner)];
        if (!modelId && rowType == type && integerField(row, cols.flags) == 0 &&
            integerField(row, cols.parentId) == containerId) {
            modelId = int32_t(integerField(row, cols.id));
            if (cols.owner >= 0) result.owner = row[size_t(cols.owner)];
        }
    }
    raiseIfFailed(cursor.status());
    if (!modelId) result.owner = databaseOwner;

    auto aces = db.tableDef(kAcesTable);
    if (!aces.isOk()) return result;  // a file without permissions
    AceColumns ace(*aces);
    int32_t source = modelId.value_or(containerId);
    TableCursor aceCursor = db.openCursor(*aces);
    while (aceCursor.next()) {
        const auto& row = aceCursor.values();
        if (integerField(row, ace.objectId) != source) continue;
        bool inheritable = ace.inheritable >= 0 && row[size_t(ace.inheritable)].kind() == ValueKind::Boolean &&
                           row[size_t(ace.inheritable)].asBoolean();
        if (!modelId && !inheritable) continue;
        std::vector<Value> copy = row;
        setIfPresent(copy, ace.inheritable, Value::boolean(false));
        result.aces.push_back(std::move(copy));
    }
    raiseIfFailed(aceCursor.status());
    return result;
}

int32_t containerId(const Catalog& catalog, const std::string& name) {
    for (const auto& e : catalog.entries())
        if (e.type == object_type::Container && e.parentId == kTopContainerParent && sameName(e.name, name))
            return e.id;
    raise(err::Corrupt, "データベースが壊れています (" + name + " コンテナーがありません)");
}

int32_t nextNonTableId(const Catalog& catalog) {
    uint32_t next = kFirstNonTableId;
    for (const auto& e : catalog.entries()) {
        uint32_t id = static_cast<uint32_t>(e.id);
        if (id >= kFirstNonTableId && id >= next) next = id + 1;
    }
    return static_cast<int32_t>(next);
}

void refuseTakenName(const Catalog& catalog, const std::string& name, int16_t type, int32_t exceptId) {
    for (const auto& e : catalog.entries()) {
        if (e.id == exceptId || !(e.isTable() || e.isQuery() || e.isLinkedTable())) continue;
        if (!sameName(e.name, name)) continue;
        raise(err::DuplicateObject, std::string(type == object_type::Table ? "テーブル" : "オブジェクト") + " '" + name +
                                        "' は既に存在します。");
    }
}

void refuseBadName(const Database& db, const std::string& name) {
    if (Status s = checkObjectName(name, db.codec()); !s) raise(s.error());
}

}  // namespace

Status checkObjectName(const std::string& name) {
    auto bad = [&](const std::string& why) {
        return Error(err::SyntaxError, "'" + name + "' は正しい名前ではありません。" + why);
    };
    if (name.empty()) return bad("名前が空です。");
    if (name.front() == ' ') return bad("名前の先頭に空白は使えません。");
    size_t characters = 0;
    for (unsigned char c : name) {
        if ((c & 0xC0) != 0x80) ++characters;
        if (c < 0x20 || c == '.' || c == '!' || c == '`' || c == '[' || c == ']')
            return bad("名前には . ! ` [ ] と制御文字は使えません。");
    }
    if (characters > kMaxNameLength) return bad("名前は 64 文字までです。");
    return Status::ok();
}

Status checkObjectName(const std::string& name, const TextCodec& codec) {
    if (Status s = checkObjectName(name); !s) return s;
    std::string stored = codec.encode(name);
    if (codec.decode(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()) != name)
        return Error(err::SyntaxError,
                     "'" + name + "' は正しい名前ではありません。このデータベースの文字コードで表せない文字が含まれています。");
    return Status::ok();
}

Result<int32_t> CatalogWriter::add(const NewCatalogObject& object) {
    return guarded([&]() -> int32_t {
        refuseBadName(db_, object.name);
        const Catalog& catalog = db_.catalog();
        if (object.type != object_type::Relationship) refuseTakenName(catalog, object.name, object.type, 0);
        int32_t container = containerId(catalog, object.container);
        int32_t id = object.id != 0 ? object.id : nextNonTableId(catalog);
        Ownership ownership = ownershipFor(db_, object.type, container);

        auto objects = openWriter(db_, Database::kCatalogTableName);
        CatalogColumns cols(objects->table());
        std::vector<Value> row(objects->table().columns.size());
        Value now = Value::dateTime(sql::nowSerial());
        setIfPresent(row, cols.id, Value::longInt(id));
        setIfPresent(row, cols.parentId, Value::longInt(container));
        setIfPresent(row, cols.name, Value::text(object.name));
        setIfPresent(row, cols.type, Value::integer(object.type));
        setIfPresent(row, cols.dateCreate, object.dateCreate ? Value::dateTime(*object.dateCreate) : now);
        setIfPresent(row, cols.dateUpdate, object.dateUpdate ? Value::dateTime(*object.dateUpdate) : now);
        setIfPresent(row, cols.owner, ownership.owner);
        setIfPresent(row, cols.flags, Value::longInt(static_cast<int32_t>(object.flags)));
        if (!object.lvProp.empty()) setIfPresent(row, cols.lvProp, Value::binary(object.lvProp));
        raiseIfFailed(objects->insertRow(row).status());

        if (!ownership.aces.empty()) {
            auto aces = openWriter(db_, kAcesTable);
            AceColumns ace(aces->table());
            for (auto& entry : ownership.aces) {
                setIfPresent(entry, ace.objectId, Value::longInt(id));
                raiseIfFailed(aces->insertRow(entry).status());
            }
        }
        raiseIfFailed(db_.reloadCatalog());
        return id;
    });
}

std::optional<int32_t> CatalogWriter::find(const std::string& name, int16_t type) const {
    if (const CatalogEntry* e = db_.catalog().find(name, type)) return e->id;
    return std::nullopt;
}

Status CatalogWriter::remove(int32_t id) {
    return guarded([&] {
        auto objects = openWriter(db_, Database::kCatalogTableName);
        auto found = findObjectRow(db_, objects->table(), id);
        if (!found) raise(err::NoSuchTable, "オブジェクト (Id " + std::to_string(id) + ") が見つかりません。");
        raiseIfFailed(objects->deleteRow(found->location));

        if (auto acesDef = db_.tableDef(kAcesTable); acesDef.isOk()) {
            AceColumns ace(*acesDef);
            std::vector<RowLocation> doomed;
            TableCursor cursor = db_.openCursor(*acesDef);
            while (cursor.next())
                if (integerField(cursor.values(), ace.objectId) == id) doomed.push_back(cursor.location());
            raiseIfFailed(cursor.status());
            if (!doomed.empty()) {
                auto aces = openWriter(db_, kAcesTable);
                for (RowLocation loc : doomed) raiseIfFailed(aces->deleteRow(loc));
            }
        }
        raiseIfFailed(db_.reloadCatalog());
        return true;
    }).status();
}

namespace {

template <typename Change>
Status changeObjectRow(Database& db, int32_t id, Change change) {
    return guarded([&] {
        auto objects = openWriter(db, Database::kCatalogTableName);
        auto found = findObjectRow(db, objects->table(), id);
        if (!found) raise(err::NoSuchTable, "オブジェクト (Id " + std::to_string(id) + ") が見つかりません。");
        CatalogColumns cols(objects->table());
        change(found->values, cols);
        setIfPresent(found->values, cols.dateUpdate, Value::dateTime(sql::nowSerial()));
        raiseIfFailed(objects->updateRow(found->location, found->values).status());
        raiseIfFailed(db.reloadCatalog());
        return true;
    }).status();
}

}  // namespace

Status CatalogWriter::setProperties(int32_t id, const Bytes& lvProp) {
    return changeObjectRow(db_, id, [&](std::vector<Value>& row, const CatalogColumns& cols) {
        setIfPresent(row, cols.lvProp, lvProp.empty() ? Value::null() : Value::binary(lvProp));
    });
}

Status CatalogWriter::rename(int32_t id, const std::string& newName) {
    return changeObjectRow(db_, id, [&](std::vector<Value>& row, const CatalogColumns& cols) {
        refuseBadName(db_, newName);
        refuseTakenName(db_.catalog(), newName, int16_t(integerField(row, cols.type)), id);
        setIfPresent(row, cols.name, Value::text(newName));
    });
}

}  // namespace jet
