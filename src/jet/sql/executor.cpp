#include "jet/sql/executor.h"

#include "jet/expr/parser.h"
#include "jet/sql/planner.h"
#include "jet/expr/sql_errors.h"

namespace jet::sql {

namespace {

class PlanCursor : public QueryCursor {
public:
    PlanCursor(std::vector<ResultColumn> columns, PlanPtr plan, std::unique_ptr<ExecContext> ctx,
               const Collation* collation)
        : columns_(std::move(columns)), plan_(std::move(plan)), ctx_(std::move(ctx)), collation_(collation) {}

    const std::vector<ResultColumn>& columns() const override { return columns_; }
    std::string planOutline() const override { return plan_->describe(); }

    bool next(Row& row) override {
        if (!status_.isOk()) return false;
        CollationScope scope(collation_);
        auto more = guarded([&] {
            if (!iterator_) iterator_ = plan_->open(*ctx_, nullptr);
            return iterator_->next(row);
        });
        status_ = more.status();
        return more.isOk() && *more;
    }
    const Status& status() const override { return status_; }

    // Opens the plan now, so errors met while preparing rows (a missing parameter, a bad
    // subquery) surface from openQuery rather than from the first next().
    void start() { iterator_ = plan_->open(*ctx_, nullptr); }

private:
    std::vector<ResultColumn> columns_;
    PlanPtr plan_;
    std::unique_ptr<ExecContext> ctx_;
    std::unique_ptr<RowIterator> iterator_;
    const Collation* collation_;  // the rows are pulled long after openQuery returned
    Status status_;
};

std::string statementName(StatementKind kind) {
    switch (kind) {
    case StatementKind::Select: return "SELECT ... INTO";
    case StatementKind::Insert: return "INSERT INTO";
    case StatementKind::Update: return "UPDATE";
    case StatementKind::Delete: return "DELETE";
    case StatementKind::Truncate: return "TRUNCATE TABLE";
    case StatementKind::CreateTable: return "CREATE TABLE";
    case StatementKind::AlterTable: return "ALTER TABLE";
    case StatementKind::Drop: return "DROP";
    case StatementKind::CreateIndex: return "CREATE INDEX";
    case StatementKind::CreateView: return "CREATE VIEW";
    case StatementKind::CreateProcedure: return "CREATE PROCEDURE";
    case StatementKind::Execute: return "EXECUTE";
    case StatementKind::AlterDatabase: return "ALTER DATABASE";
    }
    return "この SQL";
}

}  // namespace

bool returnsRows(const Statement& statement) {
    if (statement.kind() != StatementKind::Select) return false;
    for (const auto& core : std::get<SelectStmt>(statement.body).cores)
        if (!core.intoTable.empty()) return false;
    return true;
}

namespace {

// EXECUTE of a stored row-returning query.
Result<std::unique_ptr<QueryCursor>> openExecute(SqlCatalog& catalog, const ExecuteStmt& exec,
                                                 const QueryParameters& params) {
    auto sql = guarded([&] { return catalog.viewSql(exec.name); });
    if (!sql.isOk()) return sql.error();
    if (!sql.value()) {
        if (catalog.openTable(exec.name)) return notSupportedError(statementName(StatementKind::Execute));
        return noSuchTableError(exec.name);
    }
    auto stored = parseStatement(**sql);
    if (!stored.isOk()) return stored.error();
    auto merged = executeArguments(catalog, exec, *stored, params);
    if (!merged.isOk()) return merged.error();
    return openQuery(catalog, stored.value(), *merged);
}

}  // namespace

Result<QueryParameters> executeArguments(SqlCatalog& catalog, const ExecuteStmt& exec, const Statement& stored,
                                         const QueryParameters& params) {
    if (exec.args.size() > stored.parameters.size()) return missingParameterError(0);
    QueryParameters merged = params;
    auto evaluated = guarded([&] {
        QueryParameters none;
        ParamRegistry registry(none);
        Planner planner(catalog, registry);
        ExecContext ctx;
        BindScope empty;
        for (size_t i = 0; i < exec.args.size(); ++i)
            merged.named.emplace_back(stored.parameters[i].name,
                                      evaluate(*planner.bind(*exec.args[i], empty), EvalScope{}, ctx));
        return true;
    });
    if (!evaluated.isOk()) return evaluated.error();
    return merged;
}

Result<std::unique_ptr<QueryCursor>> openQuery(SqlCatalog& catalog, const Statement& statement,
                                               const QueryParameters& params) {
    if (statement.kind() == StatementKind::Execute) return openExecute(catalog, std::get<ExecuteStmt>(statement.body), params);
    if (!returnsRows(statement)) return notSupportedError(statementName(statement.kind()));
    CollationScope scope(catalog.collation());
    return guarded([&]() -> std::unique_ptr<QueryCursor> {
        const auto& select = std::get<SelectStmt>(statement.body);
        ParamRegistry registry(params);
        registry.declare(statement.parameters);
        Planner planner(catalog, registry);
        auto ctx = std::make_unique<ExecContext>();
        if (select.transform) {
            auto crosstab = planner.planCrosstab(select, nullptr);
            ctx->params = registry.resolve();
            std::vector<ResultColumn> columns;
            auto rows = crosstab->run(*ctx, columns);
            auto cursor = std::make_unique<PlanCursor>(std::move(columns), std::make_shared<CrosstabRowsNode>(std::move(rows)),
                                                       std::move(ctx), catalog.collation());
            cursor->start();
            return cursor;
        }
        PlannedQuery q = planner.planSelect(select, nullptr);
        ctx->params = registry.resolve();
        auto cursor = std::make_unique<PlanCursor>(std::move(q.columns), q.plan, std::move(ctx), catalog.collation());
        cursor->start();
        return cursor;
    });
}

Result<PlanStep> explainQuery(SqlCatalog& catalog, const Statement& statement, const QueryParameters& params) {
    if (statement.kind() == StatementKind::Execute) {
        const auto& exec = std::get<ExecuteStmt>(statement.body);
        auto sql = guarded([&] { return catalog.viewSql(exec.name); });
        if (!sql.isOk()) return sql.error();
        if (!sql.value()) return notSupportedError(statementName(StatementKind::Execute));
        auto stored = parseStatement(**sql);
        if (!stored.isOk()) return stored.error();
        return explainQuery(catalog, stored.value(), params);
    }
    if (!returnsRows(statement)) return notSupportedError(statementName(statement.kind()));
    CollationScope scope(catalog.collation());
    return guarded([&]() -> PlanStep {
        const auto& select = std::get<SelectStmt>(statement.body);
        ParamRegistry registry(params);
        registry.declare(statement.parameters);
        Planner planner(catalog, registry);
        if (select.transform) return CrosstabNode(planner.planCrosstab(select, nullptr)).explain();
        return planner.planSelect(select, nullptr).plan->explain();
    });
}

Result<std::unique_ptr<QueryCursor>> openQuery(SqlCatalog& catalog, std::string_view sql, const QueryParameters& params) {
    auto statement = parseStatement(sql);
    if (!statement.isOk()) return statement.error();
    return openQuery(catalog, statement.value(), params);
}

}  // namespace jet::sql
