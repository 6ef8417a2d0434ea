#pragma once
// Reads a table definition from its TDEF page chain.
#include <cstdint>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/tabledef/table_def.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"

namespace jet {

// The TDEF bytes of a table's page chain (continuation pages without their page header), and the
// pages it passed. Raises a jet::Error when the chain is damaged.
std::vector<uint8_t> readTableDefChain(Pager& pager, uint32_t firstPage, const std::string& name,
                                       std::vector<uint32_t>& pages);

// Raises a jet::Error (through jet::raise) when the chain is damaged.
TableDef readTableDef(Pager& pager, const DatabaseFormat& format, const TextCodec& codec, uint32_t tdefPage,
                      const std::string& name);

}  // namespace jet
