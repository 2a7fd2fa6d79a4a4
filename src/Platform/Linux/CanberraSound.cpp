#include "Platform/Linux/CanberraSound.h"

#include "Platform/CommandRunner.h"

#include <QtMath>
#include <algorithm>

namespace {

const QString kPlayer = QStringLiteral("canberra-gtk-play");

} // namespace

CanberraSound::CanberraSound(CommandRunner& runner)
    : m_runner(runner)
{
}

QString CanberraSound::eventFor(const QString& name)
{
    if (name == QLatin1String("Glass"))
        return QStringLiteral("complete");
    return {};
}

void CanberraSound::play(const QString& name, double volume)
{
    const QString event = eventFor(name);
    if (event.isEmpty() || !m_runner.hasProgram(kPlayer))
        return;
    // The tool takes a gain in decibels.
    const double gain = 20.0 * std::log10(std::clamp(volume, 0.01, 1.0));
    m_runner.run(kPlayer,
        {QStringLiteral("--id=") + event, QStringLiteral("--volume=") + QString::number(gain, 'f', 1),
            QStringLiteral("--description=Kivo")},
        [](const CommandRunner::Result&) {});
}
