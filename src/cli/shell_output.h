#pragma once
// How the shell lays out a query's rows, as sqlite3's .mode does:
//   list      fields separated by "|", no quoting        csv, tsv   as `qrnl export` writes them
//   line      one "column = value" line a field, a blank line between rows
//   column    fields padded to aligned columns under an underlined header (rows held until the end)
//   json      one array of objects                       insert     INSERT statements in Jet SQL
// Every form but line and column is one of the export record formats (record_format.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_format.h"

namespace qrnl {

enum class ShellMode { List, Csv, Tsv, Line, Column, Json, Insert };

std::optional<ShellMode> shellModeNamed(std::string_view name);

struct ShellLayout {
    ShellMode mode = ShellMode::List;
    bool headers = false;
    std::string nullText;
    std::string insertTable = "table";  // the table INSERT statements name
};

// Lays out one result: start(), row() per row, end(); each appends to `out`.
class ResultPrinter {
public:
    ResultPrinter(const ShellLayout& layout, std::vector<std::string> columns);

    void start(std::string& out);
    void row(std::string& out, const std::vector<jet::Value>& values);
    void end(std::string& out);

private:
    void lineRecord(std::string& out, const std::vector<jet::Value>& values);
    void columnTable(std::string& out);

    ShellMode mode_;
    bool headers_;
    std::vector<std::string> columns_;
    jet::csv::RecordFormatter format_;
    std::vector<std::vector<std::string>> held_;  // column mode: every row's texts
    size_t rows_ = 0;
};

// The columns a text takes on a terminal: East Asian wide characters take two.
size_t displayWidth(std::string_view utf8);

}  // namespace qrnl
