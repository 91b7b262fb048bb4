// Resets that return process-wide singletons to their first-use state, so a
// test can start from a fresh process state without starting a new process.
// Each singleton registers its reset where it is defined, from a static
// Registrar compiled only into test builds; runAll() runs them all, and no
// central list can forget one.
//
// Design note: the node singletons' resets run before all others, since taking
// a layer off stage may still reach a manager; within a phase, resets run in
// the order they were registered. A singleton whose file is not linked into a
// program has no state there, and no reset either.
#pragma once

namespace engine {

class TestResets {
public:
    enum class Phase { Nodes, Others };
    using Reset = void (*)();

    // A static object of this type registers one reset during static initialisation:
    //     const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &X::resetInstance);
    // The registrars form a list of their own, so registering allocates nothing.
    class Registrar {
    public:
        Registrar(Phase phase, Reset reset) : phase_(phase), reset_(reset) {
            (last() ? last()->next_ : first()) = this;
            last() = this;
        }
        Registrar(const Registrar&) = delete;
        Registrar& operator=(const Registrar&) = delete;

    private:
        friend class TestResets;
        const Phase phase_;
        const Reset reset_;
        mutable Registrar* next_ = nullptr;  // the registrars are const objects
    };

    static void runAll() {
        for (Phase phase : {Phase::Nodes, Phase::Others})
            for (const Registrar* r = first(); r; r = r->next_)
                if (r->phase_ == phase) r->reset_();
    }

private:
    // Zero before any registrar runs (constant initialisation), whatever the order of files.
    static Registrar*& first() {
        static Registrar* head = nullptr;
        return head;
    }
    static Registrar*& last() {
        static Registrar* tail = nullptr;
        return tail;
    }
};

}  // namespace engine
