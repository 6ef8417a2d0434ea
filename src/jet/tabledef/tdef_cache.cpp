#include "jet/tabledef/tdef_cache.h"

#include <algorithm>

#include "jet/storage/byte_view.h"
#include "jet/tabledef/tdef_reader.h"

namespace jet {

namespace {

uint32_t counterAt(const std::vector<uint8_t>& bytes, size_t offset) {
    const ByteView v(bytes);
    return v.contains(offset, 4) ? v.u32(offset) : 0;
}

void zeroCounters(std::vector<uint8_t>& bytes, const FormatDescriptor& f) {
    for (size_t offset : {size_t(f.tdefRowCountOffset), size_t(f.tdefAutoNumberOffset)})
        if (offset + 4 <= bytes.size()) std::fill_n(bytes.begin() + long(offset), 4, uint8_t(0));
}

}  // namespace

TableDef TableDefCache::get(Pager& pager, const DatabaseFormat& format, const TextCodec& codec, uint32_t tdefPage,
                            const std::string& name) {
    const FormatDescriptor& f = *format.descriptor;
    std::vector<uint32_t> pages;
    std::vector<uint8_t> bytes = readTableDefChain(pager, tdefPage, name, pages);
    const uint32_t rowCount = counterAt(bytes, f.tdefRowCountOffset);
    const uint32_t nextAutoNumber = counterAt(bytes, f.tdefAutoNumberOffset);
    zeroCounters(bytes, f);
    auto found = known_.find(tdefPage);
    if (found != known_.end() && found->second.def.name == name && found->second.bytes == bytes &&
        found->second.def.tdefPages == pages) {
        TableDef def = found->second.def;
        def.rowCount = rowCount;
        def.nextAutoNumber = nextAutoNumber;
        return def;
    }
    TableDef def = readTableDef(pager, format, codec, tdefPage, name);
    if (known_.size() >= kMaxTables) known_.clear();
    known_[tdefPage] = Known{std::move(bytes), def};
    return def;
}

}  // namespace jet
