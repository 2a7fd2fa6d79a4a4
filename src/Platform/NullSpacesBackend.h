#pragma once

#include "Platform/SpacesBackend.h"

// No window manager with desktops: nothing to list, and every window stays
// where it is, which is everywhere.
class NullSpacesBackend : public SpacesBackend
{
    Q_OBJECT
public:
    using SpacesBackend::SpacesBackend;

    bool isAvailable() const override { return false; }
    int desktopCount() const override { return 0; }
    std::optional<int> currentDesktop() const override { return std::nullopt; }
    QStringList desktopNames() const override { return {}; }
    std::optional<quint32> windowDesktop(QWindow*) const override { return std::nullopt; }
    void requestWindowDesktop(QWindow*, quint32) override { }
};
