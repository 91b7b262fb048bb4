// The generator's shared state: inputs (palette, rig, source files), the
// pictures made so far, and the jobs that make them.
// Design note: jobs of one phase run on a thread pool and only read pictures
// of earlier phases, so the output never depends on thread timing; every
// picture is written as soon as it is made, under the name the game loads.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Image.h"
#include "Palette.h"
#include "Rig.h"
#include "Words.h"
#include "state/TOUFA_PART.h"

using Job = std::function<void()>;

class Generator {
public:
    Generator(std::string srcDir, std::string outDir) : src_(std::move(srcDir)), out_(std::move(outDir)) {}

    bool loadInputs(std::string& error);  // palette.json, the rig and the table of words
    const Palette& palette() const { return palette_; }
    const Words& words() const { return words_; }
    const Rig& rig() const { return rig_; }

    // Source files, relative to assets/ ("art/girl/body_salon.svg").
    bool sourceExists(const std::string& rel) const;
    bool readSource(const std::string& rel, std::string& out);  // false + error recorded when missing

    // Fills the tokens and renders rel into a width x height picture; an empty
    // picture and a recorded error on failure. A source that declares another
    // size is an error (strict) or a warning, since it would be scaled.
    Image renderSource(const std::string& rel, const TokenMap& tokens, int width, int height, bool strict = true);
    // True when an opaque pixel touches the picture's border: the art is probably cut off.
    static bool touchesEdge(const Image& image);
    // Fills the tokens and renders svg (label names it in errors); a width or
    // height of 0 renders it at the size it declares.
    Image renderText(const std::string& label, const std::string& svg, const TokenMap& tokens, int width,
                     int height);

    // Stores a picture under a game name ("2/3/ren1.png", "clear.png") and writes it.
    void put(const std::string& name, const Image& image, bool placeholder = false);
    Image get(const std::string& name) const;  // empty (and an error) when not made
    bool isPlaceholder(const std::string& name) const;
    std::set<std::string> producedNames() const;

    // A file outside the search-path tree (contact sheets): rel under the output folder.
    void writeExtra(const std::string& rel, const Image& image);
    // Writes bytes to rel under the output folder (data files: property lists, skeletons).
    void writeFile(const std::string& rel, const std::string& bytes);
    // Source files under relDir (relative to assets/) ending in suffix, sorted, relative to assets/.
    std::vector<std::string> listSources(const std::string& relDir, const std::string& suffix) const;

    // Where a game name lives in the tree: names with a folder sit at the
    // root ("2/3/ren1.png"), bare names in the search path "common".
    std::string outPath(const std::string& name) const;
    const std::string& outDir() const { return out_; }

    void fail(const std::string& message);
    void warn(const std::string& message);
    bool failed() const;

    // Runs the jobs on a pool of threads and returns when all are done.
    static void runParallel(std::vector<Job>& jobs, unsigned threads);

private:
    std::string src_, out_;
    Palette palette_;
    Words words_;
    Rig rig_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> sources_;
    std::map<std::string, Image> pictures_;
    std::set<std::string> placeholders_;
    bool failed_ = false;
};

// Game names of the pictures made by this generator.
std::string hairName(const std::string& family, const TOUFA_PART& part);  // family: youqian, youhou, hou
extern const char* const kDressKinds[4];  // yifu, toushi, xianglian, erhuan

// The phases (one source file each).
void addGirlJobs(Generator& gen, std::vector<Job>& jobs);         // bodies, eyelids, hair, dress-up, snippets
void addCardJobs(Generator& gen, std::vector<Job>& jobs);         // list icons, clear, target cards
void addContactSheetJobs(Generator& gen, std::vector<Job>& jobs); // review sheets
void addPictureJobs(Generator& gen, std::vector<Job>& jobs);      // tools, interface, particle textures, icons
void addDataJobs(Generator& gen, std::vector<Job>& jobs);         // particle files, skeletons and their atlases
void addSalonLayoutJobs(Generator& gen, std::vector<Job>& jobs); // the salon page, boxes, list, mode choice, tool animations
// Checks the manifest against what was made; false when a name is missing.
bool checkManifest(Generator& gen, const std::string& manifestPath);
