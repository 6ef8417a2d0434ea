#include "jet/catalog/database.h"

#include <array>

#include "jet/catalog/claimed_pages.h"
#include "jet/tabledef/tdef_reader.h"
#include "jet/storage/journal.h"
#include "jet/catalog/catalog_reader.h"
#include "jet/catalog/text_collation.h"

namespace jet {

namespace {

constexpr size_t kVersionProbeSize = 0x20;

}  // namespace

Result<std::unique_ptr<Database>> Database::open(const std::string& path, const std::string& password,
                                                 OpenMode mode) {
    auto file = DbFile::open(path, mode);
    if (!file.isOk()) return file.error();
    // A journal left by an interrupted write means the file may be half-changed: restore it first.
    // From here until the catalog is read the file is share-locked, so no commit lands midway.
    if (auto recovered = recoverJournal(**file); !recovered.isOk()) return recovered.error();
    auto db = openRead(path, password, std::move(*file));
    if (db.isOk()) (void)(*db)->pager().file().lock(FileLock::None);
    return db;
}

Result<std::unique_ptr<Database>> Database::openRead(const std::string& path, const std::string& password,
                                                     std::unique_ptr<DbFile> file) {

    std::array<uint8_t, kVersionProbeSize> probe{};
    if (file->size() < probe.size())
        return Error(err::NotDatabase, "データベース形式 '" + path + "' を認識できません。");
    if (Status s = file->read(0, probe.data(), probe.size()); !s) return s.error();
    auto version = detectVersion(probe, path);
    if (!version.isOk()) return version.error();

    std::unique_ptr<Database> db(new Database());
    db->path_ = path;
    db->pager_ = std::make_unique<Pager>(std::move(file), formatFor(*version).pageSize);
    auto page0 = db->pager_->read(0);
    if (!page0.isOk()) return Error(err::NotDatabase, "データベース形式 '" + path + "' を認識できません。");
    auto header = DatabaseHeader::parse(page0->span(), path);
    if (!header.isOk()) return header.error();
    db->header_ = std::move(*header);
    if (Status s = db->header_.checkPassword(password); !s) return s.error();

    db->codec_ = std::make_unique<TextCodec>(db->format().version, db->format().codePage);
    db->ctx_.reset(new FileContext{*db->pager_, db->header_.format(), *db->codec_});
    db->allocator_ = std::make_unique<PageAllocator>(*db->pager_, *db->header_.format().descriptor);
    db->allocator_->setClaimedPages([raw = db.get()] { return pagesClaimedByStructures(*raw); });
    db->collation_ = collationForSortOrder(db->header_.format().version, db->header_.format().sortOrder,
                                           db->header_.format().sortOrderVersion);
    if (Status s = db->reloadCatalog(); !s) return s.error();
    return db;
}

Database::ReadHold& Database::ReadHold::operator=(ReadHold&& other) noexcept {
    if (this != &other) {
        if (file_) (void)file_->lock(FileLock::None);
        file_ = std::exchange(other.file_, nullptr);
    }
    return *this;
}

Database::ReadHold::~ReadHold() {
    if (file_) (void)file_->lock(FileLock::None);
}

Result<Database::ReadHold> Database::holdForReading() {
    DbFile& file = pager_->file();
    if (file.lockHeld() != FileLock::None || !pager_->dirtyPages().empty()) return ReadHold();
    if (auto recovered = recoverJournal(file); !recovered.isOk()) return recovered.error();
    ReadHold hold(&file);
    if (file.changedSinceLastHeld()) {
        if (Status s = pager_->forgetCachedPages(); !s) return s.error();
        if (Status s = reloadCatalog(); !s) return s.error();
    }
    return hold;
}

Status Database::reloadCatalog() {
    ++catalogGeneration_;
    try {
        catalog_ = readCatalog(*ctx_);
        return Status::ok();
    } catch (const JetException& e) {
        return e.error;
    }
}

Status Database::reloadHeader() {
    auto page0 = pager_->read(0);
    if (!page0.isOk()) return page0.error();
    auto header = DatabaseHeader::parse(page0->span(), path_);
    if (!header.isOk()) return header.error();
    // The format itself cannot change: readers keep referring to this header's format.
    header_ = std::move(*header);
    return Status::ok();
}

Result<TableDef> Database::tableDef(std::string_view name) {
    const CatalogEntry* e = catalog_.find(name, object_type::Table);
    if (!e) return Error(err::NoSuchTable, "テーブル '" + std::string(name) + "' が見つかりません。");
    return tableDefAt(e->tdefPage(), e->name);
}

Result<TableDef> Database::tableDefAt(uint32_t tdefPage, const std::string& name) {
    try {
        return tableDefs_.get(*pager_, format(), *codec_, tdefPage, name);
    } catch (const JetException& e) {
        return e.error;
    }
}

Result<std::vector<Value>> Database::readRow(const TableDef& table, RowLocation loc) {
    TableCursor cursor(*ctx_, table);
    return cursor.readRow(loc);
}

}  // namespace jet
