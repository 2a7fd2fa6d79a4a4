#include "Core/Registration.h"

#include <utility>

Registration::Registration(std::function<void()> undo)
{
    if (undo)
        m_undo.push_back(std::move(undo));
}

Registration::Registration(Registration&& other) noexcept
    : m_undo(std::exchange(other.m_undo, {}))
{
}

Registration& Registration::operator=(Registration&& other) noexcept
{
    if (this != &other)
        m_undo = std::exchange(other.m_undo, {});
    return *this;
}

Registration& Registration::operator+=(Registration other)
{
    for (auto& undo : other.m_undo)
        m_undo.push_back(std::move(undo));
    other.m_undo.clear();
    return *this;
}

void Registration::reset()
{
    // An undo may register or undo more; the list is taken first so that
    // nothing it does lands in the list being walked.
    std::vector<std::function<void()>> undo = std::exchange(m_undo, {});
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        (*it)();
}
