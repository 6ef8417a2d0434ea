// Whole-file replacement through a temporary file: what it refuses, what it keeps, what it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.h"
#include "util/replace_file.h"

using qrnl::replaceFile;
using qrnl::testing::readBytes;
using qrnl::testing::TempDir;
using qrnl::testing::writeBytes;

namespace fs = std::filesystem;

TEST(ReplaceFile, NewFilesGetTheModeAndOldOnesKeepTheirs) {
    TempDir dir;
    const std::string path = dir.file("a.txt");
    ASSERT_EQ(replaceFile(path, "one\r\n", 0640), 0);
    EXPECT_EQ(readBytes(path), "one\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ::chmod(path.c_str(), 0604);
    ASSERT_EQ(replaceFile(path, "two", 0600), 0);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(readBytes(path), "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReplaceFile, RefusalsLeaveEverythingAsItWas) {
    TempDir dir;
    const std::string readOnly = dir.file("ro.txt");
    writeBytes(readOnly, "keep");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(replaceFile(readOnly, "new", 0644), EACCES);
    EXPECT_EQ(readBytes(readOnly), "keep");
    fs::create_directory(dir.file("folder"));
    EXPECT_EQ(replaceFile(dir.file("folder"), "new", 0644), EISDIR);
    EXPECT_EQ(replaceFile(dir.file("missing/a.txt"), "new", 0644), ENOENT);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ReplaceFile, ThroughASymbolicLinkTheFileItNamesIsReplaced) {
    TempDir dir;
    const std::string target = dir.file("target.txt");
    const std::string link = dir.file("link.txt");
    writeBytes(target, "old");
    fs::create_symlink(target, link);
    ASSERT_EQ(replaceFile(link, "new", 0644), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), "new");
}
