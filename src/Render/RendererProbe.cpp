/*
 * Runs the program again as a probe, reads the renderer name from its output and keeps the
 * resulting choice. start() returns without waiting and the process's signals lead to finish();
 * choice() starts the probe if need be and blocks until m_choice is set.
 */
#include "Render/RendererProbe.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

// A driver that hangs is taken as no OpenGL at all.
constexpr int kProbeTimeoutMs = 10'000;

} // namespace

RendererProbe::RendererProbe(QObject* parent)
    : QObject(parent)
{
}

RendererProbe::~RendererProbe()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void RendererProbe::start()
{
    if (m_process || m_choice)
        return;
    const QString forced = qEnvironmentVariable("KIVO_RENDERER").trimmed().toLower();
    if (forced == QLatin1String("gpu") || forced == QLatin1String("cpu")) {
        m_choice = RendererChoice::decide(forced, {});
        // Emitted from within start(), so a receiver has to be connected before the call.
        emit decided(*m_choice);
        return;
    }
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::finished, this, &RendererProbe::finish);
    // A process that fails to start emits no finished(); a crash does, so other errors are left to
    // that signal.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish();
    });
    m_process->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(RendererChoice::probeArgument)});
}

const RendererChoice& RendererProbe::choice()
{
    if (!m_choice && !m_process)
        start();
    if (!m_choice && m_process) {
        if (!m_process->waitForFinished(kProbeTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
        // Waiting may already have run finish() through the finished() signal; this call then
        // returns at once.
        finish();
    }
    return *m_choice;
}

void RendererProbe::finish()
{
    if (m_choice)
        return;
    // A probe that crashed, hung or could not start made no context: the
    // processor draws, which works everywhere.
    QString renderer;
    // Exit status and code count only once the process has ended, which a killed one may not have
    // done within its second.
    if (m_process->state() == QProcess::NotRunning && m_process->exitStatus() == QProcess::NormalExit
        && m_process->exitCode() == 0)
        renderer = QString::fromUtf8(m_process->readAllStandardOutput()).trimmed();
    // m_choice is set before the signal, so a slot that calls choice() gets the answer without
    // waiting.
    m_choice = RendererChoice::decide({}, renderer);
    emit decided(*m_choice);
}
