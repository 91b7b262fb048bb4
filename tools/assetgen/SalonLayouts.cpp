// The salon's layouts, written from the rig and two small tables: the page
// with the girl ("2.csb"), its backdrop, the three tool boxes, the list strip,
// the mode choice and the 36 tool animations "dh/<length>/<family>_<tool>.csb".
// Design note: everything that stands on the girl is placed from the rig's
// boxes, so the hair sprites, their hit areas, the dress-up holders and the
// tool animations always agree with the hair pictures. The girl is drawn at
// kGirlScale about a point under the top of the canvas, which leaves her long
// hair clear of the tool shelf: each direct child of the page carries that
// scale, so the children of "toufa" and "hit" keep plain canvas coordinates.
#include <cstdio>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

constexpr double kCanvasW = 768, kCanvasH = 1024;
constexpr double kGirlScale = 0.92;
constexpr double kPivotX = 384, kPivotY = 1000;  // engine coordinates (y up)

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}
std::string pair(double a, double b) { return "[" + num(a) + "," + num(b) + "]"; }
std::string quote(const std::string& s) { return "\"" + s + "\""; }

// One node of a layout, written as JSON members.
struct N {
    std::string body;  // members without braces
    std::vector<N> kids;
    N& add(const std::string& member) {
        body += (body.empty() ? "" : ",") + member;
        return *this;
    }
    N& kid(N n) {
        kids.push_back(std::move(n));
        return *this;
    }
    std::string json() const {
        std::string out = "{" + body;
        if (!kids.empty()) {
            out += ",\"children\":[";
            for (size_t i = 0; i < kids.size(); ++i) out += (i ? ",\n" : "\n") + kids[i].json();
            out += "]";
        }
        return out + "}";
    }
};

N node(const std::string& name) { return N().add("\"type\":\"node\"").add("\"name\":" + quote(name)); }
N sprite(const std::string& name, const std::string& picture, double x, double y) {
    return N()
        .add("\"type\":\"sprite\"")
        .add("\"name\":" + quote(name))
        .add("\"picture\":" + quote(picture))
        .add("\"position\":" + pair(x, y));
}

std::string document(const std::string& name, const std::vector<N>& children, const std::string& timeline = "") {
    N root;
    root.add("\"version\":1").add("\"name\":" + quote(name)).add("\"size\":" + pair(kCanvasW, kCanvasH));
    if (!timeline.empty()) root.add("\"timeline\":" + timeline);
    root.kids = children;
    return root.json() + "\n";
}

// Rig boxes are [left, top, w, h] with y down; these give engine points.
double centreX(const Box& b) { return b.x + b.w / 2.0; }
double centreY(const Box& b) { return kCanvasH - (b.y + b.h / 2.0); }

// The girl's transform for a direct child of the page whose own origin is at (x, y) on the canvas.
N& onGirl(N& n, double x, double y) {
    return n.add("\"position\":" + pair(kPivotX + kGirlScale * (x - kPivotX), kPivotY + kGirlScale * (y - kPivotY)))
        .add("\"scale\":" + num(kGirlScale));
}

const char* hairStem(const std::string& family, int length) {
    static std::string stems[3][3];
    const int f = family == "youqian" ? 0 : family == "youhou" ? 1 : 2;
    std::string& s = stems[f][length - 1];
    if (s.empty())
        s = f == 2 ? std::string("3/hou/") + getChangDuName(length) + "_"
                   : std::string("3/") + getChangDuName(length) + "/" + family + "_";
    return s.c_str();
}

// Where a part's hit area lies inside its hair box at each length, as shares
// of the box (left, right, top, bottom; y down), drawn for the unmirrored
// side. Front strands first: in "hit" order the first area under the tool
// wins, and the front strands lie on top of the side strands and the back.
struct HitShape {
    double left, right, top, bottom;
};
HitShape hitShape(const std::string& family) {
    if (family == "youqian") return {0.32, 1.0, 0.0, 0.97};
    if (family == "youhou") return {0.5, 1.12, 0.18, 1.0};
    return {0.0, 1.0, 0.0, 1.0};  // the back hair: whatever the strands leave
}

N hitArea(const RigLayer& layer, int length) {
    const Box& b = layer.lengthBox[length - 1];
    HitShape s = hitShape(layer.family);
    if (layer.flip) s = {1.0 - s.right, 1.0 - s.left, s.top, s.bottom};
    const double left = b.x + s.left * b.w, right = b.x + s.right * b.w;
    const double top = b.y + s.top * b.h, bottom = b.y + s.bottom * b.h;
    return node(std::string(getChangDuName(length)) + "_hit")
        .add("\"tag\":" + std::to_string(layer.part))
        .add("\"position\":" + pair(left, kCanvasH - bottom))
        .add("\"size\":" + pair(right - left, bottom - top));
}

N hairSprite(const RigLayer& layer, int length) {
    const Box& b = layer.lengthBox[length - 1];
    N n = sprite(getChangDuName(length), std::string(hairStem(layer.family, length)) + "zhi1.png", centreX(b),
                 centreY(b));
    n.add("\"tag\":" + std::to_string(layer.part));
    if (layer.flip) n.add("\"flipX\":true");
    if (length != 3) n.add("\"visible\":false");
    return n;
}

// A dress-up holder: centred on its box, so that a flying icon lands on the item's middle.
N holder(const std::string& name, const Box& b) {
    N n = node(name);
    onGirl(n, centreX(b), centreY(b));
    return n.add("\"anchor\":[0.5,0.5]").add("\"size\":" + pair(b.w, b.h));
}

// The girl in rig order, hair split in two "toufa" containers (the back hair
// and side strands behind her, the front strands over her face); hairOrder
// gets the hair layers in that order.
std::vector<N> girlLayers(const Rig& rig, std::vector<const RigLayer*>& hairOrder) {
    std::vector<N> kids;
    int back = -1, front = -1;  // the two hair containers' places in kids
    for (const RigLayer& layer : rig.layers) {
        if (layer.part) {
            int& container = layer.family == "youqian" ? front : back;
            if (container < 0) {
                N t = node("toufa");
                onGirl(t, 0, 0);
                kids.push_back(t);
                container = static_cast<int>(kids.size()) - 1;
            }
            for (int length = 3; length >= 1; --length) kids[container].kid(hairSprite(layer, length));
            kids[container].kid(node("toufa_animate_" + std::to_string(layer.part)));
            hairOrder.push_back(&layer);
        } else if (layer.name == "ren") {
            N ren = N().add("\"type\":\"sprite\"").add("\"name\":\"ren\"").add("\"picture\":\"2/3/ren1.png\"");
            onGirl(ren, centreX(layer.box), centreY(layer.box));
            const Box& lid = rig.yanpi;
            N lids = sprite("yanpi", "1/3/zhayan1.png", lid.x + lid.w / 2.0 - layer.box.x,
                            layer.box.y + layer.box.h - (lid.y + lid.h / 2.0));
            lids.add("\"visible\":false");
            ren.kid(lids);
            kids.push_back(ren);
        } else {
            kids.push_back(holder(layer.name, layer.box));
        }
    }
    return kids;
}

// The salon page: the furniture, the girl, the hit areas and the confirm button.
std::string pageLayout(const Rig& rig) {
    std::vector<const RigLayer*> hairOrder;
    // The salon's furniture (the mirror behind her, the shelves, the floor) stands with the girl so
    // it always frames her; the upper wall right above the canvas fills a tall phone's top.
    std::vector<N> kids{sprite("room", "2/room.png", kCanvasW / 2, kCanvasH / 2),
                        sprite("room_top", "2/room_top.png", kCanvasW / 2, kCanvasH + 686 / 2)};
    for (N& layer : girlLayers(rig, hairOrder)) kids.push_back(layer);
    // Hit areas: front strands, side strands, then the back hair; each at its three lengths.
    N hit = node("hit");
    onGirl(hit, 0, 0);
    for (const char* family : {"youqian", "youhou", "hou"})
        for (const RigLayer* layer : hairOrder)
            if (layer->family == family)
                for (int length = 3; length >= 1; --length) hit.kid(hitArea(*layer, length));
    kids.push_back(hit);
    kids.push_back(sprite("sure", "xuanren/sure.png", 92, 380));
    return document("2", kids);
}

// The show page: the girl as one node that drags and turns about her middle
// (the canvas-wide "girl" is anchored at the bottom centre, so turning her
// keeps her in place), the save button and the firework button.
std::string showLayout(const Rig& rig) {
    std::vector<const RigLayer*> hairOrder;
    N girl = node("girl");
    girl.add("\"size\":" + pair(kCanvasW, kCanvasH)).add("\"anchor\":[0.5,0]").add("\"position\":" + pair(kCanvasW / 2, 0));
    girl.kids = girlLayers(rig, hairOrder);
    return document("3", {girl, sprite("save", "3/save.png", 690, 120), sprite("lihua", "3/lihua.png", 690, 260)});
}

std::string showBackdropLayout() { return document("3_bj", {sprite("bg", "3/bj.png", kCanvasW / 2, kCanvasH / 2)}); }

std::string backdropLayout() {
    return document("2_bj", {sprite("bg", "2/bj.png", kCanvasW / 2, kCanvasH / 2)});
}

// --- Tool boxes -----------------------------------------------------------------------

struct BoxTool {
    const char* name;
    const char* picture;
    double scale, rotation;
};
const BoxTool kBoxTools[] = {
    {"jiandao", "2/3/dh2.png", 0.7, 0},       {"shengfashui", "2/3/dh3.png", 0.72, 0},
    {"zhifaban", "2/3/dh5.png", 0.58, 0},     {"dajuanfaqi", "2/3/dh7.png", 0.66, 0},
    {"xiaojuanfaqi", "2/3/dh9.png", 0.66, 0}, {"ranseji", "2/3/dh10.png", 0.68, 0},
    {"fendihe", "2/3/fendihe.png", 0.9, 0},   {"yifu", "2/2/yifu_ui1.png", 1.2, 0},
    {"toushi", "2/2/toushi_ui2.png", 1.2, 0}, {"xianglian", "2/2/xianglian_ui1.png", 1.2, 0},
    {"erhuan", "2/2/erhuan_ui1.png", 1.2, 0},
};
const BoxTool* boxTool(const std::string& name) {
    for (const BoxTool& t : kBoxTools)
        if (name == t.name) return &t;
    return nullptr;
}

// A box: pages of tool names; tags number the tools in box order.
std::string toolBoxLayout(const std::string& name, const std::vector<std::vector<std::string>>& pages) {
    std::vector<N> kids;
    kids.push_back(sprite("bg", "2/tool_bg.png", kCanvasW / 2, 116));
    N tool = node("tool");
    int tag = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        N group = node("tool" + std::to_string(p + 1));
        group.add("\"position\":" + pair(p * kCanvasW, 0));
        const size_t n = pages[p].size();
        for (size_t i = 0; i < n; ++i) {
            const BoxTool* t = boxTool(pages[p][i]);
            if (!t) continue;
            const double x = n == 1 ? 384 : n == 2 ? 128 + 512 * i : 128 + 256 * i;  // on the shelf's mats
            group.kid(sprite("yingzi", "1/yingzi.png", x, 58).add("\"tag\":" + std::to_string(tag)).add(
                "\"scale\":[0.9,1]"));
            N s = sprite(t->name, t->picture, x, 130);
            s.add("\"tag\":" + std::to_string(tag)).add("\"scale\":" + num(t->scale));
            if (t->rotation != 0) s.add("\"rotation\":" + num(t->rotation));
            group.kid(s);
            ++tag;
        }
        tool.kid(group);
    }
    kids.push_back(tool);
    return document(name, kids);
}

// The list strip at the right edge, above the tool shelf and below the corner buttons.
std::string listLayout() {
    return document("list", {sprite("bg", "2/list_bg.png", 673, 590),
                             node("quyu").add("\"position\":" + pair(593, 266)).add("\"size\":" + pair(160, 648))});
}

std::string modeLayout() {
    return document("2_moshi", {sprite("free", "2/moshi_free.png", 384, 660), sprite("level", "2/moshi_level.png", 384, 340)});
}

// The level list: its board and the area the rows scroll in (six rows of 280, three in view).
std::string levelLayout() {
    return document("2_level", {sprite("bg", "2/level_bg.png", 384, 512),
                                node("quyu").add("\"position\":" + pair(114, 70)).add("\"size\":" + pair(540, 860))});
}

// One level card about its own origin: the target picture at half size and,
// over its foot, the three stars it can earn.
std::string levelIconLayout() {
    N stars = node("xing").add("\"position\":" + pair(0, -104));
    for (int s = 1; s <= 3; ++s)
        stars.kid(sprite("xing" + std::to_string(s), "2/level_xing.png", (s - 2) * 54.0, s == 2 ? 8 : 0));
    return document("2_level_icon",
                    {sprite("yangshi", "3/yangshi1.png", 0, 16).add("\"scale\":0.5"), stars});
}

// --- Tool animations ------------------------------------------------------------------

constexpr int kFps = 60;
constexpr int kFrames = 102;  // 1.7 s

struct AnimTool {
    const char* suffix;   // file name after the family stem
    const char* picture;  // the tool
    double wx, wy, w, h;  // its working point and size (SVG, y down)
    double scale;
    bool styles;  // straightener and curlers restyle "toufa"; the dye only colours over the hair
};
const AnimTool kAnimTools[] = {
    {"zhi1", "2/3/dh5.png", 42, 72, 280, 200, 0.8, true},
    {"da1", "2/3/dh7.png", 59, 66, 220, 220, 0.8, true},
    {"xiao1", "2/3/dh9.png", 48, 75, 220, 220, 0.8, true},
    {"yanse", "2/3/dh10.png", 35, 74, 220, 200, 0.8, false},
};

// Where along its box (share of the width, unmirrored) each family's lock hangs.
double lockShare(const std::string& family) {
    if (family == "youqian") return 0.72;
    if (family == "youhou") return 0.72;
    return 0.9;
}

std::string key(int frame, const std::string& value, const char* ease = nullptr) {
    std::string k = "{\"frame\":" + std::to_string(frame) + ",\"value\":" + value;
    if (ease) k += ",\"ease\":\"" + std::string(ease) + "\"";
    return k + "}";
}

// Level play's target: the corner picture (a holder the size of the picture
// at corner scale, in the free band left of the girl between the corner
// buttons and the confirm button) and the big picture over the middle of the
// page. The page flies the big one into the corner's middle, so both are
// centred on their own origin.
constexpr double kTargetCornerScale = 0.37;
constexpr double kTargetW = 360, kTargetH = 480;  // the target cards
std::string targetLayout() {
    const double w = kTargetW * kTargetCornerScale, h = kTargetH * kTargetCornerScale;
    N corner = node("yangshi").add("\"position\":" + pair(100, 585)).add("\"anchor\":[0.5,0.5]").add("\"size\":" + pair(w, h));
    corner.kid(sprite("yangshi", "3/yangshi1.png", w / 2, h / 2).add("\"scale\":" + num(kTargetCornerScale)));
    N big = node("tanchu").add("\"position\":" + pair(384, 580));
    big.kid(sprite("yangshi", "3/yangshi1.png", 0, 0));
    return document("2_yangshi", {corner, big});
}

// The result: on a board under a ribbon, the three star places and the
// stars that land on them; the target card beside the frame that receives
// the snapshot (a 158 x 206 frame drawn 1.4 times, the target at the same
// height); then "again" and "next" under them.
std::string resultLayout() {
    N ui = node("ui");
    ui.kid(sprite("bg", "2/pingfen_bg.png", 384, 540));
    const double starX[3] = {264, 384, 504}, starY[3] = {790, 808, 790}, starScale[3] = {1, 1.15, 1};
    for (int s = 0; s < 3; ++s)
        ui.kid(sprite("xing_kong" + std::to_string(s + 1), "2/pingfen_xing_kong.png", starX[s], starY[s])
                   .add("\"scale\":" + num(starScale[s])));
    ui.kid(sprite("yangshi", "3/yangshi1.png", 254, 520).add("\"scale\":0.6"));
    ui.kid(sprite("save", "2/pingfen_save.png", 514, 520).add("\"scale\":1.4"));
    for (int s = 0; s < 3; ++s)
        ui.kid(sprite("xing" + std::to_string(s + 1), "2/pingfen_xing.png", starX[s], starY[s])
                   .add("\"scale\":" + num(starScale[s])));
    ui.kid(sprite("again", "2/pingfen_again.png", 290, 280));
    ui.kid(sprite("next", "2/pingfen_next.png", 478, 280));
    return document("2_pingfen", {ui});
}

// A star's stamp: the star falls from three times its size, turning and
// fading in, and lands at 0.3 s, when the page shows the real one under it.
std::string stampLayout() {
    N star = sprite("xing", "2/pingfen_xing.png", 0, 0);
    star.add("\"keys\":{\"scale\":[" + key(0, "3.2", "quadIn") + "," + key(18, "1") + "],\"opacity\":[" + key(0, "0") +
             "," + key(8, "255") + "],\"rotation\":[" + key(0, "-40", "quadOut") + "," + key(18, "0") + "]}");
    return document("xingxing", {star}, "{\"fps\":60,\"duration\":27}");
}

std::string animationLayout(const Rig& rig, const std::string& family, int length, const AnimTool& tool) {
    const Box b = rig.hairBox(family, length);
    const std::string picture = std::string(hairStem(family, length)) + "zhi1.png";
    std::vector<N> kids;
    if (tool.styles) {
        kids.push_back(sprite("toufa", picture, 0, 0).add(
            "\"keys\":{\"opacity\":[" + key(0, "255") + "," + key(50, "255") + "," + key(92, "0") + "]}"));
    }
    kids.push_back(sprite("toufa_xin", picture, 0, 0).add(
        "\"keys\":{\"opacity\":[" + key(0, "0") + "," + key(12, "0") + "," + key(78, "255") + "]}"));
    // The tool rides down the lock from above its top to its tip.
    const double x = (lockShare(family) - 0.5) * b.w;
    const double top = b.h * 0.42, bottom = -b.h * 0.44;
    N t = sprite("gongju", tool.picture, x, top);
    t.add("\"anchor\":" + pair(tool.wx / tool.w, 1.0 - tool.wy / tool.h)).add("\"scale\":" + num(tool.scale));
    std::string keys = "\"keys\":{\"position\":[" + key(0, pair(x + 40, top + 60), "backOut") + "," +
                       key(12, pair(x, top), "sineInOut") + "," + key(84, pair(x, bottom), "quadIn") + "," +
                       key(kFrames, pair(x + 50, bottom - 30)) + "]";
    keys += ",\"opacity\":[" + key(0, "0") + "," + key(10, "255") + "," + key(90, "255") + "," + key(kFrames, "0") +
            "]";
    keys += ",\"rotation\":[" + key(12, "0", "sineInOut") + "," + key(30, "-8", "sineInOut") + "," +
            key(48, "6", "sineInOut") + "," + key(66, "-6", "sineInOut") + "," + key(84, "0") + "]}";
    t.add(keys);
    t.kid(N().add("\"type\":\"particle\"")
              .add("\"name\":\"xing\"")
              .add("\"file\":\"xiaoxing.plist\"")
              .add("\"position\":" + pair(tool.wx, tool.h - tool.wy)));
    kids.push_back(t);
    return document(std::string(getChangDuName(length)) + "_" + family + "_" + tool.suffix, kids,
                    "{\"fps\":" + std::to_string(kFps) + ",\"duration\":" + std::to_string(kFrames) + "}");
}

std::string animationName(const std::string& family, int length, const AnimTool& tool) {
    const std::string len = getChangDuName(length);
    if (family == "hou") return "dh/hou/" + len + "_" + tool.suffix + ".csb";
    return "dh/" + len + "/" + family + "_" + tool.suffix + ".csb";
}

}  // namespace

void addSalonLayoutJobs(Generator& gen, std::vector<Job>& jobs) {
    jobs.push_back([&gen]() {
        gen.writeFile("2.csb", pageLayout(gen.rig()));
        gen.writeFile("2_bj.csb", backdropLayout());
        gen.writeFile("3.csb", showLayout(gen.rig()));
        gen.writeFile("3_bj.csb", showBackdropLayout());
        // Free play: cut and grow with the straightener, then curls and colour, then skin and clothes, then jewellery.
        gen.writeFile("2_ui_2.csb", toolBoxLayout("2_ui_2", {{"jiandao", "shengfashui", "zhifaban"},
                                                             {"dajuanfaqi", "xiaojuanfaqi", "ranseji"},
                                                             {"fendihe", "yifu", "toushi"},
                                                             {"xianglian", "erhuan"}}));
        // Level play: one step of the stylist's work on each page.
        gen.writeFile("2_ui_1.csb", toolBoxLayout("2_ui_1", {{"jiandao", "shengfashui"},
                                                             {"zhifaban", "dajuanfaqi", "xiaojuanfaqi"},
                                                             {"ranseji", "fendihe"},
                                                             {"yifu", "toushi"},
                                                             {"xianglian", "erhuan"}}));
        gen.writeFile("2_ui_3.csb", [] {
            std::vector<N> kids;
            N tool = node("tool");
            N group = node("tool1");
            group.kid(sprite("yingzi", "1/yingzi.png", 384, 58).add("\"tag\":0").add("\"scale\":[0.9,1]"));
            group.kid(sprite("dingxingji", "1/2/dh13.png", 384, 140).add("\"tag\":0").add("\"scale\":0.8"));
            tool.kid(group);
            kids.push_back(sprite("bg", "2/tool_bg.png", kCanvasW / 2, 116));
            kids.push_back(tool);
            return document("2_ui_3", kids);
        }());
        gen.writeFile("list.csb", listLayout());
        gen.writeFile("2_moshi.csb", modeLayout());
        gen.writeFile("2_level.csb", levelLayout());
        gen.writeFile("2_level_icon.csb", levelIconLayout());
        gen.writeFile("2_yangshi.csb", targetLayout());
        gen.writeFile("2_pingfen.csb", resultLayout());
        gen.writeFile("xingxing.csb", stampLayout());
    });
    for (const char* family : {"youqian", "youhou", "hou"})
        for (int length = 1; length <= 3; ++length)
            for (const AnimTool& tool : kAnimTools)
                jobs.push_back([&gen, family, length, &tool]() {
                    gen.writeFile(animationName(family, length, tool), animationLayout(gen.rig(), family, length, tool));
                });
}
