#pragma once
// Property blobs of catalog objects, decoded with the text encoding of their file.
#include "jet/schema/catalog.h"
#include "jet/schema/lvprop.h"
#include "jet/storage/text_codec.h"

namespace jet {

Result<PropertyMap> readObjectProperties(const CatalogEntry& entry, const TextCodec& codec);

}  // namespace jet
