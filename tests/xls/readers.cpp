#include "xls/readers.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace xls::testing {

namespace {
std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a command and gives its standard output; a command that fails `attempts` times fails the
// test.
std::string run(const std::string& command, int attempts = 1) {
    std::string out;
    int status = -1;
    for (int attempt = 0; attempt < attempts && status != 0; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
        out.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot run: " << command;
            return out;
        }
        std::array<char, 65536> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        status = ::pclose(pipe);
    }
    EXPECT_EQ(status, 0) << command << "\n(install the readers with ./dev test: python3-xlrd, libreoffice-calc-nogui)";
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

std::string xlrdDump(const std::string& file, const std::string& rows) {
    const std::string script = std::string(QRNL_SOURCE_DIR) + "/tests/xls/xls_dump.py";
    std::string command = "/usr/bin/python3 " + shellQuoted(script) + " " + shellQuoted(file);
    if (!rows.empty()) command += " " + rows;
    return run(command + " 2>&1");
}

namespace {
// A profile of its own, so that the conversion neither meets another running LibreOffice nor
// leaves settings behind.
void libreOfficeConvert(const std::string& file, const std::string& filter, const std::filesystem::path& outDir,
                        const std::string& workDir) {
    const std::string profile = "file://" + (std::filesystem::path(workDir) / "lo-profile").string();
    // A conversion started while the one before it still lets go of the profile fails at once;
    // the next attempt finds it free.
    run("soffice -env:UserInstallation=" + shellQuoted(profile) + " --headless --convert-to " + shellQuoted(filter) +
            " --outdir " + shellQuoted(outDir.string()) + " " + shellQuoted(file) + " >/dev/null 2>&1",
        3);
}
}  // namespace

void libreOfficePicture(const std::string& file, const std::string& png, const std::string& workDir) {
    namespace fs = std::filesystem;
    const fs::path outDir = fs::path(workDir) / "pdf";
    fs::create_directories(outDir);
    // Calc draws pictures only by way of its printed form: the sheet on one page of its own size.
    libreOfficeConvert(file, R"(pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}})", outDir,
                       workDir);
    const fs::path printed = outDir / (fs::path(file).stem().string() + ".pdf");
    const fs::path stem = fs::path(png).replace_extension();
    run("pdftoppm -png -r 200 -singlefile " + shellQuoted(printed.string()) + " " + shellQuoted(stem.string()));
    EXPECT_TRUE(fs::exists(png)) << "LibreOffice drew no picture of " << file;
}

std::map<std::string, std::string> libreOfficeCsv(const std::string& file, const std::string& workDir) {
    namespace fs = std::filesystem;
    const fs::path outDir = fs::path(workDir) / "csv";
    fs::create_directories(outDir);
    // Filter options: comma, double quote, UTF-8, from line 1, cells as shown, every sheet to a
    // file of its own (FILE-SHEET.csv).
    const std::string filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
    libreOfficeConvert(file, filter, outDir, workDir);
    const std::string stem = fs::path(file).stem().string() + "-";
    std::map<std::string, std::string> sheets;
    for (const auto& entry : fs::directory_iterator(outDir)) {
        const std::string name = entry.path().stem().string();
        if (name.rfind(stem, 0) == 0) sheets[name.substr(stem.size())] = readFile(entry.path());
    }
    return sheets;
}

std::string linesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) out += (out.empty() ? "" : "\n") + line;
    return out;
}

}  // namespace xls::testing
