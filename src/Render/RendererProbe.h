#pragma once

#include "Render/RendererChoice.h"

#include <QObject>
#include <optional>

class QProcess;

// Works out the renderer choice in a copy of the program (started with
// RendererChoice::probeArgument) while start-up goes on. Only what needs
// the answer waits for it: the first live wallpaper; with a still
// background nothing does, and the answer comes in its own time.
class RendererProbe : public QObject
{
    Q_OBJECT
public:
    explicit RendererProbe(QObject* parent = nullptr);
    ~RendererProbe() override;

    // Starts the probe, unless KIVO_RENDERER forces a choice (which is then
    // made at once). Call once, with the GUI application made.
    void start();
    // The choice, waiting for the probe while it still runs.
    const RendererChoice& choice();

signals:
    // Once, when the choice is made.
    void decided(const RendererChoice& choice);

private:
    void finish();

    QProcess* m_process = nullptr;
    std::optional<RendererChoice> m_choice;
};
