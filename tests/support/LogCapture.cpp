#include "support/LogCapture.h"

#include <QStringList>

namespace {
LogCapture* g_active = nullptr;
}

LogCapture::LogCapture()
{
    g_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_active = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_active)
        g_active->m_entries.append({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

QStringList LogCapture::warnings() const
{
    QStringList texts;
    for (const Entry& entry : m_entries) {
        if (entry.type == QtWarningMsg || entry.type == QtCriticalMsg || entry.type == QtFatalMsg)
            texts.append(entry.text);
    }
    return texts;
}
