// A seeded mutation driver for the fuzz targets where libFuzzer is not available (GCC builds): it
// takes the same arguments as a libFuzzer binary uses here (-max_total_time=S, -seed=N, corpus
// folders), then feeds the target the corpus files and mutations of them until the time is up.
// A crash or sanitizer report ends the process as it would under libFuzzer; the input that was
// running is kept in ./crash-input first.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// Pieces that make mutated text stay close to designer data.
const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "0", "-1", "1e999", "2147483647",
                               "-2147483648", "4294967296", "1e38", "0.5", "\"type\"", "\"Scene\"", "\"objects\"", "\"components\"",
                               "\"children\"", "\"template\"", "\"ref\"", "\"asset\"", "\"scene\"", "\"at\"", "\"tap\"", "\"pointer\"", "\\u0000", "\xff"};

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    const int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r) {
        switch (pick(6)) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
                break;
            case 1: s.insert(pick(s.size() + 1), kTokens[pick(std::size(kTokens))]); break;
            case 2:
                if (!s.empty()) {
                    size_t at = pick(s.size());
                    s.erase(at, 1 + pick(std::min<size_t>(16, s.size() - at)));
                }
                break;
            case 3:
                if (!s.empty() && s.size() < 100000) {
                    size_t at = pick(s.size()), n = 1 + pick(std::min<size_t>(64, s.size() - at));
                    s.insert(pick(s.size() + 1), s.substr(at, n));
                }
                break;
            case 4: {  // splice with another input
                const std::string& o = corpus[pick(corpus.size())];
                if (!o.empty()) s = s.substr(0, pick(s.size() + 1)) + o.substr(pick(o.size()));
                break;
            }
            default: {  // a number replaced by an extreme one
                size_t at = s.find_first_of("0123456789", pick(s.size() + 1));
                if (at != std::string::npos) s.replace(at, 1, kTokens[10 + pick(8)]);
                break;
            }
        }
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    uint64_t seed = 1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-max_total_time=", 0) == 0) seconds = std::stod(a.substr(16));
        else if (a.rfind("-seed=", 0) == 0) seed = std::stoull(a.substr(6));
        else if (a.rfind("-", 0) == 0) continue;  // other libFuzzer options do not apply
        else if (std::filesystem::is_directory(a))
            for (const auto& e : std::filesystem::directory_iterator(a)) {
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                corpus.push_back(ss.str());
            }
    }
    if (corpus.empty()) corpus.push_back("{}");
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    auto run = [&](const std::string& input) {
        {
            std::ofstream keep("crash-input", std::ios::binary | std::ios::trunc);
            keep << input;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
    };
    for (const auto& c : corpus) run(c);
    while (std::chrono::steady_clock::now() < end) run(Mutate(corpus[rng() % corpus.size()], corpus, rng));
    std::remove("crash-input");
    std::printf("mutation driver: %llu runs in %.0f s (seed %llu), no failure\n", static_cast<unsigned long long>(runs), seconds,
                static_cast<unsigned long long>(seed));
    return 0;
}
