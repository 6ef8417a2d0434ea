#include "jet/compact/compaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/common/cancellation.h"
#include "jet/compact/access_table_references.h"
#include "jet/compact/carried_tables.h"
#include "jet/compact/bulk_table_loader.h"
#include "jet/compact/catalog_copy.h"
#include "jet/compact/catalog_rows_copy.h"
#include "jet/compact/copy_step.h"
#include "jet/compact/fresh_target.h"
#include "jet/compact/table_copy.h"

namespace jet {

namespace {

struct SourceTable {
    CatalogEntry entry;
    TableDef def;
};

uint64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Commits flushed the file's pages already; this makes its length and name durable too.
Status syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        return Error(err::Io, "ファイル '" + path + "' をディスクに書き出せません。");
    }
    ::close(fd);
    return Status::ok();
}

void removeTarget(const std::string& target) {
    ::unlink((target + "-journal").c_str());
    ::unlink(target.c_str());
}

class Compaction {
public:
    Compaction(Database& source, const CompactionOptions& options) : source_(source), options_(options) {}

    CompactionFigures copyInto(const std::string& target) {
        report("新しいデータベースの作成");
        runStep("新しいデータベースの作成", [&] {
            return makeFreshTarget(source_, target, options_.format.value_or(source_.format().version), options_.password);
        });
        auto opened = Database::open(target, options_.password, OpenMode::ReadWrite);
        if (!opened.isOk()) raise(opened.error().number, "新しいデータベースを開く: " + opened.error().description);
        Database& db = **opened;
        // Nobody sees the copy before it is complete and flushed (below), and a failure removes it.
        db.pager().markPrivateNewFile();

        std::vector<SourceTable> tables = sourceTables();
        CopiedTables copied;
        for (const auto& t : tables) {
            report("テーブル '" + t.def.name + "' の定義のコピー");
            runStep(step_, [&] {
                copied.targetPage[t.def.tdefPage] = copyTableDefinition(source_, db, t.entry, t.def);
                auto& numbers = copied.logicalNumbers[t.def.tdefPage];
                for (const auto& ix : t.def.logicalIndexes) numbers.push_back(ix.number);
                std::sort(numbers.begin(), numbers.end());
                return Status::ok();
            });
        }
        for (const auto& t : tables) {
            report("テーブル '" + t.def.name + "' の行のコピー");
            runStep(step_, [&] {
                loadTableRows(source_, db, t.def, [&](uint64_t n) {
                    progress_.rowsDone += n;
                    figures_.rows += n;
                    if (options_.progress) options_.progress(progress_);
                });
                return Status::ok();
            });
        }
        for (const auto& t : tables) {
            report("テーブル '" + t.def.name + "' のインデックスの作成");
            runStep(step_, [&] {
                copyTableIndexes(db, t.def, copied);
                return Status::ok();
            });
        }
        report("クエリのコピー");
        copyStoredQueries(source_, db);
        report("リレーションシップのコピー");
        copyRelationships(source_, db);
        report("データベースのプロパティのコピー");
        copyDatabaseProperties(source_, db);
        report("Access のオブジェクトのコピー");
        ObjectIdMap ids = copyCatalogRows(source_, db);
        report("アクセス許可のコピー");
        copyPermissions(source_, db, ids);
        report("ナビゲーション ウィンドウの参照の更新");
        pointAccessTablesAtCopies(db, ids);
        opened->reset();
        report("新しいデータベースの書き出し");
        runStep(step_, [&] { return syncFile(target); });
        figures_.tables = size_t(std::count_if(tables.begin(), tables.end(), [](const SourceTable& t) {
            return t.entry.isUserTable();
        }));
        return figures_;
    }

private:
    std::vector<SourceTable> sourceTables() {
        std::vector<SourceTable> out;
        for (const auto& e : source_.catalog().entries()) {
            if (!isCarriedTable(e, converting())) continue;
            auto def = source_.tableDef(e.name);
            if (!def.isOk()) raise(def.error().number, "テーブル '" + e.name + "' の定義の読み取り: " + def.error().description);
            progress_.rowsTotal += def->rowCount;
            out.push_back({e, std::move(*def)});
        }
        return out;
    }

    bool converting() const {
        return options_.format && *options_.format != source_.format().version;
    }

    // Each step begins with a report, and a stop asked for meanwhile ends the copy there.
    void report(const std::string& step) {
        step_ = step;
        progress_.step = step;
        if (options_.progress) options_.progress(progress_);
        runStep(step, [] {
            checkCancelled();
            return Status::ok();
        });
    }

    Database& source_;
    const CompactionOptions& options_;
    CompactionProgress progress_;
    CompactionFigures figures_;
    std::string step_;
};

}  // namespace

Result<CompactionFigures> compactDatabase(const std::string& source, const std::string& target,
                                          const CompactionOptions& options) {
    return compactDatabase(source, target, options, [] { return Status::ok(); });
}

Result<CompactionFigures> compactDatabase(const std::string& source, const std::string& target,
                                          const CompactionOptions& options, const std::function<Status()>& whileHeld) {
    auto db = Database::open(source, options.password, OpenMode::ReadOnly);
    if (!db.isOk()) return db.error();
    // Held to the end: another program's commit waits, so the copy is of one state of the file.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return reading.error();
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return Error(err::Io, "新しいデータベースの作成: ファイル '" + target + "' は既に存在します。");
    auto figures = guarded([&] {
        refuseUnconvertibleObjects(**db, options.format.value_or((*db)->format().version));
        return Compaction(**db, options).copyInto(target);
    });
    if (!figures.isOk()) {
        removeTarget(target);
        return figures.error();
    }
    figures->sourceBytes = fileSize(source);
    figures->targetBytes = fileSize(target);
    if (Status s = whileHeld(); !s) {
        removeTarget(target);
        return s.error();
    }
    return figures;
}

}  // namespace jet
