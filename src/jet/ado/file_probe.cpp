#include "jet/ado/file_probe.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace jet::ado {

FileKind probeFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return FileKind::Missing;
    std::ifstream in(path, std::ios::binary);
    unsigned char head[0x15] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return FileKind::NotJet;
    // Page 0 starts with 00 01 00 00 and the engine name; byte 0x14 holds the format version.
    static const char kMagic[] = "Standard Jet DB";
    if (head[0] != 0 || head[1] != 1 || std::memcmp(head + 4, kMagic, sizeof kMagic - 1) != 0) return FileKind::NotJet;
    switch (head[0x14]) {
        case 0: return FileKind::Jet3;
        case 1: return FileKind::Jet4;
        default: return FileKind::Newer;
    }
}

}  // namespace jet::ado
