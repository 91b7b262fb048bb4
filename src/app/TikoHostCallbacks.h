// The game's answers to the host's callbacks: a rewarded video or an
// interstitial that closed, a banner that loaded or was closed, the list of
// installed apps, the splash that went away. They reach into the locks, the
// sound, the banner, the promotion feed and the page flow, so they are wired
// here, above all of them; HostBridge delivers them on the main thread.
#pragma once

class TikoHostCallbacks {
public:
    // Routes the host's callbacks to the game; start-up calls it once.
    static void install();
};
