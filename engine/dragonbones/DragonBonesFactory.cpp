/*
 * Holds one skeleton and one atlas and builds armature nodes from them. File loading is parsing
 * from memory with a read in front, and each parse fills a fresh object that replaces the old one
 * only on success, while a failure drops the old one too. A built node is given the two pointers
 * as they stand at that moment, so the atlas has to be loaded before the node is built; a later
 * load changes the factory's pointer and not the data a node already holds.
 */
#include "engine/dragonbones/DragonBonesFactory.h"

#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"

namespace engine {

bool DragonBonesFactory::loadSkeletonData(const std::string& skeletonFile) {
    std::string text;
    if (!FileUtils::getInstance().getContents(skeletonFile, text)) {
        log("DragonBones: %s: cannot be read", skeletonFile.c_str());
        skeleton_.reset();
        return false;
    }
    return parseSkeletonData(text, skeletonFile);
}

bool DragonBonesFactory::parseSkeletonData(const std::string& json, const std::string& name) {
    auto data = std::make_shared<DBSkeletonData>();
    std::string error;
    if (!parseDragonBonesSkeleton(json.data(), json.size(), *data, error)) {
        log("DragonBones: %s: %s", name.c_str(), error.c_str());
        skeleton_.reset();
        return false;
    }
    // A document can parse well and still hold no armature. Refusing it here means a stored
    // skeleton has at least one, so an empty name in buildArmatureNode finds index 0.
    if (data->armatures.empty()) {
        log("DragonBones: %s: no armature", name.c_str());
        skeleton_.reset();
        return false;
    }
    skeleton_ = std::move(data);
    return true;
}

bool DragonBonesFactory::loadTextureAtlasData(const std::string& atlasFile) {
    // The path is resolved before reading because its directory is needed afterwards to find the
    // picture beside the atlas.
    const std::string path = FileUtils::getInstance().fullPathForFilename(atlasFile);
    std::string text;
    if (path.empty() || !FileUtils::getInstance().getContents(path, text)) {
        log("DragonBones: %s: cannot be read", atlasFile.c_str());
        atlas_.reset();
        return false;
    }
    return atlasFromText(text, atlasFile, FileUtils::directoryOf(path), nullptr);
}

bool DragonBonesFactory::parseTextureAtlasData(const std::string& json, const std::string& name, Texture2D* texture) {
    return atlasFromText(json, name, std::string(), texture);
}

bool DragonBonesFactory::atlasFromText(const std::string& json, const std::string& name, const std::string& folder,
                                       Texture2D* texture) {
    auto data = std::make_shared<DBAtlasData>();
    std::string error;
    if (!parseDragonBonesAtlas(json.data(), json.size(), *data, error)) {
        log("DragonBones: %s: %s", name.c_str(), error.c_str());
        atlas_.reset();
        return false;
    }
    // A texture given by the caller wins, and imagePath is then not loaded.
    if (!texture && !data->imagePath.empty()) {
        // Next to the atlas first; then the name as written, through the search paths.
        texture = TextureCache::getInstance().addImage(FileUtils::getInstance().pathBeside(data->imagePath, folder));
    }
    if (!texture) log("DragonBones: %s: no atlas picture; nothing will be drawn", name.c_str());
    // The atlas takes its own reference, since nodes sharing it may outlive the factory. A missing
    // picture is no failure: the atlas is stored with a null texture and the call returns true.
    if (texture) texture->retain();
    data->texture = texture;
    atlas_ = std::move(data);
    return true;
}

// Drops only the factory's shares; nodes built earlier keep the data they were given.
void DragonBonesFactory::clear() {
    skeleton_.reset();
    atlas_.reset();
}

std::vector<std::string> DragonBonesFactory::getArmatureNames() const {
    std::vector<std::string> names;
    if (skeleton_)
        for (const DBArmatureData& a : skeleton_->armatures) names.push_back(a.name);
    return names;
}

ArmatureNode* DragonBonesFactory::buildArmatureNode(const std::string& armatureName) const {
    if (!skeleton_) {
        log("DragonBones: no skeleton loaded; cannot build \"%s\"", armatureName.c_str());
        return nullptr;
    }
    // The first match wins: with armatures "a", "b", "b", asking for "b" builds index 1 and the
    // last one can't be reached by name.
    for (size_t i = 0; i < skeleton_->armatures.size(); ++i)
        if (armatureName.empty() || skeleton_->armatures[i].name == armatureName)
            return ArmatureNode::createWithData(skeleton_, i, atlas_);
    log("DragonBones: no armature \"%s\" in %s", armatureName.c_str(), skeleton_->name.c_str());
    return nullptr;
}

}  // namespace engine
