// The promotion service itself: what it answers, what it refuses, and the
// export for a static web host.
#include <httplib.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>

#include "PromoServer.h"
#include "PromoTestSupport.h"

using namespace promotest;
namespace fs = std::filesystem;

namespace {

// Opens in binary mode so that PNG bytes are compared unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each test against its own live server on the loopback address, reached through a real HTTP
// client, so routing and decoding of paths are tested along with the answers.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue = sampleCatalogue();
        // The picture folder is root/icons, one level below root, so that files can exist beside
        // it which a request must not reach.
        root = fs::path(scratch.path()) / "served";
        fs::create_directories(root / "icons");
        ASSERT_TRUE(writeIcons(catalogue, (root / "icons").string()));
        // Something worth stealing next to the picture folder, and a link out of it.
        std::ofstream(root / "secret.txt") << "secret-7f3a";
        // By name the link lies inside the picture folder, but its target does not, so a check on
        // the path text alone would let it through.
        fs::create_symlink(root / "secret.txt", root / "icons" / "link.png");
        std::string error;
        // Port 0 lets the system pick a free port, so the client can only be built after a
        // successful start, from server.port(). If this assertion fails, GoogleTest skips the test
        // body and the null client is never used.
        ASSERT_TRUE(server.start(catalogue, (root / "icons").string(), "127.0.0.1", 0, error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // scratch directory last.
    ScratchDir scratch;
    fs::path root;
    PromoCatalogue catalogue;
    PromoServer server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ServerTest, AnswersEachListInTheShapeTheGameReads) {
    for (int type : {1, 2, 5}) {
        SCOPED_TRACE(type);
        auto res = client->Get(("/port/api/appList?type=" + std::to_string(type) + "&source_id=3").c_str());
        // The result converts to false when no response arrived, so this must come before any use
        // of res->.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        rapidjson::Document doc;
        doc.Parse(res->body.c_str());
        // Also catches malformed JSON, since a failed parse leaves no object in doc. Looking up a
        // member is only valid on an object.
        ASSERT_TRUE(doc.IsObject());
        const auto& apps = doc["data"]["apps"];
        ASSERT_TRUE(apps.IsArray());
        ASSERT_EQ(apps.Size(), catalogue.list(type).size());
        const auto& first = apps[0];
        EXPECT_TRUE(first["app_id"].IsInt());
        for (const char* key : {"app_name", "app_link", "app_image", "ac_image1", "ac_image2"})
            EXPECT_TRUE(first[key].IsString()) << key;
        // The expected address is built from server.url(), because the port differs from run to
        // run. For an icon named puzzle it ends in /icons/puzzle.png.
        EXPECT_EQ(std::string(first["app_image"].GetString()),
                  server.url() + "/icons/" + catalogue.list(type)[0].icon + ".png");
    }
    // The loop only shows that server and catalogue agree; these counts pin down the sample lists
    // themselves.
    EXPECT_EQ(catalogue.list(1).size(), 4u);
    EXPECT_EQ(catalogue.list(2).size(), 6u);
    EXPECT_EQ(catalogue.list(5).size(), 17u);
}

TEST_F(ServerTest, RefusesAnUnknownOrMissingTypeWith400) {
    // Both parameters are required and must be numbers: type=1 alone fails for want of source_id.
    // The last value does not fit in 32 bits, so it must be refused, not wrapped round or allowed
    // to throw.
    for (const char* query : {"type=3&source_id=3", "type=0&source_id=3", "type=abc&source_id=3", "source_id=3",
                              "type=1", "type=1&source_id=x", "type=-1&source_id=3", "type=99999999999&source_id=3"}) {
        SCOPED_TRACE(query);
        auto res = client->Get((std::string("/port/api/appList?") + query).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
}

TEST_F(ServerTest, ServesIconsAndRefusesEveryPathOutOfThePictureFolderWith404) {
    auto icon = client->Get("/icons/puzzle.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(icon->body.substr(1, 3), "PNG");

    // The paths climb out plainly and with encoded dots or slashes, give absolute paths, follow
    // the link, or name the folder itself. In the one with %00, a name cut at the zero byte would
    // become the existing puzzle.png.
    for (const char* path : {"/icons/../secret.txt", "/icons/%2e%2e/secret.txt", "/icons/..%2fsecret.txt",
                             "/icons//etc/passwd", "/icons/%2fetc%2fpasswd", "/icons/link.png", "/icons/",
                             "/icons/.", "/icons/nothing.png", "/icons/puzzle.png%00.txt", "/secret.txt"}) {
        SCOPED_TRACE(path);
        auto res = client->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        // The status alone would not show a refusal that still carried the file's text, so the
        // marker written in SetUp is searched for too.
        EXPECT_EQ(res->body.find("secret-7f3a"), std::string::npos);
    }
}

TEST_F(ServerTest, ResolveInsideKeepsToTheFolder) {
    // The folder must exist for canonical to succeed, which SetUp ensures. The expected result
    // below is built on this same resolved path.
    const fs::path icons = fs::canonical(root / "icons");
    EXPECT_EQ(PromoServer::resolveInside(icons, "puzzle.png"), icons / "puzzle.png");
    // An empty result means refusal. In the last entry x/.. cancels out and the remaining
    // ../secret.txt leaves the folder; the empty string and the dot name the folder itself.
    for (const char* bad : {"../secret.txt", "/etc/passwd", "link.png", "", ".", "x/../../secret.txt"})
        EXPECT_TRUE(PromoServer::resolveInside(icons, bad).empty()) << bad;
    // A sibling folder whose name starts like the picture folder's is still outside.
    fs::create_directories(root / "icons2");
    // The file really exists, so the refusal cannot come from a missing file. The temporary stream
    // closes at the end of this statement.
    std::ofstream(root / "icons2" / "a.png") << "x";
    EXPECT_TRUE(PromoServer::resolveInside(icons, "../icons2/a.png").empty());
}

TEST_F(ServerTest, ExportWritesTheSameAnswersAsStaticFiles) {
    const fs::path out = fs::path(scratch.path()) / "export";
    std::string error;
    // The base address and source id 3 must match those given to catalogue.answer below, or the
    // texts would differ.
    ASSERT_TRUE(exportPromoService(catalogue, (root / "icons").string(), out.string(), "https://cdn.example", 3,
                                   error))
        << error;
    for (int type : {1, 2, 5}) {
        // A static host cannot choose by query, so the type becomes the file name: type 5 is read
        // from port/api/appList/5.json.
        const std::string file = readFile(out / "port/api/appList" / (std::to_string(type) + ".json"));
        EXPECT_EQ(file, catalogue.answer(type, 3, "https://cdn.example"));
        // Shows that picture addresses use the given base and not a local server's address.
        EXPECT_NE(file.find("https://cdn.example/icons/"), std::string::npos);
    }
    for (const std::string& icon : catalogue.iconNames())
        EXPECT_EQ(readFile(out / "icons" / (icon + ".png")), readFile(root / "icons" / (icon + ".png"))) << icon;
}

TEST(PromoServerTest, WithoutAPictureFolderItAnswersListsAndNoPictures) {
    ScratchDir scratch;
    PromoServer server;
    std::string error;
    // A missing picture folder does not make start fail; it only leaves the server without
    // pictures.
    ASSERT_TRUE(server.start(sampleCatalogue(), scratch.path() + "/missing", "127.0.0.1", 0, error)) << error;
    EXPECT_FALSE(server.hasPictures());
    httplib::Client client("127.0.0.1", server.port());
    auto list = client.Get("/port/api/appList?type=5&source_id=3");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    for (const char* path : {"/icons/puzzle.png", "/icons/../../etc/passwd", "/icons/etc/passwd"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
    // Joining an empty folder with etc/passwd gives a relative path that would be looked up from
    // the working directory, so an empty folder must refuse every name.
    EXPECT_TRUE(PromoServer::resolveInside(fs::path(), "etc/passwd").empty());
}

TEST(PromoCatalogueTest, SampleCatalogueHasAnIconSourceForEveryApp) {
    const PromoCatalogue catalogue = sampleCatalogue();
    // The sources are SVG drawings, while the server hands out PNG files of the same names.
    for (const std::string& icon : catalogue.iconNames())
        EXPECT_TRUE(fs::is_regular_file(fs::path(PROMO_ICON_SOURCES) / (icon + ".svg"))) << icon;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the link begins with this prefix.
    for (int type : {1, 2, 5})
        for (const CatalogueApp& app : catalogue.list(type))
            EXPECT_EQ(app.link.rfind("https://play.example/store?id=com.example.kids.", 0), 0u) << app.link;
}

TEST(PromoCatalogueTest, RefusesAWronglyShapedCatalogue) {
    // Each text breaks one level of the shape: no JSON at all, an array as root, lists as an
    // array, a list as an object, an id given as a string, and an app without an icon.
    for (const char* text : {"", "[]", R"({"lists": []})", R"({"lists": {"hot": {}}})",
                             R"({"lists": {"hot": [{"id": "1", "name": "a", "link": "b", "icon": "c"}]}})",
                             R"({"lists": {"hot": [{"id": 1, "name": "a", "link": "b"}]}})"}) {
        PromoCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.loadText(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
