#pragma once
// Reads a table definition from its TDEF page chain.
#include <cstdint>
#include <string>

#include "jet/common/error.h"
#include "jet/schema/table_def.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"

namespace jet {

// Raises a jet::Error (through jet::raise) when the chain is damaged.
TableDef readTableDef(Pager& pager, const DatabaseFormat& format, const TextCodec& codec, uint32_t tdefPage,
                      const std::string& name);

}  // namespace jet
