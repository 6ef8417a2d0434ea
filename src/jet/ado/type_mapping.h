#pragma once
// How each Jet column type appears through each provider: the ADO type code, the defined size,
// the field attributes and the precision/scale figures of the COLUMNS rowset.
#include <cstdint>

#include "jet/ado/ado_types.h"
#include "jet/ado/column_shape.h"

namespace jet::ado {

DataType adoTypeOf(const ColumnShape& column, Provider provider);
int32_t definedSizeOf(const ColumnShape& column, Provider provider);
int32_t attributesOf(const ColumnShape& column);
// DATA_TYPE of the COLUMNS rowset: the OLE DB type, where long and short text share one code.
int32_t dbTypeOf(const ColumnShape& column, Provider provider);
// CHARACTER_OCTET_LENGTH: the bytes the longest value takes through the provider.
int32_t octetLengthOf(const ColumnShape& column, Provider provider);
// NUMERIC_PRECISION of the COLUMNS rowset; 0 when the type has none.
int32_t numericPrecisionOf(const ColumnShape& column);
// True for the types whose length the COLUMNS rowset reports as CHARACTER_MAXIMUM_LENGTH.
bool hasCharacterLength(const ColumnShape& column);

}  // namespace jet::ado
