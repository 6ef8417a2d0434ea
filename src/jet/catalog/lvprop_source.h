#pragma once
// Property blobs of catalog objects, decoded with the text encoding of their file.
#include "jet/catalog/catalog.h"
#include "jet/catalog/lvprop.h"
#include "jet/storage/text_codec.h"

namespace jet {

Result<PropertyMap> readObjectProperties(const CatalogEntry& entry, const TextCodec& codec);

// The blob to store in an object's LvProp, in its file's version and text encoding.
Result<Bytes> encodeObjectProperties(const PropertyMap& map, JetVersion version, const TextCodec& codec);

}  // namespace jet
