// Statements far longer than anyone types (generated criteria, hostile input) get a result or a
// clear error, never a crash, and take memory that grows with their length, not its square. Each
// runs in a child process whose address space is capped, so a statement that needed memory in
// proportion to the square of its length fails the test instead of the machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "qrnl_process.h"
#include "write_dml_support.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

const std::string kFile = "mdb/jet4/northwind.mdb";
const std::string kTooDeep = "より浅い入れ子の式";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCapMemory = false;  // the sanitizer reserves terabytes of address space up front
#else
constexpr bool kCapMemory = true;
#endif
constexpr rlim_t kAddressSpace = rlim_t(2) << 30;

// `terms` copies of term(i) joined by `op`.
std::string chain(int terms, const std::string& op, const std::function<std::string(int)>& term) {
    std::string out;
    for (int i = 0; i < terms; ++i) out += (i ? op : "") + term(i);
    return out;
}

// What `work` returned, computed in a child process with capped memory; a crash shows as such.
std::string inCappedChild(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (kCapMemory) {
            rlimit limit{kAddressSpace, kAddressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::string answer = work();
        (void)!::write(pipeFds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "crashed with signal " + std::to_string(WTERMSIG(status));
    return answer;
}

struct LongCase {
    const char* what;
    std::string sql;
    std::string expected;  // the rows, or a text the error must contain
};

TEST(LongStatements, GiveAResultOrAClearErrorWithinBoundedMemory) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    const auto one = [](int) { return std::string("1"); };
    const auto orderId = [](int i) { return "OrderID = " + std::to_string(10248 + i * 7); };
    std::string nested = "Orders";
    for (int i = 0; i < 10000; ++i) nested = "(SELECT * FROM " + nested + ") AS t" + std::to_string(i);
    std::string parens = std::string(10000, '(') + "1" + std::string(10000, ')');
    const LongCase cases[] = {
        {"50,000-term + chain", "SELECT " + chain(50000, "+", one), kTooDeep},
        {"50,000-term & chain", "SELECT Len(" + chain(50000, " & ", [](int) { return std::string("'a'"); }) + ")",
         "50000"},
        {"50,000-term OR chain in a WHERE",
         "SELECT Count(*) FROM Orders WHERE " + chain(50000, " OR ", orderId), "119"},
        {"50,000-term AND chain", "SELECT Count(*) FROM Orders WHERE " + chain(50000, " AND ", [](int i) {
             return "OrderID <> " + std::to_string(20000 + i);
         }), "830"},
        {"10,000 nested derived tables", "SELECT * FROM " + nested, kTooDeep},
        {"10,000 nested parentheses", "SELECT " + parens, kTooDeep},
        {"20,000-term comparison chain", "SELECT " + chain(20000, " = ", one), kTooDeep},
        {"IS NULL 10,000 times", "SELECT 1" + chain(10000, "", [](int) { return std::string(" IS NULL"); }),
         kTooDeep},
        {"3,000 joins", "SELECT * FROM Orders AS a" + chain(3000, "", [](int i) {
             return " INNER JOIN Orders AS b" + std::to_string(i) + " ON b" + std::to_string(i) + ".OrderID = a.OrderID";
         }),
         kTooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer = inCappedChild([&] { return dmltest::query(path, c.sql); });
        if (c.expected == kTooDeep) EXPECT_NE(answer.find(kTooDeep), std::string::npos) << answer.substr(0, 300);
        else EXPECT_EQ(answer, c.expected);
    }
}

TEST(LongStatements, RowStatementsWithLongChainsRunOrAreRefusedWithTheFileIntact) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    const std::string before = dmltest::fileBytes(path);
    const auto one = [](int) { return std::string("1"); };
    std::string refused = inCappedChild([&] {
        auto r = dmltest::run(path, "UPDATE Orders SET Freight = " + chain(50000, "+", one));
        return r.isOk() ? "ran" : r.error().description;
    });
    EXPECT_NE(refused.find(kTooDeep), std::string::npos) << refused.substr(0, 300);
    EXPECT_EQ(dmltest::fileBytes(path), before);

    // Every other order's details, named one by one in a 50,000-term OR.
    const std::string expected = dmltest::query(path, "SELECT Count(*) FROM [Order Details] WHERE OrderID Mod 2 = 0");
    const std::string deleted = inCappedChild([&] {
        auto r = dmltest::run(path, "DELETE FROM [Order Details] WHERE " + chain(50000, " OR ", [](int i) {
                                  return "OrderID = " + std::to_string(10248 + 2 * i);
                              }));
        return r.isOk() ? std::to_string(*r) : r.error().description;
    });
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(dmltest::query(path, "SELECT Count(*) FROM [Order Details] WHERE OrderID Mod 2 = 0"), "0");

    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    auto db = jet::Database::open(path);
    ASSERT_TRUE(db.isOk());
    if (qrnl::writetest::haveMdbTools()) {
        EXPECT_EQ(qrnl::writetest::mdbExportDifference(**db, path, "Order Details"), "");
    }
    EXPECT_ORACLES_ACCEPT(path);
}

}  // namespace
