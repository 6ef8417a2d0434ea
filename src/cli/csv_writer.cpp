#include "cli/csv_writer.h"

#include "cli/csv_format.h"

namespace jet::csv {

void CsvWriter::writeHeader(const std::vector<std::string>& names) {
    appendHeader(out_.buffer(), names);
    out_.maybeFlush();
}

void CsvWriter::writeRecord(const std::vector<Value>& values) {
    appendRecord(out_.buffer(), values);
    out_.maybeFlush();
}

}  // namespace jet::csv
