#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

// Collects the Qt log messages of its lifetime instead of printing them.
// One at a time; the previous handler comes back on destruction.
class LogCapture
{
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Entry>& entries() const { return m_entries; }
    // Texts of warnings (and worse), in order.
    QStringList warnings() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Entry> m_entries;
    QtMessageHandler m_previous = nullptr;
};
