#pragma once
// What every reader of an open database needs: its pages, its format and its text encoding.
#include "jet/storage/header.h"
#include "jet/storage/pager.h"
#include "jet/storage/text_codec.h"

namespace jet {

struct FileContext {
    Pager& pager;
    const DatabaseFormat& format;
    const TextCodec& codec;
    const FormatDescriptor& layout() const { return *format.descriptor; }
};

}  // namespace jet
