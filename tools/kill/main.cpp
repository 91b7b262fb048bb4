// salon-kill: kills the launcher (build/salon, playing a script headless) at
// random moments and checks what a child would find afterwards: the store
// opens as it is (nothing moved aside, no complaint in the log) and holds
// every score the game said it had stored before the kill, and the pictures
// folder holds only whole PNGs, among them every picture the game said it
// had saved. A write the kill cut off leaves a hidden temporary, which the
// gallery does not show and the next save clears: never more than one.
// "Said" is the log: "level N: K stars stored" and "PrintScreenManager: PATH
// saved", which the game writes once the store or the file has the value.
//
// Each scenario is first played once to its end, to learn how long it takes
// and when its writes happen; the kills then fall at random moments of that
// span, or, for half of them where the writes are, at a random time after
// the first write the game says, up to a second past the last. Lanes
// (--jobs) play side by side, each on its own store and pictures folder,
// which carry over from kill to kill.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TikoApp.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int kills = 100;
    unsigned seed = 1;
    int jobs = 1;
    std::string size = "96x128";
    std::string only;  // one scenario by name; empty: all
    std::string launcher;
    std::string scripts;  // the folder of salon.txt
    std::string work;     // where the lanes keep their stores and pictures; empty: a temporary folder
};

const char* kUsage =
    "usage: salon-kill [--kills N] [--seed N] [--jobs N] [--size WxH] [--only salon|level|picture]\n"
    "                  [--launcher PATH] [--scripts DIR] [--work DIR]\n"
    "Kills the launcher N times in each scenario at random moments and checks the store and\n"
    "the pictures after every kill. Exits 0 when every check held, 1 otherwise, 2 on bad options.\n";

// The launchers under way, so that the tool, stopped, takes them with it.
constexpr int kMaxChildren = 64;
volatile sig_atomic_t gChildren[kMaxChildren] = {};

void stopChildren(int signal) {
    for (int i = 0; i < kMaxChildren; ++i)
        if (gChildren[i] > 0) ::kill(pid_t(gChildren[i]), SIGKILL);
    ::_exit(128 + signal);
}

void noteChild(int slot, pid_t pid) { gChildren[slot % kMaxChildren] = pid; }

// --- What the game said before it was killed ----------------------------------------

struct Said {
    std::map<int, int> stars;           // level -> stars, the last stored
    std::vector<std::string> pictures;  // saved, whole, under their names
    double firstWriteSeconds = -1.0;    // when the first of them was said, from the start
    double lastWriteSeconds = -1.0;     // and the last
};

void readLine(const std::string& line, double seconds, Said& said) {
    int level = 0, stars = 0;
    bool write = false;
    if (std::sscanf(line.c_str(), "level %d: %d stars stored", &level, &stars) == 2) {
        said.stars[level] = stars;
        write = true;
    }
    const std::string head = "PrintScreenManager: ", tail = " saved";
    if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        said.pictures.push_back(line.substr(head.size(), line.size() - head.size() - tail.size()));
        write = true;
    }
    if (write && said.firstWriteSeconds < 0.0) said.firstWriteSeconds = seconds;
    if (write) said.lastWriteSeconds = seconds;
}

struct Run {
    bool killed = false;
    int exitStatus = -1;      // when it ended by itself
    double seconds = 0.0;     // from the start to the kill or the end
    Said said;
    std::string output;       // for a run that went wrong
};

// When to kill: seconds after the start, or after the first write the game
// said (counted from when it said it); never when seconds < 0.
struct Moment {
    double seconds = -1.0;
    bool afterFirstWrite = false;
};

// Plays the script from the store in lane/data and kills it at the moment.
Run play(const Options& o, const std::string& lane, const std::string& script, Moment moment, int slot = 0) {
    Run run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("LP_NUM_THREADS", "1", 0);
        const std::string data = lane + "/data", pictures = lane + "/pictures";
        std::vector<std::string> args = {o.launcher, "--headless", "--size", o.size, "--data", data,
                                         "--pictures", pictures, "--script", script};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        ::execv(o.launcher.c_str(), argv.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    noteChild(slot, child);
    std::string pending;
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto take = [&](const char* bytes, ssize_t n) {
        pending.append(bytes, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            readLine(line, seconds(), run.said);
            if (run.output.size() < 64 * 1024) run.output += line + "\n";
        }
    };
    char buffer[4096];
    for (;;) {
        int wait = -1;
        double killAfter = moment.seconds;
        if (moment.afterFirstWrite) killAfter = run.said.firstWriteSeconds < 0.0 ? -1.0 : run.said.firstWriteSeconds + moment.seconds;
        if (moment.seconds >= 0.0 && killAfter >= 0.0) {
            const double left = killAfter - seconds();
            if (left <= 0.0) {
                ::kill(child, SIGKILL);
                run.killed = true;
                break;
            }
            wait = int(left * 1000.0) + 1;
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, wait) > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;  // it ended by itself
            take(buffer, n);
        }
    }
    run.seconds = seconds();
    // What it wrote before it died is in the pipe: said before the kill.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) take(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    noteChild(slot, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        run.killed = true;
    } else {
        run.killed = false;
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// --- What a child finds afterwards ----------------------------------------------------

struct Findings {
    std::vector<std::string> faults;
    int picturesOnDisk = 0;
    int leftoverTemporaries = 0;
};

// acknowledged: level -> stars that must be there; inFlight: what a write the
// game had begun but not yet said may have left instead.
void checkStore(const std::string& lane, const std::map<int, int>& acknowledged, const std::map<int, int>& inFlight,
                Findings& f) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        engine::KeyValueStore store;
        if (!store.open(lane + "/data")) f.faults.push_back("the store does not open for writing");
        if (!store.getBool("yinsi_agree", false)) f.faults.push_back("the consent is lost");
        for (const auto& [level, value] : acknowledged) {
            const int found = store.getInt("hair" + std::to_string(level) + "_score", 0);
            const auto maybe = inFlight.find(level);
            if (found != value && !(maybe != inFlight.end() && found == maybe->second))
                f.faults.push_back("level " + std::to_string(level) + " holds " + std::to_string(found) +
                                   " stars, the game said " + std::to_string(value));
        }
    }
    engine::setLogSink(nullptr);
    for (const std::string& line : lines) f.faults.push_back("the store said: " + line);
    for (const auto& entry : fs::directory_iterator(lane + "/data"))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            f.faults.push_back("the store was moved aside: " + entry.path().string());
}

void checkPictures(const std::string& lane, const std::vector<std::string>& said, Findings& f) {
    const fs::path folder = lane + "/pictures";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        if (!said.empty()) f.faults.push_back("the pictures folder is gone");
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') {
            ++f.leftoverTemporaries;  // a write this kill cut off, hidden from the gallery
            continue;
        }
        engine::Image picture;
        const bool whole = entry.is_regular_file() && picture.loadFromFile(entry.path().string()) &&
                           picture.getWidth() > 0 && picture.getHeight() > 0;
        if (!whole) {
            f.faults.push_back("not a whole PNG: " + name);
        } else {
            ++f.picturesOnDisk;
        }
    }
    // The next save clears a cut-off write's temporary, so they never pile up.
    if (f.leftoverTemporaries > 1)
        f.faults.push_back(std::to_string(f.leftoverTemporaries) + " half-written temporaries pile up in the folder");
    for (const std::string& path : said)
        if (!fs::exists(path, error)) f.faults.push_back("a picture the game said it saved is missing: " + path);
}

// --- Scenarios ---------------------------------------------------------------------------

struct Scenario {
    const char* name;
    std::string script;  // played from a store that has consent
    // The kills fall anywhere in nine tenths of the first play; with this,
    // half of them from the first write the game says to a second after the last.
    bool denseAtWrites;
    // A level the play scores: before each play the tool stores 1 star for
    // it, and the play's result replaces them with these.
    int level = 0;
    int stars = 0;
};

std::string withoutShots(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("shot ", 0) != 0 && line.rfind("dump ", 0) != 0) out += line + "\n";
    return out;
}

const char* kToShow =
    "host splash-close\nwait 3.2\ntap @start\nwait 4\ntap @ren#2/shenti\nwait 1\ntap @sure\nwait 3\n"
    "tap @step#2\nwait 4.4\ntap @free\nwait 3.5\ntap @sure\nwait 0.7\ndrag @dingxingji @dingxingji +0,300 0.5\n"
    "wait 0.7\ntap @next_menu/next\nwait 3\ntap @btn_close\nwait 0.8\n";
const char* kSaveOnce = "tap @save\nwait 0.6\ntap @photo\nwait 0.6\ntap @close\nwait 0.6\n";

// A script of build/scripts (or --scripts), without its shots and dumps; empty when it cannot be read.
std::string readScript(const Options& o, const std::string& name) {
    std::ifstream in(o.scripts + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().empty()) std::fprintf(stderr, "salon-kill: %s/%s cannot be read\n", o.scripts.c_str(), name.c_str());
    return withoutShots(text.str());
}

std::vector<Scenario> scenarios(const Options& o) {
    std::vector<Scenario> list;
    list.push_back({"salon", readScript(o, "salon.txt"), false});
    list.push_back({"level", readScript(o, "level.txt"), true, 1, 3});
    std::string pictures = kToShow;
    for (int i = 0; i < 8; ++i) pictures += kSaveOnce;
    list.push_back({"picture", pictures, true});
    return list;
}

constexpr int kSeededLevel = 5, kSeededStars = 3;  // stored before the first kill, never touched by the plays

struct Totals {
    int kills = 0, endedByThemselves = 0, faults = 0;
    int starsSaid = 0, picturesSaid = 0, picturesOnDisk = 0;
    int cutOffWrites = 0;  // kills after which a hidden temporary stood in the folder
    double killSeconds = 0.0;
    std::vector<std::string> examples;
};

bool prepareLane(const Options& o, const std::string& lane, std::string& why) {
    fs::remove_all(lane);
    fs::create_directories(lane);
    const std::string consent = lane + "/consent.txt";
    std::ofstream(consent) << "wait 0.6\ntap @di/agree\nwait 0.4\n";
    const Run first = play(o, lane, consent, Moment());
    if (first.killed || first.exitStatus != 0) {
        why = "the consent play failed:\n" + first.output;
        return false;
    }
    engine::KeyValueStore store;
    if (!store.open(lane + "/data")) {
        why = "the store of the consent play does not open";
        return false;
    }
    store.setInt("hair" + std::to_string(kSeededLevel) + "_score", kSeededStars);
    return true;
}

bool runScenario(const Options& o, const Scenario& s, const std::string& root, std::mt19937& rng, Totals& t) {
    std::string why;
    std::vector<std::string> lanes;
    for (int j = 0; j < o.jobs; ++j) {
        lanes.push_back(root + "/" + s.name + "-lane" + std::to_string(j));
        if (!prepareLane(o, lanes.back(), why)) {
            std::fprintf(stderr, "salon-kill: %s: %s\n", s.name, why.c_str());
            return false;
        }
    }
    // The first play, on the first lane, runs to its end.
    const std::string script = root + "/" + s.name + ".txt";
    std::ofstream(script) << s.script;
    const Run first = play(o, lanes[0], script, Moment());
    if (first.exitStatus != 0) {
        std::fprintf(stderr, "salon-kill: %s: the play does not run to its end:\n%s", s.name, first.output.c_str());
        return false;
    }
    // A later play may run faster than the first: the kills keep inside nine tenths of it.
    const double end = first.seconds * 0.9, writes = first.said.firstWriteSeconds;
    const double lastWrite = first.said.lastWriteSeconds;
    std::printf("salon-kill: %s: a whole play takes %.1f s; its writes are said from %.1f s to %.1f s\n", s.name,
                first.seconds, writes, lastWrite);

    // The moments, drawn up front so that a seed gives the same kills whatever the lanes.
    std::vector<Moment> moments;
    std::uniform_real_distribution<double> anywhere(0.0, end);
    // Timed from the first write, which comes later when the machine is busier than for the first play.
    std::uniform_real_distribution<double> nearWrites(0.0, lastWrite - writes + 1.0);
    for (int k = 0; k < o.kills; ++k)
        moments.push_back(s.denseAtWrites && writes >= 0.0 && k % 2 == 1 ? Moment{nearWrites(rng), true}
                                                                          : Moment{anywhere(rng), false});

    std::mutex mutex;
    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j) {
        workers.emplace_back([&, j] {
            // What must be in this lane's store: the seeded stars and all the game said since.
            std::map<int, int> acknowledged = {{kSeededLevel, kSeededStars}};
            for (int k = j; k < o.kills; k += o.jobs) {
                std::map<int, int> inFlight;
                if (s.level > 0) {
                    std::lock_guard<std::mutex> lock(mutex);  // one store open at a time in this process
                    engine::KeyValueStore store;
                    store.open(lanes[size_t(j)] + "/data");
                    store.setInt("hair" + std::to_string(s.level) + "_score", 1);
                    acknowledged[s.level] = 1;
                    inFlight[s.level] = s.stars;
                }
                const Run run = play(o, lanes[size_t(j)], script, moments[size_t(k)], j);
                for (const auto& [level, stars] : run.said.stars) {
                    acknowledged[level] = stars;
                    inFlight.erase(level);
                }
                Findings f;
                if (!run.killed && run.exitStatus != 0)
                    f.faults.push_back("the play failed (exit " + std::to_string(run.exitStatus) + "):\n" + run.output);
                {
                    std::lock_guard<std::mutex> lock(mutex);  // the log sink is the process's
                    checkStore(lanes[size_t(j)], acknowledged, inFlight, f);
                }
                checkPictures(lanes[size_t(j)], run.said.pictures, f);
                std::lock_guard<std::mutex> lock(mutex);
                ++t.kills;
                t.endedByThemselves += run.killed ? 0 : 1;
                t.killSeconds += run.seconds;
                t.starsSaid += int(run.said.stars.size());
                t.picturesSaid += int(run.said.pictures.size());
                t.picturesOnDisk = std::max(t.picturesOnDisk, f.picturesOnDisk);
                t.cutOffWrites += f.leftoverTemporaries > 0 ? 1 : 0;
                t.faults += int(f.faults.size());
                if (t.kills % 10 == 0)
                    std::printf("salon-kill: %s: %d kills, %d pictures and %d scores said, %d faults so far\n", s.name,
                                t.kills, t.picturesSaid, t.starsSaid, t.faults);
                for (const std::string& fault : f.faults)
                    if (t.examples.size() < 10)
                        t.examples.push_back(std::string(s.name) + " kill " + std::to_string(k) + " at " +
                                             std::to_string(moments[size_t(k)].seconds) + " s" +
                                             (moments[size_t(k)].afterFirstWrite ? " after the first write: " : ": ") +
                                             fault);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--kills" && value) {
            o.kills = std::atoi(argv[++i]);
        } else if (a == "--seed" && value) {
            o.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--jobs" && value) {
            o.jobs = std::clamp(std::atoi(argv[++i]), 1, kMaxChildren);
        } else if (a == "--size" && value) {
            o.size = argv[++i];
        } else if (a == "--only" && value) {
            o.only = argv[++i];
        } else if (a == "--launcher" && value) {
            o.launcher = argv[++i];
        } else if (a == "--scripts" && value) {
            o.scripts = argv[++i];
        } else if (a == "--work" && value) {
            o.work = argv[++i];
        } else {
            return false;
        }
    }
    return o.kills >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also into a file
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    if (o.launcher.empty()) o.launcher = (here / "salon").string();
    if (o.scripts.empty()) o.scripts = (here / "scripts").string();
    TikoApp::useIdentity();  // the store files are the game's
    ::signal(SIGINT, stopChildren);
    ::signal(SIGTERM, stopChildren);

    std::string root = o.work;
    if (root.empty()) {
        std::string pattern = (fs::temp_directory_path() / "salon-kill-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 1;
        root = pattern;
    }
    fs::create_directories(root);
    std::mt19937 rng(o.seed);
    bool ok = true;
    bool ran = false;
    for (const Scenario& s : scenarios(o)) {
        if (!o.only.empty() && o.only != s.name) continue;
        ran = true;
        if (s.script.empty()) {
            ok = false;
            continue;
        }
        Totals t;
        const Clock::time_point start = Clock::now();
        if (!runScenario(o, s, root, rng, t)) {
            ok = false;
            continue;
        }
        std::printf("salon-kill: %s: %d kills (%d ended before their moment), mean moment %.1f s; the game said "
                    "%d scores and %d pictures; up to %d whole pictures on disk; a cut-off write's temporary after %d "
                    "kills; %d faults (%.0f s)\n",
                    s.name, t.kills, t.endedByThemselves, t.kills ? t.killSeconds / t.kills : 0.0, t.starsSaid,
                    t.picturesSaid, t.picturesOnDisk, t.cutOffWrites, t.faults,
                    std::chrono::duration<double>(Clock::now() - start).count());
        for (const std::string& e : t.examples) std::printf("salon-kill:   %s\n", e.c_str());
        ok = ok && t.faults == 0;
    }
    if (!ran) {
        std::fprintf(stderr, "salon-kill: no scenario named %s\n", o.only.c_str());
        return 2;
    }
    if (o.work.empty()) fs::remove_all(root);
    std::printf(ok ? "salon-kill: every check held\n" : "salon-kill: FAILED\n");
    return ok ? 0 : 1;
}
