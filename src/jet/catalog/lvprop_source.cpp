#include "jet/catalog/lvprop_source.h"

namespace jet {

Result<PropertyMap> readObjectProperties(const CatalogEntry& entry, const TextCodec& codec) {
    return parseLvProp(entry.lvProp, [&codec](const uint8_t* bytes, size_t length) { return codec.decode(bytes, length); });
}

}  // namespace jet
