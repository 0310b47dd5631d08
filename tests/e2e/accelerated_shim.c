/* Preloaded into the real game (LD_PRELOAD) by tests/e2e/accelerated_renderer_test.cpp: the GL
 * driver answers as an accelerated renderer would, while Mesa's software rasteriser still draws.
 *
 * - The renderer and vendor strings name a GPU; GLX_MESA_query_renderer says accelerated
 *   (PELMORA_SHIM_ACCELERATED=0: not).
 * - GLX offers copies of parts (GLX_MESA_copy_sub_buffer), swap intervals (GLX_EXT_swap_control),
 *   waiting for swaps (GLX_OML_sync_control) and, unless PELMORA_SHIM_AGE=none, buffer ages.
 * - PELMORA_SHIM_AGE=N (1..3): a chain of N buffers. After each swap the back buffer holds the
 *   frame swapped N swaps ago, and its age is N once N frames were swapped at the window's size.
 *   PELMORA_SHIM_AGE=0 or none: the back buffer is filled with magenta after each swap and its
 *   age is 0 (a driver that says it does not know) or not told at all.
 * - A swap is taken as pending until glXWaitForSbcOML waits for it, as on a GPU that finishes it
 *   at the next refresh: a window read (XGetImage) while one is pending gets a pixel that differs.
 *
 * Counts go to PELMORA_SHIM_REPORT after every swap or copy:
 * "swaps S copies C unpaced U offinterval O interval I earlyreads E agequeries A": unpaced counts
 * the swaps made before any swap interval was set (GLFW swaps once as it makes the window),
 * offinterval those made while it was set to another than 1. */
#define _GNU_SOURCE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define SHIM_EXPORT __attribute__((visibility("default")))

enum { kMostAge = 3, kRendererAccelerated = 0x8186, kBackBufferAge = 0x20F4 };

static struct {
    int ready;
    int accelerated;
    int age;       /* 1..3: the chain's length; 0: unknown */
    int ageTold;   /* GLX_EXT_buffer_age offered */
    int report;    /* fd, -1 for none */
    long swaps, copies, unpaced, offInterval, earlyReads, ageQueries;
    int interval;  /* -1 until set */
    int pending;
    /* The chain: the frames swapped, at the window's size when they were. */
    int w, h;
    long swapsAtSize;
    GLuint fbo[kMostAge], rb[kMostAge];
} shim;

typedef void* (*DlopenFn)(const char*, int);
typedef __GLXextFuncPtr (*ProcFn)(const GLubyte*);
typedef void (*SwapFn)(Display*, GLXDrawable);
typedef void (*QueryDrawableFn)(Display*, GLXDrawable, int, unsigned int*);
typedef const char* (*ExtensionsFn)(Display*, int);
typedef void (*CopySubFn)(Display*, GLXDrawable, int, int, int, int);
typedef XImage* (*GetImageFn)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
typedef const GLubyte* (*GetStringFn)(GLenum);

static void* Real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "accelerated_shim: no %s\n", name);
        abort();
    }
    return f;
}

/* The driver's own, as the game would have got it. */
static __GLXextFuncPtr RealProc(const char* name) {
    static ProcFn real;
    if (!real) real = (ProcFn)Real("glXGetProcAddressARB");
    return real((const GLubyte*)name);
}

static void Setup(void) {
    if (shim.ready) return;
    shim.ready = 1;
    const char* acc = getenv("PELMORA_SHIM_ACCELERATED");
    shim.accelerated = !(acc && strcmp(acc, "0") == 0);
    const char* age = getenv("PELMORA_SHIM_AGE");
    shim.ageTold = !(age && strcmp(age, "none") == 0);
    shim.age = age && shim.ageTold ? atoi(age) : 0;
    if (shim.age < 0 || shim.age > kMostAge) shim.age = 0;
    shim.interval = -1;
    const char* path = getenv("PELMORA_SHIM_REPORT");
    shim.report = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
}

static void Report(void) {
    if (shim.report < 0) return;
    char line[256];
    const int n = snprintf(line, sizeof line, "swaps %ld copies %ld unpaced %ld offinterval %ld interval %d earlyreads %ld agequeries %ld\n",
                           shim.swaps, shim.copies, shim.unpaced, shim.offInterval, shim.interval, shim.earlyReads, shim.ageQueries);
    if (n > 0 && pwrite(shim.report, line, (size_t)n, 0) == n && ftruncate(shim.report, n) == 0) return;
}

/* GLFW finds GLX through the library it opens itself: it is handed this one, which answers for
 * what it wraps and leaves the rest to the driver (its dependency). */
SHIM_EXPORT void* dlopen(const char* file, int mode) {
    static DlopenFn real;
    if (!real) real = (DlopenFn)Real("dlopen");
    if (file && (strcmp(file, "libGL.so.1") == 0 || strcmp(file, "libGL.so") == 0 || strcmp(file, "libGLX.so.0") == 0)) {
        Dl_info self;
        if (dladdr((void*)&Setup, &self) && self.dli_fname) return real(self.dli_fname, mode);
    }
    return real(file, mode);
}

SHIM_EXPORT const GLubyte* glGetString(GLenum name) {
    static GetStringFn real;
    if (!real) real = (GetStringFn)Real("glGetString");
    Setup();
    if (name == GL_VENDOR) return (const GLubyte*)"Shim GPU Vendor";
    if (name == GL_RENDERER) return (const GLubyte*)"Shim GPU (accelerated test renderer)";
    return real(name);
}

SHIM_EXPORT const char* glXQueryExtensionsString(Display* dpy, int screen) {
    static char all[8192];
    Setup();
    const char* real = ((ExtensionsFn)Real("glXQueryExtensionsString"))(dpy, screen);
    snprintf(all, sizeof all, "%s GLX_MESA_copy_sub_buffer GLX_MESA_query_renderer GLX_EXT_swap_control "
             "GLX_MESA_swap_control GLX_OML_sync_control %s", real ? real : "",
             shim.ageTold ? "GLX_EXT_buffer_age " : "");
    return all;
}

static void SetInterval(int interval) {
    Setup();
    shim.interval = interval;
}

static void ShimSwapIntervalEXT(Display* dpy, GLXDrawable d, int interval) {
    (void)dpy, (void)d;
    SetInterval(interval);
}

static int ShimSwapIntervalMESA(unsigned int interval) {
    SetInterval((int)interval);
    return 0;
}

static int ShimSwapIntervalSGI(int interval) {
    SetInterval(interval);
    return 0;
}

static Bool ShimQueryRendererInteger(int attribute, unsigned int* value) {
    Setup();
    if (attribute == kRendererAccelerated) {
        *value = (unsigned)shim.accelerated;
        return True;
    }
    typedef Bool (*Fn)(int, unsigned int*);
    const Fn real = (Fn)RealProc("glXQueryCurrentRendererIntegerMESA");
    return real ? real(attribute, value) : False;
}

static void ShimCopySubBuffer(Display* dpy, GLXDrawable d, int x, int y, int w, int h) {
    Setup();
    ++shim.copies;
    Report();
    const CopySubFn real = (CopySubFn)RealProc("glXCopySubBufferMESA");
    if (real) real(dpy, d, x, y, w, h);
}

static Bool ShimWaitForSbc(Display* dpy, GLXDrawable d, int64_t target, int64_t* ust, int64_t* msc, int64_t* sbc) {
    (void)dpy, (void)d, (void)target;
    Setup();
    glFinish();
    shim.pending = 0;
    *ust = 0;
    *msc = shim.swaps;
    *sbc = shim.swaps;
    return True;
}

static void RealQueryDrawable(Display* dpy, GLXDrawable d, int attribute, unsigned int* value) {
    static QueryDrawableFn real;
    if (!real) real = (QueryDrawableFn)Real("glXQueryDrawable");
    real(dpy, d, attribute, value);
}

SHIM_EXPORT void glXQueryDrawable(Display* dpy, GLXDrawable d, int attribute, unsigned int* value) {
    Setup();
    if (attribute == kBackBufferAge) {
        ++shim.ageQueries;
        *value = shim.age > 0 && shim.swapsAtSize >= shim.age ? (unsigned)shim.age : 0u;
        return;
    }
    RealQueryDrawable(dpy, d, attribute, value);
}

/* Between the game's own GL state and ours: the bindings and switches a blit or clear depends on. */
typedef struct {
    GLint read, draw, renderbuffer;
    GLboolean scissor, mask[4];
    GLfloat clear[4];
} Saved;

static void Save(Saved* s) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s->read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s->draw);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &s->renderbuffer);
    s->scissor = glIsEnabled(GL_SCISSOR_TEST);
    glGetBooleanv(GL_COLOR_WRITEMASK, s->mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s->clear);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

static void Restore(const Saved* s) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)s->read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)s->draw);
    glBindRenderbuffer(GL_RENDERBUFFER, (GLuint)s->renderbuffer);
    if (s->scissor) glEnable(GL_SCISSOR_TEST);
    glColorMask(s->mask[0], s->mask[1], s->mask[2], s->mask[3]);
    glClearColor(s->clear[0], s->clear[1], s->clear[2], s->clear[3]);
}

static void Blit(GLuint from, GLuint to) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, shim.w, shim.h, 0, 0, shim.w, shim.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

SHIM_EXPORT void glXSwapBuffers(Display* dpy, GLXDrawable d) {
    static SwapFn real;
    if (!real) real = (SwapFn)Real("glXSwapBuffers");
    Setup();
    ++shim.swaps;
    if (shim.interval < 0) ++shim.unpaced;
    else if (shim.interval != 1) ++shim.offInterval;
    unsigned int w = 0, h = 0;
    RealQueryDrawable(dpy, d, GLX_WIDTH, &w);
    RealQueryDrawable(dpy, d, GLX_HEIGHT, &h);
    Saved saved;
    Save(&saved);
    if ((int)w != shim.w || (int)h != shim.h) {
        /* A new size: the driver's buffers are new, and so is the chain. */
        shim.w = (int)w;
        shim.h = (int)h;
        shim.swapsAtSize = 0;
        if (shim.age > 1) {
            if (!shim.fbo[0]) {
                glGenFramebuffers(kMostAge, shim.fbo);
                glGenRenderbuffers(kMostAge, shim.rb);
            }
            for (int k = 0; k < shim.age; ++k) {
                glBindRenderbuffer(GL_RENDERBUFFER, shim.rb[k]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, shim.w, shim.h);
                glBindFramebuffer(GL_FRAMEBUFFER, shim.fbo[k]);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, shim.rb[k]);
            }
        }
    }
    /* The frame goes out and is kept as the buffer it was drawn in. */
    if (shim.age > 1) Blit(0, shim.fbo[shim.swapsAtSize % shim.age]);
    Restore(&saved);
    real(dpy, d);
    ++shim.swapsAtSize;
    shim.pending = 1;
    Save(&saved);
    if (shim.age > 1 && shim.swapsAtSize >= shim.age) {
        /* The next buffer of the chain: the frame swapped age swaps ago. */
        Blit(shim.fbo[(shim.swapsAtSize - shim.age) % shim.age], 0);
    } else if (shim.age != 1) {
        /* Its pixels undefined, as a driver that cannot tell an age may leave them. */
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Restore(&saved);
    Report();
}

SHIM_EXPORT XImage* XGetImage(Display* dpy, Drawable d, int x, int y, unsigned int w, unsigned int h,
                              unsigned long planes, int format) {
    static GetImageFn real;
    if (!real) real = (GetImageFn)Real("XGetImage");
    Setup();
    XImage* im = real(dpy, d, x, y, w, h, planes, format);
    if (im && shim.pending) {
        /* Read before the swap completed: not yet what the frame will show, and not the same
         * from one read to the next. */
        ++shim.earlyReads;
        XPutPixel(im, 0, 0, XGetPixel(im, 0, 0) ^ (shim.earlyReads % 2 ? 0x00FF00u : 0xFF0000u));
        Report();
    }
    return im;
}

static __GLXextFuncPtr Wrapped(const GLubyte* name, ProcFn real) {
    Setup();
    const char* n = (const char*)name;
    static const struct {
        const char* name;
        __GLXextFuncPtr f;
    } ours[] = {
        {"glXSwapIntervalEXT", (__GLXextFuncPtr)ShimSwapIntervalEXT},
        {"glXSwapIntervalMESA", (__GLXextFuncPtr)ShimSwapIntervalMESA},
        {"glXSwapIntervalSGI", (__GLXextFuncPtr)ShimSwapIntervalSGI},
        {"glXQueryCurrentRendererIntegerMESA", (__GLXextFuncPtr)ShimQueryRendererInteger},
        {"glXCopySubBufferMESA", (__GLXextFuncPtr)ShimCopySubBuffer},
        {"glXWaitForSbcOML", (__GLXextFuncPtr)ShimWaitForSbc},
        {"glXQueryDrawable", (__GLXextFuncPtr)glXQueryDrawable},
        {"glXSwapBuffers", (__GLXextFuncPtr)glXSwapBuffers},
        {"glXQueryExtensionsString", (__GLXextFuncPtr)glXQueryExtensionsString},
        {"glGetString", (__GLXextFuncPtr)glGetString},
    };
    for (size_t i = 0; i < sizeof ours / sizeof ours[0]; ++i)
        if (strcmp(n, ours[i].name) == 0) return ours[i].f;
    return real(name);
}

SHIM_EXPORT __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    static ProcFn real;
    if (!real) real = (ProcFn)Real("glXGetProcAddressARB");
    return Wrapped(name, real);
}

SHIM_EXPORT __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
    static ProcFn real;
    if (!real) real = (ProcFn)Real("glXGetProcAddress");
    return Wrapped(name, real);
}
