#pragma once
// Table definitions read before, kept with the bytes of their TDEF chain. Every statement asks
// for its tables' definitions, and decoding one (column and index names, their properties) costs
// far more than reading its page or two; a definition is decoded again only when those bytes
// changed. The row count and the autonumber counter, which every insert changes, are left out of
// the comparison and read afresh.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "jet/tabledef/table_def.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"

namespace jet {

class TableDefCache {
public:
    static constexpr size_t kMaxTables = 512;

    // As readTableDef: raises a jet::Error when the chain is damaged.
    TableDef get(Pager& pager, const DatabaseFormat& format, const TextCodec& codec, uint32_t tdefPage,
                 const std::string& name);

private:
    struct Known {
        std::vector<uint8_t> bytes;  // the chain's bytes, counters zeroed
        TableDef def;
    };
    std::unordered_map<uint32_t, Known> known_;
};

}  // namespace jet
