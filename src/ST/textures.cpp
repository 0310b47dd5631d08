#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/grafix.h"
#include "ST/texel_scan.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"

namespace {

// The texels of a w x h texture decoded again by remake; false when it fails or the image is
// no longer that size, with the log line `failed` (the texture then never asks again).
std::function<bool(std::vector<uint32_t>&)> Texels(int w, int h,
                                                   std::function<bool(plat::Image&)> remake,
                                                   std::string failed) {
    return [w, h, remake = std::move(remake), failed = std::move(failed)](std::vector<uint32_t>& out) {
        plat::Image again;
        if (!remake(again) || again.w != w || again.h != h) {
            plat::LogLine(failed);
            return false;
        }
        out = std::move(again.argb);
        return true;
    };
}

// A texture holding the decoded image's texels (taken, not copied), which remake decodes again
// when they are wanted after the device let the copy go.
JINTEX FromImage(plat::Image& img, std::function<bool(plat::Image&)> remake, std::string failed) {
    const int w = img.w, h = img.h;
    JINTEX t = plat::gpu::CreateTexture(w, h, std::move(img.argb));
    if (!t) return nullptr;
    plat::gpu::SetRemake(t, Texels(w, h, std::move(remake), std::move(failed)));
    return t;
}

// The path as it names a file now, so a later read finds the same file whatever the working
// folder has become.
std::string Anchored(const std::string& path) {
    std::string p = plat::NormPath(path);
    if (p.empty() || p.front() == '/') return p;
    return plat::GetCwd() + "/" + p;
}

// The entry decoded, read by a file object of its own (the global one may be in the middle of
// another read). Quiet unless the pack's read itself logs.
bool DecodeEntry(const std::string& pack, const std::string& entry, const std::string& password,
                 plat::Image& img, int fitW = 0, int fitH = 0) {
    JFILESYS reader;
    bool ok = reader.OpenPack(pack.c_str()) == 1 && reader.FindEntry(entry.c_str()) == 1 &&
              reader.ReadEntry(password.c_str()) == 1 &&
              (fitW > 0 && fitH > 0
                   ? plat::DecodeImageFit(reader.EntryData(), reader.EntrySize(), fitW, fitH, img)
                   : plat::DecodeImage(reader.EntryData(), reader.EntrySize(), img));
    reader.FreeData();
    reader.ClosePack();
    return ok;
}

// Sizes of the entries read for textures made later, by pack, entry and password: a list that
// names one image many times reads it once. Only entries that were found are kept.
std::mutex g_laterMutex;
std::map<std::string, std::pair<int, int>> g_laterSizes;

}  // namespace

JINTEX JGRAFIX::TextureCreate(int w, int h) {
    JINTEX t = plat::gpu::CreateTexture(w, h);
    if (t) {
        lastTexW = w;
        lastTexH = h;
    }
    return t;
}

JINTEX JGRAFIX::TextureCreateAnyThread(int w, int h) { return plat::gpu::CreateTexture(w, h); }

std::vector<JINTEX> JGRAFIX::TextureCreateSet(int w, int h, int count, bool zeroed) {
    return plat::gpu::CreateTextureArray(w, h, count, zeroed);
}

JINTEX JGRAFIX::TextureLoad(const char* fileName) {
    std::string name = fileName ? fileName : "";
    plat::Image img;
    if (!name.empty() && plat::DecodeImageFile(plat::NormPath(name), img)) {
        const int w = img.w, h = img.h;
        const std::string path = Anchored(name);
        if (JINTEX t = FromImage(img, [path](plat::Image& again) { return plat::DecodeImageFile(path, again); },
                                 "\n\nTextue not load " + name)) {
            lastTexW = w;
            lastTexH = h;
            return t;
        }
    }
    if (!defaultTexture) {
        plat::ShowMessage("errrrrror", "defaultTexture not exist!!!");
        return nullptr;
    }
    plat::LogLine("\n\nTextue not load " + name);
    // A stale size from an earlier load would give the sprite a size that has nothing to do
    // with the texture it actually holds.
    lastTexW = defaultTexture->w;
    lastTexH = defaultTexture->h;
    return defaultTexture;
}

JINTEX JGRAFIX::TextureLoadZip(const char* pack, const char* entry, const char* password,
                               bool later, int fitW, int fitH) {
    std::string p = pack ? pack : "", e = entry ? entry : "", pw = password ? password : "";
    auto fallback = [&](const std::string& line) -> JINTEX {
        if (!defaultTexture) return nullptr;
        if (!line.empty()) plat::LogLine(line);
        lastTexW = defaultTexture->w;
        lastTexH = defaultTexture->h;
        return defaultTexture;
    };
    if (fitW < 1 || fitH < 1) fitW = fitH = 0;
    auto remake = [p = Anchored(p), e, pw, fitW, fitH](plat::Image& again) {
        return DecodeEntry(p, e, pw, again, fitW, fitH);
    };
    const std::string failed = "Zip textue not load 2 " + e;
    // A texture decoded later at the size it is drawn at, for an image of w x h.
    auto makeLater = [&](int w, int h) -> JINTEX {
        plat::FitImageSize(w, h, fitW, fitH, &w, &h);
        JINTEX t = plat::gpu::CreateTextureLater(w, h, Texels(w, h, remake, failed));
        if (t) {
            lastTexW = w;
            lastTexH = h;
        }
        return t;
    };
    const std::string key = later ? Anchored(p) + '\n' + e + '\n' + pw : std::string();
    if (later) {
        std::lock_guard<std::mutex> lock(g_laterMutex);
        const auto known = g_laterSizes.find(key);
        if (known != g_laterSizes.end())
            if (JINTEX t = makeLater(known->second.first, known->second.second)) return t;
    }
    if (!pack || !entry || fileSys.OpenPack(pack) != 1) {
        plat::LogLine("Zip open failed zip " + p + " ! name " + e + " ! pas " + pw);
        return fallback("Zip textue not load 1 " + e);
    }
    if (fileSys.FindEntry(entry) != 1) {
        plat::LogLine("\n\n\nZip find fail " + p + " " + e + " " + pw);
        fileSys.FreeData();
        fileSys.ClosePack();
        return fallback("Zip textue not load 3 " + e);
    }
    if (fileSys.ReadEntry(password ? password : "") != 1) {
        fileSys.FreeData();
        fileSys.ClosePack();
        return fallback("");
    }
    plat::Image img;
    const void* bytes = fileSys.EntryData();
    const std::size_t size = fileSys.EntrySize();
    bool ok = later  ? plat::ImageInfo(bytes, size, &img.w, &img.h) &&
                          plat::ImageSizeAllowed(unsigned(img.w), unsigned(img.h))
              : fitW ? plat::DecodeImageFit(bytes, size, fitW, fitH, img)
                     : plat::DecodeImage(bytes, size, img);
    fileSys.FreeData();
    fileSys.ClosePack();
    const int w = img.w, h = img.h;
    JINTEX t = nullptr;
    if (ok && later) {
        t = makeLater(w, h);
        std::lock_guard<std::mutex> lock(g_laterMutex);
        if (t) g_laterSizes[key] = {w, h};
        if (t) return t;
    } else if (ok) {
        t = FromImage(img, remake, failed);
    }
    if (!t) {
        if (!defaultTexture) plat::ShowMessage("errrrrror", "defaultTexture not exist!!!");
        return fallback(failed);
    }
    lastTexW = w;
    lastTexH = h;
    return t;
}

int JGRAFIX::TextureWidth(JINTEX t) const { return t ? t->w : -1; }
int JGRAFIX::TextureHeight(JINTEX t) const { return t ? t->h : -1; }

std::pair<int, int> JGRAFIX::TextureSize(JINTEX t) const {
    if (!t) return {-1, -1};
    return {t->w, t->h};
}

uint32_t* JGRAFIX::LockTexture(JINTEX t) {
    if (!t) return nullptr;
    lastTexW = t->w;
    lastTexH = t->h;
    if (t->renderTarget) return nullptr;
    if (!t->RestoreCopy()) {
        if (t->remake) plat::LogLine("texture texels could not be made again");
        return nullptr;
    }
    // The draws kept so far are drawn with the texels as they are now.
    DrawKeptStraight();
    t->contentKnown = false;
    t->generation = plat::gpu::NewTextureGeneration();
    // The caller may write: from now on the copy is the only truth.
    t->asMade = false;
    return t->Texels();
}

const uint32_t* JGRAFIX::ReadTexture(JINTEX t) {
    if (!t || t->renderTarget) return nullptr;
    if (!t->RestoreCopy()) {
        if (t->remake) plat::LogLine("texture texels could not be made again");
        return nullptr;
    }
    return t->Texels();
}

void JGRAFIX::EndReadTexture(JINTEX t) {
    // The device makes them again if it needs them before the next reader.
    if (t) t->DropCopy();
}

using texel_scan::FirstNonZero;
using texel_scan::LastNonZero;

void JGRAFIX::MeasureContent(JINTEX t) {
    if (!t || t->renderTarget) return;
    const uint32_t* texels = t->Texels();
    if (!texels) return;
    const int w = t->w, h = t->h;
    auto row = [&](int y) { return texels + std::size_t(y) * std::size_t(w); };
    plat::gpu::Texture::Rect r{w, h, -1, -1};
    // Piece textures keep wide empty margins: the top and bottom rows are read until the first
    // texel that is not 0, and each row between only as far as it could widen the bounds.
    int y0 = 0;
    while (y0 < h && FirstNonZero(row(y0), 0, w) == w) ++y0;
    if (y0 < h) {
        int y1 = h - 1;
        while (FirstNonZero(row(y1), 0, w) == w) --y1;
        r.y0 = y0;
        r.y1 = y1;
        for (int y = y0; y <= y1; ++y) {
            r.x0 = std::min(r.x0, FirstNonZero(row(y), 0, r.x0));
            r.x1 = std::max(r.x1, LastNonZero(row(y), r.x1 + 1, w));
        }
    }
    t->content = r;
    t->contentKnown = true;
}

void JGRAFIX::SetContent(JINTEX t, int x0, int y0, int x1, int y1) {
    if (!t || t->renderTarget) return;
    t->content = x1 < x0 || y1 < y0 ? plat::gpu::Texture::Rect{t->w, t->h, -1, -1}
                                    : plat::gpu::Texture::Rect{x0, y0, x1, y1};
    t->contentKnown = true;
}

int JGRAFIX::UnlockTexture(JINTEX t) {
    // Without texels (a lock that failed) nothing changed, and there is nothing to upload.
    if (!t || t->renderTarget || !t->Texels()) return -1;
    DrawKeptStraight();
    t->dirty = true;
    t->generation = plat::gpu::NewTextureGeneration();
    return 0;
}

int JGRAFIX::TextureRelease(JINTEX t) {
    // The default and the scene texture are shared by everyone that borrowed them.
    if (!t || t == defaultTexture || t->renderTarget) return -1;
    if (dev && t == dev->SceneTexture()) return -1;
    DrawKeptStraight();
    plat::gpu::DestroyTexture(t);
    return 0;
}

std::size_t JGRAFIX::LetGoIdleTextures(int frames) {
    if (!dev) return 0;
    const std::size_t freed = dev->LetGoIdleTextures(frames);
    if (freed) plat::ReleaseFreeMemory();
    return freed;
}

void JGRAFIX::UploadTexture(JINTEX t) {
    if (dev && t) dev->Upload(t);
}

std::size_t JGRAFIX::LetGoTexture(JINTEX t) {
    return dev && t ? dev->LetGoOf(t) : 0;
}

void FillTexture(uint32_t colour, JINTEX t) {
    JGRAFIX* g = JINNAME;
    if (!g || !t) return;
    uint32_t* p = g->LockTexture(t);
    if (!p) return;
    std::fill(p, p + std::size_t(t->w) * std::size_t(t->h), colour);
    g->UnlockTexture(t);
}

void AlphaFalloff(int x, int y, uint32_t* texels, int rowLength, double d) {
    if (!texels) return;
    double v = 1.0 - 2.0 * d / 3.0;
    // Beyond 1.5 the root is not a number; converting that to an integer is undefined.
    uint32_t a = 0;
    if (v > 0.0) a = uint32_t(uint16_t(int(255.0 * std::sqrt(v)))) & 0xFFu;
    uint32_t& px = texels[std::size_t(y) * std::size_t(rowLength) + std::size_t(x)];
    px = (px & 0x00FFFFFFu) | (a << 24);
}
