#include "designers/main_list_refresh.h"

#include <utility>

namespace quarnel {

namespace {
MainListRefresher& refresher() {
    static MainListRefresher instance;
    return instance;
}
}  // namespace

void S_SetMainListRefresher(MainListRefresher value) { refresher() = std::move(value); }

void S_RefreshMainList(int kind) {
    if (refresher()) refresher()(kind);
}

}  // namespace quarnel
