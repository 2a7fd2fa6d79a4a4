#pragma once

class AppState;

// The parts of the program that start-up drives but that live elsewhere: the
// sampling coordinator, the notch panel and the feature modules. Each call
// does nothing here; the program's own FeatureHubs subclass connects those
// parts, and tests record the calls.
class FeatureHubs
{
public:
    virtual ~FeatureHubs() = default;

    // Sampling.
    virtual void createCoordinator(AppState&) { }
    virtual void startCoordinator() { }
    // Writes today's totals; runs at quit.
    virtual void persistCoordinator() { }
    // Starts counting input once access has been granted.
    virtual void startInputMonitor() { }

    // Notch panel.
    virtual void startNotchPanel() { }
    virtual void stopNotchPanel() { }
    virtual void notchScreensChanged() { }

    // Every feature module, in the order the module list gives.
    virtual void startFeatures() { }
};
