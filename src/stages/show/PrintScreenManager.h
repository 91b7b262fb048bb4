// Takes the picture of the screen that the saved-picture pop-up shows, and
// writes it to the file the host names for the device's pictures.
//
// Design note: the pixels are read back from the capture on the main thread
// as soon as it is drawn, and encoded on a worker thread, so a 1080 x 2400
// PNG costs no frame; the file is written beside its target under a temporary name, flushed and renamed,
// so a kill or a full disk leaves no torn PNG. The host is told 0.3 s after
// each press of "photo", and only once the file really is there.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace engine {
class Image;
class RenderTexture;
}  // namespace engine

class PrintScreenManager {
public:
    static constexpr float kNoticeDelay = 0.3f;  // seconds from a press to the host's notice
    static constexpr int kModeSavePictures = 1;

    static PrintScreenManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();  // waits for a running write, drops the capture
#endif

    // A new picture of the background, main, UI and effect layers (never the
    // button layer; the show page's "save" and "lihua" hidden while it is
    // drawn). The capture is window-sized, kept for the process and reused;
    // null when no render target could be made.
    engine::RenderTexture* printScreen();
    void savePrintScreen();       // mode 1 (device pictures), then beginSavePrintScreen
    void beginSavePrintScreen();  // writes the capture once, tells the host 0.3 s later
    void savePrintScreening();    // hands the written file to the host by the mode

    // Writes image as a PNG at path whole or not at all: a temporary file in the
    // same folder, flushed to disk, then renamed over path. False, with a log
    // line naming the file, when any step fails; nothing is left at path then.
    // The temporaries of writes cut off earlier (the app killed mid-write) are
    // cleared from the folder first: there is one write at a time. Safe on
    // any thread.
    static bool writePngWhole(const engine::Image& image, const std::string& path);

    bool isWriting() const;  // a write of the current capture is still running
    // Blocks until the last write's thread is done; its result reaches the game
    // on the next frame. For tests and shutdown, never during play.
    void waitForWrite() { joinWorker(); }

private:
    struct SaveJob;  // one capture's write and the notices waiting for it
    PrintScreenManager() = default;
    void onNoticeDue(const std::shared_ptr<SaveJob>& job);
    void onWriteDone(const std::shared_ptr<SaveJob>& job, bool written);
    void joinWorker();

    engine::RenderTexture* capture_ = nullptr;  // retained; kept for the life of the process
    bool saved_ = false;                        // the current capture has been (or is being) written
    int mode_ = kModeSavePictures;
    std::shared_ptr<const engine::Image> pixels_;  // the current capture, read back when it was drawn
    std::shared_ptr<SaveJob> job_;              // the current capture's write; null before one
    std::thread worker_;                        // the last write's thread; joined before the next
};
