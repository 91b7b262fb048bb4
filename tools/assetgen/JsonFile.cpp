/*
 * Reads the whole file into memory and parses it from there; a path that cannot be opened returns
 * before doc is touched.
 */
#include "JsonFile.h"

#include <fstream>
#include <sstream>

bool loadJsonFile(const std::string& path, rapidjson::Document& doc, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    doc.Parse(text.str().c_str());
    if (doc.HasParseError()) {
        error = path + ": not JSON";
        return false;
    }
    return true;
}
