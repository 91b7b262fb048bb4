/*
 * Builds the pictures, the colour check and the stage that the drawing tests share. open() makes a
 * fresh headless renderer and hands a new scene to the Director; frame() draws that scene and
 * reads the window back, and at() picks pixels out of the result. TearDown() empties the Director,
 * the texture cache and the autorelease pool before it lets the renderer go.
 */
#include "RenderFixture.h"

#include "engine/base/AppIdentity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace rendertest {

Texture2D* makeQuadrants() {
    Image img(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Color4B c = y < 10 ? (x < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255))
                               : (x < 10 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255));
            img.setPixel(x, y, c);
        }
    return Texture2D::createWithImage(std::move(img));
}

Texture2D* makeSolid(Color4B c, int w, int h) { return Texture2D::createWithImage(Image(w, h, c)); }

::testing::AssertionResult near(const Color4B& a, const Color4B& e, int tol) {
    auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)); };
    if (d(a.r, e.r) <= tol && d(a.g, e.g) <= tol && d(a.b, e.b) <= tol && d(a.a, e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ","
                                         << int(a.a) << ") want (" << int(e.r) << "," << int(e.g) << "," << int(e.b)
                                         << "," << int(e.a) << ")";
}

void RenderFixture::open(bool software) {
    // The .software runs force SDL's software renderer the way the game does:
    // through the variable its identity names.
    engine::AppIdentity app;
    app.softwareRendererVariable = "SALON_SOFTWARE_RENDERER";
    engine::setAppIdentity(app);
    renderer_.reset();
    Director::getInstance()->reset();
    Director::getInstance()->setWinSize(Size(kWin, kWin));
    RendererOptions o;
    o.width = kWin;
    o.height = kWin;
    o.headless = true;
    o.software = software;
    renderer_ = Renderer::create(o);
    // A failure here leaves open() before scene_ is set; when it happens in SetUp, googletest
    // skips the test body.
    ASSERT_NE(renderer_, nullptr);
    renderer_->setClearColor(Color4B(0, 0, 0, 255));
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
}

void RenderFixture::TearDown() {
    Director::getInstance()->reset();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().drain();
    renderer_.reset();
}

Image RenderFixture::frame() {
    renderer_->drawScene(scene_);
    return renderer_->readPixels();
}

Color4B RenderFixture::at(const Image& image, float x, float y) {
    // Image rows count from the top while window y runs up, so the row is flipped: in a 64-high
    // image y 37 reads row 64 - 1 - 37 = 26. Fractions are cut off, so x 56.5 reads column 56.
    return image.getPixel(int(x), image.getHeight() - 1 - int(y));
}

}  // namespace rendertest
