#include "jet/pages/data_page.h"

#include <string>

namespace jet {

RowSlot DataPage::slot(uint16_t row) const {
    if (row >= rowCount()) raise(err::Corrupt, "データベースが壊れています (行 " + std::to_string(row) + " がありません)");
    uint16_t raw = rawOffset(row);
    RowSlot s;
    s.deleted = raw & kDeletedFlag;
    s.overflow = raw & kOverflowFlag;
    s.start = raw & f_.rowOffsetMask;
    // Rows are stored from the end of the page downwards: a row ends where the previous one starts.
    s.end = row == 0 ? static_cast<uint16_t>(page_.size()) : static_cast<uint16_t>(rawOffset(row - 1) & f_.rowOffsetMask);
    size_t tableEnd = rowTableEnd(f_, rowCount());
    if (s.start < tableEnd || s.start > s.end || s.end > page_.size()) {
        if (s.deleted) {
            s.start = s.end = 0;
            return s;
        }
        raise(err::Corrupt, "データベースが壊れています (行 " + std::to_string(row) + " の位置)");
    }
    return s;
}

}  // namespace jet
