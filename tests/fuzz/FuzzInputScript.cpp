// Fuzz target: the parser of timed input scripts (--input-script). Bad scripts must end in a
// DataException naming the file and the step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "engine/core/Exceptions.hpp"
#include "game/app/GameSession.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto steps = Vorland::Game::ParseInputScript(text, "fuzz.json");
        for (const auto& s : steps)
            if (!(s.at >= 0)) std::abort();  // a step time the player would wait on forever
    } catch (const Vorland::Engine::DataException&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "not a DataException: %s\n", e.what());
        std::abort();
    }
    return 0;
}
