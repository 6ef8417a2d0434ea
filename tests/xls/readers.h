#pragma once
// The independent readers that judge the workbooks the tests write: xlrd (Debian's python3-xlrd,
// through tests/xls/xls_dump.py) and LibreOffice headless converting each sheet to CSV.
#include <map>
#include <string>

namespace xls::testing {

// The dump of xls_dump.py; `rows` ("1,65536") limits the cells printed to those rows.
std::string xlrdDump(const std::string& file, const std::string& rows = "");

// Each sheet as LibreOffice saves it to CSV (UTF-8, cells as shown), by sheet name.
std::map<std::string, std::string> libreOfficeCsv(const std::string& file, const std::string& workDir);

// The workbook's first sheet as LibreOffice prints it, saved as a PNG picture at `png` (needs
// poppler-utils' pdftoppm).
void libreOfficePicture(const std::string& file, const std::string& png, const std::string& workDir);

// The lines of `text` that start with `prefix`, joined with "\n".
std::string linesStartingWith(const std::string& text, const std::string& prefix);

}  // namespace xls::testing
