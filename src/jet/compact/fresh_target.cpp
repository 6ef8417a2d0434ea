#include "jet/compact/fresh_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/catalog/relationship_source.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/query_rows_store.h"
#include "jet/schema/relationship_definition.h"
#include "jet/schema/table_definition.h"

namespace jet {

namespace {

// Until new files can be made from nothing, the new file is the source itself emptied of every
// user object: same format, sort order and password.
Status copyFile(Database& source, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error(err::Io, "ファイル '" + path + "' を作成できません: " + std::strerror(errno));
    const DbFile& file = source.pager().file();
    std::vector<uint8_t> buffer(1 << 20);
    Status result;
    for (uint64_t at = 0; at < file.size() && result; at += buffer.size()) {
        size_t n = size_t(std::min<uint64_t>(buffer.size(), file.size() - at));
        result = file.read(at, buffer.data(), n);
        if (result && ::write(fd, buffer.data(), n) != ssize_t(n))
            result = Error(err::Io, "ファイル '" + path + "' に書き込めません: " + std::strerror(errno));
    }
    ::close(fd);
    return result;
}

Status emptyOfUserObjects(Database& db) {
    auto relationships = readRelationships(db.context(), db.catalog());
    if (!relationships.isOk()) return relationships.error();
    for (const auto& r : *relationships) {
        const CatalogEntry* table = db.catalog().find(r.foreignTable, object_type::Table);
        if (!table || table->isSystem()) continue;
        Status s = runDefinition(db, [&] { return guarded([&] { return dropRelationship(db, r.name); }).status(); });
        if (!s) return s;
    }
    std::vector<CatalogEntry> doomed;
    for (const auto& e : db.catalog().entries())
        if ((e.isQuery() || e.isUserTable() || e.type == object_type::Relationship) && !e.isSystem()) doomed.push_back(e);
    for (const auto& e : doomed) {
        Status s = e.isUserTable() ? dropTable(db, e.name) : runDefinition(db, [&]() -> Status {
            if (e.isQuery())
                if (auto removed = removeQueryRows(db, e.id); !removed.isOk()) return removed.error();
            return CatalogWriter(db).remove(e.id);
        });
        if (!s) return s;
    }
    return Status::ok();
}

}  // namespace

Status makeFreshTarget(Database& source, const std::string& path, JetVersion version, const std::string& password) {
    (void)password;  // the copied file keeps the source's
    if (version != source.format().version)
        return Error(err::NotSupported, "別の形式への変換にはまだ対応していません。");
    if (Status s = copyFile(source, path); !s) return s;
    auto db = Database::open(path, password, OpenMode::ReadWrite);
    if (!db.isOk()) return db.error();
    return emptyOfUserObjects(**db);
}

}  // namespace jet
