#include "engine/render/TextureCache.h"

#include <SDL2/SDL_image.h>  // IMG_Init, once on the main thread before any worker decodes
#include <SDL2/SDL_thread.h>  // SDL_TLSCleanup on the workers

#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/base/WorkerPool.h"
#include "engine/render/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

// What a texture's pixels weigh: 4 bytes a pixel, as decoded.
size_t pixelBytes(const Texture2D* texture) {
    return size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4;
}

// One picture being decoded by a worker. The fields below the mutex line are
// shared with the worker; the rest belong to the main thread.
struct PrefetchJob {
    explicit PrefetchJob(std::string p) : path(std::move(p)) {}
    const std::string path;
    std::vector<TextureCache::PrefetchId> waiters;  // batches that want it
    // --- guarded by Prefetcher::mutex ---
    bool cancelled = false;  // not wanted any more: a worker that has not started skips it
    bool started = false;
    bool finished = false;
    bool ok = false;
    Image image;
};

struct PrefetchBatch {
    size_t pending = 0;  // jobs still to land
    std::function<void()> done;
    std::vector<Texture2D*> held;  // retained until endPrefetch
    bool finished = false;
};

}  // namespace

struct TextureCache::Prefetcher {
    WorkerPool pool{kPrefetchThreads};
    std::unordered_map<std::string, std::shared_ptr<PrefetchJob>> jobs;  // by full path, in flight
    std::unordered_map<PrefetchId, PrefetchBatch> batches;
    PrefetchId nextId = 1;
    bool imageInit = false;

    std::mutex mutex;  // guards the job fields marked above and decoded
    std::condition_variable landed;
    std::vector<std::shared_ptr<PrefetchJob>> decoded;  // finished by a worker, not yet delivered
};

// The decoders of downloaded pictures: a pool of their own, so downloads
// never wait behind a page's prefetch, nor a page behind them.
struct TextureCache::Downloads {
    WorkerPool pool{kDownloadDecoders};
};

// One downloaded picture on its way through a decoder. The worker fills the
// result fields; the main thread reads them once the landing task runs.
struct TextureCache::DownloadJob {
    std::vector<unsigned char> bytes;
    std::string key;
    Image::Limits limits;
    TextureCache::DecodedDone done;
    unsigned generation = 0;
    bool ok = false;
    Image image;
    std::string why;
    size_t kept = 0;  // bytes of image, counted as decoding until the main thread caches it
};

TextureCache::TextureCache() : prefetcher_(new Prefetcher()) {}

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = [] {
        auto* c = new TextureCache();  // lives for the whole process
        c->loader_ = &TextureCache::decodeFile;
        Director::getInstance()->addPurgeHook([c] { c->removeUnusedTextures(); });
        Director::getInstance()->addResetHook([c] { c->stopPrefetching(); });
        Director::getInstance()->addResetHook([c] { c->stopDownloads(); });
        return c;
    }();
    return *cache;
}

Texture2D* TextureCache::decodeFile(const std::string& fullPath) {
    Image image;
    if (!image.loadFromFile(fullPath)) return nullptr;
    return Texture2D::createWithImage(std::move(image));
}

bool TextureCache::hasDefaultLoader() const {
    using Fn = Texture2D* (*)(const std::string&);
    const Fn* fn = loader_.target<Fn>();
    return fn && *fn == &TextureCache::decodeFile;
}

Texture2D* TextureCache::cacheDecoded(const std::string& path, Texture2D* texture) {
    texture->retain();
    texture->setPath(path);
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (key.empty()) {
        log("TextureCache: an image needs a key");
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: empty image for %s", key.c_str());
        return nullptr;
    }
    return cacheUnderKey(key, texture);
}

Texture2D* TextureCache::cacheUnderKey(const std::string& key, Texture2D* texture) {
    texture->retain();
    texture->setPath(key);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[key] = texture;
    }
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("TextureCache: picture not found: %s", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        ++stats_.hits;
        return it->second;
    }
    if (failed_.count(path)) return nullptr;  // logged when it failed
    // One decode path: a prefetch in flight hands over the worker's result, or
    // is cancelled and decoded here, never both.
    Taken taken = takeInFlight(path);
    Texture2D* texture = taken.texture;
    if (!taken.inFlight || taken.decodeHere) {
        if (!loader_) {
            log("TextureCache: no image decoder installed; cannot load %s", path.c_str());
        } else {
            ++stats_.misses;
            texture = loader_(path);
        }
    }
    if (!texture && loader_) {
        failed_.insert(path);
        log("TextureCache: cannot decode %s; not tried again until the next purge", path.c_str());
    }
    if (texture) cacheDecoded(path, texture);
    if (taken.inFlight) settleTaken(taken, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto direct = textures_.find(name);
    if (direct != textures_.end()) return direct->second;
    auto it = textures_.find(FileUtils::getInstance().fullPathForFilename(name));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    failed_.clear();  // a page change may bring the files back
    // Textures a prefetch holds have a second reference, so they stay.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextureCache::getCachedBytes() const {
    size_t bytes = 0;
    for (const auto& entry : textures_) bytes += pixelBytes(entry.second);
    return bytes;
}

bool TextureCache::hasPicturesInFlight() const { return !prefetcher_->jobs.empty(); }

Texture2D* TextureCache::nextToUpload() {
    while (!toUpload_.empty()) {
        auto it = textures_.find(toUpload_.front());
        toUpload_.pop_front();
        if (it != textures_.end()) return it->second;  // a purge may have taken it meanwhile
    }
    return nullptr;
}

void TextureCache::removeAllTextures() {
    cancelAllPrefetches();
    toUpload_.clear();
    failed_.clear();
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

// ---------------------------------------------------------------------------
// Prefetch

namespace {

// Lands one job: every batch waiting for it takes the texture (null: the
// picture failed) and counts down; the ids of batches now complete are added to due.
void settle(std::unordered_map<TextureCache::PrefetchId, PrefetchBatch>& batches,
            const std::vector<TextureCache::PrefetchId>& waiters, Texture2D* texture,
            std::vector<TextureCache::PrefetchId>& due) {
    for (TextureCache::PrefetchId id : waiters) {
        auto it = batches.find(id);
        if (it == batches.end()) continue;
        PrefetchBatch& batch = it->second;
        if (texture) {
            texture->retain();
            batch.held.push_back(texture);
        }
        if (batch.pending > 0 && --batch.pending == 0) {
            batch.finished = true;
            due.push_back(id);
        }
    }
}

}  // namespace

TextureCache::PrefetchId TextureCache::prefetch(const std::vector<std::string>& names, std::function<void()> done) {
    Prefetcher& state = *prefetcher_;
    const PrefetchId id = state.nextId++;
    if (state.nextId == 0) state.nextId = 1;
    PrefetchBatch& batch = state.batches[id];
    batch.done = std::move(done);
    const bool offThread = hasDefaultLoader();
    if (offThread && !state.imageInit) {
        // SDL_image sets its decoders up on first use, which is not safe from
        // two threads at once; after this the workers only read that state.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        state.imageInit = true;
    }

    std::vector<std::string> seen;
    for (const std::string& name : names) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty()) {
            log("TextureCache: prefetch: picture not found: %s", name.c_str());
            continue;
        }
        if (std::find(seen.begin(), seen.end(), path) != seen.end() || failed_.count(path)) continue;
        seen.push_back(path);
        auto cached = textures_.find(path);
        if (cached != textures_.end()) {
            cached->second->retain();
            batch.held.push_back(cached->second);
            continue;
        }
        if (!offThread) {  // a stand-in loader: main thread only
            if (Texture2D* texture = addImage(path)) {
                texture->retain();
                batch.held.push_back(texture);
            }
            continue;
        }
        ++batch.pending;
        auto flying = state.jobs.find(path);
        if (flying != state.jobs.end()) {
            flying->second->waiters.push_back(id);
            continue;
        }
        auto job = std::make_shared<PrefetchJob>(path);
        job->waiters.push_back(id);
        state.jobs[path] = job;
        Prefetcher* shared = &state;
        state.pool.post([shared, job] {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (job->cancelled) return;
                job->started = true;
            }
            Image image;
            const bool ok = image.loadFromFile(job->path);  // logs the file when it fails
            // A failed decode leaves SDL's error text in this thread's storage,
            // which SDL frees only for threads it made itself.
            if (!ok) SDL_TLSCleanup();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                job->image = std::move(image);
                job->ok = ok;
                job->finished = true;
                if (!job->cancelled) shared->decoded.push_back(job);
            }
            shared->landed.notify_all();
            Director::getInstance()->post([] { TextureCache::getInstance().deliverPrefetched(); });
        });
    }
    if (batch.pending == 0) {  // nothing to wait for; done still runs at the start of a frame
        batch.finished = true;
        Director::getInstance()->post([id] { TextureCache::getInstance().runDone({id}); });
    }
    return id;
}

void TextureCache::deliverPrefetched() {
    Prefetcher& state = *prefetcher_;
    std::vector<std::shared_ptr<PrefetchJob>> landed;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        landed.swap(state.decoded);
    }
    std::vector<PrefetchId> due;
    for (const std::shared_ptr<PrefetchJob>& job : landed) {
        auto it = state.jobs.find(job->path);
        if (it == state.jobs.end() || it->second != job) continue;  // cancelled, or taken by addImage
        state.jobs.erase(it);
        Texture2D* texture = nullptr;
        auto cached = textures_.find(job->path);
        if (cached != textures_.end()) {
            texture = cached->second;
        } else if (job->ok) {
            texture = Texture2D::createWithImage(std::move(job->image));
            if (texture) {
                cacheDecoded(job->path, texture);
                toUpload_.push_back(job->path);
                ++stats_.prefetchDecodes;
            }
        }
        if (!texture) failed_.insert(job->path);  // the worker logged it
        settle(state.batches, job->waiters, texture, due);
    }
    runDone(due);
}

TextureCache::Taken TextureCache::takeInFlight(const std::string& path) {
    Taken taken;
    Prefetcher& state = *prefetcher_;
    auto it = state.jobs.find(path);
    if (it == state.jobs.end()) return taken;
    std::shared_ptr<PrefetchJob> job = it->second;
    state.jobs.erase(it);
    taken.inFlight = true;
    taken.waiters = job->waiters;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (!job->started) {
            job->cancelled = true;  // the worker skips it; decoding here is quicker than queueing
            taken.decodeHere = true;
            return taken;
        }
        state.landed.wait(lock, [&] { return job->finished; });
    }
    ++stats_.waits;
    ++stats_.prefetchDecodes;
    if (job->ok) taken.texture = Texture2D::createWithImage(std::move(job->image));
    // If the worker had finished, its entry in decoded is skipped on delivery: the job left jobs above.
    return taken;
}

void TextureCache::settleTaken(const Taken& taken, Texture2D* texture) {
    std::vector<PrefetchId> due;
    settle(prefetcher_->batches, taken.waiters, texture, due);
    // Done callbacks never run inside the build that asked for this picture.
    if (!due.empty()) Director::getInstance()->post([due] { TextureCache::getInstance().runDone(due); });
}

void TextureCache::runDone(const std::vector<PrefetchId>& ids) {
    for (PrefetchId id : ids) {
        auto it = prefetcher_->batches.find(id);
        if (it == prefetcher_->batches.end() || !it->second.done) continue;  // ended meanwhile
        std::function<void()> done = std::move(it->second.done);
        it->second.done = nullptr;
        done();  // may start or end prefetches
    }
}

void TextureCache::endPrefetch(PrefetchId id) {
    Prefetcher& state = *prefetcher_;
    auto it = state.batches.find(id);
    if (it == state.batches.end()) return;
    std::vector<Texture2D*> held = std::move(it->second.held);
    state.batches.erase(it);
    // Jobs that only this batch wanted and no worker has started are dropped.
    for (auto job = state.jobs.begin(); job != state.jobs.end();) {
        auto& waiters = job->second->waiters;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), id), waiters.end());
        bool dropped = false;
        if (waiters.empty()) {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (!job->second->started) {
                job->second->cancelled = true;
                dropped = true;
            }
        }
        job = dropped ? state.jobs.erase(job) : std::next(job);
    }
    for (Texture2D* texture : held) texture->release();
}

bool TextureCache::isPrefetchDone(PrefetchId id) const {
    auto it = prefetcher_->batches.find(id);
    return it == prefetcher_->batches.end() || (it->second.finished && !it->second.done);
}

bool TextureCache::isPrefetchHeld(PrefetchId id) const { return prefetcher_->batches.count(id) != 0; }

void TextureCache::cancelAllPrefetches() {
    Prefetcher& state = *prefetcher_;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        for (auto& job : state.jobs) job.second->cancelled = true;
        state.decoded.clear();
    }
    state.jobs.clear();
    std::unordered_map<PrefetchId, PrefetchBatch> batches;
    batches.swap(state.batches);
    for (auto& entry : batches)
        for (Texture2D* texture : entry.second.held) texture->release();
}

void TextureCache::stopPrefetching() {
    cancelAllPrefetches();
    prefetcher_->pool.stop();  // a decode under way finishes; its result is dropped
    std::lock_guard<std::mutex> lock(prefetcher_->mutex);
    prefetcher_->decoded.clear();
}

// ---------------------------------------------------------------------------
// Downloaded pictures

void TextureCache::DownloadCounts::raisePeak() {
    const size_t now = cached + decoding;
    size_t seen = peak;
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void TextureCache::decodeDownloaded(std::vector<unsigned char> bytes, const std::string& key,
                                    const Image::Limits& limits, DecodedDone done) {
    if (!downloadPool_) downloadPool_.reset(new Downloads());
    if (!prefetcher_->imageInit) {  // as for prefetches: SDL_image sets up on the main thread first
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        prefetcher_->imageInit = true;
    }
    auto job = std::make_shared<DownloadJob>();
    job->bytes = std::move(bytes);
    job->key = key;
    job->limits = limits;
    job->done = std::move(done);
    job->generation = downloadGeneration_;
    ++downloads_.underWay;
    DownloadCounts* counts = &downloads_;
    downloadPool_->pool.post([counts, job] {
        // While it decodes, a picture costs its full size (and SDL's copy of it).
        const Image::Probe probe = Image::probeSize(job->bytes.data(), job->bytes.size());
        const bool sized = probe.kind != Image::Probe::Kind::None && probe.width <= job->limits.maxSide &&
                           probe.height <= job->limits.maxSide;
        const size_t full = sized ? size_t(probe.width) * size_t(probe.height) * 4 : 0;
        counts->decoding += full;
        counts->raisePeak();
        job->ok = job->image.loadUntrusted(job->bytes.data(), job->bytes.size(), job->limits, &job->why);
        if (!job->ok) SDL_TLSCleanup();  // SDL's error text lives in this thread's storage
        job->kept = job->ok ? size_t(job->image.getWidth()) * size_t(job->image.getHeight()) * 4 : 0;
        counts->decoding += job->kept;
        counts->decoding -= full;
        std::vector<unsigned char>().swap(job->bytes);
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        // The decoder's megabytes were freed into this thread's arena; hand
        // them back, so a burst of big downloads does not stay resident.
        // Under AddressSanitizer glibc's arenas are not the allocator, and
        // trimming them from a worker crashes now and then.
        malloc_trim(0);
#endif
        Director::getInstance()->post([job] { TextureCache::getInstance().landDownload(*job); });
    });
}

void TextureCache::landDownload(DownloadJob& job) {
    if (job.generation != downloadGeneration_) return;  // from before a reset: its counts went with it
    --downloads_.underWay;
    downloads_.decoding -= job.kept;
    Texture2D* texture = nullptr;
    std::string why = job.why;
    if (job.ok) {
        texture = Texture2D::createWithImage(std::move(job.image));
        if (texture) {
            cacheUnderKey(job.key, texture);
            downloadedKeys_.insert(job.key);
        } else {
            why = "no texture from it";
        }
    }
    getDownloadedBytes();  // counts the cache again
    downloads_.raisePeak();
    DecodedDone done = std::move(job.done);
    if (done) done(texture, why);
}

size_t TextureCache::getDownloadedBytes() {
    size_t cached = 0;
    for (auto it = downloadedKeys_.begin(); it != downloadedKeys_.end();) {
        auto texture = textures_.find(*it);
        if (texture == textures_.end()) {
            it = downloadedKeys_.erase(it);  // purged since
            continue;
        }
        cached += pixelBytes(texture->second);
        ++it;
    }
    downloads_.cached = cached;
    return cached + downloads_.decoding;
}

void TextureCache::resetPeakDownloadedBytes() { downloads_.peak = getDownloadedBytes(); }

void TextureCache::stopDownloads() {
    ++downloadGeneration_;
    if (downloadPool_) downloadPool_->pool.stop();  // a decode under way finishes; its result is dropped
    downloads_.decoding = 0;
    downloads_.underWay = 0;
}

}  // namespace engine
