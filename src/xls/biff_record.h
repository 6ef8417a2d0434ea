#pragma once
// One BIFF8 record: a 2-byte identifier, a 2-byte data length, then the data. Records are built
// field by field and appended to the stream they belong to.
#include <cstdint>
#include <string>
#include <string_view>

#include "xls/le_bytes.h"

namespace xls {

// Record identifiers, named as [MS-XLS] names the records.
namespace rec {
constexpr uint16_t Bof = 0x0809, Eof = 0x000A, InterfaceHdr = 0x00E1, Mms = 0x00C1, InterfaceEnd = 0x00E2,
                   WriteAccess = 0x005C, CodePage = 0x0042, Dsf = 0x0161, TabId = 0x013D, FnGroupCount = 0x009C,
                   WinProtect = 0x0019, Protect = 0x0012, Password = 0x0013, Prot4Rev = 0x01AF, Prot4RevPass = 0x01BC,
                   Window1 = 0x003D, Backup = 0x0040, HideObj = 0x008D, Date1904 = 0x0022, CalcPrecision = 0x000E,
                   RefreshAll = 0x01B7, BookBool = 0x00DA, Font = 0x0031, Format = 0x041E, Xf = 0x00E0, Style = 0x0293,
                   UsesElfs = 0x0160, BoundSheet8 = 0x0085, Country = 0x008C, Sst = 0x00FC, Continue = 0x003C,
                   ExtSst = 0x00FF, Index = 0x020B, CalcMode = 0x000D, CalcCount = 0x000C, CalcRefMode = 0x000F,
                   CalcIter = 0x0011, CalcDelta = 0x0010, CalcSaveRecalc = 0x005F, PrintRowCol = 0x002A,
                   PrintGrid = 0x002B, GridSet = 0x0082, Guts = 0x0080, DefaultRowHeight = 0x0225, WsBool = 0x0081,
                   DefColWidth = 0x0055, ColInfo = 0x007D, Dimensions = 0x0200, Row = 0x0208, DbCell = 0x00D7,
                   LabelSst = 0x00FD, Number = 0x0203, Rk = 0x027E, Blank = 0x0201, BoolErr = 0x0205, Window2 = 0x023E;
}  // namespace rec

class Record {
public:
    explicit Record(uint16_t id) : id_(id) {}

    Record& u8(uint8_t v) {
        le::putU8(data_, v);
        return *this;
    }
    Record& u16(uint16_t v) {
        le::putU16(data_, v);
        return *this;
    }
    Record& u32(uint32_t v) {
        le::putU32(data_, v);
        return *this;
    }
    Record& f64(double v) {
        le::putF64(data_, v);
        return *this;
    }
    Record& bytes(std::string_view b) {
        data_.append(b);
        return *this;
    }

    // Header plus data.
    std::size_t size() const { return 4 + data_.size(); }

    void appendTo(std::string& out) const {
        le::putU16(out, id_);
        le::putU16(out, static_cast<uint16_t>(data_.size()));
        out.append(data_);
    }

private:
    uint16_t id_;
    std::string data_;
};

}  // namespace xls

namespace xls {

// The substreams a BOF record opens.
enum class Substream : uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

// BOF as Excel 97 writes it: BIFF8, its build and year, and the file history flags it sets.
inline void appendBof(std::string& out, Substream type) {
    Record(rec::Bof)
        .u16(0x0600)
        .u16(static_cast<uint16_t>(type))
        .u16(0x0DBB)
        .u16(0x07CC)
        .u32(0x00000041)
        .u32(0x00000006)
        .appendTo(out);
}

inline void appendEof(std::string& out) { Record(rec::Eof).appendTo(out); }

}  // namespace xls
