#pragma once
// Existence tests and the user's special folders. The file and folder dialogs belong to the
// screens; these are the parts without a window. Every error counts as "does not exist".
#include <string>
#include <string_view>

namespace qrnl {

class clsFile {
public:
    // True when the path exists and is not a folder.
    bool F_ExistFile(std::string_view strFilePath) const;
};

enum class SpecialFolder { Desktop = 0, Documents = 1 };

class clsFolder {
public:
    // True when the path exists and is a folder.
    bool F_ExistFolder(std::string_view strFolderPath) const;

    // The user's desktop (0) or documents folder (1) as the XDG user directories name them;
    // an empty text for any other kind or when no home folder is known.
    std::string F_GetSPFolder(int intKind) const;
};

}  // namespace qrnl
