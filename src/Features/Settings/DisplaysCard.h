#pragma once

#include "Models/DisplaySelection.h"
#include "Surface/Settings/SelectionCard.h"

#include <QList>
#include <QSizeF>
#include <functional>

class ChoiceRow;
class PreferencesStore;
class Screens;
struct ScreenInfo;

// Chooses the screens a kind of window appears on: every screen, or exactly
// one. It only edits a selection through its binding; storing it and
// rebuilding the windows belong to the preferences and the desktop windows.
// The rows follow the screens as they are plugged in, removed or resized,
// and the marks follow the selection wherever it is changed.
class DisplaysCard : public SelectionCard
{
    Q_OBJECT
public:
    struct Binding {
        std::function<DisplaySelection()> get;
        std::function<void(const DisplaySelection&)> set;
    };

    static QString defaultTitle();
    static QString defaultSubtitle();

    DisplaysCard(const QString& title, const QString& subtitle, Binding selection, PreferencesStore& prefs,
        Screens& screens, QWidget* parent = nullptr);
    // The wallpaper windows' choice, with the default texts.
    static DisplaysCard* forWallpaper(PreferencesStore& prefs, Screens& screens, QWidget* parent = nullptr);

    // "1512×982": the size truncated to whole numbers, joined by U+00D7.
    static QString dimensions(const QSizeF& size);
    // The monitor's own name where it reports one, else its output's.
    static QString screenName(const ScreenInfo& screen);

    ChoiceRow* allRow() const { return m_all; }
    QList<ChoiceRow*> screenRows() const { return m_screenRows; }

private:
    void rebuildRows();
    void refreshMarks();

    Binding m_selection;
    Screens& m_screens;
    ChoiceRow* m_all;
    QList<ChoiceRow*> m_screenRows;
    QList<QString> m_screenIds;
};
