#pragma once
// Everything that differs between Jet 3 (Access 97) and Jet 4 (Access 2000-2003) files lives in one
// descriptor per version: page size, field offsets and widths, text encoding. Code reads the
// descriptor instead of asking which version it is looking at.
#include <cstdint>

namespace jet {

enum class JetVersion : uint8_t { Jet3, Jet4 };

struct FormatDescriptor {
    JetVersion version;
    uint32_t pageSize;
    bool unicodeText;  // UCS-2 (optionally compressed) text; otherwise the file's code page

    // Page 0 (the database definition page). Bytes from headerMaskStart are RC4-masked.
    uint32_t headerMaskStart;
    uint32_t headerMaskLength;
    uint32_t headerSortOrderOffset;
    uint32_t headerSortOrderSize;
    uint32_t headerCodePageOffset;
    uint32_t headerDatabaseKeyOffset;
    uint32_t headerPasswordOffset;
    uint32_t headerPasswordLength;
    int32_t headerCreationDateOffset;  // -1: not kept by this version

    // Data pages: row count and the row offset table that follows it.
    uint32_t dataPageOwnerOffset;
    uint32_t dataPageRowCountOffset;
    uint16_t rowOffsetMask;

    // Table definition block (offsets from the start of the first TDEF page).
    uint32_t tdefRowCountOffset;
    uint32_t tdefAutoNumberOffset;
    uint32_t tdefTableTypeOffset;
    uint32_t tdefMaxColumnsOffset;
    uint32_t tdefVarColumnCountOffset;
    uint32_t tdefColumnCountOffset;
    uint32_t tdefLogicalIndexCountOffset;
    uint32_t tdefRealIndexCountOffset;
    uint32_t tdefUsedPagesOffset;
    uint32_t tdefFreePagesOffset;
    uint32_t tdefBlockEnd;
    uint32_t tdefRealIndexCountEntrySize;  // per real index: row count block

    // One column entry of the TDEF.
    uint32_t columnEntrySize;
    uint32_t columnNumberOffset;
    uint32_t columnVarIndexOffset;
    uint32_t columnSortOrderOffset;
    uint32_t columnCodePageOffset;  // 0: the column does not record one
    uint32_t columnPrecisionOffset;
    uint32_t columnScaleOffset;
    uint32_t columnFlagsOffset;
    uint32_t columnExtraFlagsOffset;  // 0: none
    uint32_t columnFixedOffsetOffset;
    uint32_t columnLengthOffset;
    uint32_t nameLengthSize;  // width of the length prefix of column and index names

    // Real (physical) index entries.
    uint32_t realIndexEntrySize;
    uint32_t realIndexColumnsOffset;
    uint32_t realIndexUsedPagesOffset;
    uint32_t realIndexFirstPageOffset;
    uint32_t realIndexFlagsOffset;

    // Logical index entries.
    uint32_t logicalIndexEntrySize;
    uint32_t logicalIndexFieldsOffset;

    // Rows.
    uint32_t rowColumnCountSize;  // also the width of each variable-column offset
};

const FormatDescriptor& formatFor(JetVersion version);

}  // namespace jet
