#include "Platform/SpacesBackend.h"

#include "Platform/NullSpacesBackend.h"

#include <QCoreApplication>
