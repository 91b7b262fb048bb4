// Textures by resolved path, loaded on first use. The cache holds one
// reference to each; removeUnusedTextures() drops those nobody else holds,
// which is how pages let go of their pictures between page changes. The
// default decoder is SDL2_image; it only decodes, so the cache works without
// a GPU and the renderer uploads each texture on its first draw, or a few a
// frame ahead of it for pictures that a prefetch brought in.
//
// Design note: prefetch() decodes on a few worker threads into plain Images;
// only the main thread makes Texture2D objects and touches the map, in a
// task the workers post to the director. A page about to be built asks for
// its pictures ahead, and its build then finds them cached.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Image.h"  // Image::Limits

namespace engine {

class Texture2D;

class TextureCache {
public:
    // Turns a full path into an autoreleased texture, or null when the file
    // cannot be decoded.
    using Loader = std::function<Texture2D*(const std::string& fullPath)>;

    static TextureCache& getInstance();

    // Resolves name through the search paths. Null, with a log line naming
    // the file, when it is missing or cannot be decoded. A file that would not
    // decode is not tried again (nor logged) until the next purge.
    Texture2D* addImage(const std::string& name);
    // A picture decoded elsewhere (a download), kept under key; replaces an
    // older texture with that key. Null for an empty image.
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;  // by key, then by resolved path
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // The pixel bytes of every texture the cache holds now (4 a pixel): what a
    // page's pictures weigh, and what a purge gives back.
    size_t getCachedBytes() const;

    // The decoder; the rendering layer installs the real one.
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    static Texture2D* decodeFile(const std::string& fullPath);  // the SDL2_image loader

    // --- Prefetch ------------------------------------------------------------
    // Main thread only, like the rest of the cache.
    using PrefetchId = unsigned;  // 0: no prefetch
    static constexpr int kPrefetchThreads = 3;
    // Starts decoding the named pictures on the worker threads. Names resolve
    // through the search paths now; a missing one is logged and skipped. A
    // picture already cached or in flight is not decoded again. Textures are
    // made and cached on the main thread at the start of a frame, and done
    // runs there once every picture is in (never inside this call). The
    // prefetch holds each of its textures, so purges keep them until
    // endPrefetch(). With a loader other than decodeFile installed, pictures
    // are loaded at once on the main thread through it.
    PrefetchId prefetch(const std::vector<std::string>& names, std::function<void()> done = nullptr);
    // Lets a prefetch go: its textures fall back under the purge rules; one
    // still in flight is cancelled and its done never runs. Unknown ids: nothing.
    void endPrefetch(PrefetchId id);
    bool isPrefetchDone(PrefetchId id) const;  // true once done ran, and for ended or unknown ids
    bool isPrefetchHeld(PrefetchId id) const;  // true until the prefetch is ended or cancelled
    bool hasPicturesInFlight() const;          // some picture is still being decoded for a prefetch
    // Cancels every prefetch (no done runs) and waits for the worker threads
    // to stop; the director's reset calls it. A later prefetch starts them again.
    void stopPrefetching();
    // Caches what the workers have decoded and runs the done callbacks that
    // are due. The workers post it to the director; tests may call it.
    void deliverPrefetched();
    // The next texture a prefetch brought in that no renderer has been
    // offered yet, oldest first (null when none): renderers upload these a
    // few a frame ahead of their first draw, while the loading cover is up.
    Texture2D* nextToUpload();

    // --- Downloaded pictures ------------------------------------------------------
    // Bytes from outside (a download) are decoded on worker threads, never on
    // the main thread, at most kDownloadDecoders pictures at once, under
    // limits (picture bombs are refused, big pictures scaled down). done runs
    // on the main thread at the start of a frame: with the texture, cached
    // under key (replacing an older one), or with null and why. Main thread only.
    static constexpr int kDownloadDecoders = 2;
    using DecodedDone = std::function<void(Texture2D* texture, const std::string& why)>;
    void decodeDownloaded(std::vector<unsigned char> bytes, const std::string& key, const Image::Limits& limits,
                          DecodedDone done);
    // Pixel bytes of downloaded pictures: those cached (while the cache keeps
    // them) plus those being decoded, at their full size before any scaling.
    size_t getDownloadedBytes();
    size_t getPeakDownloadedBytes() const { return downloads_.peak; }
    void resetPeakDownloadedBytes();  // the peak starts again from what is there now
    size_t getDownloadsUnderWay() const { return downloads_.underWay; }  // decodes posted, done not yet run

    // --- Counters ---------------------------------------------------------------
    struct Stats {
        unsigned long hits = 0;             // addImage found the texture cached
        unsigned long misses = 0;           // addImage had to decode on the spot
        unsigned long waits = 0;            // addImage waited for a prefetch in flight
        unsigned long prefetchDecodes = 0;  // pictures decoded by the workers
    };
    const Stats& getStats() const { return stats_; }
    void resetStats() { stats_ = Stats(); }

private:
    struct Prefetcher;  // jobs, batches and the worker pool

    TextureCache();
    ~TextureCache();  // never run: the cache lives for the whole process
    Texture2D* cacheDecoded(const std::string& path, Texture2D* texture);  // retains; replaces nothing
    Texture2D* cacheUnderKey(const std::string& key, Texture2D* texture);  // retains; replaces an older one
    // What addImage takes over from a prefetch still in flight for a picture.
    struct Taken {
        bool inFlight = false;         // some batches wait for this picture: settle them
        bool decodeHere = false;       // no worker had started it: addImage decodes it
        Texture2D* texture = nullptr;  // the worker's picture; null when it failed or decodeHere
        std::vector<PrefetchId> waiters;
    };
    // Cancels the job when no worker has started it, else waits for the worker. Never decodes.
    Taken takeInFlight(const std::string& path);
    void settleTaken(const Taken& taken, Texture2D* texture);  // texture null: the picture failed
    void cancelAllPrefetches();  // no done runs; the workers carry on
    void runDone(const std::vector<PrefetchId>& ids);  // the done of each batch still there
    bool hasDefaultLoader() const;

    std::unordered_map<std::string, Texture2D*> textures_;  // key: full path; retained
    std::deque<std::string> toUpload_;                      // paths prefetched, not yet offered
    std::unordered_set<std::string> failed_;                // full paths that would not decode; purges forget them
    Loader loader_;
    Stats stats_;
    std::unique_ptr<Prefetcher> prefetcher_;

    struct Downloads;  // the decoders' pool
    struct DownloadCounts {
        std::atomic<size_t> decoding{0};  // bytes the decoders hold now (shared with them)
        std::atomic<size_t> cached{0};    // what getDownloadedBytes last counted in the cache
        std::atomic<size_t> peak{0};
        size_t underWay = 0;              // main thread only
        void raisePeak();                 // to cached + decoding, if higher
    };
    struct DownloadJob;  // one picture on its way through a decoder
    void landDownload(DownloadJob& job);  // main thread: caches the result, runs done
    void stopDownloads();  // the director's reset: drops what is queued, waits for what runs
    std::unordered_set<std::string> downloadedKeys_;  // keys of cached downloads (some may be purged since)
    DownloadCounts downloads_;
    std::unique_ptr<Downloads> downloadPool_;
    unsigned downloadGeneration_ = 0;  // bumped by stopDownloads: older results are dropped
};

}  // namespace engine
