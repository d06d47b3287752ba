// Parsing of timed input scripts: a JSON array of {"at": seconds, <one action>} steps.
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include "engine/assets/JsonText.hpp"
#include "engine/core/Exceptions.hpp"
#include "framework/host/HostSession.hpp"

namespace Vorland::Tessel::Common::Host {

namespace {
// A name from the script as a message shows it: at most 80 characters, so a megabyte of name
// cannot flood the log.
}  // namespace

// The limit counts bytes, not characters, and the three dots come on top of it, so a shortened
// name is at most 83 bytes long.
std::string ShownName(const std::string& name) {
    constexpr size_t kMax = 80;
    if (name.size() <= kMax) return name;
    // The early return above leaves only names longer than 80 bytes, so name[80] exists. With a
    // three-byte character at bytes 79 to 81, name[80] is a continuation byte, the cut steps back
    // to 79 and the whole character is dropped.
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    return name.substr(0, cut) + "...";
}

namespace {
std::string Seconds(double v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 1.5 prints as "1.5", 12.3456789 as
    // "12.3457".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
// The index counts from 0, so "/2" names the third step. Callers read the checked value right
// after the call, which holds only because this never returns.
[[noreturn]] void Fail(const std::string& file, size_t i, const std::string& what) {
    throw Vorland::Engine::DataException(file + ": /" + std::to_string(i) + ": " + what);
}
std::pair<float, float> ReadPair(const nlohmann::json& v, const std::string& file, size_t i, const char* name) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(file, i, std::string("\"") + name + "\" must be an array of two numbers");
    // The range is tested on the doubles, before the narrowing to float; the negated comparisons
    // turn down NaN as well.
    const double x = v[0].get<double>(), y = v[1].get<double>();
    // Screen pixels or joystick axes: anything larger is a typo, and would not fit a float.
    if (!(std::fabs(x) <= 1e6) || !(std::fabs(y) <= 1e6)) Fail(file, i, std::string("\"") + name + "\" numbers must lie in [-1000000, 1000000]");
    return {static_cast<float>(x), static_cast<float>(y)};
}
}  // namespace

// All or nothing: the first bad step throws and the steps already read are dropped. An empty array
// gives an empty script.
std::vector<InputStep> ParseInputScript(const std::string& text, const std::string& file) {
    // The document is const, so operator[] cannot add a missing member and must not be asked for
    // one; each read below therefore comes after a contains check.
    const nlohmann::json doc = Vorland::Engine::ParseJsonText(text, file);
    if (!doc.is_array()) throw Vorland::Engine::DataException(file + ": the input script must be a JSON array of steps");
    std::vector<InputStep> steps;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& s = doc[i];
        if (!s.is_object()) Fail(file, i, "a step must be an object");
        if (!s.contains("at") || !s["at"].is_number() || !(s["at"].get<double>() >= 0) || !std::isfinite(s["at"].get<double>()))
            Fail(file, i, "\"at\" must be a number of seconds, 0 or more");
        InputStep st;
        // Comparing with the step before is enough, since the accepted ones are already in order.
        // Equal times pass, so two actions can share a moment.
        st.at = s["at"].get<double>();
        // Steps run in the order they are written; one written before an earlier time is a slip.
        if (!steps.empty() && st.at < steps.back().at)
            Fail(file, i, "\"at\" " + Seconds(st.at) + " is earlier than the step before it (" + Seconds(steps.back().at) +
                              "); steps must be in time order");
        // The blocks below are separate ifs, not an else chain, so that a step with both "tap" and
        // "key" counts 2 and is refused, just as one with no action is.
        int actions = 0;
        if (s.contains("tap")) {
            ++actions;
            st.kind = InputStep::Kind::Tap;
            std::tie(st.x, st.y) = ReadPair(s["tap"], file, i, "tap");
        }
        if (s.contains("pointer")) {
            ++actions;
            const auto& p = s["pointer"];
            st.kind = InputStep::Kind::Pointer;
            if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer()) Fail(file, i, "\"pointer\" needs an integer \"id\"");
            // The id is compared in the signedness it is stored in, before it becomes an int:
            // 4294967297 could otherwise narrow to 1 and pass.
            if (p["id"].is_number_unsigned() ? p["id"].get<uint64_t>() > 1000u : (p["id"].get<int64_t>() < 0 || p["id"].get<int64_t>() > 1000))
                Fail(file, i, "a pointer \"id\" is a number from 0 to 1000");
            st.pointerId = p["id"].get<int>();
            if (!p.contains("phase") || !p["phase"].is_string()) Fail(file, i, "\"pointer\" needs a \"phase\"");
            st.phase = p["phase"].get<std::string>();
            if (st.phase != "down" && st.phase != "move" && st.phase != "up") Fail(file, i, "\"phase\" must be \"down\", \"move\" or \"up\"");
            // The position is required for each phase, "up" included.
            if (!p.contains("pos")) Fail(file, i, "\"pointer\" needs a \"pos\"");
            std::tie(st.x, st.y) = ReadPair(p["pos"], file, i, "pos");
        }
        if (s.contains("joystick")) {
            ++actions;
            st.kind = InputStep::Kind::Joystick;
            std::tie(st.x, st.y) = ReadPair(s["joystick"], file, i, "joystick");
            // Tighter than the limit in ReadPair, and tested per axis: [1, 1] passes although its
            // length is about 1.41.
            if (st.x < -1 || st.x > 1 || st.y < -1 || st.y > 1) Fail(file, i, "\"joystick\" axes must lie in [-1, 1]");
        }
        if (s.contains("key")) {
            ++actions;
            st.kind = InputStep::Kind::Key;
            if (!s["key"].is_string()) Fail(file, i, "\"key\" must be a key name");
            st.text = s["key"].get<std::string>();
        }
        if (s.contains("click")) {
            ++actions;
            st.kind = InputStep::Kind::Click;
            if (!s["click"].is_string()) Fail(file, i, "\"click\" must be the name of a scene object");
            st.text = s["click"].get<std::string>();
        }
        if (actions != 1) Fail(file, i, "a step needs exactly one of \"tap\", \"pointer\", \"joystick\", \"key\", \"click\"");
        steps.push_back(std::move(st));
    }
    return steps;
}

}  // namespace Vorland::Tessel::Common::Host
