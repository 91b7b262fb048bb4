// Holds the host the game talks to and the sink that hears the host's
// callbacks. Outbound calls run on the main thread and go straight to the
// host. Callbacks may arrive on any thread (an ad SDK's own, a JVM thread);
// deliver() only queues them through the director, so the sink always runs on
// the main thread at the start of a frame, in arrival order.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "bridge/HostInterface.h"

class HostBridge {
public:
    static HostBridge* getInstance();  // created on first use, never destroyed

    // --- Who is on the other side --------------------------------------------------
    void setHost(HostInterface* host) { host_ = host; }  // not owned; null: every call is "not found"
    HostInterface* getHost() const { return host_; }
    void setSink(HostCallbackSink* sink) { sink_ = sink; }  // not owned; main thread only
    HostCallbackSink* getSink() const { return sink_; }

    // --- Outbound (main thread) -------------------------------------------------------
    // False / nullopt when there is no host, the host lacks the method, or the
    // signature does not fit the kind of call (that last one logs).
    bool callVoid(const char* name, const char* signature);
    bool callVoidWithString(const char* name, const char* signature, const std::string& argument);
    std::optional<std::string> callString(const char* name, const char* signature);

    bool call(const HostMethod& m) { return callVoid(m.name, m.signature); }
    bool call(const HostMethod& m, const std::string& argument) {
        return callVoidWithString(m.name, m.signature, argument);
    }
    std::optional<std::string> callForString(const HostMethod& m) { return callString(m.name, m.signature); }

    // --- Inbound (any thread) ------------------------------------------------------------
    // Queues the callback; the sink sees it at the start of the next frame.
    // Without a sink then, it is logged and dropped.
    static void deliver(HostCallback callback, std::string argument = std::string());

#ifdef SALON_TESTING
    // No host, no sink, and callbacks queued before now are dropped.
    void reset();
#endif

private:
    HostBridge() = default;
    void dispatch(unsigned generation, HostCallback callback, const std::string& argument);

    HostInterface* host_ = nullptr;
    HostCallbackSink* sink_ = nullptr;
    std::atomic<unsigned> generation_{0};  // bumped by reset(); stale queued callbacks are dropped
};
