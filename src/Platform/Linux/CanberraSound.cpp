#include "Platform/Linux/CanberraSound.h"

#include <canberra.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Whether anything could play a sound: a sound server's socket or a sound
// card. Without either, libcanberra's ALSA backend writes its failures to
// the terminal on every play, so no context is made at all.
bool hasSoundOutput()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()
        && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))
            || QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))))
        return true;
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcm*")}, QDir::System).isEmpty();
}

} // namespace

CanberraSound::CanberraSound()
{
    if (!hasSoundOutput() || ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Kivo", CA_PROP_APPLICATION_ID, "kivo", nullptr);
}

CanberraSound::~CanberraSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

double CanberraSound::decibels(float volume)
{
    // Silence is far below anything audible; -60 dB stands in for it.
    return std::max(-60.0, 20.0 * std::log10(std::clamp(double(volume), 1e-3, 1.0)));
}

void CanberraSound::playSoft(float volume)
{
    playEvent(QStringLiteral("complete"), QStringLiteral("Done"), volume);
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
    if (!event.isEmpty())
        playEvent(event, name, volume);
}

void CanberraSound::playEvent(const QString& event, const QString& description, double volume)
{
    if (!m_context)
        return;
    const QByteArray level = QByteArray::number(decibels(float(volume)), 'f', 2);
    ca_context_play(m_context, m_nextId++, CA_PROP_EVENT_ID, event.toUtf8().constData(), CA_PROP_EVENT_DESCRIPTION,
        description.toUtf8().constData(), CA_PROP_CANBERRA_VOLUME, level.constData(), nullptr);
}
