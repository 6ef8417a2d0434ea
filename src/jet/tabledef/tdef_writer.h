#pragma once
// Writes a table definition into its TDEF page chain: the inverse of readTableDef. The bytes
// Access leaves unexplained get the values Access writes for a table it creates, so a
// definition we wrote reads the same in Access, Jackcess and mdbtools.
#include <cstdint>
#include <functional>
#include <vector>

#include "jet/tabledef/table_def.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"

namespace jet {

// The definition as one block, as readTableDefChain returns it (first page header included,
// continuation headers left out). Columns are written in `t.columns` order.
std::vector<uint8_t> encodeTableDef(const TableDef& t, const DatabaseFormat& format, const TextCodec& codec);

// Writes `t` over its chain `t.tdefPages` (the first one is `t.tdefPage`), inside a write
// transaction. A longer definition takes further pages from `newPage`; pages it no longer needs
// go to `freePage`. `t.tdefPages` is updated. Raises a jet::Error.
void writeTableDef(TableDef& t, Pager& pager, const DatabaseFormat& format, const TextCodec& codec,
                   const std::function<uint32_t()>& newPage, const std::function<void(uint32_t)>& freePage);

}  // namespace jet
