// A folder seen through a read-only bind mount of itself, as containers
// mount a user's folder read-only: the disk under it stays writable, the
// folder alone refuses writes.
#pragma once

#include <functional>
#include <string>

struct BindMountRun {
    bool ran = false;    // the body ran over the mount
    std::string answer;  // the text the body answered
    std::string refusal; // why it could not run: no mounts permitted here
};

// Runs body in a child process that sees folder bind-mounted read-only over
// itself, in a mount namespace of its own (and a user namespace of its own
// when the test is not root), so no other process sees the mount. The child
// inherits the test's state and its changes stay there: the body's answer,
// the text it returns, is all that comes back. A child that dies answers
// why in the text.
BindMountRun RunOverReadOnlyBindMount(const std::string& folder,
                                      const std::function<std::string()>& body);
