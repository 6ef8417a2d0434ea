#pragma once
// The workbook globals substream up to the shared string table: book settings, fonts, number and
// cell formats, and one BOUNDSHEET record per sheet. The sheets' stream positions are known only
// once everything before them is measured, so the caller patches them in afterwards.
#include <cstdint>
#include <string>
#include <vector>

namespace xls {

class StyleTable;

struct GlobalsHead {
    std::string bytes;
    std::vector<std::size_t> sheetPositionFields;  // where each BOUNDSHEET's stream position goes

    void setSheetPosition(std::size_t sheet, uint32_t position);
};

GlobalsHead globalsHead(const StyleTable& styles, const std::vector<std::u16string>& sheetNames);

}  // namespace xls
