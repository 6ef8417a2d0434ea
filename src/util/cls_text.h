#pragma once
// Reads a whole text file into one text and writes one text to a file, in code page 932 with no
// byte-order mark. Line ends pass through unchanged. Texts are UTF-8 in memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace qrnl {

class clsText {
public:
    // Files up to this many bytes are always read; larger ones only when allowed.
    static constexpr std::uintmax_t kSizeLimit = 65536;

    // The whole content of the file. `strErr` is empty after a read, else the reason; the result is
    // then empty: path & "が見つかりません", "ファイルサイズが大きすぎます" & CRLF, or an I/O error.
    std::string F_GetTextB(std::string_view strTxtPath, bool blnOverOK, std::string& strErr) const;
    // The same for a file that may have been saved as UTF-8 elsewhere (SQL files): a UTF-8
    // byte-order mark, or bytes that are all valid UTF-8, read as UTF-8; code page 932 otherwise.
    std::string F_GetTextAnyEncoding(std::string_view strTxtPath, bool blnOverOK, std::string& strErr) const;

    // intMode 0 replaces or creates the file, any other value appends (creating when missing).
    // bCrLf -1 writes a CRLF after the text. Returns an empty text on success, else the reason;
    // a read-only file is left untouched with "読取専用ファイルです。".
    std::string F_WriteText(std::string_view strTxtPath, std::string_view strText, int16_t intMode,
                            int16_t bCrLf) const;

private:
    static std::string readBytes(std::string_view strTxtPath, bool blnOverOK, std::string& strErr);
};

}  // namespace qrnl
