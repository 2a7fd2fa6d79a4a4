#include "Platform/Linux/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace {

int s_errors = 0;

int countError(Display*, XErrorEvent*)
{
    ++s_errors;
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap()
    : m_previous(reinterpret_cast<void*>(XSetErrorHandler(countError)))
    , m_errorsBefore(s_errors)
{
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

bool X11ErrorTrap::failed() const
{
    return s_errors != m_errorsBefore;
}
