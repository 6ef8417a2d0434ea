#include "jet/schema/database_creation.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/expr/datetime.h"
#include "jet/index/index_builder.h"
#include "jet/index/index_maintainer.h"
#include "jet/pages/data_page.h"
#include "jet/pages/data_page_writer.h"
#include "jet/pages/page_allocator.h"
#include "jet/pages/usage_map.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/system_tables.h"
#include "jet/storage/db_file.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"
#include "jet/tabledef/tdef_writer.h"
#include "jet/write/row_store.h"

namespace jet {

namespace {

constexpr uint32_t kGlobalMapPage = 1;
// The global map's page says it belongs to itself.
constexpr uint32_t kGlobalMapOwner = 1;

Error ioError(const std::string& what, const std::string& path, int error) {
    return Error(err::Io, what + " '" + path + "' " + std::strerror(error));
}

// The temporary file and everything beside it goes when creation fails.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(target + ".XXXXXX") {
        std::vector<char> name(path_.begin(), path_.end());
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) raise(ioError("ファイルを作成できません:", target, errno));
        path_ = name.data();
        created_ = true;
        // mkstemp keeps the file to its owner; a database gets the permissions any new file gets.
        mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
        ::close(fd);
    }
    ~TemporaryFile() {
        if (created_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    // Gives the file the target's name, never replacing a file that appeared there meanwhile.
    void publishAs(const std::string& target) {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) raise(alreadyExists(target));
            if (errno != EINVAL && errno != ENOSYS) raise(ioError("ファイルの名前を変更できません:", target, errno));
            // A file system without the no-replace rename: a hard link refuses an existing name too.
            if (::link(path_.c_str(), target.c_str()) != 0) {
                if (errno == EEXIST) raise(alreadyExists(target));
                raise(ioError("ファイルの名前を変更できません:", target, errno));
            }
            ::unlink(path_.c_str());
        }
        created_ = false;
        syncFolderOf(target);
    }

    static Error alreadyExists(const std::string& path) {
        return Error(err::DatabaseExists, "データベース '" + path + "' は既に存在します。");
    }

private:
    static void syncFolderOf(const std::string& path) {
        size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        (void)::fsync(fd);
        ::close(fd);
    }

    std::string path_;
    bool created_ = false;
};

// Access 2000-2003 keep a system table's column entries in name order (ignoring case); Access 97
// in column-number order. Readers sort them by number either way.
TableDef inStoredOrder(const TableDef& t, JetVersion version) {
    TableDef stored = t;
    if (version != JetVersion::Jet4) return stored;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    std::stable_sort(stored.columns.begin(), stored.columns.end(), [&](const ColumnDef& a, const ColumnDef& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [&](char x, char y) { return upper(x) < upper(y); });
    });
    return stored;
}

uint16_t codePageFor(uint16_t sortOrder) { return sortOrder == sort_order::Japanese ? 932 : 1252; }

// Page 1: the global usage map (every page free but the first two; each page the allocator hands
// out is marked in use) and a second, empty row Access keeps beside it.
void writeGlobalMapPage(Pager& pager, const FormatDescriptor& f) {
    auto bytes = pager.beginChange(kGlobalMapPage);
    raiseIfFailed(bytes.status());
    DataPageWriter page(*bytes, f);
    page.initialize(kGlobalMapOwner);
    std::vector<uint8_t> map(usage_map::kInlineHeaderSize + (f.pageSize == 2048 ? 128 : 64), 0xFF);
    map[0] = usage_map::kInline;
    ByteWriter(map.data(), map.size()).put32(usage_map::kInlineStartAt, 0);
    map[usage_map::kInlineHeaderSize] = 0xFC;
    page.append(map);
    page.append(std::vector<uint8_t>(map.size(), 0));
}

// The system tables' definitions, empty usage maps and empty index trees, in the order Access
// lays them out: the definitions from page 2 on, one page of maps, then the index roots.
std::vector<TableDef> writeSystemTables(const FileContext& file, PageAllocator& pages) {
    const DatabaseFormat& format = file.format;
    const FormatDescriptor& f = *format.descriptor;
    std::vector<TableDef> tables = systemTableDefinitions(format);
    for (auto& t : tables) {
        auto page = pages.allocate();
        raiseIfFailed(page.status());
        t.tdefPage = *page;
        t.tdefPages = {t.tdefPage};
    }
    if (tables.front().tdefPage != Database::kCatalogTdefPage)
        raise(err::Corrupt, "MSysObjects の定義を 2 ページ目に置けませんでした。");

    size_t mapCount = 0;
    for (const auto& t : tables) {
        mapCount += 2 + t.realIndexes.size();
        for (const auto& c : t.columns) mapCount += c.isLongValue() ? 2 : 0;
    }
    std::vector<uint32_t> maps = createEmptyUsageMaps(file.pager, f, pages, mapCount);
    size_t next = 0;
    for (auto& t : tables) {
        t.usedPagesPointer = maps[next++];
        t.freePagesPointer = maps[next++];
        for (const auto& c : t.columns)
            if (c.isLongValue()) {
                uint32_t used = maps[next++];
                t.longValueMaps.push_back(LongValueColumnMaps{c.number, used, maps[next++]});
            }
        for (auto& r : t.realIndexes) r.usedPagesPointer = maps[next++];
    }

    for (auto& t : tables)
        for (auto& r : t.realIndexes) {
            std::string name = t.name;
            for (const auto& ix : t.logicalIndexes)
                if (ix.realIndexNumber == r.number) name = ix.name;
            auto built = buildIndex(file, pages, t, r, name);
            raiseIfFailed(built.status());
            r.firstPage = built->rootPage;
            for (auto& ix : t.logicalIndexes)
                if (ix.realIndexNumber == r.number) ix.firstIndexPage = r.firstPage;
        }

    auto newPage = [&pages] {
        auto page = pages.allocate();
        raiseIfFailed(page.status());
        return *page;
    };
    auto freePage = [&pages](uint32_t page) { raiseIfFailed(pages.release(page)); };
    for (auto& t : tables) {
        TableDef stored = inStoredOrder(t, format.version);
        writeTableDef(stored, file.pager, format, file.codec, newPage, freePage);
        t.tdefPages = stored.tdefPages;
    }
    return tables;
}

// Lays out the file's pages up to the system tables' empty trees. Nobody else knows the file
// yet, so its pages are written without a journal.
std::vector<TableDef> layOutFile(const std::string& path, const std::vector<uint8_t>& page0) {
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) raise(ioError("ファイルを開けません:", path, errno));
        std::vector<uint8_t> start(page0);
        start.resize(2 * page0.size(), 0);
        ssize_t written = ::pwrite(fd, start.data(), start.size(), 0);
        int error = errno;
        ::close(fd);
        if (written != ssize_t(start.size())) raise(ioError("ファイルに書き込めません:", path, error));
    }
    auto header = DatabaseHeader::parse(page0, path);
    raiseIfFailed(header.status());
    const DatabaseFormat& format = header->format();
    auto file = DbFile::open(path, OpenMode::ReadWrite);
    raiseIfFailed(file.status());
    Pager pager(std::move(*file), format.pageSize);
    TextCodec codec(format.version, format.codePage);
    FileContext context{pager, format, codec};
    PageAllocator pages(pager, *format.descriptor);
    writeGlobalMapPage(pager, *format.descriptor);
    std::vector<TableDef> tables = writeSystemTables(context, pages);
    raiseIfFailed(pager.writeDirty());
    return tables;
}

// The catalog rows and permissions, written through the row store so that every index of
// MSysObjects and MSysACEs takes them as it takes any row.
void fillCatalog(const std::string& path, const std::string& password, const std::vector<TableDef>& tables,
                 double now) {
    auto db = Database::open(path, password, OpenMode::ReadWrite);
    raiseIfFailed(db.status());
    Database& d = **db;
    NewCatalogRows rows = newCatalogRows(tables, d.format().version, now);
    raiseIfFailed(runDefinition(d, [&] {
        return guarded([&] {
            auto insertAll = [&](const TableDef& table, std::vector<std::vector<Value>>& values) {
                auto def = d.tableDefAt(table.tdefPage, table.name);
                raiseIfFailed(def.status());
                auto indexes = IndexMaintainer::forTable(d.context(), d.allocator(), *def);
                raiseIfFailed(indexes.status());
                RowStore store(d, std::move(*def), std::move(*indexes));
                for (auto& row : values) store.insert(row);
            };
            insertAll(tables.at(0), rows.objects);
            insertAll(tables.at(1), rows.aces);
            return true;
        }).status();
    }));
}

}  // namespace

Status createDatabase(const std::string& path, const CreateOptions& options) {
    return guarded([&] {
        if (options.sortOrder != sort_order::General && options.sortOrder != sort_order::Japanese)
            raise(err::NotSupported, "並べ替え順 " + std::to_string(options.sortOrder) +
                                         " のデータベースは作成できません (一般 1033 と日本語 1041 のみ)。");
        // Jet 3's keys of Japanese text are not known from any file Access wrote: MSysObjects'
        // own index could not be kept.
        if (options.format == JetVersion::Jet3 && options.sortOrder == sort_order::Japanese)
            raise(err::NotSupported, "Access 97 形式で並べ替え順が日本語のデータベースはまだ作成できません。");
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) raise(TemporaryFile::alreadyExists(path));

        const double now = sql::nowSerial();
        NewDatabaseHeader header{.version = options.format,
                                 .sortOrder = options.sortOrder,
                                 .codePage = codePageFor(options.sortOrder),
                                 .creationDate = now,
                                 .password = options.password};
        auto page0 = encodeHeaderPage(header);
        raiseIfFailed(page0.status());

        TemporaryFile temporary(path);
        std::vector<TableDef> tables = layOutFile(temporary.path(), *page0);
        fillCatalog(temporary.path(), options.password, tables, now);
        temporary.publishAs(path);
        return true;
    }).status();
}

}  // namespace jet
