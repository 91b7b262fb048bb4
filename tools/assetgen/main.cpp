// assetgen: writes the game's asset tree from the sources in assets/.
//   assetgen --src <assets dir> --out <build/assets> [--stamp <file>] [--threads N]
// Design note: three phases (pictures from SVG, then compositions of those
// pictures, then contact sheets), each run on all cores; the stamp is written
// only when every picture was made and the manifest check passed, so a failed
// run is retried by the next build.
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Generator.h"
#include "core/SearchFolders.h"

int main(int argc, char** argv) {
    std::string src, out, stamp;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t cpus;  // the cores this process may use (a CI runner may allow fewer than the machine has)
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) threads = CPU_COUNT(&cpus);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--src") src = argv[i + 1];
        else if (key == "--out") out = argv[i + 1];
        else if (key == "--stamp") stamp = argv[i + 1];
        else if (key == "--threads") threads = std::max(1, std::atoi(argv[i + 1]));
    }
    if (src.empty() || out.empty()) {
        std::fprintf(stderr, "usage: assetgen --src <assets> --out <dir> [--stamp <file>] [--threads N]\n");
        return 2;
    }
    if (!stamp.empty()) std::filesystem::remove(stamp);
    const auto start = std::chrono::steady_clock::now();

    Generator gen(src, out);
    std::string error;
    if (!gen.loadInputs(error)) {
        std::fprintf(stderr, "assetgen: error: %s\n", error.c_str());
        return 1;
    }
    // The search-path folders exist even while nothing is in them yet.
    for (const char* dir : kAssetSearchFolders) std::filesystem::create_directories(out + "/" + dir);

    std::vector<Job> jobs;
    addGirlJobs(gen, jobs);
    addPictureJobs(gen, jobs);
    addDataJobs(gen, jobs);
    addSalonLayoutJobs(gen, jobs);
    Generator::runParallel(jobs, threads);
    if (!gen.failed()) {
        addCardJobs(gen, jobs);
        Generator::runParallel(jobs, threads);
    }
    if (!gen.failed()) {
        addContactSheetJobs(gen, jobs);
        Generator::runParallel(jobs, threads);
    }
    const bool manifestOk = !gen.failed() && checkManifest(gen, src + "/manifest.txt");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (gen.failed() || !manifestOk) {
        std::fprintf(stderr, "assetgen: failed\n");
        return 1;
    }
    std::printf("assetgen: %zu pictures in %.2f s on %u threads\n", gen.producedNames().size(), seconds, threads);
    if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
    return 0;
}
