#pragma once

#include "Features/Everyday/EverydayView.h"

class AppState;
class EverydayStore;
class PreferencesStore;

// "Today": what is left of the day as a timeline, the present moment marked,
// the event in progress with a live dot, an "Ends in" line and a progress
// bar, the all-day events in a strip, and calm lines when the day is empty,
// the calendars cannot be read or access is missing. It draws only what the
// everyday store holds and the minute of the model; it loads nothing.
class AgendaWidget : public EverydayView
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5;
    static constexpr int kTimeColumn = 64;

    AgendaWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store, PreferencesStore& prefs,
        int maxRows = kMaxRows, int timeColumn = kTimeColumn, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    EverydayButton* accessButton() const { return requestButton(); }
    EverydayButton* settingsButton() const { return openSettingsButton(); }

Q_SIGNALS:
    // A click on the timeline in the notch panel: the calendar should open.
    void timelineActivated();

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;
    bool updateButtons() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Mode { timeline, empty, failed, allow, hint };
    Mode mode() const;
    void drawTimeline(Drawing& drawing, double& y) const;

    AppState& m_state;
    EverydayStore& m_store;
    PreferencesStore& m_prefs;
    int m_maxRows;
    int m_timeColumn;
    mutable QRectF m_timelineRect;
};
