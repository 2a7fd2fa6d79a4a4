#pragma once

#include "Features/Wellbeing/WellbeingViews.h"

#include <QWidget>
#include <functional>

class AppState;
class PreferencesStore;
class QLabel;
class SettingsText;
class QVBoxLayout;

// The settings window's wellbeing tab: focus, breaks, water, screen time
// and app limits, bedtime, check-in and breathing, each section marked with
// its search anchor. Every control writes its setting at once; cards that
// only matter while a switch is on show only then. Opening the pane lets
// the screen-time history refresh.
class WellbeingPane : public QWidget
{
    Q_OBJECT
public:
    WellbeingPane(
        const WellbeingViews::Stores& stores, AppState& state, PreferencesStore& prefs, QWidget* parent = nullptr);

    // "wellbeing." and the section title in lower case, spaces as "-".
    static QString anchor(const QString& sectionTitle);

    // The cards that follow a switch.
    QWidget* breakEveryCard() const { return m_breakEvery; }
    QWidget* waterEveryCard() const { return m_waterEvery; }
    QWidget* waterBetweenCard() const { return m_waterBetween; }
    QWidget* bedtimeCard() const { return m_bedtimeCard; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* section(const QString& title, const QList<QWidget*>& content);
    QWidget* card(const QString& symbol, const QString& title, const QString& detail, QWidget* control);
    QWidget* toggleCard(const QString& symbol, const QString& title, const QString& detail, bool on,
        const std::function<void(bool)>& write);
    QWidget* timeField(int minutes, const std::function<void(int)>& write);
    QWidget* focusSection();
    QWidget* breaksSection();
    QWidget* waterSection();
    QWidget* screenTimeSection();
    QWidget* bedtimeSection();
    QWidget* checkInSection();
    QWidget* breatheSection();
    void follow();

    WellbeingViews::Stores m_stores;
    AppState& m_state;
    PreferencesStore& m_prefs;
    QWidget* m_breakEvery = nullptr;
    QWidget* m_waterEvery = nullptr;
    QWidget* m_waterBetween = nullptr;
    QWidget* m_bedtimeCard = nullptr;
    QLabel* m_waterProgress = nullptr;
    QLabel* m_streak = nullptr;
    SettingsText* m_lineDetail = nullptr;
    QWidget* m_glassSize = nullptr;
};
