/*
 * Builds the globals bytes in memory in a fixed order: fixed workbook-level records from
 * appendBookSettings, then the style table's records, then one BOUNDSHEET per sheet, then COUNTRY.
 * Each BOUNDSHEET is written with a zero position, and the byte offset of that field is remembered
 * in sheetPositionFields. The caller must call setSheetPosition for each sheet, using the same
 * index as in sheetNames, once the sheets' stream positions are known; until then every BOUNDSHEET
 * points at offset 0.
 */
#include "xls/globals_stream.h"

#include "xls/biff_record.h"
#include "xls/style_table.h"
#include "xls/xl_string.h"

namespace xls {

namespace {
constexpr uint16_t kUtf16CodePage = 1200;
constexpr uint16_t kJapan = 81;
constexpr std::size_t kWriteAccessSize = 112;
constexpr char16_t kAuthor[] = u"Quarnel for Access";

void appendBookSettings(std::string& out, std::size_t sheetCount) {
    appendBof(out, Substream::Globals);
    Record(rec::InterfaceHdr).u16(kUtf16CodePage).appendTo(out);
    Record(rec::Mms).u8(0).u8(0).appendTo(out);
    Record(rec::InterfaceEnd).appendTo(out);
    std::string author;
    appendString(author, kAuthor);
    // WRITEACCESS has a fixed size, so the encoded author name is padded with spaces to 112 bytes;
    // an encoding longer than that would be cut to 112 bytes.
    author.resize(kWriteAccessSize, ' ');
    Record(rec::WriteAccess).bytes(author).appendTo(out);
    Record(rec::CodePage).u16(kUtf16CodePage).appendTo(out);
    Record(rec::Dsf).u16(0).appendTo(out);
    Record tabIds(rec::TabId);
    // TABID lists one identifier per sheet, numbered from 1 in sheet order, so three sheets give
    // 1, 2, 3.
    for (std::size_t i = 0; i < sheetCount; ++i) tabIds.u16(static_cast<uint16_t>(i + 1));
    tabIds.appendTo(out);
    Record(rec::FnGroupCount).u16(14).appendTo(out);
    Record(rec::WinProtect).u16(0).appendTo(out);
    Record(rec::Protect).u16(0).appendTo(out);
    Record(rec::Password).u16(0).appendTo(out);
    Record(rec::Prot4Rev).u16(0).appendTo(out);
    Record(rec::Prot4RevPass).u16(0).appendTo(out);
    // Window position and size in twips; scroll bars and sheet tabs shown; the first sheet active.
    Record(rec::Window1)
        .u16(360)
        .u16(270)
        .u16(18000)
        .u16(10800)
        .u16(0x0038)
        .u16(0)
        .u16(0)
        .u16(1)
        .u16(600)
        .appendTo(out);
    Record(rec::Backup).u16(0).appendTo(out);
    Record(rec::HideObj).u16(0).appendTo(out);
    Record(rec::Date1904).u16(0).appendTo(out);  // dates count from 1899-12-30, as Jet's do
    Record(rec::CalcPrecision).u16(1).appendTo(out);
    Record(rec::RefreshAll).u16(0).appendTo(out);
    Record(rec::BookBool).u16(0).appendTo(out);
}
}  // namespace

void GlobalsHead::setSheetPosition(std::size_t sheet, uint32_t position) {
    le::patchU32(bytes, sheetPositionFields[sheet], position);
}

GlobalsHead globalsHead(const StyleTable& styles, const std::vector<std::u16string>& sheetNames) {
    GlobalsHead head;
    appendBookSettings(head.bytes, sheetNames.size());
    styles.appendRecords(head.bytes);
    Record(rec::UsesElfs).u16(0).appendTo(head.bytes);
    for (const std::u16string& name : sheetNames) {
        // The position is the first field of the record's data, so it sits 4 bytes past the
        // record's start, after the 2-byte id and the 2-byte length.
        head.sheetPositionFields.push_back(head.bytes.size() + 4);
        std::string nameBytes;
        appendShortString(nameBytes, name);
        // Position (patched later), visible, worksheet, name.
        Record(rec::BoundSheet8).u32(0).u8(0).u8(0).bytes(nameBytes).appendTo(head.bytes);
    }
    Record(rec::Country).u16(kJapan).u16(kJapan).appendTo(head.bytes);
    return head;
}

}  // namespace xls
