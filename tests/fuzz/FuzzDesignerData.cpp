// Fuzz target: one designer-data file (a scene, an object template or an asset of any registered
// type) read and built as the game does, in a copy of the shipped assets folder so that references
// to templates and resources resolve. Bad data must end in a DataException; anything else (a crash,
// a sanitizer report, another exception type) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/core/Exceptions.hpp"

namespace fs = std::filesystem;
using namespace Vorland::Engine;

namespace {
const fs::path& Folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vorland-fuzz-data-" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::copy(VORLAND_ASSETS_DIR, d, fs::copy_options::recursive);
        std::atexit([] { std::error_code ec; fs::remove_all(Folder(), ec); });
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(Folder() / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        AssetDatabase db;
        db.SetRoot(Folder());
        CheckDesignerFile(db, "Fuzz");
    } catch (const DataException&) {
        // the expected outcome for bad data
    } catch (const std::exception& e) {
        std::fprintf(stderr, "not a DataException: %s\n", e.what());
        std::abort();
    }
    return 0;
}
