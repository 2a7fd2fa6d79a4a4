#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Analytics;
class EverydaySettings;
class PreferencesStore;
class QWidget;

// The small floating window in which the user writes the sticky note and
// picks its paper and hand; every keystroke shows on the desktop note at
// once. Opened from the tray menu and the note's edit button in the notch.
// Opening it puts the note on the desktop when it is off.
class StickyNoteEditor : public QObject
{
    Q_OBJECT
public:
    // track sends a usage event (may be empty).
    StickyNoteEditor(EverydaySettings& settings, PreferencesStore& prefs,
        std::function<void(const QString&)> track = {}, QObject* parent = nullptr);
    ~StickyNoteEditor() override;

    // Builds the window when none is open (or brings the open one back),
    // places it at the top centre of the primary screen and focuses it.
    void show();
    QWidget* window() const { return m_window; }

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 330;

private:
    QWidget* build();

    EverydaySettings& m_settings;
    PreferencesStore& m_prefs;
    std::function<void(const QString&)> m_track;
    QPointer<QWidget> m_window;
};
