// The headless backend: the desktop lives only in memory, input comes from a script
// and the layer's clock is virtual.
#include "platform/backend/backend.h"

#include "platform/kernel.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::backend {

namespace {

// One object with two faces: tests add input and look at the shown state through Script, while the
// window layer takes the input through Backend. mutex_ guards woken_ and nothing else, so the
// script and the shown state must not be used from several threads at once.
class Headless final : public Backend, public Script {
public:
    explicit Headless(const Mode& mode) : mode_(mode) {}

    const char* Name() const override { return "headless"; }
    Mode DesktopMode() const override { return mode_; }
    bool UsesVirtualClock() const override { return true; }

    // The script is sorted by due time, so the loop can stop at the first event that is still to
    // come.
    void Poll(std::vector<Event>& out) override {
        const std::uint64_t now = platform::ClockMilliseconds();
        while (!script_.empty() && script_.front().due <= now) {
            // The minimized state ends when the event is delivered, not when it is scripted.
            if (script_.front().event.kind == EventKind::Restored)
                minimized_ = false;
            out.push_back(script_.front().event);
            script_.pop_front();
        }
    }

    // Waits on a flag and not on the bare signal, so a Wake that came before the Wait still ends
    // it and a spurious wakeup does not. Adding script input does not set the flag.
    void Wait(std::optional<std::uint64_t> timeoutMs) override {
        std::unique_lock lock(mutex_);
        const auto ready = [&] { return woken_; };
        if (timeoutMs)
            wake_.wait_for(lock, std::chrono::milliseconds(*timeoutMs), ready);
        else
            wake_.wait(lock, ready);
        // Clearing the flag uses up the Wake; several that came before this point count as one.
        woken_ = false;
    }

    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        // Notifies after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        wake_.notify_all();
    }

    std::optional<std::uint64_t> NextInputTime() const override {
        if (script_.empty())
            return std::nullopt;
        return script_.front().due;
    }

    void Present(const Frame&) override {}
    void SetPointer(Pointer pointer) override {
        pointer_ = pointer;
        // Drops the image key, or ShownPointerImage would go on reporting an image that a shape
        // has replaced.
        pointerImage_.reset();
    }
    void SetPointerImage(const Image& image) override {
        pointer_ = Pointer::Arrow;
        pointerImage_ = image.key;
    }
    void MovePointer(int, int) override {}
    void SetTitle(const std::string& title) override { title_ = title; }
    void Minimize() override { minimized_ = true; }
    void SetIcon(const Image& image) override { icon_ = image.key; }

    void Add(std::uint64_t due, const Event& event) override {
        // Keep the script in time order; equal times keep the order they were added in.
        auto it = script_.end();
        // Searches from the end, with a strict comparison to keep equal times in order: into 10,
        // 20, 30 a new 20 goes between the old 20 and 30.
        while (it != script_.begin() && std::prev(it)->due > due)
            --it;
        script_.insert(it, Scripted{due, event});
        // Stays at the latest time ever added, even after that event has been delivered.
        lastDue_ = std::max(lastDue_, due);
    }
    std::uint64_t LastDue() const override { return lastDue_; }
    std::size_t Pending() const override { return script_.size(); }
    Pointer ShownPointer() const override { return pointer_; }
    std::optional<std::uintptr_t> ShownPointerImage() const override { return pointerImage_; }
    bool Minimized() const override { return minimized_; }
    std::optional<std::uintptr_t> ShownIcon() const override { return icon_; }
    std::string ShownTitle() const override { return title_; }

private:
    struct Scripted {
        std::uint64_t due;
        Event event;
    };
    Mode mode_;
    std::deque<Scripted> script_;
    std::uint64_t lastDue_ = 0;
    Pointer pointer_ = Pointer::Arrow;
    std::optional<std::uintptr_t> pointerImage_;
    bool minimized_ = false;
    std::optional<std::uintptr_t> icon_;
    std::string title_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
};

} // namespace

std::unique_ptr<Backend> CreateHeadless(const Mode& mode) { return std::make_unique<Headless>(mode); }

// Casts across from one base class to the other, which gives null for a backend that is not also a
// Script. The caller does not own the result.
Script* ScriptOf(Backend& backend) { return dynamic_cast<Script*>(&backend); }

} // namespace platform::backend
