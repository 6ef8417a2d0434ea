/*
 * Owns the ordered list of sheets around a single WorkbookStorage that they share. Sheet
 * operations find a sheet by pointer identity and compare names through case-folded keys. save
 * flushes each sheet's pending cells and computes every stream position from sizes alone. It then
 * writes the header, globals, shared strings, EXTSST, EOF, each sheet's head, blocks and tail, and
 * the trailer. saved is set only after commit, and once set, addSheet and save refuse.
 */
#include "xls/workbook.h"

#include <algorithm>

#include "xls/biff_record.h"
#include "xls/compound_file.h"
#include "xls/errors.h"
#include "xls/globals_stream.h"
#include "xls/limits.h"
#include "xls/output_file.h"
#include "xls/sheet_name.h"
#include "xls/sheet_stream.h"
#include "xls/workbook_storage.h"
#include "xls/xl_string.h"

namespace xls {

Result<Workbook> Workbook::create(WorkbookOptions options) {
    // Both spools use the same directory; if either fails, creation stops and no workbook is
    // built.
    auto cellBlocks = SpoolFile::create(options.spoolDirectory);
    if (!cellBlocks.isOk()) return cellBlocks.error();
    auto strings = SharedStringTable::create(options.spoolDirectory);
    if (!strings.isOk()) return strings.error();
    return Workbook(std::make_unique<WorkbookStorage>(
        WorkbookStorage{std::move(*cellBlocks), std::move(*strings), StyleTable(std::move(options.standardFont))}));
}

Workbook::Workbook(std::unique_ptr<WorkbookStorage> storage) : storage_(std::move(storage)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Result<StyleId> Workbook::addStyle(const CellStyle& style) { return storage_->styles.add(style); }

std::size_t Workbook::positionOf(const Worksheet& sheet) const {
    const auto it = std::find_if(sheets_.begin(), sheets_.end(), [&](const auto& s) { return s.get() == &sheet; });
    // A sheet this workbook does not own yields sheets_.size(), which the callers treat as not
    // found.
    return static_cast<std::size_t>(it - sheets_.begin());
}

Status Workbook::checkNewName(std::string_view name, const Worksheet* renamed) const {
    if (Status s = checkSheetName(name); !s) return s;
    const std::u16string key = sheetNameKey(name);
    for (const auto& sheet : sheets_)
        if (sheet.get() != renamed && sheetNameKey(sheet->name()) == key) return errors::sheetNameDuplicate(name);
    return Status::ok();
}

Result<Worksheet*> Workbook::addSheet(std::string_view name) {
    if (storage_->saved) return errors::alreadySaved();
    if (sheets_.size() >= limits::kSheets) return errors::tooManySheets();
    if (Status s = checkNewName(name, nullptr); !s) return s.error();
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::string(name), *storage_)));
    return sheets_.back().get();
}

Status Workbook::renameSheet(Worksheet& sheet, std::string_view name) {
    if (positionOf(sheet) == sheets_.size()) return errors::sheetNotInWorkbook();
    if (Status s = checkNewName(name, &sheet); !s) return s;
    sheet.name_ = std::string(name);
    return Status::ok();
}

Status Workbook::moveSheetAfter(Worksheet& sheet, const Worksheet* after) {
    const std::size_t from = positionOf(sheet);
    if (from == sheets_.size()) return errors::sheetNotInWorkbook();
    if (after && positionOf(*after) == sheets_.size()) return errors::sheetNotInWorkbook();
    // Handled before the erase, since after it the moving sheet's position could no longer be
    // found.
    if (after == &sheet) return Status::ok();
    std::unique_ptr<Worksheet> moving = std::move(sheets_[from]);
    sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(from));
    // The target is looked up after the erase. For [A, B, C], moving A after C removes A, finds C
    // at 1 and inserts at 2, giving [B, C, A].
    const std::size_t to = after ? positionOf(*after) + 1 : 0;
    sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    return Status::ok();
}

Status Workbook::removeSheet(Worksheet& sheet) {
    const std::size_t at = positionOf(sheet);
    if (at == sheets_.size()) return errors::sheetNotInWorkbook();
    // Erasing destroys the Worksheet, so any pointer to it held by a caller no longer refers to a
    // sheet.
    sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(at));
    return Status::ok();
}

Worksheet* Workbook::findSheet(std::string_view name) const {
    const std::u16string key = sheetNameKey(name);
    for (const auto& sheet : sheets_)
        if (sheetNameKey(sheet->name()) == key) return sheet.get();
    return nullptr;
}

std::vector<Worksheet*> Workbook::sheets() const {
    std::vector<Worksheet*> out;
    for (const auto& sheet : sheets_) out.push_back(sheet.get());
    return out;
}

// The workbook stream is the globals substream (with the shared strings) followed by one
// substream per sheet. Every size is known before the first byte is written, so the stream goes
// to the file in one pass, its sheets' cell blocks copied from the spool.
Status Workbook::save(const std::string& path) {
    if (storage_->saved) return errors::alreadySaved();
    if (sheets_.empty()) return errors::noSheets();
    for (const auto& sheet : sheets_)
        if (Status s = sheet->cells_.flush(storage_->cellBlocks); !s) return s;

    std::vector<std::u16string> names;
    std::vector<SheetFrame> frames;
    uint32_t textCells = 0;
    for (const auto& sheet : sheets_) {
        names.push_back(toUtf16(sheet->name()));
        // frames.empty() is true only in the first pass, so the first sheet becomes the active
        // one.
        frames.push_back(SheetFrame{sheet->cells_, sheet->columnWidths_, frames.empty()});
        textCells += sheet->cells_.textCells();
    }
    SharedStringTable& strings = storage_->strings;
    GlobalsHead globals = globalsHead(storage_->styles, names);
    const uint64_t sstPosition = globals.bytes.size();
    // The first sheet follows the globals, the SST with its CONTINUE records, EXTSST and a 4-byte
    // EOF. For example, 2,000 + 10,000 + 100 + 4 puts it at 12,104.
    uint64_t position = sstPosition + strings.recordsSize() + strings.extSstSize() + 4;
    std::vector<std::string> heads, tails;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Sheet positions are stored as 32 bits, so a stream that would pass that limit is refused
        // before any byte is written.
        if (position > UINT32_MAX) return errors::workbookTooLarge();
        globals.setSheetPosition(i, static_cast<uint32_t>(position));
        heads.push_back(sheetHead(frames[i], position));
        tails.push_back(sheetTail(frames[i]));
        position += heads[i].size() + frames[i].cells.size() + tails[i].size();
    }
    if (position > UINT32_MAX) return errors::workbookTooLarge();
    const CompoundFileLayout layout(position);

    auto out = OutputFile::begin(path);
    if (!out.isOk()) return out.error();
    const auto write = [&](std::string_view bytes) { return out->write(bytes); };
    // Each step runs only while s is a success, so the first failure skips the rest, commit is
    // never reached, and that failure is returned.
    Status s = write(layout.header());
    if (s) s = write(globals.bytes);
    if (s) s = strings.writeRecords(*out, textCells);
    if (s) s = strings.writeExtSst(*out, sstPosition);
    if (s) {
        std::string eof;
        appendEof(eof);
        s = write(eof);
    }
    for (std::size_t i = 0; s && i < frames.size(); ++i) {
        s = write(heads[i]);
        for (const RowBlocks::Block& block : frames[i].cells.blocks())
            if (s) s = out->copyFrom(storage_->cellBlocks, block.spoolOffset, block.size);
        if (s) s = write(tails[i]);
    }
    if (s) s = write(layout.trailer());
    if (s) s = out->commit();
    if (s) storage_->saved = true;
    return s;
}

}  // namespace xls
