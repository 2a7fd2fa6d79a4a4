#pragma once

#include "Catalogue/WidgetKind.h"

#include <QWidget>
#include <vector>

class NotificationCenter;
class PreferencesStore;
class SettingsButton;
class SettingsText;

// The little drawing at the notch card's left: the top of a screen with a
// notch holding two widget chips.
class NotchGlyph : public QWidget
{
    Q_OBJECT
public:
    explicit NotchGlyph(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Explains the notch panel on the Widgets tab: how many widgets sit in the
// notch and how to open it. "Show me" asks the notch panel to open briefly
// ("zelt.notch.preview"); it is off while nothing is in the notch.
class NotchWidgetsCard : public QWidget
{
    Q_OBJECT
public:
    NotchWidgetsCard(PreferencesStore& prefs, NotificationCenter& center, QWidget* parent = nullptr);

    // The widgets in the notch, in the order the surfaces draw them.
    static std::vector<WidgetKind> notchKinds(const PreferencesStore& prefs);
    // hasNotch: a screen reports a camera housing. None does on this kind of
    // computer, where the notch is the top middle of the screen.
    static QString summary(int notchCount, bool hasNotch);

    QString summaryText() const;
    SettingsButton* showMeButton() const { return m_showMe; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    PreferencesStore& m_prefs;
    SettingsText* m_summary;
    SettingsButton* m_showMe;
};
