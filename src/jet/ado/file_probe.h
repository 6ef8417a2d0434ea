#pragma once
// A look at the first bytes of a file, to tell a Jet 3 file from a Jet 4 file (and from anything
// else) before the engine opens it: the provider decides on that alone which files it accepts.
#include <string>

namespace jet::ado {

enum class FileKind { Missing, NotJet, Jet3, Jet4, Newer };

FileKind probeFile(const std::string& path);

}  // namespace jet::ado
