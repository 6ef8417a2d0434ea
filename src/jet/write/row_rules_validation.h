#pragma once
// Validation rules (the ValidationRule property) as Jet enforces them when a row is stored. A
// column's rule may be a partial expression that applies to the column (">=0", "Between 0 And 1",
// "<Date()"); the table's rule is a whole expression over the row's columns ("[Start] <= [End]").
// A rule that gives Null lets the row pass, as in Jet; one that gives False refuses it with the
// ValidationText, or Jet's own words when there is none.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"

namespace jet {

class ValidationRule {
public:
    // `column`: the column the rule belongs to, or nullopt for the table's own rule. A rule the
    // engine cannot evaluate exactly is an error naming it.
    static Result<ValidationRule> compile(const TableDef& table, std::optional<size_t> column, const std::string& rule,
                                          const std::string& text);
    ~ValidationRule();
    ValidationRule(ValidationRule&&) noexcept;
    ValidationRule& operator=(ValidationRule&&) noexcept;

    std::optional<size_t> column() const { return column_; }
    // `row`: one value per column, already of the columns' types.
    Status check(const std::vector<Value>& row) const;

private:
    struct Compiled;
    ValidationRule() = default;
    std::optional<size_t> column_;
    std::string rule_, text_, subject_;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace jet
