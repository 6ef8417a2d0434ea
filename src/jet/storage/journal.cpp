#include "jet/storage/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "jet/storage/busy_wait.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/lock_file.h"

namespace jet {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'N', 'L', 'J', 'R', 'N', '1'};
constexpr size_t kHeaderSize = 32;
constexpr size_t kRecordOverhead = 8;  // page number before the bytes, checksum after them
constexpr uint32_t kMaxPageSize = 1u << 16;

// The header: magic, page size, the database's length before the transaction, salt, checksum.
constexpr size_t kPageSizeAt = 8;
constexpr size_t kOriginalSizeAt = 12;
constexpr size_t kSaltAt = 20;
constexpr size_t kHeaderChecksumAt = 24;

// A record: the page number, the page's original bytes, a checksum over both.
constexpr size_t kRecordPageBytesAt = 4;
size_t recordChecksumAt(uint32_t pageSize) { return kRecordPageBytesAt + pageSize; }

// FNV-1a seeded with the salt: cheap, and a record left over from some earlier file cannot pass.
uint32_t checksum(uint32_t salt, const uint8_t* data, size_t length) {
    uint32_t h = 2166136261u ^ salt;
    for (size_t i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

Error ioError(const std::string& what, const std::string& path) {
    return Error(err::Io, what + " '" + path + "' (" + std::strerror(errno) + ")");
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A new or removed file name is only durable once its folder is flushed.
Status syncFolder(const std::string& path) {
    std::string folder = folderOf(path);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ioError("フォルダーを開けません:", folder);
    int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0 && errno != EINVAL) return ioError("フォルダーの書き出しに失敗しました:", folder);
    return Status::ok();
}

Status writeAll(int fd, uint64_t offset, const uint8_t* data, size_t length, const std::string& path) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(fd, data + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ioError("書き込みに失敗しました:", path);
        done += static_cast<size_t>(n);
    }
    return Status::ok();
}

// Reads up to `length` bytes; fewer means the file ended.
size_t readUpTo(int fd, uint64_t offset, uint8_t* data, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, data + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

struct JournalHeader {
    uint32_t pageSize = 0;
    uint64_t originalSize = 0;
    uint32_t salt = 0;
};

void encodeHeader(const JournalHeader& h, uint8_t* out) {
    std::memset(out, 0, kHeaderSize);
    std::memcpy(out, kMagic, sizeof kMagic);
    const ByteWriter header(out, kHeaderSize);
    header.put32(kPageSizeAt, h.pageSize);
    header.put64(kOriginalSizeAt, h.originalSize);
    header.put32(kSaltAt, h.salt);
    header.put32(kHeaderChecksumAt, checksum(0, out, kHeaderChecksumAt));
}

bool decodeHeader(const uint8_t* in, JournalHeader& h) {
    if (std::memcmp(in, kMagic, sizeof kMagic) != 0) return false;
    const ByteView header(in, kHeaderSize);
    if (header.u32(kHeaderChecksumAt) != checksum(0, in, kHeaderChecksumAt)) return false;
    h.pageSize = header.u32(kPageSizeAt);
    h.originalSize = header.u64(kOriginalSizeAt);
    h.salt = header.u32(kSaltAt);
    return h.pageSize >= 512 && h.pageSize <= kMaxPageSize;
}

}  // namespace

std::string RollbackJournal::pathFor(const std::string& databasePath) { return databasePath + "-journal"; }

RollbackJournal::RollbackJournal(std::string path, int fd, uint32_t pageSize, uint64_t originalSize, uint32_t salt)
    : path_(std::move(path)),
      fd_(fd),
      pageSize_(pageSize),
      originalSize_(originalSize),
      salt_(salt),
      writeOffset_(kHeaderSize) {}

RollbackJournal::~RollbackJournal() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

std::function<void()>& createdHook() {
    static std::function<void()> hook;
    return hook;
}

Error journalInUse(const std::string& databasePath) {
    return Error(err::Generic, "データベース '" + databasePath +
                                   "' は他のプログラムが書き込み中か、中断された書き込みの復元が必要です。");
}

// Gives the unnamed file `fd` the journal's name; false with errno set when it cannot.
bool nameUnnamedFile(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void RollbackJournal::setCreatedHookForTests(std::function<void()> hook) { createdHook() = std::move(hook); }

Result<std::unique_ptr<RollbackJournal>> RollbackJournal::create(const std::string& databasePath, uint32_t pageSize,
                                                                 uint64_t originalFileSize) {
    const std::string path = pathFor(databasePath);
    JournalHeader h{pageSize, originalFileSize, std::random_device{}()};
    uint8_t header[kHeaderSize];
    encodeHeader(h, header);
    auto lockAndWriteHeader = [&](int fd) -> Status {
        // Held for the journal's whole life: a recovery in another process must not touch a live one.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return Error(err::Generic, "ジャーナル '" + path + "' をロックできません。");
        return writeAll(fd, 0, header, sizeof header, path);
    };

    // Where the file system allows it, the journal is locked and has its header before it has a
    // name, so no other process can ever find it unlocked or empty.
    int fd = createBesideDatabase(databasePath, folderOf(path), O_TMPFILE | O_RDWR);
    if (fd >= 0) {
        if (Status s = lockAndWriteHeader(fd); !s) {
            ::close(fd);
            return s.error();
        }
        if (!nameUnnamedFile(fd, path)) {
            int e = errno;
            ::close(fd);
            fd = -1;
            if (e == EEXIST) return journalInUse(databasePath);
        }
    }
    if (fd < 0) {
        // Elsewhere it is visible a moment before it is locked. That moment is harmless: a journal
        // is only ever removed by a process holding the writer lock, which our caller holds.
        fd = createBesideDatabase(databasePath, path, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0) {
            if (errno == EEXIST) return journalInUse(databasePath);
            return ioError("ジャーナルを作成できません:", path);
        }
        if (Status s = lockAndWriteHeader(fd); !s) {
            ::close(fd);
            ::unlink(path.c_str());
            return s.error();
        }
    }
    std::unique_ptr<RollbackJournal> journal(new RollbackJournal(path, fd, pageSize, originalFileSize, h.salt));
    if (createdHook()) createdHook()();
    return journal;
}

Status RollbackJournal::beforeFirstChange(uint32_t pageNumber, std::span<const uint8_t> original) {
    if (original.size() != pageSize_)
        return Error(err::Generic, "ジャーナルのページサイズが一致しません。");
    // Pages past the original end need no copy: rolling back cuts them off.
    if (uint64_t(pageNumber) * pageSize_ >= originalSize_) return Status::ok();
    std::vector<uint8_t> record(pageSize_ + kRecordOverhead);
    const ByteWriter out(record);
    out.put32(0, pageNumber);
    out.putBytes(kRecordPageBytesAt, original);
    out.put32(recordChecksumAt(pageSize_), checksum(salt_, record.data(), recordChecksumAt(pageSize_)));
    if (Status s = writeAll(fd_, writeOffset_, record.data(), record.size(), path_); !s) return s;
    writeOffset_ += record.size();
    ++records_;
    return Status::ok();
}

Status RollbackJournal::sync() {
    if (::fsync(fd_) != 0) return ioError("ジャーナルの書き出しに失敗しました:", path_);
    return syncFolder(path_);
}

Status RollbackJournal::remove() {
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return ioError("ジャーナルを削除できません:", path_);
    ::close(fd_);
    fd_ = -1;
    return syncFolder(path_);
}

namespace {

bool sameFile(int fd, const std::string& path) {
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class JournalState { Absent, Live, Orphaned };

// What lies beside the database. A writer holds its journal locked for the journal's whole life;
// the shared lock taken here only tests for that, so two readers looking at once do not take
// each other for writers.
Result<JournalState> inspectJournal(const std::string& path) {
    int jfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (jfd < 0) {
        if (errno == ENOENT) return JournalState::Absent;
        return ioError("ジャーナルを開けません:", path);
    }
    FdCloser closeJournal(jfd);
    if (::flock(jfd, LOCK_SH | LOCK_NB) != 0) return JournalState::Live;
    // Gone (committed) between our open and our lock: what we hold is no longer the journal.
    if (!sameFile(jfd, path)) return JournalState::Absent;
    return JournalState::Orphaned;
}

}  // namespace

Result<bool> rollBackJournal(const std::string& databasePath) {
    std::string path = RollbackJournal::pathFor(databasePath);
    int jfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (jfd < 0) {
        if (errno == ENOENT) return false;
        return ioError("ジャーナルを開けません:", path);
    }
    FdCloser closeJournal(jfd);
    if (::flock(jfd, LOCK_EX | LOCK_NB) != 0)
        return Error(err::Generic, "データベース '" + databasePath + "' は他のプログラムが書き込み中です。");
    if (!sameFile(jfd, path)) return false;

    uint8_t header[kHeaderSize];
    JournalHeader h;
    if (readUpTo(jfd, 0, header, sizeof header) != sizeof header || !decodeHeader(header, h)) {
        // The header is written before any record and synced before the database is touched, so a
        // journal without a whole header never guarded a database write: the file is as it was.
        if (::unlink(path.c_str()) != 0) return ioError("ジャーナルを削除できません:", path);
        if (Status s = syncFolder(path); !s) return s.error();
        return false;
    }

    int dbfd = ::open(databasePath.c_str(), O_RDWR | O_CLOEXEC);
    if (dbfd < 0)
        return Error(err::Io, "中断された書き込みを元に戻す必要がありますが、データベース '" + databasePath +
                                  "' に書き込めません (" + std::strerror(errno) + ")");
    FdCloser closeDb(dbfd);

    std::vector<uint8_t> record(h.pageSize + kRecordOverhead);
    for (uint64_t offset = kHeaderSize;; offset += record.size()) {
        if (readUpTo(jfd, offset, record.data(), record.size()) != record.size()) break;
        const ByteView in(record);
        if (in.u32(recordChecksumAt(h.pageSize)) != checksum(h.salt, record.data(), recordChecksumAt(h.pageSize))) break;
        uint64_t at = uint64_t(in.u32(0)) * h.pageSize;
        if (at >= h.originalSize) break;
        if (Status s = writeAll(dbfd, at, record.data() + kRecordPageBytesAt, h.pageSize, databasePath); !s)
            return s.error();
    }
    if (::ftruncate(dbfd, static_cast<off_t>(h.originalSize)) != 0)
        return ioError("データベースの長さを戻せません:", databasePath);
    if (::fsync(dbfd) != 0) return ioError("ディスクへの書き出しに失敗しました:", databasePath);
    // Only now may the journal go: a crash before this line simply repeats the rollback.
    if (::unlink(path.c_str()) != 0) return ioError("ジャーナルを削除できません:", path);
    if (Status s = syncFolder(path); !s) return s.error();
    return true;
}

Result<bool> recoverJournal(DbFile& database) {
    const std::string& databasePath = database.path();
    const std::string path = RollbackJournal::pathFor(databasePath);
    bool rolledBack = false;
    std::optional<Error> failure;
    // Each attempt ends holding the file shared with no orphan beside it (done), or gives the
    // file up again because a writer is busy or a rollback just ran (try again).
    auto attempt = [&]() -> bool {
        if (!database.tryLock(FileLock::Shared)) return false;
        auto state = inspectJournal(path);
        if (!state.isOk()) failure = state.error();
        if (!state.isOk() || *state != JournalState::Orphaned) return true;
        // Rolled back only under the writer lock, which every writer holds from before its
        // journal exists until after it is gone, and with the file held exclusively, so that no
        // reader reads it half restored.
        (void)database.tryLock(FileLock::None);
        auto writer = WriterLock::tryAcquire(databasePath);
        if (!writer.isOk()) {
            failure = writer.error();
            return true;
        }
        if (!*writer || !database.tryLock(FileLock::Exclusive)) return false;
        auto done = rollBackJournal(databasePath);
        (void)database.tryLock(FileLock::None);
        if (!done.isOk()) {
            failure = done.error();
            return true;
        }
        rolledBack = rolledBack || *done;
        return false;
    };
    bool settled = waitWhileBusy(attempt, "他のプログラムがデータベースに書き込み中です。終わるのを待っています…");
    if (failure) {
        (void)database.tryLock(FileLock::None);
        return *failure;
    }
    if (!settled) {
        (void)database.tryLock(FileLock::None);
        return Error(err::Generic, "データベース '" + databasePath + "' は他のプログラムが書き込み中です。");
    }
    if (rolledBack) {
        if (Status s = database.refreshSize(); !s) return s.error();
    }
    return rolledBack;
}

Result<bool> recoverJournal(const std::string& databasePath) {
    auto file = DbFile::open(databasePath, OpenMode::ReadOnly);
    if (!file.isOk()) return file.error();
    return recoverJournal(**file);
}

}  // namespace jet
