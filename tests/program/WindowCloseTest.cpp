// The game in a real window on a private virtual display (Xvfb), closed as a window manager closes
// it: the run ends as asked, with its report written and exit 0.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>
#include "tests/engine/prefs/TempDir.hpp"
#ifdef VORLAND_HAS_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace WindowClose {

using Vorland::Engine::Testing::ReadBytes;
using Vorland::Engine::Testing::TempDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first executable `name` on PATH, or empty.
std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const fs::path candidate = fs::path(all.substr(start, end - start)) / name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// A started child process with its output in files, killed and reaped if still running at the end.
struct Child {
    pid_t pid = -1;
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& out, const fs::path& err,
          int keepFd = -1) {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            bool replaced = false;
            for (const auto& x : extraEnv) replaced = replaced || kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
            if (!replaced) env.push_back(kv);
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
        std::vector<std::string> a = args;
        std::vector<char*> argv, envp;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit code (128 + signal when killed by one), or -1 when it did not end within `seconds`.
    int Wait(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool Running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
};

#ifdef VORLAND_HAS_X11
// The game's window: the private display holds no other client, so it is the shown top-level
// window that takes the window manager's close request (WM_DELETE_WINDOW), or 0 while there is none.
Window GameWindow(Display* display) {
    const Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom* protocols = nullptr;
        int n = 0;
        if (XGetWMProtocols(display, children[i], &protocols, &n)) {
            for (int k = 0; k < n; ++k)
                if (protocols[k] == deleteAtom) found = children[i];
            XFree(protocols);
        }
    }
    if (children) XFree(children);
    return found;
}

// A request on a window that went away in the meantime is an error reply, not a reason to end the test.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// What a window manager sends when the player clicks the window's close button.
void AskToClose(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
}
#endif

}  // namespace WindowClose

TEST(Program, ClosingTheWindowWritesTheReportAndExitsZero) {
    using namespace WindowClose;
#ifndef VORLAND_HAS_X11
    GTEST_SKIP() << "built without the X11 client library (Debian's libx11-dev), so the test cannot close a window";
#elif !defined(VORLAND_HAS_RENDER)
    GTEST_SKIP() << "the game was built without its renderer: it opens no window";
#else
    const std::string xvfb = OnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian's xvfb): no private display to open the window on";
    TempDir dir;
    // Xvfb picks a free display and writes its number to fd 3.
    int numberPipe[2];
    ASSERT_EQ(pipe(numberPipe), 0);
    Child server({xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {}, dir.path / "xvfb.out",
                 dir.path / "xvfb.err", numberPipe[1]);
    close(numberPipe[1]);
    std::string number;
    {
        const auto end = Clock::now() + std::chrono::seconds(20);
        fcntl(numberPipe[0], F_SETFL, O_NONBLOCK);
        while (number.find('\n') == std::string::npos && Clock::now() < end && server.Running()) {
            char buf[16];
            const ssize_t n = read(numberPipe[0], buf, sizeof buf);
            if (n > 0) number.append(buf, static_cast<size_t>(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close(numberPipe[0]);
    }
    if (number.find('\n') == std::string::npos) GTEST_SKIP() << "Xvfb did not start: " << ReadBytes(dir.path / "xvfb.err");
    const std::string name = ":" + number.substr(0, number.find('\n'));

    Display* display = nullptr;
    for (int i = 0; i < 100 && !display; ++i) {
        display = XOpenDisplay(name.c_str());
        if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(display, nullptr) << "cannot connect to " << name;
    XSetErrorHandler(IgnoreErrors);
    struct Closer {
        Display* d;
        ~Closer() { XCloseDisplay(d); }
    } closer{display};

    const fs::path report = dir.path / "report.json";
    // On the X display whatever the caller chose for its own tests (./test draws offscreen).
    Child game({VORLAND_PROGRAM, "--autoplay", "--data-dir", (dir.path / "data").string(), "--report", report.string()},
               {"DISPLAY=" + name, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}, dir.path / "out", dir.path / "err");
    Window window = 0;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!window && Clock::now() < end && game.Running()) {
        window = GameWindow(display);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window, 0u) << "no window appeared; the game said: " << ReadBytes(dir.path / "err");
    // Let it play a little, so that the close comes in the middle of a level, not during start-up;
    // then close the window it shows now (start-up may have replaced the first one).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(game.Running()) << ReadBytes(dir.path / "err");
    window = GameWindow(display);
    ASSERT_NE(window, 0u) << "the window went away; the game said: " << ReadBytes(dir.path / "err");
    AskToClose(display, window);

    EXPECT_EQ(game.Wait(30), 0) << ReadBytes(dir.path / "err");
    ASSERT_TRUE(fs::exists(report)) << "no report; the game said: " << ReadBytes(dir.path / "err");
    const auto json = nlohmann::json::parse(ReadBytes(report));
    EXPECT_GT(json["frames"].get<int>(), 10) << "it played before the close";
    EXPECT_EQ(json["store"]["readable"], true);
    EXPECT_EQ(json["log"]["error"].get<int>(), 0) << ReadBytes(dir.path / "err");
#endif
}
