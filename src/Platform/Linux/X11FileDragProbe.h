#pragma once

#include "Platform/FileDragProbe.h"

#include <QByteArray>
#include <QList>
#include <optional>

typedef struct _XDisplay Display;
class QSocketNotifier;

// Drags seen through the XDND selection on an X connection of its own: a
// drag source takes ownership of "XdndSelection" when a drag starts, which
// XFixes reports here. The offered types come from the source's
// "XdndTypeList" property, or, where the source keeps the list to its
// messages (three types or fewer), from asking the selection for its
// TARGETS. A drag counts once its types are known.
class X11FileDragProbe : public FileDragProbe
{
    Q_OBJECT
public:
    explicit X11FileDragProbe(const QByteArray& displayName = QByteArray(), QObject* parent = nullptr);
    ~X11FileDragProbe() override;

    bool start() override;
    void stop() override;
    quint64 changeCount() const override { return m_changeCount; }
    bool carriesFiles() const override { return m_carriesFiles; }
    quint32 latestDragTime() const override { return m_latestDragTime; }

    // Reads what is queued now (for tests that cannot wait for the loop).
    void readNow();

private:
    void ownerChanged(unsigned long owner, unsigned long timestamp, unsigned long seenAt);
    void targetsArrived(unsigned long property);
    void typesKnown(const QList<unsigned long>& types);
    std::optional<QList<unsigned long>> atomList(unsigned long window, unsigned long property) const;

    QByteArray m_displayName;
    Display* m_display = nullptr;
    unsigned long m_window = 0;
    int m_fixesEventBase = 0;
    unsigned long m_selection = 0;
    unsigned long m_typeList = 0;
    unsigned long m_targets = 0;
    unsigned long m_uriList = 0;
    unsigned long m_reply = 0;
    QSocketNotifier* m_notifier = nullptr;
    quint64 m_changeCount = 0;
    bool m_carriesFiles = false;
    quint32 m_pendingDragTime = 0;
    quint32 m_latestDragTime = 0;
};
