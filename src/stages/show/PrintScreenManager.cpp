// The screen capture and its saved file; see PrintScreenManager.h.
#include "stages/show/PrintScreenManager.h"

#include <fcntl.h>   // open for fsync
#include <sys/stat.h>  // fchmod
#include <stdlib.h>  // mkstemp
#include <unistd.h>  // fsync, close, unlink

#include <cctype>
#include <cstdio>  // std::rename
#include <filesystem>
#include <new>
#include <utility>

#include "core/TikoBaseView.h"
#include "core/TikoBgLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layer.h"  // Scene

using namespace engine;

struct PrintScreenManager::SaveJob {
    enum class State { Running, Written, Failed };
    State state = State::Running;
    std::string path;
    int waitingNotices = 0;  // presses whose 0.3 s passed while the file was still being written
};

namespace {

// The show page's buttons that stay out of the picture.
constexpr const char* kShowButtons[] = {"save", "lihua"};

#ifdef SALON_TESTING
const TestResets::Registrar kReset(TestResets::Phase::Others, &PrintScreenManager::resetInstance);
#endif

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// The temporary of a picture's write, "." + name + "." + six letters or digits
// (mkstemp's), with a picture name: a write that was cut off left it.
bool isPictureTemporary(const std::string& name) {
    constexpr size_t kSuffix = 7;  // "." and mkstemp's six
    if (name.size() < 1 + 4 + kSuffix || name[0] != '.' || name[name.size() - kSuffix] != '.') return false;
    for (size_t i = name.size() - kSuffix + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return name.compare(name.size() - kSuffix - 4, 4, ".png") == 0;
}

void clearCutOffWrites(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isPictureTemporary(name)) continue;
        std::error_code ignored;
        if (std::filesystem::remove(it->path(), ignored))
            log("PrintScreenManager: cleared %s, a write cut off", name.c_str());
    }
}

}  // namespace

PrintScreenManager* PrintScreenManager::getInstance() {
    static auto* instance = new PrintScreenManager();  // never destroyed
    return instance;
}

#ifdef SALON_TESTING
void PrintScreenManager::resetInstance() {
    PrintScreenManager* m = getInstance();
    m->joinWorker();
    if (m->capture_) {
        m->capture_->removeFromParentAndCleanup(true);
        m->capture_->release();
    }
    m->capture_ = nullptr;
    m->saved_ = false;
    m->mode_ = kModeSavePictures;
    m->job_.reset();
    m->pixels_.reset();
}
#endif

RenderTexture* PrintScreenManager::printScreen() {
    saved_ = false;
    job_.reset();  // a write still running for the last capture finishes on its own
    pixels_.reset();
    const Size win = Director::getInstance()->getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    if (capture_ && (capture_->getPixelsWide() != w || capture_->getPixelsHigh() != h)) {
        capture_->removeFromParentAndCleanup(true);  // the window changed size: a new target
        capture_->release();
        capture_ = nullptr;
    }
    if (!capture_) {
        capture_ = RenderTexture::create(w, h);
        if (!capture_) {
            log("PrintScreenManager: no %dx%d render target for the picture", w, h);
            return nullptr;
        }
        capture_->retain();
    }

    capture_->begin();
    capture_->visitNode(TikoBgLayer::getInstance());
    // The show page's own buttons are hidden while the main layer is drawn.
    Node* shown[2] = {nullptr, nullptr};
    if (TikoScreenManager::getInstance()->getCurrentScene() == SCENE_SHOW) {
        auto* page = dynamic_cast<TikoBaseView*>(TikoMainLayer::getInstance()->getUINode());
        Node* ui = page ? page->getUINode() : nullptr;
        for (int i = 0; ui && i < 2; ++i) {
            Node* button = ui->getChildByName(kShowButtons[i]);
            if (button && button->isVisible()) {
                button->setVisible(false);
                shown[i] = button;
            }
        }
    }
    capture_->visitNode(TikoMainLayer::getInstance());
    for (Node* button : shown)
        if (button) button->setVisible(true);
    capture_->visitNode(TikoUiLayer::getInstance());
    capture_->visitNode(TikoEffectLayer::getInstance());
    capture_->end();
    // The pixels are read back now, while they are surely the picture just
    // drawn: the file is written from them, whatever the GPU does to the
    // target later (the offscreen GL driver was seen to leave the window's
    // frame in it when nothing read it back at once).
    pixels_ = std::make_shared<const Image>(capture_->newImage());
    return capture_;
}

void PrintScreenManager::savePrintScreen() {
    mode_ = kModeSavePictures;
    beginSavePrintScreen();
}

void PrintScreenManager::beginSavePrintScreen() {
    if (!capture_) {
        log("PrintScreenManager: no picture taken yet; nothing to save");
        return;
    }
    if (!saved_) {
        const std::optional<std::string> path = TikoSDKManager::getSDPictures();
        // Without a file written there is nothing for the host to put in the pictures.
        if (!path) {
            log("PrintScreenManager: the host has no getSDPictures; the picture is not saved");
            return;
        }
        if (path->empty()) {
            log("PrintScreenManager: the host gave no path for the picture; not saved");
            return;
        }
        std::shared_ptr<const Image> pixels = pixels_;  // copied on the main thread when the picture was taken
        if (!pixels || pixels->empty()) {
            log("PrintScreenManager: the picture could not be read back; %s not written", path->c_str());
            return;
        }
        saved_ = true;
        job_ = std::make_shared<SaveJob>();
        job_->path = *path;
        joinWorker();  // at most one write at a time; the last one is nearly always long done
        std::shared_ptr<SaveJob> job = job_;
        worker_ = std::thread([job, pixels] {
            const bool written = writePngWhole(*pixels, job->path);
            Director::getInstance()->post([job, written] { getInstance()->onWriteDone(job, written); });
        });
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || !job_) return;
    std::shared_ptr<SaveJob> job = job_;
    scene->runAction(Sequence::create(DelayTime::create(kNoticeDelay),
                                      CallFunc::create([job] { getInstance()->onNoticeDue(job); })));
}

void PrintScreenManager::onNoticeDue(const std::shared_ptr<SaveJob>& job) {
    switch (job->state) {
        case SaveJob::State::Written: savePrintScreening(); break;
        case SaveJob::State::Running: ++job->waitingNotices; break;  // told once the file is there
        case SaveJob::State::Failed: break;                          // nothing to tell
    }
}

void PrintScreenManager::onWriteDone(const std::shared_ptr<SaveJob>& job, bool written) {
    job->state = written ? SaveJob::State::Written : SaveJob::State::Failed;
    if (written) log("PrintScreenManager: %s saved", job->path.c_str());  // whole and under its name
    const int waiting = job->waitingNotices;
    job->waitingNotices = 0;
    if (!written) {
        if (job == job_) saved_ = false;  // the player may press "photo" again
        return;
    }
    for (int i = 0; i < waiting; ++i) savePrintScreening();
}

void PrintScreenManager::savePrintScreening() {
    if (mode_ == kModeSavePictures) TikoSDKManager::savePrintScreen();
}

bool PrintScreenManager::isWriting() const { return job_ && job_->state == SaveJob::State::Running; }

void PrintScreenManager::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

bool PrintScreenManager::writePngWhole(const Image& image, const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    clearCutOffWrites(folder);
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("PrintScreenManager: cannot make a temporary file beside %s", path.c_str());
        return false;
    }
    ::fchmod(fd, 0644);  // a picture for the gallery, not a private temporary
    ::close(fd);
    const bool whole = image.saveToPNG(temp) && syncPath(temp, O_RDONLY);
    if (!whole || std::rename(temp.c_str(), path.c_str()) != 0) {
        log("PrintScreenManager: %s not written (disk full or not writable?)", path.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    syncPath(folder, O_RDONLY | O_DIRECTORY);  // the new name itself survives a power cut
    return true;
}
