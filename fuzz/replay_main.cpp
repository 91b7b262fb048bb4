// Feeds every file of one or more corpus folders to a fuzz target once, so
// that CI replays the seeds as an ordinary test.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> files;
    for (int a = 1; a < argc; ++a) {
        if (DIR* dir = opendir(argv[a])) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.') files.push_back(std::string(argv[a]) + "/" + e->d_name);
            closedir(dir);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu seeds\n", files.size());
    return 0;
}
