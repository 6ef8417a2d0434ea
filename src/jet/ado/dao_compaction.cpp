#include "jet/ado/dao_compaction.h"

#include <optional>

#include "jet/compact/compaction_in_place.h"

namespace jet::ado {

Result<CompactionFigures> CompactDatabase(const CompactRequest& request) {
    if (request.format != kDbVersion30 && request.format != kDbVersion40)
        return Error(err::NotSupported, "データベースの形式 " + std::to_string(request.format) + " には対応していません。");
    CompactionOptions options;
    options.format = request.format == kDbVersion30 ? JetVersion::Jet3 : JetVersion::Jet4;
    options.password = request.password;
    options.progress = request.progress;
    std::optional<CancelScope> scope;
    if (request.cancel) scope.emplace(*request.cancel);
    return compactInPlace(request.path, options);
}

}  // namespace jet::ado
