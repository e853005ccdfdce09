/*
 * Keeps a list of wheel handlers and offers a wheel event to them, newest first, until one takes
 * it. The list owns its entries, and an entry's address serves as the reference a caller keeps to
 * remove it. The list is shared by all the calls and has no lock.
 */
#include "engine/platform/QN_Mouse.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

struct OpaqueWheelHandler {
    WheelHandler handler;
    void* user;
};

namespace {

// In installation order; the dispatch walks them from the back.
std::vector<std::unique_ptr<OpaqueWheelHandler>>& Handlers() {
    static std::vector<std::unique_ptr<OpaqueWheelHandler>> handlers;
    return handlers;
}

// Compares addresses without following the pointer, so it can be asked about an entry already
// freed.
bool Installed(const OpaqueWheelHandler* handler) {
    const auto& handlers = Handlers();
    return std::any_of(handlers.begin(), handlers.end(),
                       [handler](const auto& entry) { return entry.get() == handler; });
}

} // namespace

WheelHandlerRef PlatformInstallWheelHandler(WheelHandler handler, void* user) {
    if (!handler)
        return nullptr;
    auto* entry = new (std::nothrow) OpaqueWheelHandler{handler, user};
    if (!entry)
        return nullptr;
    Handlers().emplace_back(entry);
    return entry;
}

void PlatformRemoveWheelHandler(WheelHandlerRef handler) {
    auto& handlers = Handlers();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [handler](const auto& entry) { return entry.get() == handler; }),
                   handlers.end());
}

bool PlatformDispatchWheel(const WheelEvent& event) {
    // A snapshot, so that handlers may come and go while one runs; each is
    // called only while it is still installed.
    std::vector<OpaqueWheelHandler*> order;
    for (const auto& entry : Handlers())
        order.push_back(entry.get());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!Installed(*it))
            continue;
        // The entry is not read after the call, as the handler may have removed itself. One
        // installed meanwhile is not in the snapshot and waits for the next event.
        if ((*it)->handler(&event, (*it)->user) != kWheelNotHandled)
            return true;
    }
    return false;
}

int PlatformWheelHandlerCount() {
    return int(Handlers().size());
}

uint32_t GetDblTime() {
    return kDoubleClickTicks;
}
