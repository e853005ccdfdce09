// A root dictionary for property-list tests.
#pragma once

#include "engine/core/QN_PLISTs.h"

// Deletes its subtree when the test ends.
struct Root {
    Root() : tag(new PlistTag) {}
    ~Root() { tag->Delete(); }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
    PlistTag* operator->() { return tag; }
    PlistTag* tag;
};
