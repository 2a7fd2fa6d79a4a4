#pragma once

#include "Platform/DesktopSources.h"

#include <memory>
#include <thread>

// The sources of Evolution Data Server: its registry is followed on a thread
// of its own, which runs a glib main loop on a main context of its own, so
// neither the registry's signals nor its start-up ever reach Qt's main
// thread. Calendars and task lists count while enabled and selected (as the
// desktop's calendar shows them), address books while enabled; the address
// books are followed there too, for changes of their cards.
//
// Where the service is missing, the list stays empty and that is said once
// in the log.
class EdsSourceRegistry : public DesktopSources
{
    Q_OBJECT
public:
    // Whether the registry's thread starts now or at start().
    enum class Start { now, later };

    explicit EdsSourceRegistry(Start when = Start::now, QObject* parent = nullptr);
    ~EdsSourceRegistry() override;

    void start() override;
    QStringList sources(Kind kind) const override;
    bool waitForSources(std::chrono::milliseconds timeout) const override;
    QStringList servedFolders() const override;
    std::optional<QByteArray> contactCards(const QString& address) const override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
