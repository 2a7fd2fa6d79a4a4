#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>

class IntegrationsStore;

// One provider's accounts in the integrations tab: the header, every
// account (ready or not) in stored order with its Active or Paused state,
// and "Add another account". Rebuilt by the tab on every store change, so
// it caches nothing.
class ProviderConnectionsList : public QWidget
{
    Q_OBJECT
public:
    ProviderConnectionsList(const IntegrationsStore& store, const QString& provider, const QString& title,
        const QString& subtitle, std::function<void(const QUuid&)> onSelect, std::function<void()> onAdd,
        QWidget* parent = nullptr);

    static QString emptyText(const QString& title);
};
