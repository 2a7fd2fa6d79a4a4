#pragma once

#include <functional>
#include <vector>

// What putting something into a registry hands back: the way to take it out
// again. A feature keeps the handles of everything it registered and resets
// them when it stops, so a registry ends as it began whatever the feature
// put there. Handles gather: `all += registry.add(...)` keeps one more, and
// reset() undoes the last one first.
//
// A handle that is dropped undoes nothing: what was registered then stays
// for the registry's life (tests and the registries' own defaults rely on
// that).
class Registration
{
public:
    Registration() = default;
    explicit Registration(std::function<void()> undo);
    Registration(Registration&& other) noexcept;
    // Takes other's undo in place of this one's, which is dropped (not run).
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() = default;

    // Keeps other too: it is undone before what this already held.
    Registration& operator+=(Registration other);
    // Undoes everything held, the latest first; the handle is empty after.
    void reset();
    bool empty() const { return m_undo.empty(); }

private:
    std::vector<std::function<void()>> m_undo;
};
