#pragma once

#include "Models/DesktopSelection.h"
#include "Models/DesktopSpace.h"
#include "Surface/Settings/SelectionCard.h"

#include <QList>
#include <functional>

class ChoiceRow;
class PreferencesStore;
class SettingsText;
class SpacesBackend;
class SpacesManager;

// Chooses the desktops (workspaces) a kind of window appears on: every
// desktop, or a set of desktop numbers, at least one of which stays ticked.
// It edits a selection through its binding only. The list is read again
// each time the card comes on screen and whenever the desktops change; the
// card is absent where no window manager manages desktops.
class DesktopsCard : public SelectionCard
{
    Q_OBJECT
public:
    struct Binding {
        std::function<DesktopSelection()> get;
        std::function<void(const DesktopSelection&)> set;
    };

    static QString defaultTitle();
    static QString defaultSubtitle();
    static QString singleDesktopText();

    DesktopsCard(const QString& title, const QString& subtitle, Binding selection, PreferencesStore& prefs,
        SpacesManager& spaces, SpacesBackend& backend, QWidget* parent = nullptr);
    static DesktopsCard* forWallpaper(
        PreferencesStore& prefs, SpacesManager& spaces, SpacesBackend& backend, QWidget* parent = nullptr);

    // The highest desktop number; 0 with no desktops read.
    static int count(const QList<DesktopSpace>& desktops);
    static bool isCurrent(const QList<DesktopSpace>& desktops, int number);
    // The selection after clicking desktop `number`.
    static DesktopSelection toggled(const DesktopSelection& selection, int number);

    void toggle(int number);
    ChoiceRow* allRow() const { return m_all; }
    QList<ChoiceRow*> desktopRows() const { return m_rows; }
    bool showsSingleDesktopText() const;
    const QList<DesktopSpace>& desktops() const { return m_desktops; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void rebuildRows();
    void refreshMarks();

    Binding m_selection;
    SpacesManager& m_spaces;
    SpacesBackend& m_backend;
    QList<DesktopSpace> m_desktops;
    ChoiceRow* m_all;
    SettingsText* m_single;
    QList<ChoiceRow*> m_rows;
};
