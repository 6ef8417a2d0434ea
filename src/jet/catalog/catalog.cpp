#include "jet/catalog/catalog.h"

#include "jet/common/name_compare.h"

namespace jet {

const CatalogEntry* Catalog::find(std::string_view name, std::optional<int16_t> type) const {
    for (const auto& e : entries_)
        if ((!type || e.type == *type) && sameName(e.name, name)) return &e;
    return nullptr;
}

const CatalogEntry* Catalog::findById(int32_t id) const {
    for (const auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<const CatalogEntry*> Catalog::tables(bool includeSystem) const {
    std::vector<const CatalogEntry*> out;
    for (const auto& e : entries_)
        if (e.isTable() && (includeSystem || !e.isSystem())) out.push_back(&e);
    return out;
}

}  // namespace jet
