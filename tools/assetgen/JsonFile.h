// Reading the generator's own JSON inputs: the palette and the rig.
// Design note: the caller checks the document's shape and words its own
// error; this only says whether the file could be read and parsed.
#pragma once

#include <rapidjson/document.h>

#include <string>

// Reads and parses path into doc; false with "cannot read PATH" or
// "PATH: not JSON" in error.
bool loadJsonFile(const std::string& path, rapidjson::Document& doc, std::string& error);
