/*
 * Binds the blob parser and encoder to a file's TextCodec. Reading decodes an entry's LvProp bytes
 * with codec.decode, and writing stores names and texts with codec.encode.
 */
#include "jet/catalog/lvprop_source.h"

namespace jet {

Result<PropertyMap> readObjectProperties(const CatalogEntry& entry, const TextCodec& codec) {
    return parseLvProp(entry.lvProp, [&codec](const uint8_t* bytes, size_t length) { return codec.decode(bytes, length); });
}

Result<Bytes> encodeObjectProperties(const PropertyMap& map, JetVersion version, const TextCodec& codec) {
    return encodeProperties(map, version, [&codec](std::string_view utf8) { return codec.encode(utf8); });
}

}  // namespace jet
