#pragma once

#include "Features/Everyday/EverydayButton.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointer>

class AppState;
class Coalescer;
class EverydayStore;
class PreferencesStore;

// "Today": what is left of the day as a timeline, the present moment marked,
// the event in progress with a live dot, an "Ends in" line and a progress
// bar, the all-day events in a strip, and calm lines when the day is empty,
// the calendars cannot be read or access is missing. It draws only what the
// everyday store holds and the minute of the model; it loads nothing.
class AgendaWidget : public WidgetView
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5;
    static constexpr int kTimeColumn = 64;

    AgendaWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store, PreferencesStore& prefs,
        int maxRows = kMaxRows, int timeColumn = kTimeColumn, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    // What is on show, for tests: the lines in drawing order.
    QStringList shownTexts() const;
    EverydayButton* accessButton() const { return m_accessButton; }
    EverydayButton* settingsButton() const { return m_settingsButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A click on the timeline in the notch panel: the calendar should open.
    void timelineActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Mode { timeline, empty, failed, allow, hint };
    void refresh();
    // Lays the content out (and draws it when painter is set); the height.
    double render(QPainter* painter, QStringList* texts) const;
    Mode mode() const;

    Palette m_palette;
    bool m_inNotch;
    AppState& m_state;
    EverydayStore& m_store;
    PreferencesStore& m_prefs;
    int m_maxRows;
    int m_timeColumn;
    Coalescer* m_refresh;
    QPointer<EverydayButton> m_accessButton;
    QPointer<EverydayButton> m_settingsButton;
    int m_height = -1;
    QStringList m_shown;
    mutable QRectF m_timelineRect;
};
