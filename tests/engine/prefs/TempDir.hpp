// TempDir: a fresh folder per test under the system's temporary folder, removed afterwards.
#pragma once
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Vorland::Engine::Testing {

// Gives a test a folder of its own on disk and deletes it with the object, while two helpers read
// and write whole files as raw bytes.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The process id keeps parallel test processes apart; the counter does so within one
        // process.
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("vorland-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have left a folder behind.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // This overload reports failure through ec, since a destructor must not throw.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A missing file reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Vorland::Engine::Testing
