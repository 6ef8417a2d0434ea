#pragma once
// An Excel 97-2003 workbook (.xls, BIFF8) written without Excel: sheets are added, named, ordered
// and removed, filled row by row, and the whole is written to a file by `save`. Cells go to
// temporary files as they come, so a full sheet does not sit in memory. A workbook that is
// destroyed without `save` is abandoned: nothing of it stays on disk.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell_style.h"
#include "xls/result.h"
#include "xls/worksheet.h"

namespace xls {

struct WorkbookStorage;

struct WorkbookOptions {
    // The Normal style's font: that of every cell without a style of its own, and the unit of
    // column widths.
    Font standardFont = {};
    // Where the cells wait until the save. Empty means the system's temporary folder, which may
    // be held in memory (tmpfs); an export that knows its target passes the target's folder.
    std::string spoolDirectory;
};

class Workbook {
public:
    static Result<Workbook> create(WorkbookOptions options = {});
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    Result<StyleId> addStyle(const CellStyle& style);

    // A new empty sheet, last in the order. The pointer stays valid until the sheet is removed.
    Result<Worksheet*> addSheet(std::string_view name);
    Status renameSheet(Worksheet& sheet, std::string_view name);
    // Puts the sheet right after `after`, or first when `after` is null.
    Status moveSheetAfter(Worksheet& sheet, const Worksheet* after);
    Status removeSheet(Worksheet& sheet);
    Worksheet* findSheet(std::string_view name) const;
    std::vector<Worksheet*> sheets() const;

    // Writes the workbook under `path`, replacing a file there only once the new one is complete.
    // The first sheet is the active one. After a save the workbook takes no more cells.
    Status save(const std::string& path);

private:
    explicit Workbook(std::unique_ptr<WorkbookStorage> storage);
    std::size_t positionOf(const Worksheet& sheet) const;
    Status checkNewName(std::string_view name, const Worksheet* renamed) const;

    std::unique_ptr<WorkbookStorage> storage_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;  // in sheet order
};

}  // namespace xls
