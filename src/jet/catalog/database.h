#pragma once
// An open Jet database file: its format, pages, catalog, table definitions and row cursors.
//
//   auto db = jet::Database::open(path, password);
//   if (!db) report(db.error());
//   auto def = (*db)->tableDef("Orders");
//   jet::TableCursor cur = (*db)->openCursor(*def);
//   while (cur.next()) use(cur.values());
//   if (!cur.status()) report(cur.status().error());
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "jet/common/error.h"
#include "jet/catalog/catalog.h"
#include "jet/expr/collation.h"
#include "jet/tabledef/table_def.h"
#include "jet/tabledef/tdef_cache.h"
#include "jet/pages/page_allocator.h"
#include "jet/storage/db_file.h"
#include "jet/storage/file_context.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"
#include "jet/rows/table_cursor.h"

namespace jet {

class Database {
public:
    static constexpr uint32_t kCatalogTdefPage = 2;
    static constexpr const char* kCatalogTableName = "MSysObjects";

    // Opens the file, checks the database password and reads the catalog. ReadOnly never writes
    // a byte to the file.
    static Result<std::unique_ptr<Database>> open(const std::string& path, const std::string& password = "",
                                                  OpenMode mode = OpenMode::ReadOnly);

    const std::string& path() const { return path_; }
    const DatabaseFormat& format() const { return header_.format(); }
    const DatabaseHeader& header() const { return header_; }
    Pager& pager() { return *pager_; }
    const TextCodec& codec() const { return *codec_; }
    const FileContext& context() const { return *ctx_; }
    const Catalog& catalog() const { return catalog_; }
    // How text compares in SQL on this database: as its sort order (the header's) sorts.
    const sql::Collation& collation() const { return collation_ ? *collation_ : sql::foldingCollation(); }
    // Every page the database takes or gives back goes through this one allocator.
    PageAllocator& allocator() { return *allocator_; }

    // The definition of a local table (system tables included), found case-insensitively.
    Result<TableDef> tableDef(std::string_view name);
    // The definition stored at a TDEF page, named `name`.
    Result<TableDef> tableDefAt(uint32_t tdefPage, const std::string& name);

    // `table` must outlive the cursor.
    TableCursor openCursor(const TableDef& table) { return TableCursor(*ctx_, table); }
    Result<std::vector<Value>> readRow(const TableDef& table, RowLocation loc);

    // Re-reads MSysObjects (after the catalog was changed).
    Status reloadCatalog();
    // Moves on with every reload, so that what was derived from the catalog and the table
    // definitions (by any connection sharing this database) can tell it is out of date.
    uint64_t catalogGeneration() const { return catalogGeneration_; }
    // Re-reads the definition page (after the database password was changed).
    Status reloadHeader();

    // Holds the file shared while it lives, so that what is read meanwhile is one consistent
    // state: another program's commit waits until the hold ends (as this waits for a commit in
    // progress, and rolls back an interrupted one). Pages and the catalog read before another
    // program changed the file are read again. Inside a write, or another hold, it holds nothing.
    class ReadHold {
    public:
        ReadHold() = default;
        ReadHold(ReadHold&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
        ReadHold& operator=(ReadHold&& other) noexcept;
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;
        ~ReadHold();

    private:
        friend class Database;
        explicit ReadHold(DbFile* file) : file_(file) {}
        DbFile* file_ = nullptr;
    };
    Result<ReadHold> holdForReading();

private:
    Database() = default;
    static Result<std::unique_ptr<Database>> openRead(const std::string& path, const std::string& password,
                                                      std::unique_ptr<DbFile> file);

    std::string path_;
    std::unique_ptr<Pager> pager_;
    DatabaseHeader header_;
    std::unique_ptr<TextCodec> codec_;
    std::unique_ptr<FileContext> ctx_;
    std::unique_ptr<PageAllocator> allocator_;
    Catalog catalog_;
    uint64_t catalogGeneration_ = 0;
    TableDefCache tableDefs_;
    std::unique_ptr<const sql::Collation> collation_;
};

}  // namespace jet
