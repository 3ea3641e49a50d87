#pragma once
// Test helpers for the engine model: a journal of what happened, in order, and a component
// that writes every lifecycle step it gets into it ("A.create", "A.update", ...). Actions can
// be hooked into any step, so a test can add, destroy or deactivate things from inside the
// pass it wants to probe.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    using Action = std::function<void(Recorder&)>;

    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    const std::string& label() const { return label_; }
    void note(const std::string& what) { journal_.push_back(label_ + "." + what); }

    Action onCreateDo, onEnableDo, onStartDo, onFixedUpdateDo, onUpdateDo, onLateUpdateDo, onDestroyDo;
    // Per-frame steps flood the journal; tests about other steps can leave them out. Fixed
    // steps come and go with the accumulator, so only tests about them ask for them.
    bool recordFrameSteps = true;
    bool recordFixedSteps = false;

protected:
    void onCreate() override { step("create", onCreateDo); }
    void onEnable() override { step("enable", onEnableDo); }
    void onStart() override { step("start", onStartDo); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { step("destroy", onDestroyDo); }
    void onFixedUpdate() override {
        if (recordFixedSteps) note("fixed");
        if (Action a = onFixedUpdateDo) a(*this);
    }
    void onUpdate() override { frameStep("update", onUpdateDo); }
    void onLateUpdate() override { frameStep("late", onLateUpdateDo); }

private:
    // The action runs from a copy, so it may replace or clear its own hook.
    void step(const char* what, const Action& action) {
        note(what);
        if (Action a = action) a(*this);
    }
    void frameStep(const char* what, const Action& action) {
        if (recordFrameSteps) note(what);
        if (Action a = action) a(*this);
    }

    Journal& journal_;
    std::string label_;
};

// Position of the first `line` in the journal, or -1.
inline int indexOf(const Journal& j, const std::string& line) {
    auto it = std::find(j.begin(), j.end(), line);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

inline int count(const Journal& j, const std::string& line) {
    return static_cast<int>(std::count(j.begin(), j.end(), line));
}

// The engine fixture with a journal. Scenes are unloaded before the journal goes, so destroy
// steps that run at engine shutdown still write into a live journal.
class JournalTest : public testsupport::EngineTest {
protected:
    Journal journal;

    void TearDown() override { engine.scenes().unloadAll(); }

    Recorder& record(engine::SceneObject& o, std::string label) {
        return o.addComponent<Recorder>(journal, std::move(label));
    }
    // Everything written from now on, and nothing before.
    Journal take() { return std::exchange(journal, {}); }
};

}  // namespace enginetest
