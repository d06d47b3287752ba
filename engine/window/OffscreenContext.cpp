// OffscreenContext: EGL display selection (surfaceless, device, default) and the ES 3.0 context.
#include "engine/window/OffscreenContext.hpp"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

namespace {

// EGL error codes are conventionally written in hexadecimal, so 12291 becomes "EGL error 0x3003".
// The longest result, with eight digits, fits the buffer.
std::string EglErrorText(EGLint e) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04X", static_cast<unsigned>(e));
    return buf;
}

// Matches whole names in a space-separated list. Looking for EGL_EXT_platform in a list that holds
// only EGL_EXT_platform_device fails, because the character after the match is an underscore. A
// null list counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Keeps only a pointer to the method name, so the name must outlive the candidate; the string
// literals used in Displays do.
struct Candidate {
    const char* method;
    EGLDisplay display;
};

// The order is the order of preference, since the constructor keeps the first candidate that
// works. The default display is added unconditionally, so the list is not empty, but an entry may
// hold EGL_NO_DISPLAY.
std::vector<Candidate> Displays() {
    std::vector<Candidate> out;
    // Client extensions can be asked for before a display exists. An EGL without them returns
    // null, which HasExtension reads as none offered.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // eglGetProcAddress may return a non-null pointer for a function that is not supported, so the
    // extension list is checked as well as the pointer.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless"))
        out.push_back({"EGL surfaceless", getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)});
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (getPlatformDisplay && queryDevices && HasExtension(client, "EGL_EXT_platform_device")) {
        EGLDeviceEXT devices[4];
        EGLint count = 0;
        // The query can succeed with a count of 0, in which case devices[0] is not set. Only the
        // first device becomes a candidate.
        if (queryDevices(4, devices, &count) && count > 0)
            out.push_back({"EGL device", getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr)});
    }
    out.push_back({"EGL default display", eglGetDisplay(EGL_DEFAULT_DISPLAY)});
    return out;
}

}  // namespace

// Takes each display through initialisation, configuration, context and make-current. A failed
// step records its reason, undoes what that candidate had created and moves on. The members are
// set only after the last step, because the destructor does not run when a constructor throws.
OffscreenContext::OffscreenContext() {
    std::string tried;
    for (const Candidate& c : Displays()) {
        // Builds one line for the final exception, such as "EGL surfaceless: no display; EGL
        // default display: no OpenGL ES API".
        auto fail = [&](const std::string& why) {
            tried += std::string(tried.empty() ? "" : "; ") + c.method + ": " + why;
        };
        if (c.display == EGL_NO_DISPLAY) { fail("no display"); continue; }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(c.display, &major, &minor)) { fail("eglInitialize failed (" + EglErrorText(eglGetError()) + ")"); continue; }
        // eglCreateContext makes a context for the API bound on this thread, so the binding must
        // come first. From here on each failure also has to terminate the initialised display.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) { fail("no OpenGL ES API"); eglTerminate(c.display); continue; }
        // The pbuffer bit is asked for because the context may need a 1x1 pbuffer below.
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        // Finding no match is not an EGL error: the call succeeds with a count of 0, so both are
        // tested.
        if (!eglChooseConfig(c.display, configAttribs, &config, 1, &configs) || configs < 1) {
            fail("no OpenGL ES 3 configuration");
            eglTerminate(c.display);
            continue;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        EGLContext ctx = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttribs);
        if (ctx == EGL_NO_CONTEXT) {
            // The error is read before eglTerminate, since a later EGL call replaces it.
            fail("no OpenGL ES 3.0 context (" + EglErrorText(eglGetError()) + ")");
            eglTerminate(c.display);
            continue;
        }
        EGLSurface surface = EGL_NO_SURFACE;
        // With this extension a context can be current with no surface at all; otherwise a tiny
        // pbuffer stands in for one.
        if (!HasExtension(eglQueryString(c.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface = eglCreatePbufferSurface(c.display, config, pbufferAttribs);
        }
        if (!eglMakeCurrent(c.display, surface, surface, ctx)) {
            fail("eglMakeCurrent failed (" + EglErrorText(eglGetError()) + ")");
            if (surface != EGL_NO_SURFACE) eglDestroySurface(c.display, surface);
            eglDestroyContext(c.display, ctx);
            eglTerminate(c.display);
            continue;
        }
        display_ = c.display;
        context_ = ctx;
        surface_ = surface;
        method_ = c.method;
        return;
    }
    throw RenderException("No offscreen OpenGL ES 3.0 context could be made (" + tried + ").");
}

OffscreenContext::~OffscreenContext() {
    // The context is released first because EGL puts off destroying a context or surface that is
    // still current.
    auto display = static_cast<EGLDisplay>(display_);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglTerminate(display);
}

// Needed after another context has become current on this thread. The one surface, or none, serves
// for both drawing and reading.
void OffscreenContext::MakeCurrent() {
    auto surface = static_cast<EGLSurface>(surface_);
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_)))
        throw RenderException("Could not make the offscreen OpenGL ES context current (" + EglErrorText(eglGetError()) + ").");
}

// Each call builds a new context, which is already current when it is returned. The constructor's
// RenderException passes through to the caller.
GlContextFactory OffscreenContext::Factory() {
    return [] { return std::unique_ptr<GlContext>(std::make_unique<OffscreenContext>()); };
}

}  // namespace Vorland::Engine
