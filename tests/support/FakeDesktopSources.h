#pragma once

#include "Platform/DesktopSources.h"

// A data service that lists the calendars the test gives it and serves the
// one folder given.
class FakeDesktopSources : public DesktopSources
{
    Q_OBJECT
public:
    QStringList calendars;
    QString served = QStringLiteral("/home/ada/.local/share/evolution");

    QStringList sources(Kind kind) const override { return kind == Kind::calendar ? calendars : QStringList(); }
    bool waitForSources(std::chrono::milliseconds) const override { return true; }
    QStringList servedFolders() const override { return {served}; }
    std::optional<QByteArray> contactCards(const QString&) const override { return std::nullopt; }
};
