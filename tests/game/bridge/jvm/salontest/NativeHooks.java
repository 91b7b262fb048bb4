package salontest;

/** Test-only natives of the JVM test's copy of the library. */
final class NativeHooks {
    private NativeHooks() {}

    /** Fresh director and bridge: the JNI host outbound, a recording sink inbound. */
    static native void reset();

    static native void stepFrame();

    /** What the game side received since the last take, one "name" or "setAppList:arg" a line. */
    static native String takeDelivered();

    /** The native log since the last take. */
    static native String takeLog();

    /** kind 0 void, 1 string argument, 2 string result; answers "missing", "found" or "found:value". */
    static native String call(int kind, String name, String signature, String argument);

    static native String callOnNewThread(String name);
}
