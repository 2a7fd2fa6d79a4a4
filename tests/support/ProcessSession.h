#pragma once

#include "Shell/Session.h"

// The session of a test program, as the program has one per run: built on
// first use and kept to the end, since the modules and views that fixtures
// register keep references into it. Its settings and data files are the
// test mode's own.
inline Session& processSession()
{
    static Session* session = new Session;
    return *session;
}
