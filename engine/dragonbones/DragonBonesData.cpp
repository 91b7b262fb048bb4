/*
 * Reads skeleton and atlas JSON into plain data, and supplies the matrix and tween maths used when
 * that data is played. Both parse functions create a JsonChecker, which holds the error state and
 * the path of the element being read. The skeleton is read in the order bones, slots, skins,
 * animations, because later parts find earlier ones by name. Loops stop once the checker has
 * failed, so on failure the output may be partly filled and callers must go by the returned bool.
 */
#include "engine/dragonbones/DragonBonesData.h"

#include <algorithm>
#include <cmath>  // cos, sin, fmod

#include "engine/actions/ActionEase.h"  // the quad and sine curves
#include "engine/formats/JsonChecker.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

using Value = rapidjson::Value;
constexpr float kMaxCoord = 1e6f;
constexpr float kMaxScale = 1e4f;

// The skeleton format's quad in-out is the sine curve.
float quad(DBTween::Kind kind, float p) {
    switch (kind) {
        case DBTween::Kind::QuadIn: return easing::quadIn(p);
        case DBTween::Kind::QuadOut: return easing::quadOut(p);
        case DBTween::Kind::QuadInOut: return easing::sineInOut(p);
        default: return p;
    }
}

float bezier(float a, float b, float s) {  // one coordinate, ends at 0 and 1
    const float u = 1.f - s;
    // A cubic Bezier whose first value is 0, so that term drops out, and whose last is 1. With a =
    // 0, b = 1 and s = 0.5 the sum is 0 + 0.375 + 0.125 = 0.5.
    return 3.f * u * u * s * a + 3.f * u * s * s * b + s * s * s;
}

// The sub-scope helper: push on construction, pop on destruction.
class Scope {
public:
    // Tying push and pop to a block keeps the path right on early returns and breaks too. The
    // checker must outlive the scope.
    Scope(JsonChecker& ck, const std::string& part) : ck_(ck) { ck_.push(part); }
    ~Scope() { ck_.pop(); }

private:
    JsonChecker& ck_;
};

// Builds one path part for error messages: key bone and index 3 give bone[3].
std::string indexed(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// Walks the skeleton document from the top down. Problems are reported to ck_, and the bool
// results mostly say whether it is still free of errors, so a method can go on after a helper
// returns and let a later ok() test end the work.
class SkeletonParser {
public:
    explicit SkeletonParser(JsonChecker& ck) : ck_(ck) {}

    bool parse(const Value& doc, DBSkeletonData& out) {
        if (!doc.IsObject()) {
            ck_.fail("the document is not an object");
            return false;
        }
        ck_.getString(doc, "name", out.name);
        float frameRate = 24.f;
        // The range here is wide on purpose of order: the value is only a default for the
        // armatures, and armature() applies the real limit after an armature's own rate has been
        // read.
        ck_.getFloat(doc, "frameRate", frameRate, 0.f, 1e9f);
        const Value* armatures = ck_.getArray(doc, "armature");
        if (!ck_.ok()) return false;
        if (!armatures || armatures->Empty()) {
            ck_.fail("no armature");
            return false;
        }
        // Armatures beyond the limit are left out silently, whereas array() treats a list that is
        // too long as an error.
        const size_t n = std::min<size_t>(armatures->Size(), DBLimits::kMaxArmatures);
        for (size_t i = 0; i < n && ck_.ok(); ++i) {
            Scope s(ck_, indexed("armature", i));
            DBArmatureData arm;
            arm.frameRate = frameRate;
            if (armature((*armatures)[static_cast<rapidjson::SizeType>(i)], arm)) out.armatures.push_back(std::move(arm));
        }
        return ck_.ok();
    }

private:
    // Null means either that there is no list to read or that it was too long. Only a failed
    // checker tells the two apart, so callers skip on null and test ok() later.
    const Value* array(const Value& obj, const char* key, int limit) {
        const Value* a = ck_.getArray(obj, key);
        if (a && static_cast<int>(a->Size()) > limit) {
            ck_.fail(ck_.path(key) + ": more than " + std::to_string(limit) + " entries");
            return nullptr;
        }
        return a;
    }

    bool object(const Value& v) {
        if (!v.IsObject()) ck_.fail(ck_.path() + ": expected an object");
        // Also false when something failed earlier, even if v itself is an object.
        return ck_.ok();
    }

    void transform(const Value& obj, DBTransform& t) {
        const Value* tr = ck_.getObject(obj, "transform");
        if (!tr) return;
        Scope s(ck_, "transform");
        ck_.getFloat(*tr, "x", t.x, -kMaxCoord, kMaxCoord);
        ck_.getFloat(*tr, "y", t.y, -kMaxCoord, kMaxCoord);
        ck_.getFloat(*tr, "skX", t.skX, -kMaxCoord, kMaxCoord);
        ck_.getFloat(*tr, "skY", t.skY, -kMaxCoord, kMaxCoord);
        ck_.getFloat(*tr, "scX", t.scX, -kMaxScale, kMaxScale);
        ck_.getFloat(*tr, "scY", t.scY, -kMaxScale, kMaxScale);
    }

    void color(const Value& c, DBColor& out) {
        if (!object(c)) return;
        float v = 0.f;
        // Multipliers are percentages in the file and fractions here, so 50 becomes 0.5. Reading
        // into v first leaves the default in out untouched when no value is read. The offsets
        // below are signed and stay on the 255 scale.
        if (ck_.getFloat(c, "aM", v, 0.f, 100.f)) out.aM = v / 100.f;
        if (ck_.getFloat(c, "rM", v, 0.f, 100.f)) out.rM = v / 100.f;
        if (ck_.getFloat(c, "gM", v, 0.f, 100.f)) out.gM = v / 100.f;
        if (ck_.getFloat(c, "bM", v, 0.f, 100.f)) out.bM = v / 100.f;
        ck_.getFloat(c, "aO", out.aO, -255.f, 255.f);
        ck_.getFloat(c, "rO", out.rO, -255.f, 255.f);
        ck_.getFloat(c, "gO", out.gO, -255.f, 255.f);
        ck_.getFloat(c, "bO", out.bO, -255.f, 255.f);
    }

    bool armature(const Value& a, DBArmatureData& arm) {
        if (!object(a)) return false;
        ck_.getString(a, "name", arm.name);
        ck_.getFloat(a, "frameRate", arm.frameRate, 0.f, 1e9f);
        // Playback divides by the rate, so zero must not get through. The negated form would
        // refuse NaN as well.
        if (!(arm.frameRate > 0.f && arm.frameRate <= 240.f)) {
            ck_.fail(ck_.path("frameRate") + ": must be in (0, 240]");
            return false;
        }
        if (const Value* bones = array(a, "bone", DBLimits::kMaxBones)) {
            for (rapidjson::SizeType i = 0; i < bones->Size() && ck_.ok(); ++i) {
                Scope s(ck_, indexed("bone", i));
                const Value& b = (*bones)[i];
                if (!object(b)) break;
                DBBoneData bone;
                ck_.getString(b, "name", bone.name);
                std::string parent;
                if (ck_.getString(b, "parent", parent)) {
                    // Only the bones read so far are searched, and this one is not among them yet.
                    // A parent's index is therefore smaller than its child's, which rules out
                    // cycles and lets updatePose() work in a single pass.
                    bone.parent = arm.findBone(parent);
                    if (bone.parent < 0) ck_.fail(ck_.path("parent") + ": \"" + parent + "\" is not an earlier bone");
                }
                transform(b, bone.transform);
                arm.bones.push_back(std::move(bone));
            }
        }
        if (!ck_.ok()) return false;
        if (arm.bones.empty()) arm.bones.push_back(DBBoneData{"root", -1, {}});  // slots need a bone

        if (const Value* slots = array(a, "slot", DBLimits::kMaxSlots)) {
            for (rapidjson::SizeType i = 0; i < slots->Size() && ck_.ok(); ++i) {
                Scope s(ck_, indexed("slot", i));
                const Value& v = (*slots)[i];
                if (!object(v)) break;
                DBSlotData slot;
                ck_.getString(v, "name", slot.name);
                std::string parent;
                if (ck_.getString(v, "parent", parent)) {
                    slot.bone = arm.findBone(parent);
                    if (slot.bone < 0) ck_.fail(ck_.path("parent") + ": no bone \"" + parent + "\"");
                }
                // The displays are not known until skins() runs, so the index can only be held to
                // the general limit here; draw() checks it against the real count.
                ck_.getInt(v, "displayIndex", slot.displayIndex, -1, DBLimits::kMaxDisplays);
                if (const Value* c = ck_.getObject(v, "color")) {
                    Scope cs(ck_, "color");
                    color(*c, slot.color);
                }
                arm.slots.push_back(std::move(slot));
            }
        }
        if (!ck_.ok()) return false;
        // Runs after the slots because it fills in their displays, finding them by name.
        skins(a, arm);
        if (const Value* anims = array(a, "animation", DBLimits::kMaxAnimations)) {
            for (rapidjson::SizeType i = 0; i < anims->Size() && ck_.ok(); ++i) {
                Scope s(ck_, indexed("animation", i));
                DBAnimationData anim;
                if (animation((*anims)[i], arm, anim)) arm.animations.push_back(std::move(anim));
            }
        }
        return ck_.ok();
    }

    void skins(const Value& a, DBArmatureData& arm) {
        const Value* list = array(a, "skin", 64);
        if (!list || list->Empty()) return;
        // The skin named "" (or "default") is the default one; else the first.
        rapidjson::SizeType chosen = 0;
        // A skin without a name counts as the default too. If none matches, chosen stays 0: skins
        // named a and b use a, while a and default use the second.
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const Value& sk = (*list)[i];
            // An entry that is not an object is passed over while choosing, and reported below
            // only if it ends up chosen.
            if (!sk.IsObject()) continue;
            auto it = sk.FindMember("name");
            if (it == sk.MemberEnd() ||
                (it->value.IsString() &&
                 (it->value.GetStringLength() == 0 || std::string(it->value.GetString()) == "default"))) {
                chosen = i;
                break;
            }
        }
        Scope s(ck_, indexed("skin", chosen));
        const Value& skin = (*list)[chosen];
        if (!object(skin)) return;
        const Value* slots = array(skin, "slot", DBLimits::kMaxSlots);
        if (!slots) return;
        for (rapidjson::SizeType i = 0; i < slots->Size() && ck_.ok(); ++i) {
            Scope ss(ck_, indexed("slot", i));
            const Value& v = (*slots)[i];
            if (!object(v)) return;
            std::string name;
            ck_.getString(v, "name", name);
            const int slot = arm.findSlot(name);
            const Value* displays = array(v, "display", DBLimits::kMaxDisplays);
            // A slot that the armature does not have is skipped without an error.
            if (slot < 0 || !displays) continue;
            std::vector<DBDisplayData>& out = arm.slots[static_cast<size_t>(slot)].displays;
            // If the skin lists the same slot twice, the later list replaces the earlier one.
            out.clear();
            for (rapidjson::SizeType d = 0; d < displays->Size() && ck_.ok(); ++d) {
                Scope ds(ck_, indexed("display", d));
                const Value& dv = (*displays)[d];
                if (!object(dv)) return;
                DBDisplayData display;
                std::string type = "image";
                ck_.getString(dv, "type", type);
                std::string dname;
                ck_.getString(dv, "name", dname);
                // The picture is looked up by path; the display's name stands in when there is
                // none.
                if (!ck_.getString(dv, "path", display.path)) display.path = dname;
                if (type != "image") display.path.clear();  // armatures, meshes, boxes: not drawn
                transform(dv, display.transform);
                if (const Value* pivot = ck_.getObject(dv, "pivot")) {
                    ck_.getFloat(*pivot, "x", display.pivot.x, -100.f, 100.f);
                    ck_.getFloat(*pivot, "y", display.pivot.y, -100.f, 100.f);
                }
                // Displays that cannot be drawn are stored as well, with an empty path. Leaving
                // them out would shift the later ones, and the display indices would pick the
                // wrong picture.
                out.push_back(std::move(display));
            }
        }
    }

    // Reads a keyframe list; value(frameObject, frame) reads each value.
    template <class V, class F>
    void frames(const Value& timeline, const char* key, std::vector<DBFrame<V>>& out, F value) {
        const Value* list = array(timeline, key, DBLimits::kMaxFrames);
        if (!list) return;
        int start = 0;
        for (rapidjson::SizeType i = 0; i < list->Size() && ck_.ok(); ++i) {
            Scope s(ck_, indexed(key, i));
            const Value& f = (*list)[i];
            if (!object(f)) return;
            DBFrame<V> frame;
            // Starts come from adding up the durations before: durations 5, 0 and 10 give starts
            // 0, 5 and 5. The list is thus in order of start, as the search during playback needs.
            frame.start = start;
            ck_.getInt(f, "duration", frame.duration, 0, DBLimits::kMaxDuration);
            tween(f, frame.tween);
            value(f, frame);
            // The cap bounds the running sum however many keyframes follow; those past the limit
            // share the same start.
            start = std::min(start + frame.duration, DBLimits::kMaxDuration);
            out.push_back(std::move(frame));
        }
    }

    void tween(const Value& f, DBTween& t) {
        // A curve takes precedence over tweenEasing, which is not looked at when a curve is
        // present.
        if (const Value* curve = ck_.getArray(f, "curve")) {
            if (curve->Size() == 4) {
                // Four numbers are the two control points x1, y1, x2, y2 of one curve. Only the x
                // values are forced into 0..1 below; y may go outside, so a tween can overshoot
                // its target.
                t.kind = DBTween::Kind::Curve;
                for (int i = 0; i < 4; ++i) {
                    if (!ck_.asFloat((*curve)[i], t.curve[i], -10.f, 10.f, "curve")) return;
                }
                t.curve[0] = std::min(1.f, std::max(0.f, t.curve[0]));  // x stays in 0..1 so x(s) is monotonic
                t.curve[2] = std::min(1.f, std::max(0.f, t.curve[2]));
                return;
            }
            t.kind = DBTween::Kind::Linear;  // longer curves: approximated linearly
            return;
        }
        auto it = f.FindMember("tweenEasing");
        if (it == f.MemberEnd() || it->value.IsNull()) return;  // no tween
        if (!it->value.IsNumber()) {
            ck_.fail(ck_.path("tweenEasing") + ": expected a number or null");
            return;
        }
        // One number encodes both the kind and the strength. -0.5 is quad-in at strength 0.5, 0.5
        // is quad-out at 0.5, and 1.5 is quad-in-out at 0.5.
        const float e = JsonChecker::clampf(it->value.GetDouble(), -1.f, 2.f);
        if (e == 0.f) {
            t.kind = DBTween::Kind::Linear;
        } else if (e < 0.f) {
            t.kind = DBTween::Kind::QuadIn;
            t.strength = -e;
        } else if (e <= 1.f) {
            t.kind = DBTween::Kind::QuadOut;
            t.strength = e;
        } else {
            t.kind = DBTween::Kind::QuadInOut;
            t.strength = e - 1.f;
        }
    }

    bool animation(const Value& v, const DBArmatureData& arm, DBAnimationData& anim) {
        if (!object(v)) return false;
        ck_.getString(v, "name", anim.name);
        // Remembers whether a duration was read, since one that is given is kept even if the
        // timelines run longer or shorter.
        bool hasDuration = ck_.getInt(v, "duration", anim.duration, 0, DBLimits::kMaxDuration);
        ck_.getInt(v, "playTimes", anim.playTimes, 0, 1000000);
        int longest = 0;
        auto track = [&longest](const auto& list) {
            // A timeline ends where its last keyframe does: start 15 with duration 5 makes it 20
            // frames long.
            if (!list.empty()) longest = std::max(longest, list.back().start + list.back().duration);
        };
        if (const Value* bones = array(v, "bone", DBLimits::kMaxBones)) {
            for (rapidjson::SizeType i = 0; i < bones->Size() && ck_.ok(); ++i) {
                Scope s(ck_, indexed("bone", i));
                const Value& b = (*bones)[i];
                if (!object(b)) break;
                std::string name;
                ck_.getString(b, "name", name);
                DBBoneTimeline tl;
                // May be -1 for an unknown bone. Its frames are read all the same, so errors in
                // them are still reported and their length still counts towards longest.
                tl.bone = arm.findBone(name);
                frames(b, "translateFrame", tl.translate, [this](const Value& f, DBFrame<Vec2>& fr) {
                    ck_.getFloat(f, "x", fr.value.x, -kMaxCoord, kMaxCoord);
                    ck_.getFloat(f, "y", fr.value.y, -kMaxCoord, kMaxCoord);
                });
                frames(b, "rotateFrame", tl.rotate, [this](const Value& f, DBFrame<DBRotate>& fr) {
                    ck_.getFloat(f, "rotate", fr.value.rotate, -kMaxCoord, kMaxCoord);
                    int clockwise = 0;
                    ck_.getInt(f, "clockwise", clockwise, -100, 100);
                    // delta carries the turn count for now, because the real angle depends on the
                    // next keyframe, which has not been read yet. Whole numbers this small are
                    // exact in a float.
                    fr.value.delta = static_cast<float>(clockwise);  // resolved below
                });
                frames(b, "scaleFrame", tl.scale, [this](const Value& f, DBFrame<Vec2>& fr) {
                    // Scale factors multiply the rest pose, so a missing one has to mean 1. The
                    // zero of a plain Vec2 would collapse the bone.
                    fr.value = Vec2(1.f, 1.f);
                    ck_.getFloat(f, "x", fr.value.x, -kMaxScale, kMaxScale);
                    ck_.getFloat(f, "y", fr.value.y, -kMaxScale, kMaxScale);
                });
                // Needs the complete list, because a keyframe looks at the one after it and the
                // last looks at the first.
                resolveTurns(tl.rotate);
                track(tl.translate);
                track(tl.rotate);
                track(tl.scale);
                if (tl.bone >= 0) anim.bones.push_back(std::move(tl));  // timelines of unknown bones are dropped
            }
        }
        if (const Value* slots = array(v, "slot", DBLimits::kMaxSlots)) {
            for (rapidjson::SizeType i = 0; i < slots->Size() && ck_.ok(); ++i) {
                Scope s(ck_, indexed("slot", i));
                const Value& sv = (*slots)[i];
                if (!object(sv)) break;
                std::string name;
                ck_.getString(sv, "name", name);
                DBSlotTimeline tl;
                tl.slot = arm.findSlot(name);
                frames(sv, "displayFrame", tl.display, [this](const Value& f, DBFrame<int>& fr) {
                    // The key value is tried first, and displayIndex only when that gives nothing.
                    if (!ck_.getInt(f, "value", fr.value, -1, DBLimits::kMaxDisplays))
                        ck_.getInt(f, "displayIndex", fr.value, -1, DBLimits::kMaxDisplays);
                });
                for (auto& fr : tl.display) fr.tween = DBTween();  // display swaps never tween
                frames(sv, "colorFrame", tl.color, [this](const Value& f, DBFrame<DBColor>& fr) {
                    if (const Value* c = ck_.getObject(f, "value")) {
                        Scope cs(ck_, "value");
                        color(*c, fr.value);
                    }
                });
                track(tl.display);
                track(tl.color);
                // As with bones, the timeline of an unknown slot is dropped, so the index can be
                // used unchecked during playback.
                if (tl.slot >= 0) anim.slots.push_back(std::move(tl));
            }
        }
        if (!hasDuration) anim.duration = longest;
        return ck_.ok();
    }

    // A clockwise of 0 turns the shorter way; n > 0 turns clockwise with n - 1
    // extra full turns, n < 0 the other way round.
    static void resolveTurns(std::vector<DBFrame<DBRotate>>& frames) {
        for (size_t i = 0; i < frames.size(); ++i) {
            // Takes the turn count out before delta is overwritten. The rotate values are never
            // changed, so working in place does not disturb the neighbours.
            const int clockwise = static_cast<int>(frames[i].value.delta);
            // The last keyframe is paired with the first, matching the way playback blends at the
            // end of a loop. A single keyframe is paired with itself and has a difference of 0.
            const DBRotate& next = frames[(i + 1) % frames.size()].value;
            double d = std::fmod(static_cast<double>(next.rotate) - frames[i].value.rotate, 360.0);
            if (clockwise == 0) {
                // Brings the turn into the range above -180 up to 180. From 350 to 10, fmod gives
                // -340, and adding 360 makes it 20. A half turn comes out as +180 whichever sign
                // it had.
                if (d > 180.0) d -= 360.0;
                if (d <= -180.0) d += 360.0;
            } else if (clockwise > 0) {
                // From 10 to 50 with a count of 2, the turn is 40 + 360 = 400. With equal angles a
                // count of 1 gives no turn at all, and a count of 2 gives one full turn.
                if (d < 0.0) d += 360.0;
                d += 360.0 * (clockwise - 1);
            } else {
                // The mirror image of the case above: from 10 to 50 with a count of -1, the turn
                // is 40 - 360 = -320.
                if (d > 0.0) d -= 360.0;
                d -= 360.0 * (-clockwise - 1);
            }
            frames[i].value.delta = static_cast<float>(d);
        }
    }

    JsonChecker& ck_;
};

}  // namespace

// Searches in list order, so the first of several bones with one name is found. During parsing
// only the bones added so far are seen.
int DBArmatureData::findBone(const std::string& boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int DBArmatureData::findSlot(const std::string& slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

AffineTransform DBTransform::toMatrix() const {
    const float ry = skY * kPi / 180.f;
    const float rx = skX * kPi / 180.f;
    AffineTransform m;
    // skY turns the x axis and skX the y axis, so equal angles give a pure rotation and different
    // ones a shear. With both at 90 and scales of 1, the point (1, 0) goes to (0, 1), which is
    // downwards in this y-down space.
    m.a = std::cos(ry) * scX;
    m.b = std::sin(ry) * scX;
    m.c = -std::sin(rx) * scY;
    m.d = std::cos(rx) * scY;
    m.tx = x;
    m.ty = y;
    return m;
}

float DBTween::apply(float p) const {
    // The ends are returned exactly, so neither rounding nor the curve can shift the value at a
    // keyframe.
    if (p <= 0.f) return 0.f;
    if (p >= 1.f) return 1.f;
    switch (kind) {
        // Without a tween the keyframe's own value holds for its whole duration.
        case Kind::None: return 0.f;
        case Kind::Linear: return p;
        case Kind::QuadIn:
        case Kind::QuadOut:
        // strength moves the result from the straight line towards the full curve. If the curve
        // gives 0.25 at p = 0.5, a strength of 0.5 gives 0.5 + (0.25 - 0.5) * 0.5 = 0.375.
        case Kind::QuadInOut: return p + (quad(kind, p) - p) * strength;
        case Kind::Curve: {
            // Find s with x(s) = p by bisection; x is monotonic for x1, x2 in 0..1.
            float lo = 0.f, hi = 1.f, s = p;
            // 24 halvings narrow the interval to 2^-24, about the precision of a float near 1, and
            // the fixed count bounds the cost.
            for (int i = 0; i < 24; ++i) {
                s = 0.5f * (lo + hi);
                if (bezier(curve[0], curve[2], s) < p)
                    lo = s;
                else
                    hi = s;
            }
            // The s found from the x values is put into the y values, which gives the eased
            // progress.
            return bezier(curve[1], curve[3], s);
        }
    }
    return p;
}

DBAtlasData::~DBAtlasData() {
    // Gives back one reference, so whoever sets texture must leave the atlas data holding one.
    if (texture) texture->release();
}

bool parseDragonBonesSkeleton(const char* text, size_t length, DBSkeletonData& out, std::string& error) {
    JsonChecker ck;
    rapidjson::Document doc;
    if (ck.parse(text, length, doc)) {
        SkeletonParser parser(ck);
        // The result can be ignored, because a failure is recorded in the checker and returned
        // from there below.
        parser.parse(doc, out);
    }
    error = ck.error();
    return ck.ok();
}

bool parseDragonBonesAtlas(const char* text, size_t length, DBAtlasData& out, std::string& error) {
    JsonChecker ck;
    rapidjson::Document doc;
    if (!ck.parse(text, length, doc)) {
        error = ck.error();
        return false;
    }
    if (!doc.IsObject()) {
        error = "the document is not an object";
        return false;
    }
    ck.getString(doc, "name", out.name);
    ck.getString(doc, "imagePath", out.imagePath);
    ck.getFloat(doc, "width", out.width, 0.f, 1e6f);
    ck.getFloat(doc, "height", out.height, 0.f, 1e6f);
    const Value* list = ck.getArray(doc, "SubTexture");
    if (list && static_cast<int>(list->Size()) > DBLimits::kMaxSubTextures) ck.fail("SubTexture: too many entries");
    if (list && ck.ok()) {
        for (rapidjson::SizeType i = 0; i < list->Size() && ck.ok(); ++i) {
            Scope s(ck, indexed("SubTexture", i));
            const Value& v = (*list)[i];
            if (!v.IsObject()) {
                ck.fail(ck.path() + ": expected an object");
                break;
            }
            std::string name;
            ck.getString(v, "name", name);
            DBSubTexture st;
            ck.getFloat(v, "x", st.region.origin.x, 0.f, 1e6f);
            ck.getFloat(v, "y", st.region.origin.y, 0.f, 1e6f);
            ck.getFloat(v, "width", st.region.size.width, 0.f, 1e6f);
            ck.getFloat(v, "height", st.region.size.height, 0.f, 1e6f);
            // The frame starts out as the whole region, so a picture that gives only some of the
            // frame values takes the others from its region.
            st.frame = Rect(0, 0, st.region.size.width, st.region.size.height);
            bool fx = ck.getFloat(v, "frameX", st.frame.origin.x, -1e6f, 1e6f);
            bool fy = ck.getFloat(v, "frameY", st.frame.origin.y, -1e6f, 1e6f);
            bool fw = ck.getFloat(v, "frameWidth", st.frame.size.width, 0.f, 1e6f);
            bool fh = ck.getFloat(v, "frameHeight", st.frame.size.height, 0.f, 1e6f);
            // One frame value is enough to mark the picture as trimmed, and the quads are then
            // laid out from the frame instead of the region.
            st.trimmed = fx || fy || fw || fh;
            ck.getBool(v, "rotated", st.rotated);
            out.subTextures[name] = st;  // a later entry of the same name wins
        }
    }
    error = ck.error();
    return ck.ok();
}

}  // namespace engine
