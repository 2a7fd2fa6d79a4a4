#pragma once

#include "Surface/FeatureModule.h"

#include <QObject>
#include <memory>

class AppState;
class BackgroundProviders;
class FileDragProbe;
class NotchPanelController;
class NotchToastCenter;
class PanelWindowing;
class PointerSource;
struct FeatureContext;

// The notch feature as the program runs it: the toast queue every feature
// posts into, and the panel controller, made on first use over the
// program's pointer, drag probe, screens and toast queue, started while some
// widget is placed in the notch and stopped when none is.
class NotchModule : public QObject, public FeatureModule
{
    Q_OBJECT
public:
    // The desktop services the panel and the toasts draw on.
    struct Services {
        PointerSource& pointer;
        FileDragProbe& drags;
        PanelWindowing& windowing;
        BackgroundProviders& backgrounds;
    };

    explicit NotchModule(Services services, QObject* parent = nullptr);
    ~NotchModule() override;

    QString name() const override { return QStringLiteral("notch"); }
    void registerWith(FeatureContext& context) override;

    void startPanel();
    void stopPanel();
    void screensChanged();

    // The panel controller; made on the first call, after registerWith.
    NotchPanelController& panel();
    bool hasPanel() const { return m_panel != nullptr; }

private:
    void postTestToast();

    Services m_services;
    FeatureContext* m_context = nullptr;
    std::unique_ptr<NotchToastCenter> m_toasts;
    std::unique_ptr<NotchPanelController> m_panel;
};
