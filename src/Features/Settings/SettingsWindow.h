#pragma once

#include <QWidget>

class SettingsPaneRegistry;
class SettingsView;
struct SettingsServices;

// The settings window: titled "Kivo", 980 by 680 to start, never smaller
// than its content allows (900 by 600). Closing only hides it; the host
// keeps it, with its tab and search, for the whole run. Ctrl+F focuses the
// search field from anywhere in the window.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(SettingsServices& services, const SettingsPaneRegistry& registry, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

    // Counts paint events, so a benchmark can tell when the window first
    // showed on screen.
    int paintCount() const { return m_paints; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    SettingsView* m_view;
    int m_paints = 0;
};
