#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "core/sql_exec.h"
#include "core_fixture.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/backend.h"
#include "jet/ado/connection.h"

namespace quarnel::testing {
namespace {

using namespace jet::ado;

class EmptyCatalog : public CatalogSource {
public:
    jet::Result<std::vector<CatalogObject>> objects() override { return std::vector<CatalogObject>{}; }
    jet::Result<CatalogTable> table(const std::string&) override { return notCapable(); }
    jet::Result<CatalogQuery> query(const std::string&) override { return notCapable(); }
    jet::Result<std::vector<CatalogRelationship>> relationships() override {
        return std::vector<CatalogRelationship>{};
    }
};

// Records every statement and answers with the scripted outcome.
struct Script {
    std::vector<std::string> statements;
    std::optional<jet::Error> failure;
    int64_t affected = 0;
};

class ScriptedBackend : public Backend {
public:
    explicit ScriptedBackend(Script& script) : script_(script) {}
    bool isJet4() const override { return true; }
    CatalogSource& catalog() override { return catalog_; }
    jet::Result<QueryResult> query(const std::string&) override { return notCapable(); }
    jet::Result<int64_t> execute(const std::string& sql) override {
        script_.statements.push_back(sql);
        if (script_.failure) return *script_.failure;
        return script_.affected;
    }
    jet::Status insertRow(const std::string&, const std::vector<std::string>&, const std::vector<jet::Value>&) override {
        return notCapable();
    }

private:
    Script& script_;
    EmptyCatalog catalog_;
};

class SqlExec : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        previous = installBackendOpener([this](const std::string&, const std::string&) {
            return jet::Result<std::unique_ptr<Backend>>(std::make_unique<ScriptedBackend>(script));
        });
        // A file that passes for a Jet 4 database by its first page.
        QByteArray head(0x20, '\0');
        head[1] = 1;
        head.replace(4, 15, "Standard Jet DB");
        head[0x14] = 1;
        writeAll(path("db.mdb"), head);
        state().gConn = std::make_shared<Connection>();
        ASSERT_TRUE(state().gConn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path("db.mdb").toStdString()));
        state().gDBName = "db";
    }
    void TearDown() override {
        state().gConn.reset();
        installBackendOpener(previous);
        CoreFixture::TearDown();
    }
    // The log is written in code page 932; the numbers in it are plain ASCII.
    QByteArray logBytes() { return readAll(state().gAppPath + "db/SQLA" + QDate::currentDate().toString("yyyyMMdd") + ".log"); }

    Script script;
    BackendOpener previous;
};

TEST_F(SqlExec, SuccessReportsRecordsAffectedAndLeavesErrorTextAlone) {
    script.affected = 3;
    QString error = "unchanged";
    int32_t affected = -1;
    EXPECT_TRUE(F_ExecSQL("DELETE FROM T", error, false, affected));
    EXPECT_EQ(affected, 3);
    EXPECT_EQ(error, "unchanged");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(script.statements, std::vector<std::string>{"DELETE FROM T"});
}

TEST_F(SqlExec, FailureIsShownWithTheStatementAndLoggedWhenTracing) {
    script.failure = jet::Error(-2147217900, "構文エラー");
    state().gOptTrace = true;
    QString error;
    int32_t affected = 7;
    EXPECT_FALSE(F_ExecSQL("DELETE FROM T", error, false, affected));
    EXPECT_EQ(affected, 7);
    EXPECT_EQ(error, "-2147217900\r\n構文エラー");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "-2147217900\r\n構文エラー\r\n\r\nDELETE FROM T");
    EXPECT_EQ(messages->shown[0].title, state().gAppTitle);
    EXPECT_EQ(messages->shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(logBytes().contains("-2147217900"));
}

TEST_F(SqlExec, QuietFailureShowsNothingButFillsTheErrorText) {
    script.failure = jet::Error(-1, "だめ");
    QString error;
    int32_t affected = 0;
    EXPECT_FALSE(F_ExecSQL("UPDATE T SET a = 1", error, true, affected));
    EXPECT_EQ(error, "-1\r\nだめ");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(QDir(state().gAppPath + "db").exists());  // tracing is off: nothing logged
}

TEST_F(SqlExec, WithoutAConnectionTheStatementFails) {
    state().gConn.reset();
    QString error;
    int32_t affected = 0;
    EXPECT_FALSE(F_ExecSQL("DELETE FROM T", error, true, affected));
    EXPECT_TRUE(error.startsWith(QString::number(errnum::ConnectionUnusable) + "\r\n"));
}

TEST_F(SqlExec, DropsBuildTheirStatementsAndReportFailures) {
    EXPECT_EQ(F_DropIndex("Order Date", "Order Details"), 0);
    EXPECT_EQ(F_DropConstraint("OrdersOrder Details", "Order Details"), 0);
    EXPECT_EQ(script.statements, (std::vector<std::string>{"DROP INDEX [Order Date] ON [Order Details]",
                                                           "ALTER TABLE [Order Details] DROP CONSTRAINT [OrdersOrder Details]"}));
    EXPECT_TRUE(messages->shown.empty());

    script.failure = jet::Error(-5, "見つかりません");
    EXPECT_EQ(F_DropIndex("ix", "T"), -1);
    EXPECT_EQ(F_DropConstraint("c", "T"), -1);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "-5\r\n見つかりません");
    EXPECT_EQ(messages->shown[1].text, "-5\r\n見つかりません");
}

}  // namespace
}  // namespace quarnel::testing
