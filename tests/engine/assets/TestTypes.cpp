// Registration of the test types and the probes' moment log.
#include "TestTypes.hpp"
#include <unistd.h>
#include "engine/assets/TypeRegistry.hpp"

namespace TestData {

// Gives the asset and scene tests their registered types, a shared log of lifecycle moments and
// temporary folders. The registrations tie each JSON field name to a member, which lets the
// engine's readers fill these types from data. When the engine calls a probe's or mover's moments,
// they append to the one log in the order of the calls. The log lives as long as the process, so a
// test that compares its whole content has to start from an empty one.
std::vector<std::string>& MomentLog() {
    static std::vector<std::string> log;
    return log;
}

ScratchDir::ScratchDir() {
    // The process id separates test programs running side by side, the counter separates folders
    // within one program.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() / ("vorland-assets-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run may have the same name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void Probe::OnCreate() { MomentLog().push_back(label + ":create"); }
void Probe::OnActivate() { MomentLog().push_back(label + ":activate"); }
void Probe::OnDeactivate() { MomentLog().push_back(label + ":deactivate"); }
// Writes nothing when the target is empty, so a missing entry means the reference was not resolved
// in time.
void Mover::OnCreate() {
    if (target) MomentLog().push_back("mover sees " + target->name());
}
void Probe::OnDestroyed() { MomentLog().push_back(label + ":destroy"); }

// Inner is a plain struct held by value inside Settings, hence a record and not a type of its own
// like the assets and behaviours below.
VORLAND_REGISTER_TYPE(RegisterRecord<Inner>("AssetsTest.Inner").Field("weight", &Inner::weight).Field("tag", &Inner::tag));
VORLAND_REGISTER_TYPE(RegisterType<Settings>("AssetsTest.Settings")
                          .Field("count", &Settings::count)
                          .Field("speed", &Settings::speed)
                          .Field("label", &Settings::label)
                          .Field("flag", &Settings::flag)
                          .Field("offset", &Settings::offset)
                          .Field("turn", &Settings::turn)
                          .Field("tint", &Settings::tint)
                          .Field("mode", &Settings::mode)
                          .Field("list", &Settings::list)
                          .Field("byName", &Settings::byName)
                          .Field("byMode", &Settings::byMode)
                          .Field("maybe", &Settings::maybe)
                          .Field("inner", &Settings::inner)
                          .Field("inners", &Settings::inners)
                          .Field("other", &Settings::other)
                          .Field("scene", &Settings::scene)
                          .Field("spawn", &Settings::spawn)
                          .Field("small", &Settings::small));
VORLAND_REGISTER_TYPE(RegisterType<Note>("AssetsTest.Note").Field("text", &Note::text));
VORLAND_REGISTER_TYPE(RegisterType<Probe>("AssetsTest.Probe").Field("label", &Probe::label));
VORLAND_REGISTER_TYPE(RegisterType<Mover>("AssetsTest.Mover")
                          .Field("speed", &Mover::speed)
                          .Field("target", &Mover::target)
                          .Field("anchor", &Mover::anchor)
                          .Field("probe", &Mover::probe)
                          .Field("anyBehaviour", &Mover::anyBehaviour)
                          .Field("settings", &Mover::settings)
                          .Field("spawn", &Mover::spawn));

}  // namespace TestData
