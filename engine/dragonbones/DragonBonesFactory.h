// The loader of DragonBones data for one view: it reads a skeleton and a
// texture atlas and builds armature nodes from them. Each factory keeps its
// own data, so two views never share what they loaded.
// Design note: the parsed data is immutable and shared (by shared_ptr) with
// the nodes built from it, so a node stays valid after its factory is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/dragonbones/DragonBonesData.h"

namespace engine {

class ArmatureNode;
class Texture2D;

class DragonBonesFactory {
public:
    // --- Loading --------------------------------------------------------
    // False, with a log line naming the file, when it is missing or unreadable;
    // the factory then keeps no skeleton (or no atlas).
    bool loadSkeletonData(const std::string& skeletonFile);
    // The atlas picture is looked up next to the atlas file, then by its
    // own name through the search paths.
    bool loadTextureAtlasData(const std::string& atlasFile);
    // The same from documents in memory; name only appears in log lines.
    // A null texture means "load imagePath through the texture cache".
    bool parseSkeletonData(const std::string& json, const std::string& name);
    bool parseTextureAtlasData(const std::string& json, const std::string& name, Texture2D* texture = nullptr);
    void clear();

    bool hasSkeleton() const { return skeleton_ != nullptr; }
    std::vector<std::string> getArmatureNames() const;

    // --- Building ---------------------------------------------------------
    // An autoreleased node showing the armature ("" = the first), in its rest
    // pose and not playing. Null (and a log line) without a skeleton or for
    // an unknown name.
    ArmatureNode* buildArmatureNode(const std::string& armatureName = "") const;

private:
    bool atlasFromText(const std::string& json, const std::string& name, const std::string& folder,
                       Texture2D* texture);

    std::shared_ptr<const DBSkeletonData> skeleton_;
    std::shared_ptr<const DBAtlasData> atlas_;
};

}  // namespace engine
