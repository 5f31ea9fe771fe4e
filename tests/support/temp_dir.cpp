/*
 * Makes a uniquely named directory under the system temp dir, builds and writes paths inside it,
 * and deletes the whole tree on destruction; readFile returns any file's raw bytes.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kxtest {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kx-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the string's own buffer is passed; on failure no
    // object is built.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    fs::path p = fs::path(path_) / name;
    // Lets name hold subfolders, such as "a/b.plist".
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file and an empty one both give "".
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kxtest
