#include "Platform/SpacesBackend.h"

#include "Platform/Linux/EwmhSpacesBackend.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/NullSpacesBackend.h"

#include <QCoreApplication>

SpacesBackend& SpacesBackend::system()
{
    static SpacesBackend* instance = []() -> SpacesBackend* {
        if (X11Connection* connection = X11Connection::shared())
            return new EwmhSpacesBackend(*connection, qApp);
        return new NullSpacesBackend(qApp);
    }();
    return *instance;
}
