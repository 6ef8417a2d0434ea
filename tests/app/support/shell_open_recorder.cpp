#include "app/support/shell_open_recorder.h"

namespace quarnel {

ScopedShellOpenRecorder::ScopedShellOpenRecorder(bool succeed) {
    previous_ = InstallShellOpenHook([this, succeed](const QUrl& url) {
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return succeed;
    });
}

ScopedShellOpenRecorder::~ScopedShellOpenRecorder() { InstallShellOpenHook(std::move(previous_)); }

}  // namespace quarnel
