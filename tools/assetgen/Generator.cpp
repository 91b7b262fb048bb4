/*
 * Loads the palette, rig and words, renders SVG sources into pictures, and keeps each finished
 * picture under its name for later jobs. A source is read through a cache, has its tokens filled
 * in, is rendered, and is then handed to put, which writes the file and stores the picture for
 * get. Jobs run on several threads, so the caches and the failure flag are guarded by one mutex.
 * Errors are recorded and the run goes on; failed() tells the result.
 */
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Svg.h"

// Each name serves both as a rig layer name and as the start of the item's picture names.
const char* const kDressKinds[4] = {"yifu", "toushi", "xianglian", "erhuan"};

std::string hairName(const std::string& family, const TOUFA_PART& part) {
    const std::string L = getChangDuName(part.changDu);
    const std::string S = getYangShiName(part.yangShi);
    const std::string c = std::to_string(part.yanSe);
    // This family keeps all lengths in one folder, so the length goes into the file name; the
    // others have a folder per length.
    if (family == "hou") return "3/hou/" + L + "_" + S + c + ".png";
    return "3/" + L + "/" + family + "_" + S + c + ".png";
}

bool Generator::loadInputs(std::string& error) {
    // The chain stops at the first input that fails, so a later load cannot overwrite its error.
    return palette_.load(src_ + "/palette.json", error) && rig_.load(src_ + "/art/girl/rig.json", error) &&
           words_.load(src_ + "/art/words.json", error);
}

bool Generator::sourceExists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(src_ + "/" + rel, ec);
}

bool Generator::readSource(const std::string& rel, std::string& out) {
    {
        // The lock covers the lookup but not the file read, so other threads need not wait for the
        // disk. Two threads may both read the same file; the second store just replaces the first.
        std::lock_guard<std::mutex> lock(mutex_);
        auto hit = sources_.find(rel);
        if (hit != sources_.end()) {
            out = hit->second;
            return true;
        }
    }
    std::ifstream in(src_ + "/" + rel, std::ios::binary);
    if (!in) {
        fail("missing source " + rel);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    std::lock_guard<std::mutex> lock(mutex_);
    sources_[rel] = out;
    return true;
}

Image Generator::renderText(const std::string& label, const std::string& svg, const TokenMap& tokens, int width,
                            int height) {
    std::string filled, error;
    if (!fillTokens(svg, tokens, filled, error)) {
        fail(label + ": " + error);
        return Image();
    }
    // Unless both width and height are above 0, the picture is rendered at its natural size.
    Image image = width > 0 && height > 0 ? renderSvg(filled, width, height, error) : renderSvgNatural(filled, error);
    if (!image.valid()) fail(label + ": " + error);
    return image;
}

Image Generator::renderSource(const std::string& rel, const TokenMap& tokens, int width, int height, bool strict) {
    std::string svg;
    if (!readSource(rel, svg)) return Image();
    double w = 0, h = 0;
    // Sizes are rounded before comparing, so 99.6 matches 100. When no size can be read from the
    // SVG, the check is passed over.
    if (svgSize(svg, w, h) && (std::lround(w) != width || std::lround(h) != height)) {
        const std::string message = rel + " is drawn " + std::to_string(std::lround(w)) + " x " +
                                    std::to_string(std::lround(h)) + " but its place is " + std::to_string(width) +
                                    " x " + std::to_string(height);
        if (strict) {
            fail(message);
            return Image();
        }
        warn(message + "; scaled to fit");
    }
    Image image = renderText(rel, svg, tokens, width, height);
    if (strict && touchesEdge(image)) warn(rel + " reaches the edge of its picture and may be cut off");
    return image;
}

bool Generator::touchesEdge(const Image& image) {
    if (!image.valid()) return false;
    cairo_surface_flush(image.surface());
    const unsigned char* data = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    // Alpha is the top byte of each 32-bit pixel. Values up to 24 of 255 are ignored below, so a
    // faint edge does not count.
    auto alpha = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24; };
    for (int x = 0; x < image.width(); ++x)
        if (alpha(x, 0) > 24 || alpha(x, image.height() - 1) > 24) return true;
    for (int y = 0; y < image.height(); ++y)
        if (alpha(0, y) > 24 || alpha(image.width() - 1, y) > 24) return true;
    return false;
}

std::string Generator::outPath(const std::string& name) const {
    // A bare name goes to the common folder on disk only: clear.png is written to common/clear.png
    // but still stored and fetched as clear.png.
    if (name.find('/') == std::string::npos) return out_ + "/common/" + name;
    return out_ + "/" + name;
}

void Generator::put(const std::string& name, const Image& image, bool placeholder) {
    if (!image.valid()) {
        fail("nothing drawn for " + name);
        return;
    }
    std::string error;
    if (!image.writePng(outPath(name), error)) {
        fail(error);
        return;
    }
    // The picture is stored only after its file was written, so get never returns one whose write
    // failed.
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = image;
    if (placeholder) placeholders_.insert(name);
}

Image Generator::get(const std::string& name) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto hit = pictures_.find(name);
        if (hit != pictures_.end()) return hit->second;
    }
    // The lock is released by now; fail takes the same mutex, so calling it inside the block above
    // would deadlock.
    const_cast<Generator*>(this)->fail("picture not made yet: " + name);
    return Image();
}

bool Generator::isPlaceholder(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return placeholders_.count(name) > 0;
}

std::set<std::string> Generator::producedNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The names are copied under the lock, so the caller can loop over them while other jobs store
    // pictures.
    std::set<std::string> names;
    for (const auto& [name, image] : pictures_) names.insert(name);
    return names;
}

void Generator::writeExtra(const std::string& rel, const Image& image) {
    std::string error;
    if (!image.writePng(out_ + "/" + rel, error)) fail(error);
}

void Generator::writeFile(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path path = out_ + "/" + rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path.string());
}

std::vector<std::string> Generator::listSources(const std::string& relDir, const std::string& suffix) const {
    std::vector<std::string> found;
    std::error_code ec;
    const std::filesystem::path base = src_ + "/" + relDir;
    if (!std::filesystem::is_directory(base, ec)) return found;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string rel = std::filesystem::relative(it->path(), src_).generic_string();
        if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(rel);
    }
    // Directory order is unspecified, so sorting gives the same list on each run.
    std::sort(found.begin(), found.end());
    return found;
}

// Marks the run as failed but stops nothing, so callers must return by themselves. The lock also
// keeps messages from different threads apart.
void Generator::fail(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "assetgen: error: %s\n", message.c_str());
    failed_ = true;
}

void Generator::warn(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "assetgen: warning: %s\n", message.c_str());
}

bool Generator::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

// The shared counter gives each job to exactly one worker, in no promised order of finishing, so a
// job that needs another's picture belongs in a later call. The calling thread works too: threads
// = 4 starts three more, and 0 or 1 runs everything here. It returns once all are done, with the
// list emptied.
void Generator::runParallel(std::vector<Job>& jobs, unsigned threads) {
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    jobs.clear();
}
