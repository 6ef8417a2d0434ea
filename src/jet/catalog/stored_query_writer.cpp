// Writes a parsed query as the MSysQueries rows Access keeps for it. The layout mirrors what the
// reader in stored_query.cpp expects: a start and an end row, the type row, the options row, then
// one row per parameter, table, column, join condition and clause, each kind numbered on its own in
// the Order column.
#include "jet/catalog/stored_query_writer.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "jet/common/name_compare.h"

namespace jet {
namespace {

using namespace sql;

// Values of the type row's flag; the inverse of the reader's table.
int16_t typeRowFlag(QueryType type) {
    // Type row flags run 1 to 9 in enum order. The return after the switch only covers a value
    // outside the enumeration.
    switch (type) {
        case QueryType::Select: return 1;
        case QueryType::MakeTable: return 2;
        case QueryType::Append: return 3;
        case QueryType::Update: return 4;
        case QueryType::Delete: return 5;
        case QueryType::Crosstab: return 6;
        case QueryType::DataDefinition: return 7;
        case QueryType::PassThrough: return 8;
        case QueryType::Union: return 9;
    }
    return 1;
}

// Bits of the options row's flag.
constexpr int16_t kAllFields = 0x01;
constexpr int16_t kDistinct = 0x02;
constexpr int16_t kDistinctRow = 0x08;
constexpr int16_t kTop = 0x10;
constexpr int16_t kPercent = 0x20;

// Flag of the column rows written for INSERT ... VALUES. As an int16 it is the sign bit, -32768.
constexpr int16_t kAppendValue = static_cast<int16_t>(0x8000);
// Crosstab flags on column and GROUP BY rows: 1 marks the pivot and 2 the row headings, while the
// value column carries 0.
constexpr int16_t kCrosstabPivot = 1;
constexpr int16_t kCrosstabRowHeading = 2;

// Aliases given to the two Table rows of a union, first for the leading SELECTs and then for the
// last one. They are written as they stand.
constexpr const char* kUnionFirst = "X7YZ_____1";
constexpr const char* kUnionSecond = "X7YZ_____2";

// The same codes the FROM rebuild maps back to INNER, LEFT and RIGHT.
constexpr int16_t kInnerJoin = 1, kLeftJoin = 2, kRightJoin = 3;

Error notStorable(const std::string& what) {
    return Error(err::NotSupported, what + " はクエリとして保存できません。");
}

// Jet's parameter type codes by the type words a declaration may use.
std::optional<int16_t> parameterTypeCode(const std::string& typeName) {
    // Synonyms share one code; for example, VARCHAR, CHAR and STRING are all 10. The row keeps
    // only the code, so the reader gives each of them back as Text ( 255 ).
    static const std::pair<const char*, int16_t> codes[] = {
        {"VALUE", 0}, {"BIT", 1}, {"YESNO", 1}, {"LOGICAL", 1}, {"LOGICAL1", 1}, {"BOOLEAN", 1},
        {"BYTE", 2}, {"TINYINT", 2}, {"INTEGER1", 2}, {"SHORT", 3}, {"SMALLINT", 3}, {"INTEGER2", 3},
        {"LONG", 4}, {"INT", 4}, {"INTEGER", 4}, {"INTEGER4", 4}, {"COUNTER", 4}, {"AUTOINCREMENT", 4},
        {"IDENTITY", 4}, {"CURRENCY", 5}, {"MONEY", 5}, {"SINGLE", 6}, {"REAL", 6}, {"FLOAT4", 6},
        {"IEEESINGLE", 6}, {"DOUBLE", 7}, {"FLOAT", 7}, {"FLOAT8", 7}, {"IEEEDOUBLE", 7}, {"NUMBER", 7},
        {"DATETIME", 8}, {"DATE", 8}, {"TIME", 8}, {"TIMESTAMP", 8}, {"BINARY", 9}, {"VARBINARY", 9},
        {"TEXT", 10}, {"VARCHAR", 10}, {"CHAR", 10}, {"CHARACTER", 10}, {"NCHAR", 10}, {"NVARCHAR", 10},
        {"STRING", 10}, {"ALPHANUMERIC", 10}, {"LONGBINARY", 11}, {"OLEOBJECT", 11}, {"IMAGE", 11},
        {"GENERAL", 11}, {"MEMO", 12}, {"NTEXT", 12}, {"LONGTEXT", 12}, {"LONGCHAR", 12}, {"NOTE", 12},
        {"GUID", 15}, {"UNIQUEIDENTIFIER", 15}, {"DECIMAL", 16}, {"NUMERIC", 16}, {"DEC", 16},
    };
    // A parameter declared without a type word is stored as code 0, which reads back as Value.
    if (typeName.empty()) return int16_t{0};
    for (const auto& [word, code] : codes)
        if (sameName(typeName, word)) return code;
    return std::nullopt;
}

// Most significant byte first, so comparing keys byte by byte follows their numbers: 1 is 00 00 00
// 01 and 256 is 00 00 01 00.
Bytes orderKey(uint32_t n) {
    return {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

std::string topCount(double count) {
    char buf[40];
    // Whole counts print without a fraction, so 5.0 becomes "5". The 1e15 bound keeps the cast
    // inside long long. Other values use up to 15 significant digits, so 12.5 stays "12.5".
    if (count == std::floor(count) && std::fabs(count) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(count));
    else
        std::snprintf(buf, sizeof buf, "%.15g", count);
    return buf;
}

bool isBareStar(const ExprPtr& e) { return e && e->kind == ExprKind::Star && e->qualifier.empty(); }

// The names a join condition may use for the tables inside one side of the FROM tree.
void collectKeys(const TableRef& ref, std::vector<std::string>& keys) {
    if (ref.kind == TableRef::Kind::Join) {
        collectKeys(*ref.left, keys);
        collectKeys(*ref.right, keys);
        return;
    }
    keys.push_back(ref.alias.empty() ? ref.name : ref.alias);
}

// Table qualifiers of the columns an expression names, in the order they are written.
void collectQualifiers(const Expr& e, std::vector<std::string>& out) {
    if ((e.kind == ExprKind::Column || e.kind == ExprKind::Star) && !e.qualifier.empty()) out.push_back(e.qualifier);
    for (const auto& a : e.args)
        if (a) collectQualifiers(*a, out);
}

class RowWriter {
public:
    std::vector<QueryRow> take() { return std::move(rows_); }

    // Each attribute has its own counter, so the first row of every kind gets key 1. The reader
    // groups by attribute after sorting, so only the order within a kind matters. The returned
    // reference lasts only until the next add, since rows_ may reallocate, so each row must be
    // filled before another is added.
    QueryRow& add(uint8_t attribute) {
        QueryRow r;
        r.attribute = attribute;
        r.order = orderKey(++counters_[attribute]);
        rows_.push_back(std::move(r));
        return rows_.back();
    }

    // Start, end and type rows come first. Name1 of the type row holds the target table of a
    // make-table or append query and is empty otherwise.
    void start(QueryType type, const std::string& target) {
        add(query_attr::Start).flag = 0;
        add(query_attr::End);
        QueryRow& t = add(query_attr::Type);
        t.flag = typeRowFlag(type);
        t.name1 = target;
    }

    // TOP adds its bits to the quantifier and all-fields bits the caller passed, and keeps the
    // count as text in Name1.
    void options(int16_t bits, const std::optional<TopClause>& top) {
        QueryRow& r = add(query_attr::Options);
        if (top) {
            bits |= kTop;
            if (top->percent) bits |= kPercent;
            r.name1 = topCount(top->count);
        }
        r.flag = bits;
    }

    // An unknown type word raises and stops the whole build. Name1 prefers the name as written in
    // the declaration over the bare name.
    void parameters(const std::vector<ParamDecl>& params) {
        for (const auto& p : params) {
            auto code = parameterTypeCode(p.typeName);
            if (!code) raise(notStorable("パラメータ " + p.name + " の型 " + p.typeName));
            QueryRow& r = add(query_attr::Parameter);
            r.name1 = p.nameText.empty() ? p.name : p.nameText;
            r.flag = *code;
        }
    }

    // Table rows for every table of the list, then one join row per join, inner joins first.
    void from(const std::vector<TableRefPtr>& list) {
        for (const auto& ref : list) tables(*ref);
        for (const auto& ref : list) joins(*ref);
    }

    void column(const std::string& expression, const std::string& name1, const std::string& name2, int16_t flag) {
        QueryRow& r = add(query_attr::Column);
        r.expression = expression;
        r.name1 = name1;
        r.name2 = name2;
        r.flag = flag;
    }

    // Select items as column rows; a bare * is the options row's all-fields bit instead.
    void items(const std::vector<SelectItem>& list, int16_t flag) {
        for (const auto& item : list)
            if (!isBareStar(item.expr)) column(item.expr->text(), item.alias, "", flag);
    }

    // A null expression, such as an absent WHERE or HAVING, writes no row.
    void clause(uint8_t attribute, const ExprPtr& e, std::optional<int16_t> flag = std::nullopt) {
        if (!e) return;
        QueryRow& r = add(attribute);
        r.expression = e->text();
        r.flag = flag;
    }

    void coreClauses(const SelectCore& core, int16_t groupFlag) {
        clause(query_attr::Where, core.where);
        for (const auto& g : core.groupBy) clause(query_attr::GroupBy, g, groupFlag);
        clause(query_attr::Having, core.having);
    }

    void orderBy(const std::vector<OrderItem>& list) {
        for (const auto& o : list) {
            QueryRow& r = add(query_attr::OrderBy);
            r.expression = o.expr->text();
            if (o.descending) r.name1 = "D";
        }
    }

private:
    void tables(const TableRef& ref) {
        switch (ref.kind) {
            case TableRef::Kind::Join:
                tables(*ref.left);
                tables(*ref.right);
                return;
            // A derived table keeps its text in Expression with Name1 empty, which is the form the
            // FROM rebuild prints in parentheses.
            case TableRef::Kind::Subquery: {
                QueryRow& r = add(query_attr::Table);
                r.expression = ref.text;
                r.name2 = ref.alias;
                return;
            }
            case TableRef::Kind::Named: {
                // A table of another database raises here instead of being written with its IN
                // clause.
                if (!ref.externalDatabase.empty()) raise(notStorable("IN '" + ref.externalDatabase + "'"));
                QueryRow& r = add(query_attr::Table);
                r.name1 = ref.name;
                r.name2 = ref.alias;
                return;
            }
        }
    }

    void joins(const TableRef& ref) {
        if (ref.kind != TableRef::Kind::Join) return;
        joins(*ref.left);
        joins(*ref.right);
        int16_t kind = 0;
        switch (ref.join) {
            case JoinKind::Inner: kind = kInnerJoin; break;
            case JoinKind::Left: kind = kLeftJoin; break;
            case JoinKind::Right: kind = kRightJoin; break;
            case JoinKind::Cross: raise(notStorable("CROSS JOIN"));
        }
        std::vector<std::string> leftKeys, rightKeys, used;
        collectKeys(*ref.left, leftKeys);
        collectKeys(*ref.right, rightKeys);
        if (ref.on) collectQualifiers(*ref.on, used);
        // The reader puts the join between the groups holding its two named tables, the first on
        // the left: name one table of each side, preferring those the condition itself uses.
        auto pick = [&](const std::vector<std::string>& side) {
            // Example: for (A INNER JOIN B ON A.id = B.id) LEFT JOIN C ON B.x = C.x, the left keys
            // are A and B and the condition names B then C, so the row stores B and C. Without a
            // matching qualifier, the first key of each side is used.
            for (const auto& q : used)
                for (const auto& k : side)
                    if (sameName(q, k)) return k;
            return side.front();
        };
        QueryRow& r = add(query_attr::Join);
        r.name1 = pick(leftKeys);
        r.name2 = pick(rightKeys);
        r.expression = ref.on ? ref.on->text() : std::string();
        r.flag = kind;
    }

    std::vector<QueryRow> rows_;
    std::map<uint8_t, uint32_t> counters_;
};

int16_t quantifierBits(const SelectCore& core) {
    switch (core.quantifier) {
        case Quantifier::Distinct: return kDistinct;
        case Quantifier::DistinctRow: return kDistinctRow;
        case Quantifier::All: return 0;
    }
    return 0;
}

// Sets the all-fields bit when any select item is a bare *, wherever it stands in the list.
int16_t allFieldsBit(const std::vector<SelectItem>& items) {
    for (const auto& item : items)
        if (isBareStar(item.expr)) return kAllFields;
    return 0;
}

// TRANSFORM is checked first, so a crosstab is never taken for a union. Make-table depends only on
// INTO in the first core.
QueryType selectType(const SelectStmt& s) {
    if (s.transform) return QueryType::Crosstab;
    if (s.cores.size() > 1) return QueryType::Union;
    if (!s.cores.empty() && !s.cores[0].intoTable.empty()) return QueryType::MakeTable;
    return QueryType::Select;
}

const SelectCore& onlyCore(const SelectStmt& s, const char* what) {
    if (s.cores.size() != 1 || s.transform) raise(notStorable(std::string(what) + " の UNION/TRANSFORM"));
    return s.cores.front();
}

// SELECT, SELECT INTO, and the SELECT part of INSERT INTO ... SELECT; `columns` writes the column
// rows, which only the caller can give their targets.
template <typename Columns>
void writeSelectCore(RowWriter& w, const SelectStmt& s, const SelectCore& core, Columns columns) {
    // Row order is options, tables and joins, columns, WHERE, GROUP BY with flag 0, HAVING, then
    // the statement's ORDER BY.
    w.options(static_cast<int16_t>(quantifierBits(core) | allFieldsBit(core.items)), core.top);
    w.from(core.from);
    columns();
    w.coreClauses(core, 0);
    w.orderBy(s.orderBy);
}

void writeCrosstab(RowWriter& w, const SelectStmt& s) {
    // build has already rejected an empty core list, so front() has a core. The check below adds
    // the single-core, value and pivot conditions.
    const SelectCore& core = s.cores.front();
    const TransformClause& t = *s.transform;
    if (s.cores.size() != 1 || !t.value || !t.pivot) raise(notStorable("この TRANSFORM"));
    w.options(static_cast<int16_t>(quantifierBits(core) | allFieldsBit(core.items)), core.top);
    w.from(core.from);
    // The value column comes first with flag 0, then the row headings flagged 2, then the pivot
    // column flagged 1. Each GROUP BY row is flagged as a row heading, and the pivot is added as a
    // last GROUP BY flagged as pivot.
    w.column(t.value->text(), t.valueAlias, "", 0);
    w.items(core.items, kCrosstabRowHeading);
    w.column(t.pivotText, "", "", kCrosstabPivot);
    w.clause(query_attr::Where, core.where);
    for (const auto& g : core.groupBy) w.clause(query_attr::GroupBy, g, kCrosstabRowHeading);
    w.clause(query_attr::GroupBy, t.pivot, kCrosstabPivot);
    w.clause(query_attr::Having, core.having);
    w.orderBy(s.orderBy);
}

// Jet keeps a union as two texts: the last SELECT, and everything before it (itself a union when
// there are more than two).
void writeUnion(RowWriter& w, const SelectStmt& s) {
    const SelectCore& last = s.cores.back();
    const SelectCore& beforeLast = s.cores[s.cores.size() - 2];
    // Positions are offsets into the statement text. With s.pos 10, the first core at 10 and the
    // second-to-last core ending at 60, the first text is substr(0, 50): every SELECT but the
    // last, with its UNION words.
    size_t from = s.cores.front().pos - s.pos;
    std::string first = s.text.substr(from, beforeLast.end - s.cores.front().pos);
    // Only the last UNION's ALL decides DISTINCT; the earlier ones stay inside the first text.
    w.options(s.unionAll.back() ? 0 : kDistinct, std::nullopt);
    QueryRow& a = w.add(query_attr::Table);
    a.expression = first;
    a.name2 = kUnionFirst;
    QueryRow& b = w.add(query_attr::Table);
    b.expression = last.text;
    b.name2 = kUnionSecond;
    w.orderBy(s.orderBy);
}

void writeAppend(RowWriter& w, const InsertStmt& ins) {
    if (ins.select) {
        const SelectCore& core = onlyCore(*ins.select, "INSERT");
        size_t named = 0;
        for (const auto& item : core.items)
            if (!isBareStar(item.expr)) ++named;
        // With a target column list, each non-star item needs its own target, so the counts must
        // match and no bare * may appear.
        if (!ins.columns.empty() && (named != ins.columns.size() || allFieldsBit(core.items)))
            raise(notStorable("列の数が合わない INSERT"));
        writeSelectCore(w, *ins.select, core, [&] {
            size_t i = 0;
            for (const auto& item : core.items) {
                if (isBareStar(item.expr)) continue;
                // i counts only the written items, keeping the i-th target paired with the i-th
                // non-star item. Name2 holds the target column.
                w.column(item.expr->text(), item.alias, ins.columns.empty() ? std::string() : ins.columns[i], 0);
                ++i;
            }
        });
        return;
    }
    // Only one VALUES row can be stored. Its values become column rows, and no table rows are
    // written.
    if (ins.rows.size() != 1) raise(notStorable("複数行の VALUES"));
    const auto& values = ins.rows.front();
    if (!ins.columns.empty() && ins.columns.size() != values.size()) raise(notStorable("列の数が合わない INSERT"));
    w.options(0, std::nullopt);
    for (size_t i = 0; i < values.size(); ++i)
        w.column(values[i]->text(), "", ins.columns.empty() ? std::string() : ins.columns[i], kAppendValue);
}

void writeUpdate(RowWriter& w, const UpdateStmt& up) {
    w.options(0, std::nullopt);
    w.from(up.targets);
    // Each assignment becomes a column row, with the new value in Expression and the assigned
    // column in Name2.
    for (const auto& a : up.assignments) w.column(a.value->text(), "", a.column->text(), 0);
    w.clause(query_attr::Where, up.where);
}

void writeDelete(RowWriter& w, const DeleteStmt& del) {
    // DELETE without a target list is stored like DELETE *, through the all-fields bit.
    int16_t bits = del.targets.empty() ? kAllFields : 0;
    for (const auto& t : del.targets) {
        if (isBareStar(t)) bits |= kAllFields;
        else w.column(t->text(), "", "", 0);
    }
    // The options row is added after the column rows, but per-kind numbering still gives it key 1.
    w.options(bits, std::nullopt);
    w.from(del.from);
    w.clause(query_attr::Where, del.where);
}

StoredQueryRows build(const Statement& statement, const std::vector<ParamDecl>& parameters) {
    StoredQueryRows out;
    RowWriter w;
    std::string target;
    const StatementBody& body = statement.body;
    // The type and target are settled first because start() writes them into the type row before
    // any other row.
    if (const auto* s = std::get_if<SelectStmt>(&body)) {
        if (s->cores.empty()) raise(notStorable("空の SELECT"));
        out.type = selectType(*s);
        if (out.type == QueryType::MakeTable) target = s->cores.front().intoTable;
    } else if (const auto* ins = std::get_if<InsertStmt>(&body)) {
        out.type = QueryType::Append;
        target = ins->table;
    } else if (std::holds_alternative<UpdateStmt>(body)) {
        out.type = QueryType::Update;
    } else if (std::holds_alternative<DeleteStmt>(body)) {
        out.type = QueryType::Delete;
    } else {
        raise(notStorable("この文"));
    }
    w.start(out.type, target);
    // Parameters passed by the caller come before those declared in the statement's own PARAMETERS
    // clause, and both are stored.
    w.parameters(parameters);
    w.parameters(statement.parameters);

    if (const auto* s = std::get_if<SelectStmt>(&body)) {
        switch (out.type) {
            case QueryType::Crosstab: writeCrosstab(w, *s); break;
            case QueryType::Union: writeUnion(w, *s); break;
            default: {
                const SelectCore& core = s->cores.front();
                writeSelectCore(w, *s, core, [&] { w.items(core.items, 0); });
            }
        }
    } else if (const auto* ins = std::get_if<InsertStmt>(&body)) {
        writeAppend(w, *ins);
    } else if (const auto* up = std::get_if<UpdateStmt>(&body)) {
        writeUpdate(w, *up);
    } else if (const auto* del = std::get_if<DeleteStmt>(&body)) {
        writeDelete(w, *del);
    }
    out.objectFlags = objectFlagsOf(out.type);
    out.rows = w.take();
    return out;
}

}  // namespace

Result<StoredQueryRows> storedQueryRows(const Statement& statement, const std::vector<ParamDecl>& parameters) {
    // guarded turns the errors raised anywhere in build, such as notStorable, into the error of
    // this Result.
    return guarded([&] { return build(statement, parameters); });
}

// The type code sits in bits 4..7 of MSysObjects.Flags, as queryTypeFromObjectFlags reads it.
// Crosstab 0x10 is code 1 there, and Union 0x80 is code 8.
uint32_t objectFlagsOf(QueryType type) {
    switch (type) {
        case QueryType::Select: return 0x00;
        case QueryType::Crosstab: return 0x10;
        case QueryType::Delete: return 0x20;
        case QueryType::Update: return 0x30;
        case QueryType::Append: return 0x40;
        case QueryType::MakeTable: return 0x50;
        case QueryType::DataDefinition: return 0x60;
        case QueryType::PassThrough: return 0x70;
        case QueryType::Union: return 0x80;
    }
    return 0;
}

}  // namespace jet
